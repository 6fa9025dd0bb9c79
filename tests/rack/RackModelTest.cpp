/*
 * Checks the rack model: what the default patch and rack hold, how ids are given out, which cables
 * may be made, what equality compares, and how patches with no ids left are renumbered. Two
 * tables, kDefaultModules and kDefaultCables, state the expected default patch by position, so
 * list order is tested as well as content. Most tests start from makeDefaultPatch or
 * makeDefaultRack, change one thing and look at the result. The connection rules run as a table of
 * named cases through the CanConnect fixture, with the special ones in a test of their own.
 */
#include "rackmodel/RackModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace vuro::tolvane;

namespace
{
// One row of the expected default patch. It has no parameter values, because a separate test
// checks those against the module catalogue.
struct ExpectedModule
{
    int id;
    ModuleType type;
    float x, y;
    Role role;
};

// Rows are matched to patch.modules by index. The ids run from 1 to 9 without a gap, which is why
// the patch's next id must be 10.
const ExpectedModule kDefaultModules[] = {
    { 1, typeKeyboard, 0, 0, roleKeyboard },
    { 2, typeLfo, 0, 1, roleLfo },
    { 3, typeOsc, 1, 0, roleOsc },
    { 4, typeNoise, 1, 1, roleNoise },
    { 5, typeEnv, 3, 1, roleFilterEnv },
    { 6, typeFilter, 3, 0, roleFilter },
    { 7, typeEnv, 5, 1, roleAmpEnv },
    { 8, typeVca, 5, 0, roleVca },
    { 9, typeOut, 6, 0, roleOut },
};

struct ExpectedCable
{
    // Output ports are left out because the wiring test expects ap to be 0 on all of these cables.
    // A front of -1 marks an ordinary cable; 1 to 5 name a front destination.
    int a, b, bp, front;
};

// The order is part of the contract: seven ordinary cables come first, then five front cables.
// Other tests pick cables by index, such as cables[1] for OSC > FILTER IN.
const ExpectedCable kDefaultCables[] = {
    { 1, 3, 0, -1 }, // KEYBOARD PITCH > OSC PITCH
    { 3, 6, 0, -1 }, // OSC > FILTER IN
    { 4, 6, 0, -1 }, // NOISE > FILTER IN
    { 5, 6, 2, -1 }, // FILTER ENV > FILTER ENV
    { 6, 8, 0, -1 }, // FILTER > VCA IN
    { 7, 8, 1, -1 }, // AMP ENV > VCA CTRL
    { 8, 9, 0, -1 }, // VCA > OUT L
    { 2, 3, 0, 1 },  // LFO > OSC PITCH, front PITCH
    { 2, 6, 1, 2 },  // LFO > FILTER CUTOFF, front CUTOFF
    { 2, 3, 3, 3 },  // LFO > OSC SHAPE, front SHAPE
    { 2, 8, 2, 4 },  // LFO > VCA AM, front AMP
    { 2, 9, 2, 5 },  // LFO > OUT PAN, front PAN
};

// Returns a copy of the first module with this id. A missing id records a failure without stopping
// the test, and the caller goes on with a default Module.
Module moduleOf (const Patch& patch, int id)
{
    for (const auto& m : patch.modules)
        if (m.id == id)
            return m;
    ADD_FAILURE() << "no module " << id;
    return {};
}
} // namespace

TEST (RackModel, DefaultPatchHoldsTheNineModules)
{
    const Patch patch = makeDefaultPatch();
    EXPECT_EQ (patch.next, 10);
    EXPECT_TRUE (patch.sample.isEmpty());
    // This must stop the test on a mismatch, since the loop below indexes both lists with one
    // counter and would run past the shorter one.
    ASSERT_EQ (patch.modules.size(), std::size (kDefaultModules));

    for (size_t i = 0; i < patch.modules.size(); ++i)
    {
        const Module& m = patch.modules[i];
        const ExpectedModule& e = kDefaultModules[i];
        EXPECT_EQ (m.id, e.id);
        EXPECT_EQ (m.type, e.type) << "module " << e.id;
        EXPECT_EQ (m.x, e.x) << "module " << e.id;
        EXPECT_EQ (m.y, e.y) << "module " << e.id;
        EXPECT_EQ (m.role, e.role) << "module " << e.id;
    }
}

TEST (RackModel, DefaultPatchParametersAreCatalogueDefaultsExceptTheEnvelopes)
{
    const Patch patch = makeDefaultPatch();

    // These differ from the ENV defaults of 2, 400, 0.7, 300, 0.3 that
    // MakeModuleTakesNextAndBumpsIt checks. Both envelopes are ENV modules, so their role is what
    // tells them apart here.
    const std::array<float, 5> filterEnv { 2.0f, 500.0f, 0.3f, 400.0f, 0.2f };
    const std::array<float, 5> ampEnv { 3.0f, 600.0f, 0.8f, 350.0f, 0.4f };

    for (const Module& m : patch.modules)
    {
        const ModuleSpec& spec = getModuleSpec (m.type);
        for (int i = 0; i < kMaxModuleParams; ++i)
        {
            // Slots past the type's own parameter count must be zero. An ENV has five parameters,
            // so slots 5 to 11 are expected to hold 0.
            float expected = i < spec.numParams ? spec.params[(size_t) i].def : 0.0f;
            if (m.role == roleFilterEnv && i < 5)
                expected = filterEnv[(size_t) i];
            if (m.role == roleAmpEnv && i < 5)
                expected = ampEnv[(size_t) i];
            EXPECT_EQ (m.p[(size_t) i], expected) << spec.name << " (id " << m.id << ") param " << i;
        }
    }

    EXPECT_EQ (moduleOf (patch, 4).p[1], 0.0f) << "the noise starts silent";
}

TEST (RackModel, DefaultPatchWiring)
{
    const Patch patch = makeDefaultPatch();
    ASSERT_EQ (patch.cables.size(), std::size (kDefaultCables));

    for (size_t i = 0; i < patch.cables.size(); ++i)
    {
        const Cable& c = patch.cables[i];
        const ExpectedCable& e = kDefaultCables[i];
        EXPECT_EQ (c.a, e.a) << "cable " << i;
        EXPECT_EQ (c.ap, 0) << "cable " << i;
        EXPECT_EQ (c.b, e.b) << "cable " << i;
        EXPECT_EQ (c.bp, e.bp) << "cable " << i;
        EXPECT_EQ (c.amount, 1.0f) << "cable " << i;
        EXPECT_FALSE (c.muted) << "cable " << i;
        EXPECT_EQ (c.front, e.front) << "cable " << i;

        // Every cable joins ports its modules have.
        EXPECT_LT (c.ap, getModuleSpec (moduleOf (patch, c.a).type).numOutputs) << "cable " << i;
        EXPECT_LT (c.bp, getModuleSpec (moduleOf (patch, c.b).type).numInputs) << "cable " << i;
    }
}

TEST (RackModel, DefaultRackIsFourIndependentDefaultPatches)
{
    Rack rack = makeDefaultRack();
    EXPECT_TRUE (rack.morphs.empty());
    for (const auto& patch : rack.patches)
    {
        EXPECT_EQ (patch, makeDefaultPatch());
        // Checked on its own because patch equality ignores next, so the line above would pass
        // with a wrong value.
        EXPECT_EQ (patch.next, 10);
    }

    // A copy owns its contents: changing it leaves the original alone.
    Rack copy = rack;
    // Changes a value inside a nested list and a string, so a copy that shared either with the
    // original would show up in the comparison below.
    copy.patches[2].modules[0].p[0] = 5.0f;
    copy.patches[2].sample = "/tmp/x.wav";
    EXPECT_EQ (rack.patches[2], makeDefaultPatch());
    EXPECT_NE (copy, rack);
}

TEST (RackModel, MakeModuleTakesNextAndBumpsIt)
{
    // Starting at 17 rather than the default shows that the id is read from next and not from the
    // number of modules, which is zero here.
    Patch patch;
    patch.next = 17;
    const Module m = makeModule (patch, typeEnv, 2.5f, 7.0f, roleAmpEnv);
    EXPECT_EQ (m.id, 17);
    EXPECT_EQ (patch.next, 18);
    EXPECT_TRUE (patch.modules.empty()) << "the module is not inserted";
    EXPECT_EQ (m.type, typeEnv);
    EXPECT_EQ (m.x, 2.5f);
    EXPECT_EQ (m.y, 7.0f);
    EXPECT_EQ (m.role, roleAmpEnv);

    const std::array<float, 12> envDefaults { 2.0f, 400.0f, 0.7f, 300.0f, 0.3f, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ (m.p, envDefaults) << "five defaults, then zeros";
}

TEST (RackModel, MakeModuleClampsTheTypeOnlyForItsDefaults)
{
    Patch patch;
    // 40 lies beyond the last module type. The lookup of defaults falls back to the last type,
    // OUT, so p[0] becomes 1 while the stored type stays 40. The id is 1 because a fresh patch
    // starts counting there.
    const Module m = makeModule (patch, (ModuleType) 40, 0, 0, roleNone);
    EXPECT_EQ (m.type, 40) << "stored unchanged";
    EXPECT_EQ (m.p[0], 1.0f) << "OUT's LEVEL default";
    EXPECT_EQ (m.p[1], 0.0f);
    EXPECT_EQ (m.id, 1);
}

// One question to canConnect: output ap of module a into input bp of module b. The text names the
// case in test output.
struct ConnectCase
{
    const char* what;
    int a, ap, b, bp;
    bool expected;
};

// GoogleTest finds this overload by the argument's type and prints the case's words instead of its
// raw bytes.
void PrintTo (const ConnectCase& c, std::ostream* os) { *os << c.what; }

class CanConnect : public ::testing::TestWithParam<ConnectCase> {};

// On the default patch: 3 OSC (4 in, 1 out), 6 FILTER (3 in, 1 out), 8 VCA (3 in, 1 out),
// 1 KEYBOARD (0 in, 4 out), 9 OUT (3 in, 0 out).
TEST_P (CanConnect, OnTheDefaultPatch)
{
    const auto& c = GetParam();
    EXPECT_EQ (canConnect (makeDefaultPatch(), c.a, c.ap, c.b, c.bp), c.expected) << c.what;
}

// Port numbers count from zero, so the OSC with one output accepts ap 0 and rejects ap 1. The last
// two cases repeat the ends of front cables, 2 to 6 at input 1 and 2 to 9 at input 2. They are
// allowed because front cables do not count when looking for a repeat.
INSTANTIATE_TEST_SUITE_P (RackModel, CanConnect, ::testing::Values (
    ConnectCase { "a new cable between existing ports", 3, 0, 8, 2, true },
    ConnectCase { "the last output of the keyboard", 1, 3, 6, 1, true },
    ConnectCase { "a module into its own input", 6, 0, 6, 1, true },
    ConnectCase { "output port equal to the count", 3, 1, 8, 2, false },
    ConnectCase { "negative output port", 3, -1, 8, 2, false },
    ConnectCase { "input port equal to the count", 3, 0, 8, 3, false },
    ConnectCase { "negative input port", 3, 0, 8, -1, false },
    ConnectCase { "a module without outputs", 9, 0, 8, 0, false },
    ConnectCase { "a module without inputs", 3, 0, 1, 0, false },
    ConnectCase { "unknown source id", 42, 0, 8, 0, false },
    ConnectCase { "unknown destination id", 3, 0, 0, 0, false },
    ConnectCase { "repeats an ordinary cable", 3, 0, 6, 0, false },
    ConnectCase { "the ends of a front cable only", 2, 0, 6, 1, true },
    ConnectCase { "the ends of another front cable", 2, 0, 9, 2, true }));

TEST (RackModel, CanConnectRules)
{
    EXPECT_FALSE (canConnect (Patch {}, 1, 0, 1, 0)) << "an empty patch";

    Patch patch = makeDefaultPatch();
    patch.cables[1].muted = true;   // OSC > FILTER IN
    EXPECT_FALSE (canConnect (patch, 3, 0, 6, 0)) << "a muted ordinary cable still blocks its ends";

    // Of two modules with one id, the first is the one looked at, for either end: a KEYBOARD
    // (outputs only) and an OUT (inputs only) could be joined only by mixing them up.
    Patch twins;
    // makeModule reads and bumps next but does not insert, so the two modules get ids 1 and 2
    // before the second is forced to 1.
    twins.modules.push_back (makeModule (twins, typeKeyboard, 0, 0, roleNone));
    twins.modules.push_back (makeModule (twins, typeOut, 0, 0, roleNone));
    twins.modules[1].id = 1;
    // With the KEYBOARD first, id 1 means the KEYBOARD at both ends, and it has no input 0 to
    // receive the cable.
    EXPECT_FALSE (canConnect (twins, 1, 0, 1, 0));
    std::swap (twins.modules[0], twins.modules[1]);
    // After the swap id 1 means the OUT at both ends, and now the output is what is lacking.
    EXPECT_FALSE (canConnect (twins, 1, 0, 1, 0));
}

TEST (RackModel, PatchEquality)
{
    // Each step starts again from this patch, so a result depends on one difference alone.
    const Patch base = makeDefaultPatch();

    Patch other = base;
    other.next = 99;
    EXPECT_EQ (other, base) << "next is not compared";

    other = base;
    std::swap (other.cables[0], other.cables[1]);
    EXPECT_NE (other, base) << "same cables in another order";

    other = base;
    std::swap (other.modules[2], other.modules[3]);
    EXPECT_NE (other, base) << "same modules in another order";

    other = base;
    other.sample = "a.wav";
    EXPECT_NE (other, base);

    other = base;
    other.cables.back().amount = 0.5f;
    EXPECT_NE (other, base);

    other = base;
    other.cables[3].muted = true;
    EXPECT_NE (other, base);

    other = base;
    // Module 4 is an ENV with five parameters, so slot 11 has no meaning for it, yet it still
    // takes part in the comparison.
    other.modules[4].p[11] = 1.0f;
    EXPECT_NE (other, base) << "every one of the twelve values counts";

    other = base;
    other.modules[4].role = roleNone;
    EXPECT_NE (other, base);

    other = base;
    other.cables.pop_back();
    EXPECT_NE (other, base);

    // Floats compare as floats.
    Patch zero = base, negativeZero = base;
    // The two zeros have different bit patterns but compare equal, so a bytewise comparison of
    // modules would fail here.
    zero.modules[0].x = 0.0f;
    negativeZero.modules[0].x = -0.0f;
    EXPECT_EQ (zero, negativeZero);

    Patch withNaN = base;
    // NaN is unequal to itself, so a patch that holds one is unequal even to the same object. A
    // shortcut that compared addresses first would break this.
    withNaN.modules[1].p[1] = std::nanf ("");
    EXPECT_NE (withNaN, withNaN);
}

TEST (RackModel, RackEqualityComparesMorphTargetsInOrder)
{
    Rack a = makeDefaultRack();
    a.morphs.push_back ({ 0, 6, 1, 0, 0.5f });
    a.morphs.push_back ({ 1, 3, 4, 2, -0.25f });

    Rack b = a;
    EXPECT_EQ (a, b);

    // Both racks hold the same two targets, so comparing them as a set would wrongly find them
    // equal.
    std::swap (b.morphs[0], b.morphs[1]);
    EXPECT_NE (a, b);

    b = a;
    b.morphs[1].range = -0.3f;
    EXPECT_NE (a, b);

    b = a;
    // next stays out of the comparison at rack level too, while the removed module below does
    // count.
    b.patches[3].next = 50;
    EXPECT_EQ (a, b);

    b.patches[3].modules.pop_back();
    EXPECT_NE (a, b);
}

TEST (RackModel, FrontDestinations)
{
    // Tries values on both sides of the range: 0 and the negatives are no destinations, and
    // neither are 6 to 8.
    for (int front = -3; front <= 8; ++front)
        EXPECT_EQ (isFrontDest (front), front >= 1 && front <= 5) << front;
    EXPECT_EQ (frontPan, kNumFrontAmounts - 1);
}

TEST (RackModel, SpentPatchesAreRenumberedWithTheirCablesAndMorphs)
{
    // Layer 2 has given out its last readable id: its modules, in list order, become 1..n.
    Rack rack = makeDefaultRack();
    Patch& spent = rack.patches[2];
    // Some old ids are also new ids. The third module goes from 999999 to 3 while the fourth goes
    // from 3 to 4, so replacing ids one after another in the cables would move the third module's
    // cables on to the fourth.
    const int bigIds[] = { 1000000, 17, 999999, 3, 5, 6, 7, 8, 9 };
    std::map<int, int> toBig;
    for (size_t i = 0; i < spent.modules.size(); ++i)
    {
        // The old id has to be read as the key before the next line overwrites it.
        toBig[spent.modules[i].id] = bigIds[i];
        spent.modules[i].id = bigIds[i];
    }
    for (auto& c : spent.cables)
        c.a = toBig.at (c.a), c.b = toBig.at (c.b);
    // One past the largest id allowed, which is what marks the patch as spent.
    spent.next = kMaxModuleId + 1;
    spent.cables.push_back ({ 424242, 0, 17, 0, 1.0f, false, frontNone });   // names no module: goes

    // Fields are layer, module, param, group, range. The second target names 999999 on layer 0,
    // which is not spent, so it must stay as it is even though that layer has no such module.
    rack.morphs = { { 2, 999999, 1, 0, 0.5f }, { 0, 999999, 1, 0, 0.5f }, { 2, 424242, 0, 1, 0.5f }, { 2, 17, 2, 3, -0.25f } };
    const Rack before = rack;

    ASSERT_TRUE (renumberSpentPatches (rack));

    ASSERT_EQ (rack.patches[2].modules.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ (rack.patches[2].modules[i].id, (int) i + 1);
        EXPECT_EQ (rack.patches[2].modules[i].type, before.patches[2].modules[i].type);
    }
    EXPECT_EQ (rack.patches[2].next, 10);

    // Every cable joins the same modules as before, by their new ids.
    auto typeOf = [] (const Patch& p, int id)
    {
        // Ids change but types do not, so the type found at a cable's end shows whether it still
        // reaches the same kind of module.
        for (const auto& m : p.modules)
            if (m.id == id)
                return m.type;
        return -1;
    };
    ASSERT_EQ (rack.patches[2].cables.size(), before.patches[2].cables.size() - 1);
    // The dropped cable was the last in the list, so the remaining ones keep their indices and can
    // be compared pairwise.
    for (size_t i = 0; i < rack.patches[2].cables.size(); ++i)
    {
        const Cable& now = rack.patches[2].cables[i];
        const Cable& was = before.patches[2].cables[i];
        EXPECT_EQ (typeOf (rack.patches[2], now.a), typeOf (before.patches[2], was.a)) << i;
        EXPECT_EQ (typeOf (rack.patches[2], now.b), typeOf (before.patches[2], was.b)) << i;
        EXPECT_EQ (now.front, was.front);
    }

    // Morphs on the layer follow their modules (one naming no module goes); others stay.
    const std::vector<MorphTarget> expected = { { 2, 3, 1, 0, 0.5f }, { 0, 999999, 1, 0, 0.5f }, { 2, 2, 2, 3, -0.25f } };
    // On layer 2, 999999 was third in the list and becomes 3, and 17 was second and becomes 2.
    EXPECT_EQ (rack.morphs, expected);

    // The other patches, with ids left to give, are untouched; a second pass changes nothing.
    for (int layer : { 0, 1, 3 })
        EXPECT_TRUE (rack.patches[(size_t) layer] == before.patches[(size_t) layer] && rack.patches[(size_t) layer].next == 10);
    const Rack once = rack;
    // The return value tells whether anything was renumbered, and the first pass left next at 10.
    EXPECT_FALSE (renumberSpentPatches (rack));
    EXPECT_TRUE (rack == once);

    // A patch with its very last id still to give is not spent.
    Rack lastId = makeDefaultRack();
    // The limit is exact: with next at kMaxModuleId one more module can be made, and only one step
    // further is the patch spent.
    lastId.patches[0].next = kMaxModuleId;
    EXPECT_FALSE (renumberSpentPatches (lastId));
}
