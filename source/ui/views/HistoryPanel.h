#pragma once

#include "processor/HistoryNames.h"
#include "ui/views/HistoryRows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vuro::torvella::ui
{
/** The HISTORY panel: every undo step of the undo manager with its label and time, the steps
    that can be redone dimmed above where the user stands; a click on a row undoes or redoes as
    many steps as it takes to stand there. It follows the manager by polling it five times a
    second, and at once after its own clicks. It names steps as the processor does (`name`,
    `labelOf`, `timeOf`).

    Callbacks are installed by the editor and each called only when set. Message thread only. */
class HistoryPanel : public juce::Component,
                     public juce::ListBoxModel,
                     private juce::Timer,
                     public HistoryNames
{
public:
    static constexpr int reloadIntervalMs = 200;
    static constexpr int rowHeight = 24;

    explicit HistoryPanel (juce::UndoManager& undoManagerToShow);
    ~HistoryPanel() override;

    /** The panel asks to be closed (CLOSE, Escape). */
    std::function<void()> onClose;
    /** True while a MIDI learn is armed: Escape is then not this panel's but goes on to the
        editor, whose Escape cancels the learn first and leaves the panel open. */
    std::function<bool()> learnArmed;
    /** One line for the status line. */
    std::function<void (const juce::String&)> onStatus;
    /** Takes one step back (true) or forward through the history for a click, and says whether
        there was one: the owner's own, which writes out first what its parameter tree still
        holds back and records nothing of its own. The manager's plain undo and redo when none. */
    std::function<bool (bool back)> step;

    /** Reads the manager's steps; when they differ from those shown, shows them and scrolls the
        current row into view. */
    void reload();

    const history::Steps& getSteps() const noexcept { return steps; }
    juce::ListBox& getList() noexcept { return list; }

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;

private:
    void timerCallback() override;

    /** Scrolls the list the least it takes to show the current row, once it has a height. */
    void showCurrentRow();

    juce::UndoManager& undoManager;
    juce::ListBox list;
    juce::TextButton closeButton { "CLOSE" };
    history::Steps steps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HistoryPanel)
};
} // namespace vuro::torvella::ui
