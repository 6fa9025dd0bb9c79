#include "ui/editor/VuroTorvellaEditor.h"

#include <algorithm>
#include <cmath>

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "params/ModuleBindings.h"
#include "platform/PopupClick.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/look/ControlProperties.h"

// Every press, drag and release in the window, after the clicked component's own handler:
// right clicks go to their context menu; with MORPH EDIT on, a drag on a wind's FRONT knob
// sets how far the chosen morph group moves it; every other press begins a gesture that
// becomes one named undo step (GestureNaming).

namespace property = vuro::torvella::property;
namespace row = vuro::torvella::row;

namespace
{
constexpr int numModuleZones = 13;
constexpr float reachPerUnit = 1.0f / 160.0f;   // 160 canvas units of travel span a reach of 1
constexpr float fineReach = 0.2f;               // with shift
constexpr int secondNamingDelayMs = 300;

/** Where `e` is on the canvas, in whole canvas units. */
juce::Point<int> canvasPoint (const juce::Component& canvas, const juce::MouseEvent& e)
{
    const auto p = canvas.getLocalPoint (e.eventComponent, e.position);
    return { (int) std::floor (p.x), (int) std::floor (p.y) };
}

/** The first module of `patch` that plays `role`, or none. */
const vuro::tolvane::Module* moduleWithRole (const vuro::tolvane::Patch& patch, int role)
{
    for (const auto& module : patch.modules)
        if (module.role == role)
            return &module;
    return nullptr;
}

/** "+" for a reach above 0, then the reach in whole percent. */
juce::String reachText (float reach)
{
    return (reach > 0.0f ? "+" : "") + juce::String ((int) std::round (reach * 100.0f)) + "%";
}
} // namespace

VuroTorvellaEditor::PopupRoute VuroTorvellaEditor::routePopup (const juce::MouseEvent& e) const
{
    auto* clicked = e.eventComponent;

    for (size_t slot = 0; slot < variationButtons.size(); ++slot)
        if (clicked == &variationButtons[slot])
            return { PopupRoute::variationMenu, (int) slot, clicked };

    if (clicked == &rackView || rackView.isParentOf (clicked))
        return { PopupRoute::rackView, -1, clicked };

    // The nearest component that names a MIDI target decides; a negative target means "no
    // MIDI menu here" and ends the search.
    for (auto* c = clicked; c != nullptr; c = c->getParentComponent())
    {
        if (const auto* target = c->getProperties().getVarPointer (property::midiTarget))
        {
            if ((int) *target >= 0)
                return { PopupRoute::midiMenu, (int) *target, clicked };
            break;
        }
    }

    if (clicked == &content && page == -1)
    {
        const auto at = canvasPoint (content, e);
        for (int zone = 0; zone < numModuleZones; ++zone)
            if (sections[(size_t) zone].contains (at))
                return { PopupRoute::moduleMenu, zone, clicked };
    }

    return {};
}

void VuroTorvellaEditor::mouseDown (const juce::MouseEvent& e)
{
    // The canvas covers the whole window: a press on the editor itself is only this listener's
    // own echo of one it has already seen.
    if (e.eventComponent == nullptr || e.eventComponent == this)
        return;

    if (vuro::compat::isPopupClick (e.mods))
    {
        const auto route = routePopup (e);
        switch (route.kind)
        {
            case PopupRoute::variationMenu:
                if (openVariationMenu)
                    openVariationMenu (route.value);
                return;
            case PopupRoute::rackView:
                return;
            case PopupRoute::midiMenu:
                if (openMidiMenu)
                    openMidiMenu (route.value, route.anchor);
                return;
            case PopupRoute::moduleMenu:
                if (openModuleMenu)
                    openModuleMenu (route.value);
                return;
            case PopupRoute::goOn:
                break;
        }
    }
    else if (morphEdit && page >= 0 && ! rackMode && e.eventComponent == &content)
    {
        startMorphDrag (canvasPoint (content, e));
        if (morphDragKnob != nullptr)
            return;
    }

    // A gesture begins: what it changes gathers in one unnamed step. The clicked control has
    // had the press already and may have changed something on it (a step drawn, a knob sent
    // to its default); the parameter tree has not written that yet, so the history's values
    // are still the ones from before the press, and what the tree writes next is this step's.
    gestureSnapshot = processor.recordedValues();
    ++gestureCount;

    // These open and name their own steps.
    const auto* clicked = e.eventComponent;
    if (clicked != &rackView && clicked != &tolvaneView && clicked != &keysStrip && clicked != &balundaStrip)
        processor.undoManager.beginNewTransaction();
    flushParameters();
}

void VuroTorvellaEditor::startMorphDrag (juce::Point<int> at)
{
    for (auto [knob, knobRow] : morphKnobs)
    {
        if (! knob->isVisible() || ! knob->getBounds().contains (at))
            continue;

        morphDragKnob = knob;
        morphDragParam = knobRow;
        morphDragReach = processor.getParamMorph (knobRow, morphGroup);
        morphDragFrom = at;
        morphDragRack = processor.rack;
        return;
    }
}

void VuroTorvellaEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (morphDragKnob == nullptr || e.eventComponent == nullptr)
        return;

    const int y = juce::roundToInt (content.getLocalPoint (e.eventComponent, e.position).y);
    const float scale = e.mods.isShiftDown() ? fineReach : 1.0f;
    const float reach = juce::jlimit (-1.0f, 1.0f, morphDragReach + (float) (morphDragFrom.y - y) * reachPerUnit * scale);

    if (morphDragParam >= row::firstWind && morphDragParam <= row::lastWind)
    {
        const int layer = (morphDragParam - row::firstWind) / row::rowsPerWind;
        const auto& binding = vuro::tolvane::kBindings[(size_t) ((morphDragParam - row::firstWind) % row::rowsPerWind)];
        if (binding.role >= 0)
            if (const auto* module = moduleWithRole (processor.rack.patches[(size_t) layer], binding.role))
                processor.setMorphRangeLive (layer, module->id, binding.param, morphGroup, reach);
    }

    showMorph();
    say ("MORPH " + juce::String (morphGroup + 1) + "  |  " + vuro::torvella::getParamSpec (morphDragParam).name + "  |  REACH "
         + reachText (reach) + " OF THE KNOB");
}

void VuroTorvellaEditor::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent == nullptr || e.eventComponent == this)
        return;

    if (morphDragKnob != nullptr)
    {
        processor.commitRack (morphDragRack,
                              "MORPH " + juce::String (morphGroup + 1) + "  " + vuro::torvella::getParamSpec (morphDragParam).name);
        morphDragKnob = nullptr;
        return;
    }

    closeNamedGesture();
}

void VuroTorvellaEditor::closeNamedGesture()
{
    nameGesture();

    // A change the parameter tree records a moment after the release is named by the second
    // call, unless a new gesture has begun by then.
    juce::Timer::callAfterDelay (secondNamingDelayMs,
                                 [safe = juce::Component::SafePointer<VuroTorvellaEditor> (this), count = gestureCount] {
                                     if (safe != nullptr && safe->gestureCount == count)
                                         safe->nameGesture();
                                 });
}
