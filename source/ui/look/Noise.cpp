/*
 * Builds repeatable noise from a stateless integer hash. `value` blends the hashes of four
 * neighbouring lattice points, `fractal` sums `value` at rising frequencies, and `bandShift` uses
 * the hash directly, with a tear strength such as `tearing` gives.
 */
#include "ui/look/Noise.h"

#include <algorithm>
#include <cmath>

namespace vuro::anima::noise
{
float hash (std::int64_t x, std::int64_t z, std::uint32_t offset) noexcept
{
    std::uint32_t h = (std::uint32_t) x * 0x165667b1u + (std::uint32_t) z * 0x27d4eb2fu + offset;
    h ^= h >> 13;
    h *= 0x4bf19f61u;
    // Folding 16 high bits into the low 24 keeps h below 2^24, so a float holds the quotient
    // exactly and it stays below 1.
    h = (h & 0xffffffu) ^ (h >> 16);
    return (float) ((double) h / 16777216.0);
}

namespace
{
float smooth (float f) noexcept { return f * f * (3.0f - 2.0f * f); }

/** A coordinate's lattice cell, held inside the range a 64-bit integer carries (a value that
    is not a number counts as 0). */
double cellOf (float v) noexcept
{
    if (! std::isfinite (v))
        return 0.0;
    // The limit stays under 2^63, about 9.2e18, so the cast to a 64-bit integer and the later `ix
    // + 1` cannot overflow.
    return std::clamp (std::floor ((double) v), -4.0e18, 4.0e18);
}
} // namespace

float value (float x, float z, std::uint32_t offset) noexcept
{
    const double cx = cellOf (x), cz = cellOf (z);
    const auto ix = (std::int64_t) cx, iz = (std::int64_t) cz;
    // For a coordinate beyond the cell limit the difference is huge, so it is clamped to keep the
    // blend weight in 0..1.
    const float fx = std::isfinite (x) ? smooth ((float) std::clamp ((double) x - cx, 0.0, 1.0)) : 0.0f;
    const float fz = std::isfinite (z) ? smooth ((float) std::clamp ((double) z - cz, 0.0, 1.0)) : 0.0f;

    const float a = hash (ix, iz, offset), b = hash (ix + 1, iz, offset);
    const float c = hash (ix, iz + 1, offset), d = hash (ix + 1, iz + 1, offset);
    const float top = a + (b - a) * fx;
    const float bottom = c + (d - c) * fx;
    return top + (bottom - top) * fz;
}

float fractal (float x, float z, int octaves, std::uint32_t offset) noexcept
{
    float sum = 0.0f, weights = 0.0f, weight = 1.0f, frequency = 1.0f;
    for (int octave = 0; octave < std::max (1, octaves); ++octave)
    {
        sum += weight * value (x * frequency + 3.7f * (float) octave, z * frequency + 17.1f * (float) octave, offset);
        weights += weight;
        weight *= 0.5f;
        frequency *= 2.03f;
    }
    return sum / weights;
}

float tearing (float strength, float flash) noexcept
{
    const float t = 0.08f * strength + flash;
    return std::isfinite (t) ? std::clamp (t, 0.0f, 1.5f) : 0.0f;
}

float bandShift (int band, int frame, float tear, std::uint32_t pickOffset, std::uint32_t sizeOffset) noexcept
{
    // With tear 1 the threshold is 0.37 and the jump reaches 56 pixels either way. Frames 6 and 7
    // share one pick, but the size is hashed from the frame itself, so it differs between them.
    if (hash (band, frame / 2, pickOffset) > 0.02f + 0.35f * tear)
        return 0.0f;
    return (2.0f * hash (band, frame, sizeOffset) - 1.0f) * (6.0f + 50.0f * tear);
}
} // namespace vuro::anima::noise
