#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace vuro
{
/** One row of a parameter table: what a control is called, how it is saved, what kind of
    value it holds, its range and default, where its knob is centred and its choice words.
    Both tables use the same row layout; each namespace names it `ParamSpec`. */
struct ParamRow
{
    enum Kind : int
    {
        continuous = 0,
        integer = 1,
        toggle = 2,
        choice = 3
    };

    juce::String id;
    juce::String name;
    juce::String unit;
    int kind = continuous;
    float min = 0.0f;
    float max = 1.0f;
    float def = 0.0f;
    float centre = 0.0f;   // plain value at knob position 0.5; 0 = none
    juce::StringArray choices;
};
} // namespace vuro

namespace vuro::torvella
{
using ParamSpec = vuro::ParamRow;

inline constexpr int kNumParams = 615;

/** The main parameter set: plain values by main row. */
using ParamSet = std::array<float, kNumParams>;
} // namespace vuro::torvella

namespace vuro::tolvane
{
using ParamSpec = vuro::ParamRow;

inline constexpr int kNumParams = 227;

/** The layer block: plain values by layer row. */
using ParamSet = std::array<float, kNumParams>;
} // namespace vuro::tolvane
