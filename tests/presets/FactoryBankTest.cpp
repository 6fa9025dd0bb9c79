/*
 * Checks the factory bank as data, without rendering sound, by comparing finished presets with a
 * written table, row listings, the builder's own output and rules tied to names and categories.
 * Bank index 0 is INIT and index i + 1 holds entry i of both kExpected and getFactorySounds(), so
 * most tests depend on that offset and on the fixed row numbers of the parameter table. The
 * expected values start from makeDefaultParamSet(), are silenced on lane 1 where a category calls
 * for it, and then take the sound's own writes. Rebuilding a sound through its builder gives its
 * state before the voice budget and OUT trims, which shows what those later passes changed. Moving
 * a row or reordering a sound therefore means updating the numbers here together with the tables.
 */
#include "params/Destinations.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "presets/FactoryBank.h"
#include "presets/FactorySounds.h"
#include "rack/RackChecks.h"

#include "PresetChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tv = vuro::torvella;
namespace tl = vuro::tolvane;

namespace
{
// NaN keeps "no trim listed" apart from a trim that happens to be zero. It compares unequal even
// to itself, so the tests must ask std::isnan and cannot use ==.
constexpr float kNone = std::numeric_limits<float>::quiet_NaN();   // no trim: OUT stays 0 dB

// One line of the expected bank. Its position matters as much as its contents: entry 0 is checked
// against bank index 1, and entry 26, Monolith Shift, against bank index 27.
struct Entry
{
    const char* name;
    const char* category;
    // The value expected in the OUT row, or kNone. A kNone entry still gets checked, since the
    // preset must then hold exactly 0.
    float trim;
};

// THE TORVELLA's sounds in bank order (indices 1..111), each with its OUT trim.
const Entry kExpected[] = {
    { "Cave Bass", "BASS", -0.7f },
    { "Undertow", "BASS", -10.0f },
    { "Basalt", "BASS", -5.8f },
    { "Sustained Hoover", "BASS", 4.9f },
    { "Sub Pressure", "BASS", 2.2f },
    { "Black Rubber", "BASS", 2.3f },
    { "Tar Pit", "BASS", -7.4f },
    { "Concrete Floor", "BASS", 2.8f },
    { "Pressure Line", "BASS", -0.6f },
    { "Hierro Line", "SEQUENCE", 2.4f },
    { "Turbine Room", "SEQUENCE", 3.9f },
    { "Pulse Chamber", "SEQUENCE", 4.3f },
    { "Rust Ratchet", "SEQUENCE", -3.7f },
    { "Grid Under Snow", "SEQUENCE", 7.6f },
    { "Corridor 9", "SEQUENCE", 2.5f },
    { "Signal Loss", "SEQUENCE", -1.0f },
    { "Machine Choir", "SEQUENCE", 5.1f },
    { "Low Orbit", "SEQUENCE", 4.5f },
    { "Night Freight", "SEQUENCE", -10.1f },
    { "Furnace Sequence", "SEQUENCE", -4.5f },
    { "Dead Station", "SEQUENCE", 3.7f },
    { "La Colada", "EVOLVE", 2.9f },
    { "Veta Madre", "EVOLVE", 7.6f },
    { "Slow Crucible", "EVOLVE", 4.3f },
    { "Escoria", "EVOLVE", -5.0f },
    { "Tidal Iron", "EVOLVE", kNone },
    { "Monolith Shift", "EVOLVE", 0.7f },
    { "Ore Drift", "EVOLVE", 2.7f },
    { "Cave Hum", "DRONE", kNone },
    { "Mercury Floor", "DRONE", 2.9f },
    { "Fjord Wall", "DRONE", 2.8f },
    { "Deep Sea Green", "DRONE", 12.0f },
    { "Shaft", "DRONE", -4.9f },
    { "Low Generator", "DRONE", -6.9f },
    { "Ceniza Poly", "PAD", 4.5f },
    { "Frozen Ladder", "PAD", 1.3f },
    { "Hollow Snow", "PAD", 7.2f },
    { "Choir of Rust", "PAD", 10.3f },
    { "Grey Hall", "PAD", 6.6f },
    { "Split Horizon", "PAD", 4.3f },
    { "Poly Cave", "PAD", 4.1f },
    { "Moving Chords", "PAD", 5.4f },
    { "Sync Wire", "LEAD", -6.7f },
    { "Mono Steel", "LEAD", -2.8f },
    { "Needle", "LEAD", 9.0f },
    { "Wire in the Snow", "LEAD", 2.7f },
    { "Iron Kick", "PERC", -2.1f },
    { "Cave Snare", "PERC", 8.0f },
    { "Hat Machine", "PERC", 12.0f },
    { "Mine Rim", "PERC", 12.0f },
    { "Tom Shaft", "PERC", 6.5f },
    { "Static Field", "TEXTURE", 2.8f },
    { "Broken Radio", "TEXTURE", -1.2f },
    { "Wind in the Shaft", "TEXTURE", 12.0f },
    { "Ember Swarm", "TEXTURE", 6.7f },
    { "Steps of Ash", "TEXTURE", 0.5f },
    { "Two Cables", "BASS", 1.9f },
    { "Iron Drop", "BASS", -3.1f },
    { "Plucked Wire", "BASS", 6.0f },
    { "Gravel", "BASS", -7.3f },
    { "Fifth Below", "BASS", -3.0f },
    { "Hollow Tube", "BASS", 2.2f },
    { "Wet Clay", "BASS", 2.7f },
    { "Bit Mud", "BASS", -8.0f },
    { "Throat Lead", "LEAD", 9.1f },
    { "Ring Lead", "LEAD", kNone },
    { "Glide Choir", "LEAD", 5.9f },
    { "Bit Whistle", "LEAD", 2.4f },
    { "Feedback Scream", "LEAD", -9.0f },
    { "Square Mono", "LEAD", kNone },
    { "Felt Pluck", "PLUCK", 12.0f },
    { "Wire Pluck", "PLUCK", 12.0f },
    { "Wood Pluck", "PLUCK", 12.0f },
    { "Muted Keys", "PLUCK", 12.0f },
    { "Pluck Echo", "PLUCK", 12.0f },
    { "Reso Pluck", "PLUCK", 12.0f },
    { "Poly Stab", "PLUCK", 2.8f },
    { "Rubber Pluck", "PLUCK", 11.4f },
    { "Steps Pad", "PAD", 9.4f },
    { "Ash Pad", "PAD", 12.0f },
    { "Reso Choir", "PAD", 12.0f },
    { "Ring Haze", "PAD", 7.8f },
    { "Pulse Breath", "PAD", 2.0f },
    { "Feedback Halo", "PAD", 6.4f },
    { "Thin Air", "PAD", 8.1f },
    { "Split Field", "PAD", 3.9f },
    { "Pan Ratchets", "SEQUENCE", 3.9f },
    { "Arp Under Ice", "SEQUENCE", 9.8f },
    { "Drunk Walker", "SEQUENCE", 8.5f },
    { "Gate Pattern", "SEQUENCE", 12.0f },
    { "Scan Sequence", "SEQUENCE", 11.3f },
    { "Three Against Four", "SEQUENCE", -1.4f },
    { "Sync Sequence", "SEQUENCE", 6.1f },
    { "Lane Chain", "EVOLVE", 3.8f },
    { "Slow Mutation", "EVOLVE", 10.1f },
    { "Iron Bloom", "EVOLVE", 4.0f },
    { "Breathing Wall", "EVOLVE", 5.4f },
    { "Tide Pool", "EVOLVE", 6.3f },
    { "Sub Station", "DRONE", 5.3f },
    { "Ring Drone", "DRONE", 10.1f },
    { "Bit Drone", "DRONE", -5.5f },
    { "Feedback Organ", "DRONE", 8.2f },
    { "Shaker Lanes", "PERC", 12.0f },
    { "Sub Kick", "PERC", 6.8f },
    { "Bit Snare", "PERC", 2.4f },
    { "Clap Shaft", "PERC", 12.0f },
    { "Low Conga", "PERC", 7.8f },
    { "Rain on Steel", "TEXTURE", 7.1f },
    { "Engine Room", "TEXTURE", -5.7f },
    { "Glitch Steps", "TEXTURE", 1.9f },
    { "Static Choir", "TEXTURE", 12.0f },
};

/** The table's defaults with the listed rows written, each row's id checked on the way. */
tv::ParamSet listing (std::initializer_list<vt::test::SpotRow> rows)
{
    return vt::test::withRows (tv::makeDefaultParamSet(), tv::getParamSpec, rows);
}

// Binds this table's spec lookup to the shared row comparison, so callers pass just the two value
// sets and a label that identifies the failing sound.
void expectSameValues (const tv::ParamSet& actual, const tv::ParamSet& expected, const std::string& where)
{
    vt::test::expectSameRows (actual, expected, tv::getParamSpec, where);
}

using vt::test::silenceLaneOne;

/** The sound as its own writes leave it, before the bank's passes. */
tv::B rebuild (const tv::FactorySound& sound)
{
    // The constructor must come first because it lays down the category's start, and the sound's
    // own writes then go over it. Neither the voice budget nor the OUT trim is applied here, so a
    // sound asking for POLY 32 with unison 2 still shows mode 6.
    tv::B b (sound.name, sound.category);
    sound.voice (b);
    return b;
}

//==============================================================================
TEST (FactoryBank, OrderNamesCategoriesAndTrims)
{
    const auto& bank = tv::getFactoryPresets();
    constexpr int numSounds = (int) std::size (kExpected);
    // The count is fixed at compile time, so adding or dropping a table entry stops the build
    // until this number, the category counts and the trim count below are looked at again.
    static_assert (numSounds == 111);
    // These two are assertions, not expectations, because the loop below indexes the bank up to
    // numSounds. The bank may be longer than the main sounds, since further presets follow them,
    // hence the looser second check.
    ASSERT_EQ (tv::kNumMainSounds, 1 + numSounds);
    ASSERT_GE ((int) bank.size(), tv::kNumMainSounds);

    EXPECT_EQ (bank[0].name, "INIT");
    EXPECT_EQ (bank[0].category, "INIT");
    EXPECT_EQ (bank[0].values[tv::row::output], 0.0f);

    std::map<std::string, int> counts;
    for (int i = 0; i < numSounds; ++i)
    {
        const auto& e = kExpected[i];
        const auto& p = bank[(size_t) i + 1];
        EXPECT_EQ (p.name, juce::String (e.name)) << "index " << i + 1;
        EXPECT_EQ (p.category, juce::String (e.category)) << e.name;
        // The comparison is exact, with no tolerance: a trim must reach the OUT row as the very
        // float written in the table. Cave Bass must hold -0.7f, while Tidal Iron, listed as
        // kNone, must hold 0.
        EXPECT_EQ (p.values[tv::row::output], std::isnan (e.trim) ? 0.0f : e.trim) << e.name;
        EXPECT_FALSE (p.fromWind) << e.name;
        ++counts[e.category];
    }

    // The nine counts add up to 111. Comparing whole maps also catches a category that is missing
    // or misspelt, because it would appear as a different key.
    const std::map<std::string, int> expectedCounts { { "BASS", 17 }, { "SEQUENCE", 19 }, { "EVOLVE", 12 },
                                                      { "DRONE", 10 }, { "PAD", 16 }, { "LEAD", 10 },
                                                      { "PERC", 10 }, { "TEXTURE", 9 }, { "PLUCK", 8 } };
    EXPECT_EQ (counts, expectedCounts);

    int trimmed = 0;
    for (const auto& e : kExpected)
        trimmed += std::isnan (e.trim) ? 0 : 1;
    // Four of the 111 entries are kNone (Tidal Iron, Cave Hum, Ring Lead and Square Mono), which
    // leaves 107. The count guards the table itself against a trim being lost in an edit.
    EXPECT_EQ (trimmed, 107);
}

TEST (FactoryBank, NamesAreUniqueAcrossTheWholeBank)
{
    std::set<juce::String> names;
    // A set's insert reports false in its second member when the name is already there, so the
    // failure names the later of two equal presets. INIT and the presets after the main sounds
    // take part too.
    for (const auto& p : tv::getFactoryPresets())
        EXPECT_TRUE (names.insert (p.name).second) << p.name;
}

TEST (FactoryBank, BuiltOnceAndShared)
{
    // Several threads ask for the bank at once: one build, one object.
    std::vector<const std::vector<tv::Preset>*> seen (6, nullptr);
    std::vector<std::thread> threads;
    // Each thread writes to its own slot of a vector whose size is already fixed, so the writes
    // need no lock. The index is captured by value because the loop goes on changing its variable
    // while the threads run.
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back ([&seen, t] { seen[t] = &tv::getFactoryPresets(); });
    // Joining before the slots are read makes each thread's write visible here, and a std::thread
    // destroyed while still joinable would end the process.
    for (auto& t : threads)
        t.join();

    // Addresses are compared rather than contents: two equal banks built separately would still
    // fail. Callers may therefore hold references into the bank and expect the same object on a
    // later call.
    for (const auto* bank : seen)
        EXPECT_EQ (bank, &tv::getFactoryPresets());
    // Of the 151 presets, 112 are INIT and the main sounds, which leaves 39 after them.
    EXPECT_EQ (tv::getFactoryPresets().size(), 151u);
}

//==============================================================================
TEST (FactoryBank, InitIsTheTableAtRest)
{
    const auto& init = tv::getFactoryPresets()[0];
    expectSameValues (init.values, tv::makeDefaultParamSet(), "INIT");
    EXPECT_EQ (init.rack, tl::makeDefaultRack());
    EXPECT_FALSE (init.fromWind);

    // Lane 1 keeps its CUTOFF figure, VOICES its POLY 32.
    EXPECT_EQ (init.values[tv::row::laneDest (0)], (float) tv::findDest ("CUTOFF"));
    // INIT keeps an audible figure on lane 1: amount 0.3 and non-zero steps. That sets it apart
    // from the silent start, where the amount is 0.5 and the steps are 0. Step indices count from
    // 0, so stepValue (0, 16 + 7) is step 24.
    EXPECT_FLOAT_EQ (init.values[tv::row::laneAmount (0)], 0.3f);
    EXPECT_FLOAT_EQ (init.values[tv::row::stepValue (0, 1)], 0.55f);
    EXPECT_FLOAT_EQ (init.values[tv::row::stepValue (0, 16 + 7)], 1.0f);
    EXPECT_EQ (init.values[tv::row::voiceMode], 6.0f);
}

TEST (FactoryBank, CaveBassRowByRow)
{
    // Each entry gives row number, id and value, so a parameter inserted earlier in the table
    // shows up as an id mismatch instead of quietly checking the wrong row. Rows that are not
    // listed must equal the default, which makes this a check of the whole sound and not just of
    // its writes.
    auto expected = listing ({
        { 294, "osc2Pitch", -12.0f }, { 296, "osc2Wave", 2.0f }, { 298, "osc2Level", 0.7f }, { 300, "slop", 0.45f },
        { 314, "cutoff", 210.0f }, { 315, "resonance", 0.34f }, { 317, "filterDrive", 0.55f },
        { 318, "envAmount", 0.42f }, { 332, "env1Attack", 1.0f }, { 333, "env1Decay", 380.0f },
        { 334, "env1Sustain", 0.18f }, { 335, "env1Release", 260.0f }, { 336, "env2Attack", 1.0f },
        { 337, "env2Decay", 900.0f }, { 338, "env2Sustain", 0.75f }, { 339, "env2Release", 220.0f },
        { 347, "voiceMode", 0.0f }, { 350, "glide", 35.0f }, { 376, "output", -0.7f },
    });
    // A BASS sound starts with lane 1 silenced, and Cave Bass leaves it so. Without this step the
    // expectation would still carry INIT's lane 1 figure and the comparison would fail.
    silenceLaneOne (expected);

    const auto& p = tv::getFactoryPresets()[1];
    ASSERT_EQ (p.name, "Cave Bass");
    EXPECT_EQ (p.category, "BASS");
    expectSameValues (p.values, expected, "Cave Bass");
    EXPECT_EQ (p.rack, tl::makeDefaultRack());
    EXPECT_FALSE (p.fromWind);
}

TEST (FactoryBank, MonolithShiftRowByRow)
{
    // Lane 1 is in use here, so the listing writes its destination and amount itself instead of
    // calling silenceLaneOne. The voiceMode of 5 is the value after the voice budget: the sound
    // asks for 6 with unison 2, and the bank holds the lowered mode.
    auto expected = listing ({
        { 5, "lane1Dest", 3.0f }, { 6, "lane1Amount", 1.0f }, { 7, "lane1Length", 5.0f }, { 8, "lane1Rate", 12.0f },
        { 294, "osc2Pitch", -12.0f }, { 314, "cutoff", 450.0f }, { 315, "resonance", 0.45f },
        { 317, "filterDrive", 0.6f }, { 318, "envAmount", 0.1f }, { 323, "fbOn", 1.0f }, { 325, "fbAmount", 0.3f },
        { 326, "fbDamp", 0.85f }, { 336, "env2Attack", 600.0f }, { 337, "env2Decay", 2000.0f },
        { 338, "env2Sustain", 1.0f }, { 339, "env2Release", 2500.0f }, { 347, "voiceMode", 5.0f },
        { 348, "unison", 2.0f }, { 349, "detune", 0.3f }, { 369, "spaceOn", 1.0f }, { 371, "spaceSize", 0.8f },
        { 372, "spaceDecay", 10.0f }, { 376, "output", 0.7f },
        { 389, "lfo1On", 1.0f }, { 390, "lfo1Wave", 6.0f }, { 391, "lfo1Rate", 9.0f }, { 392, "lfo1Target", 0.0f },
        { 393, "lfo1Depth", 0.35f },
        { 394, "lfo2On", 1.0f }, { 395, "lfo2Wave", 6.0f }, { 396, "lfo2Rate", 10.0f }, { 397, "lfo2Target", 15.0f },
        { 398, "lfo2Depth", 0.4f },
        { 399, "lfo3On", 1.0f }, { 400, "lfo3Wave", 6.0f }, { 401, "lfo3Rate", 8.0f }, { 402, "lfo3Target", 4.0f },
        { 403, "lfo3Depth", 0.5f },
    });
    // Steps 2..32 at 0 except step 3 at 7/24; lane 1's first step is 0 in the default figure too.
    for (int row = 34; row <= 64; ++row)
        expected[(size_t) row] = row == 35 ? 0.29166666f : 0.0f;

    // Index 27 is fixed, so the name is asserted before the rows are compared. If the order
    // changed, the test would stop here instead of listing dozens of differences against another
    // sound.
    const auto& p = tv::getFactoryPresets()[27];
    ASSERT_EQ (p.name, "Monolith Shift");
    EXPECT_EQ (p.category, "EVOLVE");
    expectSameValues (p.values, expected, "Monolith Shift");
    EXPECT_EQ (p.rack, tl::makeDefaultRack());

    // The names the sound uses are where the listing says.
    EXPECT_EQ (tv::findDest ("OSC 2 PITCH"), 3);
    // The LFO rows store a target as its index in this name list: 15 in row 397 and 4 in row 402
    // mean FEEDBACK and SPLIT only while the list keeps its order. Lane destinations have a
    // separate numbering, looked up through findDest.
    EXPECT_EQ (tv::getLfoTargetNames().indexOf ("FEEDBACK"), 15);
    EXPECT_EQ (tv::getLfoTargetNames().indexOf ("SPLIT"), 4);
}

//==============================================================================
struct StartCase
{
    // One builder call and the start it must give. The name varies as well as the category, to
    // show that only the category picks the voice mode and the lane 1 state.
    const char* name;
    const char* category;
    float voiceMode;
    // False for INIT alone, which keeps the table's lane 1 figure. An unknown or empty category is
    // silenced too and keeps voice mode 6, so "bass" in lower case gets the silent lane but not
    // the MONO start of "BASS".
    bool laneOneSilent;
};

TEST (FactoryBank, BuilderStartFollowsTheCategory)
{
    const StartCase cases[] = {
        { "x", "BASS", 0.0f, true },     { "x", "LEAD", 0.0f, true },    { "x", "SEQUENCE", 0.0f, true },
        { "x", "PERC", 0.0f, true },     { "x", "PAD", 6.0f, true },     { "x", "EVOLVE", 6.0f, true },
        { "x", "DRONE", 6.0f, true },    { "x", "TEXTURE", 6.0f, true }, { "x", "PLUCK", 6.0f, true },
        { "x", "INIT", 6.0f, false },
        // The category decides, never the name; and only the exact words count.
        { "INIT", "PAD", 6.0f, true },   { "BASS", "PAD", 6.0f, true },  { "x", "bass", 6.0f, true },
        { "x", "", 6.0f, true },
    };

    const auto defaults = tv::makeDefaultParamSet();
    for (const auto& c : cases)
    {
        const tv::B b (c.name, c.category);
        const std::string where = std::string (c.name) + " / " + c.category;
        EXPECT_EQ (b.name, juce::String (c.name)) << where;
        EXPECT_EQ (b.category, juce::String (c.category)) << where;
        EXPECT_EQ (b.rack, tl::makeDefaultRack()) << where;
        EXPECT_FALSE (b.fromWind) << where;
        EXPECT_EQ (b.misses, 0) << where;

        // The expectation begins from a fresh copy of the defaults for each case, so a silenced
        // lane from one case cannot leak into the next. Comparing the full set also shows that the
        // constructor touches nothing beyond the voice mode and lane 1.
        auto expected = defaults;
        expected[tv::row::voiceMode] = c.voiceMode;
        if (c.laneOneSilent)
            silenceLaneOne (expected);
        expectSameValues (b.values, expected, where);
    }
}

TEST (FactoryBank, BuilderLfoWritesItsFiveRows)
{
    tv::B b ("x", "PAD");
    const auto before = b.values;
    // The LFO number counts from 0 and each LFO owns five rows from 389 on, so 3 begins at 389 + 5
    // * 3 = 404. From there the rows hold on, wave, rate, target and depth; WIDTH is stored as
    // target index 30, and a negative depth is kept as given.
    b.lfo (3, 4, 11, "WIDTH", -0.25f);
    EXPECT_EQ (b.misses, 0);

    auto expected = before;
    expected[404] = 1.0f;
    expected[405] = 4.0f;
    expected[406] = 11.0f;
    expected[407] = 30.0f;
    expected[408] = -0.25f;
    expectSameValues (b.values, expected, "LFO 4");

    // An unknown target falls to the first one (CUTOFF) and is counted.
    b.lfo (1, 0, 2, "PITCH", 0.5f);
    // The other rows are still written when the target is unknown, so a misspelt name leaves an
    // LFO that is on and moves CUTOFF. The miss count is what gives it away, which is why the bank
    // tests require zero misses from each sound.
    EXPECT_EQ (b.values[397], 0.0f);
    EXPECT_EQ (b.values[394], 1.0f);
    EXPECT_EQ (b.misses, 1);

    // LFO numbers outside 0..3 write nothing.
    const auto held = b.values;
    b.lfo (4, 0, 0, "CUTOFF", 1.0f);
    b.lfo (-1, 0, 0, "CUTOFF", 1.0f);
    expectSameValues (b.values, held, "LFO 5");
    // Each of the two refused calls adds one miss to the earlier one. The values stay as they
    // were, so a wrong LFO number cannot spill into the rows of a neighbouring parameter.
    EXPECT_EQ (b.misses, 3);
}

TEST (FactoryBank, BuilderResolvesIdsAndDestinationsByName)
{
    tv::B b ("x", "PAD");
    // The calls chain, and each resolves both its row and its value by name: lane2Dest is row 12
    // and env3Dest row 345, while 5 and 61 are the destinations' numbers.
    b.dest ("lane2Dest", "WAVE 4 PITCH").dest ("env3Dest", "PONIENTE PAN").set ("cutoff", 333.0f);
    EXPECT_EQ (b.values[12], 5.0f);
    EXPECT_EQ (b.values[345], 61.0f);
    EXPECT_EQ (b.values[314], 333.0f);
    EXPECT_EQ (b.misses, 0);

    const auto held = b.values;
    // An unknown id has no row to write, so the call changes nothing and only counts a miss; a
    // null id is handled the same way. An unknown destination below differs, since its row is
    // known: it is written as 0 and counted.
    b.set ("Cutoff", 1.0f).set ("", 1.0f).set (nullptr, 1.0f);   // ids compare exactly
    expectSameValues (b.values, held, "unknown ids");
    EXPECT_EQ (b.misses, 3);

    b.dest ("lane3Dest", "Cutoff");   // no such destination: OFF
    EXPECT_EQ (b.values[19], 0.0f);
    EXPECT_EQ (b.misses, 4);
}

//==============================================================================
struct BudgetCase
{
    // Mode and unison as stored in the parameter rows, fractions and out-of-range values included,
    // followed by the mode that must be left afterwards. Unison itself must come back unchanged.
    float mode;
    float unison;
    float expected;
};

TEST (FactoryBank, VoiceBudget)
{
    // The rule is voices times unison within 32. POLY 32 with unison 2 would need 64, so it drops
    // to POLY 16, mode 5; with unison 3, POLY 16 would still need 48, so it drops to POLY 8, mode
    // 4. Unison is read as a whole number from 1 to 4: 0 and -3 count as 1, and 40 as 4. A mode
    // that needs no lowering is left as stored, even 9 or -2.
    const BudgetCase cases[] = {
        { 6, 1, 6 }, { 6, 0, 6 },  { 6, 2, 5 }, { 6, 3, 4 }, { 6, 4, 4 },   // POLY 32
        { 5, 2, 5 }, { 5, 3, 4 },  { 5, 4, 4 },                             // POLY 16: 32 voices fit
        { 4, 4, 4 }, { 3, 4, 3 },  { 2, 4, 2 },                             // POLY 8 and below fit
        { 0, 4, 0 }, { 1, 4, 1 },  { 7, 4, 7 },                             // MONO, LEGATO, UNISON never change
        { 6.9f, 2.9f, 5 },                                                  // both truncated
        { 9, 4, 9 },  { 9, 40, 9 }, { -2, 40, -2 },                         // read as UNISON and MONO
        { 6, 40, 4 }, { 6, -3, 6 },                                         // UNISON as the engine reads it
    };

    for (const auto& c : cases)
    {
        auto values = tv::makeDefaultParamSet();
        values[tv::row::voiceMode] = c.mode;
        values[tv::row::unison] = c.unison;
        tv::applyVoiceBudget (values);
        EXPECT_EQ (values[tv::row::voiceMode], c.expected) << "mode " << c.mode << ", unison " << c.unison;
        EXPECT_EQ (values[tv::row::unison], c.unison);
    }
}

TEST (FactoryBank, PassesChangeOnlyVoicesAndOut)
{
    // Each sound rebuilt from its own writes: the bank differs only where the passes act, and
    // the voice budget changes no sound but the three that ask for too many voices.
    const auto& bank = tv::getFactoryPresets();
    const auto sounds = tv::getFactorySounds();
    // Index i of the sounds is paired with bank index i + 1 below, so the sizes must agree before
    // anything is indexed.
    ASSERT_EQ ((int) sounds.size() + 1, tv::kNumMainSounds);

    const std::set<juce::String> mayChange { "Monolith Shift", "Poly Stab", "Fjord Wall" };
    std::set<juce::String> changed;

    for (size_t i = 0; i < sounds.size(); ++i)
    {
        const auto b = rebuild (sounds[i]);
        const auto& p = bank[i + 1];
        // A misspelt id, target or destination in a sound's code does not fail at build time. It
        // shows up only in this count, so the check covers each main sound.
        EXPECT_EQ (b.misses, 0) << sounds[i].name << ": a name matched nothing";
        // OUT belongs to the trim pass. A sound that wrote it as well would have two sources for
        // one row, and which one won would depend on their order.
        EXPECT_EQ (b.values[tv::row::output], 0.0f) << sounds[i].name << " writes OUT itself";

        for (int k = 0; k < tv::kNumParams; ++k)
        {
            if (k != tv::row::voiceMode && k != tv::row::output)
            {
                EXPECT_EQ (p.values[(size_t) k], b.values[(size_t) k]) << sounds[i].name << ", row " << k;
            }
        }

        if (p.values[tv::row::voiceMode] != b.values[tv::row::voiceMode])
            changed.insert (p.name);
    }

    // Exactly these three: each asks for POLY 32 with more than one voice per key.
    EXPECT_EQ (changed, mayChange);

    // The unison a sound asks for and the mode it must end with. Fjord Wall's unison of 4 allows 8
    // keys within 32 voices, mode 4, while the two sounds with unison 2 keep 16 keys, mode 5.
    const struct
    {
        const char* name;
        float unison;
        float voices;
    } budgets[] = { { "Monolith Shift", 2.0f, 5.0f }, { "Poly Stab", 2.0f, 5.0f }, { "Fjord Wall", 4.0f, 4.0f } };

    for (const auto& budget : budgets)
    {
        for (size_t i = 0; i < sounds.size(); ++i)
        {
            if (juce::String (sounds[i].name) != budget.name)
                continue;
            const auto b = rebuild (sounds[i]);
            EXPECT_EQ (b.values[tv::row::voiceMode], 6.0f) << budget.name << " asks for POLY 32";
            EXPECT_EQ (b.values[tv::row::unison], budget.unison) << budget.name;
            EXPECT_EQ (bank[i + 1].values[tv::row::voiceMode], budget.voices) << budget.name;
        }
    }
}

TEST (FactoryBank, FiftyThreeLfosAcrossTheMainSounds)
{
    // Every LFO that is on was set whole by B::lfo: on 1 and a whole wave, rate and target.
    const auto& bank = tv::getFactoryPresets();
    int lfos = 0;
    std::set<int> targets;
    for (int i = 1; i < tv::kNumMainSounds; ++i)
    {
        for (int n = 0; n < 4; ++n)
        {
            const auto& values = bank[(size_t) i].values;
            if (values[(size_t) tv::row::lfoOn (n)] == 0.0f)
                continue;
            ++lfos;
            targets.insert ((int) values[(size_t) tv::row::lfoTarget (n)]);
            // Depth may be negative, so the test asks for non-zero and not for positive.
            EXPECT_NE (values[(size_t) tv::row::lfoDepth (n)], 0.0f) << bank[(size_t) i].name << ", LFO " << n + 1 << " moves nothing";
        }
    }
    EXPECT_EQ (lfos, 53);
    // The set collects distinct target numbers, so its size is the number of different targets in
    // use. Fifteen is also the size of the lfoTargets list in MainSoundsKeepToTheirRows; a target
    // added there needs a sound that uses it and a new count here.
    EXPECT_EQ (targets.size(), 15u) << "every target of the sounds' set is used somewhere";

    // INIT and the winds' sounds switch no LFO on.
    for (size_t i = 0; i < bank.size(); ++i)
    {
        // Skips indices 1 to 111, which the loop above covered, and leaves INIT and the presets
        // from index 112 on.
        if (i > 0 && i < (size_t) tv::kNumMainSounds)
            continue;
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ (bank[i].values[(size_t) tv::row::lfoOn (n)], 0.0f) << bank[i].name;
    }
}

TEST (FactoryBank, UnusedLaneOneStaysSilent)
{
    // A sound that leaves lane 1 off keeps the silent start whole; a sound that uses it says
    // how far it moves.
    const auto& bank = tv::getFactoryPresets();
    for (int i = 1; i < tv::kNumMainSounds; ++i)
    {
        const auto& v = bank[(size_t) i].values;
        const std::string where = bank[(size_t) i].name.toStdString();
        // Row 5 is lane 1's destination, where 0 means OFF, row 6 its amount, and rows 33 to 64
        // its 32 step values. With the destination off, leftover values would do nothing now but
        // would start to sound once a player picked a destination, so they must be at rest.
        if (v[5] == 0.0f)
        {
            EXPECT_EQ (v[6], 0.5f) << where;
            for (int row = 33; row <= 64; ++row)
                EXPECT_EQ (v[(size_t) row], 0.0f) << where << ", row " << row;
        }
        else
        {
            EXPECT_NE (v[6], 0.0f) << where;
        }
    }
}

//==============================================================================
struct Promise
{
    // Matched as a whole, case-sensitive word, which is why "Lane" and "Lanes" each have an entry.
    const char* word;                               // in the name
    const char* what;
    // A plain function pointer, so the lambdas in the table must capture nothing, and a named
    // function such as anyLane can stand in their place.
    bool (*keeps) (const tv::ParamSet& v);
};

bool lfoOn (const tv::ParamSet& v, const char* target)
{
    // A name missing from the list gives index -1, which no valid stored target equals, so the
    // answer is then false. Depth is not looked at here.
    const int index = tv::getLfoTargetNames().indexOf (target);
    for (int n = 0; n < 4; ++n)
        if (v[(size_t) tv::row::lfoOn (n)] == 1.0f && (int) v[(size_t) tv::row::lfoTarget (n)] == index)
            return true;
    return false;
}

bool anyLane (const tv::ParamSet& v)
{
    // A lane counts only when it has both a destination and a non-zero amount, since either one at
    // 0 leaves it moving nothing. The step values themselves are not examined.
    for (int lane = 0; lane < 4; ++lane)
        if (v[(size_t) tv::row::laneDest (lane)] != 0.0f && v[(size_t) tv::row::laneAmount (lane)] != 0.0f)
            return true;
    return false;
}

bool usesTable (const tv::ParamSet& v, int table)
{
    // Row 302 must be on for either slot to count. The two slots keep their table choice in rows
    // 305 and 310, and a slot counts only while its companion row, 307 or 312, is above zero; a
    // table that is chosen but turned down does not keep the promise.
    return v[302] == 1.0f && ((v[305] == (float) table && v[307] > 0.0f) || (v[310] == (float) table && v[312] > 0.0f));
}

bool heatOn (const tv::ParamSet& v)
{
    return v[327] == 1.0f && v[328] > 0.0f;
}

TEST (FactoryBank, NamesKeepTheirPromises)
{
    // What a word in a name promises, checked on every main sound whose name holds it.
    const Promise promises[] = {
        { "Ring", "RING over WAVES", [] (const tv::ParamSet& v) { return v[302] == 1.0f && v[313] >= 0.3f; } },
        { "Feedback", "the FEEDBACK comb", [] (const tv::ParamSet& v) { return v[323] == 1.0f && v[325] >= 0.3f; } },
        { "Bit", "BITS in HEAT", [] (const tv::ParamSet& v) { return heatOn (v) && v[330] >= 0.3f; } },
        { "Sync", "SYNC", [] (const tv::ParamSet& v) { return v[299] == 1.0f; } },
        { "Split", "SPLIT", [] (const tv::ParamSet& v) { return std::abs (v[320]) >= 1.0f || lfoOn (v, "SPLIT"); } },
        { "Reso", "resonance", [] (const tv::ParamSet& v) { return v[315] >= 0.6f || usesTable (v, 6); } },
        { "Steps", "the lanes", anyLane },
        { "Lane", "the lanes", anyLane },
        { "Lanes", "the lanes", anyLane },
        { "Sequence", "the lanes", anyLane },
        { "Escoria", "ESCORIA", [] (const tv::ParamSet& v) { return heatOn (v) && (v[329] > 0.0f || lfoOn (v, "ESCORIA")); } },
        { "Echo", "ECHO", [] (const tv::ParamSet& v) { return v[364] == 1.0f && v[368] > 0.0f; } },
        { "Glide", "a slow glide", [] (const tv::ParamSet& v) { return v[350] >= 100.0f; } },
        { "Throat", "the THROAT table", [] (const tv::ParamSet& v) { return usesTable (v, 2); } },
        { "Choir", "a vowel table", [] (const tv::ParamSet& v) { return usesTable (v, 2) || usesTable (v, 6); } },
        { "Hollow", "the HOLLOW table", [] (const tv::ParamSet& v) { return usesTable (v, 1); } },
        { "Ash", "the ASH table", [] (const tv::ParamSet& v) { return usesTable (v, 5); } },
        { "Pulse", "a pulse wave", [] (const tv::ParamSet& v) { return v[291] >= 2.0f || v[296] >= 2.0f; } },
        { "Square", "a square wave", [] (const tv::ParamSet& v) { return v[291] == 2.0f && v[292] == 0.5f; } },
        { "Drunk", "a DRUNK lane", [] (const tv::ParamSet& v) { return v[9] == 4.0f || v[16] == 4.0f; } },
        { "Ratchets", "repeated strikes", [] (const tv::ParamSet& v)
          {
              // Rows 161 to 184 are lane 1's acts for steps 1 to 24. Steps 25 to 32 are left out
              // because the main sounds do not write them. One act from 3 to 5 is enough, provided
              // row 1 is 1.
              for (int s = 0; s < 24; ++s)
                  if (v[(size_t) (161 + s)] >= 3.0f && v[(size_t) (161 + s)] <= 5.0f)
                      return v[1] == 1.0f;
              return false;
          } },
        { "Mutation", "MUTATE", [] (const tv::ParamSet& v) { return v[10] > 0.5f || v[17] > 0.5f; } },
        { "Poly", "a POLY mode", [] (const tv::ParamSet& v) { return v[347] >= 2.0f && v[347] <= 6.0f; } },
        { "Mono", "MONO", [] (const tv::ParamSet& v) { return v[347] == 0.0f; } },
        { "Gate", "a lane on AMP", [] (const tv::ParamSet& v) { return v[5] == (float) tv::findDest ("AMP"); } },
        { "Pan", "a lane on PAN", [] (const tv::ParamSet& v)
          { return v[5] == (float) tv::findDest ("PAN") || v[12] == (float) tv::findDest ("PAN"); } },
    };

    const auto& bank = tv::getFactoryPresets();
    int checked = 0;
    for (int i = 1; i < tv::kNumMainSounds; ++i)
    {
        const auto& p = bank[(size_t) i];
        // Splitting into words keeps short promises from matching inside longer names: Monolith
        // Shift is not held to "Mono", which its mode 5 would break.
        const auto words = juce::StringArray::fromTokens (p.name, " ", "");
        for (const auto& promise : promises)
        {
            if (! words.contains (promise.word))
                continue;
            ++checked;
            EXPECT_TRUE (promise.keeps (p.values)) << p.name << " promises " << promise.what;
        }
    }
    // Counts pairs of sound and promise, so Steps of Ash adds two, for "Steps" and "Ash". The
    // floor keeps the test from passing emptily if renamed sounds or changed word splitting left
    // few matches.
    EXPECT_GE (checked, 45);
}

TEST (FactoryBank, CategoriesKeepTheirCharacter)
{
    // What each category is, as settings: the rendered sounds are checked by ear-like
    // measures elsewhere.
    const auto& bank = tv::getFactoryPresets();
    const int amp = tv::findDest ("AMP");
    for (int i = 1; i < tv::kNumMainSounds; ++i)
    {
        const auto& p = bank[(size_t) i];
        const auto& v = p.values;
        const std::string where = p.name.toStdString();
        const float mode = v[tv::row::voiceMode];
        // Modes 0, 1 and 7 are MONO, LEGATO and UNISON; modes 2 to 6 are the POLY modes, which is
        // why the set is not one continuous range.
        const bool monophonic = mode == 0.0f || mode == 1.0f || mode == 7.0f;

        if (p.category == "BASS" || p.category == "LEAD" || p.category == "PERC")
        {
            EXPECT_TRUE (monophonic) << where;
        }

        if (p.category == "PAD")
        {
            EXPECT_FALSE (monophonic) << where;
            // Rows 336 to 339 are ENV 2's attack, decay, sustain and release. The limits for the
            // other categories below read the same four rows.
            EXPECT_GE (v[336], 200.0f) << where << ": a soft attack";
            EXPECT_GE (v[339], 1500.0f) << where << ": a long release";
        }

        if (p.category == "PLUCK")
        {
            EXPECT_LE (v[336], 5.0f) << where << ": a fast attack";
            EXPECT_LE (v[338], 0.05f) << where << ": little sustain";
            EXPECT_LE (v[337], 800.0f) << where;
        }

        if (p.category == "PERC")
        {
            EXPECT_LE (v[336], 5.0f) << where;
            EXPECT_EQ (v[338], 0.0f) << where << ": nothing held";
            EXPECT_LE (v[337], 800.0f) << where;
        }

        if (p.category == "SEQUENCE")
        {
            // The lanes drive the figure: they strike the envelopes, or gate the level.
            EXPECT_TRUE (anyLane (v)) << where;
            // Accepts either way of making a figure heard: row 1 at 1 or more, or lane 1 sent to
            // AMP. Only lane 1 is considered for the gate, so a sequence gated from another lane
            // also needs row 1 set.
            EXPECT_TRUE (v[1] >= 1.0f || v[5] == (float) amp) << where;
        }

        if (p.category == "EVOLVE" || p.category == "DRONE")
        {
            // Slow change: an LFO of two bars or more, a lane at half notes or slower, a long
            // ENV 3 or a mutating lane.
            bool slow = v[340] == 1.0f && v[341] >= 2000.0f;
            // One slow source is enough, so each test is joined with "or". LFO rates sit at rows
            // 391, 396, 401 and 406, and lane rates at 8, 15, 22 and 29. Monolith Shift passes on
            // LFO 1 alone, whose rate is 9; its lane 1 rate of 12 would do as well.
            for (int n = 0; n < 4; ++n)
                slow = slow || (v[(size_t) tv::row::lfoOn (n)] == 1.0f && v[(size_t) (391 + 5 * n)] >= 8.0f);
            for (int lane = 0; lane < 4; ++lane)
                slow = slow || (v[(size_t) tv::row::laneDest (lane)] != 0.0f && v[(size_t) (8 + 7 * lane)] >= 11.0f);
            EXPECT_TRUE (slow) << where;
            EXPECT_GE (v[339], 2000.0f) << where << ": a long release";
        }
    }
}

//==============================================================================
TEST (FactoryBank, MainSoundsKeepToTheirRows)
{
    const auto& bank = tv::getFactoryPresets();
    const auto defaults = tv::makeDefaultParamSet();
    const auto targetNames = tv::getLfoTargetNames();
    const std::set<juce::String> lfoTargets { "CUTOFF", "RESONANCE", "SPLIT", "HIGH PASS", "PW 1", "PW 2",
                                              "OSC 2 FINE", "SCAN 3", "SCAN 4", "RING", "FEEDBACK", "FB DAMP",
                                              "ESCORIA", "BITS", "DETUNE" };

    for (int i = 1; i < tv::kNumMainSounds; ++i)
    {
        const auto& p = bank[(size_t) i];
        const std::string where = p.name.toStdString();
        // Built from the preset's own name and category, this gives the start before any
        // sound-specific write. The step check needs it because lane 1 is silenced at the start,
        // so the table's defaults are the wrong reference for that lane.
        const tv::B start (p.name.toRawUTF8(), p.category.toRawUTF8());

        EXPECT_EQ (p.rack, tl::makeDefaultRack()) << where;
        EXPECT_FALSE (p.fromWind) << where;

        // SPREAD, WIDTH, MIX LOCK, the ferry, the pad, TEMPO and the winds stay as they start.
        for (int k = 374; k <= 388; ++k)
        {
            if (k != tv::row::output)
            {
                EXPECT_EQ (p.values[(size_t) k], defaults[(size_t) k]) << where << ", row " << k;
            }
        }
        for (int k = 409; k < tv::kNumParams; ++k)
            EXPECT_EQ (p.values[(size_t) k], defaults[(size_t) k]) << where << ", row " << k;

        // Steps 25..32 of every lane, values and acts, are never written.
        for (int lane = 0; lane < 4; ++lane)
            for (int s = 24; s < 32; ++s)
                for (int first : { 33, 161 })
                {
                    // Values begin at row 33 and acts at row 161, each with 32 rows per lane. For
                    // lane 2, step 25 that gives 33 + 32 + 24 = 89 and 161 + 32 + 24 = 217.
                    const auto k = (size_t) (first + 32 * lane + s);
                    EXPECT_EQ (p.values[k], start.values[k]) << where << ", lane " << lane + 1 << " step " << s + 1;
                }

        // An LFO is either untouched or on with a target of the sounds' set.
        for (int n = 0; n < 4; ++n)
        {
            const int first = 389 + 5 * n;
            if (p.values[(size_t) first] == 0.0f)
            {
                // An LFO that is off must have all five rows at their defaults, so a sound cannot
                // leave a half-set LFO behind that would act once switched on.
                for (int k = first; k < first + 5; ++k)
                    EXPECT_EQ (p.values[(size_t) k], defaults[(size_t) k]) << where << ", LFO " << n + 1;
            }
            else
            {
                EXPECT_EQ (p.values[(size_t) first], 1.0f) << where;
                const int target = (int) p.values[(size_t) first + 3];
                // The bounds are asserted before the number is used as an index into the names, so
                // a bad target ends the test instead of being looked up.
                ASSERT_TRUE (target >= 0 && target < targetNames.size()) << where;
                EXPECT_EQ (lfoTargets.count (targetNames[target]), 1u) << where << ", LFO " << n + 1 << " on "
                                                                      << targetNames[target];
            }
        }
    }
}

TEST (FactoryBank, EveryValueIsInRangeAndWholeWhereItMustBe)
{
    for (const auto& p : tv::getFactoryPresets())
    {
        const std::string where = p.name.toStdString();
        for (int k = 0; k < tv::kNumParams; ++k)
        {
            const auto& spec = tv::getParamSpec (k);
            const float v = p.values[(size_t) k];
            // Finiteness is asserted first, as a NaN or infinity would make the checks after it
            // meaningless. The test stops at the first such value, so later presets are not
            // reported in that run.
            ASSERT_TRUE (std::isfinite (v)) << where << ", row " << k;
            EXPECT_GE (v, spec.min) << where << ", " << spec.id;
            EXPECT_LE (v, spec.max) << where << ", " << spec.id;
            // Kinds other than continuous stand for choices, counts or switches stored as floats.
            // Other code truncates them or compares them exactly, so a 2.5 would act as 2 in one
            // place and match nothing in another.
            if (spec.kind != tv::ParamSpec::continuous)
            {
                EXPECT_EQ (v, std::trunc (v)) << where << ", " << spec.id;
            }
        }
        vt::test::expectValidRack (p.rack, where);
    }
}
} // namespace
