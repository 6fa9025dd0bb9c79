#pragma once

#include "dsp/Float4.h"

#if VURO_FLOAT4_SSE2
    #include <emmintrin.h>
#endif

namespace vuro
{
/** Two doubles worked on side by side, the double-precision partner of `Float4`: the phases of
    four voices are two of them. As with `Float4`, every operation is the plain IEEE one of
    each lane (SSE2 here, two scalar operations elsewhere), so a lane's result is bit for bit
    what the same scalar expression gives, and no fused multiply-add is ever formed.

    Masks are whole lanes of set bits (SSE2) or 1.0 (the portable form); `select` picks by
    them, so code written with it reads the same in both forms. */
struct alignas (16) Double2
{
#if VURO_FLOAT4_SSE2
    __m128d v;

    Double2() noexcept : v (_mm_setzero_pd()) {}
    explicit Double2 (__m128d x) noexcept : v (x) {}
    explicit Double2 (double x) noexcept : v (_mm_set1_pd (x)) {}
    Double2 (double a, double b) noexcept : v (_mm_setr_pd (a, b)) {}

    static Double2 loadUnaligned (const double* p) noexcept { return Double2 (_mm_loadu_pd (p)); }
    void storeUnaligned (double* p) const noexcept { _mm_storeu_pd (p, v); }

    friend Double2 operator+ (Double2 a, Double2 b) noexcept { return Double2 (_mm_add_pd (a.v, b.v)); }
    friend Double2 operator- (Double2 a, Double2 b) noexcept { return Double2 (_mm_sub_pd (a.v, b.v)); }
    friend Double2 operator* (Double2 a, Double2 b) noexcept { return Double2 (_mm_mul_pd (a.v, b.v)); }
    friend Double2 operator/ (Double2 a, Double2 b) noexcept { return Double2 (_mm_div_pd (a.v, b.v)); }
    friend Double2 abs (Double2 a) noexcept { return Double2 (_mm_andnot_pd (_mm_set1_pd (-0.0), a.v)); }

    /** Lane masks: set where the comparison holds (never for a NaN lane). */
    friend Double2 lessThan (Double2 a, Double2 b) noexcept { return Double2 (_mm_cmplt_pd (a.v, b.v)); }
    friend Double2 atLeast (Double2 a, Double2 b) noexcept { return Double2 (_mm_cmpge_pd (a.v, b.v)); }
    friend Double2 greaterThan (Double2 a, Double2 b) noexcept { return Double2 (_mm_cmpgt_pd (a.v, b.v)); }
    friend Double2 operator| (Double2 a, Double2 b) noexcept { return Double2 (_mm_or_pd (a.v, b.v)); }

    /** Lane by lane, `a` where the mask is set and `b` elsewhere. */
    friend Double2 select (Double2 mask, Double2 a, Double2 b) noexcept
    {
        return Double2 (_mm_or_pd (_mm_and_pd (mask.v, a.v), _mm_andnot_pd (mask.v, b.v)));
    }

    /** Lane by lane, `x` where the mask is set and +0 elsewhere: `p - only (m, one)` takes
        one from the lanes of m alone, bit for bit as a select of `p - one` and `p` would. */
    friend Double2 only (Double2 mask, Double2 x) noexcept { return Double2 (_mm_and_pd (mask.v, x.v)); }

    /** The lanes of a mask that are set, a bit each (lane 0 the lowest). */
    friend int lanesOf (Double2 mask) noexcept { return _mm_movemask_pd (mask.v); }

    /** Four floats from two pairs, each lane rounded as a cast to float rounds it: a's lanes
        first. */
    friend Float4 toFloat4 (Double2 a, Double2 b) noexcept
    {
        return Float4 (_mm_movelh_ps (_mm_cvtpd_ps (a.v), _mm_cvtpd_ps (b.v)));
    }
#else
    double v[2];

    Double2() noexcept : v { 0.0, 0.0 } {}
    explicit Double2 (double x) noexcept : v { x, x } {}
    Double2 (double a, double b) noexcept : v { a, b } {}

    static Double2 loadUnaligned (const double* p) noexcept { return { p[0], p[1] }; }
    void storeUnaligned (double* p) const noexcept { p[0] = v[0], p[1] = v[1]; }

    template <typename Op>
    static Double2 each (Double2 a, Double2 b, Op op) noexcept
    {
        return { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]) };
    }

    friend Double2 operator+ (Double2 a, Double2 b) noexcept { return each (a, b, [] (double x, double y) { return x + y; }); }
    friend Double2 operator- (Double2 a, Double2 b) noexcept { return each (a, b, [] (double x, double y) { return x - y; }); }
    friend Double2 operator* (Double2 a, Double2 b) noexcept { return each (a, b, [] (double x, double y) { return x * y; }); }
    friend Double2 operator/ (Double2 a, Double2 b) noexcept { return each (a, b, [] (double x, double y) { return x / y; }); }
    friend Double2 abs (Double2 a) noexcept { return { std::abs (a.v[0]), std::abs (a.v[1]) }; }

    friend Double2 lessThan (Double2 a, Double2 b) noexcept { return each (a, b, [] (double x, double y) { return x < y ? 1.0 : 0.0; }); }
    friend Double2 atLeast (Double2 a, Double2 b) noexcept { return each (a, b, [] (double x, double y) { return x >= y ? 1.0 : 0.0; }); }
    friend Double2 greaterThan (Double2 a, Double2 b) noexcept { return each (a, b, [] (double x, double y) { return x > y ? 1.0 : 0.0; }); }
    friend Double2 operator| (Double2 a, Double2 b) noexcept { return each (a, b, [] (double x, double y) { return x != 0.0 || y != 0.0 ? 1.0 : 0.0; }); }

    friend Double2 select (Double2 mask, Double2 a, Double2 b) noexcept
    {
        return { mask.v[0] != 0.0 ? a.v[0] : b.v[0], mask.v[1] != 0.0 ? a.v[1] : b.v[1] };
    }

    friend Double2 only (Double2 mask, Double2 x) noexcept
    {
        return { mask.v[0] != 0.0 ? x.v[0] : 0.0, mask.v[1] != 0.0 ? x.v[1] : 0.0 };
    }
    friend int lanesOf (Double2 mask) noexcept { return (mask.v[0] != 0.0 ? 1 : 0) | (mask.v[1] != 0.0 ? 2 : 0); }

    friend Float4 toFloat4 (Double2 a, Double2 b) noexcept
    {
        return { (float) a.v[0], (float) a.v[1], (float) b.v[0], (float) b.v[1] };
    }
#endif

    /** One lane (0 or 1); for setting up and reading back state, not for inner loops. */
    double lane (int i) const noexcept
    {
        double d[2];
        storeUnaligned (d);
        return d[i & 1];
    }
};
} // namespace vuro
