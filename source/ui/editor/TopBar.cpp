/*
 * Wires the buttons of the top row to the editor's actions and adds them to the canvas. The wiring
 * is split over two methods, and the random key needs both: one gives it its MIDI action, the
 * other its click. The callbacks capture the editor itself, whose members the buttons are.
 * Stepping through presets goes round at both ends.
 */
#include "ui/editor/VuroTorvellaEditor.h"

#include "platform/JuceAdapter.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/look/ControlProperties.h"

// The row of buttons that stays on every page: the preset arrows, PRESETS, SAVE, MIDI, the
// view button and the tool keys RANDOM, UNDO, REDO, HISTORY, RESET and WXYZ.

namespace property = vuro::torvella::property;
namespace topbar = vuro::torvella::ui::topbar;

void VuroTorvellaEditor::wireTopBar()
{
    for (auto* arrow : { &prevPresetButton, &nextPresetButton })
    {
        arrow->getProperties().set (property::style, "icon");
        content.addAndMakeVisible (*arrow);
    }
    prevPresetButton.onClick = [this] { stepPreset (-1); };
    nextPresetButton.onClick = [this] { stepPreset (1); };
    prevPresetButton.setTooltip (topbar::previousPresetTip);
    nextPresetButton.setTooltip (topbar::nextPresetTip);

    presetButton.getProperties().set (property::style, "preset");
    presetButton.setTooltip (topbar::presetTip);
    presetButton.onClick = [this] { showPresetMenu(); };
    content.addAndMakeVisible (presetButton);

    saveButton.setTooltip (topbar::saveTip);
    saveButton.onClick = [this] { savePreset(); };
    content.addAndMakeVisible (saveButton);

    midiButton.setTooltip (topbar::midiTip);
    midiButton.onClick = [this] { showMidiLinks(); };
    content.addAndMakeVisible (midiButton);

    // These three keys stand for actions, not parameters: the property holds an action number,
    // such as 100000 for RANDOM.
    randomKey.getProperties().set (property::midiTarget, topbar::randomAction);
    nextPresetButton.getProperties().set (property::midiTarget, topbar::nextPresetAction);
    prevPresetButton.getProperties().set (property::midiTarget, topbar::previousPresetAction);
}

void VuroTorvellaEditor::wireToolKeys()
{
    // The casts give the list one element type, so keys of different classes can share the loop.
    // Its order is also their order among the canvas's children.
    for (juce::Component* key : { static_cast<juce::Component*> (&randomKey), static_cast<juce::Component*> (&undoKey),
                                  static_cast<juce::Component*> (&redoKey), static_cast<juce::Component*> (&historyKey),
                                  static_cast<juce::Component*> (&resetKey), static_cast<juce::Component*> (&padKey) })
        content.addAndMakeVisible (key);

    padKey.onClick = [this] { toggleVuroPad(); };
    resetKey.onClick = [this] { toggleResetPanel(); };
    randomKey.onClick = [this] { toggleRandomDock(); };

    undoKey.onClick = [this] {
        processor.undoStep();
        balundaStrip.repaint();
    };
    redoKey.onClick = [this] {
        processor.redoStep();
        balundaStrip.repaint();
    };

    historyKey.onClick = [this] { toggleHistory(); };
    skinButton.onClick = [this] { showViewMenu(); };
    content.addAndMakeVisible (skinButton);
}

void VuroTorvellaEditor::stepPreset (int step)
{
    const int count = processor.getNumPrograms();
    if (count <= 0)
        return;

    // The double modulo keeps the index in range when stepping back, as % keeps the sign in C++.
    // With 5 presets, from 0 by -1: -1 % 5 is -1, plus 5 is 4, the last. The check above keeps
    // count from being zero here.
    processor.loadFactoryPreset (((processor.getCurrentProgram() + step) % count + count) % count);
    say ("PRESET  |  " + processor.held.presetName.toUpperCase() + "  |  UNDO BRINGS BACK WHAT YOU HAD");
}
