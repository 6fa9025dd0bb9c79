#include "params/MainParams.h"
#include "processor/Ferry.h"

#include <gtest/gtest.h>

namespace
{
using vuro::balunda::crossingOf;

TEST (FerryCrossing, RowsThatStayWithTheKnobs)
{
    std::vector<int> kept { 352, 409, 411, 412 };
    for (int r = 374; r <= 408; ++r)
        kept.push_back (r);
    for (int r = 605; r <= 614; ++r)
        kept.push_back (r);
    for (int w = 0; w < 4; ++w)
        for (const int place : { 0, 4, 5, 6, 7, 8, 43 })
            kept.push_back (413 + 48 * w + place);

    for (const int r : kept)
        EXPECT_EQ (crossingOf (r), vuro::balunda::untouched) << vuro::torvella::getParamSpec (r).id;
}

TEST (FerryCrossing, EveryOtherRowGlidesWhenContinuousAndSwitchesWhenStepped)
{
    struct Case
    {
        int row;
        int crossing;
    };
    const Case cases[] = {
        { 314, vuro::balunda::interpolated },   // CUTOFF
        { 410, vuro::balunda::interpolated },   // THE TORVELLA's level is crossed
        { 6, vuro::balunda::interpolated },     // a lane's AMOUNT
        { 436, vuro::balunda::interpolated },   // NORTE CUTOFF
        { 347, vuro::balunda::switched },       // VOICES, a choice
        { 348, vuro::balunda::switched },       // UNISON, an integer
        { 299, vuro::balunda::switched },       // SYNC, a toggle
        { 161, vuro::balunda::switched },       // a step act
        { 425, vuro::balunda::switched },       // NORTE OSC MODE
        { 416, vuro::balunda::switched },       // NORTE OCTAVE
        { 457 + 48, vuro::balunda::switched },  // SUR ARP MODE
    };

    for (const auto& c : cases)
        EXPECT_EQ (crossingOf (c.row), c.crossing) << vuro::torvella::getParamSpec (c.row).id;

    const auto modes = vuro::balunda::makeCrossingModes();
    ASSERT_EQ (modes.size(), 615u);
    for (int r = 0; r < 615; ++r)
        ASSERT_EQ (modes[(size_t) r], crossingOf (r));
}
} // namespace
