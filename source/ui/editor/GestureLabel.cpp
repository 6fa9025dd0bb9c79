/*
 * Compares two snapshots of the row values and words the difference for an undo step: a single
 * moved row is shown with both its values, several only by the first one's name and a count.
 */
#include "ui/editor/GestureLabel.h"

#include <cmath>

namespace vuro::torvella::ui::gesture
{
std::vector<int> changedRows (const Values& before, const Values& now)
{
    std::vector<int> rows;
    for (size_t i = 0; i < before.size(); ++i)
        if (std::abs (now[i] - before[i]) > changeTolerance)
            rows.push_back ((int) i);
    return rows;
}

juce::String label (const Values& before, const Values& now, const std::function<juce::String (int row)>& name,
                    const std::function<juce::String (int row, float plain)>& text)
{
    const auto rows = changedRows (before, now);
    if (rows.empty())
        return "CHANGE";

    const int first = rows.front();
    const auto firstName = name (first).toUpperCase();
    // With rows 3, 7 and 9 changed, row 3 is named and the count reads 2.
    if (rows.size() > 1)
        return firstName + " + " + juce::String ((int) rows.size() - 1) + " MORE";

    return firstName + "  " + text (first, before[(size_t) first]).trim() + " > " + text (first, now[(size_t) first]).trim();
}
} // namespace vuro::torvella::ui::gesture
