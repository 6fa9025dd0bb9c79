#pragma once

#include "dsp/Float4.h"
#include "dsp/InstructionSets.h"

#if VURO_AVX_FORMS
    #include <immintrin.h>

namespace vuro
{
/** Four doubles in one AVX register, for the AVX forms of the voices' loops (VURO_AVX_FORM),
    the double-precision partner of `Float8`. Every operation is the plain IEEE one of each
    lane, so a lane's result is bit for bit what the same `Double2` or scalar expression gives.
    Masks are whole lanes of set bits, as with `Double2`.

    Built for AVX only, and taken in whole by the flattened AVX forms, as `Float8` is. The
    interface is that of `Double2Pair`. */
struct Double4
{
    #define VURO_DOUBLE4_OP __attribute__ ((target ("avx"))) inline

    __m256d v;

    Double4() noexcept = default;   // no instruction: the lanes are set before they are read
    VURO_DOUBLE4_OP explicit Double4 (__m256d x) noexcept : v (x) {}
    VURO_DOUBLE4_OP explicit Double4 (double x) noexcept : v (_mm256_set1_pd (x)) {}
    VURO_DOUBLE4_OP Double4 (double a, double b, double c, double d) noexcept : v (_mm256_setr_pd (a, b, c, d)) {}

    VURO_DOUBLE4_OP static Double4 loadUnaligned (const double* p) noexcept { return Double4 (_mm256_loadu_pd (p)); }
    VURO_DOUBLE4_OP void storeUnaligned (double* p) const noexcept { _mm256_storeu_pd (p, v); }

    VURO_DOUBLE4_OP friend Double4 operator+ (Double4 a, Double4 b) noexcept { return Double4 (_mm256_add_pd (a.v, b.v)); }
    VURO_DOUBLE4_OP friend Double4 operator- (Double4 a, Double4 b) noexcept { return Double4 (_mm256_sub_pd (a.v, b.v)); }
    VURO_DOUBLE4_OP friend Double4 operator* (Double4 a, Double4 b) noexcept { return Double4 (_mm256_mul_pd (a.v, b.v)); }
    VURO_DOUBLE4_OP friend Double4 operator/ (Double4 a, Double4 b) noexcept { return Double4 (_mm256_div_pd (a.v, b.v)); }
    VURO_DOUBLE4_OP friend Double4 abs (Double4 a) noexcept { return Double4 (_mm256_andnot_pd (_mm256_set1_pd (-0.0), a.v)); }

    /** Lane masks: set where the comparison holds (never for a NaN lane). */
    VURO_DOUBLE4_OP friend Double4 lessThan (Double4 a, Double4 b) noexcept { return Double4 (_mm256_cmp_pd (a.v, b.v, _CMP_LT_OS)); }
    VURO_DOUBLE4_OP friend Double4 atLeast (Double4 a, Double4 b) noexcept { return Double4 (_mm256_cmp_pd (a.v, b.v, _CMP_GE_OS)); }
    VURO_DOUBLE4_OP friend Double4 greaterThan (Double4 a, Double4 b) noexcept { return Double4 (_mm256_cmp_pd (a.v, b.v, _CMP_GT_OS)); }
    VURO_DOUBLE4_OP friend Double4 operator| (Double4 a, Double4 b) noexcept { return Double4 (_mm256_or_pd (a.v, b.v)); }

    /** Lane by lane, `a` where the mask is set and `b` elsewhere. */
    VURO_DOUBLE4_OP friend Double4 select (Double4 mask, Double4 a, Double4 b) noexcept
    {
        return Double4 (_mm256_blendv_pd (b.v, a.v, mask.v));
    }

    /** Lane by lane, `x` where the mask is set and +0 elsewhere. */
    VURO_DOUBLE4_OP friend Double4 only (Double4 mask, Double4 x) noexcept { return Double4 (_mm256_and_pd (mask.v, x.v)); }

    /** The lanes of a mask that are set, a bit each (lane 0 the lowest). */
    VURO_DOUBLE4_OP friend int lanesOf (Double4 mask) noexcept { return _mm256_movemask_pd (mask.v); }

    /** The four lanes as floats, each rounded as a cast to float rounds it. */
    VURO_DOUBLE4_OP friend Float4 toFloat4 (Double4 a) noexcept { return Float4 (_mm256_cvtpd_ps (a.v)); }

    #undef VURO_DOUBLE4_OP
};
} // namespace vuro
#endif
