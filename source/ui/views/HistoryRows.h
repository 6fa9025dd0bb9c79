#pragma once

#include <juce_core/juce_core.h>

namespace vuro::torvella::ui::history
{
/** What the HISTORY list shows: the steps that can be redone (furthest at the top), the steps
    that are done (newest first) and, last, "OPENED", the start of the history. The current row,
    where the user stands, is the newest done step (row R, R being the number of redo steps). */
struct Steps
{
    juce::StringArray done;   // step names, newest first
    juce::StringArray redo;   // step names, nearest first

    int numRows() const noexcept { return redo.size() + done.size() + 1; }
    int currentRow() const noexcept { return redo.size(); }
    bool operator== (const Steps& other) const { return done == other.done && redo == other.redo; }
    bool operator!= (const Steps& other) const { return ! operator== (other); }
};

/** One row as it is drawn. */
struct Row
{
    juce::String text;   // "NOW   " before the current row's label; the label in capitals
    juce::String time;   // "HH:MM:SS" in local time, or empty
    bool current = false;
    bool redo = false;
};

/** Row `row` (0 .. numRows - 1) of the list; an empty row outside. */
Row rowAt (const Steps& steps, int row);

/** A step's time as "HH:MM:SS" in local time; empty for a time that is not above 0. */
juce::String clockText (juce::int64 msSince1970);

/** How far a click on `row` moves: above 0 that many redo steps, below 0 that many undo steps
    (the "OPENED" row undoes every step), 0 on the current row. */
int movesTo (const Steps& steps, int row);

/** The status line after a move: "REDO  |  FORWARD n STEP(S)", "UNDO  |  BACK n STEP(S)";
    empty for no move. */
juce::String moveText (int moves);
} // namespace vuro::torvella::ui::history
