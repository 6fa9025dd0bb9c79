#pragma once

#include "dsp/Double2.h"
#include "dsp/Float4.h"

// The two functions behind the state-variable filters' coefficients, for the arguments they
// take: the power of two that makes the cutoff from its octaves (4..15), and the tangent of
// 0 to 0.42 pi (a cutoff at most 0.42 of the sample rate). A retune needs both each time the
// cutoff moves, so a moving cutoff in every voice makes them the costliest step of a retune:
// here they are short sums worked in double and rounded once, and the tangent is worked for
// four voices at a time, each lane giving what the one-voice form gives.
namespace vuro::tolvane
{
/** The ratio of two polynomials behind filterTangent, in one value (double) or two (Double2),
    the same operations in each. */
template <typename T>
inline T tangentRatio (T t) noexcept
{
    const T y = t * t;
    const T above = t * (T (2027025.0) + y * (T (-270270.0) + y * (T (6930.0) - T (36.0) * y)));
    const T below = T (2027025.0) + y * (T (-945945.0) + y * (T (51975.0) + y * (T (-630.0) + y)));
    return above / below;
}

/** tan x for x in 0..0.42 pi, within one unit in the last place of float of the exact value:
    the continued fraction of the tangent to its eighth convergent, a ratio of two polynomials
    in x squared, worked in double (relative error below 1e-11 over the range, far under half a
    unit of float) and rounded once. Beyond 0.42 pi the error grows. */
inline float filterTangent (float x) noexcept
{
    return (float) tangentRatio ((double) x);
}

/** filterTangent in each lane. */
inline Float4 filterTangents (Float4 x) noexcept
{
    alignas (16) float lanes[4];
    x.store (lanes);
    return toFloat4 (tangentRatio (Double2 (lanes[0], lanes[1])), tangentRatio (Double2 (lanes[2], lanes[3])));
}

/** The series of 2^f for f in -0.5..0.5 to its ninth power behind filterPower, in one value
    (double) or two (Double2), the same operations in each. */
template <typename T>
inline T powerSeries (T f) noexcept
{
    constexpr double c1 = 0.69314718055994531, c2 = 0.24022650695910071, c3 = 0.055504108664821580,
                     c4 = 0.0096181291076284772, c5 = 0.0013333558146428443, c6 = 0.00015403530393381609,
                     c7 = 1.5252733804059840e-05, c8 = 1.3215486790144307e-06, c9 = 1.0178086009239699e-07;
    return T (1.0) + f * (T (c1) + f * (T (c2) + f * (T (c3) + f * (T (c4) + f * (T (c5) + f * (T (c6) + f * (T (c7) + f * (T (c8) + f * T (c9)))))))));
}

/** 2 to the power x for x in 4..15 (a value outside is taken as the nearest end, a NaN as 4),
    within one unit in the last place of float of the exact value: the whole power from a table
    times the series of 2^f for the fraction f in -0.5..0.5 to its ninth power, worked in double
    (relative error below 1e-11) and rounded once. */
inline float filterPower (float x) noexcept
{
    constexpr double wholePowers[] = { 16.0, 32.0, 64.0, 128.0, 256.0, 512.0, 1024.0, 2048.0, 4096.0, 8192.0, 16384.0, 32768.0 };
    const double t = x >= 4.0f ? (x <= 15.0f ? (double) x : 15.0) : 4.0;
    const int whole = (int) (t + 0.5);
    const double f = t - (double) whole;
    return (float) (powerSeries (f) * wholePowers[whole - 4]);
}

/** filterPower in each lane, bit for bit. For x in 4..15, x + 0.5 truncates to the same whole
    number in float as in double (for x just under 8 the float sum may round, but never across
    the whole number), x less that whole number is exact in both, and a whole power of two
    scales a value exactly, so the series may be rounded to float before it is scaled. */
inline Float4 filterPowers (Float4 x) noexcept
{
    constexpr float wholePowers[] = { 16.0f, 32.0f, 64.0f, 128.0f, 256.0f, 512.0f, 1024.0f, 2048.0f, 4096.0f, 8192.0f, 16384.0f, 32768.0f };
    const Float4 low (4.0f), high (15.0f);
    const Float4 t = select (atLeast (x, low), select (atLeast (high, x), x, high), low);

    alignas (16) float ts[4], fractions[4], powers[4];
    t.store (ts);
    for (int l = 0; l < 4; ++l)
    {
        const int whole = (int) (ts[l] + 0.5f);
        fractions[l] = ts[l] - (float) whole;
        powers[l] = wholePowers[whole - 4];
    }
    const Float4 series = toFloat4 (powerSeries (Double2 (fractions[0], fractions[1])),
                                    powerSeries (Double2 (fractions[2], fractions[3])));
    return series * Float4::load (powers);
}
} // namespace vuro::tolvane
