/*
 * Keeps a copy of the undo manager's step names and draws it as a clickable list. reload() is the
 * one place where that copy changes; the constructor, the timer and a click all go through it, and
 * the row callbacks read only the copy. The history functions turn a row number into text or into
 * a signed count of moves, which listBoxItemClicked() then carries out one step at a time.
 */
#include "ui/views/HistoryPanel.h"

#include "ui/look/ControlProperties.h"
#include "ui/look/Legible.h"
#include "ui/look/LookAndFeel.h"

namespace vuro::torvella::ui
{
HistoryPanel::HistoryPanel (juce::UndoManager& undoManagerToShow) : undoManager (undoManagerToShow)
{
    list.setModel (this);
    list.setRowHeight (rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (list);

    closeButton.getProperties().set (property::style, "pill");
    closeButton.setTooltip ("Close HISTORY (ESC)");
    // onClose is looked up at click time, so it may be installed after construction.
    closeButton.onClick = [this] {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (closeButton);

    setWantsKeyboardFocus (true);
    reload();
    startTimer (reloadIntervalMs);
}

HistoryPanel::~HistoryPanel()
{
    // The list is destroyed after this body has run, so it must not keep a pointer to a model that
    // is going away.
    list.setModel (nullptr);
}

void HistoryPanel::reload()
{
    // Most polls find nothing new; leaving early then avoids a repaint and keeps the user's own
    // scroll position.
    history::Steps now { undoManager.getUndoDescriptions(), undoManager.getRedoDescriptions() };
    if (now == steps)
        return;

    steps = std::move (now);
    // The list asks getNumRows() here, so the new steps must already be stored, and the scroll
    // below needs the new row count.
    list.updateContent();
    showCurrentRow();
    repaint();
}

void HistoryPanel::showCurrentRow()
{
    // A list with no height yet has no rows on screen to measure by: it would scroll as though
    // none fitted, and keep that scroll once it is given its size.
    if (list.getHeight() > 0)
        list.scrollToEnsureRowIsOnscreen (steps.currentRow());
}

void HistoryPanel::timerCallback()
{
    reload();
}

bool HistoryPanel::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    // Only a bare Escape closes the panel; returning false leaves any other combination to the
    // parent components.
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    if (learnArmed && learnArmed())
        return false;

    if (onClose)
        onClose();
    return true;
}

void HistoryPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    list.setBounds (12, 40, juce::jmax (0, w - 24), juce::jmax (0, h - 84));
    closeButton.setBounds (w - 92, h - 36, 76, 24);
    // Makes up for a scroll that was skipped while the list had no height.
    showCurrentRow();
}

int HistoryPanel::getNumRows()
{
    return steps.numRows();
}

void HistoryPanel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    // Counted once, before anything moves. With two redo steps the current row is 2: a click on
    // row 0 gives 2 and redoes twice, a click on row 4 gives -2 and undoes twice.
    const int moves = history::movesTo (steps, row);
    const auto take = [this] (bool back) {
        if (step)
            return step (back);
        return back ? undoManager.undo() : undoManager.redo();
    };

    // At most one of the two loops runs, since the other's bound is zero or negative. The result
    // of each step is ignored, so the count is fixed in advance.
    for (int i = 0; i < moves; ++i)
        take (false);
    for (int i = 0; i < -moves; ++i)
        take (true);

    // Shows the new position at once instead of at the next timer tick.
    reload();

    const auto status = history::moveText (moves);
    if (status.isNotEmpty() && onStatus)
        onStatus (status);
}

void HistoryPanel::paint (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    const auto area = getLocalBounds().toFloat();

    g.setColour (palette.window.withAlpha ((juce::uint8) 0xf5));
    g.fillRoundedRectangle (area, 3.0f);
    LookAndFeel::drawPanel (g, area, "HISTORY", true);

    g.setColour (vuro::legible::reach (palette.dimText, palette.panel, 5.0f));
    g.setFont (LookAndFeel::font (12.0f));
    g.drawText ("CLICK A STEP TO GO THERE", juce::Rectangle<int> (16, getHeight() - 36, getWidth() - 120, 24),
                juce::Justification::centredLeft, true);
}

void HistoryPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    const auto& palette = currentPalette();
    // A list box may ask to paint rows past the end; these come back with empty text and stay
    // blank.
    const auto shown = history::rowAt (steps, row);
    if (shown.text.isEmpty())
        return;

    if (shown.current)
    {
        g.setColour (palette.accent.withAlpha ((juce::uint8) (palette.isNoche ? 0x29 : 0x38)));
        g.fillRoundedRectangle (juce::Rectangle<float> (2.0f, 1.0f, (float) juce::jmax (0, width - 4), (float) juce::jmax (0, height - 2)),
                                3.0f);
        g.setColour (palette.accent);
        g.fillRect (juce::Rectangle<float> (2.0f, 5.0f, 2.0f, (float) (height - 10)));
    }

    const auto redoColour = vuro::legible::faded (palette.dimText, palette.panel);
    // The current row is tested first and takes full ink; redo rows are faded, done rows slightly
    // transparent.
    const auto labelColour = shown.current ? palette.ink : shown.redo ? redoColour : palette.ink.withAlpha ((juce::uint8) 0xcc);
    g.setColour (labelColour);
    g.setFont (LookAndFeel::font (13.5f));
    // The label ends 76 px before the right edge, which leaves space for the time drawn there.
    g.drawText (shown.text, juce::Rectangle<int> (12, 1, juce::jmax (0, width - 88), juce::jmax (0, height - 2)),
                juce::Justification::centredLeft, true);

    g.setColour (shown.redo ? redoColour : vuro::legible::reach (palette.dimText, palette.panel, 5.0f));
    g.setFont (LookAndFeel::font (12.0f));
    g.drawText (shown.time, juce::Rectangle<int> (10, 1, juce::jmax (0, width - 20), juce::jmax (0, height - 2)),
                juce::Justification::centredRight, false);
}
} // namespace vuro::torvella::ui
