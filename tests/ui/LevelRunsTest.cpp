#include "support/gui/GuiHarness.h"
#include "ui/look/LevelRuns.h"
#include "ui/look/Light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using vuro::anima::Light;

namespace
{
/** A polyline's points, in buffer pixels. */
using Points = std::vector<juce::Point<float>>;

/** Every sum of the light, in buffer order. */
std::vector<float> sumsOf (const Light& light)
{
    std::vector<float> sums;
    for (int y = 0; y < light.getHeight(); ++y)
        for (int x = 0; x < light.getWidth(); ++x)
            for (const float v : light.sumAt (x, y))
                sums.push_back (v);
    return sums;
}

/** How many sums differ from the other's, bit for bit. */
int differing (const std::vector<float>& a, const std::vector<float>& b)
{
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += a[i] == b[i] ? 0 : 1;
    return count;
}

class LevelRunsTest : public vt::test::GuiFixture
{
};

/** A scratch context whose pixel scale is 1. */
struct Canvas
{
    Canvas (int w, int h) : image (juce::Image::ARGB, w, h, true), g (image) {}
    juce::Image image;
    juce::Graphics g;
};

TEST_F (LevelRunsTest, ARunDrawnAsOneLineLightsEveryPixelAsItsSegmentsDo)
{
    // Each polyline is drawn twice into a fresh light: segment by segment, and through
    // traceLevelRuns. Every sum must be the same, bit for bit, and the composed images alike.
    // `under` draws each segment twice, the second line a pixel lower and `shift` columns
    // aside (as a trace with an underline in another torn band); its runs join only where the
    // two lines cover the same columns.
    const auto level = [] (float x0, float step, int n, float y) {
        Points p;
        for (int i = 0; i < n; ++i)
            p.push_back ({ x0 + step * (float) i, y });
        return p;
    };
    auto mixed = level (1.0f, 1.0f, 20, 12.25f);   // whole-column joints, then a slope, then level again
    for (int i = 0; i < 10; ++i)
        mixed.push_back ({ 21.0f + 1.5f * (float) i, 12.25f + 0.9f * (float) i });
    for (const auto& p : level (36.5f, 2.0f / 3.0f, 30, 20.6f))
        mixed.push_back (p);

    const struct
    {
        const char* what;
        Points points;
        bool under;
        float shift;
        int most;   // the most segment calls the runs may take
    } cases[] = {
        { "level on whole columns", level (2.0f, 1.0f, 50, 10.3f), false, 0.0f, 1 + 48 },
        { "level, a whole column every third joint", level (2.0f, 2.0f / 3.0f, 70, 10.3f), false, 0.0f, 1 + 69 / 3 },
        { "level, joints between columns", level (2.1f, 0.7f, 70, 8.0f), false, 0.0f, 1 + 9 },
        { "level on a row, past both ends", level (-10.0f, 1.5f, 60, 30.0f), false, 0.0f, 1 + 59 },
        { "level, then sloped, then level", mixed, false, 0.0f, 60 },
        { "underlined in the same band", level (2.0f, 2.0f / 3.0f, 70, 10.3f), true, 0.0f, 1 + 69 / 3 },
        { "underlined in another band", mixed, true, 3.0f, 100 },
        { "one point", Points { { 4.0f, 4.0f } }, false, 0.0f, 0 },
        { "no points", Points {}, false, 0.0f, 0 },
    };

    Canvas canvas (64, 48);
    for (const auto& c : cases)
    {
        const auto line = [&] (Light& light, juce::Point<float> a, juce::Point<float> b) {
            light.line (a.x, a.y, b.x, b.y, 0.4137f, 0.3091f, 0.2213f, 0.3571f);
            if (c.under)
                light.line (a.x + c.shift, a.y + 1.0f, b.x + c.shift, b.y + 1.0f, 0.2483f, 0.1854f, 0.1327f, 0.2142f);
        };

        Light bySegment, byRuns;
        for (auto* light : { &bySegment, &byRuns })
        {
            light->glowAmount = 0.45f;
            light->begin (canvas.g, { 0.0f, 0.0f, 64.0f, 48.0f });
        }
        for (size_t i = 1; i < c.points.size(); ++i)
            line (bySegment, c.points[i - 1], c.points[i]);

        int calls = 0;
        vuro::anima::traceLevelRuns (
            (int) c.points.size(), [&] (int i) { return c.points[(size_t) i]; }, [&] (float) { return c.shift == 0.0f; },
            [] (juce::Point<float> p) { return p.x == std::floor (p.x); },
            [&] (juce::Point<float> a, juce::Point<float> b) {
                ++calls;
                line (byRuns, a, b);
            });

        EXPECT_EQ (differing (sumsOf (bySegment), sumsOf (byRuns)), 0) << c.what;
        EXPECT_LE (calls, c.most) << c.what;
        bySegment.compose (juce::Colours::orange, false, false);
        byRuns.compose (juce::Colours::orange, false, false);
        EXPECT_TRUE (vt::test::sameImage (bySegment.getImage(), byRuns.getImage())) << c.what;
    }
}
} // namespace
