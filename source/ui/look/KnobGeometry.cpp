/*
 * Turns a slider's bounds and angles into one Frame, from which the ring's segments are then
 * placed and lit; the detail counts and pointer width depend on d alone.
 */
#include "ui/look/KnobGeometry.h"

namespace vuro::torvella::knob
{
Frame frame (juce::Rectangle<float> bounds, float position, float startAngle, float endAngle,
             bool bipolar, std::optional<float> heard) noexcept
{
    // The floors give a slider under 4 pixels a zero radius, not a negative one.
    const juce::Rectangle<float> area (bounds.getX() + 2.0f, bounds.getY() + 2.0f,
                                       juce::jmax (0.0f, bounds.getWidth() - 4.0f),
                                       juce::jmax (0.0f, bounds.getHeight() - 4.0f));
    Frame f;
    f.centre = area.getCentre();
    f.d = juce::jmin (area.getWidth(), area.getHeight());
    f.r = f.d / 2.0f;
    f.start = startAngle;
    f.range = endAngle - startAngle;
    f.value = startAngle + position * f.range;
    f.arcStart = bipolar ? (startAngle + endAngle) / 2.0f : startAngle;
    f.hasHeard = heard.has_value();
    // Without a heard value the knob's own angle stands in, so segmentLit needs no separate case.
    f.heard = f.hasHeard ? startAngle + juce::jlimit (0.0f, 1.0f, *heard) * f.range : f.value;
    return f;
}

int ringSegments (float d) noexcept
{
    return d > 44.0f ? 28 : 20;
}

float segmentAngle (const Frame& f, int i, int n) noexcept
{
    // The half step centres each segment in its share: with range 5 and n = 20, the first lies
    // 0.125 past the start.
    return f.start + ((float) i + 0.5f) * f.range / (float) n;
}

bool segmentLit (const Frame& f, int i, int n) noexcept
{
    // Ordered first, because a bipolar knob's heard angle can fall on either side of the middle.
    const float lo = juce::jmin (f.heard, f.arcStart);
    const float hi = juce::jmax (f.heard, f.arcStart);
    const float a = segmentAngle (f, i, n);
    return lo <= a && a <= hi;
}

int knurlLines (float d) noexcept
{
    return d > 40.0f ? 36 : 24;
}

float machinedPointerWidth (float d) noexcept
{
    return d > 40.0f ? 2.2f : 1.7f;
}
} // namespace vuro::torvella::knob
