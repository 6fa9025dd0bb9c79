#include "rack/CompileRack.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vuro::tolvane
{
namespace
{
/** The kept modules of one patch and the lookup of ids among them. */
struct Kept
{
    const Patch& patch;
    int count = 0;

    /** The position of the first kept module bearing `id`, or -1. */
    int find (int id) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (patch.modules[(size_t) i].id == id)
                return i;
        return -1;
    }

    const ModuleSpec& specAt (int position) const { return getModuleSpec (patch.modules[(size_t) position].type); }
};

/** The evaluation order: order[i] is the list position evaluated i-th. Every cable between two
    distinct kept modules is an edge (muted and front cables too, duplicates twice). Among the
    modules whose sources are all placed, the lowest list position goes first; when none is
    ready, a cycle is broken at the lowest position left. */
std::array<int, kMaxModules> evaluationOrder (const Kept& kept)
{
    std::array<int, kMaxModules> inDegree {};
    std::vector<std::pair<int, int>> edges;
    edges.reserve (kept.patch.cables.size());

    for (const auto& cable : kept.patch.cables)
    {
        const int s = kept.find (cable.a);
        const int d = kept.find (cable.b);
        if (s >= 0 && d >= 0 && s != d)
        {
            edges.emplace_back (s, d);
            ++inDegree[(size_t) d];
        }
    }

    std::array<int, kMaxModules> order {};
    std::array<bool, kMaxModules> placed {};

    for (int step = 0; step < kept.count; ++step)
    {
        int next = -1;
        for (int i = 0; i < kept.count && next < 0; ++i)
            if (! placed[(size_t) i] && inDegree[(size_t) i] == 0)
                next = i;

        for (int i = 0; i < kept.count && next < 0; ++i)
            if (! placed[(size_t) i])
                next = i;

        placed[(size_t) next] = true;
        order[(size_t) step] = next;

        for (const auto& [s, d] : edges)
            if (s == next)
                --inDegree[(size_t) d];
    }

    return order;
}

/** The stored knob values, with any that are not finite replaced by the type's default (the
    tree reader does the same; the rack may also come from live edits). */
std::array<float, kMaxModuleParams> safeParams (const Module& m)
{
    const ModuleSpec& spec = getModuleSpec (m.type);
    auto p = m.p;
    for (int i = 0; i < kMaxModuleParams; ++i)
        if (! std::isfinite (p[(size_t) i]))
            p[(size_t) i] = i < spec.numParams ? spec.params[(size_t) i].def : 0.0f;
    return p;
}

/** Appends the resolved inputs of `cm` (compiled from `m`) to `layer.inputs`, port by port. */
void resolveInputs (CompiledLayer& layer, CompiledModule& cm, const Module& m, const Kept& kept,
                    const std::array<int, kMaxModules>& indexOf)
{
    const int ports = getModuleSpec (m.type).numInputs;

    for (int k = 0; k < ports; ++k)
    {
        const auto start = (std::int32_t) layer.inputs.size();
        cm.inputStart[(size_t) k] = start;

        for (const auto& cable : kept.patch.cables)
        {
            if (cable.b != m.id || cable.bp != k || cable.muted)
                continue;

            const int source = kept.find (cable.a);
            if (source < 0)
                continue;

            // The audio thread indexes the source's outputs and the front amounts with these,
            // and multiplies by the amount: all three must be safe.
            if (cable.ap < 0 || cable.ap >= kept.specAt (source).numOutputs)
                continue;
            if (cable.front >= 0 && ! isFrontDest (cable.front))
                continue;
            if (! std::isfinite (cable.amount))
                continue;

            const bool ordinary = cable.front < 0;
            layer.inputs.push_back ({ indexOf[(size_t) source], cable.ap, cable.amount, ordinary ? (std::int32_t) frontNone : cable.front });
            if (ordinary)
                cm.patched[(size_t) k] = true;
        }

        cm.inputCount[(size_t) k] = (std::int32_t) layer.inputs.size() - start;
    }
}

void compileLayer (CompiledLayer& layer, const Patch& patch, int layerIndex, const std::vector<MorphTarget>& morphs)
{
    const Kept kept { patch, std::min ((int) patch.modules.size(), kMaxModules) };
    layer.count = kept.count;
    if (kept.count == 0)
        return;

    const auto order = evaluationOrder (kept);
    std::array<int, kMaxModules> indexOf {};
    for (int i = 0; i < kept.count; ++i)
        indexOf[(size_t) order[(size_t) i]] = i;

    layer.inputs.reserve (patch.cables.size());
    int delayModules = 0;

    for (int i = 0; i < kept.count; ++i)
    {
        const Module& m = patch.modules[(size_t) order[(size_t) i]];
        CompiledModule& cm = layer.modules[(size_t) i];
        cm.type = m.type;
        cm.role = m.role;
        cm.id = m.id;
        cm.p = safeParams (m);

        if (m.type == typeOut && layer.outIndex < 0)
            layer.outIndex = i;

        if (m.type == typeEnv || m.type == typeAd)
            layer.hasEnvelope = true;

        if (m.type == typeComb || m.type == typeDelay)
        {
            cm.delaySlot = delayModules < kNumDelaySlots ? delayModules : -1;
            ++delayModules;
        }

        resolveInputs (layer, cm, m, kept, indexOf);
    }

    for (const auto& target : morphs)
    {
        if (target.layer != layerIndex)
            continue;

        const int position = kept.find (target.module);
        if (position < 0)
            continue;

        // The audio thread indexes the module's values and the voice's morph values with
        // these: a parameter the type lacks, a group outside 0..7 or a range that is not a
        // number is dropped here.
        if (target.param < 0 || target.param >= kept.specAt (position).numParams)
            continue;
        if (target.group < 0 || target.group >= kNumMorphGroups)
            continue;
        if (! std::isfinite (target.range))
            continue;

        layer.morphs.push_back ({ indexOf[(size_t) position], target.param, target.group, target.range });
    }
}
} // namespace

std::unique_ptr<CompiledRack> compileRack (const Rack& rack,
                                           const std::array<std::shared_ptr<const SampleData>, kNumLayers>& samples)
{
    auto compiled = std::make_unique<CompiledRack>();

    for (int l = 0; l < kNumLayers; ++l)
    {
        auto& layer = compiled->layers[(size_t) l];
        layer.sample = samples[(size_t) l] != nullptr ? samples[(size_t) l] : getBuiltInSnow();
        compileLayer (layer, rack.patches[(size_t) l], l, rack.morphs);
        planLayer (layer, layer.plan);
    }

    return compiled;
}
} // namespace vuro::tolvane
