#include "ui/editor/VuroTorvellaEditor.h"

#include "params/MainRows.h"
#include "processor/HistoryNames.h"
#include "processor/MidiTargets.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/KeepBlend.h"
#include "ui/editor/MidiMenu.h"

#include <array>
#include <cstring>

// KEEP on THE TORVELLA page, and the callbacks the editor hands
// to its views and its own mouse routing: the MIDI, variation and module menus, the melt's
// readout, the PAD panel's MIDI hook.

namespace
{
namespace row = vuro::torvella::row;
} // namespace

void VuroTorvellaEditor::wireCallbacks()
{
    auto status = [this] (const juce::String& text) { say (text); };

    keepButton.onClick = [this] { keep(); };

    torvellaView.meltText = [this] { return meltReadout(); };
    torvellaView.midiMenu = [this, status] (int target, juce::Component* anchor) {
        vuro::torvella::ui::showMidiMenu (processor, target, anchor, status);
    };
    tolvaneView.midiMenu = torvellaView.midiMenu;
    midiMenuFor = [this, status] (std::vector<int> targets, const juce::String& name, juce::Component* anchor) {
        vuro::torvella::ui::showMidiMenuFor (processor, std::move (targets), name, anchor, status);
    };
    openMidiMenu = torvellaView.midiMenu;
    openVariationMenu = [this] (int slot) { showVariationMenu (slot); };
    openModuleMenu = [this] (int zone) {
        const auto zones = moduleZones();
        if (zone >= 0 && zone < (int) zones.size())
            showModuleMenu (zones[(size_t) zone]);
    };
    rackView.midiMenu = [this] (int target, juce::Component* anchor, std::function<void (const juce::String&)> say) {
        vuro::torvella::ui::showMidiMenu (processor, target, anchor, std::move (say));
    };
}

juce::String VuroTorvellaEditor::meltReadout() const
{
    const bool fresh = processor.shownIsFresh();
    auto v = [this, fresh] (int r) { return processor.shownOrOwn (r, fresh); };
    // Asked on every tick and by every paint of the melt; the numbers are written out again
    // only when one of them moved (compared bit for bit).
    const std::array<float, 5> inputs { v (row::voiceMode), v (row::unison), v (row::cutoff), v (row::resonance), v (row::poles) };
    if (! readoutValid || std::memcmp (inputs.data(), readoutInputs.data(), sizeof (inputs)) != 0)
    {
        readoutLine = vuro::torvella::ui::meltLine (inputs[0], inputs[1], inputs[2], inputs[3], inputs[4]);
        readoutInputs = inputs;
        readoutValid = true;
    }
    return readoutLine;
}

void VuroTorvellaEditor::keep()
{
    using Values = VuroTorvellaProcessor::Values;

    if (processor.raw[(size_t) row::balundaOn]->load() < 0.5f)
    {
        say ("BALUNDA IS OFF  |  NOTHING TO KEEP");
        return;
    }

    const Values plain = processor.currentValues();
    Values knobs {};
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i] = processor.params[i]->convertTo0to1 (plain[i]);

    // A is the knobs; an empty shore sounds like the knobs too.
    std::array<Values, VuroTorvellaProcessor::numShores> stored {};
    vuro::balunda::Shores shores;
    for (size_t s = 0; s < shores.size(); ++s)
    {
        shores[s] = knobs;
        if (s == 0 || ! processor.shores[s].has_value())
            continue;
        for (size_t i = 0; i < knobs.size(); ++i)
            stored[s][i] = processor.params[i]->convertTo0to1 (processor.shores[s]->values[i]);
        shores[s] = stored[s];
    }

    // Where the ferry was heard, while that is recent; otherwise where its controls put it.
    const bool fresh = processor.shownIsFresh();
    vuro::torvella::ui::FerrySpot spot;
    spot.onPad = plain[(size_t) row::balundaPad] >= 0.5f;
    spot.route = (int) plain[(size_t) row::balundaRoute];
    spot.pos = fresh ? processor.ferry.shownPos.load() : plain[(size_t) row::balundaPos];
    spot.puck = fresh ? processor.ferry.shownPuck()
                      : vuro::balunda::Puck { plain[(size_t) row::balundaPadX], plain[(size_t) row::balundaPadY] };

    const auto blend = vuro::torvella::ui::keepBlend (processor.ferry.modes, shores, knobs, spot);

    Values values = plain;
    for (size_t i = 0; i < values.size(); ++i)
        if (! juce::approximatelyEqual (blend[i], knobs[i]))
            values[i] = processor.params[i]->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, blend[i]));

    for (const int r : { row::balundaOn, row::balundaPos, row::balundaTide, row::balundaPadX, row::balundaPadY })
        values[(size_t) r] = 0.0f;

    processor.setValues (values, vuro::torvella::HistoryNames::name ("BALUNDA  KEEP"));
    processor.preRollValues.reset();
    processor.showingPreRoll = false;
    say ("BALUNDA  |  KEPT  |  THE KNOBS ARE THE BLEND NOW (UNDO TAKES IT BACK)");
}
