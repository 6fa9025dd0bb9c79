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

/** The inputs a piece of a run reads, split by their place in the stream: the taps at even
    places (0, 2, .. 30 of the 31, where the odd distances from the centre lie) read the
    stream's odd samples, the centre tap its even ones. Output j reads `odd[j + t]` for the
    tap at place 2 t and `even[j]` for the centre. Both are padded with zeros up to whole
    groups of eight. */
struct Split
{
    static constexpr int past = HalfBand::numTaps - 1;   // inputs of earlier runs that are read
    static constexpr int padded = (HalfBand::maxRun + 7) & ~7;

    alignas (32) float odd[padded + past / 2 + 1];
    alignas (32) float even[padded];

    /** The 30 latest inputs before the run (oldest first) followed by the run's `2 n`. */
    Split (const float* before, const float* in, int n) noexcept
    {
        // The stream s: s[k] = before[k] for k < 30, in[k − 30] after. odd[m] = s[2 m + 1],
        // even[j] = s[2 j + 16].
        for (int m = 0; m < past / 2; ++m)
            odd[m] = before[2 * m + 1];
        for (int m = 0; m < n; ++m)
            odd[past / 2 + m] = in[2 * m + 1];
        std::fill (odd + past / 2 + n, std::end (odd), 0.0f);

        constexpr int fromBefore = (past - 16) / 2;   // the first 7 centre inputs lie before the run
        for (int j = 0; j < fromBefore && j < n; ++j)
            even[j] = before[2 * j + 16];
        for (int j = fromBefore; j < n; ++j)
            even[j] = in[2 * (j - fromBefore)];
        std::fill (even + n, std::end (even), 0.0f);
    }
};

/** Outputs `j`.. of a split run, as many side by side as `V` has lanes. */
template <typename V>
[[gnu::always_inline]] inline V outputs (const Split& s, int j) noexcept
{
    const auto& c = HalfBand::coeffs;
    V y (0.0f);
    for (int t = 0; t < 8; ++t)
        y = y + V (c[(std::size_t) (2 * t)]) * V::loadUnaligned (s.odd + j + t);
    y = y + V (c[15]) * V::loadUnaligned (s.even + j);
    for (int t = 8; t < 16; ++t)
        y = y + V (c[(std::size_t) (2 * t)]) * V::loadUnaligned (s.odd + j + t);
    return y;
}

/** The form for every processor: four outputs at a time in a `Float4`. */
VURO_DEFAULT_FORM void runSplit (const Split& s, float* out, int n) noexcept
{
    alignas (16) float y[Split::padded];
    for (int j = 0; j < n; j += 4)
        outputs<Float4> (s, j).store (y + j);
    std::copy_n (y, n, out);
}

#if VURO_AVX_FORMS
/** The same in the AVX form: eight outputs at a time in a `Float8`. */
VURO_AVX_FORM void runSplit (const Split& s, float* out, int n) noexcept
{
    alignas (32) float y[Split::padded];
    for (int j = 0; j < n; j += 8)
        outputs<Float8> (s, j).store (y + j);
    std::copy_n (y, n, out);
}
#endif
} // namespace

void HalfBand::run (const float* in, float* out, int n) noexcept
{
    for (; n > maxRun; n -= maxRun, in += 2 * maxRun, out += maxRun)
        run (in, out, maxRun);
    if (n <= 0)
        return;

    // `push` keeps the 31 latest inputs at history + position, oldest first.
    const float* const latest = history + position;
    const Split split (latest + 1, in, n);
    runSplit (split, out, n);

    // The 31 latest inputs now, from position 0 and again 31 further on.
    float now[numTaps];
    const int fromBefore = std::max (numTaps - 2 * n, 0);
    std::copy_n (latest + numTaps - fromBefore, fromBefore, now);
    std::copy_n (in + 2 * n - (numTaps - fromBefore), numTaps - fromBefore, now + fromBefore);
    std::copy_n (now, numTaps, history);
    std::copy_n (now, numTaps, history + numTaps);
    position = 0;
}
} // namespace vuro::torvella
