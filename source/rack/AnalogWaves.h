#pragma once

#include "dsp/BandLimitedStep.h"
#include "dsp/WaveTables.h"
#include "rack/LayerEngine.h"
#include "rack/Phases.h"

#include <algorithm>
#include <cmath>

// The waves of the winds' OSC: the eight ANALOG waves, computed sample by sample with their
// jumps smoothed by the band-limited step both engines use, and THE TORVELLA's wave tables,
// which TABLE mode reads value for value (`vuro::tables`).
namespace vuro::tolvane
{
/** The OSC's WAVE numbers in ANALOG mode. */
enum AnalogWave : int
{
    waveSaw = 0,
    wavePulse = 1,
    waveTriangle = 2,
    waveSine = 3,
    waveMorph = 4,
    waveSawX2 = 5,
    waveSquareX2 = 6,
    waveSuper = 7
};

/** The band-limited step, in the single precision the winds' waves add it in. */
inline float blep (double t, double dt) noexcept
{
    return (float) polyBlep (t, dt);
}

/** One sample of ANALOG wave `wave` (above 6 plays SUPER, below 0 SAW) at `phase` 0..1 for a
    phase increment `increment` (at most 0.45), with the OSC's SHAPE 0..1. SAW x2 and SQUARE x2
    advance their sub phase `s`[5] of `state`; SUPER advances its seven phases `s`[0..6] and
    keeps its detune ratios in `c`[4..10], keyed by `c`[11]. */
float analogWave (int wave, double phase, double increment, float shape, Engine::ModState& state) noexcept;

namespace analog
{
/** A rising ramp from -1 to 1 whose fall at t = 0 is smoothed. */
inline float saw (double t, double dt) noexcept
{
    return (float) (2.0 * t - 1.0) - blep (t, dt);
}

/** The plain triangle: 1 at t = 0, -1 at t = 0.5; not band-limited. */
inline float tri (double t) noexcept
{
    return (float) (4.0 * std::abs (t - 0.5) - 1.0);
}

/** A pulse high for the first `width` of the cycle, both edges smoothed. */
inline float pulse (double t, double dt, double width) noexcept
{
    return (t < width ? 1.0f : -1.0f) + blep (t, dt) - blep (wrapPhase (t - width), dt);
}

inline float square (double t, double dt) noexcept
{
    return pulse (t, dt, 0.5);
}

/** Advances the sub-oscillator an octave below (its phase shared by SAW x2 and SQUARE x2). */
inline double advanceSub (Engine::ModState& state, double dt) noexcept
{
    const double t = wrapPhase ((double) state.s[5] + 0.5 * dt);
    state.s[5] = (float) t;
    return t;
}

/** Seven saws spread around the pitch; SHAPE sets the spread, up to 0.45 semitone. */
float superSaw (double dt, float shape, Engine::ModState& state) noexcept;

/** analogWave for one wave known in advance, so that a run of samples of one wave needs no
    choosing between them on every sample. */
template <int Wave>
inline float wave (double t, double dt, float s, Engine::ModState& state) noexcept
{
    constexpr float halfPi = 1.5707963267948966f;
    constexpr double twoPi = 6.283185307179586476925;

    if constexpr (Wave == waveSaw)
    {
        const float v = saw (t, dt);
        if (s > 0.5f)
        {
            // A second saw half a cycle on cancels the odd harmonics as it comes in.
            const float f = 2.0f * (s - 0.5f);
            return v * (1.0f - 0.5f * f) + 0.5f * f * saw (wrapPhase (t + 0.5), dt);
        }
        if (s < 0.5f)
            return v + (tri (t) - v) * 2.0f * (0.5f - s) * 0.7f;
        return v;
    }
    else if constexpr (Wave == wavePulse)
    {
        // The last term takes away the pulse's average, so every width is free of DC.
        const double w = std::clamp ((double) s, 0.04, 0.96);
        return pulse (t, dt, w) - (float) (2.0 * w - 1.0);
    }
    else if constexpr (Wave == waveTriangle)
    {
        const double peak = 0.96 * (double) s + 0.02;
        return (float) (t < peak ? 2.0 * t / peak - 1.0 : 1.0 - 2.0 * (t - peak) / (1.0 - peak));
    }
    else if constexpr (Wave == waveSine)
    {
        const float v = std::sin ((float) (twoPi * t));
        const float fold = 2.0f * (s - 0.5f);
        return fold > 0.0f ? std::sin (v * (4.0f * fold + 1.0f) * halfPi) : v;
    }
    else if constexpr (Wave == waveMorph)
    {
        // Saw, then triangle, then square, then toward saw plus square.
        const float u = 3.0f * s;
        if (u < 1.0f)
        {
            const float sw = saw (t, dt);
            return sw + (tri (t) - sw) * u;
        }
        if (u < 2.0f)
        {
            const float tr = tri (t);
            return tr + (square (t, dt) - tr) * (u - 1.0f);
        }
        const float sq = square (t, dt);
        return sq + std::min (u - 2.0f, 1.0f) * (0.62f * (saw (t, dt) + sq) - sq);
    }
    else if constexpr (Wave == waveSawX2)
    {
        const double sub = advanceSub (state, dt);
        return 0.62f * (saw (t, dt) + std::min (2.0f * s, 1.0f) * saw (sub, 0.5 * dt));
    }
    else if constexpr (Wave == waveSquareX2)
    {
        const double sub = advanceSub (state, dt);
        const double w = std::clamp ((double) s, 0.05, 0.95);
        const float subPulse = pulse (sub, 0.5 * dt, w) - (float) (2.0 * w - 1.0);
        return 0.62f * (square (t, dt) + subPulse);
    }
    else
    {
        return superSaw (dt, s, state);
    }
}
} // namespace analog
} // namespace vuro::tolvane
