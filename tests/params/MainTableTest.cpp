/*
 * Pins the main parameter table: voice rows 0 to 412, then from 413 the rows matching the layer
 * engine's table. Kinds and centres are checked over the full voice range, hand-written spot rows
 * and word lists check single entries, and loops with index arithmetic check lanes, steps and
 * LFOs. Rows that name a modulation destination or LFO target store a position in kDests or
 * kLfoTargets, so those lists are tested together with the table. Two engines meet here:
 * unqualified getParamSpec is the main table's, and the layer engine's is called by its full name.
 */
#include "params/Destinations.h"
#include "params/LayerParams.h"
#include "params/MainParams.h"

#include <gtest/gtest.h>

#include "TableChecks.h"

#include <set>
#include <vector>

using namespace vuro::torvella;

namespace
{
using Kind = ParamSpec::Kind;

using vt::test::ChoiceCase;
using vt::test::Spot;
using vt::test::words;

std::set<int> span (int first, int last)
{
    std::set<int> s;
    for (int i = first; i <= last; ++i)
        s.insert (i);
    return s;
}

// Lists the toggle, integer and choice rows among the 413 voice rows and expects the others to be
// continuous. A row added or removed in the middle shifts what follows and can fail at many
// indices at once, so start from the first failure.
TEST (MainTable, KindsOfTheVoiceRowsSitWhereTheyShould)
{
    const std::set<int> toggles { 0, 3, 299, 302, 323, 327, 340, 352, 355, 364, 369, 377, 378, 381, 385, 389, 394, 399, 404, 409 };
    const std::set<int> integers { 7, 14, 21, 28, 289, 294, 303, 308, 324, 348, 351, 411, 412 };

    // Single choice rows go in by hand (18), the regular ones by arithmetic: 4 lanes * 3, 128 step
    // acts and 4 LFOs * 3, which makes 170.
    std::set<int> choices { 1, 2, 305, 310, 316, 345, 347, 353, 356, 357, 358, 365, 366, 370, 380, 382, 383, 384 };
    for (int lane = 0; lane < 4; ++lane)
        for (int offset : { 0, 3, 4 })   // DEST, RATE, DIRECTION
            choices.insert (5 + 7 * lane + offset);
    choices.merge (span (161, 288));
    for (int lfo = 0; lfo < 4; ++lfo)
        for (int offset : { 1, 2, 3 })   // WAVE, RATE, TARGET
            choices.insert (389 + 5 * lfo + offset);

    // The sizes guard the lists themselves: a set drops duplicates silently, so an index entered
    // twice would leave a count short.
    EXPECT_EQ (toggles.size(), 20u);
    EXPECT_EQ (integers.size(), 13u);
    EXPECT_EQ (choices.size(), 170u);

    int continuous = 0;
    for (int i = 0; i <= 412; ++i)
    {
        const auto& row = getParamSpec (i);
        // The order of these tests would hide an index entered in two sets. The total below shows
        // that up: 20 + 13 + 170 listed rows and 210 continuous ones make 413 only if the sets
        // don't overlap.
        const int expected = toggles.count (i) ? Kind::toggle
                           : integers.count (i) ? Kind::integer
                           : choices.count (i) ? Kind::choice
                                               : Kind::continuous;
        EXPECT_EQ (row.kind, expected) << i << " " << row.id;
        continuous += row.kind == Kind::continuous ? 1 : 0;
    }
    EXPECT_EQ (continuous, 210);
}

// A centre of 0 means the row has none. Comparing whole sets catches both a centre that went
// missing and one that was added.
TEST (MainTable, SixteenVoiceRowsHaveACentre)
{
    const std::set<juce::String> centred { "cutoff", "highPass", "heatTone", "env1Attack", "env1Decay", "env1Release",
                                           "env2Attack", "env2Decay", "env2Release", "env3Attack", "env3Decay",
                                           "env3Release", "glide", "tapsTone", "spaceDecay", "tempo" };
    std::set<juce::String> found;
    for (int i = 0; i <= 412; ++i)
        if (getParamSpec (i).centre != 0.0f)
            found.insert (getParamSpec (i).id);
    EXPECT_EQ (found, centred);
}

// The columns are index, id, name, kind, min, max, default, centre, unit. Values are in stored
// form whatever the unit says, so a "%" row such as SWING runs from 0 to 0.75, not to 75. The last
// entries, from 413 on, sample the rows shared with the layer table: 461 = 413 + 48 is SUR's ON
// row, and 614 = 413 + 201 is MORPH 8 SOURCE.
const Spot spots[] = {
    { 0, "seqOn", "SEQ", Kind::toggle, 0, 1, 1, 0, "" },
    { 1, "trig", "TRIG", Kind::choice, 0, 2, 0, 0, "" },
    { 2, "scale", "SCALE", Kind::choice, 0, 8, 1, 0, "" },
    { 3, "keyReset", "KEY RESET", Kind::toggle, 0, 1, 1, 0, "" },
    { 4, "swing", "SWING", Kind::continuous, 0, 0.75f, 0, 0, "%" },
    { 5, "lane1Dest", "LANE 1 DEST", Kind::choice, 0, 61, 18, 0, "" },
    { 6, "lane1Amount", "LANE 1 AMOUNT", Kind::continuous, -1, 1, 0.3f, 0, "%" },
    { 7, "lane1Length", "LANE 1 LENGTH", Kind::integer, 1, 32, 16, 0, "" },
    { 8, "lane1Rate", "LANE 1 RATE", Kind::choice, 0, 12, 4, 0, "" },
    { 9, "lane1Direction", "LANE 1 DIRECTION", Kind::choice, 0, 4, 0, 0, "" },
    { 10, "lane1Mutate", "LANE 1 MUTATE", Kind::continuous, 0, 1, 0, 0, "%" },
    { 11, "lane1Chance", "LANE 1 CHANCE", Kind::continuous, 0, 1, 0.5f, 0, "%" },
    { 12, "lane2Dest", "LANE 2 DEST", Kind::choice, 0, 61, 0, 0, "" },
    { 20, "lane3Amount", "LANE 3 AMOUNT", Kind::continuous, -1, 1, 0.5f, 0, "%" },
    { 32, "lane4Chance", "LANE 4 CHANCE", Kind::continuous, 0, 1, 0.5f, 0, "%" },
    { 33, "l1v1", "LANE 1 STEP 1", Kind::continuous, 0, 1, 0, 0, "%" },
    { 34, "l1v2", "LANE 1 STEP 2", Kind::continuous, 0, 1, 0.55f, 0, "%" },
    { 160, "l4v32", "LANE 4 STEP 32", Kind::continuous, 0, 1, 0, 0, "%" },
    { 161, "l1a1", "LANE 1 ACT 1", Kind::choice, 0, 7, 0, 0, "" },
    { 288, "l4a32", "LANE 4 ACT 32", Kind::choice, 0, 7, 0, 0, "" },
    { 289, "osc1Pitch", "OSC 1 PITCH", Kind::integer, -24, 24, 0, 0, "st" },
    { 291, "osc1Wave", "OSC 1 WAVE", Kind::continuous, 0, 3, 0, 0, "wave" },
    { 292, "osc1Pw", "PW 1", Kind::continuous, 0.05f, 0.95f, 0.5f, 0, "%" },
    { 295, "osc2Fine", "OSC 2 FINE", Kind::continuous, -0.5f, 0.5f, 0.07f, 0, "st" },
    { 297, "osc2Pw", "PW 2", Kind::continuous, 0.05f, 0.95f, 0.5f, 0, "%" },
    { 300, "slop", "SLOP", Kind::continuous, 0, 1, 0.35f, 0, "%" },
    { 305, "wave3Table", "WAVE 3 TABLE", Kind::choice, 0, 7, 0, 0, "" },
    { 306, "wave3Scan", "SCAN 3", Kind::continuous, 0, 1, 0.3f, 0, "%" },
    { 308, "wave4Pitch", "WAVE 4 PITCH", Kind::integer, -24, 24, -12, 0, "st" },
    { 310, "wave4Table", "WAVE 4 TABLE", Kind::choice, 0, 7, 1, 0, "" },
    { 312, "wave4Level", "LEVEL 4", Kind::continuous, 0, 1, 0.6f, 0, "%" },
    { 314, "cutoff", "CUTOFF", Kind::continuous, 20, 16000, 1400, 700, "Hz" },
    { 316, "poles", "POLES", Kind::choice, 0, 1, 1, 0, "" },
    { 317, "filterDrive", "DRIVE", Kind::continuous, 0, 1, 0.3f, 0, "%" },
    { 319, "keyTrack", "KEY", Kind::continuous, 0, 1, 0.5f, 0, "%" },
    { 320, "split", "SPLIT", Kind::continuous, -2, 2, 0, 0, "oct" },
    { 321, "highPass", "HIGH PASS", Kind::continuous, 20, 2000, 20, 150, "Hz" },
    { 325, "fbAmount", "FB AMOUNT", Kind::continuous, 0, 1, 0.5f, 0, "%" },
    { 328, "heat", "HEAT AMOUNT", Kind::continuous, 0, 1, 0.4f, 0, "%" },
    { 331, "heatTone", "HEAT TONE", Kind::continuous, 800, 16000, 7000, 4000, "Hz" },
    { 332, "env1Attack", "ENV 1 ATTACK", Kind::continuous, 0.5f, 10000, 2, 300, "ms" },
    { 333, "env1Decay", "ENV 1 DECAY", Kind::continuous, 1, 10000, 450, 400, "ms" },
    { 334, "env1Sustain", "ENV 1 SUSTAIN", Kind::continuous, 0, 1, 0.35f, 0, "%" },
    { 339, "env2Release", "ENV 2 RELEASE", Kind::continuous, 1, 10000, 250, 400, "ms" },
    { 336, "env2Attack", "ENV 2 ATTACK", Kind::continuous, 0.5f, 10000, 2, 300, "ms" },
    { 338, "env2Sustain", "ENV 2 SUSTAIN", Kind::continuous, 0, 1, 0.85f, 0, "%" },
    { 340, "env3On", "ENV 3", Kind::toggle, 0, 1, 0, 0, "" },
    { 341, "env3Attack", "ENV 3 ATTACK", Kind::continuous, 0.5f, 10000, 800, 300, "ms" },
    { 342, "env3Decay", "ENV 3 DECAY", Kind::continuous, 1, 10000, 1500, 400, "ms" },
    { 343, "env3Sustain", "ENV 3 SUSTAIN", Kind::continuous, 0, 1, 0.5f, 0, "%" },
    { 344, "env3Release", "ENV 3 RELEASE", Kind::continuous, 1, 10000, 1200, 400, "ms" },
    { 345, "env3Dest", "ENV 3 DEST", Kind::choice, 0, 61, 10, 0, "" },
    { 346, "env3Amount", "ENV 3 AMOUNT", Kind::continuous, -1, 1, 0.5f, 0, "%" },
    { 347, "voiceMode", "VOICES", Kind::choice, 0, 7, 6, 0, "" },
    { 348, "unison", "UNISON", Kind::integer, 1, 4, 1, 0, "" },
    { 350, "glide", "GLIDE", Kind::continuous, 0, 2000, 0, 250, "ms" },
    { 351, "bend", "BEND", Kind::integer, 0, 12, 2, 0, "st" },
    { 353, "wheelDest", "WHEEL DEST", Kind::choice, 0, 61, 18, 0, "" },
    { 354, "wheelAmount", "WHEEL AMOUNT", Kind::continuous, -1, 1, 0.5f, 0, "%" },
    { 356, "tap1Time", "TAP 1 TIME", Kind::choice, 0, 12, 8, 0, "" },
    { 358, "tap3Time", "TAP 3 TIME", Kind::choice, 0, 12, 11, 0, "" },
    { 359, "tap1Level", "TAP 1", Kind::continuous, 0, 1, 0.55f, 0, "%" },
    { 362, "tapsFeedback", "TAPS FEEDBACK", Kind::continuous, 0, 0.95f, 0.3f, 0, "%" },
    { 363, "tapsTone", "TAPS TONE", Kind::continuous, 400, 16000, 3500, 3000, "Hz" },
    { 366, "echoTime", "ECHO TIME", Kind::choice, 0, 12, 8, 0, "" },
    { 367, "echoFeedback", "ECHO FEEDBACK", Kind::continuous, 0, 1, 0.45f, 0, "%" },
    { 369, "spaceOn", "SPACE", Kind::toggle, 0, 1, 0, 0, "" },
    { 372, "spaceDecay", "SPACE DECAY", Kind::continuous, 0.2f, 30, 4, 3, "s" },
    { 373, "spaceLevel", "SPACE LEVEL", Kind::continuous, 0, 1, 0.3f, 0, "%" },
    { 374, "spread", "SPREAD", Kind::continuous, 0, 1, 0.5f, 0, "%" },
    { 375, "width", "WIDTH", Kind::continuous, 0, 2, 1, 0, "%" },
    { 376, "output", "OUT", Kind::continuous, -24, 12, 0, 0, "dB" },
    { 377, "mixLock", "MIX LOCK", Kind::toggle, 0, 1, 0, 0, "" },
    { 379, "balundaPos", "BALUNDA POSITION", Kind::continuous, 0, 1, 0, 0, "" },
    { 380, "balundaRoute", "ROUTE", Kind::choice, 0, 6, 0, 0, "" },
    { 382, "balundaTideRate", "TIDE RATE", Kind::choice, 0, 8, 4, 0, "" },
    { 383, "balundaTideShape", "TIDE SHAPE", Kind::choice, 0, 3, 0, 0, "" },
    { 384, "balundaCrossing", "CROSSING", Kind::choice, 0, 8, 4, 0, "" },
    { 387, "balundaPadY", "PAD Y", Kind::continuous, 0, 1, 0, 0, "" },
    { 388, "tempo", "TEMPO", Kind::continuous, 40, 240, 110, 110, "BPM" },
    { 389, "lfo1On", "LFO 1", Kind::toggle, 0, 1, 0, 0, "" },
    { 392, "lfo1Target", "LFO 1 TARGET", Kind::choice, 0, 30, 0, 0, "" },
    { 393, "lfo1Depth", "LFO 1 DEPTH", Kind::continuous, -1, 1, 0.3f, 0, "%" },
    { 407, "lfo4Target", "LFO 4 TARGET", Kind::choice, 0, 30, 1, 0, "" },
    { 409, "torvellaOn", "TORVELLA", Kind::toggle, 0, 1, 1, 0, "" },
    { 410, "torvellaLevel", "TORVELLA LEVEL", Kind::continuous, 0, 1.25f, 1, 0, "%" },
    { 411, "torvellaKeyLow", "TORVELLA KEY LOW", Kind::integer, 0, 127, 0, 0, "" },
    { 412, "torvellaKeyHigh", "TORVELLA KEY HIGH", Kind::integer, 0, 127, 127, 0, "" },
    { 413, "l1On", "NORTE ON", Kind::toggle, 0, 1, 0, 0, "" },
    { 436, "l1Cutoff", "NORTE CUTOFF", Kind::continuous, 20, 20000, 2400, 900, "Hz" },
    { 461, "l2On", "SUR ON", Kind::toggle, 0, 1, 0, 0, "" },
    { 604, "l4ArpGate", "PONIENTE ARP GATE", Kind::continuous, 0.05f, 1, 0.5f, 0, "" },
    { 605, "macro1", "MACRO 1", Kind::continuous, 0, 1, 0, 0, "" },
    { 614, "morph8Source", "MORPH 8 SOURCE", Kind::choice, 0, 7, 7, 0, "" },
};

TEST (MainTable, SpotRows)
{
    vt::test::expectSpotRows (spots, getParamSpec);
}

// Lane settings lie in blocks of 7 from row 5, step values in blocks of 32 from 33, and acts in
// blocks of 32 from 161. Lane 1 alone comes with a pattern, aimed at CUTOFF; lanes 2 to 4 start
// with amount 0.5 but zero steps.
TEST (MainTable, LaneDefaults)
{
    // The 16 values repeat over the lane's 32 steps, so step 17 goes back to figure[0] and step 18
    // to 0.55, like step 2.
    const float figure[16] = { 0, 0.55f, 0.25f, 0.85f, 0.1f, 0.6f, 0.35f, 1, 0.15f, 0.5f, 0.3f, 0.75f, 0.05f, 0.65f, 0.4f, 0.9f };

    for (int lane = 1; lane <= 4; ++lane)
    {
        const int settings = 5 + 7 * (lane - 1);
        EXPECT_EQ (getParamSpec (settings).id, "lane" + juce::String (lane) + "Dest");
        EXPECT_EQ (getParamSpec (settings).def, lane == 1 ? 18.0f : 0.0f);
        EXPECT_EQ (getParamSpec (settings + 1).def, lane == 1 ? 0.3f : 0.5f);
        EXPECT_EQ (getParamSpec (settings + 2).def, 16.0f);
        EXPECT_EQ (getParamSpec (settings + 3).def, 4.0f);

        for (int step = 1; step <= 32; ++step)
        {
            // Lane 4, step 32 gives 33 + 96 + 31 = 160, the last value row, and 161 + 96 + 31 =
            // 288, the last act row.
            const auto& value = getParamSpec (33 + 32 * (lane - 1) + step - 1);
            const auto& act = getParamSpec (161 + 32 * (lane - 1) + step - 1);
            const auto tag = juce::String (lane) + "/" + juce::String (step);

            EXPECT_EQ (value.id, "l" + juce::String (lane) + "v" + juce::String (step)) << tag;
            EXPECT_EQ (value.def, lane == 1 ? figure[(step - 1) % 16] : 0.0f) << tag;
            EXPECT_EQ (act.name, "LANE " + juce::String (lane) + " ACT " + juce::String (step)) << tag;
            EXPECT_EQ (act.def, 0.0f) << tag;
        }
    }
}

// Defaults for destinations are positions in a list, so putting an entry in the middle would
// quietly aim them elsewhere. Looking them up by name catches that. The two lists number things
// differently: CUTOFF is 18 in kDests but 0 in kLfoTargets.
TEST (MainTable, DestinationDefaultsNameTheirEntries)
{
    EXPECT_STREQ (kDests[(size_t) getParamSpec (5).def].name, "CUTOFF");
    EXPECT_STREQ (kDests[(size_t) getParamSpec (345).def].name, "SCAN 3");
    EXPECT_STREQ (kDests[(size_t) getParamSpec (353).def].name, "CUTOFF");

    const juce::StringArray lfoTargets[] = { words ({ "CUTOFF" }), words ({ "SCAN 3" }), words ({ "FEEDBACK" }),
                                             words ({ "RESONANCE" }) };
    const char* lfoWaves[] = { "SINE", "TRIANGLE", "DRIFT", "RANDOM" };
    const char* lfoRates[] = { "2 BARS", "4 BARS", "1 BAR", "1/8" };
    for (int n = 0; n < 4; ++n)
    {
        // Each LFO takes five rows: on, wave, rate, target, depth. LFO 3 starts at 389 + 10 = 399.
        const int first = 389 + 5 * n;
        const auto& wave = getParamSpec (first + 1);
        const auto& rate = getParamSpec (first + 2);
        const auto& target = getParamSpec (first + 3);
        EXPECT_EQ (wave.choices[(int) wave.def], lfoWaves[n]) << n;
        EXPECT_EQ (rate.choices[(int) rate.def], lfoRates[n]) << n;
        EXPECT_EQ (target.choices[(int) target.def], lfoTargets[n][0]) << n;
        EXPECT_EQ (getParamSpec (first).def, 0.0f) << n;
        EXPECT_EQ (getParamSpec (first + 4).def, 0.3f) << n;
    }
}

// Repeated rows are sampled, not listed in full: 200 is lane 2's act 8 (161 + 32 + 7), and 395 and
// 396 are the wave and rate of LFO 2. The LFO waves here are ordered differently from the layer
// table's: position 2 is SQUARE here and SAW there, so a stored number can't be carried from one
// to the other.
TEST (MainTable, ChoiceWords)
{
    const ChoiceCase cases[] = {
        { 1, words ({ "OFF", "LANE 1", "EVERY LANE" }) },
        { 2, words ({ "CHROMATIC", "MINOR", "PHRYGIAN", "DORIAN", "HARMONIC", "PENTATONIC", "FIFTHS", "OCTAVES", "FREE" }) },
        { 8, words ({ "1/64", "1/32T", "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8", "1/8D", "1/4T", "1/4", "1/2", "1 BAR" }) },
        { 9, words ({ "FORWARD", "BACKWARD", "PENDULUM", "RANDOM", "DRUNK" }) },
        { 200, words ({ "ON", "REST", "SLIDE", "x2", "x3", "x4", "MAYBE", "TIE" }) },
        { 305, words ({ "HARMONIC", "HOLLOW", "THROAT", "NARROW", "UNDERTONE", "ASH", "RESO", "STEPS" }) },
        { 316, words ({ "2 POLE", "4 POLE" }) },
        { 347, words ({ "MONO", "LEGATO", "POLY 2", "POLY 4", "POLY 8", "POLY 16", "POLY 32", "UNISON" }) },
        { 357, words ({ "1/64", "1/32T", "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8", "1/8D", "1/4T", "1/4", "1/2", "1 BAR" }) },
        { 365, words ({ "TAPE", "DIGITAL", "BUCKET", "REVERSE" }) },
        { 366, words ({ "1/64", "1/32T", "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8", "1/8D", "1/4T", "1/4", "1/2", "1 BAR" }) },
        { 370, words ({ "HALL", "ROOM", "PLATE", "SPRING", "SHIMMER", "CLOUD" }) },
        { 380, words ({ "2 SHORES", "3 SHORES", "4 SHORES", "5 SHORES", "6 SHORES", "7 SHORES", "8 SHORES" }) },
        { 382, words ({ "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS", "32 BARS", "64 BARS" }) },
        { 383, words ({ "SINE", "RAMP", "STEP", "HOLD" }) },
        { 384, words ({ "CUT", "1/16", "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS" }) },
        { 395, words ({ "SINE", "TRIANGLE", "SQUARE", "SAW", "RAMP", "RANDOM", "DRIFT" }) },
        { 396, words ({ "1/32", "1/16", "1/8T", "1/8", "1/4T", "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS" }) },
    };

    vt::test::expectChoiceWords (cases, getParamSpec);

    // The destination and LFO target rows carry the lists' names, in list order.
    for (int index : { 5, 12, 19, 26, 345, 353 })
    {
        const auto& row = getParamSpec (index);
        // Without the size check a row with extra words at the end would pass, as the loop stops
        // at kNumDests. The last position, 61, agrees with the rows' maximum of 61.
        ASSERT_EQ (row.choices.size(), kNumDests) << row.id;
        for (int d = 0; d < kNumDests; ++d)
            EXPECT_EQ (row.choices[d], kDests[(size_t) d].name) << row.id << " " << d;
        EXPECT_EQ (row.choices[61], "PONIENTE PAN");
    }
    for (int index : { 392, 397, 402, 407 })
    {
        const auto& row = getParamSpec (index);
        ASSERT_EQ (row.choices.size(), kNumLfoTargets) << row.id;
        for (int t = 0; t < kNumLfoTargets; ++t)
            EXPECT_EQ (row.choices[t], kLfoTargets[(size_t) t].name) << row.id << " " << t;
    }
}

// Follows the index held by a list entry to its row, which must be continuous. After that a few
// entries are looked up by name, so that an index pointing at the wrong continuous row is caught
// as well.
TEST (MainTable, ModulationListsPointAtContinuousRowsOfTheirName)
{
    for (const auto& d : kDests)
    {
        // Entries of another kind are left out, as their index isn't read as a table row here.
        if (d.kind != destRow)
            continue;
        const auto& row = getParamSpec (d.index);
        EXPECT_EQ (row.kind, Kind::continuous) << d.name;
        // A wind's destination is named after its wind and reads that wind's row.
        if (d.index >= 413)
        {
            // Only the wind's name is compared, because the lists shorten the rest: "SUR RES"
            // belongs to the row "SUR RESONANCE" and "ORIENTE SHAPE" to "ORIENTE OSC SHAPE".
            EXPECT_TRUE (row.name.startsWith (juce::String (d.name).upToFirstOccurrenceOf (" ", false, false)))
                << d.name << " -> " << row.name;
        }
    }
    for (const auto& t : kLfoTargets)
        EXPECT_EQ (getParamSpec (t.index).kind, Kind::continuous) << t.name;

    // The wind destinations land on CUTOFF, RES, SHAPE, LEVEL and PAN of their wind.
    EXPECT_EQ (getParamSpec (kDests[(size_t) findDest ("NORTE CUTOFF")].index).id, "l1Cutoff");
    EXPECT_EQ (getParamSpec (kDests[(size_t) findDest ("SUR RES")].index).id, "l2Res");
    EXPECT_EQ (getParamSpec (kDests[(size_t) findDest ("ORIENTE SHAPE")].index).id, "l3OscShape");
    EXPECT_EQ (getParamSpec (kDests[(size_t) findDest ("PONIENTE LEVEL")].index).id, "l4Level");
    EXPECT_EQ (getParamSpec (kDests[(size_t) findDest ("PONIENTE PAN")].index).id, "l4Pan");
    EXPECT_EQ (getParamSpec (kDests[(size_t) findDest ("FEEDBACK")].index).id, "fbAmount");
    EXPECT_EQ (getParamSpec (kDests[(size_t) findDest ("HEAT")].index).id, "heat");
    // Looked up by position, unlike the entries above, so reordering kLfoTargets can break this
    // line even if the target itself is right.
    EXPECT_EQ (getParamSpec (kLfoTargets[29].index).id, "spread");
}

// In the default set TORVELLA is on and the four winds are off, their ON rows lying 48 apart from
// 413. The layer engine's own table has NORTE on, so the two sets of defaults aren't
// interchangeable.
TEST (MainTable, DefaultSoundIsTheTorvellaAlone)
{
    const auto values = makeDefaultParamSet();
    EXPECT_EQ (values[409], 1.0f);
    for (int on : { 413, 461, 509, 557 })
        EXPECT_EQ (values[(size_t) on], 0.0f) << on;
    EXPECT_EQ (vuro::tolvane::getParamSpec (0).def, 1.0f);   // the layer engine alone starts with NORTE

    for (int i = 0; i < kNumParams; ++i)
        EXPECT_EQ (values[(size_t) i], getParamSpec (i).def) << i;
}

// Layer rows 0 to 201 reappear at 413 to 614: 4 * 48 wind rows, two macros and eight morph
// sources. The fields have to match, units included, apart from the ON defaults. The layer's
// remaining shared rows, such as HOLD and the echo, aren't in this stretch; they have places of
// their own among the voice rows.
TEST (MainTable, WindRowsAreTheLayerRowsWithEveryWindOff)
{
    for (int j = 0; j < 202; ++j)
    {
        const auto& copy = getParamSpec (413 + j);
        const auto& layer = vuro::tolvane::getParamSpec (j);
        // The j < 192 part matters because macro1 at 192 is also divisible by 48 and isn't an ON
        // row.
        const bool onRow = j < 192 && j % 48 == 0;

        EXPECT_EQ (copy.id, layer.id) << j;
        EXPECT_EQ (copy.name, layer.name) << j;
        EXPECT_EQ (copy.unit, layer.unit) << j;
        EXPECT_EQ (copy.kind, layer.kind) << j;
        EXPECT_EQ (copy.min, layer.min) << j;
        EXPECT_EQ (copy.max, layer.max) << j;
        EXPECT_EQ (copy.centre, layer.centre) << j;
        EXPECT_EQ (copy.choices, layer.choices) << j;
        EXPECT_EQ (copy.def, onRow ? 0.0f : layer.def) << j;
    }
}

// Pins the wording for the eight acts and the behaviour outside 0 to 7: larger numbers give the
// tip of the last act and negative ones that of the first. The two extremes of int are included so
// that a conversion that overflows or wraps is noticed.
TEST (MainTable, ActTips)
{
    const struct
    {
        int act;
        const char* text;
    } cases[] = {
        { 0, "ON: the step plays (and with TRIG, strikes the envelopes)" },
        { 1, "REST: the lane holds where it was; with TRIG, no strike" },
        { 2, "SLIDE: the step glides into the next one" },
        { 3, "x2: the step strikes twice inside itself" },
        { 4, "x3: three strikes" },
        { 5, "x4: four strikes" },
        { 6, "MAYBE: the step comes by the lane's CHANCE (the same dice every time the bar comes round)" },
        { 7, "TIE: the step plays its value but strikes nothing: the note goes on" },
        { 9, "TIE: the step plays its value but strikes nothing: the note goes on" },
        { std::numeric_limits<int>::max(), "TIE: the step plays its value but strikes nothing: the note goes on" },
        { -1, "ON: the step plays (and with TRIG, strikes the envelopes)" },
        { std::numeric_limits<int>::min(), "ON: the step plays (and with TRIG, strikes the envelopes)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getActTip (c.act), c.text) << c.act;

    // Each tip opens with the word of its act.
    const auto& acts = getParamSpec (161).choices;
    // Ties the tips to the act words in the table: position 3 is "x2", so its tip must begin with
    // "x2:". The colon makes the whole word match, not just its first letters.
    for (int act = 0; act < acts.size(); ++act)
        EXPECT_TRUE (getActTip (act).startsWith (acts[act] + ":")) << act;
}
} // namespace
