#include "ui/editor/ComponentProperties.h"
#include "ui/editor/VuroTorvellaEditor.h"

#include "processor/VuroTorvellaProcessor.h"

// The "heard" marks: what the last audio block played (after the ferry, the pad, the LFOs and
// the morphs), written onto every bound control whose own value says otherwise.

namespace heard = vuro::torvella::ui::heard;

bool VuroTorvellaEditor::visibleWithin (const juce::Component& c) const
{
    // Each control's own isShowing() would ask the X server whether the window is minimised,
    // once per control and tick: most of an idle window's time.
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
    {
        if (! p->isVisible())
            return false;
        if (p == this)
            return true;
    }
    return false;
}

void VuroTorvellaEditor::writeHeard (bool windowShows)
{
    const auto showing = [this, windowShows] (const juce::Component* c) { return windowShows && visibleWithin (*c); };
    const bool fresh = processor.shownIsFresh();

    auto shown = [this] (int row) { return processor.shownValues[(size_t) row].load (std::memory_order_relaxed); };
    auto own = [this] (int row) { return processor.raw[(size_t) row]->load (std::memory_order_relaxed); };

    for (auto [control, row] : heardKnobs)
    {
        if (row < 0 || row >= VuroTorvellaProcessor::numParams || ! showing (control))
            continue;
        const auto* parameter = processor.params[(size_t) row];
        const auto mark = heard::knobMark (fresh, parameter->convertTo0to1 (shown (row)), parameter->getValue());
        if (heard::knobMarkChanged (heard::knobMarkOf (*control), mark) && heard::putKnobMark (*control, mark))
            control->repaint();
    }

    for (auto [control, row] : heardToggles)
    {
        if (row < 0 || row >= VuroTorvellaProcessor::numParams)
            continue;
        if (heard::putToggleMark (*control, heard::toggleMark (fresh, shown (row), own (row))))
            control->repaint();
    }

    for (auto [control, row] : heardCombos)
    {
        if (row < 0 || row >= VuroTorvellaProcessor::numParams || ! showing (control))
            continue;
        const bool differs = heard::comboMark (fresh, shown (row), own (row));
        if (heard::putComboMark (*control, differs))
            control->repaint();

        // The box's own items name the choices (a FRONT's OSC WAVE names follow its OSC MODE);
        // the selection is never touched, only the text its label shows.
        const int index = heard::choiceIndex (differs ? shown (row) : own (row));
        heard::showComboText (*control, control->getItemText (index));
    }
}

void VuroTorvellaEditor::writeHeardOnTick (bool windowShows)
{
    // A pass reads a property of every bound control; most ticks nothing it reads has moved.
    // What it reads: the heard and own values, whether they are fresh, and what shows (the
    // window, the page, DI RAZUR, the lane). A tick after one that changed passes too: the
    // tick's later steps act on what it changed (a FRONT's wave names follow its OSC MODE).
    HeardInputs now;
    now.windowShows = windowShows;
    now.fresh = processor.shownIsFresh();
    now.page = page;
    now.rackMode = rackMode;
    now.lane = shownLane;
    for (size_t r = 0; r < now.shown.size(); ++r)
    {
        now.shown[r] = processor.shownValues[r].load (std::memory_order_relaxed);
        now.own[r] = processor.raw[r]->load (std::memory_order_relaxed);
    }

    const bool same = heardInputs.has_value() && *heardInputs == now;
    if (same && heardPassedUnchanged)
        return;
    heardPassedUnchanged = same;
    heardInputs = now;
    writeHeard (windowShows);
}
