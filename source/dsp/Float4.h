#pragma once

// VURO_FLOAT4_SCALAR forces the portable form (to check it on x86-64 too).
#if (defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)) && ! defined(VURO_FLOAT4_SCALAR)
    #include <emmintrin.h>
    #define VURO_FLOAT4_SSE2 1
#else
    #define VURO_FLOAT4_SSE2 0
    #include <cmath>
#endif

#include <type_traits>

namespace vuro
{
/** Four floats worked on side by side: the left and right channels of one or two voices go
    through the same filter arithmetic at once. Every operation is the plain IEEE one of each
    lane (x86-64's baseline SSE2 here, four scalar operations elsewhere), so a lane's result is
    bit for bit what the same scalar expression gives. No fused multiply-add is ever formed.

    `maxOf` and `minOf` follow the scalar comparisons `a > b ? a : b` and `a < b ? a : b`
    exactly, including that a NaN in either operand gives `b`. */
struct alignas (16) Float4
{
#if VURO_FLOAT4_SSE2
    __m128 v;

    Float4() noexcept : v (_mm_setzero_ps()) {}
    explicit Float4 (__m128 x) noexcept : v (x) {}
    explicit Float4 (float x) noexcept : v (_mm_set1_ps (x)) {}
    Float4 (float a, float b, float c, float d) noexcept : v (_mm_setr_ps (a, b, c, d)) {}

    /** From four floats at a 16-byte aligned address. */
    static Float4 load (const float* p) noexcept { return Float4 (_mm_load_ps (p)); }
    void store (float* p) const noexcept { _mm_store_ps (p, v); }
    static Float4 loadUnaligned (const float* p) noexcept { return Float4 (_mm_loadu_ps (p)); }
    void storeUnaligned (float* p) const noexcept { _mm_storeu_ps (p, v); }
    /** Lane 0 from *p, the others +0; and lane 0 alone to *p. */
    static Float4 loadFirst (const float* p) noexcept { return Float4 (_mm_load_ss (p)); }
    void storeFirst (float* p) const noexcept { _mm_store_ss (p, v); }

    /** Rows to columns: afterwards a holds the first lanes of a, b, c, d, and so on. */
    friend void transpose (Float4& a, Float4& b, Float4& c, Float4& d) noexcept { _MM_TRANSPOSE4_PS (a.v, b.v, c.v, d.v); }

    /** Lanes 0 and 1 from two floats at p (any alignment), the others +0. */
    static Float4 loadPair (const float* p) noexcept { return Float4 (_mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (p)))); }

    /** Lanes 0 and 1 into two floats at p (any alignment). Stored as a double, as `loadPair`
        loads them: a store through an `__m64` may alias anything, and would keep a loop's
        registers in memory. */
    void storePair (float* p) const noexcept { _mm_store_sd (reinterpret_cast<double*> (p), _mm_castps_pd (v)); }

    /** The lanes of a and b taken in turn: (a0, b0, a1, b1); and from the upper halves:
        (a2, b2, a3, b3). */
    friend Float4 interleaveLow (Float4 a, Float4 b) noexcept { return Float4 (_mm_unpacklo_ps (a.v, b.v)); }
    friend Float4 interleaveHigh (Float4 a, Float4 b) noexcept { return Float4 (_mm_unpackhi_ps (a.v, b.v)); }

    /** The first two columns alone: the first lanes of a, b, c, d into `first`, their second
        lanes into `second` (what `transpose` leaves in a and b, in half its steps). */
    friend void firstColumns (Float4 a, Float4 b, Float4 c, Float4 d, Float4& first, Float4& second) noexcept
    {
        const __m128 ab = _mm_unpacklo_ps (a.v, b.v), cd = _mm_unpacklo_ps (c.v, d.v);
        first = Float4 (_mm_movelh_ps (ab, cd));
        second = Float4 (_mm_movehl_ps (cd, ab));
    }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return Float4 (_mm_add_ps (a.v, b.v)); }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return Float4 (_mm_sub_ps (a.v, b.v)); }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return Float4 (_mm_mul_ps (a.v, b.v)); }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return Float4 (_mm_div_ps (a.v, b.v)); }
    friend Float4 maxOf (Float4 a, Float4 b) noexcept { return Float4 (_mm_max_ps (a.v, b.v)); }
    friend Float4 minOf (Float4 a, Float4 b) noexcept { return Float4 (_mm_min_ps (a.v, b.v)); }
    friend Float4 abs (Float4 a) noexcept { return Float4 (_mm_andnot_ps (_mm_set1_ps (-0.0f), a.v)); }

    /** Lane masks: all bits set where the comparison holds (never for a NaN lane). */
    friend Float4 lessThan (Float4 a, Float4 b) noexcept { return Float4 (_mm_cmplt_ps (a.v, b.v)); }
    friend Float4 atLeast (Float4 a, Float4 b) noexcept { return Float4 (_mm_cmpge_ps (a.v, b.v)); }
    /** Set where the lanes differ, and where either is a NaN (a NaN lane is not equal to itself). */
    friend Float4 notEqual (Float4 a, Float4 b) noexcept { return Float4 (_mm_cmpneq_ps (a.v, b.v)); }
    friend Float4 operator| (Float4 a, Float4 b) noexcept { return Float4 (_mm_or_ps (a.v, b.v)); }

    /** Lane by lane, `a` where the mask is set and `b` elsewhere. */
    friend Float4 select (Float4 mask, Float4 a, Float4 b) noexcept
    {
        return Float4 (_mm_or_ps (_mm_and_ps (mask.v, a.v), _mm_andnot_ps (mask.v, b.v)));
    }

    /** True when any lane of a mask is set. */
    friend bool any (Float4 mask) noexcept { return _mm_movemask_ps (mask.v) != 0; }

    /** The lanes of a mask that are set, a bit each (lane 0 the lowest). */
    friend int lanesOf (Float4 mask) noexcept { return _mm_movemask_ps (mask.v); }

    /** The odd lanes of a and b: (a1, a3, b1, b3); and the even ones: (a0, a2, b0, b2). */
    friend Float4 oddLanes (Float4 a, Float4 b) noexcept { return Float4 (_mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (3, 1, 3, 1))); }
    friend Float4 evenLanes (Float4 a, Float4 b) noexcept { return Float4 (_mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (2, 0, 2, 0))); }

    /** Lanes 0 and 1 of a doubled: (a0, a0, a1, a1); and lanes 2 and 3: (a2, a2, a3, a3). */
    friend Float4 lowPairs (Float4 a) noexcept { return Float4 (_mm_unpacklo_ps (a.v, a.v)); }
    friend Float4 highPairs (Float4 a) noexcept { return Float4 (_mm_unpackhi_ps (a.v, a.v)); }

    float first() const noexcept { return _mm_cvtss_f32 (v); }
#else
    float v[4];

    Float4() noexcept : v { 0.0f, 0.0f, 0.0f, 0.0f } {}
    explicit Float4 (float x) noexcept : v { x, x, x, x } {}
    Float4 (float a, float b, float c, float d) noexcept : v { a, b, c, d } {}

    static Float4 load (const float* p) noexcept { return { p[0], p[1], p[2], p[3] }; }
    void store (float* p) const noexcept
    {
        for (int i = 0; i < 4; ++i)
            p[i] = v[i];
    }
    static Float4 loadUnaligned (const float* p) noexcept { return load (p); }
    void storeUnaligned (float* p) const noexcept { store (p); }
    static Float4 loadFirst (const float* p) noexcept { return { p[0], 0.0f, 0.0f, 0.0f }; }
    void storeFirst (float* p) const noexcept { p[0] = v[0]; }

    friend void transpose (Float4& a, Float4& b, Float4& c, Float4& d) noexcept
    {
        Float4* rows[4] { &a, &b, &c, &d };
        float m[4][4];
        for (int r = 0; r < 4; ++r)
            for (int c2 = 0; c2 < 4; ++c2)
                m[c2][r] = rows[r]->v[c2];
        for (int r = 0; r < 4; ++r)
            *rows[r] = load (m[r]);
    }

    static Float4 loadPair (const float* p) noexcept { return { p[0], p[1], 0.0f, 0.0f }; }
    void storePair (float* p) const noexcept { p[0] = v[0], p[1] = v[1]; }
    friend Float4 interleaveLow (Float4 a, Float4 b) noexcept { return { a.v[0], b.v[0], a.v[1], b.v[1] }; }
    friend Float4 interleaveHigh (Float4 a, Float4 b) noexcept { return { a.v[2], b.v[2], a.v[3], b.v[3] }; }

    friend void firstColumns (Float4 a, Float4 b, Float4 c, Float4 d, Float4& first, Float4& second) noexcept
    {
        first = { a.v[0], b.v[0], c.v[0], d.v[0] };
        second = { a.v[1], b.v[1], c.v[1], d.v[1] };
    }

    template <typename Op>
    static Float4 each (Float4 a, Float4 b, Op op) noexcept
    {
        return { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]) };
    }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x + y; }); }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x - y; }); }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x * y; }); }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x / y; }); }
    friend Float4 maxOf (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x > y ? x : y; }); }
    friend Float4 minOf (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x < y ? x : y; }); }
    friend Float4 abs (Float4 a) noexcept { return { std::abs (a.v[0]), std::abs (a.v[1]), std::abs (a.v[2]), std::abs (a.v[3]) }; }

    // Masks hold 1 where the comparison holds, 0 elsewhere.
    friend Float4 lessThan (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x < y ? 1.0f : 0.0f; }); }
    friend Float4 atLeast (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x >= y ? 1.0f : 0.0f; }); }
    friend Float4 notEqual (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x != y ? 1.0f : 0.0f; }); }
    friend Float4 operator| (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x != 0.0f || y != 0.0f ? 1.0f : 0.0f; }); }
    friend Float4 select (Float4 mask, Float4 a, Float4 b) noexcept
    {
        return { mask.v[0] != 0.0f ? a.v[0] : b.v[0], mask.v[1] != 0.0f ? a.v[1] : b.v[1],
                 mask.v[2] != 0.0f ? a.v[2] : b.v[2], mask.v[3] != 0.0f ? a.v[3] : b.v[3] };
    }
    friend bool any (Float4 mask) noexcept { return mask.v[0] != 0.0f || mask.v[1] != 0.0f || mask.v[2] != 0.0f || mask.v[3] != 0.0f; }
    friend int lanesOf (Float4 mask) noexcept
    {
        return (mask.v[0] != 0.0f ? 1 : 0) | (mask.v[1] != 0.0f ? 2 : 0) | (mask.v[2] != 0.0f ? 4 : 0) | (mask.v[3] != 0.0f ? 8 : 0);
    }
    friend Float4 oddLanes (Float4 a, Float4 b) noexcept { return { a.v[1], a.v[3], b.v[1], b.v[3] }; }
    friend Float4 evenLanes (Float4 a, Float4 b) noexcept { return { a.v[0], a.v[2], b.v[0], b.v[2] }; }
    friend Float4 lowPairs (Float4 a) noexcept { return { a.v[0], a.v[0], a.v[1], a.v[1] }; }
    friend Float4 highPairs (Float4 a) noexcept { return { a.v[2], a.v[2], a.v[3], a.v[3] }; }

    float first() const noexcept { return v[0]; }
#endif

    /** One lane (0..3); for setting up and reading back state, not for inner loops. */
    float lane (int i) const noexcept
    {
        alignas (16) float f[4];
        store (f);
        return f[i & 3];
    }
};

/** Runs `body` over samples 0..n − 1: four at a time as `Float4` while four remain, then one
    at a time as `float`. `body` is a template lambda, `[&]<typename T> (int i) { ... }`,
    reading and writing through `get<T>` and `put`, so that both forms share one text. */
template <typename Body>
inline void inFours (int n, Body&& body)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        body.template operator()<Float4> (i);
    for (; i < n; ++i)
        body.template operator()<float> (i);
}

template <typename T>
inline T get (const float* p) noexcept
{
    if constexpr (std::is_same_v<T, Float4>)
        return Float4::loadUnaligned (p);
    else
        return *p;
}

inline void put (float* p, Float4 x) noexcept { x.storeUnaligned (p); }

/** N samples (a multiple of 4) of four signals side by side: to[i] holds sample i of a, b, c
    and d in lanes 0 to 3. */
template <int N>
inline void sideBySide (float (*to)[4], const float* a, const float* b, const float* c, const float* d) noexcept
{
    static_assert (N % 4 == 0);
    for (int i = 0; i < N; i += 4)
    {
        Float4 r0 = Float4::loadUnaligned (a + i), r1 = Float4::loadUnaligned (b + i);
        Float4 r2 = Float4::loadUnaligned (c + i), r3 = Float4::loadUnaligned (d + i);
        transpose (r0, r1, r2, r3);
        r0.storeUnaligned (to[i]);
        r1.storeUnaligned (to[i + 1]);
        r2.storeUnaligned (to[i + 2]);
        r3.storeUnaligned (to[i + 3]);
    }
}

/** The other way: lanes 0 to 3 of from[0..N-1] into a, b, c and d. */
template <int N>
inline void apart (const float (*from)[4], float* a, float* b, float* c, float* d) noexcept
{
    static_assert (N % 4 == 0);
    for (int i = 0; i < N; i += 4)
    {
        Float4 r0 = Float4::loadUnaligned (from[i]), r1 = Float4::loadUnaligned (from[i + 1]);
        Float4 r2 = Float4::loadUnaligned (from[i + 2]), r3 = Float4::loadUnaligned (from[i + 3]);
        transpose (r0, r1, r2, r3);
        r0.storeUnaligned (a + i);
        r1.storeUnaligned (b + i);
        r2.storeUnaligned (c + i);
        r3.storeUnaligned (d + i);
    }
}

inline void put (float* p, float x) noexcept { *p = x; }
} // namespace vuro
