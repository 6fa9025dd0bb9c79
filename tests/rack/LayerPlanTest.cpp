#include "rack/InterpreterRig.h"
#include "rack/ModuleInterpreter.h"

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

using namespace vt::test;

// What the compile step works out for the interpreter: which modules can be taken through a
// whole run at once and which must take turns sample by sample, and how each input is read.
namespace
{
const CompiledLayer& compiled (std::unique_ptr<CompiledRack>& holder, const Patch& patch)
{
    Rack rack;
    rack.patches[0] = patch;
    holder = compileRack (rack, {});
    return holder->layers[0];
}

/** The groups of a layer as (first module, one past the last, by sample) triples. */
std::vector<std::tuple<int, int, bool>> groupsOf (const CompiledLayer& layer)
{
    std::vector<std::tuple<int, int, bool>> groups;
    for (int m = 0; m < layer.count;)
    {
        const auto group = layer.plan.groups[(size_t) m];
        groups.emplace_back (m, group.end, group.bySample);
        m = group.end;
    }
    return groups;
}

using Groups = std::vector<std::tuple<int, int, bool>>;

TEST (LayerPlan, TheDefaultPatchRunsModuleByModule)
{
    std::unique_ptr<CompiledRack> holder;
    const auto& layer = compiled (holder, makeDefaultPatch());
    ASSERT_TRUE (layer.plan.made);

    Groups expected;
    for (int m = 0; m < 9; ++m)
        expected.emplace_back (m, m + 1, false);
    EXPECT_EQ (groupsOf (layer), expected);

    // KEYBOARD 0, LFO 1, OSC 2, NOISE 3, FILTER ENV 4, FILTER 5, AMP ENV 6, VCA 7, OUT 8.
    const auto& plan = layer.plan;
    EXPECT_EQ (plan.modules[2].inputs, 4);
    EXPECT_EQ (plan.modules[2].outputs, 1);
    EXPECT_EQ (plan.modules[8].outputs, 3);

    // The VCA's IN and CTRL are one plain cable each: read straight from their sources.
    EXPECT_EQ (plan.inputs[7][0].directFrom, 5 * kMaxPorts);
    EXPECT_EQ (plan.inputs[7][1].directFrom, 6 * kMaxPorts);
    // The OSC's PITCH also takes the LFO's front cable, and its SHAPE only that: both summed.
    EXPECT_EQ (plan.inputs[2][0].direct, -1);
    EXPECT_TRUE (plan.inputs[2][0].ordinary);
    EXPECT_EQ (plan.inputs[2][0].fronts, 1u << frontPitch);
    EXPECT_FALSE (plan.inputs[2][3].ordinary);
    EXPECT_EQ (plan.inputs[2][3].fronts, 1u << frontShape);
    // The FILTER's IN has two cables; its unpatched ports have no entries.
    EXPECT_EQ (plan.inputs[5][0].last - plan.inputs[5][0].first, 2);
    EXPECT_EQ (plan.inputs[5][0].direct, -1);

    // The outputs some cable reads: KEYBOARD's PITCH alone of its four, the LFO's OUT (its
    // front cables) and not its UNI, every module's one output, and all of OUT's for the mix.
    const std::uint8_t read[] { 0b0001, 0b0001, 0b0001, 0b0001, 0b0001, 0b0001, 0b0001, 0b0001, 0b1111 };
    for (int m = 0; m < 9; ++m)
        EXPECT_EQ (plan.modules[(size_t) m].read, read[m]) << "module " << m;

    // The two envelopes take coefficients before each render; nothing else does.
    ASSERT_EQ (plan.refreshed, 2);
    EXPECT_EQ (plan.refresh[0], 4);
    EXPECT_EQ (plan.refresh[1], 6);

    // In the program the OSC's PITCH is KEYBOARD's one plain cable among a front cable; its
    // SHAPE, with only a front cable, and the FILTER's IN, with two plain cables, are not.
    ASSERT_EQ (plan.steps, 9);
    const auto& pitch = plan.program[2].reads[0];
    EXPECT_EQ (pitch.port, 0);
    EXPECT_TRUE (pitch.lone);
    EXPECT_FALSE (pitch.direct);
    EXPECT_EQ (pitch.from, 0);
    EXPECT_EQ (pitch.output, 0);
    EXPECT_EQ (pitch.fronts, 1u << frontPitch);
    EXPECT_EQ (pitch.row, RunBuffers::lead);
    // The VCA's IN reads the FILTER's OUT where a run of it sits in the run buffers.
    EXPECT_EQ (plan.program[7].reads[0].row, plan.inputs[7][0].direct);
    EXPECT_EQ (plan.program[7].reads[0].row, (5 * kMaxPorts) * RunBuffers::stride + RunBuffers::lead);
    EXPECT_FALSE (plan.program[2].reads[1].lone);
    EXPECT_FALSE (plan.program[5].reads[0].lone);

    // Read as they are: KEYBOARD's PITCH (a lone cable), the envelopes, FILTER and VCA (direct
    // cables) and all of OUT's for the mix. The OSC, the LFO and NOISE are read only through
    // sums: a silent LFO or NOISE needs no zeros written.
    const std::uint8_t asIs[] { 0b0001, 0, 0, 0, 0b0001, 0b0001, 0b0001, 0b0001, 0b1111 };
    for (int m = 0; m < 9; ++m)
        EXPECT_EQ (plan.program[(size_t) m].readAsIs, asIs[m]) << "module " << m;
}

TEST (LayerPlan, FeedbackAndSharedRandomnessTakeTurnsSampleBySample)
{
    struct Case
    {
        const char* what;
        Patch patch;
        Groups expected;
    };

    std::vector<Case> cases;
    {
        // CONSTANT, then SLEW and SCALE feeding each other, then OUT.
        PatchBuild b;
        const int one = b.add (typeConstant);
        const int a = b.add (typeSlew), c = b.add (typeScale);
        b.cable (one, 0, a, 0).cable (a, 0, c, 0).cable (c, 0, a, 0);
        b.toOut (c);
        cases.push_back ({ "a loop of two", b.patch, { { 0, 1, false }, { 1, 3, true }, { 3, 4, false } } });
    }
    {
        PatchBuild b;
        const int one = b.add (typeConstant);
        const int fold = b.add (typeFold);
        b.cable (one, 0, fold, 0).cable (fold, 0, fold, 1);
        b.toOut (fold);
        cases.push_back ({ "a module fed by itself", b.patch, { { 0, 1, false }, { 1, 2, true }, { 2, 3, false } } });
    }
    {
        // NOISE, SCALE, NOISE, OUT with no cables between the noises: their draws interleave.
        PatchBuild b;
        const int first = b.add (typeNoise, { { 1, 1.0f } });
        const int scale = b.add (typeScale);
        const int second = b.add (typeNoise, { { 1, 1.0f } });
        const int out = b.add (typeOut);
        b.cable (first, 0, scale, 0).cable (scale, 0, out, 0).cable (second, 0, out, 1);
        cases.push_back ({ "two NOISE modules", b.patch, { { 0, 3, true }, { 3, 4, false } } });
    }
    {
        PatchBuild b;
        const int noise = b.add (typeNoise, { { 1, 1.0f } });
        b.toOut (noise);
        cases.push_back ({ "one NOISE module", b.patch, { { 0, 1, false }, { 1, 2, false } } });
    }

    for (const auto& c : cases)
    {
        std::unique_ptr<CompiledRack> holder;
        EXPECT_EQ (groupsOf (compiled (holder, c.patch)), c.expected) << c.what;
    }
}

TEST (LayerPlan, ALoopCableIsReadOneSampleBack)
{
    // The earlier module of a loop reads its partner's previous sample: one slot before the run.
    PatchBuild b;
    const int a = b.add (typeSlew), c = b.add (typeSlew);
    b.cable (a, 0, c, 0).cable (c, 0, a, 0);
    std::unique_ptr<CompiledRack> holder;
    const auto& plan = compiled (holder, b.patch).plan;

    const int slot = (1 * kMaxPorts + 0) * RunBuffers::stride;
    EXPECT_EQ (plan.inputs[0][0].direct, slot + RunBuffers::lead - 1);
    EXPECT_EQ (plan.inputs[0][0].directFrom, -1) << "a value from round the loop does not hold over a run";
    EXPECT_EQ (plan.inputs[1][0].direct, RunBuffers::lead);
    EXPECT_EQ (plan.inputs[1][0].directFrom, 0);
}

TEST (LayerPlan, EntriesALayerMadeByHandCannotHonourAreFlagged)
{
    // An input naming a module past the count and one naming an output its module lacks.
    CompiledLayer layer;
    layer.count = 2;
    layer.modules[0].type = typeConstant;
    layer.modules[1].type = typeOut;
    layer.modules[1].inputStart = { 0, 1, 2, 0 };
    layer.modules[1].inputCount = { 1, 1, 5, 0 };
    layer.inputs = { { 0, 0, 1.0f, -1 }, { 7, 0, 1.0f, -1 }, { 0, 3, 1.0f, -1 } };

    LayerPlan plan;
    planLayer (layer, plan);
    EXPECT_TRUE (plan.made);
    EXPECT_TRUE (plan.inputs[1][0].checked);
    EXPECT_EQ (plan.inputs[1][0].direct, RunBuffers::lead);
    EXPECT_FALSE (plan.inputs[1][1].checked);
    EXPECT_EQ (plan.inputs[1][1].direct, -1);
    EXPECT_FALSE (plan.inputs[1][2].checked);
    EXPECT_EQ (plan.inputs[1][2].last, 3) << "entries are held within the list";
}
} // namespace
