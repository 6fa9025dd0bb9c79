#include "ui/editor/VuroTorvellaEditor.h"

#include "processor/VuroTorvellaProcessor.h"

#include <algorithm>

// The wind pages: the FRONT panels, the winds' picture and DI RAZUR in its viewport, and the
// two lists the page switch shows and hides.

void VuroTorvellaEditor::buildLayers()
{
    const auto stay = everyPageControls();
    torvellaControls.clear();
    for (auto* child : content.getChildren())
        if (std::find (stay.begin(), stay.end(), child) == stay.end())
            torvellaControls.push_back (child);

    const int firstWindChild = content.getNumChildComponents();

    for (int wind = 0; wind < 4; ++wind)
        bindFront (fronts[(size_t) wind], wind);

    content.addChildComponent (tolvaneView);
    tolvaneView.status = [this] (const juce::String& text) { say (text); };
    tolvaneView.openRack = [this] { showRack (true); };
    content.addChildComponent (keysStrip);
    keysStrip.onStatus = [this] (const juce::String& text) { say (text); };
    rackView.morphGroup = [this] { return morphEdit ? morphGroup : -1; };
    rackView.status = [this] (const juce::String& text) { say (text); };
    rackViewport.setViewedComponent (&rackView, false);
    content.addChildComponent (rackViewport);

    processor.onRackChanged = [this] {
        rackView.repaint();
        tolvaneView.repaint();
    };

    windControls.clear();
    for (int i = firstWindChild; i < content.getNumChildComponents(); ++i)
        windControls.push_back (content.getChildComponent (i));

    for (int wind = 0; wind < 4; ++wind)
        refreshWaveNames (wind);
}
