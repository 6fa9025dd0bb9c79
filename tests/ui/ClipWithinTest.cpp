#include "support/gui/GuiHarness.h"
#include "ui/look/ClipWithin.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>

// Whether a repaint lies wholly under an area, at scales where the area's edges fall between
// display pixels. The pixels an area touches are worked out here from the display's side: the
// whole pixels from floor(edge) to ceil(edge) of the area as scaled and moved.

namespace
{
struct Case
{
    const char* what;
    float scale;
    juce::Point<float> origin;   // where the context's (0, 0) lands, in display pixels
    int grow[4];                 // display pixels added to the touched ones: left, top, right, bottom
    bool within;
};

juce::Rectangle<int> touched (juce::Rectangle<int> area, float scale, juce::Point<float> origin)
{
    const auto shown = area.toFloat() * scale + origin;
    return shown.getSmallestIntegerContainer();
}

bool clipWithinAt (const Case& c, juce::Rectangle<int> area)
{
    juce::Image image (juce::Image::ARGB, 800, 600, true);   // larger than every case's clip
    juce::Graphics g (image);
    const auto t = touched (area, c.scale, c.origin);
    g.reduceClipRegion (juce::Rectangle<int>::leftTopRightBottom (t.getX() - c.grow[0], t.getY() - c.grow[1], t.getRight() + c.grow[2],
                                                                  t.getBottom() + c.grow[3]));
    g.addTransform (juce::AffineTransform::scale (c.scale).translated (c.origin));
    return vuro::anima::clipWithin (g, area);
}

/** Under a clip of two small areas far apart (20, 20, 40 x 40 and 320, 320, 50 x 30) at
    `scale`: what `ask (g)` answers there, and whether filling `area` there then changes a pixel. */
template <typename Area, typename Ask>
std::pair<bool, bool> askThenFill (float scale, Area area, Ask&& ask)
{
    juce::Image image (juce::Image::ARGB, 1000, 1000, true);
    bool answer = false;
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale).translated (3.4f, 1.0f));
        juce::RectangleList<int> clip;
        clip.add ({ 20, 20, 40, 40 });
        clip.add ({ 320, 320, 50, 30 });
        g.reduceClipRegion (clip);
        answer = ask (g);
        g.setColour (juce::Colours::white);
        g.fillRect (area);
    }
    bool changed = false;
    for (int y = 0; y < image.getHeight() && ! changed; ++y)
        for (int x = 0; x < image.getWidth() && ! changed; ++x)
            changed = image.getPixelAt (x, y).getAlpha() != 0;
    return { answer, changed };
}

class ClipWithin : public vt::test::GuiFixture
{
};

TEST_F (ClipWithin, TheTouchedPixelsLieWithinAndOneMorePixelDoesNot)
{
    const Case cases[] = {
        { "whole pixels", 1.0f, { 0.0f, 0.0f }, { 0, 0, 0, 0 }, true },
        { "whole pixels, one column more on the left", 1.0f, { 0.0f, 0.0f }, { 1, 0, 0, 0 }, false },
        { "85 %", 0.85f, { 0.0f, 0.0f }, { 0, 0, 0, 0 }, true },
        { "85 %, moved between pixels", 0.85f, { 10.4f, 3.7f }, { 0, 0, 0, 0 }, true },
        { "85 %, one row more below", 0.85f, { 10.4f, 3.7f }, { 0, 0, 0, 1 }, false },
        { "85 %, one column more on the right", 0.85f, { 10.4f, 3.7f }, { 0, 0, 1, 0 }, false },
        { "85 %, one row more above", 0.85f, { 10.4f, 3.7f }, { 0, 1, 0, 0 }, false },
        { "70 %", 0.7f, { 0.3f, 0.6f }, { 0, 0, 0, 0 }, true },
        { "70 %, one column more on the left", 0.7f, { 0.3f, 0.6f }, { 1, 0, 0, 0 }, false },
        { "twice", 2.0f, { 1.0f, 1.0f }, { 0, 0, 0, 0 }, true },
        { "twice, one row more below", 2.0f, { 1.0f, 1.0f }, { 0, 0, 0, 1 }, false },
        { "a third of the area only", 0.85f, { 10.4f, 3.7f }, { 0, 0, -60, 0 }, true },
    };
    const juce::Rectangle<int> area (37, 143, 161, 103);
    for (const auto& c : cases)
        EXPECT_EQ (clipWithinAt (c, area), c.within) << c.what;
}

TEST_F (ClipWithin, AnEmptyClipIsWithinAndAClipElsewhereIsNot)
{
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (0.85f));
        g.reduceClipRegion (60, 60, 10, 10);
        EXPECT_FALSE (vuro::anima::clipWithin (g, { 0, 0, 20, 20 }));
        g.excludeClipRegion ({ 0, 0, 100, 100 });
        EXPECT_TRUE (vuro::anima::clipWithin (g, { 0, 0, 20, 20 }));
    }
}

// Whether a mark may show in a clip of two small areas far apart, against what painting the
// mark there actually changes: never false where a pixel changes, false between the areas.
TEST_F (ClipWithin, AMarkBetweenTwoFarAreasIsSkippedAndOneTouchingEitherIsNot)
{
    const struct
    {
        const char* what;
        juce::Rectangle<float> mark;
        bool between;
    } marks[] = {
        { "between them", { 150.0f, 150.0f, 60.0f, 40.0f }, true },
        { "over the first", { 30.0f, 30.0f, 10.0f, 10.0f }, false },
        { "just left of the second", { 300.0f, 320.0f, 19.6f, 12.0f }, false },
        { "just above the second", { 330.0f, 300.0f, 20.0f, 19.7f }, false },
        { "just right of the first", { 60.3f, 40.0f, 8.0f, 8.0f }, false },
        { "a hair past the first's corner", { 60.05f, 60.05f, 0.5f, 0.5f }, false },
    };
    for (const float scale : { 0.7f, 0.85f, 1.5f, 2.0f })
        for (const auto& m : marks)
        {
            SCOPED_TRACE (juce::String (m.what) + " at " + juce::String (scale));
            const auto [may, changed] = askThenFill (scale, m.mark, [&] (juce::Graphics& g) { return vuro::anima::mayShowIn (g, m.mark); });
            EXPECT_TRUE (may || ! changed) << "skipped, yet it changes pixels";
            EXPECT_EQ (may, ! m.between);
        }
}

// Whether an area meets a clip of two small areas far apart, against what filling the area
// there changes: at every scale the answer is yes exactly where a pixel changes.
TEST_F (ClipWithin, AnAreaMeetsTheClipExactlyWhereFillingItChangesPixels)
{
    const struct
    {
        const char* what;
        juce::Rectangle<int> area;
    } areas[] = {
        { "between them", { 150, 150, 60, 40 } },
        { "over the first", { 30, 30, 10, 10 } },
        { "across both", { 0, 0, 400, 400 } },
        { "beside the second, in the bounds", { 300, 200, 100, 30 } },
        { "a unit left of the second", { 300, 320, 19, 12 } },
        { "sharing the second's left edge", { 300, 320, 21, 12 } },
        { "a unit below the first", { 20, 61, 40, 10 } },
    };
    for (const float scale : { 0.7f, 0.85f, 1.0f, 1.5f, 2.0f })
        for (const auto& a : areas)
        {
            SCOPED_TRACE (juce::String (a.what) + " at " + juce::String (scale));
            const auto [meets, changed] = askThenFill (scale, a.area, [&] (juce::Graphics& g) { return vuro::anima::clipMeets (g, a.area); });
            EXPECT_EQ (meets, changed);
        }
}

// Painting in the clip's runs paints every pixel of the clip once: a translucent fill in each
// run leaves what one fill through the whole clip leaves (a pixel painted twice, or not at all,
// shows), for clips of small areas far apart and of one area, at scales and origins where the
// runs' edges fall between display pixels.
TEST_F (ClipWithin, PaintingInTheClipsRunsPaintsEveryPixelOnce)
{
    juce::RectangleList<int> scattered;
    for (const auto& r : { juce::Rectangle<int> (31, 109, 23, 46), juce::Rectangle<int> (274, 200, 23, 46), juce::Rectangle<int> (682, 120, 9, 9),
                           juce::Rectangle<int> (0, 280, 60, 10), juce::Rectangle<int> (300, 0, 5, 290), juce::Rectangle<int> (40, 150, 3, 3) })
        scattered.add (r);
    const juce::RectangleList<int> one (juce::Rectangle<int> (100, 100, 40, 40));
    for (const auto* clip : std::array<const juce::RectangleList<int>*, 2> { &scattered, &one })
        for (const float scale : { 0.5f, 0.7f, 0.85f, 1.0f, 1.5f, 2.0f })
            for (const auto origin : { juce::Point<float>(), juce::Point<float> (0.4f, 0.7f) })
            {
                int runs = 0;
                const auto paint = [&] (bool inRuns) {
                    juce::Image image (juce::Image::ARGB, 1400, 600, true);
                    juce::Graphics g (image);
                    g.fillAll (juce::Colours::darkslategrey);
                    g.addTransform (juce::AffineTransform::scale (scale).translated (origin));
                    g.reduceClipRegion (*clip);
                    const auto fill = [] (juce::Graphics& run) { run.fillAll (juce::Colours::wheat.withAlpha (0.5f)); };
                    if (inRuns)
                        vuro::anima::inClipRuns (g, 8, [&] (juce::Graphics& run) {
                            ++runs;
                            fill (run);
                        });
                    else
                        fill (g);
                    return image;
                };
                const auto want = paint (false), got = paint (true);
                EXPECT_TRUE (vt::test::sameImage (want, got)) << "scale " << scale << ", origin " << origin.toString();
                // The scattered areas fall apart into runs (the tall column joins all their rows).
                if (clip == &one)
                    EXPECT_EQ (runs, 1);
                else
                    EXPECT_GE (runs, 3);
            }
}
} // namespace

namespace
{
TEST_F (ClipWithin, TextDrawnInTheClipIsTheContextsOwnDrawText)
{
    // Only the glyphs that can show are drawn; every pixel must be the one drawText leaves:
    // through a whole clip, thin bands, one narrow column and a clip elsewhere, at scales and
    // origins between pixels, left, centred and right, cut short with an ellipsis or not.
    juce::RectangleList<int> bands, column;
    for (int y = 0; y < 120; y += 6)
        bands.addWithoutMerging ({ (y * 13) % 50, y, 300, 2 });
    column.add ({ 141, 0, 3, 120 });
    const std::array<const juce::RectangleList<int>*, 4> clips { nullptr, &bands, &column, nullptr };
    const juce::String text ("LFO 2 RATE   +25%   1/8T   32 STEPS  gyp");

    int shown = 0;
    for (const float scale : { 1.0f, 0.85f, 1.5f, 0.5f })
        for (const auto justification : { juce::Justification::centredLeft, juce::Justification::centred, juce::Justification::centredRight })
            for (const bool ellipsis : { false, true })
                for (size_t c = 0; c < clips.size(); ++c)
                {
                    const auto paint = [&] (bool inClip) {
                        juce::Image image (juce::Image::ARGB, 300, 120, true);
                        juce::Graphics g (image);
                        g.fillAll (juce::Colours::darkslategrey);
                        if (clips[c] != nullptr)
                            g.reduceClipRegion (*clips[c]);
                        if (c == 3)
                            g.reduceClipRegion ({ 0, 100, 300, 20 });   // below the text
                        g.addTransform (juce::AffineTransform::scale (scale).translated (0.3f, 0.6f));
                        g.setColour (juce::Colours::wheat);
                        g.setFont (juce::Font (scale < 1.0f ? 26.0f : 17.0f));
                        const juce::Rectangle<float> area (12.4f, 20.7f, ellipsis ? 150.0f : 280.0f, 24.0f);
                        if (inClip)
                            vuro::anima::drawTextInClip (g, text, area, justification, ellipsis);
                        else
                            g.drawText (text, area, justification, ellipsis);
                        return image;
                    };
                    const auto want = paint (false), got = paint (true);
                    EXPECT_TRUE (vt::test::sameImage (want, got)) << "scale " << scale << ", clip " << c << ", ellipsis " << ellipsis;
                    if (c == 1)
                        for (int y = 0; y < 120; ++y)
                            for (int x = 0; x < 300; ++x)
                                shown += got.getPixelAt (x, y) != juce::Colours::darkslategrey ? 1 : 0;
                }
    EXPECT_GT (shown, 1000);   // the bands cross the text
}
} // namespace
