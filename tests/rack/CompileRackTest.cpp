/*
 * Builds small patches in memory, compiles them and checks the evaluation order, resolved inputs,
 * delay lines, output, morphs and samples of the compiled layers. Build makes a patch, compileOne
 * compiles it as layer 0, and describe turns the compiled layer into one line of text that a test
 * can compare. Two numberings meet here: patches, cables and morph targets name modules by id,
 * from 1, while a compiled layer refers to them by index in evaluation order, from 0. describe
 * turns the indexes back into ids.
 */
#include "rack/CompileRack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace vuro::tolvane;

namespace
{
using Samples = std::array<std::shared_ptr<const SampleData>, kNumLayers>;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

/** A patch made module by module; ids run 1, 2, 3... in the order the modules are added. */
struct Build
{
    // Open to the tests, which edit modules before compiling. A chain that ends in .patch copies
    // it out before the temporary Build is gone.
    Patch patch;

    Build& add (ModuleType type, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            patch.modules.push_back (makeModule (patch, type, 0.0f, 0.0f, roleNone));
        return *this;
    }

    // The first pair is the source's id and output port, the second the destination's id and input
    // port: cable (3, 0, 2, 0) shows up in describe as "2 0*<-3.0". Nothing is checked here, so
    // tests can make cables with ids and ports that do not exist.
    Build& cable (int a, int ap, int b, int bp, int front = frontNone, bool muted = false, float amount = 1.0f)
    {
        // The braces follow the order of the cable's fields, where amount and muted come before
        // front, unlike the parameters above.
        patch.cables.push_back ({ a, ap, b, bp, amount, muted, front });
        return *this;
    }

    Build& muted (int a, int ap, int b, int bp) { return cable (a, ap, b, bp, frontNone, true); }
};

// The patch goes into layer 0, so morphs meant for it must name layer 0. The empty sample list
// leaves the choice of sample to compileRack.
std::unique_ptr<CompiledRack> compileOne (const Patch& patch, std::vector<MorphTarget> morphs = {})
{
    Rack rack;
    rack.patches[0] = patch;
    rack.morphs = std::move (morphs);
    return compileRack (rack, {});
}

/** The compiled layer as text: the modules in evaluation order by id, " | " between them, and
    after each id its ports that have inputs: "k<-" ("k*<-" when patched) and the entries as
    "sourceId.port", with "f" and the front destination for a front cable and "x" and the
    amount when it is not 1. Along the way it checks the layout the audio thread relies on:
    ports laid out back to back in `inputs`, unused ports and unused module slots empty. */
std::string describe (const CompiledLayer& layer)
{
    std::string text;
    // The number of entries seen so far, which is where the next port's list has to begin.
    int next = 0;

    for (int i = 0; i < layer.count; ++i)
    {
        const auto& m = layer.modules[(size_t) i];
        text += (i > 0 ? " | " : "") + std::to_string (m.id);
        // Ports are counted by the module's type; the arrays always have kMaxPorts places, and
        // those past this count must stay zero.
        const int ports = getModuleSpec (m.type).numInputs;

        for (int k = 0; k < kMaxPorts; ++k)
        {
            if (k >= ports)
            {
                EXPECT_EQ (m.inputStart[(size_t) k], 0);
                EXPECT_EQ (m.inputCount[(size_t) k], 0);
                EXPECT_FALSE (m.patched[(size_t) k]);
                continue;
            }

            // A port without entries still gets the running position: counts of 2, 0 and 1 need
            // starts of 0, 2 and 2, and a total of 3.
            EXPECT_EQ (m.inputStart[(size_t) k], next) << "module " << m.id << " port " << k;
            next += m.inputCount[(size_t) k];
            if (m.inputCount[(size_t) k] == 0)
            {
                // A port with no entries may not claim to be patched.
                EXPECT_FALSE (m.patched[(size_t) k]);
                continue;
            }

            text += " " + std::to_string (k) + (m.patched[(size_t) k] ? "*" : "") + "<-";
            for (int e = 0; e < m.inputCount[(size_t) k]; ++e)
            {
                const auto& in = layer.inputs[(size_t) (m.inputStart[(size_t) k] + e)];
                EXPECT_TRUE (in.module >= 0 && in.module < layer.count);
                // An entry holds the source's index in this layer, which is looked up to print its
                // id.
                text += (e > 0 ? "," : "") + std::to_string (layer.modules[(size_t) in.module].id) + "." + std::to_string (in.port);
                if (in.front != frontNone)
                    text += "f" + std::to_string (in.front);
                if (in.amount != 1.0f)
                    text += "x" + juce::String (in.amount).toStdString();
            }
        }
    }

    // The ports' counts add up to the whole list, so no entry is left that belongs to no port.
    EXPECT_EQ ((size_t) next, layer.inputs.size());

    for (int i = layer.count; i < kMaxModules; ++i)
    {
        const auto& m = layer.modules[(size_t) i];
        EXPECT_TRUE (m.type == 0 && m.role == roleNone && m.id == 0 && m.delaySlot == -1) << "slot " << i;
    }

    return text;
}

// One row of the table below. The patch is a function, so it is built when its row runs. The
// expected text is in describe's form: "6 0*<-3.0,4.0 1<-2.0f2" is module 6, fed on port 0 by
// modules 3 and 4, and on port 1 by a front cable alone, hence no star.
struct Case
{
    const char* what;
    std::function<Patch()> patch;
    const char* expected;
};

TEST (CompileRack, OrdersModulesAndResolvesCables)
{
    // In the larger cycle row, modules 1 and 2 feed each other and 4 feeds 1. Only 3 and 4 are
    // ready, so they go first; then 1 is taken as the lowest position left, although 2 has not
    // run, and 2 follows.
    const std::vector<Case> cases {
        { "the default patch", [] { return makeDefaultPatch(); },
          "1 | 2 | 3 0*<-1.0,2.0f1 3<-2.0f3 | 4 | 5 | 6 0*<-3.0,4.0 1<-2.0f2 2*<-5.0 | 7 | 8 0*<-6.0 1*<-7.0 2<-2.0f4 | 9 0*<-8.0 2<-2.0f5" },
        { "an empty patch", [] { return Patch {}; }, "" },
        { "a chain stored backwards (OUT, VCA, OSC)",
          [] { return Build().add (typeOut).add (typeVca).add (typeOsc).cable (3, 0, 2, 0).cable (2, 0, 1, 0).patch; },
          "3 | 2 0*<-3.0 | 1 0*<-2.0" },
        { "no cables: stored order", [] { return Build().add (typeVca).add (typeOsc).add (typeOut).add (typeLfo).patch; },
          "1 | 2 | 3 | 4" },
        { "fan-in: inputs in cable order, ready modules in stored order",
          [] { return Build().add (typeOsc).add (typeNoise).add (typeSine).add (typeMix).cable (3, 0, 4, 0).cable (1, 0, 4, 0).cable (2, 0, 4, 1).patch; },
          "1 | 2 | 3 | 4 0*<-3.0,1.0 1*<-2.0" },
        { "fan-out: a source placed before all it feeds",
          [] { return Build().add (typeVca).add (typeVca).add (typeLfo).cable (3, 1, 1, 1).cable (3, 0, 2, 2).patch; },
          "3 | 1 1*<-3.1 | 2 2*<-3.0" },
        { "two modules feeding each other: the lower stored position first",
          [] { return Build().add (typeVca).add (typeVca).cable (1, 0, 2, 0).cable (2, 0, 1, 0).patch; },
          "1 0*<-2.0 | 2 0*<-1.0" },
        { "a cycle waits until nothing else is ready, then breaks at the lowest position left",
          [] { return Build().add (typeVca).add (typeVca).add (typeVca).add (typeOsc).cable (1, 0, 2, 0).cable (2, 0, 1, 0).cable (4, 0, 1, 0).patch; },
          "3 | 4 | 1 0*<-2.0,4.0 | 2 0*<-1.0" },
        { "a muted cable orders but adds no input",
          [] { return Build().add (typeVca).add (typeOsc).muted (2, 0, 1, 0).patch; }, "2 | 1" },
        { "a self-cable changes no order and feeds the module itself",
          [] { return Build().add (typeVca).add (typeVca).cable (1, 0, 1, 1).patch; }, "1 1*<-1.0 | 2" },
        { "front cables: 1..5 carried and not patching, 0 and above 5 dropped, any negative ordinary",
          [] { return Build().add (typeLfo).add (typeOsc).cable (1, 0, 2, 0, 1).cable (1, 0, 2, 1, 0).cable (1, 0, 2, 2, 6)
                         .cable (1, 0, 2, 2, 99).cable (1, 1, 2, 3, -3).cable (1, 0, 2, 3, 5).patch; },
          "1 | 2 0<-1.0f1 3*<-1.1,1.0f5" },
        { "front cables still order their modules",
          [] { return Build().add (typeOsc).add (typeLfo).cable (2, 0, 1, 3, 3).cable (2, 0, 1, 1, 7).patch; }, "2 | 1 3<-2.0f3" },
        { "ports outside the types' ranges give no input",
          [] { return Build().add (typeLfo).add (typeVca).cable (1, 2, 2, 0).cable (1, -1, 2, 0).cable (1, 0, 2, 3).cable (1, 0, 2, -1)
                         .cable (1, 1, 2, 2).patch; },
          "1 | 2 2*<-1.1" },
        { "ids that no module bears give no input and no order",
          [] { return Build().add (typeVca).add (typeOsc).cable (77, 0, 1, 0).cable (2, 0, 77, 0).cable (0, 0, 1, 0).patch; }, "1 | 2" },
        { "amounts are carried; amounts that are not numbers are dropped",
          [] { return Build().add (typeOsc).add (typeVca).cable (1, 0, 2, 0, frontNone, false, nan).cable (1, 0, 2, 0, frontNone, false, inf)
                         .cable (1, 0, 2, 0, frontNone, false, -2.5f).cable (1, 0, 2, 1, 2, false, -inf).patch; },
          "1 | 2 0*<-1.0x-2.5" },
        { "the same ends twice give two inputs",
          [] { return Build().add (typeOsc).add (typeVca).cable (1, 0, 2, 0).cable (1, 0, 2, 0, 4).cable (1, 0, 2, 0).patch; },
          "1 | 2 0*<-1.0,1.0f4,1.0" },
    };

    for (const auto& c : cases)
    {
        const auto compiled = compileOne (c.patch());
        EXPECT_EQ (describe (compiled->layers[0]), c.expected) << c.what;
    }
}

TEST (CompileRack, DefaultPatchCompilesToItsStoredOrder)
{
    const auto compiled = compileRack (makeDefaultRack(), {});
    for (const auto& layer : compiled->layers)
    {
        EXPECT_EQ (layer.count, 9);
        // The index counts from 0, so the OUT with id 9 is at index 8.
        EXPECT_EQ (layer.outIndex, 8);
        EXPECT_TRUE (layer.hasEnvelope);
        // Module 3 has 3 inputs, 6 has 4, 8 has 3 and 9 has 2, front cables included: 12 in all.
        EXPECT_EQ (layer.inputs.size(), 12u);
        EXPECT_TRUE (layer.morphs.empty());
        const std::array<int, 9> roles { roleKeyboard, roleLfo, roleOsc, roleNoise, roleFilterEnv, roleFilter, roleAmpEnv, roleVca, roleOut };
        for (int i = 0; i < 9; ++i)
        {
            const auto& m = layer.modules[(size_t) i];
            EXPECT_EQ (m.id, i + 1);
            EXPECT_EQ (m.role, roles[(size_t) i]);
            EXPECT_EQ (m.delaySlot, -1);
        }
        // The ENV modules carry their own settings, not the catalogue's.
        EXPECT_EQ (layer.modules[6].p[1], 600.0f);
        EXPECT_EQ (layer.modules[6].p[2], 0.8f);
    }
}

TEST (CompileRack, EmptyPatchCompilesToNothing)
{
    // The morph names module 1, which an empty patch does not have, so it has to be dropped.
    const auto compiled = compileOne ({}, { { 0, 1, 0, 0, 0.5f } });
    const auto& layer = compiled->layers[0];
    EXPECT_EQ (layer.count, 0);
    EXPECT_TRUE (layer.inputs.empty());
    EXPECT_TRUE (layer.morphs.empty());
    EXPECT_EQ (layer.outIndex, -1);
    EXPECT_FALSE (layer.hasEnvelope);
    // Even a layer without modules gets a sample, so the pointer is not null.
    EXPECT_EQ (layer.sample, getBuiltInSnow());
}

TEST (CompileRack, KeepsOnlyTheFirstThirtyTwoModules)
{
    // Forty VCAs: 35 feeds 1, 1 feeds 36, 3 feeds 2, and a morph on 35.
    const auto patch = Build().add (typeVca, 40).cable (35, 0, 1, 0).cable (1, 0, 36, 0).cable (3, 0, 2, 1).patch;
    // Module 35 is past the limit, so its morph goes; module 32 is the last one kept, and so is
    // its morph.
    const auto compiled = compileOne (patch, { { 0, 35, 0, 0, 0.5f }, { 0, 32, 1, 2, -0.5f } });
    const auto& layer = compiled->layers[0];

    ASSERT_EQ (layer.count, 32);
    // The cables 35 to 1 and 1 to 36 each lose an end and give neither input nor order, so 1 comes
    // first. Module 2 waits for 3 and then goes ahead of 4: after each module placed, the lowest
    // stored position that is ready is next.
    std::string expected = "1 | 3 | 2 1*<-3.0";
    for (int id = 4; id <= 32; ++id)
        expected += " | " + std::to_string (id);
    EXPECT_EQ (describe (layer), expected);

    ASSERT_EQ (layer.morphs.size(), 1u);
    // Only 2 and 3 change places, so from id 4 on the index is the id less one.
    EXPECT_EQ (layer.morphs[0].module, 31);
    EXPECT_EQ (layer.modules[31].id, 32);
}

TEST (CompileRack, GivesDelayLinesToTheFirstTwoCombsOrDelaysInEvaluationOrder)
{
    // Stored DELAY 1, COMB 2, DELAY 3, OSC 4, DELAY 5; COMB 2 feeds DELAY 3 feeds DELAY 1, so
    // the order is COMB 2, DELAY 3, DELAY 1, OSC 4, DELAY 5: the DELAY stored first gets none.
    const auto patch = Build().add (typeDelay).add (typeComb).add (typeDelay).add (typeOsc).add (typeDelay).cable (3, 0, 1, 0).cable (2, 0, 3, 0).patch;
    const auto compiled = compileOne (patch);
    const auto& layer = compiled->layers[0];
    EXPECT_EQ (describe (layer), "2 | 3 0*<-2.0 | 1 0*<-3.0 | 4 | 5");

    const std::array<int, 5> slots { 0, 1, -1, -1, -1 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (layer.modules[(size_t) i].delaySlot, slots[(size_t) i]) << i;
    EXPECT_FALSE (layer.hasEnvelope);
    EXPECT_EQ (layer.outIndex, -1);
}

TEST (CompileRack, OutIsTheFirstOutInEvaluationOrder)
{
    // OUT 1 is stored first but waits on the VCA; OUT 3 is ready at once.
    const auto patch = Build().add (typeOut).add (typeVca).add (typeOut).add (typeAd).cable (2, 0, 1, 0).cable (4, 0, 2, 1).patch;
    const auto compiled = compileOne (patch);
    const auto& layer = compiled->layers[0];
    EXPECT_EQ (describe (layer), "3 | 4 | 2 1*<-4.0 | 1 0*<-2.0");
    // AD 4 has to run before VCA 2, and VCA 2 before OUT 1, which puts OUT 1 at index 3. OUT 3 at
    // index 0 is therefore the one chosen.
    EXPECT_EQ (layer.outIndex, 0);
    EXPECT_TRUE (layer.hasEnvelope);   // an AD counts as an envelope
}

TEST (CompileRack, ResolvesMorphTargetsOfItsOwnLayer)
{
    Rack rack;
    // Layer 0: ENV 1 (five parameters), OSC 2 (eight), and OSC 2 feeding ENV 1 so the order is 2, 1.
    rack.patches[0] = Build().add (typeEnv).add (typeOsc).cable (2, 0, 1, 0).patch;
    rack.patches[1] = Build().add (typeOsc).patch;
    // Each entry gives layer, module id, parameter, source group and range. The dropped ones have
    // one bad field each, so every check is tried by itself.
    rack.morphs = {
        { 0, 1, 4, 3, 0.25f },     // kept: ENV's VEL
        { 1, 1, 7, 0, -1.0f },     // kept, in layer 1
        { 0, 1, 9, 0, 0.5f },      // ENV has no parameter 9
        { 0, 1, -1, 0, 0.5f },     // no parameter -1
        { 0, 9, 0, 0, 0.5f },      // no module 9
        { 0, 2, 7, 8, 0.5f },      // no group 8
        { 0, 2, 7, -1, 0.5f },     // no group -1
        { 0, 2, 7, 1, nan },       // no range
        { 0, 2, 7, 1, -inf },
        { 0, 2, 7, 7, -0.75f },    // kept: OSC's LEVEL, group 7
        { 5, 2, 0, 0, 0.5f },      // no layer 5
    };

    const auto compiled = compileRack (rack, {});
    const auto& morphs = compiled->layers[0].morphs;
    ASSERT_EQ (morphs.size(), 2u);
    // The target named module id 1; the compiled morph holds the index, which is 1 because OSC 2
    // runs first at index 0. Kept morphs stay in their stored order.
    EXPECT_EQ (morphs[0].module, 1);   // ENV 1 is evaluated second
    EXPECT_EQ (morphs[0].param, 4);
    EXPECT_EQ (morphs[0].source, 3);
    EXPECT_EQ (morphs[0].range, 0.25f);
    EXPECT_EQ (morphs[1].module, 0);
    EXPECT_EQ (morphs[1].param, 7);
    EXPECT_EQ (morphs[1].source, 7);
    EXPECT_EQ (morphs[1].range, -0.75f);

    // The morph for layer 1 is resolved against that layer's own patch, where module 1 is an OSC
    // and has a parameter 7. ENV, which is module 1 in layer 0, has only five.
    ASSERT_EQ (compiled->layers[1].morphs.size(), 1u);
    EXPECT_EQ (compiled->layers[1].morphs[0].param, 7);
    EXPECT_TRUE (compiled->layers[2].morphs.empty());
}

TEST (CompileRack, EveryLayerHasASample)
{
    auto own = std::make_shared<SampleData>();
    own->data.assign (100, 0.1f);
    // Filled while it can still be changed, then shared as const, the form compileRack takes.
    const std::shared_ptr<const SampleData> mine = own;

    const Rack rack = makeDefaultRack();
    // The place in the list is the layer: only layer 1 brings its own sample, and a null entry
    // falls back to the built-in one.
    const auto first = compileRack (rack, { nullptr, mine, nullptr, nullptr });
    const auto second = compileRack (rack, {});

    // Each call makes a new compiled rack, even from the same Rack.
    EXPECT_NE (first.get(), second.get());
    EXPECT_EQ (first->layers[0].sample, getBuiltInSnow());
    EXPECT_EQ (first->layers[1].sample, mine);
    EXPECT_EQ (second->layers[1].sample, getBuiltInSnow());
    // Shared pointers compare by address, so both racks hold the same built-in sample object, not
    // two equal copies.
    EXPECT_EQ (first->layers[3].sample, second->layers[3].sample);
}

TEST (CompileRack, CarriesStoredValuesButNeverNonFiniteKnobs)
{
    Build b;
    b.add (typeFilter).add (typeOsc);
    // A reference into the modules vector. The cable added below goes into another vector, but
    // adding a module after this point could move the modules and leave the reference dangling.
    auto& filter = b.patch.modules[0];
    filter.role = roleFilter;
    filter.p[0] = 1234.0f;
    filter.p[1] = nan;
    filter.p[11] = inf;   // beyond FILTER's parameters
    auto& odd = b.patch.modules[1];
    odd.type = 99;        // not a type: kept as it is (the interpreter skips it), counted as OUT's ports
    odd.role = 42;
    b.cable (1, 0, 2, 2);

    const auto compiled = compileOne (b.patch);
    const auto& layer = compiled->layers[0];
    ASSERT_EQ (layer.count, 2);
    const auto& m = layer.modules[0];
    EXPECT_EQ (m.type, typeFilter);
    EXPECT_EQ (m.role, roleFilter);
    EXPECT_EQ (m.p[0], 1234.0f);
    // A knob that is not a number falls back to the default its type's catalogue entry gives.
    EXPECT_EQ (m.p[1], getModuleSpec (typeFilter).params[1].def);
    // FILTER has no parameter 11 and so no default for it; the infinity becomes 0.
    EXPECT_EQ (m.p[11], 0.0f);
    EXPECT_EQ (layer.modules[1].type, 99);
    EXPECT_EQ (layer.modules[1].role, 42);
    // The unknown type borrows OUT's ports but is not taken for the layer's output.
    EXPECT_EQ (layer.outIndex, -1);
    // The cable into port 2 survives because the unknown type is given OUT's ports. describe asks
    // getModuleSpec for the same type, so it reads the layout with the same port count.
    EXPECT_EQ (describe (layer), "1 | 2 2*<-1.0");
}
} // namespace
