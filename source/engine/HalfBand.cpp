#include "engine/HalfBand.h"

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
} // namespace
} // namespace vuro::torvella
