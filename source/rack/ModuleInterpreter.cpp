#include "rack/ModuleInterpreter.h"

#include "dsp/Float4.h"
#include "rack/RunLoops.h"
#include "dsp/WaveTables.h"
#include "rack/CableSums.h"
#include "rack/LanePipeline.h"
#include "rack/ModuleGroups.h"
#include "rack/VoiceEnd.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>

// The module interpreter's run loop: a wind voice's modules evaluated once per sample in their
// compiled order, their values passed along the cables, the voice's stereo output mixed into
// its wind, and the rules by which a released voice ends. What each module does is in the
// files of its group (ModuleGroups.h); its coefficients come from the refresh before each
// render (ModuleCoefficients.cpp).
//
// A module reads only values that modules before it in the order have made, except inside a
// feedback loop. So rather than visiting every module on every sample, the interpreter takes
// one module at a time through a whole run of samples (a slice), keeping each module's outputs
// sample by sample: the values are the same, while the work of finding inputs, reading
// parameters and dispatching on the type is done once per run instead of once per sample.
// Feedback loops, and modules that share the voice's random generator, still take turns
// sample by sample (planLayer).
namespace vuro::tolvane
{
namespace
{
using cables::sumFirst;
using cables::sumMore;
using cables::sumSecond;

/** Points a voice's view at module `index` of its layer (`module`): its state, values and
    places in the voice's run buffers, nothing noted of its outputs yet and every input port
    reading silence until it is found to be reached. */
[[gnu::always_inline]] inline void aimAt (ModuleRun& m, const CompiledModule* module, Engine::Voice& voice,
                                          RunBuffers& buffers, int index) noexcept
{
    m.index = index;
    m.module = module;
    m.state = &voice.mods[(size_t) index];
    m.p = voice.moduleValues[index];
    m.safe = 0;
    m.held = 0;
    m.zero = 0;

    // Every port's place, written or not: a fixed count costs less than a loop.
    float* out = &buffers.outputs[index][0][RunBuffers::lead];
    m.out[0] = out;
    m.out[1] = out + RunBuffers::stride;
    m.out[2] = out + 2 * RunBuffers::stride;
    m.out[3] = out + 3 * RunBuffers::stride;
    m.in[0] = kSilence;
    m.in[1] = kSilence;
    m.in[2] = kSilence;
    m.in[3] = kSilence;
}

/** Makes safe what a module of `Outputs` outputs left unsafe in a voice's view, notes in the
    voice's run buffers what it held, and keeps in the voice's state its outputs at the last
    sample worked through (the last of the run once the run is over). */
template <int Outputs>
[[gnu::always_inline]] inline void finishModule (ModuleRun& m, RunBuffers& buffers, Engine::Voice& voice, int index) noexcept
{
    for (unsigned unsafe = ((1u << Outputs) - 1u) & ~m.safe; unsafe != 0; unsafe &= unsafe - 1u)
        vuro::tolvane::makeSafe (m.out[std::countr_zero (unsafe)], m.begin, m.end);

    buffers.held[index] = (std::uint8_t) m.held;
    buffers.zero[index] = (std::uint8_t) m.zero;

    float* held = voice.mods[(size_t) index].out;
    const int last = m.end - 1;
    for (int port = 0; port < Outputs; ++port)
        held[port] = m.out[port][last];
}

/** One voice of a group: its view of the modules, its run buffers, and how its samples
    leave it (gain, pan and where they go). */
struct VoiceLane
{
    VoiceLane (Engine& engine, Engine::Voice& v, const CompiledLayer& layer, const float* front, RunBuffers& b,
               float* l, float* r) noexcept
        : voice (v), run { engine, v, layer, front }, buffers (b), left (l), right (r)
    {
    }

    Engine::Voice& voice;
    ModuleRun run;
    RunBuffers& buffers;
    float* left;
    float* right;
    float gain = 0.0f;          // the wind's gain, shared among its unison voices
    float unisonShare = 0.0f;   // and that share alone, for a wind whose gain glides
    const float* voiceOut[3] { kSilence, kSilence, kSilence };
    float heldOut[3][kRunLength];
    float& leftShare = voice.leftShare;
    float& rightShare = voice.rightShare;

    /** Points the voice's mix at the OUT module's left, right and pan in its own buffers; an
        output that OUT does not write reads its last value. Nothing reads silence without OUT. */
    void readOut (const LayerPlan& plan, int outIndex, int count) noexcept
    {
        if (outIndex < 0 || outIndex >= count)
            return;

        const int outWrites = plan.modules[(size_t) outIndex].outputs;
        for (int port = 0; port < 3; ++port)
        {
            if (port < outWrites)
            {
                voiceOut[port] = buffers.outputs[outIndex][port] + RunBuffers::lead;
            }
            else
            {
                std::fill (std::begin (heldOut[port]), std::end (heldOut[port]), voice.mods[(size_t) outIndex].out[port]);
                voiceOut[port] = heldOut[port];
            }
        }
    }

    /** The equal-power shares follow the pan only when it moves: two square roots a change. */
    bool followPan (float pan) noexcept
    {
        if (pan == voice.sharedPan)
            return false;

        voice.sharedPan = pan;
        leftShare = std::sqrt (1.0f - pan);
        rightShare = std::sqrt (1.0f + pan);
        return true;
    }
};

/** The front destinations (a bit each) whose amount is other than 0 (a NaN counting as other). */
unsigned activeFrontsOf (const float* front) noexcept
{
    static_assert (frontPitch == 1 && frontPan == 5 && kNumFrontAmounts >= 6);
    const int low = zeroLanes (Float4::loadUnaligned (front)), high = zeroLanes (Float4::loadUnaligned (front + 2));
    return (unsigned) (~(low | high << 2) & 0x3e);
}

/** The whole interpreter state of one render of a group of voices of one wind, which share
    the wind's plan: the modules are taken through each run module by module, every voice of
    the group through one module before the next, so that the plan is read and the type
    dispatched once per group. Each voice's values are worked out by the same operations in
    the same order as when it is rendered alone. */
struct Render
{
    int laneCount = 0;
    const LayerPlan* plan = nullptr;
    const CompiledLayer& layer;
    int count = 0;
    unsigned activeFronts = 0;   // the front destinations (a bit each) weighted other than 0
    VoiceLane* laneOf[kMaxLanes] {};   // the voices' lanes and their views, 0..laneCount-1
    ModuleRun* runs[kMaxLanes] {};

    /** The input sum of a port of the module being run (`index`), in every voice, for its
        samples: each cable's source output times its amount, front cables weighted by the
        wind's amount for their destination (those weighted 0 add nothing), in the stored
        order. A port that nothing reaches reads kSilence; one fed only by an ordinary cable of
        amount 1 reads its source's outputs themselves. A sum that overflows reads 0. What the
        cables share is found once; each voice skips the sources it holds at exactly 0 and
        adds the rest into its own sum. Sets each voice's steady bit `port` where the sum
        holds one value over the run (kept by `keep`: none in a turn of a feedback loop). */
    void inputSums (int index, int port, const InputPlan& wiring, unsigned keep) noexcept
    {
        cables::VoiceSum voices[kMaxLanes];
        for (int l = 0; l < laneCount; ++l)
            voices[l].sum = laneOf[l]->buffers.sums[port];

        cables::forEachCable (layer, count, wiring, runs[0]->front, [&] (const CompiledInput& input, float weight)
        {
            // A source later in the order, in a feedback loop, gives its previous sample.
            const int source = input.module;
            const bool earlier = source < index;
            const unsigned bit = 1u << input.port;
            const int offset = (source * kMaxPorts + input.port) * RunBuffers::stride + RunBuffers::lead - (earlier ? 0 : 1);
            const float size = cables::reachOf (input, weight);
            const bool plain = cables::isPlain (input);

            for (int l = 0; l < laneCount; ++l)
            {
                auto& buffers = laneOf[l]->buffers;

                // An output held at exactly 0 over this run (a silent LFO, NOISE or the like)
                // adds nothing.
                if (earlier && (buffers.zero[source] & bit) != 0)
                    continue;
                auto& voice = voices[l];
                voice.held = voice.held && earlier && (buffers.held[source] & bit) != 0;
                voice.reach += size;
                voice.add ({ &buffers.outputs[0][0][0] + offset, input.amount, weight, input.front >= 0 }, plain, *runs[l]);
            }
        });

        for (int l = 0; l < laneCount; ++l)
        {
            auto& m = *runs[l];
            m.steady |= ((unsigned) voices[l].held << port) & keep;
            m.in[port] = voices[l].result (m);
        }
    }

    /** Points every voice's view at module `index` over samples begin..end-1, with its inputs:
        port by port, each port read the same way in every voice. */
    [[gnu::always_inline]] void setUp (int index, const ModulePlan& shape, int begin, int end, bool wholeRun) noexcept
    {
        // The ports that read nothing (no cable, or only front cables weighted 0 in this wind)
        // hold silence in every voice. Steadiness counts over whole runs only.
        const auto& inputs = plan->inputs[(size_t) index];
        unsigned silentPorts = 0;
        for (int port = 0; port < shape.inputs; ++port)
        {
            const auto& input = inputs[(size_t) port];
            if (input.direct < 0 && (input.first == input.last || (! input.ordinary && (input.fronts & activeFronts) == 0)))
                silentPorts |= 1u << port;
        }
        const unsigned keep = wholeRun ? ~0u : 0u;

        const auto* module = &layer.modules[(size_t) index];
        for (int l = 0; l < laneCount; ++l)
        {
            auto& lane = *laneOf[l];
            auto& m = lane.run;
            aimAt (m, module, lane.voice, lane.buffers, index);
            m.begin = begin;
            m.end = end;
            m.wholeRun = wholeRun;
            m.steady = silentPorts & keep;
        }

        for (int port = 0; port < shape.inputs; ++port)
        {
            const auto& input = inputs[(size_t) port];
            if (input.direct >= 0)
            {
                // One ordinary cable of amount 1: its source's outputs as they are, steady where
                // the source (earlier in the order) held them.
                const int from = input.directFrom;
                const int heldFrom = from >= 0 ? from / kMaxPorts : 0;
                const unsigned heldBit = from >= 0 ? 1u << (from % kMaxPorts) : 0u;
                for (int l = 0; l < laneCount; ++l)
                {
                    auto& buffers = laneOf[l]->buffers;
                    runs[l]->in[port] = &buffers.outputs[0][0][0] + input.direct;
                    runs[l]->steady |= ((unsigned) ((buffers.held[heldFrom] & heldBit) != 0) << port) & keep;
                }
            }
            else if ((silentPorts >> port & 1u) == 0)
            {
                inputSums (index, port, input, keep);
            }
        }
    }

    /** finishModule in every voice. */
    template <int Outputs>
    [[gnu::always_inline]] void finish (int index) noexcept
    {
        for (int l = 0; l < laneCount; ++l)
            finishModule<Outputs> (laneOf[l]->run, laneOf[l]->buffers, laneOf[l]->voice, index);
    }

    /** Takes module `index` of every voice through samples begin..end-1 of the run and makes
        its outputs safe. */
    [[gnu::always_inline]] void runOver (int index, int begin, int end, bool wholeRun) noexcept
    {
        const auto shape = plan->modules[(size_t) index];
        if (shape.outputs < 0)
            return;   // a type outside the catalogue is skipped; its outputs stay as they are

        setUp (index, shape, begin, end, wholeRun);

        for (int l = 0; l < laneCount; ++l)
            runModule (*runs[l]);

        switch (shape.outputs)
        {
            case 0: finish<0> (index); break;
            case 1: finish<1> (index); break;
            case 2: finish<2> (index); break;
            case 3: finish<3> (index); break;
            default: finish<4> (index); break;
        }
    }

    /** Every module through the run's n samples, group by group in evaluation order. */
    void runModules (int n) noexcept
    {
        for (int start = 0; start < count;)
        {
            const auto group = plan->groups[(size_t) start];
            const int end = std::clamp ((int) group.end, start + 1, count);

            if (! group.bySample)
            {
                runOver (start, 0, n, true);
            }
            else
            {
                // The modules take turns sample by sample; a cable back in the order reads the
                // sample before, at first the last one of the previous run.
                for (int l = 0; l < laneCount; ++l)
                    for (int m = start; m < end; ++m)
                        for (int port = 0; port < kMaxPorts; ++port)
                            laneOf[l]->buffers.outputs[m][port][RunBuffers::lead - 1]
                                = laneOf[l]->voice.mods[(size_t) m].out[port];

                for (int i = 0; i < n; ++i)
                    for (int m = start; m < end; ++m)
                        runOver (m, i, i + 1, false);
            }
            start = end;
        }

    }
};

/** A voice rendered alone through a plan whose modules all take whole runs (no feedback
    loop, no shared random draws, every type known): the same steps as a Render of one voice,
    module by module, with nothing kept for other voices. Only the ports some cable reaches
    are looked at; each voice's values are those Render gives it, operation for operation. */
struct Solo
{
    const LayerPlan& plan;
    const CompiledLayer& layer;
    VoiceLane& lane;
    int count = 0;
    unsigned activeFronts = 0;

    /** The input sum of `port` of the module `m` runs, as Render::inputSums makes it for one voice;
        every source comes earlier in the order. */
    void inputSum (ModuleRun& m, int port, const InputPlan& wiring) noexcept
    {
        auto& buffers = lane.buffers;
        cables::VoiceSum voice { buffers.sums[port] };
        cables::forEachCable (layer, count, wiring, m.front, [&] (const CompiledInput& input, float weight)
        {
            const int source = input.module;
            const unsigned bit = 1u << input.port;
            if ((buffers.zero[source] & bit) != 0)
                return;
            voice.held = voice.held && (buffers.held[source] & bit) != 0;
            voice.reach += cables::reachOf (input, weight);
            voice.add ({ buffers.outputs[source][input.port] + RunBuffers::lead, input.amount, weight, input.front >= 0 },
                       cables::isPlain (input), m);
        });
        m.steady |= (unsigned) voice.held << port;
        m.in[port] = voice.result (m);
    }

    /** A module silenced by its knob, as its type leaves it: every output held at 0 over
        the whole run, made safe, and its state as it was. Only the outputs some port reads as
        they are get their zeros written: every other reader skips an output held at 0. */
    void holdSilence (const ModuleStep& step) noexcept
    {
        auto& buffers = lane.buffers;
        const int index = step.index;
        float* last = lane.voice.mods[(size_t) index].out;
        for (int port = 0; port < step.outputs; ++port)
        {
            if ((step.readAsIs >> port & 1u) != 0)
                std::fill_n (buffers.outputs[index][port] + RunBuffers::lead, kRunLength, 0.0f);
            last[port] = 0.0f;
        }
        const auto all = (std::uint8_t) ((1u << step.outputs) - 1u);
        buffers.held[index] = all;
        buffers.zero[index] = all;
    }

    /** Every module through the run's n samples, in evaluation order: the plan's program,
        step by step. */
    void runModules (int n) noexcept
    {
        auto& m = lane.run;
        auto& buffers = lane.buffers;
        auto& voice = lane.voice;
        m.begin = 0;
        m.end = n;
        m.wholeRun = true;

        const float* const outputs = &buffers.outputs[0][0][0];
        const ModuleStep* const end = plan.program.data() + plan.steps;
        for (const ModuleStep* step = plan.program.data(); step != end; ++step)
        {
            const int index = step->index;
            if (step->knob >= 0 && ! (voice.moduleValues[index][step->knob] > 0.0f)
                && restsSilent (voice.mods[(size_t) index], step->outputs))
            {
                holdSilence (*step);
                continue;
            }

            aimAt (m, &layer.modules[(size_t) index], voice, buffers, index);

            // A port that nothing reaches reads silence and holds it.
            m.steady = step->unwired;
            for (int r = 0; r < step->ports; ++r)
            {
                const auto& read = step->reads[(size_t) r];
                const int port = read.port;
                if (read.direct
                    || (read.lone && (read.fronts & activeFronts) == 0 && (buffers.zero[read.from] >> read.output & 1u) == 0))
                {
                    m.in[port] = outputs + read.row;
                    m.steady |= ((unsigned) buffers.held[read.from] >> read.output & 1u) << port;
                }
                else if ((read.frontsOnly || read.lone) && (read.fronts & activeFronts) == 0)
                {
                    // Nothing reaches it but sources held at 0 (a lone source is): silence.
                    m.steady |= 1u << port;
                }
                else
                {
                    inputSum (m, port, plan.inputs[(size_t) index][(size_t) port]);
                }
            }

            step->run (m);

            switch (step->outputs)
            {
                case 0: finishModule<0> (m, buffers, voice, index); break;
                case 1: finishModule<1> (m, buffers, voice, index); break;
                case 2: finishModule<2> (m, buffers, voice, index); break;
                case 3: finishModule<3> (m, buffers, voice, index); break;
                default: finishModule<4> (m, buffers, voice, index); break;
            }
        }
    }
};

/** Adds samples first..first+n-1 of one voice's run (the OUT module's left and right, panned
    by its pan, the voice's spread and the wind's pan) into the voice's left and right, and
    follows its fade and silence. True when a killed voice's fade has ended there. */
bool mixVoice (VoiceLane& lane, Engine::LayerState& windState, int outIndex, float windPan, float fadeStep, int first,
               int n) noexcept
{
    auto& voice = lane.voice;
    const auto& voiceOut = lane.voiceOut;
    float* left = lane.left;
    float* right = lane.right;
    const float gain = lane.gain;

    // An OUT whose pan holds one value over the run pans the voice the same throughout.
    const bool panHeld = voiceOut[2] != kSilence && outIndex >= 0 && (lane.buffers.held[outIndex] & (1u << 2)) != 0;

    // While the wind's LEVEL or PAN glides, each sample has its own gain and pan.
    const float* windGains = windState.gliding ? windState.gains + first : nullptr;
    const float* windPans = windState.gliding ? windState.pans + first : nullptr;

    if (! voice.killed && voice.gate && windGains == nullptr)
    {
        // The usual case, a sounding voice at full gain: nothing ends and no silence
        // is counted, so only the pan moves the way each side is weighted.
        const float a = voice.fade * gain;
        float leftGain = lane.leftShare * a, rightGain = lane.rightShare * a, peak = windState.peak;

        if (panHeld)
        {
            const float pan = limit (voiceOut[2][0] + voice.panOffset + windPan, -1.0f, 1.0f);
            if (lane.followPan (pan))
            {
                leftGain = lane.leftShare * a;
                rightGain = lane.rightShare * a;
            }

            // Four samples at a time where four remain; the largest of the peaks is the same
            // in whatever order they are taken.
            Float4 peaks (peak);
            const auto mix = [&]<typename T> (int i)
            {
                const T l = get<T> (voiceOut[0] + i);
                put (left + first + i, get<T> (left + first + i) + T (leftGain) * l);
                put (right + first + i, get<T> (right + first + i) + T (rightGain) * get<T> (voiceOut[1] + i));
                if constexpr (std::is_same_v<T, Float4>)
                    peaks = maxOf (peaks, abs (T (a) * l));
                else
                    peak = std::max (peak, std::abs (a * l));
            };
            inFoursOfRun (n, mix);
            for (int l = 0; l < 4; ++l)
                peak = std::max (peak, peaks.lane (l));
            windState.peak = peak;
            return false;
        }

        for (int i = 0; i < n; ++i)
        {
            const float pan = limit (voiceOut[2][i] + voice.panOffset + windPan, -1.0f, 1.0f);
            if (lane.followPan (pan))
            {
                leftGain = lane.leftShare * a;
                rightGain = lane.rightShare * a;
            }

            const float l = voiceOut[0][i];
            left[first + i] += leftGain * l;
            right[first + i] += rightGain * voiceOut[1][i];
            peak = std::max (peak, std::abs (a * l));
        }
        windState.peak = peak;
        return false;
    }

    for (int i = 0; i < n; ++i)
    {
        const float l = voiceOut[0][i], r = voiceOut[1][i], panIn = voiceOut[2][i];

        bool ended = false;
        if (voice.killed)
        {
            voice.fade -= fadeStep;
            if (voice.fade <= 0.0f)
            {
                voice.fade = 0.0f;
                voice.active = false;
                ended = true;
            }
        }

        const float pan = limit (panIn + voice.panOffset + (windPans != nullptr ? windPans[i] : windPan), -1.0f, 1.0f);
        lane.followPan (pan);

        const float a = voice.fade * (windGains != nullptr ? windGains[i] * lane.unisonShare : gain);
        left[first + i] += lane.leftShare * a * l;
        right[first + i] += lane.rightShare * a * r;
        windState.peak = std::max (windState.peak, std::abs (a * l));

        if (! voice.gate)
            voice.silentSamples = std::abs (l) + std::abs (r) < 0.0002f ? voice.silentSamples + 1 : 0;

        if (ended)
        {
            voice.fresh = false;
            return true;
        }
    }
    return false;
}

/** Adds a whole run of a group's voices, OUT's left and right side by side in `rows`, into
    each voice's left and right at samples first..first+kRunLength-1, as mixVoice adds each: in
    voice order sample by sample, with the same gains, and the wind's peak raised alike. Only
    for voices that all sound (none killed, every key held) and whose pan holds over the run;
    false, having done nothing, for any other group. */
bool mixTogether (VoiceLane* const* lanes, int count, const LaneBuffers& rows, Engine::LayerState& windState,
                  int outIndex, int modules, float windPan, int first) noexcept
{
    const int all = (1 << count) - 1;
    if (outIndex < 0 || outIndex >= modules || (rows.held[outIndex][2] & all) != all || windState.gliding)
        return false;
    for (int l = 0; l < count; ++l)
        if (lanes[l]->voice.killed || ! lanes[l]->voice.gate)
            return false;

    // Each voice's level and its share of it on each side; padding lanes add nothing anywhere.
    alignas (16) float levels[kMaxLanes] {}, leftGains[kMaxLanes] {}, rightGains[kMaxLanes] {};
    const auto* pan = rows.outputs[outIndex][2][0];
    for (int l = 0; l < count; ++l)
    {
        auto& lane = *lanes[l];
        const float a = lane.voice.fade * lane.gain;
        lane.followPan (limit (pan[l] + lane.voice.panOffset + windPan, -1.0f, 1.0f));
        levels[l] = a;
        leftGains[l] = lane.leftShare * a;
        rightGains[l] = lane.rightShare * a;
    }

    const Float4 level = Float4::load (levels);
    Float4 peaks (windState.peak);
    const auto side = [&]<bool Left> (const float* gains, const float (*samples)[kMaxLanes]) noexcept
    {
        // Each voice's products apart, four samples at a time, then added into its samples.
        alignas (16) float products[kMaxLanes][kRunLength];
        const Float4 gain = Float4::load (gains);
        for (int i = 0; i < kRunLength; i += 4)
        {
            Float4 p[4];
            for (int j = 0; j < 4; ++j)
            {
                const Float4 x = Float4::load (samples[i + j]);
                p[j] = gain * x;
                if constexpr (Left)
                    peaks = maxOf (peaks, abs (level * x));
            }
            transpose (p[0], p[1], p[2], p[3]);
            for (int l = 0; l < kMaxLanes; ++l)
                p[l].store (products[l] + i);
        }

        static_assert (kRunLength == 16);
        for (int l = 0; l < count; ++l)
        {
            float* to = (Left ? lanes[l]->left : lanes[l]->right) + first;
            const float* from = products[l];
            (Float4::loadUnaligned (to) + Float4::load (from)).storeUnaligned (to);
            (Float4::loadUnaligned (to + 4) + Float4::load (from + 4)).storeUnaligned (to + 4);
            (Float4::loadUnaligned (to + 8) + Float4::load (from + 8)).storeUnaligned (to + 8);
            (Float4::loadUnaligned (to + 12) + Float4::load (from + 12)).storeUnaligned (to + 12);
        }
    };
    side.template operator()<true> (leftGains, rows.outputs[outIndex][0]);
    side.template operator()<false> (rightGains, rows.outputs[outIndex][1]);

    float peak = windState.peak;
    for (int l = 0; l < kMaxLanes; ++l)
        peak = std::max (peak, peaks.lane (l));
    windState.peak = peak;
    return true;
}
} // namespace

void Engine::renderVoice (Voice& voice, const CompiledLayer& layer, float* left, float* right, int numSamples,
                          double startBeat) noexcept
{
    Voice* const group[] { &voice };
    renderVoices (group, 1, layer, &left, &right, numSamples, startBeat);
}

void Engine::renderVoices (Voice* const* group, int voiceCount, const CompiledLayer& layer, float* const* left,
                           float* const* right, int numSamples, double startBeat) noexcept
{
    voiceCount = std::clamp (voiceCount, 0, kMaxLanes);
    if (voiceCount == 0)
        return;

    // A killed voice may end part way through a run: it is rendered on its own.
    if (voiceCount > 1)
    {
        bool anyKilled = false;
        for (int l = 0; l < voiceCount; ++l)
            anyKilled = anyKilled || group[l]->killed;
        if (anyKilled)
        {
            for (int l = 0; l < voiceCount; ++l)
                renderVoices (group + l, 1, layer, left + l, right + l, numSamples, startBeat);
            return;
        }
    }

    tables();

    const int wind = std::clamp (group[0]->layer, 0, kNumLayers - 1);
    auto& windState = layers[(size_t) wind];
    const int count = std::clamp ((int) layer.count, 0, kMaxModules);

    for (int l = 0; l < voiceCount; ++l)
    {
        auto& voice = *group[l];
        followRate (voice, sampleRate);

        if (voice.fresh)
        {
            // A new voice's SUPER saws start at random phases, so that they beat from the first sample.
            for (int m = 0; m < count; ++m)
                if (layer.modules[(size_t) m].type == typeOsc)
                    for (int j = 0; j < 7; ++j)
                        voice.mods[(size_t) m].s[j] = voice.rng.nextFloat();
        }
    }

    if (numSamples >= 1)
    {
        const float octaveOffset = std::trunc (limit (windRow (wind, rowOctave), -12.0f, 12.0f)) * 12.0f;
        const float bendOffset = bend * std::trunc (limit (windRow (wind, rowBend), 0.0f, 48.0f));
        const float windPan = windState.pan;
        const float fadeStep = (float) (1.0 / (0.02 * sampleRate));
        const float macro1 = blockRow (rowMacro1), macro2 = blockRow (rowMacro2);

        // A layer that was not compiled is planned here, every time.
        if (count > 0 && ! layer.plan.made)
            planLayer (layer, laneBuffers[0].plan);
        const LayerPlan* plan = layer.plan.made ? &layer.plan : &laneBuffers[0].plan;

        // The voices' lanes, made in place: storage left as it is until a lane is made there.
        union LaneSlot
        {
            LaneSlot() noexcept {}
            VoiceLane lane;
        };
        LaneSlot slots[kMaxLanes];
        VoiceLane* lanes[kMaxLanes] {};
        for (int l = 0; l < voiceCount; ++l)
        {
            auto& voice = *group[l];
            auto& buffers = laneBuffers[(size_t) l];
            auto& lane = *(lanes[l] = new (&slots[l].lane) VoiceLane (*this, voice, layer, windState.front, buffers, left[l], right[l]));
            auto& run = lane.run;
            run.wind = wind;
            run.sampleRate = sampleRate;
            run.macro1 = macro1;
            run.macro2 = macro2;
            run.pitch = buffers.pitch;
            run.startBeat = startBeat;
            run.startTime = seconds;
            lane.gain = windState.gain * 0.5f / std::sqrt ((float) std::max (1, voice.unisonCount));
            lane.unisonShare = 0.5f / std::sqrt ((float) std::max (1, voice.unisonCount));
        }

        Render render { voiceCount, plan, layer, count };
        for (int l = 0; l < voiceCount; ++l)
        {
            render.laneOf[l] = lanes[l];
            render.runs[l] = &lanes[l]->run;
        }
        render.activeFronts = activeFrontsOf (windState.front);

        RunBuffers* voiceBuffers[kMaxLanes] {};
        for (int l = 0; l < voiceCount; ++l)
            voiceBuffers[l] = &lanes[l]->buffers;

        for (int first = 0; first < numSamples; first += kRunLength)
        {
            int n = std::min (kRunLength, numSamples - first);

            for (int l = 0; l < voiceCount; ++l)
            {
                auto& lane = *lanes[l];
                auto& voice = lane.voice;
                auto& run = lane.run;
                run.first = first;

                // A killed voice ends part way through once its fade is out; its modules run no
                // further than that sample. (It is rendered on its own.)
                if (voice.killed)
                {
                    float fade = voice.fade;
                    for (int i = 0; i < n; ++i)
                    {
                        fade -= fadeStep;
                        if (fade <= 0.0f)
                        {
                            n = i + 1;
                            break;
                        }
                    }
                }

                // The voice pitch of each sample, in octaves, from the glide. Once the glide has
                // arrived it stays put, and so does the pitch.
                float* pitch = lane.buffers.pitch;
                run.pitchHeld = voice.glidePitch == (double) voice.note && std::isfinite (voice.glideCoef);
                if (run.pitchHeld)
                {
                    const float held = ((float) voice.glidePitch + bendOffset + octaveOffset + voice.detune - 60.0f) / 12.0f;
                    std::fill (pitch, pitch + kRunLength, held);
                }
                else
                {
                    for (int i = 0; i < n; ++i)
                    {
                        voice.glidePitch += ((double) voice.note - voice.glidePitch) * (double) voice.glideCoef;
                        pitch[i] = ((float) voice.glidePitch + bendOffset + octaveOffset + voice.detune - 60.0f) / 12.0f;
                    }
                }
            }

            // A whole run of a plan that fits goes side by side from module to module, and into
            // the voices' mix side by side where they all sound.
            if (voiceCount > 1 && n == kRunLength && plan->sideBySide)
            {
                SideBySide sideBySideRun { *this, render.runs, voiceBuffers, voiceCount, *plan, layer, count, render.activeFronts, sideBySideBuffers, *laneBindings };
                sideBySideRun.run();
                if (mixTogether (lanes, voiceCount, sideBySideBuffers, windState, layer.outIndex, count, windPan, first))
                {
                    ++mixesTogether;
                    continue;
                }
                sideBySideRun.handOut();
            }
            else if (voiceCount == 1 && plan->sideBySide)
            {
                Solo { *plan, layer, *lanes[0], count, render.activeFronts }.runModules (n);
            }
            else if (count > 0)
            {
                render.runModules (n);
            }

            for (int l = 0; l < voiceCount; ++l)
            {
                lanes[l]->readOut (*plan, layer.outIndex, count);
                if (mixVoice (*lanes[l], windState, layer.outIndex, windPan, fadeStep, first, n))
                    return;   // a killed voice's fade has ended (it is rendered on its own)
            }
        }
    }

    for (int l = 0; l < voiceCount; ++l)
        endVoice (*group[l], layer, count, sampleRate);
}
} // namespace vuro::tolvane
