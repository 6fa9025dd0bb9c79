#pragma once

#include <cmath>
#include <cstdint>

// The value noise of the winds' picture: a hash of an integer lattice point, blended smoothly
// between lattice points, and summed over octaves. Every use passes an offset of its own, so
// the ice, the strands and the glitches never move together. Pure and allocation-free: the
// picture calls it thousands of times a frame.
namespace vuro::torvella::ui::tolvane::noise
{
/** The lattice point (x, z) under `offset`, as a value in 0..1. */
constexpr float hash (std::int32_t x, std::int32_t z, std::uint32_t offset) noexcept
{
    std::uint32_t h = (std::uint32_t) x * 0x165667B1u + (std::uint32_t) z * 0x27D4EB2Fu + offset;
    h ^= h >> 13;
    h *= 0x4BF19F61u;
    return (float) ((h & 0xFFFFFFu) ^ (h >> 16)) / 16777216.0f;
}

/** Value noise at (x, z): the four lattice corners blended with the weight 3f² - 2f³. */
inline float value (float x, float z, std::uint32_t offset) noexcept
{
    const float fx = std::floor (x), fz = std::floor (z);
    const auto ix = (std::int32_t) fx, iz = (std::int32_t) fz;
    const float tx = x - fx, tz = z - fz;
    const float wx = tx * tx * (3.0f - 2.0f * tx), wz = tz * tz * (3.0f - 2.0f * tz);
    const float top = hash (ix, iz, offset) + (hash (ix + 1, iz, offset) - hash (ix, iz, offset)) * wx;
    const float bottom = hash (ix, iz + 1, offset) + (hash (ix + 1, iz + 1, offset) - hash (ix, iz + 1, offset)) * wx;
    return top + (bottom - top) * wz;
}

/** `octaves` of value noise, each at 2.03 times the frequency of the one before, moved by
    (3.7, 17.1) and at half its weight, divided by the sum of the weights: 0..1. */
inline float fractal (float x, float z, int octaves, std::uint32_t offset) noexcept
{
    float sum = 0.0f, weights = 0.0f, weight = 1.0f, frequency = 1.0f;
    for (int octave = 0; octave < octaves; ++octave)
    {
        sum += weight * value (x * frequency + 3.7f * (float) octave, z * frequency + 17.1f * (float) octave, offset);
        weights += weight;
        weight *= 0.5f;
        frequency *= 2.03f;
    }
    return weights > 0.0f ? sum / weights : 0.0f;
}
} // namespace vuro::torvella::ui::tolvane::noise
