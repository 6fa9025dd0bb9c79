#pragma once

#include "dsp/BandLimitedStep.h"

#include <algorithm>
#include <cmath>

namespace vuro::torvella
{
/** The analog oscillator of THE TORVELLA's voice: saw, triangle, pulse and saw + pulse as
    `wave` goes 0..3, with PolyBLEP corners, in double precision. `wave` picks one of four
    morphs; the morph is fixed for a run of samples, so a run picks it once (`analogRun`)
    and every sample takes the same arithmetic as `analogSample`. */
namespace analog
{
inline double saw (double t, double dt) noexcept
{
    return (2.0 * t - 1.0) - polyBlep (t, dt);
}

inline double triangle (double t) noexcept
{
    return 4.0 * std::abs (t - 0.5) - 1.0;
}

inline double pulse (double t, double dt, float pw) noexcept
{
    const double width = (double) pw;
    double e = t - width;
    if (e < 0.0)
        e += 1.0;
    const double square = t < width ? 1.0 : -1.0;
    return square + polyBlep (t, dt) - polyBlep (e, dt) - (2.0 * width - 1.0);   // free of DC
}

/** The four morphs, by the range `wave` falls in. */
enum Morph : int
{
    pureSaw,         // wave ≤ 0.001
    sawToTriangle,   // below 1
    triangleToPulse, // 1 to below 2
    pulseToSawPulse  // 2 and above (and NaN)
};

inline Morph morphOf (float wave) noexcept
{
    if (wave <= 0.001f)
        return pureSaw;
    if (wave < 1.0f)
        return sawToTriangle;
    if (wave < 2.0f)
        return triangleToPulse;
    return pulseToSawPulse;
}

template <Morph morph>
inline float shape (double t, double dt, float wave, float pw) noexcept
{
    if constexpr (morph == pureSaw)
        return (float) saw (t, dt);
    else if constexpr (morph == sawToTriangle)
        return (float) (saw (t, dt) + (triangle (t) - saw (t, dt)) * (double) wave);
    else if constexpr (morph == triangleToPulse)
        return (float) (triangle (t) + (pulse (t, dt, pw) - triangle (t)) * (double) (wave - 1.0f));
    else
    {
        const double p = pulse (t, dt, pw);
        const double mix = (double) std::min (wave - 2.0f, 1.0f);
        return (float) (p + (0.62 * (saw (t, dt) + p) - p) * mix);
    }
}

/** One sample at phase `t` (cycles, 0 ≤ t < 1) and increment `dt` (cycles per sample). */
inline float analogSample (double t, double dt, float wave, float pw) noexcept
{
    switch (morphOf (wave))
    {
        case pureSaw:         return shape<pureSaw> (t, dt, wave, pw);
        case sawToTriangle:   return shape<sawToTriangle> (t, dt, wave, pw);
        case triangleToPulse: return shape<triangleToPulse> (t, dt, wave, pw);
        default:              return shape<pulseToSawPulse> (t, dt, wave, pw);
    }
}

template <Morph morph, typename Advance>
inline void shapeRun (Advance& advance, double dt, float wave, float pw, float level, float* out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = shape<morph> (advance (i), dt, wave, pw) * level;
}

/** `n` samples of the oscillator, times `level`, into `out`. `advance (i)` moves the phase on
    by one sample and returns it (the oscillator's phase logic, SYNC included, stays with the
    caller). A level of 0 only moves the phase and writes zeros: every morph stays finite for
    a wave that is not NaN and a pulse width inside 0..1, so each product would be a zero
    anyway. */
template <typename Advance>
inline void analogRun (Advance&& advance, double dt, float wave, float pw, float level, float* out, int n) noexcept
{
    if (level == 0.0f && ! std::isnan (wave) && pw >= 0.0f && pw <= 1.0f)
    {
        for (int i = 0; i < n; ++i)
        {
            advance (i);
            out[i] = 0.0f;
        }
        return;
    }

    switch (morphOf (wave))
    {
        case pureSaw:         shapeRun<pureSaw> (advance, dt, wave, pw, level, out, n); break;
        case sawToTriangle:   shapeRun<sawToTriangle> (advance, dt, wave, pw, level, out, n); break;
        case triangleToPulse: shapeRun<triangleToPulse> (advance, dt, wave, pw, level, out, n); break;
        default:              shapeRun<pulseToSawPulse> (advance, dt, wave, pw, level, out, n); break;
    }
}
} // namespace analog
} // namespace vuro::torvella
