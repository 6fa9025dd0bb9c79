#include "engine/HalfBand.h"

#include "dsp/Float4.h"
#include "dsp/Float8.h"
#include "dsp/InstructionSets.h"

#include <algorithm>

namespace vuro::torvella
{
namespace
{
constexpr bool symmetricWithZeroEvenTaps()
{
    const auto& c = HalfBand::coeffs;
    for (int i = 0; i < HalfBand::numTaps; ++i)
    {
        if (c[(std::size_t) i] != c[(std::size_t) (HalfBand::numTaps - 1 - i)])
            return false;
        const int distance = i > 15 ? i - 15 : 15 - i;
        if (distance != 0 && distance % 2 == 0 && c[(std::size_t) i] != 0.0f)
            return false;
    }
    return true;
}

static_assert (symmetricWithZeroEvenTaps(), "a half-band filter is symmetric and zero at even distances from its centre");
static_assert (HalfBand::coeffs[15] > 0.49999f && HalfBand::coeffs[15] < 0.50001f, "the centre tap of a half-band filter is one half");

/** The pairs a piece of a run reads: the 15 past pairs, then the run's `n`, then zeros (read
    only by host samples past `n`, which are never written out), split into the pairs' first
    and second samples. Host sample j reads `seconds[j + t]` for the tap at place 2 t and
    `firsts[j + 8]` for the centre. */
struct Split
{
    static constexpr int past = HalfBand::pastPairs;
    static constexpr int length = 32;
    static_assert (past + HalfBand::maxRun <= length, "a piece's pairs fit");
    static_assert (HalfBand::maxRun - 8 + 15 + 8 <= length, "the last group of eight reads within the pairs");
    static_assert (HalfBand::maxRun % 8 == 0 && past + HalfBand::maxRun - 1 == HalfBand::maxRun - 8 + 15 + 7,
                   "a whole piece's last group of eight reads its last pair and no further");

    alignas (32) float seconds[length];
    alignas (32) float firsts[length];

    Split (const HalfBand& h, const float* in, int n) noexcept
    {
        std::copy_n (h.seconds, past, seconds);
        std::copy_n (h.firsts, past, firsts);
        const int whole = n & ~3;
        for (int k = 0; k < whole; k += 4)
        {
            const Float4 a = Float4::loadUnaligned (in + 2 * k), b = Float4::loadUnaligned (in + 2 * k + 4);
            evenLanes (a, b).storeUnaligned (firsts + past + k);
            oddLanes (a, b).storeUnaligned (seconds + past + k);
        }
        for (int k = whole; k < n; ++k)
        {
            firsts[past + k] = in[2 * k];
            seconds[past + k] = in[2 * k + 1];
        }
        // A whole piece reads only its own pairs (the last place is never read).
        if (n < HalfBand::maxRun)
        {
            std::fill (firsts + past + n, std::end (firsts), 0.0f);
            std::fill (seconds + past + n, std::end (seconds), 0.0f);
        }
    }

    /** The 15 latest pairs after `n` back into the history. */
    void keep (HalfBand& h, int n) const noexcept
    {
        std::copy_n (seconds + n, past, h.seconds);
        std::copy_n (firsts + n, past, h.firsts);
    }
};

/** Host samples `j`.. of a split run, as many side by side as `V` has lanes. */
template <typename V>
[[gnu::always_inline]] inline V outputs (const Split& s, int j) noexcept
{
    const auto& c = HalfBand::coeffs;
    V y (0.0f);
    for (int t = 0; t < 8; ++t)
        y = y + V (c[(std::size_t) (2 * t)]) * V::loadUnaligned (s.seconds + j + t);
    y = y + V (c[15]) * V::loadUnaligned (s.firsts + j + 8);
    for (int t = 8; t < 16; ++t)
        y = y + V (c[(std::size_t) (2 * t)]) * V::loadUnaligned (s.seconds + j + t);
    return y;
}

/** The form for every processor: four host samples at a time in a `Float4`. */
VURO_DEFAULT_FORM void runSplit (const Split& s, float* out, int n) noexcept
{
    int j = 0;
    for (; j + 4 <= n; j += 4)
        outputs<Float4> (s, j).storeUnaligned (out + j);
    if (j < n)
    {
        alignas (16) float y[4];
        outputs<Float4> (s, j).store (y);
        std::copy_n (y, n - j, out + j);
    }
}

#if VURO_AVX_FORMS
/** The same in the AVX form: eight host samples at a time in a `Float8`. */
VURO_AVX_FORM void runSplit (const Split& s, float* out, int n) noexcept
{
    int j = 0;
    for (; j + 8 <= n; j += 8)
        _mm256_storeu_ps (out + j, outputs<Float8> (s, j).v);
    if (j < n)
    {
        alignas (32) float y[8];
        outputs<Float8> (s, j).store (y);
        std::copy_n (y, n - j, out + j);
    }
}
#endif
} // namespace

float HalfBand::push (float a, float b) noexcept
{
    const auto& c = coeffs;
    const auto second = [this, b] (int t) { return t < pastPairs ? seconds[t] : b; };
    float y = 0.0f;
    for (int t = 0; t < 8; ++t)
        y += c[(std::size_t) (2 * t)] * second (t);
    y += c[15] * firsts[8];
    for (int t = 8; t < 16; ++t)
        y += c[(std::size_t) (2 * t)] * second (t);

    std::copy (firsts + 1, firsts + pastPairs, firsts);
    std::copy (seconds + 1, seconds + pastPairs, seconds);
    firsts[pastPairs - 1] = a;
    seconds[pastPairs - 1] = b;
    return y;
}

void HalfBand::run (const float* in, float* out, int n) noexcept
{
    for (; n > maxRun; n -= maxRun, in += 2 * maxRun, out += maxRun)
        run (in, out, maxRun);
    if (n <= 0)
        return;

    const Split split (*this, in, n);
    runSplit (split, out, n);
    split.keep (*this, n);
}
} // namespace vuro::torvella
