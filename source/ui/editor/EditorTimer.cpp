#include "ui/editor/VuroTorvellaEditor.h"

#include "processor/VuroTorvellaProcessor.h"

// Every 33 ms: what the processor heard and holds, brought onto the controls.

void VuroTorvellaEditor::timerCallback()
{
    writeHeard();
    feedWindViews();

    if (presetButton.getButtonText() != processor.held.presetName)
        presetButton.setButtonText (processor.held.presetName);
}
