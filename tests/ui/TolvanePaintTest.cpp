#include "ProcessorRig.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "ui/look/Palette.h"
#include "ui/winds/TolvaneView.h"

#include <gtest/gtest.h>

using namespace vt::test;
using vuro::torvella::ui::TolvaneView;
namespace row = vuro::torvella::row;

namespace
{
constexpr int onKey = 0, levelKey = 1, panKey = 2, cutoffKey = 23, resKey = 24;

/** The winds' picture at 802 x 202 (inner 800 x 200, ice line at 129, sun radius 40) on a
    processor whose audio never ran: the picture shows the parameters. */
class TolvanePaint : public ProcessorUiTest
{
protected:
    TolvanePaint()
    {
        for (int wind = 0; wind < 4; ++wind)
            setPlain (row::wind (wind, onKey), 0.0f);
        view.setSize (802, 202);
    }

    void windOn (int wind, float level, float pan = 0.0f)
    {
        setPlain (row::wind (wind, onKey), 1.0f);
        setPlain (row::wind (wind, levelKey), level);
        setPlain (row::wind (wind, panKey), pan);
    }

    void sun (float knob, float res)
    {
        const int cutoffRow = row::wind (view.layer, cutoffKey);
        setPlain (cutoffRow, vuro::torvella::fromKnob (cutoffRow, knob));
        setPlain (row::wind (view.layer, resKey), res);
    }

    /** The light the last paint put into a rectangle of the view (alpha summed). */
    float lightIn (juce::Rectangle<int> area) const
    {
        float sum = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += view.light.sumAt (x - 1, y - 1)[3];
        return sum;
    }

    /** A frame as a window repaints the view over its last one, the canvas beneath painted
        first (the view is not opaque): at `scale`, its origin at `origin`. */
    void paintFrame (juce::Image& image, float scale, juce::Point<int> origin)
    {
        image.clear (image.getBounds(), juce::Colour (0xff30343au));
        juce::Graphics g (image);
        g.setOrigin (origin);
        g.addTransform (juce::AffineTransform::scale (scale));
        view.paintEntireComponent (g, false);
    }

    TolvaneView view { *processor };
};

double distance (juce::Colour a, juce::Colour b)
{
    return channelDistance (a, b);
}
} // namespace

TEST_F (TolvanePaint, TheSunRisesWithCutoff)
{
    const auto& palette = vuro::torvella::currentPalette();
    // Knob 0.5: the sun's centre at (593, 72), its top at 32; knob 0: centre on the ice line.
    sun (0.5f, 0.0f);
    auto high = paintOnto (view, juce::Colours::black);
    sun (0.0f, 0.0f);
    auto low = paintOnto (view, juce::Colours::black);

    const auto glow = palette.glow.withAlpha (1.0f);
    EXPECT_LT (distance (pixel (high, 593, 40), glow), distance (pixel (low, 593, 40), glow));
    EXPECT_LT (distance (pixel (low, 593, 95), glow), distance (pixel (high, 593, 95), glow) + 1);
    EXPECT_GT (lightness (pixel (high, 593, 40)), lightness (pixel (low, 593, 40)));
    EXPECT_GT (lightness (pixel (low, 593, 95)), lightness (pixel (low, 593, 40)));
    // Left of the sun the sky is the same in both.
    EXPECT_TRUE (colourNear (pixel (high, 300, 40), pixel (low, 300, 40)));
}

TEST_F (TolvanePaint, ResDrawsOneLineAcrossTheSunPerTenth)
{
    const auto well = vuro::torvella::currentPalette().well.withAlpha (1.0f);
    // The sun's square starts at y 32 and is 80 high: line k lies at 32 + 4.8 k, 0.8 px thick.
    const struct { float res; bool first, second; } cases[] = {
        { 0.0f, false, false }, { 0.1f, true, false }, { 0.2f, true, true }, { 1.0f, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.res);
        sun (0.5f, c.res);
        const auto image = paintOnto (view, juce::Colours::black, 4);
        const auto first = pixel (image, 593 * 4, (int) (36.8f * 4.0f) + 1);
        const auto second = pixel (image, 593 * 4, (int) (41.6f * 4.0f) + 1);
        EXPECT_EQ (channelDistance (first, well) <= 12, c.first);
        EXPECT_EQ (channelDistance (second, well) <= 12, c.second);
    }
}

TEST_F (TolvanePaint, StrandsBlowOnlyFromWindsThatAreOn)
{
    // Just inside each compass point, where the ice never reaches.
    const juce::Rectangle<int> entries[] = { { 150, 1, 500, 8 }, { 100, 194, 600, 7 }, { 790, 20, 11, 80 }, { 1, 20, 11, 80 } };

    (void) paintOnto (view, juce::Colours::black);
    float still[4];
    for (int i = 0; i < 4; ++i)
        still[i] = lightIn (entries[i]);
    EXPECT_EQ (still[0], 0.0f);
    EXPECT_EQ (still[2], 0.0f);
    EXPECT_EQ (still[3], 0.0f);

    for (int wind = 0; wind < 4; ++wind)
    {
        SCOPED_TRACE (wind);
        for (int other = 0; other < 4; ++other)
            setPlain (row::wind (other, onKey), other == wind ? 1.0f : 0.0f);
        setPlain (row::wind (wind, levelKey), 0.7f);
        (void) paintOnto (view, juce::Colours::black);
        EXPECT_GT (lightIn (entries[wind]), still[wind] + 5.0f);
        // Entries no strand of this wind crosses stay dark.
        const std::vector<int> dark[] = { { 2, 3 }, { 0, 2, 3 }, { 3 }, { 2 } };
        for (int other : dark[wind])
            EXPECT_LT (lightIn (entries[other]), 5.0f) << other;
    }
}

TEST_F (TolvanePaint, TheSamePictureTwiceIsTheSameImageAndCracksAreOnTheNearIce)
{
    windOn (0, 0.6f);
    windOn (2, 0.3f, 0.4f);
    view.clock = 7.25;
    const auto a = paintOnto (view, juce::Colours::black);
    const auto b = paintOnto (view, juce::Colours::black);
    EXPECT_TRUE (sameImage (a, b));

    // Cracks lie on the nearer rows only: below the far third of the ice.
    for (double t = 0.0; t < 40.0; t += 0.7)
    {
        view.clock = t;
        (void) paintOnto (view, juce::Colours::black);
        for (const auto& crack : view.cracks)
        {
            const float farthest = 129.0f + (201.0f - 129.0f + 24.0f) * (4.0f / 12.0f) * (4.0f / 12.0f) - 60.0f;
            EXPECT_GT (juce::jmax (crack.getStartY(), crack.getEndY()), farthest);
        }
    }
}

// The sky stands still and is copied from the frame that painted it: every frame, whatever
// moves over it, at any scale and wherever the view lands, is the one painted whole.
TEST_F (TolvanePaint, TheKeptSkyGivesThePicturePaintedWhole)
{
    windOn (0, 0.6f);
    windOn (1, 0.4f, -0.3f);
    sun (0.5f, 0.4f);
    auto& parts = lookAndFeel.standingParts;
    for (const float scale : { 1.0f, 0.85f, 2.0f })
        for (const auto origin : { juce::Point<int> (0, 0), juce::Point<int> (5, 2) })
        {
            SCOPED_TRACE (juce::String (scale) + " at " + origin.toString());
            // One image, as a window repaints the view over its last frame.
            juce::Image kept (juce::Image::ARGB, 1620, 420, true), whole (juce::Image::ARGB, 1620, 420, true);
            const auto frame = [&] (juce::Image& image, bool keeps) {
                parts.keeps = keeps;
                paintFrame (image, scale, origin);
                parts.keeps = true;
            };
            const int before = parts.copies;
            for (int f = 0; f < 4; ++f)
            {
                view.clock = 3.0 + 0.4 * f;
                frame (kept, true);
                frame (whole, false);
                EXPECT_TRUE (sameImage (kept, whole)) << "frame " << f;
            }
            EXPECT_GE (parts.copies - before, 2) << "the sky is copied once it stands";
        }
}

// The light's image blended straight into the window's pixels gives what the light drawing
// itself gives: every frame, as strands and ice move, the faults tint it and the winds change,
// at any scale and wherever the view lands, on a dark skin and a light one.
TEST_F (TolvanePaint, TheLightBlendedStraightIsTheLightDrawn)
{
    windOn (0, 0.7f);
    windOn (2, 0.5f, 0.4f);
    view.display.peaks[0] = 0.25f;
    for (const auto skin : { vuro::torvella::Skin::acero, vuro::torvella::Skin::vuro })
        for (const float scale : { 2.0f, 1.0f, 0.85f, 1.5f })
            for (const auto origin : { juce::Point<int> (0, 0), juce::Point<int> (5, 2) })
            {
                useSkin (skin);
                SCOPED_TRACE (juce::String ((int) skin) + " at " + juce::String (scale) + ", " + origin.toString());
                juce::Image blended (juce::Image::ARGB, 1620, 420, true), drawn (juce::Image::ARGB, 1620, 420, true);
                const auto frame = [&] (juce::Image& image, bool direct) {
                    view.blendsLight = direct;
                    paintFrame (image, scale, origin);
                    view.blendsLight = true;
                };
                for (int f = 0; f < 4; ++f)
                {
                    view.clock = 2.0 + 0.37 * f;
                    view.faults.crack = f == 2 ? 1.0f : 0.0f;
                    if (f == 3)
                        windOn (1, 0.9f, -0.6f);
                    const int blendedBefore = view.lightsBlended;
                    frame (blended, true);
                    // A pixel to a pixel (whole scales from the origin) the light must go the
                    // straight way, or the comparison would hold trivially.
                    if ((scale == 1.0f || scale == 2.0f) && origin == juce::Point<int>())
                        EXPECT_EQ (view.lightsBlended, blendedBefore + 1) << "frame " << f;
                    const int drawnBefore = view.lightsBlended;
                    frame (drawn, false);
                    EXPECT_EQ (view.lightsBlended, drawnBefore) << "frame " << f;
                    EXPECT_TRUE (sameImage (blended, drawn)) << "frame " << f;
                }
                setPlain (row::wind (1, onKey), 0.0f);
            }
}

class TolvaneReference : public SkinTest
{
};

TEST_P (TolvaneReference, TheWindsPictureOnEachSkin)
{
    auto processor = std::make_unique<VuroTorvellaProcessor>();
    auto& p = *processor;
    const auto set = [&p] (int r, float v) { p.params[(size_t) r]->setValueNotifyingHost (p.params[(size_t) r]->convertTo0to1 (v)); };
    const float winds[4][3] = { { 1.0f, 0.8f, 0.0f }, { 1.0f, 0.45f, -0.5f }, { 1.0f, 0.6f, 0.35f }, { 0.0f, 0.5f, 0.0f } };
    for (int wind = 0; wind < 4; ++wind)
    {
        set (row::wind (wind, onKey), winds[wind][0]);
        set (row::wind (wind, levelKey), winds[wind][1]);
        set (row::wind (wind, panKey), winds[wind][2]);
    }
    set (row::wind (0, cutoffKey), vuro::torvella::fromKnob (row::wind (0, cutoffKey), 0.6f));
    set (row::wind (0, resKey), 0.3f);

    TolvaneView view { p };
    view.setSize (800, 168);
    view.clock = 12.3;
    view.display.peaks[0] = 0.12f;
    view.display.peaks[1] = 0.3f;
    view.display.peaks[2] = 0.05f;
    EXPECT_TRUE (matchesReference (paintOnto (view, juce::Colours::black), "tolvane-" + vuro::torvella::skinName (GetParam()).toLowerCase()));
}

INSTANTIATE_SKIN_TESTS (TolvaneReference);
