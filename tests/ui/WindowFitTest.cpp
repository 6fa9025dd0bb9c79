#include "ui/editor/EditorSettings.h"
#include "ui/editor/WindowFit.h"

#include <gtest/gtest.h>

// The size and place of the editor's window on a screen: sizes against work areas.

namespace
{
namespace windowfit = vuro::torvella::ui::windowfit;
namespace settings = vuro::torvella::ui::settings;

TEST (WindowFit, ASizeThatDoesNotFitIsTheLargestThatDoesAndTheWindowStaysOnTheScreen)
{
    const juce::Point<int> frame { 8, 34 };   // the window's own title bar and borders
    const struct
    {
        const char* what;
        float wanted;
        juce::Point<int> frame, at;
        juce::Rectangle<int> workArea;
        float scale;
        juce::Rectangle<int> window;
    } cases[] = {
        { "175 % on 1600 x 1200", 1.75f, frame, { 0, 0 }, { 0, 0, 1600, 1200 }, 1.03737f, { 0, 0, 1253, 1200 } },
        { "175 % on 1600 x 1000", 1.75f, frame, { 0, 0 }, { 0, 0, 1600, 1000 }, 0.85943f, { 0, 0, 1039, 1000 } },
        { "150 % on 1600 x 1300", 1.5f, frame, { 0, 0 }, { 0, 0, 1600, 1300 }, 1.12633f, { 0, 0, 1360, 1300 } },
        { "175 % on a screen that holds it", 1.75f, frame, { 100, 40 }, { 0, 0, 3840, 2160 }, 1.75f, { 100, 40, 2108, 2001 } },
        { "175 % exactly filling the area", 1.75f, {}, { 0, 0 }, { 0, 0, 2100, 1967 }, 1.75f, { 0, 0, 2100, 1967 } },
        { "a size that fits stays", 0.85f, frame, { 300, 5 }, { 0, 0, 1600, 1000 }, 0.85f, { 300, 5, 1028, 989 } },
        // Grown where it stands, it would reach past the bottom or the right: moved in.
        { "past the bottom", 0.85f, frame, { 300, 20 }, { 0, 0, 1600, 1000 }, 0.85f, { 300, 11, 1028, 989 } },
        { "past the bottom and the right", 1.75f, frame, { 3000, 300 }, { 0, 0, 3840, 2160 }, 1.75f, { 1732, 159, 2108, 2001 } },
        { "above and left of the screen", 1.15f, frame, { -50, -20 }, { 0, 0, 1600, 1300 }, 1.12633f, { 0, 0, 1360, 1300 } },
        // A panel takes the top of the screen; a second screen stands to the right of the first.
        { "below a panel", 1.0f, frame, { 100, 100 }, { 0, 32, 1920, 1048 }, 0.90214f, { 100, 32, 1091, 1048 } },
        { "on a second screen", 1.0f, frame, { 1700, 100 }, { 1600, 0, 1280, 1024 }, 0.88078f, { 1700, 0, 1065, 1024 } },
        // A screen too small for the smallest size: the smallest, its title bar at the top left.
        { "smaller than the smallest", 1.3f, frame, { 200, 100 }, { 0, 0, 800, 600 }, 0.7f, { 0, 0, 848, 821 } },
        // Whatever was asked is within the sizes first.
        { "asked for 300 %", 3.0f, frame, { 0, 0 }, { 0, 0, 3840, 2160 }, 1.75f, { 0, 0, 2108, 2001 } },
        { "asked for 10 %", 0.1f, frame, { 0, 0 }, { 0, 0, 3840, 2160 }, 0.7f, { 0, 0, 848, 821 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto fit = windowfit::fitInto (c.wanted, c.frame, c.at, c.workArea);
        EXPECT_NEAR (fit.scale, c.scale, 1.0e-5f);
        EXPECT_EQ (fit.window, c.window);
        EXPECT_EQ (fit.window.getWidth(), settings::sizeAt (fit.scale).x + c.frame.x);
        EXPECT_EQ (fit.window.getHeight(), settings::sizeAt (fit.scale).y + c.frame.y);
        if (c.scale > settings::minScale)
        {
            EXPECT_TRUE (c.workArea.contains (fit.window)) << fit.window.toString();
        }
    }
}

TEST (WindowFit, EverySizeOfTheMenuOnEveryCommonScreenFitsWithItsTitleBarOnIt)
{
    const float sizes[] = { 0.7f, 0.85f, 1.0f, 1.15f, 1.3f, 1.5f, 1.75f };
    const juce::Rectangle<int> areas[] = { { 0, 0, 1280, 800 },  { 0, 27, 1366, 741 },  { 0, 0, 1600, 1000 }, { 0, 0, 1600, 1200 },
                                           { 0, 32, 1920, 1048 }, { 0, 0, 2560, 1440 }, { 0, 0, 3840, 2160 } };
    for (const auto& area : areas)
        for (const float wanted : sizes)
            for (const auto at : { juce::Point<int> (0, 0), juce::Point<int> (900, 500), juce::Point<int> (-300, -40) })
            {
                const auto fit = windowfit::fitInto (wanted, { 8, 34 }, at, area);
                SCOPED_TRACE (area.toString() + " at " + at.toString() + ", " + juce::String (wanted));
                EXPECT_LE (fit.scale, wanted);
                const auto smallest = settings::sizeAt (settings::minScale) + juce::Point<int> (8, 34);
                if (smallest.x <= area.getWidth() && smallest.y <= area.getHeight())
                {
                    EXPECT_TRUE (area.contains (fit.window)) << fit.window.toString();
                }
                else
                {
                    // Too low a screen even for the smallest: the title bar at its top, across it.
                    EXPECT_EQ (fit.scale, settings::minScale);
                    EXPECT_EQ (fit.window.getY(), area.getY());
                    EXPECT_TRUE (fit.window.getX() >= area.getX() && fit.window.getRight() <= area.getRight()) << fit.window.toString();
                }
                // The largest that fits: a pixel wider would not.
                if (fit.scale < wanted)
                {
                    const auto larger = settings::sizeAt (fit.scale + 1.0f / 1200.0f) + juce::Point<int> (8, 34);
                    EXPECT_TRUE (larger.x > area.getWidth() || larger.y > area.getHeight());
                }
            }
}
} // namespace
