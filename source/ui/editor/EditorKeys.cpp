/*
 * Turns a key press into a command through the key table and runs it on the processor or the
 * editor. A true result consumes the key; false lets JUCE offer it to the parent component.
 */
#include "ui/editor/VuroTorvellaEditor.h"

#include "params/MainRows.h"
#include "processor/MidiMap.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/KeyTable.h"

// The editor's keys: the fallback for every key that the focused component inside it did not
// use. Escape closes or cancels one thing at a time, in a fixed order.

namespace keys = vuro::torvella::ui::keys;

bool VuroTorvellaEditor::keyPressed (const juce::KeyPress& key)
{
    const auto command = keys::commandFor (key);
    switch (command.kind)
    {
        case keys::Command::escape:
            // Consumed even when escape() finds nothing to close.
            escape();
            return true;
        case keys::Command::undo:
        case keys::Command::redo:
            if (command.kind == keys::Command::undo)
                processor.undoStep();
            else
                processor.redoStep();
            balundaStrip.repaint();
            return true;
        case keys::Command::page:
            showPage (command.shownPage);
            return true;
        case keys::Command::rack:
            // The rack belongs to the wind pages, so on THE TORVELLA page the key is passed on.
            if (page < 0)
                return false;
            showRack (! rackMode);
            return true;
        case keys::Command::none:
            break;
    }
    return false;
}

bool VuroTorvellaEditor::learnArmed() const
{
    // A target of -1 means that no learn is waiting; row 0 is a valid target.
    return processor.midiMap != nullptr && processor.midiMap->learnTarget.load() >= 0;
}

// One branch runs per press: with a learn armed and the history open, the first press cancels the
// learn and the second closes the history. learnArmed() has already ruled out a null midiMap for
// the first branch.
void VuroTorvellaEditor::escape()
{
    if (learnArmed())
    {
        processor.midiMap->learnTarget.exchange (-1);
        say ("MIDI LEARN CANCELLED");
    }
    else if (randomDock != nullptr)
        toggleRandomDock();
    else if (resetPanel != nullptr)
        toggleResetPanel();
    else if (padPanel != nullptr)
        toggleVuroPad();
    else if (historyPanel != nullptr)
        toggleHistory();
    else if (thanksPage.isVisible())
    {
        thanksPage.stopTimer();
        thanksPage.setVisible (false);
    }
    else if (morphEdit)
        morphEditButton.setToggleState (false, juce::sendNotificationSync);   // its own action ends the edit
    else if (processor.recLane >= 0)
        processor.toggleRecord (-1);
    else if (processor.raw[(size_t) vuro::torvella::row::hold]->load() > 0.5f)
    {
        processor.toggleHold();
        say ("HOLD  |  LET GO  |  THE NOTES ARE RELEASED");
    }
}
