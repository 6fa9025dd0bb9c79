#include "ui/views/HistoryPanel.h"

#include "ui/look/LookAndFeel.h"

namespace vuro::torvella::ui
{
HistoryPanel::HistoryPanel (juce::UndoManager& undoManagerToShow) : undoManager (undoManagerToShow)
{
    juce::ignoreUnused (undoManager);
    setWantsKeyboardFocus (true);
}

void HistoryPanel::paint (juce::Graphics& g)
{
    LookAndFeel::drawPanel (g, getLocalBounds().toFloat(), "HISTORY", true);
}
} // namespace vuro::torvella::ui
