#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace vuro::pad
{
/** One pad template: the mode and the controls the pad moves, by parameter id. A value type.

    A factory AXES template leaves the corner set empty and a CORNERS template leaves the axis
    set empty; a template the user saved keeps both sets the pad had. Applying a template
    writes all of them. */
struct Template
{
    juce::String name;
    bool corners = false;               // CORNERS mode, else AXES
    std::array<juce::String, 4> t;      // ids moved by the axes X, Y, Z, W ("" = nothing)
    std::array<juce::String, 4> c;      // ids pulled by the corners W, X, Y, Z ("" = nothing)
    std::array<bool, 4> d {};           // corner i pulls its control down (toward 0)

    bool operator== (const Template&) const = default;
};
} // namespace vuro::pad
