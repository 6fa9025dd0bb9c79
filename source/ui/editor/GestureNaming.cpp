#include "ui/editor/VuroTorvellaEditor.h"

#include "params/MainParams.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/GestureLabel.h"

// A gesture's undo step is named after what it changed ("CUTOFF  1.2 kHz > 3.4 kHz"), at the
// release and once more 300 ms later for changes recorded late.

namespace gesture = vuro::torvella::ui::gesture;

void VuroTorvellaEditor::flushParameters()
{
    processor.flushParameterChanges();
}

void VuroTorvellaEditor::nameGesture()
{
    // What the gesture changed is in its step only once the parameter tree has written it.
    flushParameters();

    // Only a step that exists, is not waiting to be opened, holds something and has no name.
    auto& undo = processor.undoManager;
    if (undo.getNumActionsInCurrentTransaction() <= 0 || undo.getCurrentTransactionName().isNotEmpty())
        return;

    const auto name = [] (int r) { return vuro::torvella::getParamSpec (r).name; };
    const auto text = [this] (int r, float plain) {
        const auto* parameter = processor.params[(size_t) r];
        return parameter->getText (parameter->convertTo0to1 (plain), 24);
    };
    undo.setCurrentTransactionName (vuro::torvella::ui::HistoryPanel::name (gesture::label (gestureSnapshot, processor.currentValues(), name, text)));
}
