#include "ui/editor/VuroTorvellaEditor.h"

#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/EditorSettings.h"
#include "ui/look/Legible.h"

// The overlays that open on demand: the RANDOM dock, the RESET panel, the PAD panel (at most
// one of these three at a time) and the HISTORY panel. An open overlay lives in its slot; a
// closed one is deleted. An overlay that asks to be closed posts the request, so it is never
// deleted inside its own handler, and the request does nothing once the editor is gone.

namespace settings = vuro::torvella::ui::settings;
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

RandomDock::Words resetWords()
{
    RandomDock::Words words;
    words.title = "RESET";
    words.action = "RESET";
    words.close = "CANCEL";
    words.actionTip = "RESET (RETURN): what is ticked goes back to the start, as one undo step";
    words.closeTip = "CANCEL (ESC): nothing changes. The RESET key opens it again";
    words.hint = "EVERYTHING ELSE STAYS. UNDO TAKES IT BACK.";
    words.amount = false;
    return words;
}
} // namespace

void VuroTorvellaEditor::toggleRandomDock()
{
    if (randomDock != nullptr)
    {
        settingsFile->setValue (settings::randomKey, randomDock->getState());
        settingsFile->saveIfNeeded();
        randomDock.reset();
        randomKey.setToggleState (false, juce::dontSendNotification);
        return;
    }

    if (resetPanel != nullptr)
        toggleResetPanel();
    if (padPanel != nullptr)
        toggleVuroPad();

    randomDock = std::make_unique<RandomDock> (std::vector<RandomDock::Chip> {}, std::vector<RandomDock::Quick> {},
                                               juce::StringArray { "VETAS" }, RandomDock::Words {});
    randomDock->setState (settingsFile->getValue (settings::randomKey));
    randomDock->onClose = postedClose (
        *this, [] (VuroTorvellaEditor& e) { return e.randomDock != nullptr; }, [] (VuroTorvellaEditor& e) { e.toggleRandomDock(); });
    content.addAndMakeVisible (*randomDock);
    randomKey.setToggleState (true, juce::dontSendNotification);
    layoutContent();
    randomDock->grabKeyboardFocus();
}

void VuroTorvellaEditor::toggleResetPanel()
{
    if (resetPanel != nullptr)
    {
        settingsFile->setValue (settings::resetKey, resetPanel->getState());
        settingsFile->saveIfNeeded();
        resetPanel.reset();
        resetKey.setToggleState (false, juce::dontSendNotification);
        return;
    }

    if (randomDock != nullptr)
        toggleRandomDock();
    if (padPanel != nullptr)
        toggleVuroPad();

    resetPanel = std::make_unique<RandomDock> (std::vector<RandomDock::Chip> {}, std::vector<RandomDock::Quick> {},
                                               juce::StringArray { "VETAS" }, resetWords());
    resetPanel->setState (settingsFile->getValue (settings::resetKey));
    resetPanel->onClose = postedClose (
        *this, [] (VuroTorvellaEditor& e) { return e.resetPanel != nullptr; }, [] (VuroTorvellaEditor& e) { e.toggleResetPanel(); });
    content.addAndMakeVisible (*resetPanel);
    resetKey.setToggleState (true, juce::dontSendNotification);
    layoutContent();
    resetPanel->grabKeyboardFocus();
}

void VuroTorvellaEditor::toggleHistory()
{
    if (historyPanel != nullptr)
    {
        historyPanel.reset();
        historyKey.setToggleState (false, juce::dontSendNotification);
    }
    else
    {
        historyPanel = std::make_unique<vuro::torvella::ui::HistoryPanel> (processor.undoManager);
        historyPanel->onClose = postedClose (
            *this, [] (VuroTorvellaEditor& e) { return e.historyPanel != nullptr; }, [] (VuroTorvellaEditor& e) { e.toggleHistory(); });
        historyPanel->onStatus = [this] (const juce::String& text) { say (text); };
        content.addAndMakeVisible (*historyPanel);
        historyKey.setToggleState (true, juce::dontSendNotification);
    }
    layoutContent();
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

    const auto& palette = vuro::torvella::currentPalette();
    vuro::pad::Style style;
    style.name = "WXYZ";
    style.window = palette.window;
    style.well = palette.well;
    style.ink = palette.ink;
    style.dimText = vuro::legible::reach (palette.dimText, palette.panel, 5.0f);
    style.accent = palette.accent;
    style.dim = palette.dim;
    style.font = [] (float height) { return vuro::torvella::LookAndFeel::font (height); };
    style.panel = [] (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title) {
        vuro::torvella::LookAndFeel::drawPanel (g, area, title, true);
    };

    padPanel = std::make_unique<vuro::pad::Panel> (*processor.pad, std::move (style), vuro::pad::Panel::MidiLearn {},
                                                   [this] (const juce::String& text) { say (text); });
    padPanel->onClose = postedClose (
        *this, [] (VuroTorvellaEditor& e) { return e.padPanel != nullptr; }, [] (VuroTorvellaEditor& e) { e.toggleVuroPad(); });
    content.addAndMakeVisible (*padPanel);
    padKey.setToggleState (true, juce::dontSendNotification);
    layoutContent();
    padPanel->grabKeyboardFocus();
}
