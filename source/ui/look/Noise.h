#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

/** The picture views' deterministic randomness: a hash of an integer lattice point, value
    noise between lattice points, fractal noise over octaves, and the sideways jump of whole
    horizontal bands while the faults flash. Every frame asks again and gets the same answers
    for the same inputs, so a picture moves only when its inputs do. Each use passes an offset
    of its own, so two uses of one lattice point do not move together. */
namespace vuro::anima::noise
{
/** The hash of lattice point (x, z) with a use's offset, in 0..1 (below 1): 32-bit unsigned
    arithmetic that wraps. */
float hash (std::int64_t x, std::int64_t z, std::uint32_t offset) noexcept;

/** Value noise at (x, z): the hashes of the four lattice corners around the point, blended
    with the smooth weight 3f² - 2f³ of each fractional coordinate; 0..1. */
float value (float x, float z, std::uint32_t offset) noexcept;

/** `octaves` octaves of value noise (at least one): octave k at 2.03^k times the frequency,
    its coordinates moved by k (3.7, 17.1), at half the weight of the one before; divided by
    the sum of the weights, so 0..1. */
float fractal (float x, float z, int octaves, std::uint32_t offset) noexcept;

/** How strongly the faults tear the picture: 0.08 of the overlay's strength plus its flash,
    within 0..1.5. */
float tearing (float strength, float flash) noexcept;

/** The sideways jump of horizontal band `band` at faults frame `frame` for a tearing
    `tear`: a band jumps when the hash of (band, frame / 2) with `pickOffset` is at most
    0.02 + 0.35 tear, by (2 v - 1)(6 + 50 tear) pixels, v being the hash of (band, frame)
    with `sizeOffset`; else 0. Whole bands jump together and choose again every second frame. */
float bandShift (int band, int frame, float tear, std::uint32_t pickOffset, std::uint32_t sizeOffset) noexcept;

/** The band (0..bands - 1) of a line whose first point is at `y`, over a picture of `height`
    starting at `top`. */
inline int bandOf (float y, float top, float height, int bands) noexcept
{
    const float t = (y - top) / std::max (height, 1.0f) * (float) bands;
    if (! std::isfinite (t))
        return 0;
    return std::clamp ((int) std::clamp (t, -1.0f, (float) bands), 0, bands - 1);
}
} // namespace vuro::anima::noise
