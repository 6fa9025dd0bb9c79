#pragma once

#include "processor/HistoryNames.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vuro::torvella::ui
{
/** The HISTORY panel: every undo step of the undo manager with its label and time, newest at
    the top; a click on a row goes back (or forward) to it. It names steps as the processor does
    (`name`, `labelOf`, `timeOf`).

    For now it stands as a titled panel over the undo manager; its callbacks are those the
    editor installs, each called only when set. Message thread only. */
class HistoryPanel : public juce::Component,
                     public HistoryNames
{
public:
    explicit HistoryPanel (juce::UndoManager& undoManagerToShow);

    /** The panel asks to be closed. */
    std::function<void()> onClose;
    /** One line for the status line. */
    std::function<void (const juce::String&)> onStatus;

    void paint (juce::Graphics& g) override;

private:
    juce::UndoManager& undoManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HistoryPanel)
};
} // namespace vuro::torvella::ui
