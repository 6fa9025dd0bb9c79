#include "ui/editor/VuroTorvellaEditor.h"

#include "processor/VuroTorvellaProcessor.h"

// Every tick: the winds' display block, taken from the layer engine when its lock is free,
// handed to the winds' picture (which moves on while it shows) and to DI RAZUR, which repaints
// only what changed since its last tick.

void VuroTorvellaEditor::feedWindViews (bool windowShows)
{
    processor.layers.takeDisplay (windSnapshot);

    rackView.display = windSnapshot;
    if (page >= 0 && rackMode)
        rackView.tick();
    tolvaneView.tick (windSnapshot, juce::Time::getMillisecondCounterHiRes(), windowShows && visibleWithin (tolvaneView));
}
