#include "rack/LanePipeline.h"

#include "dsp/Float4.h"
#include "rack/CableSums.h"
#include "rack/LaneRun.h"
#include "rack/ModuleGroups.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vuro::tolvane
{
namespace
{
/** The side-by-side run of one group: the view every module is given in turn. */
struct Lanes
{
    SideBySide& group;
    LaneRun& run;

    /** The input sum of a port of module `index`, in every voice: each cable's source output
        times its amount, front cables weighted by the wind's amount for their destination
        (those weighted 0 add nothing), in the stored order, as the voice's own view sums them.
        A voice skips each source it holds at exactly 0 (adding it could turn a -0 into +0),
        so the sources are added lane by lane where the voices differ in what they skip; a
        lane that no source reaches reads 0. Where a lone ordinary cable of amount 1 reaches
        every voice, the port reads its source's outputs as they are. A sum that overflows
        reads 0. */
    void inputSums (int port, const InputPlan& wiring) noexcept
    {
        auto& lanes = group.lanes;
        const auto& layer = group.layer;
        const float* front = group.runs[0]->front;
        const int all = run.all;
        LaneRow* sum = lanes.sums[port];

        const LaneRow* only = nullptr;   // a lone plain cable, not yet added into `sum`
        int started = 0;                 // the voices a source has reached
        int heldLanes = (1 << kMaxLanes) - 1;
        float reach = 0.0f;              // the largest sum that the cables could make from values of size 1

        cables::forEachCable (layer, group.modules, wiring, front, [&] (const CompiledInput& input, float weight)
        {
            // Every source comes earlier in the order: the plan has no feedback loop.
            const int source = input.module;
            const int skip = lanes.zero[source][input.port] & all;
            if (skip == all)
                return;

            heldLanes &= lanes.held[source][input.port] | skip;
            reach += cables::reachOf (input, weight);

            const LaneRow* values = lanes.outputs[source][input.port];
            const bool plain = cables::isPlain (input);
            const Float4 amount (input.amount), w (weight);
            const bool isFront = input.front >= 0;
            const auto term = [&] (int i) noexcept
            {
                const Float4 v = Float4::load (values[i]) * amount;
                return isFront ? v * w : v;
            };

            if (started == 0 && skip == 0)
            {
                if (plain)
                {
                    only = values;
                }
                else
                {
                    for (int i = 0; i < kRunLength; ++i)
                        term (i).store (sum[i]);
                }
            }
            else
            {
                const LaneRow* base = only != nullptr ? only : sum;
                if (skip == 0 && started == all)
                {
                    for (int i = 0; i < kRunLength; ++i)
                        (Float4::load (base[i]) + term (i)).store (sum[i]);
                }
                else
                {
                    // The voices differ: each adds only where its source reaches it, and starts
                    // its sum with its first source.
                    const Float4 skipped = maskOf (skip), begun = maskOf (started);
                    for (int i = 0; i < kRunLength; ++i)
                    {
                        const Float4 t = term (i);
                        const Float4 now = select (begun, Float4::load (base[i]), Float4 (0.0f));
                        select (skipped, now, select (begun, now + t, t)).store (sum[i]);
                    }
                }
                only = nullptr;
            }
            started |= ~skip & all;
        });

        run.steady[(size_t) port] = (std::uint8_t) heldLanes;
        run.reached[(size_t) port] = (std::uint8_t) started;
        if (started == 0)
        {
            run.in[port] = kLaneSilence;
            return;
        }
        if (only != nullptr)
        {
            run.in[port] = only;
            return;
        }

        if (cables::mayOverflow (reach))
            for (int i = 0; i < kRunLength; ++i)
                for (int l = 0; l < kMaxLanes; ++l)
                    sum[i][l] = std::isfinite (sum[i][l]) ? sum[i][l] : 0.0f;
        run.in[port] = sum;
    }

    /** Sets in the module's bound view what moves from run to run: what it reads at each port
        some cable reaches, and what it has yet to note of its outputs. */
    void setUp (const ModuleStep& step) noexcept
    {
        auto& lanes = group.lanes;
        run.held = {};
        run.zero = {};
        run.safe = 0;
        run.steady = { 15, 15, 15, 15 };
        run.reached = {};

        for (int r = 0; r < step.ports; ++r)
        {
            const auto& read = step.reads[(size_t) r];
            const int port = read.port;
            if (read.direct)
            {
                // One ordinary cable of amount 1 from earlier in the order: its source's outputs
                // as they are (bound), steady where the source held them.
                run.reached[(size_t) port] = (std::uint8_t) run.all;
                run.steady[(size_t) port] = lanes.held[read.from][read.output];
            }
            else if (! read.frontsOnly || (read.fronts & group.activeFronts) != 0)
            {
                inputSums (port, group.plan.inputs[(size_t) step.index][(size_t) port]);
            }
            else
            {
                run.in[port] = kLaneSilence;
            }
        }
    }

    /** Every voice alone, on copies of its inputs, its outputs copied back side by side
        (padding lanes taking lane 0's). */
    void eachAlone (const ModuleStep& shape) noexcept
    {
        run.inputsApart (shape.inputs);
        for (int l = 0; l < group.count; ++l)
        {
            shape.run (run.alone (l, shape.inputs));
            run.takeFlags (l);
        }

        const auto* voiceOut = run.voiceOut;
        const int b = group.count > 1 ? 1 : 0, c = group.count > 2 ? 2 : 0, d = group.count > 3 ? 3 : 0;
        for (int port = 0; port < shape.outputs; ++port)
            sideBySide<kRunLength> (run.out[port], voiceOut[0][port], voiceOut[b][port], voiceOut[c][port], voiceOut[d][port]);
    }

    /** Runs the module in its side-by-side form, for the types that have one and when the
        voices can take it together; false when each voice is to run it alone. */
    bool together (const ModuleStep& step) noexcept
    {
        const bool taken = step.lanes != nullptr && step.lanes (run);
        group.engine.laneRuns[(size_t) step.type] += taken ? 1u : 0u;
        return taken;
    }

    /** Makes safe what the module (of `Outputs` outputs) left unsafe, notes what each voice
        held, and keeps in each voice's state its outputs at the run's last sample. */
    template <int Outputs>
    void finish (int index) noexcept
    {
        auto& lanes = group.lanes;
        constexpr unsigned outputs = (1u << Outputs) - 1;
        if ((run.safe & outputs) != outputs)
            for (int port = 0; port < Outputs; ++port)
                if ((run.safe >> port & 1u) == 0)
                    run.makeSafe (port);

        // A fixed size, so the copies are two plain moves.
        static_assert (sizeof (run.held) == sizeof (lanes.held[index]) && sizeof (run.zero) == sizeof (lanes.zero[index]));
        std::memcpy (lanes.held[index], run.held.data(), sizeof (run.held));
        std::memcpy (lanes.zero[index], run.zero.data(), sizeof (run.zero));

        // The last lane first: a padding lane shares lane 0's state, which lane 0 then writes.
        static_assert (kMaxLanes == 4);
        Engine::ModState* const a = run.state[0], * const b = run.state[1], * const c = run.state[2], * const d = run.state[3];
        for (int port = 0; port < Outputs; ++port)
        {
            const float* last = run.out[port][kRunLength - 1];
            const float x = last[0], y = last[1], z = last[2], w = last[3];
            d->out[port] = w;
            c->out[port] = z;
            b->out[port] = y;
            a->out[port] = x;
        }
    }
};

/** Points `run` at the module of `step` for the voices of `group` side by side: the parts of
    the view that stand from run to run. */
void bindView (LaneRun& run, const BoundGroup& bound, const SideBySide& group, const ModuleStep& step) noexcept
{
    auto& lanes = group.lanes;
    const int index = step.index;
    run.count = group.count;
    run.all = (1 << group.count) - 1;
    run.voiceIn = lanes.voiceIn;
    run.voiceOut = lanes.voiceOut;
    run.pitch = lanes.pitch;
    run.heldPitch = &bound.pitchHeld;
    run.index = index;
    run.module = &group.layer.modules[(size_t) index];
    for (int l = 0; l < kMaxLanes; ++l)
    {
        // Padding lanes take lane 0's voice.
        auto& voice = group.runs[l < group.count ? l : 0]->voice;
        run.state[l] = &voice.mods[(size_t) index];
        run.p[l] = voice.moduleValues[index];
    }
    run.read = step.read;
    for (int port = 0; port < kMaxPorts; ++port)
    {
        run.out[port] = lanes.outputs[index][port];
        run.in[port] = kLaneSilence;
    }
    for (int r = 0; r < step.ports; ++r)
    {
        const auto& read = step.reads[(size_t) r];
        if (read.direct)
            run.in[read.port] = lanes.outputs[read.from][read.output];
    }
}
} // namespace

bool BoundGroup::fits (const LayerPlan& to, const CompiledLayer& of, ModuleRun* const* runs, int voices) const noexcept
{
    if (plan != &to || stamp != to.stamp || layer != &of || count != voices)
        return false;
    for (int l = 0; l < voices; ++l)
        if (this->voices[l] != &runs[l]->voice)
            return false;
    return true;
}

BoundGroup& SideBySide::bound() noexcept
{
    auto& groups = bindings.groups;
    const int size = (int) groups.size();
    for (int g = 0; g < size; ++g)
        if (groups[(size_t) g].fits (plan, layer, runs, count))
            return groups[(size_t) g];

    // A group bound to nothing, else the next in turn.
    int g = 0;
    while (g < size && groups[(size_t) g].plan != nullptr)
        ++g;
    if (g == size)
    {
        g = bindings.next;
        bindings.next = (g + 1) % size;
    }

    auto& group = groups[(size_t) g];
    group.plan = &plan;
    group.stamp = plan.stamp;
    group.layer = &layer;
    group.count = count;
    for (int l = 0; l < kMaxLanes; ++l)
        group.voices[l] = l < count ? &runs[l]->voice : nullptr;
    for (int s = 0; s < plan.steps; ++s)
        bindView (*new (&group.views[(size_t) s].run) LaneRun { engine, layer, group.runs }, group, *this, plan.program[(size_t) s]);
    ++engine.laneBinds;
    return group;
}

void SideBySide::run() noexcept
{
    auto& group = bound();
    auto& views = group.views;
    for (int l = 0; l < kMaxLanes; ++l)
        group.runs[l] = l < count ? runs[l] : nullptr;

    // The voices' pitches side by side (padding lanes taking lane 0's): where every voice's
    // holds, one row of their first samples is every row.
    const int all = (1 << count) - 1;
    const int b = count > 1 ? 1 : 0, c = count > 2 ? 2 : 0, d = count > 3 ? 3 : 0;
    int pitchHeld = 0;
    for (int l = 0; l < count; ++l)
        pitchHeld |= runs[l]->pitchHeld ? 1 << l : 0;
    group.pitchHeld = pitchHeld;
    if (pitchHeld == all)
    {
        const Float4 held (runs[0]->pitch[0], runs[b]->pitch[0], runs[c]->pitch[0], runs[d]->pitch[0]);
        LaneRow* const rows = lanes.pitch;
        for (int i = 0; i < kRunLength; ++i)
            held.store (rows[i]);
    }
    else
    {
        sideBySide<kRunLength> (lanes.pitch, runs[0]->pitch, runs[b]->pitch, runs[c]->pitch, runs[d]->pitch);
    }

    for (int s = 0; s < plan.steps; ++s)
    {
        const ModuleStep& step = plan.program[(size_t) s];
        Lanes view { *this, views[(size_t) s].run };
        view.setUp (step);
        if (! view.together (step))
            view.eachAlone (step);
        switch (step.outputs)
        {
            case 0: view.finish<0> (step.index); break;
            case 1: view.finish<1> (step.index); break;
            case 2: view.finish<2> (step.index); break;
            case 3: view.finish<3> (step.index); break;
            default: view.finish<4> (step.index); break;
        }
    }

    ++engine.sideBySideRuns;
}

void SideBySide::handOut() noexcept
{
    // The voice's sound is the OUT module's left, right and pan, which its mix reads from its
    // own buffers.
    const int out = layer.outIndex;
    if (out < 0 || out >= modules)
        return;

    const int writes = std::min ((int) plan.modules[(size_t) out].outputs, 3);
    for (int port = 0; port < writes; ++port)
    {
        // Padding lanes go to scratch.
        float* to[kMaxLanes] { lanes.voiceIn[0][port], lanes.voiceIn[1][port], lanes.voiceIn[2][port], lanes.voiceIn[3][port] };
        for (int l = 0; l < count; ++l)
            to[l] = voiceBuffers[l]->outputs[out][port] + RunBuffers::lead;
        apart<kRunLength> (lanes.outputs[out][port], to[0], to[1], to[2], to[3]);
    }

    const unsigned left = lanes.held[out][0], right = lanes.held[out][1], pan = lanes.held[out][2];
    for (int l = 0; l < count; ++l)
        voiceBuffers[l]->held[out] = (std::uint8_t) ((left >> l & 1u) | (right >> l & 1u) << 1 | (pan >> l & 1u) << 2);
}
} // namespace vuro::tolvane
