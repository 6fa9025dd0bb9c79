#include "rack/ModuleInterpreter.h"

#include "dsp/WaveTables.h"
#include "rack/ModuleGroups.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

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
/** Evaluates one module over its samples. */
[[gnu::noinline]] void runModule (ModuleRun& m) noexcept
{
    switch (m.module->type)
    {
        case typeOsc:        runOsc (m); break;
        case typeNoise:      runNoise (m); break;
        case typeSine:       runSine (m); break;
        case typeKeyboard:   runKeyboard (m); break;
        case typeControls:   runControls (m); break;
        case typeConstant:   runConstant (m); break;
        case typeEnv:        runEnv (m); break;
        case typeAd:         runAd (m); break;
        case typeLfo:        runLfo (m); break;
        case typeRandom:     runRandom (m); break;
        case typeSampleHold: runSampleHold (m); break;
        case typeSlew:       runSlew (m); break;
        case typeSteps:      runSteps (m); break;
        case typeFollow:     runFollow (m); break;
        case typeOut:        runOut (m); break;
        case typeFilter:     runFilter (m); break;
        case typeComb:       runComb (m); break;
        case typeVowel:      runVowel (m); break;
        case typeDelay:      runDelay (m); break;
        case typeVca:        runVca (m); break;
        case typeMix:        runMix (m); break;
        case typeXfade:      runXfade (m); break;
        case typeRing:       runRing (m); break;
        case typeFold:       runFold (m); break;
        case typeDrive:      runDrive (m); break;
        case typeBits:       runBits (m); break;
        case typeClock:      runClock (m); break;
        case typeScale:      runScale (m); break;
        case typeMath:       runMath (m); break;
        case typeQuantize:   runQuantize (m); break;
        case typeCompare:    runCompare (m); break;
        case typeLogic:      runLogic (m); break;
        case typeDivide:     runDivide (m); break;
        default:             break;
    }
}

/** How one cable adds into an input sum: its source's values times its amount, and for a
    front cable times the wind's weight too (in that order, as a per-sample sum would). */
struct Cable
{
    const float* values;
    float amount, weight;
    bool front;

    float at (int i) const noexcept { return front ? values[i] * amount * weight : values[i] * amount; }
};

// The three steps of an input sum, over all kRunLength slots in a whole run (a fixed count
// that the compiler works four at a time) or over the one sample of a turn.

void sumFirst (float* __restrict sum, const Cable& c, const ModuleRun& m) noexcept
{
    const float* __restrict v = c.values;
    const float a = c.amount, w = c.weight;
    if (! m.wholeRun)
        sum[m.begin] = c.at (m.begin);
    else if (c.front)
        for (int i = 0; i < kRunLength; ++i)
            sum[i] = v[i] * a * w;
    else
        for (int i = 0; i < kRunLength; ++i)
            sum[i] = v[i] * a;
}

void sumSecond (float* __restrict sum, const float* __restrict first, const Cable& c, const ModuleRun& m) noexcept
{
    const float* __restrict v = c.values;
    const float a = c.amount, w = c.weight;
    if (! m.wholeRun)
        sum[m.begin] = first[m.begin] + c.at (m.begin);
    else if (c.front)
        for (int i = 0; i < kRunLength; ++i)
            sum[i] = first[i] + v[i] * a * w;
    else
        for (int i = 0; i < kRunLength; ++i)
            sum[i] = first[i] + v[i] * a;
}

void sumMore (float* __restrict sum, const Cable& c, const ModuleRun& m) noexcept
{
    const float* __restrict v = c.values;
    const float a = c.amount, w = c.weight;
    if (! m.wholeRun)
        sum[m.begin] += c.at (m.begin);
    else if (c.front)
        for (int i = 0; i < kRunLength; ++i)
            sum[i] += v[i] * a * w;
    else
        for (int i = 0; i < kRunLength; ++i)
            sum[i] += v[i] * a;
}

/** The whole interpreter state of one render of one voice. */
struct Render
{
    ModuleRun& run;
    RunBuffers& buffers;
    const LayerPlan* plan = nullptr;
    int count = 0;
    unsigned activeFronts = 0;   // the front destinations (a bit each) weighted other than 0

    /** The input sum of a port of the module being run, for its samples: each cable's source
        output times its amount, front cables weighted by the wind's amount for their
        destination (those weighted 0 add nothing), in the stored order. A port that nothing
        reaches reads kSilence; one fed only by an ordinary cable of amount 1 reads its
        source's outputs themselves. A sum that overflows reads 0. */
    const float* inputSum (const InputPlan& wiring, float* sum, bool& steady) noexcept
    {
        const ModuleRun& m = run;
        const float* only = nullptr;
        bool summed = false;
        steady = true;   // while every cable's source holds one value over the run, so does the sum
        float reach = 0.0f;   // the largest sum that the cables could make from values of size 1

        for (int j = wiring.first; j < wiring.last; ++j)
        {
            const auto& input = m.layer.inputs[(size_t) j];
            float weight = 1.0f;
            if (input.front >= 0)
            {
                weight = isFrontDest (input.front) ? m.front[input.front] : 0.0f;
                if (weight == 0.0f)
                    continue;
            }

            // Only outputs a module writes are read (the compile step lets no other through; a
            // layer made by hand could name any, which then carry nothing).
            const int source = input.module;
            if (! wiring.checked && ! writesOutput (m.layer, count, source, input.port))
                continue;

            // An output held at exactly 0 over this run (a silent LFO, NOISE or the like)
            // adds nothing.
            const bool earlier = source < m.index;
            if (earlier && (buffers.zero[source] & (1u << input.port)) != 0)
                continue;
            steady = steady && earlier && (buffers.held[source] & (1u << input.port)) != 0;

            // A source later in the order, in a feedback loop, gives its previous sample.
            const Cable cable { buffers.outputs[source][input.port] + RunBuffers::lead - (source >= m.index ? 1 : 0),
                                input.amount, weight, input.front >= 0 };
            reach += std::abs (input.amount * weight);

            if (summed)
            {
                sumMore (sum, cable, m);
            }
            else if (only != nullptr)
            {
                sumSecond (sum, only, cable, m);
                summed = true;
            }
            else if (! cable.front && cable.amount == 1.0f)
            {
                only = cable.values;
            }
            else
            {
                sumFirst (sum, cable, m);
                summed = true;
            }
        }

        if (! summed)
            return only != nullptr ? only : kSilence;

        // Module outputs are at most 64 in size: modest amounts cannot overflow.
        if (! (reach * kOutputLimit < 1.0e37f))
            for (int i = m.begin; i < m.end; ++i)
                sum[i] = std::isfinite (sum[i]) ? sum[i] : 0.0f;

        return sum;
    }

    /** Takes module `index` through samples begin..end-1 of the run and makes its outputs safe. */
    [[gnu::always_inline]] void runOver (int index, int begin, int end, bool wholeRun) noexcept
    {
        const auto shape = plan->modules[(size_t) index];
        if (shape.outputs < 0)
            return;   // a type outside the catalogue is skipped; its outputs stay as they are

        auto& m = run;
        m.index = index;
        m.module = &m.layer.modules[(size_t) index];
        m.state = &m.voice.mods[(size_t) index];
        m.p = m.voice.moduleValues[index];
        m.begin = begin;
        m.end = end;
        m.wholeRun = wholeRun;
        m.safe = 0;
        m.held = 0;
        m.zero = 0;

        const auto& inputs = plan->inputs[(size_t) index];
        unsigned steady = 0;
        for (int port = 0; port < shape.inputs; ++port)
        {
            const auto& input = inputs[(size_t) port];
            bool held = true;
            if (input.direct >= 0)
            {
                m.in[port] = &buffers.outputs[0][0][0] + input.direct;
                held = input.directFrom >= 0
                       && (buffers.held[input.directFrom / kMaxPorts] & (1u << (input.directFrom % kMaxPorts))) != 0;
            }
            else if (input.first == input.last || (! input.ordinary && (input.fronts & activeFronts) == 0))
            {
                m.in[port] = kSilence;   // nothing, or only front cables weighted 0 in this wind
            }
            else
            {
                m.in[port] = inputSum (input, buffers.sums[port], held);
            }
            steady |= held ? 1u << port : 0u;
        }
        m.steady = wholeRun ? steady : 0u;

        // Every port's place, written or not: a fixed count costs less than a loop.
        for (int port = 0; port < kMaxPorts; ++port)
            m.out[port] = buffers.outputs[index][port] + RunBuffers::lead;

        runModule (m);

        for (unsigned unsafe = ((1u << shape.outputs) - 1u) & ~m.safe; unsafe != 0; unsafe &= unsafe - 1u)
            vuro::tolvane::makeSafe (m.out[std::countr_zero (unsafe)], begin, end);

        buffers.held[index] = (std::uint8_t) m.held;
        buffers.zero[index] = (std::uint8_t) m.zero;
    }

    /** Every module through the run's n samples, group by group in evaluation order. */
    void runModules (int n) noexcept
    {
        auto& voice = run.voice;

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
                for (int m = start; m < end; ++m)
                    for (int port = 0; port < kMaxPorts; ++port)
                        buffers.outputs[m][port][RunBuffers::lead - 1] = voice.mods[(size_t) m].out[port];

                for (int i = 0; i < n; ++i)
                    for (int m = start; m < end; ++m)
                        runOver (m, i, i + 1, false);
            }
            start = end;
        }

        // What each module holds after the run: its outputs at the last sample.
        const int last = RunBuffers::lead + n - 1;
        for (int m = 0; m < count; ++m)
        {
            float* held = voice.mods[(size_t) m].out;
            const int outputs = plan->modules[(size_t) m].outputs;
            for (int port = 0; port < outputs; ++port)
                held[port] = buffers.outputs[m][port][last];
        }
    }
};

/** An envelope that no longer moves: idle, or an ENV whose release has all but ended. */
bool envelopesIdle (const Engine::Voice& voice, const CompiledLayer& layer, int count) noexcept
{
    for (int m = 0; m < count; ++m)
    {
        const int type = layer.modules[(size_t) m].type;
        if (type != typeEnv && type != typeAd)
            continue;

        const auto& st = voice.mods[(size_t) m];
        const bool idle = st.stage == stageIdle || (type == typeEnv && st.stage == stageRelease && st.s[0] < 0.0001f);
        if (! idle)
            return false;
    }
    return true;
}
} // namespace

const std::array<int, kNumModuleTypes>& getOutsOf()
{
    static const std::array<int, kNumModuleTypes> kOutsOf = [] {
        std::array<int, kNumModuleTypes> outs {};
        for (int t = 0; t < kNumModuleTypes; ++t)
            outs[(size_t) t] = getModuleSpec (t).numOutputs;
        outs[typeOut] = 3;
        return outs;
    }();
    return kOutsOf;
}

void Engine::renderVoice (Voice& voice, const CompiledLayer& layer, float* left, float* right, int numSamples,
                          double startBeat) noexcept
{
    tables();

    const int wind = std::clamp (voice.layer, 0, kNumLayers - 1);
    auto& windState = layers[(size_t) wind];
    const int count = std::clamp ((int) layer.count, 0, kMaxModules);
    followRate (voice, sampleRate);

    if (voice.fresh)
    {
        // A new voice's SUPER saws start at random phases, so that they beat from the first sample.
        for (int m = 0; m < count; ++m)
            if (layer.modules[(size_t) m].type == typeOsc)
                for (int j = 0; j < 7; ++j)
                    voice.mods[(size_t) m].s[j] = voice.rng.nextFloat();
    }

    if (numSamples >= 1)
    {
        const float gain = windState.gain * 0.5f / std::sqrt ((float) std::max (1, voice.unisonCount));
        const float octaveOffset = std::trunc (limit (windRow (wind, rowOctave), -12.0f, 12.0f)) * 12.0f;
        const float bendOffset = bend * std::trunc (limit (windRow (wind, rowBend), 0.0f, 48.0f));
        const float windPan = windRow (wind, rowPan);
        const float fadeStep = (float) (1.0 / (0.02 * sampleRate));

        auto& buffers = runBuffers;
        ModuleRun run { *this, voice, layer, windState.front };
        run.wind = wind;
        run.sampleRate = sampleRate;
        run.macro1 = blockRow (rowMacro1);
        run.macro2 = blockRow (rowMacro2);
        run.pitch = buffers.pitch;
        run.startBeat = startBeat;
        run.startTime = seconds;
        // A layer that was not compiled is planned here, every time.
        if (count > 0 && ! layer.plan.made)
            planLayer (layer, buffers.plan);
        Render render { run, buffers, layer.plan.made ? &layer.plan : &buffers.plan, count };
        for (int f = frontPitch; f <= frontPan; ++f)
            render.activeFronts |= windState.front[f] != 0.0f ? 1u << f : 0u;

        // The voice's sound is the OUT module's left, right and pan.
        const float* voiceOut[3] { kSilence, kSilence, kSilence };
        float heldOut[3][kRunLength];
        if (layer.outIndex >= 0 && layer.outIndex < count)
        {
            const int outWrites = render.plan->modules[(size_t) layer.outIndex].outputs;
            for (int port = 0; port < 3; ++port)
            {
                if (port < outWrites)
                {
                    voiceOut[port] = buffers.outputs[layer.outIndex][port] + RunBuffers::lead;
                }
                else
                {
                    std::fill (std::begin (heldOut[port]), std::end (heldOut[port]), voice.mods[(size_t) layer.outIndex].out[port]);
                    voiceOut[port] = heldOut[port];
                }
            }
        }

        float lastPan = std::numeric_limits<float>::quiet_NaN(), leftShare = 0.0f, rightShare = 0.0f;

        // The equal-power shares follow the pan only when it moves: two square roots a change.
        const auto followPan = [&] (float pan) noexcept
        {
            if (pan == lastPan)
                return false;

            lastPan = pan;
            leftShare = std::sqrt (1.0f - pan);
            rightShare = std::sqrt (1.0f + pan);
            return true;
        };

        for (int first = 0; first < numSamples; first += kRunLength)
        {
            int n = std::min (kRunLength, numSamples - first);
            run.first = first;

            // A killed voice ends part way through once its fade is out; its modules run no
            // further than that sample.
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
            run.pitchHeld = voice.glidePitch == (double) voice.note && std::isfinite (voice.glideCoef);
            if (run.pitchHeld)
            {
                const float pitch = ((float) voice.glidePitch + bendOffset + octaveOffset + voice.detune - 60.0f) / 12.0f;
                std::fill (buffers.pitch, buffers.pitch + kRunLength, pitch);
            }
            else
            {
                for (int i = 0; i < n; ++i)
                {
                    voice.glidePitch += ((double) voice.note - voice.glidePitch) * (double) voice.glideCoef;
                    buffers.pitch[i] = ((float) voice.glidePitch + bendOffset + octaveOffset + voice.detune - 60.0f) / 12.0f;
                }
            }

            if (count > 0)
                render.runModules (n);

            // An OUT whose pan holds one value over the run pans the voice the same throughout.
            const bool panHeld = voiceOut[2] != kSilence && layer.outIndex >= 0
                                 && (buffers.held[layer.outIndex] & (1u << 2)) != 0;

            if (! voice.killed && voice.gate)
            {
                // The usual case, a sounding voice at full gain: nothing ends and no silence
                // is counted, so only the pan moves the way each side is weighted.
                const float a = voice.fade * gain;
                float leftGain = leftShare * a, rightGain = rightShare * a, peak = windState.peak;

                if (panHeld)
                {
                    const float pan = limit (voiceOut[2][0] + voice.panOffset + windPan, -1.0f, 1.0f);
                    if (followPan (pan))
                    {
                        leftGain = leftShare * a;
                        rightGain = rightShare * a;
                    }

                    for (int i = 0; i < n; ++i)
                    {
                        const float l = voiceOut[0][i];
                        left[first + i] += leftGain * l;
                        right[first + i] += rightGain * voiceOut[1][i];
                        peak = std::max (peak, std::abs (a * l));
                    }
                    windState.peak = peak;
                    continue;
                }

                for (int i = 0; i < n; ++i)
                {
                    const float pan = limit (voiceOut[2][i] + voice.panOffset + windPan, -1.0f, 1.0f);
                    if (followPan (pan))
                    {
                        leftGain = leftShare * a;
                        rightGain = rightShare * a;
                    }

                    const float l = voiceOut[0][i];
                    left[first + i] += leftGain * l;
                    right[first + i] += rightGain * voiceOut[1][i];
                    peak = std::max (peak, std::abs (a * l));
                }
                windState.peak = peak;
                continue;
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

                const float pan = limit (panIn + voice.panOffset + windPan, -1.0f, 1.0f);
                followPan (pan);

                const float a = voice.fade * gain;
                left[first + i] += leftShare * a * l;
                right[first + i] += rightShare * a * r;
                windState.peak = std::max (windState.peak, std::abs (a * l));

                if (! voice.gate)
                    voice.silentSamples = std::abs (l) + std::abs (r) < 0.0002f ? voice.silentSamples + 1 : 0;

                if (ended)
                {
                    voice.fresh = false;
                    return;
                }
            }
        }
    }

    voice.fresh = false;

    if (! voice.active || voice.gate || voice.killed)
        return;

    // A released voice ends: by a fade when nothing in the patch could end it, as soon as its
    // envelopes are idle, or after a tenth of a second of silence.
    if (! layer.hasEnvelope)
        voice.killed = true;
    else if (envelopesIdle (voice, layer, count))
        voice.active = false;
    else if (voice.silentSamples > (int) (0.1 * sampleRate))
        voice.active = false;
}
} // namespace vuro::tolvane
