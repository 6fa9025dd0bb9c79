#pragma once

#include "dsp/BandLimitedStep.h"
#include "dsp/Double2.h"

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

/** Whether an oscillator at `level` plays nothing at all: at level 0 every morph stays finite
    for a wave that is not NaN and a pulse width inside 0..1, so each product is a zero. */
inline bool isSilent (float wave, float pw, float level) noexcept
{
    return level == 0.0f && ! std::isnan (wave) && pw >= 0.0f && pw <= 1.0f;
}

/** `n` samples of the oscillator, times `level`, into `out`. `advance (i)` moves the phase on
    by one sample and returns it (the oscillator's phase logic, SYNC included, stays with the
    caller). A silent oscillator only moves the phase and writes zeros. */
template <typename Advance>
inline void analogRun (Advance&& advance, double dt, float wave, float pw, float level, float* out, int n) noexcept
{
    if (isSilent (wave, pw, level))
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

/** The oscillator of four voices at once, a voice per lane, with one morph for all four (each
    with its own increment, wave, pulse width and level). The phases move in double precision
    two lanes to a `Double2`, exactly as a lone oscillator moves them. A sample away from every
    corner is the plain wave, worked out for the four lanes together; a lane next to a corner
    takes the lone oscillator's sample (`shape`), PolyBLEP and all. Lane by lane the result is
    bit for bit the lone oscillator's. */
struct Lanes
{
    double increment[4] {};
    float wave[4] {}, pulseWidth[4] {}, level[4] {};

    /** What the samples of a run share, worked out from the settings above. */
    struct Run
    {
        Double2 inc[2], top[2], width[2], offset[2], amount[2];
        Float4 level;
    };

    template <Morph morph>
    Run prepare() const noexcept
    {
        Run r;
        for (int h = 0; h < 2; ++h)
        {
            const int a = 2 * h, b = a + 1;
            r.inc[h] = Double2 (increment[a], increment[b]);
            r.top[h] = Double2 (Step (increment[a]).top, Step (increment[b]).top);
            r.width[h] = Double2 ((double) pulseWidth[a], (double) pulseWidth[b]);
            r.offset[h] = Double2 (2.0 * (double) pulseWidth[a] - 1.0, 2.0 * (double) pulseWidth[b] - 1.0);
            r.amount[h] = Double2 (amountOf<morph> (wave[a]), amountOf<morph> (wave[b]));
        }
        r.level = Float4::loadUnaligned (level);
        return r;
    }

    /** The share of the second wave in a morph (0 for the pure saw). */
    template <Morph morph>
    static double amountOf (float w) noexcept
    {
        if constexpr (morph == sawToTriangle)
            return (double) w;
        else if constexpr (morph == triangleToPulse)
            return (double) (w - 1.0f);
        else if constexpr (morph == pulseToSawPulse)
            return (double) std::min (w - 2.0f, 1.0f);
        else
            return 0.0;
    }

    /** The wave of two lanes at phase t away from its corners (`shape` without PolyBLEP), and
        in `near` the lanes that lie next to one. */
    template <Morph morph>
    static Double2 plain (Double2 t, const Run& r, int h, Double2& near) noexcept
    {
        const Double2 one (1.0);
        const Double2 saw = Double2 (2.0) * t - one;
        near = lessThan (t, r.inc[h]) | greaterThan (t, r.top[h]);
        if constexpr (morph == pureSaw)
            return saw;

        const Double2 triangle = Double2 (4.0) * abs (t - Double2 (0.5)) - one;
        if constexpr (morph == sawToTriangle)
            return saw + (triangle - saw) * r.amount[h];

        Double2 e = t - r.width[h];
        e = select (lessThan (e, Double2 (0.0)), e + one, e);
        near = near | lessThan (e, r.inc[h]) | greaterThan (e, r.top[h]);
        const Double2 pulse = select (lessThan (t, r.width[h]), one, Double2 (-1.0)) - r.offset[h];
        if constexpr (morph == triangleToPulse)
            return triangle + (pulse - triangle) * r.amount[h];
        else
            return pulse + (Double2 (0.62) * (saw + pulse) - pulse) * r.amount[h];
    }

    /** The four lanes' samples at phases (t0, t1) and (t2, t3), times their levels. */
    template <Morph morph>
    Float4 sample (Double2 t0, Double2 t1, const Run& r) const noexcept
    {
        Double2 near0, near1;
        const Double2 a = plain<morph> (t0, r, 0, near0), b = plain<morph> (t1, r, 1, near1);
        Float4 out = toFloat4 (a, b) * r.level;

        if (const int near = lanesOf (near0) | (lanesOf (near1) << 2); near != 0)
        {
            alignas (16) float lanes[4];
            out.store (lanes);
            const double t[4] { t0.lane (0), t0.lane (1), t1.lane (0), t1.lane (1) };
            for (int l = 0; l < 4; ++l)
                if ((near >> l & 1) != 0)
                    lanes[l] = shape<morph> (t[l], Step (increment[l]), wave[l], pulseWidth[l]) * level[l];
            out = Float4::load (lanes);
        }
        return out;
    }
};
} // namespace analog
} // namespace vuro::torvella
