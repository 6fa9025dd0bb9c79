#pragma once

#include <cstdint>

namespace vuro::torvella
{
/** A stateless hash of a step or cycle counter to a number in 0..1 (24 bits, never 1). The
    random lane steps (MAYBE, RANDOM, DRUNK) and the RANDOM and DRIFT LFO waves draw from it,
    so the same song position plays the same way in every run; the salt keeps the users
    apart. The multipliers are SplitMix64's; the mixing steps are this hash's own. */
constexpr float hash01 (std::uint64_t n, std::uint64_t salt) noexcept
{
    std::uint64_t h = (n * 0x9E3779B97F4A7C15ull) ^ (salt * 0xBF58476D1CE4E5B9ull);
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    return (float) (h >> 40) * (1.0f / 16777216.0f);
}
} // namespace vuro::torvella
