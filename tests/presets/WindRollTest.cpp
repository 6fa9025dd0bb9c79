/*
 * Checks how rollRandom changes the rows of a wind in a layer block, category by category. Small
 * helpers switch chosen winds on, roll a copy of a block and read rows back as plain or knob
 * values. Scripted dice fix what the draws return, so draw counts and branches can be pinned;
 * seeded generators give ordinary rolls, which are compared with a replay, with stored values or
 * with limits. The number and order of draws are part of what is tested, so adding or moving a
 * draw in the roll means updating the draw table, the replay and the stored values here.
 */
#include "RollChecks.h"

#include "params/LayerParams.h"
#include "presets/WindRoll.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace vuro::tolvane;
using vt::test::layerRow;
using vt::test::ScriptedDice;
using vt::test::seedFor;

namespace
{
const juce::StringArray kAllKeys { "OSC", "FILTER", "ENVELOPES", "LFO", "VOICES", "ARP" };

// A wind's row by its key, e.g. row (2, "Cutoff") is ORIENTE's CUTOFF.
int row (int wind, const char* key)
{
    // Winds count from 0 here but from 1 in the ids, so row (2, "Cutoff") looks up "l3Cutoff". The
    // joined string is a temporary that lives only until this statement ends, so its pointer is
    // good for the call and no longer.
    return layerRow (("l" + juce::String (wind + 1) + key).toRawUTF8());
}

// Gives a reference into the block itself, so tests can write a row as well as read it. Values are
// plain ones (a cutoff of 9000, a mode of 3), not knob positions.
float& at (ParamSet& block, int wind, const char* key)
{
    return block[(size_t) row (wind, key)];
}

// The same row as a knob position, the space in which the roll's spreads are measured.
float knob (const ParamSet& block, int wind, const char* key)
{
    const int r = row (wind, key);
    return toKnob (r, block[(size_t) r]);
}

// Starts from the defaults and clears every wind's switch before setting the named ones, so the
// default switches have no say. A wind's switch is the first of its kRowsPerWind rows; an empty
// list leaves all winds off.
ParamSet withWindsOn (std::initializer_list<int> winds)
{
    auto block = makeDefaultParamSet();
    for (int w = 0; w < kNumWinds; ++w)
        block[(size_t) (w * kRowsPerWind)] = 0.0f;
    for (int w : winds)
        block[(size_t) (w * kRowsPerWind)] = 1.0f;
    return block;
}

// Takes the block by value, so the caller's start stays as it was for comparison, but the
// generator by reference, so its state afterwards shows how many draws were taken. A layer of -1
// rolls the winds that are on; 0 to 3 names one.
ParamSet rolled (ParamSet block, const juce::StringArray& keys, float amount, juce::Random& random, int layer)
{
    rollRandom (block, keys, amount, random, layer);
    return block;
}

// Exact comparison over all the wind's rows, its switch included: a row that was rolled and came
// back even slightly different counts as changed.
bool sameWind (const ParamSet& a, const ParamSet& b, int wind)
{
    for (int k = 0; k < kRowsPerWind; ++k)
        if (a[(size_t) (wind * kRowsPerWind + k)] != b[(size_t) (wind * kRowsPerWind + k)])
            return false;
    return true;
}
} // namespace

// Draws per wind, worked out by hand from the rules as for the main roll: u = 0.999 at amount 0
// applies no optional step and takes every "else" branch; u = 0 at amount 1 applies every
// optional step and takes every "when u < ..." branch.
struct WindDrawCase
{
    const char* key;
    int whenNothingApplies;
    int whenEverythingApplies;
};

// The columns add up to 42 and 48 draws per wind. ENVELOPES and ARP take the same number either
// way: their draws don't depend on the outcome of an earlier one.
const WindDrawCase windDrawCases[] = {
    { "OSC", 11, 12 }, { "FILTER", 7, 8 }, { "ENVELOPES", 9, 9 }, { "LFO", 5, 8 }, { "VOICES", 5, 6 }, { "ARP", 5, 5 },
};

TEST (WindRoll, EachCategoryTakesTheDrawsItsRulesName)
{
    // Summed over the categories in the loop, then used to check that a roll of all of them costs
    // exactly the sum of its parts.
    int nothing = 0, everything = 0;
    for (const auto& c : windDrawCases)
    {
        auto block = withWindsOn ({ 1 });
        ScriptedDice none (0.999f);
        rollRandom (block, { c.key }, 0.0f, none, -1);
        EXPECT_EQ (none.draws(), c.whenNothingApplies) << c.key;

        block = withWindsOn ({ 1 });
        ScriptedDice all (0.0f);
        rollRandom (block, { c.key }, 1.0f, all, -1);
        EXPECT_EQ (all.draws(), c.whenEverythingApplies) << c.key;

        nothing += c.whenNothingApplies;
        everything += c.whenEverythingApplies;
    }

    // Two winds on: twice the draws, all six categories.
    auto block = withWindsOn ({ 0, 3 });
    // With nothing applied this must come to 2 * 42 = 84 draws.
    ScriptedDice none (0.999f);
    rollRandom (block, kAllKeys, 0.0f, none, -1);
    EXPECT_EQ (none.draws(), 2 * nothing);

    // An FM oscillator skips the mode's draw.
    block = withWindsOn ({ 2 });
    at (block, 2, "OscMode") = 3.0f;
    ScriptedDice fm (0.999f);
    rollRandom (block, { "OSC" }, 0.0f, fm, -1);
    // Mode 3 is FM, so OSC takes 11 - 1 = 10 draws here.
    EXPECT_EQ (fm.draws(), windDrawCases[0].whenNothingApplies - 1);
}

TEST (WindRoll, StepsNeverPickTheExcludedChoices)
{
    // The highest whole number every draw allows: still no 1/4 ARP RATE, no fourth octave or
    // unison voice, no FM.
    auto block = withWindsOn ({ 0 });
    ScriptedDice top (0.0f, true);
    rollRandom (block, kAllKeys, 1.0f, top, -1);

    // Each stepped row should hold the top of its allowed range. ARP RATE, for example, is 1 plus
    // a whole number below 5, so at most 5, and the octaves are 1 plus a number below 3, so at
    // most 3.
    EXPECT_EQ (at (block, 0, "OscMode"), 2.0f);
    EXPECT_EQ (at (block, 0, "OscWave"), 7.0f);
    EXPECT_EQ (at (block, 0, "OscPitch"), 12.0f);
    EXPECT_EQ (at (block, 0, "FltType"), 5.0f);
    EXPECT_EQ (at (block, 0, "LfoWave"), 6.0f);
    EXPECT_EQ (at (block, 0, "LfoDest"), 5.0f);
    EXPECT_EQ (at (block, 0, "VoiceMode"), 2.0f);
    EXPECT_EQ (at (block, 0, "Unison"), 3.0f);
    EXPECT_EQ (at (block, 0, "ArpMode"), 4.0f);
    EXPECT_EQ (at (block, 0, "ArpRate"), 5.0f);
    EXPECT_EQ (at (block, 0, "ArpOct"), 3.0f);
    // The switch starts at 0 and is flipped when u < 0.3 * amount; 0 < 0.3 holds, so it ends on.
    EXPECT_EQ (at (block, 0, "ArpOn"), 1.0f);
    EXPECT_EQ (at (block, 0, "LfoSync"), 0.0f);   // u = 0 picks FREE
    EXPECT_EQ (at (block, 0, "OscFine"), 0.0f);
    EXPECT_EQ (at (block, 0, "NoiseLevel"), 0.0f);
    EXPECT_EQ (at (block, 0, "Glide"), 0.0f);
}

TEST (WindRoll, ArpDrawsInTheOrderWritten)
{
    for (int n = 0; n < 50; ++n)
    {
        // Amounts run from 0 to 0.98, so the flip's chance and the gate's spread are checked along
        // nearly the whole range.
        const float a = 0.02f * (float) n;
        const auto start = withWindsOn ({ 1 });
        juce::Random random (seedFor (n)), replay (seedFor (n));
        const auto block = rolled (start, { "ARP" }, a, random, -1);

        // The replay repeats the roll's five draws from the same seed. Each draw advances the
        // generator, so these statements must stay in this order.
        const bool flip = replay.nextFloat() < 0.3f * a;
        const float mode = (float) replay.nextInt (5);
        const float rate = (float) (1 + replay.nextInt (5));
        const float octaves = (float) (1 + replay.nextInt (3));
        const int gateRow = row (1, "ArpGate");
        // The gate moves in knob space by up to 0.1 + 0.7 * a either way, clamped to 0..1. At a =
        // 0.5 the spread is 0.45, and a draw of 0.75 moves the knob up by 0.45 * 0.5 = 0.225.
        const float gate = fromKnob (gateRow, juce::jlimit (0.0f, 1.0f, toKnob (gateRow, start[(size_t) gateRow])
                                                                             + (0.1f + 0.7f * a) * (2.0f * replay.nextFloat() - 1.0f)));

        EXPECT_EQ (block[(size_t) row (1, "ArpOn")], flip ? 1.0f : 0.0f);
        EXPECT_EQ (block[(size_t) row (1, "ArpMode")], mode);
        EXPECT_EQ (block[(size_t) row (1, "ArpRate")], rate);
        EXPECT_EQ (block[(size_t) row (1, "ArpOct")], octaves);
        EXPECT_NEAR (block[(size_t) gateRow], gate, 1.0e-6f);
        // A juce::Random's seed is its whole state, so equal seeds mean the roll took these draws
        // and no others.
        EXPECT_EQ (random.getSeed(), replay.getSeed());
    }
}

TEST (WindRoll, FixedSeedGivesAFixedWind)
{
    const auto start = withWindsOn ({ 0, 2 });
    juce::Random random (777);
    const auto block = rolled (start, kAllKeys, 0.4f, random, -1);

    juce::Random again (777);
    EXPECT_EQ (block, rolled (start, kAllKeys, 0.4f, again, -1));

    // For two winds the count must lie between 84 and 96, the table's two extremes doubled; this
    // seed and amount give 86.
    EXPECT_EQ (vt::test::drawsBetween (juce::Random (777), random), 86);
    const std::pair<int, float> golden[] = {
        { row (0, "Cutoff"), 9000.0f },  { row (0, "OscWave"), 5.0f },       { row (0, "AR"), 18.63495f },
        { row (2, "FltEnv"), 0.2890486f },{ row (2, "LfoAmount"), 0.06945791f }, { row (2, "ArpGate"), 0.8121811f },
    };
    // The tolerance is relative, since the rows differ widely in size: about 0.018 at 9000 but
    // only 0.00000014 at 0.069.
    for (const auto& [r, value] : golden)
        EXPECT_NEAR (block[(size_t) r], value, std::abs (value) * 2.0e-6f) << getParamSpec (r).id;
}

TEST (WindRoll, WhichWindsAreRolled)
{
    // Every wind off, or at 0.4: nothing rolled, nothing drawn.
    for (float on : { 0.0f, 0.4f })
    {
        auto start = withWindsOn ({});
        for (int w = 0; w < kNumWinds; ++w)
            start[(size_t) (w * kRowsPerWind)] = on;
        juce::Random random (seedFor (1));
        EXPECT_EQ (rolled (start, kAllKeys, 1.0f, random, -1), start);
        // An untouched seed proves that nothing was drawn, which an unchanged block alone would
        // not.
        EXPECT_EQ (random.getSeed(), seedFor (1));
    }

    // A layer outside 0..3 names no wind.
    for (int layer : { 4, 5, 1000 })
    {
        const auto start = withWindsOn ({ 0, 1, 2, 3 });
        juce::Random random (seedFor (2));
        EXPECT_EQ (rolled (start, kAllKeys, 1.0f, random, layer), start);
        EXPECT_EQ (random.getSeed(), seedFor (2));
    }

    // A named wind is rolled even when off, and no other.
    for (int n = 0; n < 20; ++n)
    {
        // Wind 2 is the one left off and the one named below, so the name must win over the
        // switches both ways.
        const auto start = withWindsOn ({ 0, 1, 3 });
        juce::Random random (seedFor (n));
        const auto block = rolled (start, kAllKeys, 0.5f, random, 2);
        EXPECT_FALSE (sameWind (block, start, 2));
        for (int w : { 0, 1, 3 })
            EXPECT_TRUE (sameWind (block, start, w)) << w;
    }
}

TEST (WindRoll, WindsRollInOrderEachWithAllItsCategories)
{
    for (int n = 0; n < 20; ++n)
    {
        const auto start = withWindsOn ({ 0, 3 });
        juce::Random both (seedFor (n)), one (seedFor (n));

        // The list's order and repeats don't matter; NORTE's categories all come before
        // PONIENTE's.
        const auto together = rolled (start, { "ARP", "OSC", "LFO", "ARP", "VOICES", "ENVELOPES", "FILTER" }, 0.7f, both, -1);
        // Rolling wind 0 and then wind 3 from one generator must match a single roll of both,
        // which fails if the roll goes category by category across the winds.
        const auto apart = rolled (rolled (start, kAllKeys, 0.7f, one, 0), kAllKeys, 0.7f, one, 3);

        EXPECT_EQ (together, apart);
        EXPECT_EQ (both.getSeed(), one.getSeed());
    }
}

TEST (WindRoll, UnknownKeysAreIgnored)
{
    const auto start = withWindsOn ({ 0, 1 });
    juce::Random random (seedFor (3));
    // Keys are matched with case, so "osc" and "Arp" name nothing.
    EXPECT_EQ (rolled (start, { "osc", "WINDS", "RACK", "VETAS", "Arp", "" }, 1.0f, random, -1), start);
    EXPECT_EQ (random.getSeed(), seedFor (3));
}

TEST (WindRoll, RowsOutsideTheCategoriesNeverChange)
{
    const char* kept[] = { "On", "Level", "Pan", "Octave", "KeyLow", "KeyHigh", "Voices", "Bend", "OscLevel" };
    juce::Random source (41);

    for (int n = 0; n < 200; ++n)
    {
        auto start = vt::test::randomLayerBlock (source);
        for (int w = 0; w < kNumWinds; ++w)
            start[(size_t) (w * kRowsPerWind)] = source.nextBool() ? 1.0f : 0.0f;

        juce::Random random (seedFor (n));
        // The layer runs through -1, 0, 1, 2, 3, so both the roll of the winds that are on and
        // each named wind are covered.
        const auto block = rolled (start, kAllKeys, source.nextFloat(), random, n % 5 - 1);

        for (int w = 0; w < kNumWinds; ++w)
            for (const char* key : kept)
                ASSERT_EQ (block[(size_t) row (w, key)], start[(size_t) row (w, key)]) << key;

        for (int i = kFirstSharedRow; i < kNumParams; ++i)
            ASSERT_EQ (block[(size_t) i], start[(size_t) i]) << getParamSpec (i).id;
    }
}

TEST (WindRoll, EveryValueStaysInRangeAndWholeWhereStepped)
{
    juce::Random source (43);
    for (int n = 0; n < 400; ++n)
    {
        auto block = vt::test::randomLayerBlock (source);
        juce::Random random (seedFor (n));
        // Naming a wind makes every pass roll one, whatever the random block's switches say.
        rollRandom (block, kAllKeys, source.nextFloat(), random, n % 4);

        for (int i = 0; i < kNumParams; ++i)
        {
            const auto& spec = getParamSpec (i);
            const float v = block[(size_t) i];
            ASSERT_TRUE (std::isfinite (v)) << spec.id;
            ASSERT_GE (v, spec.min) << spec.id;
            ASSERT_LE (v, spec.max) << spec.id;
            if (spec.kind != ParamSpec::continuous)
            {
                ASSERT_TRUE (vt::test::isWhole (v)) << spec.id << " = " << v;
            }
        }
    }
}

TEST (WindRoll, LimitsHoldAfterTheirCategories)
{
    juce::Random source (47);
    for (int n = 0; n < 300; ++n)
    {
        auto start = withWindsOn ({ 0 });
        // The start lies outside the roll's limits on purpose, above or below for CUTOFF in turn,
        // so a small move alone could not bring the values inside.
        at (start, 0, "Cutoff") = n % 2 == 0 ? 20000.0f : 20.0f;
        at (start, 0, "Res") = 1.0f;
        at (start, 0, "AS") = 0.0f;
        at (start, 0, "LfoDest") = (float) (n % 6);
        const float amount = source.nextFloat();

        juce::Random random (seedFor (n));
        auto block = rolled (start, kAllKeys, amount, random, -1);

        const float cutoff = at (block, 0, "Cutoff");
        ASSERT_TRUE (cutoff >= 150.0f && cutoff <= 9000.0f) << cutoff;
        const float res = at (block, 0, "Res");
        ASSERT_TRUE (res >= 0.0f && res <= 0.8f) << res;
        ASSERT_GE (at (block, 0, "AS"), 0.2f);

        const float lfo = at (block, 0, "LfoAmount");
        // The cap depends on the destination after the roll, not the one set above. Destination 1
        // allows 0.12; the others allow 0.5 at amount 0.5, and 0.8 at amount 1.
        ASSERT_LE (lfo, at (block, 0, "LfoDest") == 1.0f ? 0.12f : 0.2f + 0.6f * amount);
    }
}

TEST (WindRoll, FmStaysFmAndNothingBecomesIt)
{
    std::set<int> modes;
    for (int n = 0; n < 300; ++n)
    {
        auto start = withWindsOn ({ 0, 1 });
        at (start, 1, "OscMode") = 3.0f;
        juce::Random random (seedFor (n));
        auto block = rolled (start, { "OSC" }, 1.0f, random, -1);

        ASSERT_EQ (at (block, 1, "OscMode"), 3.0f);
        modes.insert ((int) at (block, 0, "OscMode"));
    }
    // Equality checks both sides: each of the three modes turns up in 300 rolls, and 3 never does.
    EXPECT_EQ (modes, (std::set<int> { 0, 1, 2 }));
}

TEST (WindRoll, AmountZeroMovesLittleAndWeightsScaleTheFloor)
{
    // At amount 0 the spread is 0.1, and a weight scales all of it.
    const std::pair<const char*, float> spreads[] = {
        { "OscShape", 0.1f },  { "OscDetune", 0.06f }, { "OscMod", 0.05f }, { "FltDrive", 0.07f }, { "FltKey", 0.06f },
        { "FltEnv", 0.1f },    { "AA", 0.06f },        { "FD", 0.1f },      { "AVel", 0.06f },     { "UniDetune", 0.06f },
        { "LfoRate", 0.1f },   { "ArpGate", 0.1f },
    };
    // These rows change only through optional steps, whose chance is nil at amount 0.
    const char* fixedAtZero[] = { "OscMode", "OscPitch", "FltType", "LfoSync", "VoiceMode", "Unison", "ArpOn" };

    juce::Random source (53);
    // Keyed by std::string so that entries are found by their text, not by the address of a
    // literal.
    std::map<std::string, float> widest;
    for (int n = 0; n < 400; ++n)
    {
        auto start = vt::test::randomLayerBlock (source);
        at (start, 0, "OscMode") = (float) source.nextInt (3);
        juce::Random random (seedFor (n));
        auto block = rolled (start, kAllKeys, 0.0f, random, 0);

        for (const auto& [key, spread] : spreads)
        {
            const float moved = std::abs (knob (block, 0, key) - knob (start, 0, key));
            // The small allowance covers rounding on the way from knob to plain value and back.
            ASSERT_LE (moved, spread + 1.0e-5f) << key;
            widest[key] = std::max (widest[key], moved);
        }
        for (const char* key : fixedAtZero)
            ASSERT_EQ (at (block, 0, key), at (start, 0, key)) << key;

        if (at (block, 0, "LfoDest") != 1.0f)
        {
            ASSERT_LE (at (block, 0, "LfoAmount"), 0.2f);
        }
    }

    // ... and the moves do reach most of their spread.
    for (const auto& [key, spread] : spreads)
        EXPECT_GT (widest[key], 0.8f * spread) << key;
}

TEST (WindRoll, AmountOneReachesAcrossTheRanges)
{
    std::map<std::string, std::set<int>> seen;
    // Each low starts high and each high starts low, so the first roll replaces them all.
    float lowCut = 1.0e9f, highCut = 0.0f, lowShape = 1.0f, highShape = 0.0f;

    for (int n = 0; n < 400; ++n)
    {
        juce::Random random (seedFor (n));
        auto block = rolled (withWindsOn ({ 3 }), kAllKeys, 1.0f, random, -1);

        for (const char* key : { "OscWave", "FltType", "LfoWave", "LfoSync", "LfoDest", "VoiceMode", "Unison", "ArpMode",
                                 "ArpRate", "ArpOct", "OscPitch" })
            seen[key].insert ((int) at (block, 3, key));

        lowCut = std::min (lowCut, at (block, 3, "Cutoff"));
        highCut = std::max (highCut, at (block, 3, "Cutoff"));
        lowShape = std::min (lowShape, knob (block, 3, "OscShape"));
        highShape = std::max (highShape, knob (block, 3, "OscShape"));
    }

    EXPECT_EQ (seen["OscWave"].size(), 8u);
    EXPECT_EQ (seen["FltType"].size(), 6u);
    EXPECT_EQ (seen["LfoWave"].size(), 7u);
    // Choices 1 and 2 are never rolled, though the row's numbering includes them.
    EXPECT_EQ (seen["LfoSync"], (std::set<int> { 0, 3, 4, 5, 6, 7 }));
    EXPECT_EQ (seen["LfoDest"].size(), 6u);
    EXPECT_EQ (seen["VoiceMode"], (std::set<int> { 0, 1, 2 }));
    EXPECT_EQ (seen["Unison"], (std::set<int> { 1, 2, 3 }));
    EXPECT_EQ (seen["ArpMode"].size(), 5u);
    EXPECT_EQ (seen["ArpRate"], (std::set<int> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ (seen["ArpOct"], (std::set<int> { 1, 2, 3 }));
    EXPECT_EQ (seen["OscPitch"], (std::set<int> { -12, 0, 12 }));
    // Exact equality works because rolls that overshoot are clamped to the limit itself; 400 rolls
    // must hit both ends.
    EXPECT_EQ (lowCut, 150.0f);
    EXPECT_EQ (highCut, 9000.0f);
    EXPECT_LT (lowShape, 0.02f);
    EXPECT_GT (highShape, 0.98f);
}
