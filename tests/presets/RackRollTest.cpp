/*
 * Pins down how rollModuleKnobs moves the knobs of modules without a front role, and that it
 * leaves the rest of the rack alone. The fixture supplies the rack and the block that holds the
 * winds' switches; a wrapper rolls a copy, so before and after can be compared. Scripted dice log
 * the kind and order of the draws, while seeded generators are replayed by hand or compared by
 * seed to show that they took the same draws. The fixture's first added module sits at index 9 of
 * its wind, and several tests index from there.
 */
#include "RollChecks.h"

#include "params/LayerParams.h"
#include "params/ModuleKnobs.h"
#include "presets/RackRoll.h"

#include <gtest/gtest.h>

#include <set>

using namespace vuro::tolvane;
using vt::test::ScriptedDice;
using vt::test::seedFor;

namespace
{
// The default rack with modules added (no front role) to NORTE and ORIENTE, a cable and a
// morph target on one of them, and every wind on.
struct RackFixture
{
    // The members' own initialisers have run before this body, so the default rack and block are
    // in place when modules are added.
    RackFixture()
    {
        // Row 0 of a wind's stretch of the block is its on switch. Tests that need a wind off
        // clear that row themselves.
        for (int w = 0; w < kNumLayers; ++w)
            block[(size_t) (w * kRowsPerWind)] = 1.0f;

        // The order fixes the indices used further down: in wind 0 the LFO is module 9, STEPS 10
        // and OSC 11; in wind 2 the FILTER is module 9.
        add (0, typeLfo);
        add (0, typeSteps);
        add (0, typeOsc);
        add (2, typeFilter);
        add (2, typeDivide);

        // The cable and the morph refer to the LFO by id, so both hang on a module whose knobs do
        // get rolled.
        auto& north = rack.patches[0];
        north.cables.push_back ({ north.modules[9].id, 0, 3, 3, 0.5f, false, frontNone });
        rack.morphs.push_back ({ 0, north.modules[9].id, 1, 2, 0.5f });
    }

    // roleNone is what opens a module to the roll. Its x grows with the modules already there: 10
    // + 9 = 19 for the first one added to a wind.
    void add (int wind, ModuleType type)
    {
        auto& patch = rack.patches[(size_t) wind];
        patch.modules.push_back (makeModule (patch, type, 10.0f + (float) patch.modules.size(), 5.0f, roleNone));
    }

    Rack rack = makeDefaultRack();
    ParamSet block = makeDefaultParamSet();
};

// Takes the rack by value, so the caller's copy stays as the "before" state, and the generator by
// reference, so its seed afterwards shows what was drawn.
Rack rolled (Rack rack, const ParamSet& block, float amount, juce::Random& random, int layer)
{
    rollModuleKnobs (rack, block, amount, random, layer);
    return rack;
}

// The reference points into `rack` and holds only as long as that rack and its module list do.
const Module& lfoOf (const Rack& rack)
{
    return rack.patches[0].modules[9];
}
} // namespace

// A knob takes one float draw. A choice or switch takes one float to decide on a redraw and, if it
// applies, a whole-number draw for the new value; the dice log these as f and i.
TEST (RackRoll, OneDrawPerKnobAndOneMoreForARedrawnChoice)
{
    // LFO: WAVE (choice), RATE, SYNC (choice), AMOUNT, KEY RESET (switch), PHASE.
    RackFixture f;
    // Holding nothing but the LFO, this rack keeps other modules' draws out of the log.
    Rack only;
    only.patches[0].modules.push_back (lfoOf (f.rack));

    ScriptedDice none (0.999f);
    rollModuleKnobs (only, f.block, 1.0f, none, 0);   // 0.2 never beats 0.999
    EXPECT_EQ (none.log, "ffffff");

    // The previous roll moved the knobs, so the LFO goes back to its starting state first.
    only.patches[0].modules[0] = lfoOf (f.rack);
    ScriptedDice all (0.0f, true);
    rollModuleKnobs (only, f.block, 1.0f, all, 0);
    // Read by knob: WAVE fi, RATE f, SYNC fi, AMOUNT f, KEY RESET fi, PHASE f. The whole-number
    // draws come out at the top of their bounds, 6 of 7, 11 of 12 and 1 of 2.
    EXPECT_EQ (all.log, "fiffiffif");
    EXPECT_EQ (all.bounds, (std::vector<int> { 7, 12, 2 }));
    const Module& lfo = only.patches[0].modules[0];
    EXPECT_EQ (lfo.p[0], 6.0f);    // DRIFT
    EXPECT_EQ (lfo.p[2], 11.0f);   // 1/16T
    EXPECT_EQ (lfo.p[4], 1.0f);
    // The push is (2 * 0 - 1) * (0.5 * 1 + 0.08) = -0.58 of the knob, which is then held at 0.
    EXPECT_EQ (lfo.p[1], modFromKnob (typeLfo, 1, 0.0f));   // pushed down by the full 0.58

    ScriptedDice zero (0.0f);
    rollModuleKnobs (only, f.block, 0.0f, zero, 0);          // no redraw at amount 0
    EXPECT_EQ (zero.log, "ffffff");
}

// Writes the rules out a second time on a generator with the same seed. The draws must come in the
// roll's order, knob by knob, or the two drift apart.
TEST (RackRoll, KnobsMoveByTheRulesReplayedOnASecondGenerator)
{
    for (int n = 0; n < 50; ++n)
    {
        RackFixture f;
        Rack only;
        only.patches[0].modules.push_back (lfoOf (f.rack));
        const float a = 0.02f * (float) n;

        juce::Random random (seedFor (n)), replay (seedFor (n));
        const auto after = rolled (only, f.block, a, random, -1);

        const Module& before = only.patches[0].modules[0];
        std::array<float, kMaxModuleParams> expected = before.p;
        for (int i = 0; i < 6; ++i)
        {
            const int kind = getModuleSpec (typeLfo).params[(size_t) i].kind;
            // This draw is taken for every kind of knob, before it is known whether a choice will
            // be redrawn.
            const float r = replay.nextFloat();
            if (kind == ModuleParam::choice || kind == ModuleParam::toggle)
            {
                if (0.2f * a > r)
                    expected[(size_t) i] = (float) replay.nextInt ((int) getModuleSpec (typeLfo).params[(size_t) i].max + 1);
            }
            else
            {
                // At amount 0.5 the knob moves by up to 0.5 * 0.5 + 0.08 = 0.33 either way. The
                // move is made on the knob's 0 to 1 scale and converted back to the parameter's
                // units.
                const float k = juce::jlimit (0.0f, 1.0f, modToKnob (typeLfo, i, before.p[(size_t) i]) + (2.0f * r - 1.0f) * (0.5f * a + 0.08f));
                expected[(size_t) i] = modFromKnob (typeLfo, i, k);
            }
        }

        EXPECT_EQ (after.patches[0].modules[0].p, expected);
        // Equal seeds show that the roll took no draw beyond the ones replayed here.
        EXPECT_EQ (random.getSeed(), replay.getSeed());
    }
}

TEST (RackRoll, FixedSeedGivesFixedKnobs)
{
    RackFixture f;
    juce::Random random (4242);
    const auto rack = rolled (f.rack, f.block, 0.5f, random, -1);

    juce::Random again (4242);
    EXPECT_TRUE (rack == rolled (f.rack, f.block, 0.5f, again, -1));

    // The modules share one generator, so an extra or missing draw also shifts the values of the
    // knobs rolled after it.
    EXPECT_EQ (vt::test::drawsBetween (juce::Random (4242), random), 33);
    const Module& lfo = lfoOf (rack);
    EXPECT_NEAR (lfo.p[1], 8.074488f, 2.0e-5f);                        // RATE, Hz
    EXPECT_NEAR (lfo.p[3], 0.2860630f, 1.0e-6f);                       // AMOUNT
    EXPECT_NEAR (rack.patches[2].modules[9].p[1], 14183.40f, 0.05f);  // the added FILTER's CUTOFF
}

// Rolls at full amount, where a stray change would be largest, and compares every module,
// including the ones with a role.
TEST (RackRoll, OnlyAddedModulesKnobsMove)
{
    for (int n = 0; n < 100; ++n)
    {
        RackFixture f;
        juce::Random random (seedFor (n));
        const auto rack = rolled (f.rack, f.block, 1.0f, random, -1);

        EXPECT_TRUE (rack.morphs == f.rack.morphs);
        for (int w = 0; w < kNumLayers; ++w)
        {
            const auto& before = f.rack.patches[(size_t) w];
            const auto& after = rack.patches[(size_t) w];
            // The sizes are asserted because the loops below index both racks with the same
            // number.
            ASSERT_EQ (after.modules.size(), before.modules.size());
            EXPECT_EQ (after.sample, before.sample);
            EXPECT_EQ (after.next, before.next);
            ASSERT_EQ (after.cables.size(), before.cables.size());
            for (size_t c = 0; c < after.cables.size(); ++c)
            {
                EXPECT_EQ (after.cables[c].a, before.cables[c].a);
                EXPECT_EQ (after.cables[c].b, before.cables[c].b);
                EXPECT_EQ (after.cables[c].amount, before.cables[c].amount);
            }

            for (size_t m = 0; m < after.modules.size(); ++m)
            {
                const Module& was = before.modules[m];
                const Module& is = after.modules[m];
                EXPECT_EQ (is.id, was.id);
                EXPECT_EQ (is.type, was.type);
                EXPECT_EQ (is.x, was.x);
                EXPECT_EQ (is.y, was.y);
                EXPECT_EQ (is.role, was.role);
                if (was.role != roleNone)
                {
                    EXPECT_EQ (is.p, was.p) << "role module " << was.id << " of wind " << w;
                }

                const ModuleSpec& spec = getModuleSpec (is.type);
                for (int i = 0; i < kMaxModuleParams; ++i)
                {
                    const float v = is.p[(size_t) i];
                    // Slots past the module type's own parameters carry no knob, and the roll must
                    // leave them as they were.
                    if (i >= spec.numParams)
                    {
                        EXPECT_EQ (v, was.p[(size_t) i]);
                        continue;
                    }
                    const auto& param = spec.params[(size_t) i];
                    ASSERT_TRUE (v >= param.min && v <= param.max) << spec.name << " " << param.name << " = " << v;
                    if (param.kind != ModuleParam::continuous)
                    {
                        ASSERT_TRUE (vt::test::isWhole (v)) << spec.name << " " << param.name << " = " << v;
                    }
                }
            }
        }
    }
}

// At amount 0 the redraw chance is 0.2 * 0, so choices and switches hold, while knobs still move
// by up to 0.08.
TEST (RackRoll, AmountZeroNudgesKnobsAndLeavesChoices)
{
    std::set<int> choicesSeen;
    float widest = 0.0f;
    for (int n = 0; n < 200; ++n)
    {
        RackFixture f;
        juce::Random random (seedFor (n));
        const auto rack = rolled (f.rack, f.block, 0.0f, random, -1);

        for (int w : { 0, 2 })
        {
            // Modules from index 9 on are the added ones; winds 0 and 2 are the two that have any.
            for (size_t m = 9; m < rack.patches[(size_t) w].modules.size(); ++m)
            {
                const Module& was = f.rack.patches[(size_t) w].modules[m];
                const Module& is = rack.patches[(size_t) w].modules[m];
                const ModuleSpec& spec = getModuleSpec (is.type);
                for (int i = 0; i < spec.numParams; ++i)
                {
                    const int kind = spec.params[(size_t) i].kind;
                    if (kind == ModuleParam::choice || kind == ModuleParam::toggle)
                    {
                        ASSERT_EQ (is.p[(size_t) i], was.p[(size_t) i]);
                    }
                    else if (kind == ModuleParam::continuous)
                    {
                        const float moved = std::abs (modToKnob (is.type, i, is.p[(size_t) i]) - modToKnob (is.type, i, was.p[(size_t) i]));
                        ASSERT_LE (moved, 0.08f + 1.0e-5f) << spec.name << " " << spec.params[(size_t) i].name;
                        widest = std::max (widest, moved);
                    }
                }
            }
        }
    }
    // Guards against a roll that hardly moves at all, which would pass the upper limit above.
    EXPECT_GT (widest, 0.07f);
}

// Mode 3 is FM. A roll must not bring an oscillator into it, nor take one out that is already
// there.
TEST (RackRoll, AddedOscillatorsNeverBecomeFm)
{
    std::set<int> modes;
    for (int n = 0; n < 400; ++n)
    {
        RackFixture f;
        f.add (1, typeOsc);
        f.rack.patches[1].modules.back().p[0] = 3.0f;   // this one is FM already
        juce::Random random (seedFor (n));
        const auto rack = rolled (f.rack, f.block, 1.0f, random, -1);

        // Module 11 of wind 0 is the fixture's OSC; the set gathers each mode it ends up in.
        modes.insert ((int) rack.patches[0].modules[11].p[0]);
        ASSERT_EQ (rack.patches[1].modules.back().p[0], 3.0f);
    }
    EXPECT_EQ (modes, (std::set<int> { 0, 1, 2 }));
}

// With COMB and FOLD added, each of the four winds has something to roll, so a wind that stays the
// same was left out by choice.
TEST (RackRoll, WhichWindsAreRolled)
{
    RackFixture f;
    f.add (1, typeComb);
    f.add (3, typeFold);
    const auto changed = [&] (const Rack& rack) {
        std::set<int> winds;
        for (int w = 0; w < kNumLayers; ++w)
            if (rack.patches[(size_t) w] != f.rack.patches[(size_t) w])
                winds.insert (w);
        return winds;
    };

    // From THE TORVELLA's page, the winds that are on.
    auto block = f.block;
    block[(size_t) (1 * kRowsPerWind)] = 0.0f;
    // A switch at 0.4 counts as off, so wind 2 is missing from the result although it has modules
    // to roll.
    block[(size_t) (2 * kRowsPerWind)] = 0.4f;
    juce::Random random (seedFor (1));
    EXPECT_EQ (changed (rolled (f.rack, block, 0.5f, random, -1)), (std::set<int> { 0, 3 }));

    // A wind's page: that wind, on or off.
    juce::Random r2 (seedFor (2));
    EXPECT_EQ (changed (rolled (f.rack, block, 0.5f, r2, 1)), (std::set<int> { 1 }));

    // No wind: nothing drawn.
    for (int layer : { 4, 7 })
    {
        juce::Random r3 (seedFor (3));
        EXPECT_TRUE (rolled (f.rack, block, 1.0f, r3, layer) == f.rack);
        EXPECT_EQ (r3.getSeed(), seedFor (3));
    }

    // Winds with only their role modules give nothing to roll.
    juce::Random r4 (seedFor (4));
    EXPECT_TRUE (rolled (makeDefaultRack(), f.block, 1.0f, r4, -1) == makeDefaultRack());
    // An unchanged seed shows that role modules are passed over without using up draws.
    EXPECT_EQ (r4.getSeed(), seedFor (4));
}
