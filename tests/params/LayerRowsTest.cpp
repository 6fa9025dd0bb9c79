/*
 * Checks that the named row constants of the layer table, once per wind and once for the shared
 * rows, look up the ids they stand for.
 */
#include "params/LayerParams.h"

#include <gtest/gtest.h>

using namespace vuro::tolvane;

TEST (LayerRows, EveryWindNameIsItsRowsKeyInEveryWind)
{
    for (int wind = 0; wind < kNumWinds; ++wind)
    {
        const juce::String prefix = "l" + juce::String (wind + 1);
// With wind 2 the prefix is "l3", and the offset picks that wind's run of rows.
#define VURO_CHECK_WIND_ROW(name, index, key) \
    EXPECT_EQ (getParamSpec (kRowsPerWind * wind + name).id, prefix + key) << #name;
        VURO_WIND_ROWS (VURO_CHECK_WIND_ROW)
#undef VURO_CHECK_WIND_ROW
    }
}

TEST (LayerRows, EverySharedNameIsItsRowsId)
{
#define VURO_CHECK_SHARED_ROW(name, index, rowId) EXPECT_EQ (getParamSpec (name).id, juce::String (rowId)) << #name;
    VURO_SHARED_ROWS (VURO_CHECK_SHARED_ROW)
#undef VURO_CHECK_SHARED_ROW

    for (int group = 0; group < 8; ++group)
        EXPECT_EQ (getParamSpec (rowMorphSource + group).id, "morph" + juce::String (group + 1) + "Source");
}
