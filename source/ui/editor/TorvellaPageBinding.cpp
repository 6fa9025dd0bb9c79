#include "ui/editor/VuroTorvellaEditor.h"

#include "params/MainRows.h"
#include "processor/VuroTorvellaProcessor.h"

// THE TORVELLA page: its picture and its controls, bound in the page's fixed order. Each is
// added to the canvas as it is bound, so this is also the order of the canvas's children.

namespace row = vuro::torvella::row;

void VuroTorvellaEditor::attachViews()
{
    content.addAndMakeVisible (torvellaView);
    torvellaView.onLane = [this] (int lane) { showLane (lane); };
    content.addAndMakeVisible (stepKeys);
    stepKeys.onLane = [this] (int lane) { showLane (lane); };
}

void VuroTorvellaEditor::bindTorvellaPage()
{
    oscColumn (osc1Pitch, row::osc1Pitch, osc1Fine, row::osc1Fine, osc1Wave, row::osc1Wave, osc1Pw, row::osc1Pw, osc1Level,
               row::osc1Level, "1");
    oscColumn (osc2Pitch, row::osc2Pitch, osc2Fine, row::osc2Fine, osc2Wave, row::osc2Wave, osc2Pw, row::osc2Pw, osc2Level,
               row::osc2Level, "2");

    waveColumn (wave3Table, row::wave3Table, wave3Pitch, row::wave3Pitch, wave3Fine, row::wave3Fine, wave3Scan, row::wave3Scan,
                wave3Level, row::wave3Level, "3");
    waveColumn (wave4Table, row::wave4Table, wave4Pitch, row::wave4Pitch, wave4Fine, row::wave4Fine, wave4Scan, row::wave4Scan,
                wave4Level, row::wave4Level, "4");

    balundaStrip.status = [this] (const juce::String& text) { say (text); };
    content.addAndMakeVisible (balundaStrip);

    for (auto& scope : lfoScopes)
        content.addAndMakeVisible (scope);
}
