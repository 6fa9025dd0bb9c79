#include "rack/ModuleGroups.h"

#include "dsp/Double2.h"
#include "dsp/Double2Pair.h"
#include "dsp/Double4.h"
#include "dsp/Float4.h"
#include "dsp/InstructionSets.h"
#include "rack/AnalogWaves.h"

#include <algorithm>
#include <array>
#include <cmath>

// OSC (ANALOG, TABLE, SAMPLE and FM), NOISE and SINE: where a wind voice's sound starts.
namespace vuro::tolvane
{
namespace
{
constexpr double twoPi = 6.283185307179586476925;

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
    const float* p;
    double sampleRate;
    float note = 0.0f, f = 0.0f;   // the kept pair
    double inc = 0.0;

    OscPitch (Engine::ModState& state, const float* values, double rate) noexcept
        : st (state), p (values), sampleRate (rate), note (st.out[3]), f (st.out[2])
    {
        inc = (double) f / sampleRate;
    }

    explicit OscPitch (const ModuleRun& m) noexcept : OscPitch (*m.state, m.p, m.sampleRate) {}

    ~OscPitch() { st.out[3] = note; st.out[2] = f; }

    /** Moves to a sample whose PITCH input is `in`; whether the frequency changed. */
    bool at (float in) noexcept
    {
        const float noteValue = 60.0f + 12.0f * in + p[2] + p[3] * 0.01f;
        if (noteValue == note && f > 0.0f)
            return false;

        const float top = (float) (0.45 * sampleRate);
        f = limit ((float) noteHz (noteValue), 0.01f, top);
        note = noteValue;
        inc = (double) f / sampleRate;
        return true;
    }
};

/** The plain SAW (SHAPE at its middle) through out[0..n-1], its phase stepped from `phase` by
    `inc` (both within 0..1) and its samples times `level`, four at a time in a D; the phase
    it ends at. The phases go one after another, then the samples side by side: away from the
    fall the band-limited step is 0, and a sample next to it is analog::saw's own. */
template <typename D>
[[gnu::always_inline]] inline double plainSaw (float* out, int n, double phase, double inc, double dt, float level) noexcept
{
    alignas (32) double at[kRunLength];
    n = std::min (n, kRunLength);
    if (n == kRunLength)
    {
        // A whole run, its count known: the steps follow one another with no count kept.
        #pragma GCC unroll 16
        for (int i = 0; i < kRunLength; ++i)
        {
            phase = stepPhase (phase, inc);
            at[i] = phase;
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            phase = stepPhase (phase, inc);
            at[i] = phase;
        }
    }

    const D one (1.0), two (2.0), low (dt), high (1.0 - dt);
    const Float4 gain (level);
    int i = 0;
    const int fours = n == kRunLength ? kRunLength : n - n % 4;   // a whole run's count known
    for (; i < fours; i += 4)
    {
        const D t = D::loadUnaligned (at + i);
        Float4 v = toFloat4 (two * t - one);
        if (const int near = lanesOf (lessThan (t, low) | greaterThan (t, high)); near != 0)
        {
            alignas (16) float lanes[4];
            v.store (lanes);
            for (int l = 0; l < 4; ++l)
                if ((near >> l & 1) != 0)
                    lanes[l] = analog::saw (at[i + l], dt);
            v = Float4::load (lanes);
        }
        (v * gain).storeUnaligned (out + i);
    }
    for (; i < n; ++i)
        out[i] = analog::saw (at[i], dt) * level;
    return phase;
}

/** The form for every processor: two Double2. */
VURO_DEFAULT_FORM double plainSawRun (float* out, int n, double phase, double inc, double dt, float level) noexcept
{
    return plainSaw<Double2Pair> (out, n, phase, inc, dt, level);
}

#if VURO_AVX_FORMS
/** The AVX form: one Double4. */
VURO_AVX_FORM double plainSawRun (float* out, int n, double phase, double inc, double dt, float level) noexcept
{
    return plainSaw<Double4> (out, n, phase, inc, dt, level);
}
#endif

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
        pitch.at (m.in[0][m.begin]);
        const double inc = pitch.inc, dt = std::min (inc, 0.45);
        const float shape = limit (0.5f * m.in[3][m.begin] + shapeKnob, 0.0f, 1.0f);
        double phase = st.phase[0];
        if (Wave == waveSaw && shape == 0.5f && steppable (phase, inc))
        {
            st.phase[0] = plainSawRun (m.out[0] + m.begin, m.end - m.begin, phase, inc, dt, level);
            return;
        }
        if (steppable (phase, inc))
        {
            for (int i = m.begin; i < m.end; ++i)
            {
                phase = stepPhase (phase, inc);
                m.out[0][i] = analog::wave<Wave> (phase, dt, shape, st) * level;
            }
        }
        else
        {
            for (int i = m.begin; i < m.end; ++i)
            {
                phase = wrapPhase (phase + inc);
                m.out[0][i] = analog::wave<Wave> (phase, dt, shape, st) * level;
            }
        }
        st.phase[0] = phase;
        return;
    }

    for (int i = m.begin; i < m.end; ++i)
    {
        const bool sync = syncPatched && m.risingEdge (2, i, st.high);
        pitch.at (m.in[0][i]);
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
} // namespace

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
        if (pitch.at (m.in[0][i]) && table != nullptr)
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

namespace
{
/** The plain ANALOG SAW of every voice side by side (runOscLanes has found that every one
    plays it), their four phases in a D: a Double2Pair, or one Double4 in the AVX form. */
template <typename D>
[[gnu::always_inline]] inline void sawLanes (LaneRun& run) noexcept
{
    alignas (16) double phase[kMaxLanes], inc[kMaxLanes], dt[kMaxLanes], top[kMaxLanes];
    alignas (16) float level[kMaxLanes];
    const double rate = run.sampleRate();
    for (int l = 0; l < kMaxLanes; ++l)
    {
        auto& st = *run.state[l];
        if (l < run.count || l == 0)
        {
            OscPitch pitch (st, run.p[l], rate);
            pitch.at (run.in[0][0][l]);
            inc[l] = pitch.inc;
        }
        else
        {
            inc[l] = inc[0];
        }
        phase[l] = st.phase[0];
        dt[l] = std::min (inc[l], 0.45);
        top[l] = 1.0 - dt[l];
        level[l] = run.p[l][7];
    }

    // A lane next to the saw's fall takes the lone oscillator's sample, PolyBLEP and all; away
    // from it the band-limited step is 0.
    D t = D::loadUnaligned (phase);
    const D step = D::loadUnaligned (inc), low = D::loadUnaligned (dt), high = D::loadUnaligned (top);
    const Float4 gain = Float4::load (level);
    const D one (1.0), two (2.0), zero (0.0);

    auto* y = run.out[0];
    WithinLimit rows;
    for (int i = 0; i < kRunLength; ++i)
    {
        D x = t + step;
        if ((lanesOf (atLeast (x, zero)) & lanesOf (lessThan (x, two))) == 15)
        {
            // One taken off where the phase passed 1 (x - 0 is x, bit for bit): GCC turns a
            // select of doubles into a branch per lane.
            x = x - only (atLeast (x, one), one);
        }
        else
        {
            alignas (32) double wrapped[kMaxLanes];
            x.storeUnaligned (wrapped);
            x = D (wrapPhase (wrapped[0]), wrapPhase (wrapped[1]), wrapPhase (wrapped[2]), wrapPhase (wrapped[3]));
        }
        t = x;
        const int near = lanesOf (lessThan (x, low) | greaterThan (x, high));

        Float4 v = toFloat4 (two * x - one);
        if (near != 0)
        {
            alignas (16) float lanes[kMaxLanes];
            alignas (32) double at[kMaxLanes];
            v.store (lanes);
            t.storeUnaligned (at);
            for (int l = 0; l < kMaxLanes; ++l)
                if ((near >> l & 1) != 0)
                    lanes[l] = analog::saw (at[l], dt[l]);
            v = Float4::load (lanes);
        }
        const Float4 out = v * gain;
        out.store (y[i]);
        rows.look (out);
    }
    run.safeWhere (0, rows);

    t.storeUnaligned (phase);
    for (int l = 0; l < run.count; ++l)
        run.state[l]->phase[0] = phase[l];
}

/** The form for every processor: the phases two Double2. */
VURO_DEFAULT_FORM void runSawLanes (LaneRun& run) noexcept
{
    sawLanes<Double2Pair> (run);
}

#if VURO_AVX_FORMS
/** The AVX form: the four phases in one Double4. */
VURO_AVX_FORM void runSawLanes (LaneRun& run) noexcept
{
    sawLanes<Double4> (run);
}
#endif
} // namespace

bool runOscLanes (LaneRun& run) noexcept
{
    // Side by side only the plain ANALOG SAW: the note value and SHAPE holding over the run,
    // SHAPE in the middle (the saw alone), no SYNC, MOD or DETUNE.
    if (run.patched (2) || run.patched (1) || ! run.steadyInput (0) || ! run.steadyInput (3))
        return false;
    for (int l = 0; l < run.count; ++l)
    {
        const float* p = run.p[l];
        if (whole (p[0], -1, 4) != oscAnalog || whole (p[1], 0, 7) != waveSaw || ! (p[6] <= 0.001f)
            || ! (p[5] <= 0.001f) || limit (0.5f * run.in[3][0][l] + p[4], 0.0f, 1.0f) != 0.5f)
            return false;
    }

    runSawLanes (run);
    return true;
}

void runNoise (ModuleRun& m) noexcept
{
    const float colour = m.p[0], level = m.p[silencingKnob (typeNoise)];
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

bool runNoiseLanes (LaneRun& run) noexcept
{
    return holdSilenceWhileLevelsOff (run, silencingKnob (typeNoise), 1);   // its one output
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
} // namespace vuro::tolvane
