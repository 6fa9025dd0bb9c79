/*
 * Tests rollRandom, which changes a ParamSet part by part, for the parts ticked, by an amount from
 * 0 to 1. Some tests fix the exact draws, with scripted dice, a replay on a second generator or
 * known values from one seed. Others roll many random or extreme starting sets and check what must
 * hold for each: ranges, limits, which rows belong to which part, and how often choices come up.
 * Rows are reached by id through mainRow or by plain row number, so the numbers here depend on the
 * table's layout.
 */
#include "RollChecks.h"

#include "params/Destinations.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "presets/RandomRoll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace vuro::torvella;
using vt::test::mainRow;
using vt::test::ScriptedDice;

namespace
{
// The keys rollRandom answers to. They are matched exactly, including case.
const juce::StringArray kAllParts { "VETAS", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES",
                                    "VOICES", "TAPS", "ECHO", "SPACE", "MIXER", "LFO" };

// Puts a row on the 0 to 1 knob scale, where the roll's moves are measured, so rows in different
// units can share one limit.
float knobOf (const char* id, const ParamSet& set)
{
    const int row = mainRow (id);
    return toKnob (row, set[(size_t) row]);
}

// Works on a copy, so the starting set can still be compared, but advances the caller's generator.
ParamSet rolled (ParamSet set, const juce::StringArray& parts, float amount, juce::Random& random)
{
    rollRandom (set, parts, amount, random);
    return set;
}

// `stored` is the row's float as it stands in the set; readDest turns it into an index into
// kDests.
bool isPitchDest (float stored)
{
    return isPitchKind (kDests[(size_t) readDest (stored)].kind);
}

// Rows no roll may change, whatever is ticked.
std::vector<int> untouchableRows()
{
    std::vector<int> rows;
    for (const char* id : { "seqOn", "keyReset", "osc1Fine", "wave3Fine", "wave4Fine", "bend", "hold", "wheelDest",
                            "wheelAmount", "output" })
        rows.push_back (mainRow (id));
    for (int i = 377; i <= 388; ++i)
        rows.push_back (i);
    // The fourth LFO's DEPTH is row 393 + 5 * 3 = 408, so this takes in everything after the LFO
    // rows.
    for (int i = 409; i < kNumParams; ++i)
        rows.push_back (i);
    return rows;
}
} // namespace

// Checks the roll's own tables against the parameter specs, so that an entry that no longer fits
// its row fails here by name.
TEST (RandomRoll, TablesHoldWhatTheRollNeeds)
{
    // Destination 0 is OFF, so a good destination has to lie above it.
    for (const auto& name : kGoodDests)
        EXPECT_GT (findDest (name), 0) << name;
    EXPECT_EQ (std::count (kGoodDests.begin(), kGoodDests.end(), "CUTOFF"), 2);

    const auto& length = getParamSpec (mainRow ("lane1Length"));
    for (int n : kLengths)
    {
        EXPECT_GE ((float) n, length.min);
        EXPECT_LE ((float) n, length.max);
    }

    const auto& osc2 = getParamSpec (mainRow ("osc2Pitch"));
    for (int n : kOscIntervals)
        EXPECT_TRUE (n >= osc2.min && n <= osc2.max) << n;
    const auto& wave3 = getParamSpec (mainRow ("wave3Pitch"));
    for (int n : kWaveIntervals)
        EXPECT_TRUE (n >= wave3.min && n <= wave3.max) << n;
    const auto& tune = getParamSpec (mainRow ("fbTune"));
    for (int n : kFbTunes)
        EXPECT_TRUE (n >= tune.min && n <= tune.max) << n;

    // `below` holds rising upper bounds for one draw u: with bounds of 0.62 and then 0.72, a u of
    // 0.70 picks the second entry. A bound that did not rise would leave its act without a chance.
    for (size_t i = 0; i < kRolledActs.size(); ++i)
    {
        EXPECT_NE (kRolledActs[i].act, 5) << "x4 is never rolled";
        if (i > 0)
        {
            EXPECT_GT (kRolledActs[i].below, kRolledActs[i - 1].below);
        }
    }
    // A float draw stays below 1, so a last bound of at least 1 means each draw finds an act.
    EXPECT_GE (kRolledActs.back().below, 1.0f);
}

// Every draw counted for dice that decide every "with probability" step the same way. The
// figures are worked out by hand from the rules: u = 0.999 at amount 0 applies no optional step
// and takes every "else" branch; u = 0 at amount 1 applies every optional step and takes every
// "when u < ..." branch (whole-number draws give 0, so lanes roll onto PITCH).
struct DrawCase
{
    const char* part;
    int whenNothingApplies;
    int whenEverythingApplies;
};

// The second figure isn't always the larger: in FILTER and HEAT the branches taken at u = 0 need
// fewer draws than their "else" branches.
const DrawCase drawCases[] = {
    { "VETAS", 312, 605 }, { "OSC", 13, 14 },     { "WAVES", 11, 14 }, { "FILTER", 11, 10 }, { "FEEDBACK", 4, 4 },
    { "HEAT", 7, 5 },      { "ENVELOPES", 15, 16 }, { "VOICES", 5, 6 }, { "TAPS", 9, 12 },   { "ECHO", 5, 7 },
    { "SPACE", 5, 6 },     { "MIXER", 2, 2 },     { "LFO", 20, 36 },
};

TEST (RandomRoll, EachPartTakesTheDrawsItsRulesName)
{
    for (const auto& c : drawCases)
    {
        // Each run starts from a fresh default set, because the previous roll has changed the rows
        // it works from.
        auto set = makeDefaultParamSet();
        ScriptedDice none (0.999f);
        rollRandom (set, { c.part }, 0.0f, none);
        EXPECT_EQ (none.draws(), c.whenNothingApplies) << c.part;

        set = makeDefaultParamSet();
        ScriptedDice all (0.0f);
        rollRandom (set, { c.part }, 1.0f, all);
        EXPECT_EQ (all.draws(), c.whenEverythingApplies) << c.part;
    }
}

// Each draw below has a statement of its own, which fixes the order in which the second generator
// is used.
TEST (RandomRoll, FeedbackDrawsInTheOrderWritten)
{
    // The light, the tune, then the two knobs: replayed on a second generator.
    for (int seed = 1; seed <= 50; ++seed)
    {
        const float a = 0.02f * (float) seed;
        const auto start = makeDefaultParamSet();
        juce::Random random (vt::test::seedFor (seed)), replay (vt::test::seedFor (seed));
        const auto set = rolled (start, { "FEEDBACK" }, a, random);

        // The chance of flipping the light runs from 0.2 at amount 0 to 0.5 at amount 1. The
        // default is off, so a flip means on.
        const bool flip = replay.nextFloat() < 0.2f + 0.3f * a;
        const float tune = (float) kFbTunes[(size_t) replay.nextInt (7)];
        // The reach is 0.12 + 0.88 * a of the knob: 0.56 either way at amount 0.5, and the whole
        // knob at 1.
        const float amountKnob = juce::jlimit (0.0f, 1.0f, knobOf ("fbAmount", start) + (0.12f + 0.88f * a) * (2.0f * replay.nextFloat() - 1.0f));
        const float dampKnob = juce::jlimit (0.0f, 1.0f, knobOf ("fbDamp", start) + (0.12f + 0.88f * a) * (2.0f * replay.nextFloat() - 1.0f));

        EXPECT_EQ (set[(size_t) mainRow ("fbOn")], flip ? 1.0f : 0.0f);
        EXPECT_EQ (set[(size_t) mainRow ("fbTune")], tune);
        // The amount is capped at 0.9 after the move. Row and knob can be compared directly
        // because both run from 0 to 1 here.
        EXPECT_NEAR (set[(size_t) mainRow ("fbAmount")], std::min (0.9f, amountKnob), 1.0e-6f);
        EXPECT_NEAR (set[(size_t) mainRow ("fbDamp")], dampKnob, 1.0e-6f);
        EXPECT_EQ (random.getSeed(), replay.getSeed());
    }
}

// Holds the whole roll in place for one seed. The parts share the generator, so a draw added or
// dropped in one part also shifts the parts rolled after it.
TEST (RandomRoll, FixedSeedGivesAFixedSound)
{
    juce::Random random (20240611);
    const auto set = rolled (makeDefaultParamSet(), kAllParts, 0.5f, random);

    juce::Random again (20240611);
    EXPECT_EQ (set, rolled (makeDefaultParamSet(), kAllParts, 0.5f, again));

    // The draws taken and a few rows from across the parts, as this seed rolls them.
    EXPECT_EQ (vt::test::drawsBetween (juce::Random (20240611), random), 678);
    const std::pair<const char*, float> golden[] = {
        { "lane1Dest", 18.0f },        { "l1v1", 0.2482397f },   { "resonance", 0.2450978f },
        { "osc2Pitch", -12.0f },       { "spaceDecay", 1.987465f }, { "env1Decay", 2438.484f },
        { "lfo2Depth", -0.1472779f },  { "fbTune", 19.0f },
    };
    // The tolerance is relative, 2 millionths of the value: about 0.005 for 2438.484. The absolute
    // value keeps it positive for negative rows.
    for (const auto& [id, value] : golden)
        EXPECT_NEAR (set[(size_t) mainRow (id)], value, std::abs (value) * 2.0e-6f) << id;
}

// Covers no keys, the two keys that are not parts of this roll, and near misses in case or with a
// trailing space.
TEST (RandomRoll, UnknownKeysChangeNothingAndDrawNothing)
{
    for (const auto& parts : { juce::StringArray(), juce::StringArray { "WINDS", "RACK" },
                               juce::StringArray { "vetas", "Osc", "lfo", "", "FILTER " } })
    {
        juce::Random random (7);
        const auto start = makeDefaultParamSet();
        EXPECT_EQ (rolled (start, parts, 1.0f, random), start) << parts.joinIntoString (",");
        EXPECT_EQ (random.getSeed(), juce::Random (7).getSeed());
    }
}

// The order and repeats in the list given must not matter, or the same ticks could give different
// sounds from one seed.
TEST (RandomRoll, PartsRollOnceInTheirOwnOrder)
{
    for (int seed = 1; seed <= 20; ++seed)
    {
        juce::Random a (vt::test::seedFor (seed)), b (vt::test::seedFor (seed));
        const auto start = makeDefaultParamSet();
        const auto asGiven = rolled (start, { "LFO", "VETAS", "LFO" }, 0.6f, a);

        // VETAS first, then LFO, each once, on the one generator.
        const auto inOrder = rolled (rolled (start, { "VETAS" }, 0.6f, b), { "LFO" }, 0.6f, b);

        EXPECT_EQ (asGiven, inOrder);
        EXPECT_EQ (a.getSeed(), b.getSeed());
    }
}

// Pairs of generators on the same seed show that -0.5 acts as 0, 7 as 1, and a NaN as 0.
TEST (RandomRoll, AmountOutsideZeroToOneIsClamped)
{
    for (int seed = 1; seed <= 20; ++seed)
    {
        const auto start = makeDefaultParamSet();
        const auto s = vt::test::seedFor (seed);
        juce::Random r1 (s), r2 (s), r3 (s), r4 (s), r5 (s);
        EXPECT_EQ (rolled (start, kAllParts, -0.5f, r1), rolled (start, kAllParts, 0.0f, r2));
        EXPECT_EQ (rolled (start, kAllParts, 7.0f, r3), rolled (start, kAllParts, 1.0f, r4));
        // r1 was used up to a point above, so it is set back to the seed before it serves again.
        EXPECT_EQ (rolled (start, kAllParts, std::nanf (""), r5), rolled (start, kAllParts, 0.0f, r1 = juce::Random (s)));
    }
}

// Starting from random sets also tries the roll on values far from the defaults. `source` is
// separate from the roll's generator, so making the start doesn't disturb the roll's draws.
TEST (RandomRoll, EveryValueStaysInRangeAndWholeWhereStepped)
{
    juce::Random source (99);
    for (int seed = 0; seed < 400; ++seed)
    {
        auto set = vt::test::randomMainSet (source);
        const float amount = source.nextFloat();
        juce::Random random (vt::test::seedFor (seed));
        rollRandom (set, kAllParts, amount, random);

        for (int i = 0; i < kNumParams; ++i)
        {
            const auto& spec = getParamSpec (i);
            const float v = set[(size_t) i];
            ASSERT_TRUE (std::isfinite (v)) << spec.id;
            ASSERT_GE (v, spec.min) << spec.id << " seed " << seed;
            ASSERT_LE (v, spec.max) << spec.id << " seed " << seed;
            if (spec.kind != ParamSpec::continuous)
            {
                ASSERT_TRUE (vt::test::isWhole (v)) << spec.id << " = " << v;
            }
        }
    }
}

// Only rows that differ can give a part away, and a roll may happen to land on the old value, so
// each part gets 40 random starts.
TEST (RandomRoll, EachPartChangesOnlyItsOwnRows)
{
    const auto untouchable = untouchableRows();
    juce::Random source (5);

    for (const auto& part : kAllParts)
    {
        for (int seed = 0; seed < 40; ++seed)
        {
            const auto start = vt::test::randomMainSet (source);
            juce::Random random (vt::test::seedFor (seed));
            const auto set = rolled (start, { part }, source.nextFloat(), random);

            for (int i = 0; i < kNumParams; ++i)
            {
                if (set[(size_t) i] != start[(size_t) i])
                {
                    ASSERT_EQ (partOf (i), part) << getParamSpec (i).id << " changed by " << part;
                }
            }
        }
    }

    // With every part ticked, the fixed rows must keep their exact values. This check uses the
    // list above and not partOf, so it doesn't depend on that mapping.
    for (int seed = 0; seed < 100; ++seed)
    {
        const auto start = vt::test::randomMainSet (source);
        juce::Random random (vt::test::seedFor (seed));
        const auto set = rolled (start, kAllParts, source.nextFloat(), random);
        for (int row : untouchable)
            ASSERT_EQ (set[(size_t) row], start[(size_t) row]) << getParamSpec (row).id;
    }
}

TEST (RandomRoll, AmountZeroStillMovesButOnlyALittle)
{
    juce::Random source (11);
    // These rows keep their value at amount 0, in contrast to the knobs below, which still move.
    const char* fixedAtZero[] = { "trig", "scale", "voiceMode", "unison", "poles", "sync",
                                  "wave3Pitch", "wave4Pitch", "osc1Pitch" };
    // These move by the plain knob rule and have no later limit or redraw to take them further
    // than 0.12 at amount 0.
    const char* plainJitter[] = { "osc1Wave", "osc2Wave", "osc1Pw", "osc2Pw", "slop", "wave3Scan", "wave4Scan",
                                  "fbDamp", "heat", "heatTone", "spaceSize", "detune", "env1Decay", "env3Release",
                                  "keyTrack", "filterDrive" };

    for (int seed = 0; seed < 200; ++seed)
    {
        auto start = vt::test::randomMainSet (source);
        // CHANCE is drawn afresh and not nudged. From 0, a nudge of 0.12 could not reach the 0.3
        // to 0.9 expected below, so the start value tells the two apart.
        for (int lane = 0; lane < 4; ++lane)
            start[(size_t) (11 + 7 * lane)] = 0.0f;   // CHANCE
        // Likewise, 0.5 lies well outside the -0.15 to 0.15 in which a new fine tune must land.
        start[(size_t) mainRow ("osc2Fine")] = 0.5f;

        juce::Random random (vt::test::seedFor (seed));
        const auto set = rolled (start, kAllParts, 0.0f, random);

        for (const char* id : fixedAtZero)
            ASSERT_EQ (set[(size_t) mainRow (id)], start[(size_t) mainRow (id)]) << id;

        for (const char* id : plainJitter)
            ASSERT_LE (std::abs (knobOf (id, set) - knobOf (id, start)), 0.12f + 1.0e-5f) << id;

        for (int lane = 0; lane < 4; ++lane)
        {
            const float chance = set[(size_t) (11 + 7 * lane)];
            ASSERT_TRUE (chance >= 0.3f && chance < 0.9f) << chance;
        }

        const float fine = set[(size_t) mainRow ("osc2Fine")];
        ASSERT_TRUE (fine >= -0.15f && fine < 0.15f);
        // The tune is picked from its table even at amount 0, whatever the starting value was.
        const float tune = set[(size_t) mainRow ("fbTune")];
        ASSERT_NE (std::find (kFbTunes.begin(), kFbTunes.end(), (int) tune), kFbTunes.end());
    }
}

// Gathers the lowest and highest knob positions and the set of values seen over 600 rolls, to show
// that full amount leaves no part of a range out of reach.
TEST (RandomRoll, AmountOneReachesAcrossTheRanges)
{
    const char* knobs[] = { "osc1Wave", "slop", "heat", "fbDamp", "spaceSize", "detune", "env3Amount", "wave3Scan" };
    std::map<std::string, std::pair<float, float>> reach;
    std::map<std::string, std::set<int>> seen;
    // The number is how many different values must turn up. A 0 means the row is only gathered
    // here and is checked by its exact set or limit further down.
    const std::vector<std::pair<const char*, int>> picks = {
        { "wave3Table", 8 }, { "echoType", 4 }, { "spaceType", 6 }, { "lane2Direction", 5 }, { "lfo3Wave", 7 },
        { "voiceMode", 8 },  { "trig", 3 },     { "scale", 9 },     { "lane1Rate", 13 },     { "lfo2Rate", 12 },
        { "tap1Time", 0 },   { "unison", 0 },   { "lfo1Target", 0 }, { "lane3Length", 0 },   { "l2a7", 0 },
    };

    for (int seed = 0; seed < 600; ++seed)
    {
        juce::Random random (vt::test::seedFor (seed));
        const auto set = rolled (makeDefaultParamSet(), kAllParts, 1.0f, random);

        for (const char* id : knobs)
        {
            // A new entry starts with its low end at 1 and its high end at 0, so the first roll
            // replaces both; an entry already there is kept.
            auto [it, fresh] = reach.try_emplace (id, 1.0f, 0.0f);
            it->second.first = std::min (it->second.first, knobOf (id, set));
            it->second.second = std::max (it->second.second, knobOf (id, set));
        }
        for (const auto& [id, count] : picks)
            seen[id].insert ((int) set[(size_t) mainRow (id)]);
    }

    for (const auto& [id, range] : reach)
    {
        EXPECT_LT (range.first, 0.02f) << id;
        EXPECT_GT (range.second, 0.98f) << id;
    }

    for (const auto& [id, count] : picks)
    {
        if (count > 0)
        {
            EXPECT_EQ ((int) seen[id].size(), count) << id;
        }
    }

    EXPECT_EQ (seen["tap1Time"], (std::set<int> { 5, 6, 7, 8, 9, 10, 11 }));
    EXPECT_EQ (seen["unison"], (std::set<int> { 1, 2, 3 }));            // never 4
    // The targets from SPREAD on are never rolled, so the highest one seen is the one just before
    // it.
    EXPECT_EQ (*seen["lfo1Target"].rbegin(), findLfoTarget ("SPREAD") - 1);
    EXPECT_EQ (seen["lane3Length"], (std::set<int> (kLengths.begin(), kLengths.end())));
    EXPECT_EQ (seen["l2a7"], (std::set<int> { 0, 1, 2, 3, 4, 6, 7 }));  // never x4

    // At amount 1 the cutoff spans its whole clamp.
    float low = 1.0e9f, high = 0.0f;
    for (int seed = 0; seed < 600; ++seed)
    {
        juce::Random random (vt::test::seedFor (seed));
        const float cutoff = rolled (makeDefaultParamSet(), { "FILTER" }, 1.0f, random)[(size_t) mainRow ("cutoff")];
        low = std::min (low, cutoff);
        high = std::max (high, cutoff);
    }
    // Exact equality works because the clamp writes the limits themselves when a roll goes past
    // them.
    EXPECT_EQ (low, 90.0f);
    EXPECT_EQ (high, 6000.0f);
}

// Steps of a lane aimed at pitch must be whole multiples of 1/24, from 0 to 8/24, and the lane's
// AMOUNT must be 0.5 or 1.
TEST (RandomRoll, PitchLanesStayOnTheQuarterToneGrid)
{
    juce::Random source (3);
    int pitchLanes = 0;

    for (int seed = 0; seed < 300; ++seed)
    {
        auto start = makeDefaultParamSet();
        for (int lane = 0; lane < 4; ++lane)
        {
            start[(size_t) row::laneDest (lane)] = (float) findDest ("PITCH");
            // Step values start at row 33, 32 to a lane, so lane 4 has rows 129 to 160. The marker
            // gives 0.987 * 24 = 23.688, which is not whole.
            for (int s = 0; s < 32; ++s)
                start[(size_t) (33 + 32 * lane + s)] = 0.987f;   // on no grid: shows which steps were left alone
        }

        juce::Random random (vt::test::seedFor (seed));
        const auto set = rolled (start, { "VETAS" }, source.nextFloat(), random);

        for (int lane = 0; lane < 4; ++lane)
        {
            // The roll may move a lane to another destination, and its steps then don't have to
            // keep to the grid.
            if (! isPitchDest (set[(size_t) (5 + 7 * lane)]))
                continue;
            ++pitchLanes;

            const float amount = set[(size_t) (6 + 7 * lane)];
            ASSERT_TRUE (amount == 0.5f || amount == 1.0f) << amount;

            for (int s = 0; s < 32; ++s)
            {
                const float v = set[(size_t) (33 + 32 * lane + s)];
                if (v == 0.987f)
                    continue;
                // A value of 0.125 gives k = 3. The bounds of -0.5 and 8.5 let in 0 to 8 with room
                // for rounding.
                const float k = v * 24.0f;
                ASSERT_NEAR (k, std::round (k), 1.0e-4f) << v;
                ASSERT_TRUE (k > -0.5f && k < 8.5f) << v;
            }
        }
    }
    // Makes sure the checks above were reached: over 300 of the 1200 lanes rolled must have ended
    // on a pitch destination.
    EXPECT_GT (pitchLanes, 300);
}

TEST (RandomRoll, FigureCoversAllStepsOfAShortLane)
{
    auto start = makeDefaultParamSet();
    start[(size_t) mainRow ("lane1Dest")] = (float) findDest ("CUTOFF");
    // With a length of 3, a roll that stopped at the lane's end would leave the marker in steps 4
    // to 32.
    start[(size_t) mainRow ("lane1Length")] = 3.0f;
    for (int s = 0; s < 32; ++s)
        start[(size_t) (33 + s)] = 0.987f;

    // At amount 1 every step is rewritten, past the length too.
    juce::Random random (17);
    const auto set = rolled (start, { "VETAS" }, 1.0f, random);
    for (int s = 0; s < 32; ++s)
        EXPECT_NE (set[(size_t) (33 + s)], 0.987f) << "step " << s + 1;
}

// The starting values lie outside the limits, on alternating sides for cutoff and width, so a
// small roll can't pass just by staying near a harmless start.
TEST (RandomRoll, LimitsHoldAfterTheirParts)
{
    juce::Random source (23);
    for (int seed = 0; seed < 200; ++seed)
    {
        auto start = makeDefaultParamSet();
        start[(size_t) mainRow ("cutoff")] = seed % 2 == 0 ? 12000.0f : 40.0f;
        start[(size_t) mainRow ("osc1Level")] = 0.0f;
        start[(size_t) mainRow ("env2Attack")] = 5000.0f;
        start[(size_t) mainRow ("width")] = seed % 2 == 0 ? 2.0f : 0.0f;
        start[(size_t) mainRow ("highPass")] = 2000.0f;
        start[(size_t) mainRow ("spaceDecay")] = 30.0f;

        const float amount = source.nextFloat();
        juce::Random random (vt::test::seedFor (seed));
        const auto set = rolled (start, kAllParts, amount, random);

        const float cutoff = set[(size_t) mainRow ("cutoff")];
        ASSERT_TRUE (cutoff >= 90.0f && cutoff <= 6000.0f) << cutoff;
        ASSERT_GE (set[(size_t) mainRow ("osc1Level")], 0.5f);
        // The ceiling grows with the amount: 600 ms at 0, 2600 ms at 0.5 and 4600 ms at 1. The
        // last term allows for float rounding.
        ASSERT_LE (set[(size_t) mainRow ("env2Attack")], 600.0f + 4000.0f * amount + 1.0e-3f);
        // Resonance may go up to 0.92 only above amount 0.7; up to and including that, it stops at
        // 0.75.
        ASSERT_LE (set[(size_t) mainRow ("resonance")], amount > 0.7f ? 0.92f : 0.75f);
        const float width = set[(size_t) mainRow ("width")];
        ASSERT_TRUE (width >= 0.5f && width <= 1.6f) << width;
        ASSERT_LE (set[(size_t) mainRow ("highPass")], 300.0f);
        ASSERT_LE (set[(size_t) mainRow ("spaceDecay")], 12.0f);
        ASSERT_LE (set[(size_t) mainRow ("tapsFeedback")], 0.75f);
        ASSERT_LE (set[(size_t) mainRow ("echoFeedback")], 0.8f);
        ASSERT_LE (set[(size_t) mainRow ("echoLevel")], 0.6f);
        ASSERT_LE (set[(size_t) mainRow ("spaceLevel")], 0.6f);
        ASSERT_LE (set[(size_t) mainRow ("fbAmount")], 0.9f);
    }

    // At amount 0 the amp attack of 5 s comes down to 600 ms.
    auto start = makeDefaultParamSet();
    start[(size_t) mainRow ("env2Attack")] = 5000.0f;
    juce::Random random (1);
    EXPECT_EQ (rolled (start, { "ENVELOPES" }, 0.0f, random)[(size_t) mainRow ("env2Attack")], 600.0f);
}

TEST (RandomRoll, LfoDepthShrinksAtSmallAmounts)
{
    juce::Random source (31);
    for (int seed = 0; seed < 200; ++seed)
    {
        auto start = vt::test::randomMainSet (source);
        juce::Random random (vt::test::seedFor (seed));
        const auto set = rolled (start, { "LFO" }, 0.0f, random);

        for (int n = 0; n < 4; ++n)
        {
            const int depth = 393 + 5 * n;
            // The jitter moves DEPTH (linear over -1..1) by at most 0.12 of the knob, 0.24 of
            // the value; then the roll keeps 0.4 of it.
            const float jittered = set[(size_t) depth] / 0.4f;
            // Dividing by 0.4 undoes the shrinking. A start of 0.5 jittered to 0.74 is stored as
            // 0.296, and 0.296 / 0.4 gives back 0.74, a move of 0.24.
            ASSERT_LE (std::abs (jittered - start[(size_t) depth]), 0.24f + 1.0e-4f);

            const int target = (int) set[(size_t) (392 + 5 * n)];
            // The random start may already hold SPREAD or a later target, which the roll may keep
            // but not pick.
            ASSERT_TRUE (target < findLfoTarget ("SPREAD") || target == (int) start[(size_t) row::lfoTarget (n)]);
        }
    }
}

TEST (RandomRoll, StepActsFollowTheActTable)
{
    // Start every act at x4, which the roll never writes, so the rewritten acts show; at
    // amount 1 three acts in four are rewritten, each by the act table's odds.
    std::map<int, int> counts;
    int rewritten = 0;

    for (int seed = 0; seed < 300; ++seed)
    {
        auto start = makeDefaultParamSet();
        // The acts fill rows 161 to 288, 32 steps for each of four lanes.
        for (int s = 0; s < 128; ++s)
            start[(size_t) (161 + s)] = 5.0f;

        juce::Random random (vt::test::seedFor (seed));
        const auto set = rolled (start, { "VETAS" }, 1.0f, random);
        for (int s = 0; s < 128; ++s)
        {
            const int act = (int) set[(size_t) (161 + s)];
            if (act != 5)
            {
                ++counts[act];
                ++rewritten;
            }
        }
    }

    // Of the 300 * 128 = 38400 acts, about 28800 should have been rewritten.
    EXPECT_NEAR (rewritten / (300.0 * 128.0), 0.75, 0.01);
    // The odds add up to 1 without act 5. They are shares of the rewritten acts, not of all of
    // them, so act 0 should come up about 0.62 * 28800 = 17856 times.
    const std::pair<int, double> odds[] = { { 0, 0.62 }, { 1, 0.10 }, { 2, 0.08 }, { 3, 0.06 },
                                            { 4, 0.03 }, { 6, 0.06 }, { 7, 0.05 } };
    for (const auto& [act, p] : odds)
        EXPECT_NEAR (counts[act] / (double) rewritten, p, 0.012) << "act " << act;
}
