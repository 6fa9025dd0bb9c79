#include "ui/look/TooltipPlacement.h"

#include <gtest/gtest.h>

namespace
{
TEST (TooltipPlacement, OpensAwayFromTheNearerEdgesAndStaysInsideTheArea)
{
    const juce::Rectangle<int> area (0, 0, 1000, 800);   // centre (500, 400)
    const struct
    {
        juce::Point<int> text, mouse;
        juce::Rectangle<int> expected;
    } cases[] = {
        { { 100, 20 }, { 100, 100 }, { 116, 120, 122, 36 } },    // top left: right of and below the mouse
        { { 100, 20 }, { 900, 700 }, { 766, 656, 122, 36 } },    // bottom right: left of and above
        { { 100, 20 }, { 500, 400 }, { 516, 420, 122, 36 } },    // on the centre counts as top left
        { { 100, 20 }, { 501, 401 }, { 367, 357, 122, 36 } },
        { { 300, 60 }, { 990, 10 }, { 656, 30, 322, 76 } },
        { { 300, 60 }, { 0, 790 }, { 16, 706, 322, 76 } },
        { { 300, 60 }, { 995, 795 }, { 661, 711, 322, 76 } },
        { { 2000, 900 }, { 10, 10 }, { 0, 0, 1000, 800 } },      // larger than the area: cut to it
        { { 200, 20 }, { 990, 5 }, { 756, 25, 222, 36 } },
        { { 990, 20 }, { 100, 5 }, { 0, 25, 1000, 36 } },        // wider than the area after the margins: cut, moved in
    };
    for (const auto& c : cases)
        EXPECT_EQ (vuro::torvella::placeTooltip (c.text, c.mouse, area), c.expected)
            << "text " << c.text.toString() << " mouse " << c.mouse.toString();

    // An area that does not start at the origin (a second screen).
    EXPECT_EQ (vuro::torvella::placeTooltip ({ 100, 20 }, { 1100, 100 }, { 1000, 0, 1000, 800 }),
               juce::Rectangle<int> (1116, 120, 122, 36));
}
} // namespace
