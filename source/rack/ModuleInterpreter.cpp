#include "rack/ModuleInterpreter.h"

#include "engine/SignalGuards.h"
#include "rack/AnalogWaves.h"
#include "rack/ModuleGroups.h"

#include <algorithm>
#include <cmath>

// The module interpreter: a wind voice's modules evaluated once per sample in their compiled
// order, their values passed along the cables, the voice's stereo output mixed into its wind,
// and the rules by which a released voice ends.
namespace vuro::tolvane
{
namespace
{
constexpr double twoPi = 6.283185307179586476925;
constexpr float twoPiF = 6.2831853071795865f;

double wrap (double x) noexcept
{
    return x - std::floor (x);
}

/** The one-pole coefficient that closes 1 - 1/e of the distance in `seconds`. */
double coefficientFor (double seconds, double sampleRate) noexcept
{
    return 1.0 - std::exp (-1.0 / (seconds * sampleRate));
}

/** A rise or fall time of SLEW, FOLLOW and STEPS, in ms: 1 (no slowing) at 0.01 ms or less. */
float slewCoefficient (float ms, double sampleRate) noexcept
{
    if (! (ms > 0.01f))
        return 1.0f;
    return 1.0f - std::exp (-1.0f / (ms * 0.001f * (float) sampleRate));
}

/** The ENV and AD time constants; the attack aims at 1.3 so that it reaches 1 after its time,
    decay and release settle to about 2 % of their distance after theirs. */
float envAttack (float ms, double sampleRate) noexcept
{
    return (float) coefficientFor (std::max ((double) ms, 0.05) * 0.001 / 1.466, sampleRate);
}

float envFall (float ms, double sampleRate) noexcept
{
    return (float) coefficientFor (std::max ((double) ms, 0.05) * 0.001 * 0.25, sampleRate);
}

enum EnvStage : int
{
    stageIdle = 0,
    stageAttack = 1,
    stageDecay = 2,
    stageSustain = 3,
    stageRelease = 4
};

enum OscMode : int
{
    oscAnalog = 0,
    oscTable = 1,
    oscSample = 2,
    oscFm = 3
};

enum SampleLoop : int
{
    loopForward = 0,
    loopOneShot = 1,
    loopReverse = 2,
    loopPendulum = 3
};

/** The OSC's pitch in Hz from its note value, worked out again only when the note value
    changes; `out`[2] and `out`[3] (beyond its one output) keep the last pair. */
float oscFrequency (ModuleContext& m, float noteValue) noexcept
{
    auto& st = *m.state;
    if (noteValue == st.out[3] && st.out[2] > 0.0f)
        return st.out[2];

    const float top = (float) (0.45 * m.sampleRate);
    const float f = limit ((float) noteHz (noteValue), 0.01f, top);
    st.out[3] = noteValue;
    st.out[2] = f;
    return f;
}

/** Reads a 2049-sample cycle at position x (0..2048). */
float readCycle (const float* cycle, int i, float frac) noexcept
{
    return cycle[i] + (cycle[i + 1] - cycle[i]) * frac;
}

float tableOsc (ModuleContext& m, int wave, double inc, float f, float shape, float mod, float detune, bool sync) noexcept
{
    auto& st = *m.state;
    if (sync)
        st.phase[0] = st.phase[1] = 0.0;

    // The level whose highest harmonic stays below 0.45 of the sample rate.
    const double r = 0.45 * m.sampleRate / std::max ((double) f, 1.0);
    const int level = r >= 1024.0 ? 0 : limit ((int) std::ceil (std::log2 (r > 1.0 ? 1024.0 / r : 1024.0)), 0, 10);

    st.phase[0] = wrap (st.phase[0] + inc);

    double x = (double) mod * 0.25 * std::sin (twoPi * st.phase[0]) + st.phase[0]
               + (m.patched (1) ? 0.5 * (double) m.in (1) : 0.0);
    x = wrap (x) * Tables::cycleLength;
    const int i = limit ((int) x, 0, Tables::cycleLength - 1);
    const float phi = (float) (x - i);

    const float q = limit (7.0f * shape, 0.0f, 7.0f);
    const int a = std::min ((int) q, 6);
    const float psi = q - (float) a;

    const Tables& t = tables();
    const float* frameA = t.data.data() + Tables::offset (wave, a, level);
    const float* frameB = frameA + Tables::frameStride;

    const auto read = [&] (int index, float frac) {
        const float va = readCycle (frameA, index, frac);
        return va + (readCycle (frameB, index, frac) - va) * psi;
    };

    float v = read (i, phi);

    if (detune > 0.001f)
    {
        st.phase[1] = wrap (st.phase[1] + inc * std::exp2 (0.3 * detune / 12.0));
        const double x2 = st.phase[1] * Tables::cycleLength;
        const int i2 = limit ((int) x2, 0, Tables::cycleLength - 1);
        const float y = read (i2, (float) (x2 - i2));
        v = (y * detune + v) / (detune * 0.6f + 1.0f);
    }
    return v;
}

float analogOsc (ModuleContext& m, int wave, double inc, float shape, float mod, float detune, bool sync) noexcept
{
    auto& st = *m.state;
    if (sync)
        st.phase[0] = st.phase[1] = 0.0;

    // Hard sync by the MOD knob: a master at the played pitch restarts a faster slave.
    double slaveInc = inc;
    if (mod > 0.001f)
    {
        const double ratio = std::exp2 (3.0 * mod);
        slaveInc = inc * ratio;
        st.phase[2] += inc;
        if (st.phase[2] >= 1.0)
        {
            st.phase[2] -= 1.0;
            st.phase[0] = ratio * st.phase[2];
        }
    }

    st.phase[0] = wrap (st.phase[0] + slaveInc);
    const double t = m.patched (1) ? wrap (st.phase[0] + 0.5 * (double) m.in (1)) : st.phase[0];
    float v = analogWave (wave, t, std::min (slaveInc, 0.45), shape, st);

    if (detune > 0.001f && wave != waveSuper)
    {
        const double copyInc = slaveInc * std::exp2 (0.3 * detune / 12.0);
        st.phase[1] = wrap (st.phase[1] + copyInc);
        const int copyWave = wave == waveSawX2 ? waveSaw : (wave == waveSquareX2 ? wavePulse : wave);
        const float y = analogWave (copyWave, st.phase[1], std::min (copyInc, 0.45), shape, st);
        v = (y * detune + v) / (detune * 0.6f + 1.0f);
    }
    return v;
}

float sampleOsc (ModuleContext& m, int wave, float f, float shape, float mod, bool sync) noexcept
{
    const SampleData* sample = m.layer.sample.get();
    if (sample == nullptr || sample->data.size() < 16)
        return 0.0f;

    auto& st = *m.state;
    const float* data = sample->data.data();
    const auto n = (double) sample->data.size();
    const double last = n - 1.0;

    // SHAPE sets where the loop starts, the MOD knob shortens it.
    const double start = last * (double) shape * 0.98;
    const double end = std::min (start + std::max (64.0, (1.0 - 0.98 * (double) mod) * (last - start)), last);
    const double len = std::max (end - start, 1.0);
    const int loop = wave & 3;

    double& pos = st.phase[0];
    float& direction = st.s[8];

    if (! st.high2 || sync)
    {
        st.high2 = true;
        pos = loop == loopReverse ? end - 1.0 : start;
        direction = 1.0f;
        st.stage = 0;
    }

    const double step = sample->sampleRate / m.sampleRate * (double) f / noteHz ((double) sample->root);

    switch (loop)
    {
        case loopForward:
            pos += step;
            if (pos >= end)
                pos = start + std::fmod (pos - start, len);
            break;

        case loopOneShot:
            pos += step;
            if (pos >= n - 2.0)
            {
                pos = n - 2.0;
                st.stage = 1;
            }
            break;

        case loopReverse:
            pos -= step;
            if (pos < start)
                pos = end - std::fmod (start - pos, len);
            break;

        default:
        {
            // Back and forth between start and end: the travelled distance is folded into
            // the span as a triangle, so that any step, however much longer than the loop
            // (a short sample played high), lands inside it.
            const double span = end - start;
            const double period = 2.0 * span;
            double travelled = (direction >= 0.0f ? pos - start : period - (pos - start)) + step;
            travelled = std::fmod (travelled, period);
            if (travelled < 0.0)
                travelled += period;

            if (travelled <= span)
            {
                pos = start + travelled;
                direction = 1.0f;
            }
            else
            {
                pos = start + (period - travelled);
                direction = -1.0f;
            }
            break;
        }
    }

    if (st.stage == 1)
        return 0.0f;

    const int i = limit ((int) pos, 0, (int) n - 2);
    const float frac = limit ((float) (pos - i), 0.0f, 1.0f);
    return data[i] + (data[i + 1] - data[i]) * frac;
}

float fmOsc (ModuleContext& m, int wave, double inc, float shape, float mod, float detune, bool sync) noexcept
{
    auto& st = *m.state;
    if (sync)
        st.phase[0] = st.phase[1] = 0.0;

    st.phase[0] = wrap (st.phase[0] + inc);
    st.phase[1] = wrap (st.phase[1] + (double) kFmRatios[(size_t) wave] * inc * (1.0 + 0.004 * (double) detune));

    const float feedback = std::max (2.0f * (shape - 0.5f), 0.0f);
    const float modulator = std::sin ((float) (twoPi * st.phase[1]) + 1.5f * feedback * st.s[8]);
    st.s[8] = modulator;

    return std::sin ((float) (twoPi * st.phase[0]) + 6.0f * mod * modulator + (m.patched (1) ? 2.0f * m.in (1) : 0.0f));
}

void runOsc (ModuleContext& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    const int wave = whole (p[1], 0, 7);
    const int mode = whole (p[0], -1, 4);

    const bool sync = m.patched (2) && m.risingEdge (2, st.high);

    const float noteValue = 60.0f + 12.0f * m.in (0) + p[2] + p[3] * 0.01f;
    const float f = oscFrequency (m, noteValue);
    const double inc = (double) f / m.sampleRate;
    const float shape = limit (0.5f * m.in (3) + p[4], 0.0f, 1.0f);
    const float detune = p[5];
    const float mod = p[6];

    float v = 0.0f;
    switch (mode)
    {
        case oscAnalog: v = analogOsc (m, wave, inc, shape, mod, detune, sync); break;
        case oscTable:  v = tableOsc (m, wave, inc, f, shape, mod, detune, sync); break;
        case oscSample: v = sampleOsc (m, wave, f, shape, mod, sync); break;
        case oscFm:     v = fmOsc (m, wave, inc, shape, mod, detune, sync); break;
        default:        break;
    }

    st.out[0] = v * p[7];
}

void runNoise (ModuleContext& m) noexcept
{
    const float colour = m.p[0], level = m.p[1];
    auto& st = *m.state;
    if (! (level > 0.0f))
    {
        st.out[0] = 0.0f;
        return;
    }

    // COLOUR darkens white noise with a one-pole low pass and makes up the level it loses.
    const float w = 2.0f * m.voice.rng.nextFloat() - 1.0f;
    st.s[0] += (w - st.s[0]) * (1.0f - 0.985f * colour);
    st.out[0] = level * (1.0f + 3.0f * colour) * st.s[0];
}

void runSine (ModuleContext& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    const float note = 60.0f + 12.0f * m.in (0) + (p[2] >= 0.5f ? 12.0f * m.pitch : 0.0f) + p[0] + p[1] * 0.01f;
    const double f = limit (noteHz (note), 0.001, 0.45 * m.sampleRate);
    st.phase[0] = wrap (st.phase[0] + f / m.sampleRate);
    st.out[0] = p[4] * std::sin ((float) (twoPi * wrap (st.phase[0] + (double) (p[3] * m.in (1)))));
}

void runKeyboard (ModuleContext& m) noexcept
{
    auto& out = m.state->out;
    out[0] = m.pitch;
    out[1] = m.voice.velocity;
    out[2] = m.voice.gate ? 1.0f : 0.0f;
    out[3] = m.engine.pressure;
}

void runControls (ModuleContext& m) noexcept
{
    auto& out = m.state->out;
    out[0] = m.engine.wheel;
    out[1] = m.engine.expression;
    out[2] = m.macro1;
    out[3] = m.macro2;
}

/** How far the velocity sets an envelope's height: full at velocity 1, 1 - VEL at 0. */
float velocityScale (const ModuleContext& m, float amount) noexcept
{
    return 1.0f - (1.0f - m.voice.velocity) * amount;
}

void runEnv (ModuleContext& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    float& level = st.s[0];
    const bool gate = m.patched (0) ? m.in (0) > 0.5f : m.voice.gate;

    if (gate)
    {
        if (! st.high)
            st.stage = stageAttack;   // from wherever the level is
        st.high = true;
    }
    else
    {
        if (st.high && st.stage != stageIdle)
            st.stage = stageRelease;
        st.high = false;
    }

    const float sustain = p[2];
    switch (st.stage)
    {
        case stageAttack:
            level += (1.3f - level) * st.c[0];
            if (level >= 1.0f)
            {
                level = 1.0f;
                st.stage = stageDecay;
            }
            break;
        case stageDecay:
            level += (sustain - level) * st.c[1];
            if (std::abs (level - sustain) < 0.0001f)
                st.stage = stageSustain;
            break;
        case stageSustain:
            level = flushTiny (level + (sustain - level) * st.c[1]);
            break;
        case stageRelease:
            level += (0.0f - level) * st.c[2];
            if (level < 0.00001f)
            {
                level = 0.0f;
                st.stage = stageIdle;
            }
            break;
        default:
            level = 0.0f;
            break;
    }

    st.out[0] = velocityScale (m, p[4]) * level;
}

void runAd (ModuleContext& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    float& level = st.s[0];
    float& endCount = st.s[1];
    const bool triggered = m.patched (0);

    if (ModuleContext::rising (triggered ? m.in (0) > 0.5f : m.voice.gate, st.high))
        st.stage = 1;

    if (st.stage == 1)
    {
        level += (1.3f - level) * st.c[0];
        if (level >= 1.0f)
        {
            level = 1.0f;
            st.stage = 2;
        }
    }
    else if (st.stage == 2)
    {
        level += (0.0f - level) * st.c[1];
        if (level < 0.001f)
        {
            endCount = (float) (0.002 * m.sampleRate);
            const bool loop = p[2] >= 0.5f;
            st.stage = loop && (m.voice.gate || triggered) ? 1 : 0;
            if (st.stage == 0)
                level = 0.0f;
        }
    }

    st.out[0] = velocityScale (m, p[3]) * level;
    if (endCount > 0.0f)
    {
        st.out[1] = 1.0f;
        endCount -= 1.0f;
    }
    else
    {
        st.out[1] = 0.0f;
    }
}

void runLfo (ModuleContext& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    const float amount = p[3];
    if (! (amount > 0.0f))
    {
        st.out[0] = st.out[1] = 0.0f;
        return;
    }

    if (m.patched (1) && m.risingEdge (1, st.high))
        st.phase[0] = 0.0;

    const bool keyReset = p[4] >= 0.5f;
    const int sync = whole (p[2], 0, 11);
    double x;

    if (sync > 0)
    {
        // In time with the song; with KEY RESET each note starts the wave at its PHASE.
        x = (double) p[5] + (m.beat - (keyReset ? m.voice.startBeat : 0.0)) / getLfoSyncBeats (sync);
    }
    else if (keyReset || m.patched (0) || m.patched (1))
    {
        st.phase[0] += (double) p[1] * std::exp2 ((double) limit (m.in (0), -8.0f, 8.0f)) / m.sampleRate;
        x = (double) p[5] + st.phase[0];
    }
    else
    {
        x = (double) p[1] * m.time + (double) p[5];   // one wave for every voice of the wind
    }

    const auto seed = keyReset ? (std::uint32_t) m.voice.startOrder : (std::uint32_t) (m.index + 31 * m.wind);
    const std::int64_t n = cycleOf (x);
    const float f = (float) (x - (double) n);

    float v;
    switch (whole (p[0], -1, 7))
    {
        case 0:  v = std::sin (twoPiF * f); break;
        case 1:  v = 1.0f - 4.0f * std::abs (f - 0.5f); break;
        case 2:  v = 1.0f - 2.0f * f; break;
        case 3:  v = 2.0f * f - 1.0f; break;
        case 4:  v = f < 0.5f ? 1.0f : -1.0f; break;
        case 5:  v = 2.0f * hashUnit (seed, n) - 1.0f; break;
        default: v = 2.0f * smoothStep (hashUnit (seed, n), hashUnit (seed, n + 1), f) - 1.0f; break;
    }

    st.out[0] = amount * v;
    st.out[1] = amount * (0.5f * v + 0.5f);
}

void runRandom (ModuleContext& m) noexcept
{
    const float* p = m.p;
    const auto seed = (std::uint32_t) m.index + 7u * (std::uint32_t) m.voice.startOrder;
    float v;

    switch (whole (p[0], -1, 3))
    {
        case 1:
        {
            const double t = (double) p[1] * m.time;
            const std::int64_t n = cycleOf (t);
            v = smoothStep (hashUnit (seed, n), hashUnit (seed, n + 1), (float) (t - (double) n));
            break;
        }
        case 2:
            v = hashUnit (seed, cycleOf ((double) p[1] * m.time));
            break;
        default:
            v = m.voice.random;   // one value per note
            break;
    }

    m.state->out[0] = (2.0f * v - 1.0f) * p[2];
}

void runSampleHold (ModuleContext& m) noexcept
{
    auto& st = *m.state;
    if (! m.hasInputs (1))
        st.high = false;
    else if (m.risingEdge (1, st.high))
        st.s[0] = m.in (0);

    st.out[0] = st.s[0];
}

/** Follows x, at c[0] on the way up and c[1] on the way down. */
void slewToward (Engine::ModState& st, float x) noexcept
{
    st.s[0] = flushTiny (st.s[0] + (x - st.s[0]) * (st.s[0] < x ? st.c[0] : st.c[1]));
    st.out[0] = st.s[0];
}

void runSlew (ModuleContext& m) noexcept
{
    slewToward (*m.state, m.in (0));
}

void runFollow (ModuleContext& m) noexcept
{
    slewToward (*m.state, std::abs (m.in (0)) * m.p[2]);
}

void runSteps (ModuleContext& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    const int length = whole (p[8], 1, 8);
    int step;
    float gate;

    if (m.patched (0))
    {
        // Clocked: each rising CLOCK moves one step on; RESET goes back to the first.
        if (m.in (0) > 0.5f)
        {
            gate = 1.0f;
            if (! st.high)
                st.stage = (st.stage + 1) % length;
            st.high = true;
        }
        else
        {
            gate = 0.0f;
            st.high = false;
        }

        if (m.patched (1) && m.risingEdge (1, st.high2))
            st.stage = 0;

        step = st.stage % length;
    }
    else
    {
        // In time with the song at RATE.
        const double pos = m.beat / getDivBeats (whole (p[9], 0, 9));
        const std::int64_t n = cycleOf (pos);
        step = (int) (((n % length) + length) % length);
        gate = pos - (double) n < 0.5 ? 1.0f : 0.0f;
    }

    st.s[0] += (p[step] - st.s[0]) * st.c[0];
    st.out[0] = st.s[0];
    st.out[1] = gate;
}

void runOut (ModuleContext& m) noexcept
{
    const float* p = m.p;
    auto& out = m.state->out;
    const float l = m.in (0);
    out[0] = l * p[0];
    out[1] = (m.patched (1) ? m.in (1) : l) * p[0];
    out[2] = limit (m.in (2) + p[1], -1.0f, 1.0f);
}

/** Evaluates one module. */
void runModule (ModuleContext& m) noexcept
{
    switch (m.module->type)
    {
        case typeOsc:        runOsc (m); break;
        case typeNoise:      runNoise (m); break;
        case typeSine:       runSine (m); break;
        case typeKeyboard:   runKeyboard (m); break;
        case typeControls:   runControls (m); break;
        case typeConstant:   m.state->out[0] = m.p[0]; break;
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

/** What the voice's modules hold: nothing but finite values within the output limit. */
void makeSafe (Engine::ModState& st, int outputs) noexcept
{
    for (int i = 0; i < outputs; ++i)
    {
        const float v = st.out[i];
        st.out[i] = std::isfinite (v) ? limit (v, -kOutputLimit, kOutputLimit) : 0.0f;
    }
}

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

void Engine::refreshCoefficients (Voice& voice, const CompiledLayer& layer) noexcept
{
    const int count = std::clamp ((int) layer.count, 0, kMaxModules);

    for (int m = 0; m < count; ++m)
    {
        const float* p = voice.moduleValues[m];
        float* c = voice.mods[(size_t) m].c;

        switch (layer.modules[(size_t) m].type)
        {
            case typeEnv:
                c[0] = envAttack (p[0], sampleRate);
                c[1] = envFall (p[1], sampleRate);
                c[2] = envFall (p[3], sampleRate);
                break;
            case typeAd:
                c[0] = envAttack (p[0], sampleRate);
                c[1] = envFall (p[1], sampleRate);
                break;
            case typeSlew:
            case typeFollow:
                c[0] = slewCoefficient (p[0], sampleRate);
                c[1] = slewCoefficient (p[1], sampleRate);
                break;
            case typeSteps:
                c[0] = p[10] > 0.001f ? slewCoefficient (200.0f * p[10], sampleRate) : 1.0f;
                break;
            case typeDrive:
            case typeDelay:
                c[0] = toneCoefficient (p[2], sampleRate);   // TONE
                break;
            default:
                break;
        }
    }
}

void Engine::renderVoice (Voice& voice, const CompiledLayer& layer, float* left, float* right, int numSamples,
                          double startBeat) noexcept
{
    const auto& outsOf = getOutsOf();
    tables();

    const int wind = std::clamp (voice.layer, 0, kNumLayers - 1);
    auto& windState = layers[(size_t) wind];
    const int count = std::clamp ((int) layer.count, 0, kMaxModules);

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

        ModuleContext ctx { *this, voice, layer, windState.front };
        ctx.wind = wind;
        ctx.sampleRate = sampleRate;
        ctx.macro1 = blockRow (rowMacro1);
        ctx.macro2 = blockRow (rowMacro2);

        for (int k = 0; k < numSamples; ++k)
        {
            voice.glidePitch += ((double) voice.note - voice.glidePitch) * (double) voice.glideCoef;

            if (count > 0)
            {
                ctx.beat = startBeat + k * beatsPerSample;
                ctx.time = seconds + k / sampleRate;
                ctx.pitch = ((float) voice.glidePitch + bendOffset + octaveOffset + voice.detune - 60.0f) / 12.0f;

                for (int m = 0; m < count; ++m)
                {
                    const auto& module = layer.modules[(size_t) m];
                    if (module.type < 0 || module.type >= kNumModuleTypes)
                        continue;

                    ctx.index = m;
                    ctx.module = &module;
                    ctx.state = &voice.mods[(size_t) m];
                    ctx.p = voice.moduleValues[m];
                    runModule (ctx);
                    makeSafe (*ctx.state, outsOf[(size_t) module.type]);
                }
            }

            float l = 0.0f, r = 0.0f, panIn = 0.0f;
            if (layer.outIndex >= 0 && layer.outIndex < count)
            {
                const auto& out = voice.mods[(size_t) layer.outIndex].out;
                l = out[0];
                r = out[1];
                panIn = out[2];
            }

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
            const float a = voice.fade * gain;
            left[k] += std::sqrt (1.0f - pan) * a * l;
            right[k] += std::sqrt (1.0f + pan) * a * r;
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
