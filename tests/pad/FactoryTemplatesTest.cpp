/*
 * Checks the built-in pad templates against a table of expected ids and display names, in menu
 * order, and then the two functions that make a template from row numbers. A template keeps its
 * four targets either in t, for the axes, or in c, for the corners, with a flag in d beside each.
 * Ids are turned back into names through the parameter table, so both columns have to agree with
 * it.
 */
#include "pad/FactoryTemplates.h"
#include "params/MainParams.h"

#include <gtest/gtest.h>

namespace
{
using vuro::pad::Template;

// One template as it should come out. The array position ties an id, its name and its down flag
// together.
struct Expected
{
    const char* name;
    bool corners;
    const char* ids[4];
    const char* names[4];   // the rows' names as the pad shows them
    // Axis templates give an empty list here, which makes all four false, and the test holds them
    // to that too.
    bool down[4];
};

// Written out by hand, ids and names both, so that a wrong row number in the code shows up.
const Expected kExpected[] = {
    { "THE MELT", false, { "cutoff", "resonance", "filterDrive", "envAmount" }, { "CUTOFF", "RESONANCE", "DRIVE", "ENV AMOUNT" }, {} },
    { "THE OSCILLATORS", false, { "osc1Wave", "osc2Wave", "osc1Pw", "osc2Fine" }, { "OSC 1 WAVE", "OSC 2 WAVE", "PW 1", "OSC 2 FINE" }, {} },
    { "THE WAVES", false, { "wave3Scan", "wave4Scan", "ring", "wave3Level" }, { "SCAN 3", "SCAN 4", "RING", "LEVEL 3" }, {} },
    { "THE VETAS", false, { "lane1Amount", "lane2Amount", "lane3Amount", "lane4Amount" },
      { "LANE 1 AMOUNT", "LANE 2 AMOUNT", "LANE 3 AMOUNT", "LANE 4 AMOUNT" }, {} },
    { "FEEDBACK AND HEAT", false, { "fbAmount", "heat", "fbDamp", "escoria" }, { "FB AMOUNT", "HEAT AMOUNT", "FB DAMP", "ESCORIA" }, {} },
    { "THE WALL", false, { "detune", "slop", "spread", "cutoff" }, { "DETUNE", "SLOP", "SPREAD", "CUTOFF" }, {} },
    { "THE ENVELOPES", false, { "env1Decay", "env2Decay", "envAmount", "env2Release" },
      { "ENV 1 DECAY", "ENV 2 DECAY", "ENV AMOUNT", "ENV 2 RELEASE" }, {} },
    { "TIME AND SPACE", false, { "tapsFeedback", "echoLevel", "spaceLevel", "spaceDecay" },
      { "TAPS FEEDBACK", "ECHO LEVEL", "SPACE LEVEL", "SPACE DECAY" }, {} },
    { "INTO THE MELT", true, { "cutoff", "filterDrive", "resonance", "heat" }, { "CUTOFF", "DRIVE", "RESONANCE", "HEAT AMOUNT" },
      { false, false, false, false } },
    { "INTO THE CAVE", true, { "cutoff", "fbAmount", "spaceLevel", "fbDamp" }, { "CUTOFF", "FB AMOUNT", "SPACE LEVEL", "FB DAMP" },
      { true, false, false, false } },
    { "ESCORIA", true, { "escoria", "bits", "heat", "cutoff" }, { "ESCORIA", "BITS", "HEAT AMOUNT", "CUTOFF" },
      { false, false, false, true } },
    { "THE MUTATION", true, { "lane1Mutate", "lane2Mutate", "lane3Mutate", "lane4Mutate" },
      { "LANE 1 MUTATE", "LANE 2 MUTATE", "LANE 3 MUTATE", "LANE 4 MUTATE" }, { false, false, false, false } },
};

// Looks an id up by walking the whole table. The fallback text equals no expected name, so an id
// missing from the table fails the comparison and shows why.
juce::String nameOfId (const juce::String& id)
{
    for (int row = 0; row < vuro::torvella::kNumParams; ++row)
        if (vuro::torvella::getParamSpec (row).id == id)
            return vuro::torvella::getParamSpec (row).name;
    return "(no such id)";
}

TEST (FactoryTemplates, TwelveInMenuOrderWithTheirTargets)
{
    const auto templates = vuro::pad::padTemplates();
    // This has to stop the test on a mismatch, since the loop below uses the same index for both
    // lists and a longer template list would run past the end of kExpected.
    ASSERT_EQ (templates.size(), std::size (kExpected));

    for (size_t n = 0; n < templates.size(); ++n)
    {
        const auto& t = templates[n];
        const auto& e = kExpected[n];
        SCOPED_TRACE (e.name);
        EXPECT_EQ (t.name, e.name);
        EXPECT_EQ (t.corners, e.corners);
        for (size_t i = 0; i < 4; ++i)
        {
            // The corners flag picks the array that must hold the ids; the other must be empty, so
            // a template never carries both sets.
            const auto& used = e.corners ? t.c[i] : t.t[i];
            const auto& unused = e.corners ? t.t[i] : t.c[i];
            EXPECT_EQ (used, e.ids[i]);
            EXPECT_TRUE (unused.isEmpty());
            EXPECT_EQ (t.d[i], e.down[i]);
            EXPECT_EQ (nameOfId (used), e.names[i]);
        }
    }
}

TEST (FactoryTemplates, MakersClampRowsToTheTable)
{
    // Rows out of range go to the nearest end: -5 becomes 0 and 9999 becomes 614, the last row.
    // The rows 0 and 614 themselves stay as they are, so each end appears twice.
    const auto a = vuro::pad::axisTemplate ("A", -5, 0, 614, 9999);
    EXPECT_FALSE (a.corners);
    EXPECT_EQ (a.t[0], vuro::torvella::getParamSpec (0).id);
    EXPECT_EQ (a.t[1], vuro::torvella::getParamSpec (0).id);
    EXPECT_EQ (a.t[2], vuro::torvella::getParamSpec (614).id);
    EXPECT_EQ (a.t[3], vuro::torvella::getParamSpec (614).id);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (a.c[i].isEmpty());
        EXPECT_FALSE (a.d[i]);
    }

    // The arguments come in pairs of row and down flag. Rows 314 and 315 are cutoff and resonance,
    // -1 becomes 0 and 700 becomes 614; a clamped row keeps its own flag, as the true beside 700
    // shows.
    const auto c = vuro::pad::cornerTemplate ("C", 314, true, -1, false, 700, true, 315, false);
    EXPECT_TRUE (c.corners);
    EXPECT_EQ (c.name, "C");
    const std::array<juce::String, 4> ids { "cutoff", vuro::torvella::getParamSpec (0).id, vuro::torvella::getParamSpec (614).id, "resonance" };
    EXPECT_EQ (c.c, ids);
    EXPECT_EQ (c.d, (std::array<bool, 4> { true, false, true, false }));
    for (const auto& id : c.t)
        EXPECT_TRUE (id.isEmpty());
}
} // namespace
