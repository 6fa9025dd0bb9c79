#pragma once

// The tangent behind the state-variable filters' coefficients, for the arguments they take:
// 0 to 0.42 pi (a cutoff at most 0.42 of the sample rate). A retune needs one each time the
// cutoff moves, so a moving cutoff in every voice makes it the costliest step of a retune.
namespace vuro::tolvane
{
/** tan x for x in 0..0.42 pi, within one unit in the last place of float of the exact value:
    the continued fraction of the tangent to its eighth convergent, a ratio of two polynomials
    in x squared, worked in double (relative error below 1e-11 over the range, far under half a
    unit of float) and rounded once. Beyond 0.42 pi the error grows. */
inline float filterTangent (float x) noexcept
{
    const double t = x, y = t * t;
    const double above = t * (2027025.0 + y * (-270270.0 + y * (6930.0 - 36.0 * y)));
    const double below = 2027025.0 + y * (-945945.0 + y * (51975.0 + y * (-630.0 + y)));
    return (float) (above / below);
}
} // namespace vuro::tolvane
