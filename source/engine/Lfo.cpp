#include "engine/Lfo.h"

#include "engine/Hash01.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>

namespace vuro::torvella
{
float lfoValue (int wave, double phase, int seed) noexcept
{
    wave = wave < lfoSine ? lfoSine : (wave > lfoDrift ? lfoDrift : wave);

    // Beyond 2^53 cycles a double has no fraction left, and the cycle would not fit the counter.
    if (! (std::abs (phase) < 9.0e15))
        phase = 0.0;

    const double whole = std::floor (phase);
    const auto cycle = (std::uint64_t) (std::int64_t) whole;   // negative cycles wrap, as the hash wants
    float p = (float) (phase - whole);
    if (p >= 1.0f)
        p = std::nextafter (1.0f, 0.0f);   // a phase a hair below the next cycle rounds up in float

    const auto salt = (std::uint64_t) (std::uint32_t) seed;

    switch (wave)
    {
        case lfoSine:
            return std::sin (2.0f * juce::MathConstants<float>::pi * p);

        case lfoTriangle:
            if (p < 0.25f)
                return 4.0f * p;
            if (p < 0.75f)
                return 2.0f - 4.0f * p;
            return 4.0f * p - 4.0f;

        case lfoSquare:
            return p < 0.5f ? 1.0f : -1.0f;

        case lfoSaw:
            return 1.0f - 2.0f * p;

        case lfoRamp:
            return 2.0f * p - 1.0f;

        case lfoRandom:
            return 2.0f * hash01 (cycle, salt) - 1.0f;

        default:
        {
            const float a = 2.0f * hash01 (cycle, salt) - 1.0f;
            const float b = 2.0f * hash01 (cycle + 1, salt) - 1.0f;
            const float t = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * p);
            return a + (b - a) * t;
        }
    }
}
} // namespace vuro::torvella
