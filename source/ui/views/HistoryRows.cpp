/*
 * Translates between list rows and undo steps for the history list. Both rowAt() and movesTo()
 * count from the current row, whose index equals the number of redo steps, so they must keep the
 * same row order.
 */
#include "ui/views/HistoryRows.h"

#include "processor/HistoryNames.h"

namespace vuro::torvella::ui::history
{
juce::String clockText (juce::int64 msSince1970)
{
    if (msSince1970 <= 0)
        return {};
    return juce::Time (msSince1970).formatted ("%H:%M:%S");
}

Row rowAt (const Steps& steps, int row)
{
    const int r = steps.redo.size();
    const int d = steps.done.size();
    // Row r + d is valid: it is the "OPENED" row, which has no time.
    if (row < 0 || row > r + d)
        return {};

    Row shown;
    shown.current = row == r;
    shown.redo = row < r;

    juce::String label { "OPENED" };
    if (row < r + d)
    {
        // Redo names are stored nearest first but shown furthest first. With r = 2, row 0 reads
        // redo[1], row 1 redo[0] and row 2 done[0].
        const auto& name = row < r ? steps.redo[r - 1 - row] : steps.done[row - r];
        label = HistoryNames::labelOf (name).toUpperCase();
        shown.time = clockText (HistoryNames::timeOf (name));
    }
    shown.text = (shown.current ? "NOW   " : "") + label;
    return shown;
}

int movesTo (const Steps& steps, int row)
{
    return steps.currentRow() - juce::jlimit (0, steps.numRows() - 1, row);
}

juce::String moveText (int moves)
{
    if (moves == 0)
        return {};
    const int n = std::abs (moves);
    const juce::String unit = n == 1 ? " STEP" : " STEPS";
    return moves > 0 ? "REDO  |  FORWARD " + juce::String (n) + unit : "UNDO  |  BACK " + juce::String (n) + unit;
}
} // namespace vuro::torvella::ui::history
