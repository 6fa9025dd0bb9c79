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

/** The inputs a piece of a run reads, in one stream: the 30 latest inputs before the run
    (oldest first), then the run's `2 n`, then zeros. Split by their places: the taps at even
    places (0, 2, .. 30 of the 31, where the odd distances from the centre lie) read the
    stream's odd samples, the centre tap its even ones. Output j reads `odd[j + t]` for the
    tap at place 2 t and `even[j + 8]` for the centre. */
struct Split
{
    static constexpr int past = HalfBand::numTaps - 1;   // inputs of earlier runs that are read
    static constexpr int padded = (HalfBand::maxRun + 7) & ~7;
    static constexpr int length = (past + 2 * padded + 7) & ~7;
    static_assert (padded - 8 + 15 + 8 <= length / 2, "the last group of eight reads within the odd samples");

    alignas (16) float stream[length];
    alignas (32) float odd[length / 2];
    alignas (32) float even[length / 2];

    Split (const float* before, const float* in, int n) noexcept
    {
        std::copy_n (before, past, stream);
        std::copy_n (in, 2 * n, stream + past);
        std::fill (stream + past + 2 * n, std::end (stream), 0.0f);
        for (int k = 0; k < length; k += 8)
        {
            const Float4 a = Float4::load (stream + k), b = Float4::load (stream + k + 4);
            oddLanes (a, b).store (odd + k / 2);
            evenLanes (a, b).store (even + k / 2);
        }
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
    y = y + V (c[15]) * V::loadUnaligned (s.even + j + 8);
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
    const float* const now = split.stream + 2 * n - 1;
    std::copy_n (now, numTaps, history);
    std::copy_n (now, numTaps, history + numTaps);
    position = 0;
}
} // namespace vuro::torvella
