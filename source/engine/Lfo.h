#pragma once

#include "params/ChoiceWords.h"

#include <array>

namespace vuro::torvella
{
/** LFO WAVE, by value. */
enum LfoWave : int
{
    lfoSine = 0,
    lfoTriangle = 1,
    lfoSquare = 2,
    lfoSaw = 3,      // falling
    lfoRamp = 4,     // rising
    lfoRandom = 5,   // one random level per cycle
    lfoDrift = 6     // a cosine glide from each cycle's random level to the next one's
};

/** Cycle lengths of LFO RATE 0..6 in beats; rates 7..11 last 1, 2, 4, 8, 16 bars. */
inline constexpr std::array<double, 7> kLfoRateBeats { 0.125, 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0, 2.0 };
inline constexpr std::array<int, 5> kLfoRateBars { 1, 2, 4, 8, 16 };
static_assert (kLfoRateBeats.size() + kLfoRateBars.size() == kLfoRateWords.size(), "a length for every LFO rate");

/** The value, −1..1, of LFO wave `wave` (clamped to 0..6) at `phase` cycles (any real number;
    its integer part counts the cycles, which the RANDOM and DRIFT waves hash with `seed`).
    The same phase and seed always give the same value. A non-finite phase (or one beyond 2^53 cycles) reads as 0. */
float lfoValue (int wave, double phase, int seed) noexcept;

/** The cycle length in beats of LFO RATE `rate` (clamped to 0..11); the bar rates count
    `beatsPerBar` beats a bar (at least 1). */
constexpr double getLfoRateBeats (int rate, int beatsPerBar) noexcept
{
    rate = rate < 0 ? 0 : (rate > 11 ? 11 : rate);
    if (rate < (int) kLfoRateBeats.size())
        return kLfoRateBeats[(size_t) rate];

    return (double) kLfoRateBars[(size_t) (rate - (int) kLfoRateBeats.size())] * (double) (beatsPerBar < 1 ? 1 : beatsPerBar);
}
} // namespace vuro::torvella
