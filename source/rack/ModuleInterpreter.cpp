#include "rack/ModuleInterpreter.h"

#include "dsp/SignalGuards.h"
#include "rack/AnalogWaves.h"
#include "rack/ModuleGroups.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// The module interpreter: a wind voice's modules evaluated once per sample in their compiled
// order, their values passed along the cables, the voice's stereo output mixed into its wind,
// and the rules by which a released voice ends.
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
constexpr double twoPi = 6.283185307179586476925;
constexpr float twoPiF = 6.2831853071795865f;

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

/** Whether the coefficients in `c` were made from these parameter values, kept from `c`[key]
    on. Values that are not numbers never match, so they are always worked out afresh. */
template <size_t N>
bool keptFor (const float* c, int key, const float (&values)[N]) noexcept
{
    if (c[11] != kCoefficientsKept)
        return false;
    for (size_t i = 0; i < N; ++i)
        if (c[(size_t) key + i] != values[i])
            return false;
    return true;
}

template <size_t N>
void keep (float* c, int key, const float (&values)[N]) noexcept
{
    for (size_t i = 0; i < N; ++i)
        c[(size_t) key + i] = values[i];
    c[11] = kCoefficientsKept;
}

/** Coefficients kept for another sample rate are worked out again. */
void followRate (Engine::Voice& voice, double sampleRate) noexcept
{
    if (voice.coefficientRate == sampleRate)
        return;

    for (auto& st : voice.mods)
        st.c[11] = 0.0f;
    voice.coefficientRate = sampleRate;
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

/** Reads a 2049-sample cycle at sample i plus a fraction. */
float readCycle (const float* cycle, int i, float frac) noexcept
{
    return cycle[i] + (cycle[i + 1] - cycle[i]) * frac;
}

/** The table level whose highest harmonic stays below 0.45 of the sample rate. */
int tableLevel (float f, double sampleRate) noexcept
{
    const double r = 0.45 * sampleRate / std::max ((double) f, 1.0);
    return r >= 1024.0 ? 0 : limit ((int) std::ceil (std::log2 (r > 1.0 ? 1024.0 / r : 1024.0)), 0, 10);
}

/** What one OSC sample needs besides its state: the values of this sample and those of the run. */
struct OscSample
{
    int i;          // sample of the run
    int wave;
    double inc;     // phase increment
    float f;        // frequency in Hz
    float shape, mod, detune;
    bool sync;
};

float tableOsc (const ModuleRun& m, const OscSample& o, int level, const Tables& t) noexcept
{
    auto& st = *m.state;
    if (o.sync)
        st.phase[0] = st.phase[1] = 0.0;

    st.phase[0] = wrapPhase (st.phase[0] + o.inc);

    double x = (double) o.mod * 0.25 * std::sin (twoPi * st.phase[0]) + st.phase[0]
               + (m.patched (1) ? 0.5 * (double) m.in[1][o.i] : 0.0);
    x = wrapPhase (x) * Tables::cycleLength;
    const int i = limit ((int) x, 0, Tables::cycleLength - 1);
    const float phi = (float) (x - i);

    const float q = limit (7.0f * o.shape, 0.0f, 7.0f);
    const int a = std::min ((int) q, 6);
    const float psi = q - (float) a;

    const float* frameA = t.data.data() + Tables::offset (o.wave, a, level);
    const float* frameB = frameA + Tables::frameStride;

    const auto read = [&] (int index, float frac) {
        const float va = readCycle (frameA, index, frac);
        return va + (readCycle (frameB, index, frac) - va) * psi;
    };

    float v = read (i, phi);

    if (o.detune > 0.001f)
    {
        st.phase[1] = wrapPhase (st.phase[1] + o.inc * std::exp2 (0.3 * o.detune / 12.0));
        const double x2 = st.phase[1] * Tables::cycleLength;
        const int i2 = limit ((int) x2, 0, Tables::cycleLength - 1);
        const float y = read (i2, (float) (x2 - i2));
        v = (y * o.detune + v) / (o.detune * 0.6f + 1.0f);
    }
    return v;
}

float sampleOsc (const ModuleRun& m, const OscSample& o) noexcept
{
    const SampleData* sample = m.layer.sample.get();
    if (sample == nullptr || sample->data.size() < 16)
        return 0.0f;

    auto& st = *m.state;
    const float* data = sample->data.data();
    const auto n = (double) sample->data.size();
    const double last = n - 1.0;

    // SHAPE sets where the loop starts, the MOD knob shortens it.
    const double start = last * (double) o.shape * 0.98;
    const double end = std::min (start + std::max (64.0, (1.0 - 0.98 * (double) o.mod) * (last - start)), last);
    const double len = std::max (end - start, 1.0);
    const int loop = o.wave & 3;

    double& pos = st.phase[0];
    float& direction = st.s[8];

    if (! st.high2 || o.sync)
    {
        st.high2 = true;
        pos = loop == loopReverse ? end - 1.0 : start;
        direction = 1.0f;
        st.stage = 0;
    }

    const double step = sample->sampleRate / m.sampleRate * (double) o.f / noteHz ((double) sample->root);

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

float fmOsc (const ModuleRun& m, const OscSample& o) noexcept
{
    auto& st = *m.state;
    if (o.sync)
        st.phase[0] = st.phase[1] = 0.0;

    st.phase[0] = wrapPhase (st.phase[0] + o.inc);
    st.phase[1] = wrapPhase (st.phase[1] + (double) kFmRatios[(size_t) o.wave] * o.inc * (1.0 + 0.004 * (double) o.detune));

    const float feedback = std::max (2.0f * (o.shape - 0.5f), 0.0f);
    const float modulator = std::sin ((float) (twoPi * st.phase[1]) + 1.5f * feedback * st.s[8]);
    st.s[8] = modulator;

    return std::sin ((float) (twoPi * st.phase[0]) + 6.0f * o.mod * modulator + (m.patched (1) ? 2.0f * m.in[1][o.i] : 0.0f));
}

/** The OSC's frequency sample by sample from its note value, worked out again only when the
    note value changes (the pair is kept in `out`[2] and `out`[3], beyond its one output), and
    the phase increment that goes with it. */
struct OscPitch
{
    Engine::ModState& st;
    const ModuleRun& m;
    float note = 0.0f, f = 0.0f;   // the kept pair
    double inc = 0.0;

    OscPitch (const ModuleRun& run) noexcept : st (*run.state), m (run), note (st.out[3]), f (st.out[2])
    {
        inc = (double) f / m.sampleRate;
    }

    ~OscPitch() { st.out[3] = note; st.out[2] = f; }

    /** Moves to sample i; whether the frequency changed. */
    bool at (int i) noexcept
    {
        const float* p = m.p;
        const float noteValue = 60.0f + 12.0f * m.in[0][i] + p[2] + p[3] * 0.01f;
        if (noteValue == note && f > 0.0f)
            return false;

        const float top = (float) (0.45 * m.sampleRate);
        f = limit ((float) noteHz (noteValue), 0.01f, top);
        note = noteValue;
        inc = (double) f / m.sampleRate;
        return true;
    }
};

/** An ANALOG OSC playing one wave through its samples. */
template <int Wave>
void analogSamples (ModuleRun& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    OscPitch pitch (m);

    const bool syncPatched = m.patched (2), modPatched = m.patched (1);
    const float shapeKnob = p[4], detune = p[5], mod = p[6], level = p[7];

    // Hard sync by the MOD knob: a master at the played pitch restarts a faster slave.
    const bool hardSync = mod > 0.001f;
    const double syncRatio = hardSync ? std::exp2 (3.0 * mod) : 1.0;

    // The detuned copy (never of SUPER).
    const bool copy = detune > 0.001f && Wave != waveSuper;
    const double copyRatio = copy ? std::exp2 (0.3 * detune / 12.0) : 1.0;
    constexpr int copyWave = Wave == waveSawX2 ? waveSaw : (Wave == waveSquareX2 ? wavePulse : Wave);

    if (m.steadyInput (0) && m.steadyInput (3) && ! syncPatched && ! modPatched && ! hardSync && ! copy)
    {
        // The plain case: the note value and the shape hold over the run, and nothing but the
        // phase moves from sample to sample.
        pitch.at (m.begin);
        const double inc = pitch.inc, dt = std::min (inc, 0.45);
        const float shape = limit (0.5f * m.in[3][m.begin] + shapeKnob, 0.0f, 1.0f);
        double phase = st.phase[0];
        for (int i = m.begin; i < m.end; ++i)
        {
            phase = wrapPhase (phase + inc);
            m.out[0][i] = analog::wave<Wave> (phase, dt, shape, st) * level;
        }
        st.phase[0] = phase;
        return;
    }

    for (int i = m.begin; i < m.end; ++i)
    {
        const bool sync = syncPatched && m.risingEdge (2, i, st.high);
        pitch.at (i);
        const float shape = limit (0.5f * m.in[3][i] + shapeKnob, 0.0f, 1.0f);

        if (sync)
            st.phase[0] = st.phase[1] = 0.0;

        double slaveInc = pitch.inc;
        if (hardSync)
        {
            slaveInc = pitch.inc * syncRatio;
            st.phase[2] += pitch.inc;
            if (st.phase[2] >= 1.0)
            {
                st.phase[2] -= 1.0;
                st.phase[0] = syncRatio * st.phase[2];
            }
        }

        st.phase[0] = wrapPhase (st.phase[0] + slaveInc);
        const double t = modPatched ? wrapPhase (st.phase[0] + 0.5 * (double) m.in[1][i]) : st.phase[0];
        float v = analog::wave<Wave> (t, std::min (slaveInc, 0.45), shape, st);

        if (copy)
        {
            const double copyInc = slaveInc * copyRatio;
            st.phase[1] = wrapPhase (st.phase[1] + copyInc);
            const float y = analog::wave<copyWave> (st.phase[1], std::min (copyInc, 0.45), shape, st);
            v = (y * detune + v) / (detune * 0.6f + 1.0f);
        }

        m.out[0][i] = v * level;
    }
}

void runOsc (ModuleRun& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    const int mode = whole (p[0], -1, 4);

    if (mode == oscAnalog)
    {
        switch (whole (p[1], 0, 7))
        {
            case waveSaw:      analogSamples<waveSaw> (m); break;
            case wavePulse:    analogSamples<wavePulse> (m); break;
            case waveTriangle: analogSamples<waveTriangle> (m); break;
            case waveSine:     analogSamples<waveSine> (m); break;
            case waveMorph:    analogSamples<waveMorph> (m); break;
            case waveSawX2:    analogSamples<waveSawX2> (m); break;
            case waveSquareX2: analogSamples<waveSquareX2> (m); break;
            default:           analogSamples<waveSuper> (m); break;
        }
        return;
    }

    const bool syncPatched = m.patched (2);
    const Tables* table = mode == oscTable ? &tables() : nullptr;
    OscPitch pitch (m);

    OscSample o {};
    o.wave = whole (p[1], 0, 7);
    o.detune = p[5];
    o.mod = p[6];
    int level = table != nullptr ? tableLevel (pitch.f, m.sampleRate) : 0;

    for (int i = m.begin; i < m.end; ++i)
    {
        o.i = i;
        o.sync = syncPatched && m.risingEdge (2, i, st.high);
        if (pitch.at (i) && table != nullptr)
            level = tableLevel (pitch.f, m.sampleRate);
        o.f = pitch.f;
        o.inc = pitch.inc;
        o.shape = limit (0.5f * m.in[3][i] + p[4], 0.0f, 1.0f);

        float v = 0.0f;
        switch (mode)
        {
            case oscTable:  v = tableOsc (m, o, level, *table); break;
            case oscSample: v = sampleOsc (m, o); break;
            case oscFm:     v = fmOsc (m, o); break;
            default:        break;
        }

        m.out[0][i] = v * p[7];
    }
}

void runNoise (ModuleRun& m) noexcept
{
    const float colour = m.p[0], level = m.p[1];
    auto& st = *m.state;
    if (! (level > 0.0f))
    {
        m.hold (0, 0.0f);
        return;
    }

    // COLOUR darkens white noise with a one-pole low pass and makes up the level it loses.
    const float pole = 1.0f - 0.985f * colour;
    const float gain = level * (1.0f + 3.0f * colour);
    for (int i = m.begin; i < m.end; ++i)
    {
        const float w = 2.0f * m.voice.rng.nextFloat() - 1.0f;
        st.s[0] += (w - st.s[0]) * pole;
        m.out[0][i] = gain * st.s[0];
    }
}

void runSine (ModuleRun& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    const bool keyed = p[2] >= 0.5f;
    const double top = 0.45 * m.sampleRate;

    // The frequency is worked out again only when the note moves.
    float lastNote = 0.0f;
    double step = 0.0;
    bool known = false;

    for (int i = m.begin; i < m.end; ++i)
    {
        const float note = 60.0f + 12.0f * m.in[0][i] + (keyed ? 12.0f * m.pitch[i] : 0.0f) + p[0] + p[1] * 0.01f;
        if (! known || note != lastNote)
        {
            known = true;
            lastNote = note;
            step = limit (noteHz (note), 0.001, top) / m.sampleRate;
        }
        st.phase[0] = wrapPhase (st.phase[0] + step);
        m.out[0][i] = p[4] * std::sin ((float) (twoPi * wrapPhase (st.phase[0] + (double) (p[3] * m.in[1][i]))));
    }
}

void runKeyboard (ModuleRun& m) noexcept
{
    if (m.pitchHeld)
        m.hold (0, m.pitch[m.begin]);
    else if (m.wholeRun)
        std::copy (m.pitch, m.pitch + kRunLength, m.out[0]);
    else
        m.out[0][m.begin] = m.pitch[m.begin];

    m.hold (1, m.voice.velocity);
    m.hold (2, m.voice.gate ? 1.0f : 0.0f);
    m.hold (3, m.engine.pressure);
}

void runControls (ModuleRun& m) noexcept
{
    m.hold (0, m.engine.wheel);
    m.hold (1, m.engine.expression);
    m.hold (2, m.macro1);
    m.hold (3, m.macro2);
}

/** How far the velocity sets an envelope's height: full at velocity 1, 1 - VEL at 0. */
float velocityScale (const ModuleRun& m, float amount) noexcept
{
    return 1.0f - (1.0f - m.voice.velocity) * amount;
}

void runEnv (ModuleRun& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    float& level = st.s[0];
    const bool gatePatched = m.patched (0);
    const float sustain = p[2];
    const float height = velocityScale (m, p[4]);

    for (int i = m.begin; i < m.end; ++i)
    {
        const int stageBefore = st.stage;
        const bool highBefore = st.high;
        const float before = level;

        const bool gate = gatePatched ? m.in[0][i] > 0.5f : m.voice.gate;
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

        m.out[0][i] = height * level;

        // An envelope whose step has stopped moving it (an idle one, a sustain that has
        // arrived, or a level a few steps of float short of its target, where each step
        // rounds away) while its gate holds starts the next sample as it started this one:
        // the rest of the run repeats this sample.
        if (! gatePatched && st.stage == stageBefore && st.high == highBefore && level == before && i + 1 < m.end)
        {
            if (i == m.begin)
                m.hold (0, height * level);
            else
                std::fill (m.out[0] + i + 1, m.out[0] + m.end, height * level);
            break;
        }
    }
}

void runAd (ModuleRun& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    float& level = st.s[0];
    float& endCount = st.s[1];
    const bool triggered = m.patched (0);
    const bool loop = p[2] >= 0.5f;
    const float height = velocityScale (m, p[3]);

    for (int i = m.begin; i < m.end; ++i)
    {
        if (ModuleRun::rising (triggered ? m.in[0][i] > 0.5f : m.voice.gate, st.high))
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
                st.stage = loop && (m.voice.gate || triggered) ? 1 : 0;
                if (st.stage == 0)
                    level = 0.0f;
            }
        }

        m.out[0][i] = height * level;
        if (endCount > 0.0f)
        {
            m.out[1][i] = 1.0f;
            endCount -= 1.0f;
        }
        else
        {
            m.out[1][i] = 0.0f;
        }
    }
    m.madeSafe (1);
}

void runLfo (ModuleRun& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    const float amount = p[3];
    if (! (amount > 0.0f))
    {
        // Silent, and still: the phase holds and RESET is not looked at.
        m.hold (0, 0.0f);
        m.hold (1, 0.0f);
        return;
    }

    const bool resetPatched = m.patched (1);
    const bool keyReset = p[4] >= 0.5f;
    const int sync = whole (p[2], 0, 11);
    const bool ownPhase = keyReset || m.patched (0) || resetPatched;
    const double start = keyReset ? m.voice.startBeat : 0.0;
    const double cycleBeats = getLfoSyncBeats (sync);
    const auto seed = keyReset ? (std::uint32_t) m.voice.startOrder : (std::uint32_t) (m.index + 31 * m.wind);
    const int wave = whole (p[0], -1, 7);

    for (int i = m.begin; i < m.end; ++i)
    {
        if (resetPatched && m.risingEdge (1, i, st.high))
            st.phase[0] = 0.0;

        double x;
        if (sync > 0)
        {
            // In time with the song; with KEY RESET each note starts the wave at its PHASE.
            x = (double) p[5] + (m.beatAt (i) - start) / cycleBeats;
        }
        else if (ownPhase)
        {
            st.phase[0] += (double) p[1] * std::exp2 ((double) limit (m.in[0][i], -8.0f, 8.0f)) / m.sampleRate;
            x = (double) p[5] + st.phase[0];
        }
        else
        {
            x = (double) p[1] * m.timeAt (i) + (double) p[5];   // one wave for every voice of the wind
        }

        const std::int64_t n = cycleOf (x);
        const float f = (float) (x - (double) n);

        float v;
        switch (wave)
        {
            case 0:  v = std::sin (twoPiF * f); break;
            case 1:  v = 1.0f - 4.0f * std::abs (f - 0.5f); break;
            case 2:  v = 1.0f - 2.0f * f; break;
            case 3:  v = 2.0f * f - 1.0f; break;
            case 4:  v = f < 0.5f ? 1.0f : -1.0f; break;
            case 5:  v = 2.0f * hashUnit (seed, n) - 1.0f; break;
            default: v = 2.0f * smoothStep (hashUnit (seed, n), hashUnit (seed, n + 1), f) - 1.0f; break;
        }

        m.out[0][i] = amount * v;
        m.out[1][i] = amount * (0.5f * v + 0.5f);
    }
}

void runRandom (ModuleRun& m) noexcept
{
    const float* p = m.p;
    const auto seed = (std::uint32_t) m.index + 7u * (std::uint32_t) m.voice.startOrder;
    const int mode = whole (p[0], -1, 3);

    if (mode != 1 && mode != 2)
    {
        m.hold (0, (2.0f * m.voice.random - 1.0f) * p[2]);   // one value per note
        return;
    }

    for (int i = m.begin; i < m.end; ++i)
    {
        float v;
        if (mode == 1)
        {
            const double t = (double) p[1] * m.timeAt (i);
            const std::int64_t n = cycleOf (t);
            v = smoothStep (hashUnit (seed, n), hashUnit (seed, n + 1), (float) (t - (double) n));
        }
        else
        {
            v = hashUnit (seed, cycleOf ((double) p[1] * m.timeAt (i)));
        }
        m.out[0][i] = (2.0f * v - 1.0f) * p[2];
    }
}

void runSampleHold (ModuleRun& m) noexcept
{
    auto& st = *m.state;
    if (! m.hasInputs (1))
    {
        st.high = false;
        m.hold (0, st.s[0]);
        return;
    }

    for (int i = m.begin; i < m.end; ++i)
    {
        if (m.risingEdge (1, i, st.high))
            st.s[0] = m.in[0][i];
        m.out[0][i] = st.s[0];
    }
}

/** Follows x, at c[0] on the way up and c[1] on the way down. */
float slewToward (Engine::ModState& st, float x) noexcept
{
    st.s[0] = flushTiny (st.s[0] + (x - st.s[0]) * (st.s[0] < x ? st.c[0] : st.c[1]));
    return st.s[0];
}

void runSlew (ModuleRun& m) noexcept
{
    for (int i = m.begin; i < m.end; ++i)
        m.out[0][i] = slewToward (*m.state, m.in[0][i]);
}

void runFollow (ModuleRun& m) noexcept
{
    for (int i = m.begin; i < m.end; ++i)
        m.out[0][i] = slewToward (*m.state, std::abs (m.in[0][i]) * m.p[2]);
}

void runSteps (ModuleRun& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    const int length = whole (p[8], 1, 8);
    const bool clocked = m.patched (0);
    const bool resetPatched = m.patched (1);
    const double stepBeats = getDivBeats (whole (p[9], 0, 9));

    for (int i = m.begin; i < m.end; ++i)
    {
        int step;
        float gate;

        if (clocked)
        {
            // Clocked: each rising CLOCK moves one step on; RESET goes back to the first.
            if (m.in[0][i] > 0.5f)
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

            if (resetPatched && m.risingEdge (1, i, st.high2))
                st.stage = 0;

            step = st.stage % length;
        }
        else
        {
            // In time with the song at RATE.
            const double pos = m.beatAt (i) / stepBeats;
            const std::int64_t n = cycleOf (pos);
            step = (int) (((n % length) + length) % length);
            gate = pos - (double) n < 0.5 ? 1.0f : 0.0f;
        }

        st.s[0] += (p[step] - st.s[0]) * st.c[0];
        m.out[0][i] = st.s[0];
        m.out[1][i] = gate;
    }
    m.madeSafe (1);
}

void runOut (ModuleRun& m) noexcept
{
    const float level = m.p[0], pan = m.p[1];
    for (int i = m.begin; i < m.end; ++i)
        m.out[0][i] = m.in[0][i] * level;

    // The pan lies within -1..1 (a NaN giving -1), so it is safe as it is.
    if (m.steadyInput (2))
    {
        m.hold (2, limit (m.in[2][m.begin] + pan, -1.0f, 1.0f));
    }
    else
    {
        for (int i = m.begin; i < m.end; ++i)
            m.out[2][i] = limit (m.in[2][i] + pan, -1.0f, 1.0f);
        m.madeSafe (2);
    }

    if (m.patched (1))
    {
        for (int i = m.begin; i < m.end; ++i)
            m.out[1][i] = m.in[1][i] * level;
    }
    else
    {
        // With nothing in R, L goes to both sides: the same values, made safe once.
        m.makeSafe (0);
        std::copy (m.out[0] + m.begin, m.out[0] + m.end, m.out[1] + m.begin);
        m.madeSafe (1);
    }
}

void runConstant (ModuleRun& m) noexcept
{
    m.hold (0, m.p[0]);
}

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

        for (int port = 0; port < shape.outputs; ++port)
            m.out[port] = buffers.outputs[index][port] + RunBuffers::lead;

        runModule (m);

        for (int port = 0; port < shape.outputs; ++port)
            if ((m.safe & (1u << port)) == 0)
                vuro::tolvane::makeSafe (m.out[port], begin, end);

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

void Engine::refreshCoefficients (Voice& voice, const CompiledLayer& layer) noexcept
{
    const int count = std::clamp ((int) layer.count, 0, kMaxModules);
    followRate (voice, sampleRate);

    // The modules that take coefficients: listed in the plan, or found here in a layer that
    // was not compiled.
    const auto& plan = layer.plan;
    const int listed = plan.made ? std::clamp ((int) plan.refreshed, 0, count) : count;

    // Each type's coefficients are worked out again only when the values they come from have
    // changed since the last render: between morphs and knob moves they mostly stay put, and
    // the exponentials are the costly part of a refresh.
    for (int entry = 0; entry < listed; ++entry)
    {
        const int m = plan.made ? plan.refresh[(size_t) entry] : entry;
        const float* p = voice.moduleValues[m];
        float* c = voice.mods[(size_t) m].c;

        switch (layer.modules[(size_t) m].type)
        {
            case typeEnv:
            {
                const float times[] { p[0], p[1], p[3] };
                if (keptFor (c, 3, times))
                    break;
                c[0] = envAttack (p[0], sampleRate);
                c[1] = envFall (p[1], sampleRate);
                c[2] = envFall (p[3], sampleRate);
                keep (c, 3, times);
                break;
            }
            case typeAd:
            {
                const float times[] { p[0], p[1] };
                if (keptFor (c, 2, times))
                    break;
                c[0] = envAttack (p[0], sampleRate);
                c[1] = envFall (p[1], sampleRate);
                keep (c, 2, times);
                break;
            }
            case typeSlew:
            case typeFollow:
            {
                const float times[] { p[0], p[1] };
                if (keptFor (c, 2, times))
                    break;
                c[0] = slewCoefficient (p[0], sampleRate);
                c[1] = slewCoefficient (p[1], sampleRate);
                keep (c, 2, times);
                break;
            }
            case typeSteps:
            {
                const float slide[] { p[10] };
                if (keptFor (c, 1, slide))
                    break;
                c[0] = p[10] > 0.001f ? slewCoefficient (200.0f * p[10], sampleRate) : 1.0f;
                keep (c, 1, slide);
                break;
            }
            case typeDrive:
            case typeDelay:
            {
                const float tone[] { p[2] };   // TONE
                if (keptFor (c, 1, tone))
                    break;
                c[0] = toneCoefficient (p[2], sampleRate);
                keep (c, 1, tone);
                break;
            }
            default:
                break;
        }
    }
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
            for (int port = 0; port < 3; ++port)
            {
                if (writesOutput (layer, count, layer.outIndex, port))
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
