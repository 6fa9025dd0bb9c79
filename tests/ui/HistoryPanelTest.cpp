/*
 * Checks how undo and redo steps become the rows of a history list, and how clicks on those rows
 * move through an undo manager. The first tests pass hand-made step names to free functions, with
 * no panel and no undo manager. The later ones share a fixture whose steps add known amounts to
 * one integer, so its value shows which steps are in force. A panel is built over the fixture's
 * manager and then sized, clicked, sent keys or painted. The last test changes the process's time
 * zone and has to put it back.
 */
#include "support/gui/DesktopWait.h"
#include "support/gui/GuiHarness.h"
#include "ui/views/HistoryPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace
{
using vuro::torvella::ui::HistoryPanel;
namespace history = vuro::torvella::ui::history;

// Stands between a step's label and its time in milliseconds, so one transaction name carries
// both.
const juce::String sep = juce::String::charToString (0x1f);

//==============================================================================
// The rows, from step names alone.

TEST (HistoryRows, RedoStepsStandAboveTheCurrentStepAndOpenedIsLast)
{
    // Done: C (newest), B; redo: D (nearest), E.
    const history::Steps steps { { "C" + sep + "1000", "B" + sep + "-5" }, { "D" + sep + "x", "E" } };
    // Two done steps, two redo steps and the OPENED row make 5. The current row's number equals
    // the count of redo steps, since those stand above it.
    ASSERT_EQ (steps.numRows(), 5);
    EXPECT_EQ (steps.currentRow(), 2);

    struct Expected
    {
        const char* text;
        bool current, redo, hasTime;
    };
    // A time counts only when it is a positive number: 1000 gives C a time, while -5, x and a name
    // with no separator give none. Redo steps are listed nearest first but shown in reverse, so E
    // is above D.
    const Expected rows[] = { { "E", false, true, false },       { "D", false, true, false }, { "NOW   C", true, false, true },
                              { "B", false, false, false },      { "OPENED", false, false, false } };
    for (int r = 0; r < 5; ++r)
    {
        const auto row = history::rowAt (steps, r);
        EXPECT_EQ (row.text, rows[r].text) << r;
        EXPECT_EQ (row.current, rows[r].current) << r;
        EXPECT_EQ (row.redo, rows[r].redo) << r;
        EXPECT_EQ (row.time.isNotEmpty(), rows[r].hasTime) << r;
    }
    EXPECT_TRUE (history::rowAt (steps, 5).text.isEmpty());
    EXPECT_TRUE (history::rowAt (steps, -1).text.isEmpty());
}

TEST (HistoryRows, LabelsAreInCapitalsAnEmptyLabelIsAChangeAndAnEmptyHistoryIsOpened)
{
    // The second name begins with the separator and the third is wholly empty: both have an empty
    // label. The double space inside the first has to survive the change to capitals.
    const history::Steps steps { { "cutoff  up" + sep + "12", sep + "12", "" }, {} };
    EXPECT_EQ (history::rowAt (steps, 0).text, "NOW   CUTOFF  UP");
    EXPECT_EQ (history::rowAt (steps, 1).text, "CHANGE");
    EXPECT_EQ (history::rowAt (steps, 2).text, "CHANGE");
    EXPECT_EQ (history::rowAt ({}, 0).text, "NOW   OPENED");
}

TEST (HistoryRows, TimesAreLocalClockTimes)
{
    // The expected text goes through the same local conversion, so the test holds in whatever zone
    // the machine is set to. Zero and negative times give an empty text.
    const juce::int64 ms = 1700000000000;
    const auto local = juce::Time (ms);
    EXPECT_EQ (history::clockText (ms), juce::String::formatted ("%02d:%02d:%02d", local.getHours(), local.getMinutes(), local.getSeconds()));
    EXPECT_EQ (history::clockText (0), "");
    EXPECT_EQ (history::clockText (-1000), "");
}

TEST (HistoryRows, AClickMovesAsManyStepsAsItTakesAndSaysSo)
{
    const history::Steps steps { { "C", "B", "A" }, { "D", "E" } };   // current row 2, OPENED row 5
    struct Case
    {
        int row, moves;
        const char* text;
    };
    for (const auto& c : { Case { 0, 2, "REDO  |  FORWARD 2 STEPS" }, Case { 1, 1, "REDO  |  FORWARD 1 STEP" }, Case { 2, 0, "" },
                           Case { 3, -1, "UNDO  |  BACK 1 STEP" }, Case { 5, -3, "UNDO  |  BACK 3 STEPS" } })
    {
        // Moves are the current row minus the clicked row: row 0 gives 2 - 0 = 2 forward, row 5
        // gives 2 - 5 = -3, three back. A move of 0 has no text.
        EXPECT_EQ (history::movesTo (steps, c.row), c.moves) << c.row;
        EXPECT_EQ (history::moveText (history::movesTo (steps, c.row)), c.text) << c.row;
    }
}

//==============================================================================
// The panel over an undo manager.

/** Adds `amount` to a number; undo takes it away again. */
struct Add : juce::UndoableAction
{
    Add (int& target, int amount) : value (target), by (amount) {}
    // True tells the undo manager that the action worked; on false JUCE would not keep it as a
    // step.
    bool perform() override { return (value += by, true); }
    bool undo() override { return (value -= by, true); }
    int& value;
    int by;
};

class HistoryPanelTest : public vt::test::GuiFixture
{
protected:
    void step (const juce::String& label, int amount, juce::int64 time = 0)
    {
        // A new transaction has to begin first, or the action would join the previous step. A
        // given time is written into the name, which makes the row's clock text predictable. The
        // manager takes ownership of the new action.
        undo.beginNewTransaction (time == 0 ? HistoryPanel::name (label) : label + sep + juce::String (time));
        undo.perform (new Add (value, amount));
    }

    juce::String rowText (HistoryPanel& panel, int row) { return history::rowAt (panel.getSteps(), row).text; }

    juce::UndoManager undo;
    int value = 0;
};

TEST_F (HistoryPanelTest, AnEmptyHistoryShowsOneRowNowOpened)
{
    HistoryPanel panel (undo);
    ASSERT_EQ (panel.getNumRows(), 1);
    EXPECT_EQ (rowText (panel, 0), "NOW   OPENED");
}

TEST_F (HistoryPanelTest, ClickingOpenedUndoesEverythingAndTheTopRowRedoesIt)
{
    // 1, 10 and 100 make each mix of steps a distinct total: 111 with all done, 1 with ONE alone,
    // 0 with none.
    step ("ONE", 1);
    step ("TWO", 10);
    step ("THREE", 100);
    HistoryPanel panel (undo);
    panel.setSize (320, 400);

    juce::StringArray said;
    int taken = 0;
    panel.onStatus = [&] (const juce::String& s) { said.add (s); };
    panel.step = [&] (bool back) {
        ++taken;
        return back ? undo.undo() : undo.redo();
    };

    ASSERT_EQ (panel.getNumRows(), 4);
    EXPECT_EQ (rowText (panel, 0), "NOW   THREE");
    EXPECT_EQ (rowText (panel, 1), "TWO");
    EXPECT_EQ (rowText (panel, 2), "ONE");
    EXPECT_EQ (rowText (panel, 3), "OPENED");

    // The row argument decides the move; the mouse position is the same in all four clicks. From
    // row 0 to row 3 is three undos.
    panel.listBoxItemClicked (3, vt::test::mouseEventAt (panel, { 20, 20 }));
    EXPECT_EQ (value, 0);
    EXPECT_EQ (said.joinIntoString ("/"), "UNDO  |  BACK 3 STEPS");
    EXPECT_EQ (rowText (panel, 3), "NOW   OPENED");
    EXPECT_TRUE (history::rowAt (panel.getSteps(), 0).redo);
    EXPECT_EQ (rowText (panel, 0), "THREE");

    panel.listBoxItemClicked (3, vt::test::mouseEventAt (panel, { 20, 20 }));   // where it stands: nothing
    EXPECT_EQ (said.size(), 1);

    // The current row is now 3, so row 2 is 3 - 2 = 1 step forward and only ONE is redone.
    panel.listBoxItemClicked (2, vt::test::mouseEventAt (panel, { 20, 20 }));
    EXPECT_EQ (value, 1);
    EXPECT_EQ (said[1], "REDO  |  FORWARD 1 STEP");

    panel.listBoxItemClicked (0, vt::test::mouseEventAt (panel, { 20, 20 }));
    EXPECT_EQ (value, 111);
    EXPECT_EQ (said[2], "REDO  |  FORWARD 2 STEPS");
    EXPECT_EQ (rowText (panel, 0), "NOW   THREE");
    // Three back, none, one forward and two forward: 3 + 0 + 1 + 2.
    EXPECT_EQ (taken, 6);   // through the owner's own step, one per step moved, none for the click that stayed
}

TEST_F (HistoryPanelTest, OpenedOverManyStepsTheCurrentRowIsInView)
{
    // Made first and sized afterwards, as the editor opens it.
    for (int i = 0; i < 40; ++i)
        step ("STEP " + juce::String (i), 1);

    const struct
    {
        int undone;     // steps undone before the panel opens
        int firstRow;   // the row at the top of the list then
    } cases[] = {
        { 0, 0 },     // NOW is the top row
        { 5, 0 },     // NOW below five redo rows: all in view, no scroll needed
        { 30, 17 },   // NOW below thirty: scrolled the least that shows it, at the bottom
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.undone);
        // The cases share one undo manager, so what the previous case undid is redone first; each
        // starts from all 40 steps done.
        while (undo.canRedo())
            undo.redo();
        for (int i = 0; i < c.undone; ++i)
            undo.undo();

        HistoryPanel panel (undo);
        panel.setSize (320, 400);

        auto& list = panel.getList();
        const int current = panel.getSteps().currentRow();
        ASSERT_EQ (current, c.undone);
        EXPECT_EQ (list.getRowContainingPosition (20, 1), c.firstRow);
        // With true the position is relative to the list's own top left corner, so 0 and the
        // list's height are the limits of what shows.
        const auto shown = list.getRowPosition (current, true);
        EXPECT_GE (shown.getY(), 0);
        EXPECT_LE (shown.getBottom(), list.getHeight());
    }
}

TEST_F (HistoryPanelTest, AChangeMadeElsewhereIsListedWithin200ms)
{
    HistoryPanel panel (undo);
    step ("ELSEWHERE", 5);
    // The panel works from the steps it last read, so right after the change it still has the
    // OPENED row alone.
    EXPECT_EQ (panel.getNumRows(), 1);
    // The panel's own timer finds the change (every 200 ms; a loaded machine may take longer).
    ASSERT_TRUE (vt::test::waitFor ([&] { return panel.getNumRows() == 2; }));
    EXPECT_EQ (rowText (panel, 0), "NOW   ELSEWHERE");
}

TEST_F (HistoryPanelTest, EscapeAloneAsksToCloseAndTheListFillsThePanel)
{
    HistoryPanel panel (undo);
    int closes = 0;
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));   // consumed even with no one to ask
    panel.onClose = [&] { ++closes; };
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Shift with escape and ctrl with z are left unconsumed. Of the two plain escapes only the
    // second had a callback, hence closes is 1.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (closes, 1);

    panel.setSize (320, 400);
    // 12 off each side, 40 off the top and 44 off the bottom: 320 - 24 = 296 and 400 - 84 = 316.
    // At 50 by 60 the height would be 60 - 84 = -24 and is held at 0.
    EXPECT_EQ (panel.getList().getBounds(), juce::Rectangle<int> (12, 40, 296, 316));
    panel.setSize (50, 60);
    EXPECT_EQ (panel.getList().getBounds(), juce::Rectangle<int> (12, 40, 26, 0));
}

TEST_F (HistoryPanelTest, ItsPictureMatchesTheReference)
{
    // Times are drawn in local time: the picture is made in UTC wherever it runs.
    const char* zone = std::getenv ("TZ");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const juce::String savedZone = zone != nullptr ? zone : "";
    setenv ("TZ", "UTC", 1);
    tzset();

    const juce::int64 noon = 1700049600000;   // 12:00:00 UTC
    // The times come out as 12:00:00, 12:01:05, 13:02:03 and 14:00:00; 3723000 ms is 1 h, 2 min
    // and 3 s.
    step ("PRESET  GLASS RAIN", 1, noon);
    step ("CUTOFF  1.20 kHz > 3.40 kHz", 1, noon + 65000);
    step ("", 1, noon + 3723000);
    step ("HOLD  ON", 1, noon + 7200000);
    // Leaves HOLD ON as a redo row above the current one, whose empty label reads CHANGE, so the
    // picture holds redo, current, done and opened rows.
    undo.undo();

    HistoryPanel panel (undo);
    panel.setSize (320, 400);
    const auto image = vt::test::paintOnto (panel, vuro::torvella::currentPalette().window);

    // The image is finished, so the zone goes back for tests that run later in this process. A
    // variable that was not set is removed, since an empty TZ is not the same as none.
    if (zone != nullptr)
        setenv ("TZ", savedZone.toRawUTF8(), 1);
    else
        unsetenv ("TZ");
    tzset();

    EXPECT_TRUE (vt::test::matchesReference (image, "history-acero"));
}
} // namespace
