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
/** The increment of a run and what its corners need of it. */
struct Step
{
    double dt, top;

    explicit Step (double increment) noexcept : dt (increment), top (1.0 - increment) {}
};

inline double saw (double t, Step s) noexcept
{
    return (2.0 * t - 1.0) - polyBlep (t, s.dt, s.top);
}

inline double triangle (double t) noexcept
{
    return 4.0 * std::abs (t - 0.5) - 1.0;
}

inline double pulse (double t, Step s, float pw) noexcept
{
    const double width = (double) pw;
    double e = t - width;
    if (e < 0.0)
        e += 1.0;
    const double square = t < width ? 1.0 : -1.0;
    return square + polyBlep (t, s.dt, s.top) - polyBlep (e, s.dt, s.top) - (2.0 * width - 1.0);   // free of DC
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
inline float shape (double t, Step s, float wave, float pw) noexcept
{
    if constexpr (morph == pureSaw)
        return (float) saw (t, s);
    else if constexpr (morph == sawToTriangle)
        return (float) (saw (t, s) + (triangle (t) - saw (t, s)) * (double) wave);
    else if constexpr (morph == triangleToPulse)
        return (float) (triangle (t) + (pulse (t, s, pw) - triangle (t)) * (double) (wave - 1.0f));
    else
    {
        const double p = pulse (t, s, pw);
        const double mix = (double) std::min (wave - 2.0f, 1.0f);
        return (float) (p + (0.62 * (saw (t, s) + p) - p) * mix);
    }
}

/** One sample at phase `t` (cycles, 0 ≤ t < 1) and increment `dt` (cycles per sample). */
inline float analogSample (double t, double dt, float wave, float pw) noexcept
{
    const Step s (dt);
    switch (morphOf (wave))
    {
        case pureSaw:         return shape<pureSaw> (t, s, wave, pw);
        case sawToTriangle:   return shape<sawToTriangle> (t, s, wave, pw);
        case triangleToPulse: return shape<triangleToPulse> (t, s, wave, pw);
        default:              return shape<pulseToSawPulse> (t, s, wave, pw);
    }
}

template <Morph morph, typename Advance>
inline void shapeRun (Advance& advance, Step s, float wave, float pw, float level, float* out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = shape<morph> (advance (i), s, wave, pw) * level;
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

    const Step s (dt);
    switch (morphOf (wave))
    {
        case pureSaw:         shapeRun<pureSaw> (advance, s, wave, pw, level, out, n); break;
        case sawToTriangle:   shapeRun<sawToTriangle> (advance, s, wave, pw, level, out, n); break;
        case triangleToPulse: shapeRun<triangleToPulse> (advance, s, wave, pw, level, out, n); break;
        default:              shapeRun<pulseToSawPulse> (advance, s, wave, pw, level, out, n); break;
    }
}
} // namespace analog
} // namespace vuro::torvella
