/*
 * Turns sudden rises of a level into a decaying flash and an occasional crack, and paints tear
 * lines while the flash is strong. `update` advances this state, and `paintOver` only reads it, so
 * repainting within one tick gives the same rows.
 */
#include "ui/look/Faults.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vuro::anima
{
namespace
{
/** A row position in [0, 1) for a hashed integer, from an xxHash32-style avalanche. */
float hashUnit (std::uint32_t v) noexcept
{
    v ^= v >> 13;
    v *= 1274126177u;
    return (float) ((v >> 16) ^ (v & 0xffffffu)) / 16777216.0f;
}
} // namespace

void Faults::update (float newLevel, float dt)
{
    ticks = ticks < std::numeric_limits<int>::max() ? ticks + 1 : 0;   // a clock that never overflows
    const float x = std::isfinite (newLevel) ? std::clamp (newLevel, 0.0f, 1.0f) : 0.0f;

    // Compares with the smoothed level from before this step, so the smoothing must come later. At
    // a level of 0.2 the input has to pass 0.44.
    if (x > 1.9f * level + 0.06f)
    {
        const float h = 0.5f * x + 0.5f;
        flash = std::max (flash, h * std::min (std::max (1.6f * strength, 0.0f), 1.0f));
        // At strength 0.5 a jump to full level cracks one time in eight.
        if (strength * 0.25f * h > random.nextFloat())
            crack = 1.0f;
    }

    const float t = dt > 0.0f ? std::min (dt, 0.2f) : 1.0f / 30.0f;
    level += std::min (3.0f * t, 1.0f) * (x - level);
    // Decay applies in the same step: a flash raised to 0.8 leaves a 1/30 second step at about
    // 0.72.
    flash = std::max (flash - 2.5f * t, 0.0f);
    crack = std::max (crack - 12.0f * t, 0.0f);
}

std::array<float, 3> Faults::tearRows (float height) const noexcept
{
    // Integer division holds the rows for three ticks.
    const std::uint32_t b = (std::uint32_t) (ticks / 3) * 668265263u;
    const std::array<std::uint32_t, 3> offsets { 1376168523u, 1001407130u, 626645737u };

    std::array<float, 3> rows {};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = std::round (hashUnit (b - offsets[i]) * height);
    return rows;
}

void Faults::paintOver (juce::Graphics& g, juce::Rectangle<float> area, const Ink& ink) const
{
    if (! tearsShow())
        return;

    const float w = area.getWidth();
    const auto alpha = (juce::uint8) std::round (std::clamp (flash * 0.45f, 0.0f, 1.0f) * 255.0f);

    for (const float y : tearRows (area.getHeight()))
    {
        g.setColour (ink.tearA.withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (0.0f, y - 1.0f, w, 0.8f));
        g.setColour (ink.tearB.withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (0.0f, y + 1.0f, w, 0.8f));
    }
}
} // namespace vuro::anima
