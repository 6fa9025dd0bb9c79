#include "rack/ModuleGroups.h"

#include "dsp/Float4.h"
#include "rack/RunLoops.h"
#include "dsp/InstructionSets.h"
#include "dsp/PackedGuards.h"
#include "dsp/SignalGuards.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

// ENV, AD, LFO, RANDOM, S&H, SLEW, FOLLOW and STEPS: the modules that move other modules. Their
// time constants come from the coefficient refresh before each render (ModuleCoefficients).
namespace vuro::tolvane
{
namespace
{
constexpr float twoPiF = 6.2831853071795865f;

/** How far the velocity sets an envelope's height: full at velocity 1, 1 - VEL at 0. */
float velocityScale (const Engine::Voice& voice, float amount) noexcept
{
    return 1.0f - (1.0f - voice.velocity) * amount;
}

/** One step of an ENV at its sustain: toward it at the decay coefficient, a level too small
    for the processor to keep flushed to 0. */
template <typename T>
inline T sustainStep (T level, T sustain, T decayCoef) noexcept
{
    return flushTiny (level + (sustain - level) * decayCoef);
}

/** Follows x, at c[0] on the way up and c[1] on the way down. */
float slewToward (Engine::ModState& st, float x) noexcept
{
    st.s[0] = flushTiny (st.s[0] + (x - st.s[0]) * (st.s[0] < x ? st.c[0] : st.c[1]));
    return st.s[0];
}
} // namespace

namespace
{
/** ENV over samples from..end-1 of its samples, those before `from` done already (with the
    level, stage and gate flag in its state as they stand there). */
void envSamples (ModuleRun& m, int from) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    const bool gatePatched = m.patched (0);
    const float sustain = p[2];
    const float height = velocityScale (m.voice, p[4]);
    const float attackCoef = st.c[0], decayCoef = st.c[1], releaseCoef = st.c[2];
    const float* gateIn = m.in[0];
    float* out = m.out[0];

    // The level, stage and gate flag live in locals over the run (the output cannot alias
    // them there) and go back into the state at its end.
    float level = st.s[0];
    int stage = st.stage;
    bool high = st.high;

    // An envelope whose step has stopped moving it (an idle one, a sustain that has arrived,
    // or a level a few steps of float short of its target, where each step rounds away) while
    // its gate holds starts the next sample as it started this one: the rest of the run
    // repeats sample i.
    const auto repeatFrom = [&] (int i) noexcept
    {
        if (i == m.begin)
            m.hold (0, height * level);
        else
            std::fill (out + i + 1, out + m.end, height * level);
        st.s[0] = level;
        st.stage = stage;
        st.high = high;
    };

    // The usual cases, a held key's decay and a released key's release, step in loops of
    // their own; the general loop below takes over from the sample where the stage ends.
    // A level that one step leaves where it was stays there (the next step is the same
    // step), so only the first sample looks for it: later ones give what the repeat would.
    int i = from;
    const auto stepStage = [&] (auto step, auto rest) noexcept
    {
        if (i >= m.end)
            return false;
        const float before = level;
        if (step (i))
        {
            ++i;
            return false;
        }
        if (level == before && i + 1 < m.end)
            return true;
        ++i;
        rest();
        return false;
    };
    const auto eachStep = [&] (auto step) noexcept
    {
        return [&i, &m, step] () noexcept
        {
            for (; i < m.end; ++i)
                if (step (i))
                {
                    ++i;
                    break;
                }
        };
    };

    // A held decay's levels over its next `count` samples (a run's at most), one after
    // another, into `levels` (its last repeated to a whole four), and which of them first
    // comes within reach of the sustain, looked for four at a time (`count` when none does).
    const auto decayLevels = [&] (float* levels, auto count) noexcept
    {
        const int n = count;
        float x = level;
        for (int k = 0; k < n; ++k)
        {
            x += (sustain - x) * decayCoef;
            levels[k] = x;
        }
        for (int k = n; k % 4 != 0; ++k)
            levels[k] = x;

        int arrived = 0;
        const Float4 target (sustain), near (0.0001f);
        for (int k = 0; k < n; k += 4)
            arrived |= lanesOf (lessThan (abs (Float4::load (levels + k) - target), near)) << k;
        arrived &= (1 << n) - 1;
        return arrived != 0 ? std::countr_zero ((unsigned) arrived) : n;
    };
    // The outputs of those levels up to the one that ends the decay, and on past them.
    const auto takeDecay = [&] (const float* levels, int n, int ends) noexcept
    {
        const int taken = ends < n ? ends + 1 : n;
        inFoursOfRun (taken, [&]<typename T> (int j) { put (out + i + j, T (height) * get<T> (levels + j)); });
        level = levels[taken - 1];
        stage = ends < n ? stageSustain : stage;
        i += taken;
    };

    // The rest of a held decay after its first sample; from the sample after the one where
    // it ends, the general loop takes over.
    const auto decayRest = [&] () noexcept
    {
        const int n = std::min (m.end - i, kRunLength);
        if (n <= 0)
            return;
        alignas (16) float levels[kRunLength];
        takeDecay (levels, n, decayLevels (levels, n));
    };

    // A held decay over a whole run, its count known: what stepStage gives it from the first
    // sample. True where the first step leaves the level where it was, which the rest of the
    // run then repeats.
    const auto decayRun = [&] () noexcept
    {
        alignas (16) float levels[kRunLength];
        const int ends = decayLevels (levels, std::integral_constant<int, kRunLength>());
        if (ends > 0 && levels[0] == level)
        {
            level = levels[0];
            return true;
        }
        takeDecay (levels, kRunLength, ends);
        return false;
    };

    if (! gatePatched && m.voice.gate && high && stage == stageDecay && i == m.begin && m.end - m.begin == kRunLength)
    {
        if (decayRun())
            return repeatFrom (i);
    }
    else if (! gatePatched && m.voice.gate && high && stage == stageDecay)
    {
        const bool repeat = stepStage ([&] (int at) noexcept
        {
            level += (sustain - level) * decayCoef;
            out[at] = height * level;
            if (! (std::abs (level - sustain) < 0.0001f))
                return false;
            stage = stageSustain;
            return true;
        }, decayRest);
        if (repeat)
            return repeatFrom (i);
    }
    else if (! gatePatched && ! m.voice.gate && ! high && stage == stageRelease)
    {
        const auto release = [&] (int at) noexcept
        {
            level += (0.0f - level) * releaseCoef;
            const bool ended = level < 0.00001f;
            if (ended)
            {
                level = 0.0f;
                stage = stageIdle;
            }
            out[at] = height * level;
            return ended;
        };
        const bool repeat = stepStage (release, eachStep (release));
        if (repeat)
            return repeatFrom (i);
    }

    for (; i < m.end; ++i)
    {
        const int stageBefore = stage;
        const bool highBefore = high;
        const float before = level;

        const bool gate = gatePatched ? gateIn[i] > 0.5f : m.voice.gate;
        if (gate)
        {
            if (! high)
                stage = stageAttack;   // from wherever the level is
            high = true;
        }
        else
        {
            if (high && stage != stageIdle)
                stage = stageRelease;
            high = false;
        }

        switch (stage)
        {
            case stageAttack:
                level += (1.3f - level) * attackCoef;
                if (level >= 1.0f)
                {
                    level = 1.0f;
                    stage = stageDecay;
                }
                break;
            case stageDecay:
                level += (sustain - level) * decayCoef;
                if (std::abs (level - sustain) < 0.0001f)
                    stage = stageSustain;
                break;
            case stageSustain:
                level = sustainStep (level, sustain, decayCoef);
                break;
            case stageRelease:
                level += (0.0f - level) * releaseCoef;
                if (level < 0.00001f)
                {
                    level = 0.0f;
                    stage = stageIdle;
                }
                break;
            default:
                level = 0.0f;
                break;
        }

        out[i] = height * level;

        if (! gatePatched && stage == stageBefore && high == highBefore && level == before && i + 1 < m.end)
            return repeatFrom (i);
    }

    st.s[0] = level;
    st.stage = stage;
    st.high = high;
}

/** Whether every voice's ENV, at its sustain with the key held, sits where a step no longer
    moves it: then envSamples holds that level over the whole run, as held here. False, having
    done nothing, when any voice's step would still move it. */
bool holdSustains (LaneRun& run) noexcept
{
    alignas (16) float next[kMaxLanes];
    for (int l = 0; l < kMaxLanes; ++l)
    {
        const auto& st = *run.state[l];
        const float level = st.s[0];
        next[l] = sustainStep (level, run.p[l][2], st.c[1]);
        if (l < run.count && ! (next[l] == level))
            return false;
    }

    for (int l = 0; l < run.count; ++l)
        run.state[l]->s[0] = next[l];
    run.hold (0, run.eachVoice ([&] (int l) { return velocityScale (run.voice (l), run.p[l][4]) * next[l]; }));
    return true;
}

/** The held decay (or, with `Sustain`, the settling at the sustain) of every voice side by
    side, up to the sample where any voice's decay would end; every voice takes up that sample
    alone, as envSamples. A voice whose step stops moving its level repeats that level to the
    end of the run, as envSamples does, which is where the lane goes anyway: the same level
    gives the same step. Stopped from the first sample, envSamples holds the level, and so the
    voice's output is noted held here. */
template <bool Sustain>
[[gnu::always_inline]] inline void heldLanes (LaneRun& run) noexcept
{
    alignas (16) float level[kMaxLanes], sustain[kMaxLanes], coefficient[kMaxLanes], height[kMaxLanes];
    for (int l = 0; l < kMaxLanes; ++l)
    {
        level[l] = run.state[l]->s[0];
        sustain[l] = run.p[l][2];
        coefficient[l] = run.state[l]->c[1];
        height[l] = velocityScale (run.voice (l < run.count ? l : 0), run.p[l][4]);
    }

    Float4 x = Float4::load (level);
    const Float4 target = Float4::load (sustain), step = Float4::load (coefficient), scale = Float4::load (height);
    const Float4 near (0.0001f);

    const int all = run.all;
    auto* y = run.out[0];
    int stopped = 0;   // the voices whose level stood still from the first sample
    WithinLimit rows;
    int i = 0;
    for (; i < kRunLength; ++i)
    {
        const Float4 next = Sustain ? sustainStep (x, target, step) : x + (target - x) * step;
        if constexpr (! Sustain)
            if ((lanesOf (lessThan (abs (next - target), near)) & all) != 0)
                break;
        if (i == 0)
            stopped = lanesOf (select (atLeast (next, x), atLeast (x, next), Float4 (0.0f))) & all;

        x = next;
        const Float4 out = scale * x;
        out.store (y[i]);
        rows.look (out);
    }

    x.store (level);
    for (int l = 0; l < run.count; ++l)
        run.state[l]->s[0] = level[l];

    // From sample i on (where a decay ends) each voice alone: one whose level stood still
    // repeats it there, noting nothing.
    if (i < kRunLength)
    {
        for (int l = 0; l < run.count; ++l)
        {
            auto& m = run.alone (l, 0);
            envSamples (m, i);
            run.takeBack (l, 1, i);
        }
    }
    else
    {
        run.safeWhere (0, rows);
    }

    run.held[0] |= (std::uint8_t) stopped;
    run.zero[0] |= (std::uint8_t) (zeroLanes (safeValues (Float4::load (y[0]))) & stopped);
}
} // namespace

void runEnv (ModuleRun& m) noexcept
{
    // A held key at a sustain that its step no longer moves holds it over the run, as
    // envSamples finds on the run's first sample.
    auto& st = *m.state;
    if (st.stage == stageSustain && st.high && m.voice.gate && ! m.patched (0) && m.end - m.begin > 1)
    {
        const float level = sustainStep (st.s[0], m.p[2], st.c[1]);
        if (level == st.s[0])
        {
            st.s[0] = level;
            m.hold (0, velocityScale (m.voice, m.p[4]) * level);
            return;
        }
    }
    envSamples (m, m.begin);
}

VURO_ALSO_AVX bool runEnvLanes (LaneRun& run) noexcept
{
    // Only with no GATE cable, every key held.
    if (run.patched (0))
        return false;
    int decaying = 0, sustaining = 0;
    for (int l = 0; l < run.count; ++l)
    {
        const auto& st = *run.state[l];
        const bool held = run.voice (l).gate && st.high;
        decaying += held && st.stage == stageDecay ? 1 : 0;
        sustaining += held && st.stage == stageSustain ? 1 : 0;
    }

    if (decaying == run.count)
        heldLanes<false> (run);
    else if (sustaining != run.count)
        return false;
    else if (! holdSustains (run))
        heldLanes<true> (run);
    return true;
}

void runAd (ModuleRun& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    float& level = st.s[0];
    float& endCount = st.s[1];
    const bool triggered = m.patched (0);
    const bool loop = p[2] >= 0.5f;
    const float height = velocityScale (m.voice, p[3]);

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

bool runLfoLanes (LaneRun& run) noexcept
{
    return holdSilenceWhileLevelsOff (run, silencingKnob (typeLfo), 2);   // both outputs
}

void runLfo (ModuleRun& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    const float amount = p[silencingKnob (typeLfo)];

    // A new AMOUNT is reached across the run, from where the outputs stood at the last sample
    // of the one before (OUT = AMOUNT · v and UNI = AMOUNT · (v + 1) / 2 tell it), so that
    // the depth of what the LFO moves, a level or a pan among them, never steps. A new voice
    // starts at its AMOUNT, and a turn of a feedback loop takes it at once.
    const float was = m.voice.fresh ? amount : 2.0f * st.out[1] - st.out[0];
    const bool ramps = m.wholeRun && std::isfinite (was) && std::isfinite (amount)
                    && std::abs (was - amount) > 1.0e-6f * std::max (1.0f, std::abs (amount));
    const float rise = ramps ? (amount - was) / (float) (m.end - m.begin) : 0.0f;

    if (! (amount > 0.0f) && ! ramps)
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

        const float depth = ramps ? was + rise * (float) (i + 1 - m.begin) : amount;
        m.out[0][i] = depth * v;
        m.out[1][i] = depth * (0.5f * v + 0.5f);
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
} // namespace vuro::tolvane
