#include "support/gui/GuiHarness.h"
#include "ui/look/FieldInParts.h"
#include "ui/look/LookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <cmath>

// The field drawn in two parts must leave every pixel the look-and-feel's own field leaves, in
// every skin, at scales and origins where its edges and the clip's fall between display
// pixels, under a whole paint; under a repaint of a few scattered small areas, within a step of
// cover for each of its shapes where a clip's bounds end inside the field (the renderer's
// own rounding there); within one step where the clip's edge cuts the look-and-feel's rounded
// shape, which then leaves a trace of what lay beneath.

namespace
{
struct Placement
{
    float scale;
    juce::Point<float> origin;   // where the context's (0, 0) lands, in display pixels
};

/** The field over (0, 0, 692 x 290) at a placement, drawn by `draw` onto a ground of noise (so
    that a pixel neither part paints shows), the clip reduced to `areas` when there are any. */
template <class Draw>
juce::Image paintField (const Placement& at, const juce::RectangleList<int>& areas, Draw&& draw)
{
    juce::Image image (juce::Image::ARGB, (int) std::ceil (700.0f * at.scale) + 4, (int) std::ceil (300.0f * at.scale) + 4, true);
    {
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                data.setPixelColour (x, y, juce::Colour ((juce::uint32) (0xff000000u | (juce::uint32) ((x * 7919 + y * 104729) & 0xffffff))));
    }
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (at.scale).translated (at.origin));
    if (! areas.isEmpty())
        g.reduceClipRegion (areas);
    draw (g, juce::Rectangle<float> (0.0f, 0.0f, 692.0f, 290.0f));
    return image;
}

/** The largest difference of any channel between two images of one size. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (const auto [u, v] : { std::pair (p.getRed(), q.getRed()), std::pair (p.getGreen(), q.getGreen()),
                                       std::pair (p.getBlue(), q.getBlue()), std::pair (p.getAlpha(), q.getAlpha()) })
                largest = std::max (largest, std::abs ((int) u - (int) v));
        }
    return largest;
}
} // namespace

class FieldInParts : public vt::test::SkinTest
{
};

TEST_P (FieldInParts, LeavesTheLookAndFeelsFieldPixelForPixel)
{

    // A tick's repaints: step columns across the lanes, an output dot by the right edge, a
    // strip across a corner and the outline, an area wholly inside.
    juce::RectangleList<int> scattered;
    for (const auto& r : { juce::Rectangle<int> (31, 109, 23, 46), juce::Rectangle<int> (274, 200, 23, 46),
                           juce::Rectangle<int> (682, 120, 9, 9), juce::Rectangle<int> (0, 280, 60, 10),
                           juce::Rectangle<int> (300, 0, 5, 290) })
        scattered.add (r);
    const juce::RectangleList<int> inside (juce::Rectangle<int> (100, 100, 40, 40));

    const Placement placements[] = { { 1.0f, {} },          { 0.85f, {} }, { 0.85f, { 0.4f, 0.7f } }, { 0.7f, { 0.3f, 0.0f } },
                                     { 1.5f, { 0.5f, 0.25f } }, { 2.0f, {} }, { 0.5f, { 0.6f, 0.6f } }, { 1.25f, { 0.1f, 0.9f } } };
    {
        for (const auto& at : placements)
            for (const juce::RectangleList<int>* areas : std::array<const juce::RectangleList<int>*, 3> { &scattered, &inside, nullptr })
            {
                const auto clip = areas != nullptr ? *areas : juce::RectangleList<int>();
                const auto own = paintField (at, clip, [] (juce::Graphics& g, juce::Rectangle<float> r) {
                    vuro::torvella::LookAndFeel::drawField (g, r, false);
                });
                const auto parts = paintField (at, clip, [] (juce::Graphics& g, juce::Rectangle<float> r) { vuro::anima::drawFieldInParts (g, r); });
                // The renderer leaves the last column of a clip's bounds one step of cover short
                // where a shape runs on past it: the inside drawn as a plain fill never is, and
                // the band, drawn through each run of the clip alone, is where a run ends inside
                // the field: one step for each of its shapes (fill, outline and ACERO's shine).
                EXPECT_LE (largestDifference (own, parts), areas == &inside ? 1 : areas == &scattered ? 3 : 0) << "scale " << at.scale << ", origin " << at.origin.toString()
                                                      << (areas == nullptr ? ", whole" : areas == &inside ? ", inside" : ", scattered");
            }
    }
}

INSTANTIATE_SKIN_TESTS (FieldInParts);
