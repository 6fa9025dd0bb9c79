#include "ui/editor/VuroTorvellaEditor.h"

#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/EditorSettings.h"
#include "ui/editor/ToolDocks.h"

// The overlays that open on demand: the RANDOM dock, the RESET panel, the PAD panel (at most
// one of these three at a time) and the HISTORY panel. An open overlay lives in its slot; a
// closed one is deleted. An overlay that asks to be closed posts the request, so it is never
// deleted inside its own handler, and the request does nothing once the editor is gone.

namespace settings = vuro::torvella::ui::settings;
namespace docks = vuro::torvella::ui::docks;
using vuro::torvella::ui::RandomDock;

namespace
{
/** Calls `close` on the editor later, when the editor still exists and `isOpen` still holds. */
template <typename IsOpen, typename Close>
std::function<void()> postedClose (VuroTorvellaEditor& editor, IsOpen isOpen, Close close)
{
    return [safe = juce::Component::SafePointer<VuroTorvellaEditor> (&editor), isOpen, close] {
        juce::MessageManager::callAsync ([safe, isOpen, close] {
            if (safe != nullptr && isOpen (*safe))
                close (*safe);
        });
    };
}

/** A dock made with the state its settings key keeps (VETAS ticked, 60 %, when none). */
std::unique_ptr<RandomDock> makeDock (vuro::SettingsFile& settingsFile, const char* key, std::vector<RandomDock::Chip> chips,
                                      std::vector<RandomDock::Quick> quicks, RandomDock::Words words)
{
    auto dock = std::make_unique<RandomDock> (std::move (chips), std::move (quicks), juce::StringArray { "VETAS" },
                                              std::move (words));
    dock->setState (settingsFile.getValue (key));
    return dock;
}

/** Keeps the dock's state under its key, written at once, then deletes it and puts its key out. */
void closeDock (vuro::SettingsFile& settingsFile, std::unique_ptr<RandomDock>& dock, juce::Button& key, const char* settingsKey)
{
    settingsFile.setValue (settingsKey, dock->getState());
    settingsFile.saveIfNeeded();
    dock.reset();
    key.setToggleState (false, juce::dontSendNotification);
}

} // namespace

void VuroTorvellaEditor::toggleRandomDock()
{
    if (randomDock != nullptr)
    {
        closeDock (*settingsFile, randomDock, randomKey, settings::randomKey);
        return;
    }

    if (resetPanel != nullptr)
        toggleResetPanel();
    if (padPanel != nullptr)
        toggleVuroPad();

    randomDock = makeDock (*settingsFile, settings::randomKey, docks::randomChips(), docks::randomQuicks(), {});
    randomDock->onRoll = [this] (const juce::StringArray& keys, float amount) { rollSound (keys, amount); };
    randomDock->onOriginal = [this] { flipOriginal(); };
    randomDock->setOriginal (processor.hasRollSeries(), processor.showingPreRoll);
    randomDock->learnArmed = [this] { return learnArmed(); };
    randomDock->onClose = postedClose (
        *this, [] (VuroTorvellaEditor& e) { return e.randomDock != nullptr; }, [] (VuroTorvellaEditor& e) { e.toggleRandomDock(); });
    showOverlay (*randomDock, randomKey);
}

void VuroTorvellaEditor::toggleResetPanel()
{
    if (resetPanel != nullptr)
    {
        closeDock (*settingsFile, resetPanel, resetKey, settings::resetKey);
        return;
    }

    if (randomDock != nullptr)
        toggleRandomDock();
    if (padPanel != nullptr)
        toggleVuroPad();

    resetPanel = makeDock (*settingsFile, settings::resetKey, docks::resetChips(), docks::resetQuicks(), docks::resetWords());
    resetPanel->onRoll = [this] (const juce::StringArray& keys, float) { resetParts (keys); };
    resetPanel->learnArmed = [this] { return learnArmed(); };
    resetPanel->onClose = postedClose (
        *this, [] (VuroTorvellaEditor& e) { return e.resetPanel != nullptr; }, [] (VuroTorvellaEditor& e) { e.toggleResetPanel(); });
    showOverlay (*resetPanel, resetKey);
}

void VuroTorvellaEditor::rollSound (const juce::StringArray& keys, float amount)
{
    processor.applyRoll (keys, amount, page);
    if (randomDock == nullptr)
        return;
    randomDock->message = docks::rollMessage (keys, page);
    randomDock->repaint();
    randomDock->setOriginal (true, false);
}

void VuroTorvellaEditor::flipOriginal()
{
    processor.flipOriginal();
    if (randomDock == nullptr)
        return;
    randomDock->setOriginal (processor.hasRollSeries(), processor.showingPreRoll);
    randomDock->message = docks::originalMessage (processor.showingPreRoll);
    randomDock->repaint();
}

void VuroTorvellaEditor::resetParts (const juce::StringArray& keys)
{
    const auto line = processor.applyReset (keys, page);
    if (resetPanel != nullptr)
    {
        resetPanel->message = line;
        resetPanel->repaint();
    }
    balundaStrip.repaint();
}

void VuroTorvellaEditor::showOriginalToggle()
{
    if (randomDock != nullptr)
        randomDock->setOriginal (processor.hasRollSeries(), processor.showingPreRoll);
}

void VuroTorvellaEditor::showOverlay (juce::Component& overlay, juce::Button& key, bool takeFocus)
{
    content.addAndMakeVisible (overlay);
    key.setToggleState (true, juce::dontSendNotification);
    layoutContent();
    if (takeFocus)
        overlay.grabKeyboardFocus();
}

void VuroTorvellaEditor::toggleHistory()
{
    if (historyPanel != nullptr)
    {
        historyPanel.reset();
        historyKey.setToggleState (false, juce::dontSendNotification);
        layoutContent();
        return;
    }

    historyPanel = std::make_unique<vuro::torvella::ui::HistoryPanel> (processor.undoManager);
    historyPanel->learnArmed = [this] { return learnArmed(); };
    historyPanel->onClose = postedClose (
        *this, [] (VuroTorvellaEditor& e) { return e.historyPanel != nullptr; }, [] (VuroTorvellaEditor& e) { e.toggleHistory(); });
    historyPanel->onStatus = [this] (const juce::String& text) { say (text); };
    historyPanel->step = [this] (bool back) { return back ? processor.undoStep() : processor.redoStep(); };
    showOverlay (*historyPanel, historyKey, false);   // the keys stay where they were
}

void VuroTorvellaEditor::toggleVuroPad()
{
    if (padPanel != nullptr)
    {
        auto closing = std::move (padPanel);
        closing.reset();
        padKey.setToggleState (false, juce::dontSendNotification);
        return;
    }

    if (randomDock != nullptr)
        toggleRandomDock();
    if (resetPanel != nullptr)
        toggleResetPanel();

    padPanel = makePadPanel();
    padPanel->learnArmed = [this] { return learnArmed(); };
    padPanel->onClose = postedClose (
        *this, [] (VuroTorvellaEditor& e) { return e.padPanel != nullptr; }, [] (VuroTorvellaEditor& e) { e.toggleVuroPad(); });
    showOverlay (*padPanel, padKey);
}
