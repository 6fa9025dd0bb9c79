/*
 * Checks rollSound, which rolls a main value set and a rack of wind modules together from one
 * juce::Random. The tests give it section keys, an amount and a wind page, and compare what it
 * leaves with the start or with the same rolls made by hand. Page -1 rolls the winds that are
 * switched on, while a wind's index, such as 2, rolls that wind alone even when it is off. Draw
 * order counts as much as the values: the generator's seed after a roll shows whether the same
 * draws, or none, were made.
 */
#include "RollChecks.h"

#include "params/LayerBlock.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "presets/RackRoll.h"
#include "presets/RandomRoll.h"
#include "presets/SoundRoll.h"
#include "presets/WindRoll.h"

#include <gtest/gtest.h>

using namespace vuro::torvella;
using vuro::tolvane::Rack;
using vt::test::seedFor;

namespace
{
constexpr int kRowsPerWind = vuro::tolvane::kRowsPerWind;

const juce::StringArray kEverything { "VETAS", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES",
                                      "TAPS", "ECHO", "SPACE", "MIXER", "LFO", "WINDS", "RACK" };

// A sound with NORTE and PONIENTE on, and a module of the user's own in every wind.
struct Sound
{
    // Winds 0 and 3 are on while 1 and 2 stay off, so a test can tell a roll of the winds that are
    // on from one that reaches all four.
    Sound()
    {
        values[(size_t) row::wind (0, vuro::tolvane::rowOn)] = 1.0f;
        values[(size_t) row::wind (3, vuro::tolvane::rowOn)] = 1.0f;

        // The winds that are off get a module too: with empty patches, a roll that wrongly reached
        // them would leave nothing to notice.
        for (auto& patch : rack.patches)
            patch.modules.push_back (vuro::tolvane::makeModule (patch, vuro::tolvane::typeComb, 12.0f, 3.0f,
                                                                vuro::tolvane::roleNone));
    }

    ParamSet values = makeDefaultParamSet();
    Rack rack = vuro::tolvane::makeDefaultRack();
};

// Exact float comparison is meant: an untouched row keeps its value to the last bit, so any
// difference means the roll wrote to it.
bool windRowsSame (const ParamSet& a, const ParamSet& b, int wind)
{
    for (int k = 0; k < kRowsPerWind; ++k)
        if (a[(size_t) row::wind (wind, k)] != b[(size_t) row::wind (wind, k)])
            return false;
    return true;
}
} // namespace

// The order of the three rolls is part of the result: each starts where the one before left the
// generator, so swapping two of them would hand them different draws.
TEST (SoundRoll, MainPartsThenWindsThenModulesFromOneGenerator)
{
    for (int n = 0; n < 20; ++n)
    {
        const Sound start;
        // Goes from 0 at n = 0 to about 0.95 at n = 19.
        const float amount = 0.05f * (float) n;

        auto values = start.values;
        auto rack = start.rack;
        juce::Random random (seedFor (n));
        rollSound (values, rack, kEverything, amount, random, -1);

        // The same three rolls one after another on a second generator.
        auto expected = start.values;
        auto expectedRack = start.rack;
        juce::Random replay (seedFor (n));
        rollRandom (expected, kEverything, amount, replay);
        // Built after the main roll so that the wind roll starts from the values it left; the
        // module roll in turn is given the winds as already rolled.
        auto block = makeLayerBlock (expected);
        vuro::tolvane::rollRandom (block, { "OSC", "FILTER", "ENVELOPES", "LFO", "VOICES", "ARP" }, amount, replay, -1);
        vuro::tolvane::rollModuleKnobs (expectedRack, block, amount, replay, -1);
        // Block row i returns to main row firstWind + i, since both sets hold these rows in the
        // same order.
        for (int i = 0; i < 202; ++i)
            expected[(size_t) (row::firstWind + i)] = block[(size_t) i];

        EXPECT_EQ (values, expected);
        EXPECT_TRUE (rack == expectedRack);
        // Equal seeds show that both sides took the same number of draws; a surplus draw at the
        // end would not show in the values.
        EXPECT_EQ (random.getSeed(), replay.getSeed());
    }
}

TEST (SoundRoll, WindsAndRackTouchOnlyTheWindsAndTheirModules)
{
    for (int n = 0; n < 100; ++n)
    {
        const Sound start;
        auto values = start.values;
        auto rack = start.rack;
        juce::Random random (seedFor (n));
        // n % 11 walks the amount from 0.0 to 1.0 in tenths. Amount 0 comes up first, at n = 0, so
        // the two winds that are on must move even then.
        rollSound (values, rack, { "WINDS", "RACK" }, (float) (n % 11) / 10.0f, random, -1);

        // THE TORVELLA's rows, the shared controls, the macros and the morph sources stay.
        for (int i = 0; i < row::firstWind; ++i)
            ASSERT_EQ (values[(size_t) i], start.values[(size_t) i]) << getParamSpec (i).id;
        for (int i = row::firstWind + 4 * kRowsPerWind; i < kNumParams; ++i)
            ASSERT_EQ (values[(size_t) i], start.values[(size_t) i]) << getParamSpec (i).id;

        // SUR and ORIENTE are off: neither their rows nor their modules move.
        for (int w : { 1, 2 })
        {
            ASSERT_TRUE (windRowsSame (values, start.values, w)) << w;
            ASSERT_TRUE (rack.patches[(size_t) w] == start.rack.patches[(size_t) w]) << w;
        }
        ASSERT_FALSE (windRowsSame (values, start.values, 0));
        ASSERT_FALSE (windRowsSame (values, start.values, 3));
        ASSERT_FALSE (rack.patches[0] == start.rack.patches[0]);
        ASSERT_FALSE (rack.patches[3] == start.rack.patches[3]);
    }
}

TEST (SoundRoll, AWindPageRollsThatWindAlone)
{
    for (int n = 0; n < 20; ++n)
    {
        const Sound start;
        auto values = start.values;
        auto rack = start.rack;
        juce::Random random (seedFor (n));
        rollSound (values, rack, { "WINDS", "RACK" }, 0.6f, random, 2);   // ORIENTE, which is off

        for (int w = 0; w < 4; ++w)
        {
            // w != 2 is the expected answer to "is it the same?": true for winds 0, 1 and 3,
            // although 0 and 3 are on, and false for wind 2.
            EXPECT_EQ (windRowsSame (values, start.values, w), w != 2) << w;
            EXPECT_EQ (rack.patches[(size_t) w] == start.rack.patches[(size_t) w], w != 2) << w;
        }
    }
}

TEST (SoundRoll, KeysDecideWhatIsRolled)
{
    const Sound start;

    // Without WINDS or RACK the winds and the rack stay, whatever else is ticked.
    {
        auto values = start.values;
        auto rack = start.rack;
        juce::Random random (seedFor (1));
        // "winds" and "Rack" must not count as WINDS and RACK: keys match by exact case.
        rollSound (values, rack, { "VETAS", "OSC", "winds", "Rack" }, 1.0f, random, -1);
        for (int w = 0; w < 4; ++w)
            EXPECT_TRUE (windRowsSame (values, start.values, w));
        EXPECT_TRUE (rack == start.rack);
        // VETAS and OSC did roll something, so the checks above did not pass merely because the
        // call was idle.
        EXPECT_NE (values, start.values);
    }

    // RACK alone leaves the values and moves only modules.
    {
        auto values = start.values;
        auto rack = start.rack;
        juce::Random random (seedFor (2));
        rollSound (values, rack, { "RACK" }, 0.5f, random, -1);
        EXPECT_EQ (values, start.values);
        EXPECT_FALSE (rack == start.rack);
    }

    // RACK alone with every wind off: nothing changes and nothing is drawn.
    {
        auto values = start.values;
        values[(size_t) row::wind (0, vuro::tolvane::rowOn)] = 0.0f;
        values[(size_t) row::wind (3, vuro::tolvane::rowOn)] = 0.0f;
        // Copied after the two winds are switched off, because start.values still has them on.
        const auto before = values;
        auto rack = start.rack;
        juce::Random random (seedFor (3));
        rollSound (values, rack, { "RACK" }, 1.0f, random, -1);
        EXPECT_EQ (values, before);
        EXPECT_TRUE (rack == start.rack);
        // getSeed() returns the running state, which a draw replaces, so finding the starting seed
        // here means nothing was drawn.
        EXPECT_EQ (random.getSeed(), seedFor (3));
    }

    // Nothing ticked: nothing.
    {
        auto values = start.values;
        auto rack = start.rack;
        juce::Random random (seedFor (4));
        rollSound (values, rack, {}, 1.0f, random, -1);
        EXPECT_EQ (values, start.values);
        EXPECT_TRUE (rack == start.rack);
        EXPECT_EQ (random.getSeed(), seedFor (4));
    }
}

TEST (SoundRoll, EveryRolledSoundStaysInRange)
{
    // This generator supplies the start values and amounts, while each roll has a seed of its own,
    // so the number of draws a roll takes cannot shift the later start sets.
    juce::Random source (61);
    for (int n = 0; n < 300; ++n)
    {
        Sound sound;
        sound.values = vt::test::randomMainSet (source);
        auto rack = sound.rack;
        juce::Random random (seedFor (n));
        // n % 5 - 1 gives -1, 0, 1, 2, 3 in turn: the winds that are on, then each wind page.
        rollSound (sound.values, rack, kEverything, source.nextFloat(), random, n % 5 - 1);

        for (int i = 0; i < kNumParams; ++i)
        {
            const auto& spec = getParamSpec (i);
            const float v = sound.values[(size_t) i];
            ASSERT_TRUE (v >= spec.min && v <= spec.max) << spec.id << " = " << v;
            if (spec.kind != ParamSpec::continuous)
            {
                ASSERT_TRUE (vt::test::isWhole (v)) << spec.id << " = " << v;
            }
        }
    }
}
