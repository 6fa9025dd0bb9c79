#include "ui/editor/VuroTorvellaEditor.h"

#include "processor/MidiTargets.h"
#include "ui/look/Legible.h"

// The PAD panel as the editor makes it: its look from the current skin, the status line, and
// the hook that opens the MIDI menu for the pad's axes.

vuro::pad::Style VuroTorvellaEditor::padStyle()
{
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
    return style;
}

void VuroTorvellaEditor::padMidiMenu (const std::vector<int>& axes, const juce::String& name, juce::Component* anchor)
{
    if (! midiMenuFor)
        return;

    // The pad's axes are MIDI targets 615..618.
    std::vector<int> targets;
    for (const int axis : axes)
        targets.push_back (vuro::midi::kFirstPadAxis + juce::jlimit (0, vuro::midi::kNumPadAxes - 1, axis));
    midiMenuFor (std::move (targets), name, anchor);
}

std::unique_ptr<vuro::pad::Panel> VuroTorvellaEditor::makePadPanel()
{
    return std::make_unique<vuro::pad::Panel> (
        *processor.pad, padStyle(),
        [this] (std::vector<int> axes, const juce::String& name, juce::Component* anchor) { padMidiMenu (axes, name, anchor); },
        [this] (const juce::String& text) { say (text); });
}
