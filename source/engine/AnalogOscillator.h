#pragma once

#include "dsp/BandLimitedStep.h"
#include "dsp/Float4.h"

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
    in four double lanes `D` (`Double2Pair`, or `Double4` in the AVX forms), exactly as a lone
    oscillator moves them. A sample away from every corner is the plain wave, worked out for
    the four lanes together; a lane next to a corner takes the lone oscillator's sample
    (`shape`), PolyBLEP and all. Lane by lane the result is bit for bit the lone oscillator's. */
struct Lanes
{
    // Left as they come (a pair sets every lane before a run): see `OscillatorPair`.
    double increment[4];
    float wave[4], pulseWidth[4], level[4];

    /** What the samples of a run share, worked out from the settings above. */
    template <typename D>
    struct Run
    {
        D inc, top, width, offset, amount;
        Float4 level;
    };

    template <typename D, Morph morph>
    Run<D> prepare() const noexcept
    {
        double inc[4], top[4], width[4], offset[4], amount[4];
        for (int l = 0; l < 4; ++l)
        {
            inc[l] = increment[l];
            top[l] = Step (increment[l]).top;
            width[l] = (double) pulseWidth[l];
            offset[l] = 2.0 * (double) pulseWidth[l] - 1.0;
            amount[l] = amountOf<morph> (wave[l]);
        }
        Run<D> r;
        r.inc = D::loadUnaligned (inc);
        r.top = D::loadUnaligned (top);
        r.width = D::loadUnaligned (width);
        r.offset = D::loadUnaligned (offset);
        r.amount = D::loadUnaligned (amount);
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

    /** The wave of the four lanes at phase t away from its corners (`shape` without
        PolyBLEP), and in `near` the lanes that lie next to one. */
    template <Morph morph, typename D>
    static D plain (D t, const Run<D>& r, D& near) noexcept
    {
        const D one (1.0);
        const D saw = D (2.0) * t - one;
        near = lessThan (t, r.inc) | greaterThan (t, r.top);
        if constexpr (morph == pureSaw)
            return saw;

        const D triangle = D (4.0) * abs (t - D (0.5)) - one;
        if constexpr (morph == sawToTriangle)
            return saw + (triangle - saw) * r.amount;

        D e = t - r.width;
        e = select (lessThan (e, D (0.0)), e + one, e);
        near = near | lessThan (e, r.inc) | greaterThan (e, r.top);
        const D pulse = select (lessThan (t, r.width), one, D (-1.0)) - r.offset;
        if constexpr (morph == triangleToPulse)
            return triangle + (pulse - triangle) * r.amount;
        else
            return pulse + (D (0.62) * (saw + pulse) - pulse) * r.amount;
    }

    /** The four lanes' samples at phases t, times their levels. */
    template <Morph morph, typename D>
    Float4 sample (D t, const Run<D>& r) const noexcept
    {
        D near;
        Float4 out = toFloat4 (plain<morph> (t, r, near)) * r.level;

        if (const int lanes = lanesOf (near); lanes != 0)
            out = nearCorners<morph> (out, t, lanes);
        return out;
    }

    /** The lanes in `lanes` of `out` replaced by the lone oscillator's samples at phases t. */
    template <Morph morph, typename D>
    Float4 nearCorners (Float4 out, D t, int lanes) const noexcept
    {
        alignas (16) float samples[4];
        alignas (32) double phases[4];
        out.store (samples);
        t.storeUnaligned (phases);
        for (int l = 0; l < 4; ++l)
            if ((lanes >> l & 1) != 0)
                samples[l] = shape<morph> (phases[l], Step (increment[l]), wave[l], pulseWidth[l]) * level[l];
        return Float4::load (samples);
    }
};
} // namespace analog
} // namespace vuro::torvella
