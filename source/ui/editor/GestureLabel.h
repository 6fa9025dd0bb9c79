#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <vector>

namespace vuro::torvella::ui::gesture
{
/** The plain value of every main row. */
using Values = std::array<float, 615>;

/** A row counts as changed when its value moved by more than this. */
inline constexpr float changeTolerance = 1.0e-6f;

/** The rows whose value differs between `before` and `now` by more than the tolerance, in
    ascending order. */
std::vector<int> changedRows (const Values& before, const Values& now);

/** The label of a gesture's undo step from the values at its press and now:
    - one row changed: its name in capitals, two blanks, its text then, " > ", its text now;
    - several: the first one's name in capitals, " + ", how many more, " MORE";
    - none: "CHANGE".
    `name` gives a row's name, `text` a row's value text for a plain value (trimmed here). */
juce::String label (const Values& before, const Values& now, const std::function<juce::String (int row)>& name,
                    const std::function<juce::String (int row, float plain)>& text);
} // namespace vuro::torvella::ui::gesture
