#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace vuro::torvella
{
/** Knobs and icons measure angles in radians clockwise from twelve o'clock: the point at
    angle a and radius r around c is (c.x + r sin a, c.y - r cos a). */
inline juce::Point<float> pointAt (juce::Point<float> centre, float radius, float angle) noexcept
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}
} // namespace vuro::torvella
