#pragma once

#include <juce_core/juce_core.h>

namespace vuro::pad
{
/** "X", "Y", "Z", "W" for axes 0..3 (the axis clamped to 0..3). */
inline juce::String axisLetter (int axis)
{
    static constexpr const char* letters[] = { "X", "Y", "Z", "W" };
    return letters[juce::jlimit (0, 3, axis)];
}

/** "W", "X", "Y", "Z" for corners 0..3 (corner 0 is W; the corner clamped to 0..3). */
inline juce::String cornerLetter (int corner)
{
    static constexpr const char* letters[] = { "W", "X", "Y", "Z" };
    return letters[juce::jlimit (0, 3, corner)];
}
} // namespace vuro::pad
