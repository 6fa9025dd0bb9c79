/*
 * Checks the named row numbers of the main table against the ids found at those rows, so that code
 * using a name reaches the intended parameter. The plain names are expanded from one macro list,
 * while the lane, step, LFO, wind and morph helpers are called with counted arguments.
 */
#include "params/MainParams.h"
#include "params/MainRows.h"

#include <gtest/gtest.h>

namespace row = vuro::torvella::row;
using vuro::torvella::getParamSpec;

TEST (MainRows, EveryNameIsItsRowsId)
{
// The name itself is turned into the expected id, so a constant has to be spelled exactly like its
// row's id.
#define VURO_CHECK_ROW(name, index) EXPECT_EQ (getParamSpec (index).id, juce::String (#name)) << index;
    VURO_MAIN_ROWS (VURO_CHECK_ROW)
#undef VURO_CHECK_ROW
}

// Helpers count from 0 and ids from 1. Lane steps and wind rows both begin with "l" and a number:
// stepValue (0, 0) is "l1v1", wind (0, 23) is "l1Cutoff".
TEST (MainRows, GroupedRowsLandOnTheirIds)
{
    for (int lane = 0; lane < row::numLanes; ++lane)
    {
        const juce::String n (lane + 1);
        EXPECT_EQ (getParamSpec (row::laneDest (lane)).id, "lane" + n + "Dest");
        EXPECT_EQ (getParamSpec (row::laneAmount (lane)).id, "lane" + n + "Amount");
        EXPECT_EQ (getParamSpec (row::laneLength (lane)).id, "lane" + n + "Length");
        EXPECT_EQ (getParamSpec (row::laneRate (lane)).id, "lane" + n + "Rate");
        EXPECT_EQ (getParamSpec (row::laneDirection (lane)).id, "lane" + n + "Direction");
        EXPECT_EQ (getParamSpec (row::laneMutate (lane)).id, "lane" + n + "Mutate");
        EXPECT_EQ (getParamSpec (row::laneChance (lane)).id, "lane" + n + "Chance");
        for (int step = 0; step < row::numSteps; ++step)
        {
            EXPECT_EQ (getParamSpec (row::stepValue (lane, step)).id, "l" + n + "v" + juce::String (step + 1));
            EXPECT_EQ (getParamSpec (row::stepAct (lane, step)).id, "l" + n + "a" + juce::String (step + 1));
        }
    }
    for (int lfo = 0; lfo < row::numLfos; ++lfo)
    {
        const juce::String n (lfo + 1);
        EXPECT_EQ (getParamSpec (row::lfoOn (lfo)).id, "lfo" + n + "On");
        EXPECT_EQ (getParamSpec (row::lfoWave (lfo)).id, "lfo" + n + "Wave");
        EXPECT_EQ (getParamSpec (row::lfoRate (lfo)).id, "lfo" + n + "Rate");
        EXPECT_EQ (getParamSpec (row::lfoTarget (lfo)).id, "lfo" + n + "Target");
        EXPECT_EQ (getParamSpec (row::lfoDepth (lfo)).id, "lfo" + n + "Depth");
    }
    // With 48 rows a wind, wind (3, 47) is the last wind row, 413 + 3 * 48 + 47 = 604.
    EXPECT_EQ (getParamSpec (row::wind (0, 23)).id, "l1Cutoff");
    EXPECT_EQ (getParamSpec (row::wind (3, 47)).id, "l4ArpGate");
    EXPECT_EQ (getParamSpec (row::lastWind).id, "l4ArpGate");
    EXPECT_EQ (getParamSpec (row::lastWind + 1).id, "macro1");
    EXPECT_EQ (row::lastRow, vuro::torvella::kNumParams - 1);
    EXPECT_EQ (getParamSpec (row::morphSource (0)).id, "morph1Source");
    EXPECT_EQ (getParamSpec (row::morphSource (7)).id, "morph8Source");
}
