#include "ui/editor/VuroTorvellaEditor.h"

#include "processor/VuroTorvellaProcessor.h"

// Every tick: the winds' display block, taken from the layer engine when its lock is free,
// handed to the winds' picture (which moves on while it shows) and to DI RAZUR.

void VuroTorvellaEditor::feedWindViews (bool windowShows)
{
    {
        const juce::SpinLock::ScopedTryLockType lock (processor.layers.displayLock);
        if (lock.isLocked())
            windSnapshot = processor.layers.display;
    }

    rackView.display = windSnapshot;
    if (page >= 0 && rackMode)
        rackView.repaint();
    tolvaneView.tick (windSnapshot, juce::Time::getMillisecondCounterHiRes(), windowShows && visibleWithin (tolvaneView));
}
