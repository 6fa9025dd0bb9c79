#include "support/gui/GuiHarness.h"
#include "ui/look/ClipWithin.h"

#include <gtest/gtest.h>

#include <cmath>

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
} // namespace
