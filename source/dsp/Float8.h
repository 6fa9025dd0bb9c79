#pragma once

#include "dsp/Float4.h"
#include "dsp/InstructionSets.h"

#if VURO_AVX_FORMS
    #include <immintrin.h>

namespace vuro
{
/** Eight floats in one AVX register, for the AVX forms of the voices' loops (VURO_AVX_FORM):
    lanes 0..3 are the low half, 4..7 the high half. As with `Float4`, every operation is the
    plain IEEE one of each lane and no fused multiply-add is ever formed, so a lane's result is
    bit for bit what the same `Float4` or scalar expression gives; `maxOf` and `minOf` follow
    `a > b ? a : b` and `a < b ? a : b` exactly.

    Every operation is built for AVX only and must only run inside an AVX form; they are not
    forced inline (code built for every processor cannot take them in), the flattened AVX form
    takes them in whole. The interface is that of `Float4Pair`. */
struct Float8
{
    #define VURO_FLOAT8_OP __attribute__ ((target ("avx"))) inline

    __m256 v;

    Float8() noexcept = default;   // no instruction: the lanes are set before they are read
    VURO_FLOAT8_OP explicit Float8 (__m256 x) noexcept : v (x) {}
    VURO_FLOAT8_OP explicit Float8 (float x) noexcept : v (_mm256_set1_ps (x)) {}

    VURO_FLOAT8_OP static Float8 loadUnaligned (const float* p) noexcept { return Float8 (_mm256_loadu_ps (p)); }
    /** To eight floats at a 32-byte aligned address. */
    VURO_FLOAT8_OP void store (float* p) const noexcept { _mm256_store_ps (p, v); }

    VURO_FLOAT8_OP static Float8 join (Float4 lowHalf, Float4 highHalf) noexcept
    {
        return Float8 (_mm256_insertf128_ps (_mm256_castps128_ps256 (lowHalf.v), highHalf.v, 1));
    }
    VURO_FLOAT8_OP Float4 lowHalf() const noexcept { return Float4 (_mm256_castps256_ps128 (v)); }
    VURO_FLOAT8_OP Float4 highHalf() const noexcept { return Float4 (_mm256_extractf128_ps (v, 1)); }

    VURO_FLOAT8_OP friend Float8 operator+ (Float8 a, Float8 b) noexcept { return Float8 (_mm256_add_ps (a.v, b.v)); }
    VURO_FLOAT8_OP friend Float8 operator- (Float8 a, Float8 b) noexcept { return Float8 (_mm256_sub_ps (a.v, b.v)); }
    VURO_FLOAT8_OP friend Float8 operator* (Float8 a, Float8 b) noexcept { return Float8 (_mm256_mul_ps (a.v, b.v)); }
    VURO_FLOAT8_OP friend Float8 operator/ (Float8 a, Float8 b) noexcept { return Float8 (_mm256_div_ps (a.v, b.v)); }
    VURO_FLOAT8_OP friend Float8 maxOf (Float8 a, Float8 b) noexcept { return Float8 (_mm256_max_ps (a.v, b.v)); }
    VURO_FLOAT8_OP friend Float8 minOf (Float8 a, Float8 b) noexcept { return Float8 (_mm256_min_ps (a.v, b.v)); }

    /** Lane masks: all bits set where the comparison holds (never for a NaN lane). */
    VURO_FLOAT8_OP friend Float8 lessThan (Float8 a, Float8 b) noexcept { return Float8 (_mm256_cmp_ps (a.v, b.v, _CMP_LT_OS)); }
    VURO_FLOAT8_OP friend Float8 atLeast (Float8 a, Float8 b) noexcept { return Float8 (_mm256_cmp_ps (a.v, b.v, _CMP_GE_OS)); }
    VURO_FLOAT8_OP friend Float8 operator| (Float8 a, Float8 b) noexcept { return Float8 (_mm256_or_ps (a.v, b.v)); }

    /** The lanes of a mask that are set, a bit each (lane 0 the lowest). */
    VURO_FLOAT8_OP friend int lanesOf (Float8 mask) noexcept { return _mm256_movemask_ps (mask.v); }

    #undef VURO_FLOAT8_OP
};
} // namespace vuro
#endif
