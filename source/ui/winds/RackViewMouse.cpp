/*
 * Translates mouse events on the rack into edits of the shown patch. A press stores the rack and
 * the pointer position, hit-tests what lies there, and either acts at once or sets dragMode. Drags
 * dispatch on that mode and write provisional values, always computed from what the press stored;
 * the release clears the mode, then commits against rackAtPress under a readable label. A knob
 * bound to a front panel row goes another way, through its host parameter and an undo transaction.
 * Modules are remembered by id and looked up again at each step.
 */
#include "ui/winds/RackView.h"

#include "params/MainParams.h"
#include "params/ModuleKnobs.h"
#include "platform/JuceAdapter.h"
#include "platform/PopupClick.h"
#include "processor/HistoryNames.h"
#include "processor/VuroTorvellaProcessor.h"

#include <cmath>

// What the hand does in DI RAZUR: hovering explains, a press picks a gesture or a menu, a drag
// edits live, the release makes the whole gesture one named undo step.

namespace vuro::tolvane::ui
{
namespace
{
using vuro::torvella::HistoryNames;

constexpr float kFullTurnPixels = 160.0f;   // a drag this far upwards takes a knob across its range
constexpr float kFineFactor = 0.2f;         // with shift held
constexpr float kSmallestReach = 0.001f;    // a morph target with less reach counts as none

// Groups count from 0 in the code and from 1 on screen, so group 0 reads MORPH 1.
juce::String groupName (int g)
{
    return "MORPH " + juce::String (g + 1);
}
} // namespace

// A linear search over the morph targets, which must match in layer, module, knob and group. No
// match reads as 0, so callers treat a missing target and a zero reach alike.
float RackView::reachOf (int moduleId, int knob, int g) const
{
    for (const auto& t : processor.rack.morphs)
        if (t.layer == layer && t.module == moduleId && t.param == knob && t.group == g)
            return t.range;

    return 0.0f;
}

//==============================================================================
// Hover.

void RackView::mouseMove (const juce::MouseEvent& e)
{
    const auto at = e.position;
    const auto& shown = patch();
    int module = -1, knob = -1;
    juce::String text;

    // Jacks and knobs are asked first and the module last, so the general help appears only where
    // nothing more specific was hit.
    if (const auto in = inputAt (at))
    {
        const auto& m = *findModule (shown, in->module);
        // Several cables may end at one input, so the hint counts those whose far end is this
        // port.
        const auto n = std::count_if (shown.cables.begin(), shown.cables.end(),
                                      [&] (const Cable& c) { return c.b == in->module && c.bp == in->port; });
        module = in->module;
        text = nameOf (m) + "  " + portName (getModuleSpec (m.type).inputs, in->port) + "  (IN)  |  " + juce::String ((int) n)
             + (n == 1 ? " CABLE" : " CABLES") + "  |  CLICK: AMOUNT, MUTE, PULL";
    }
    else if (const auto out = outputAt (at))
    {
        const auto& m = *findModule (shown, out->module);
        module = out->module;
        text = nameOf (m) + "  " + portName (getModuleSpec (m.type).outputs, out->port) + "  (OUT)  |  DRAG IT TO AN INPUT";
    }
    else if (int id = -1, k = findKnobAt (at, id); k >= 0)
    {
        const auto& m = *findModule (shown, id);
        module = id;
        knob = k;
        text = nameOf (m) + "  " + knobLabel (m, k) + "  " + valueText (m, k);
        if (const juce::String help (knobParam (m, k).help); help.isNotEmpty())
            text << "  |  " << help;
        if (boundRow (m, k) >= 0)
            text << "  |  THE FRONT PANEL'S KNOB";
    }
    else if (const auto id = moduleAt (at))
    {
        module = *id;
        text = getModuleSpec (findModule (shown, *id)->type).help;
    }

    // Mouse moves come in quick succession, so an unchanged result costs no repaint. The text is
    // compared too, because a value or cable count can change while the same thing stays under the
    // pointer.
    if (module == hoverModule && knob == hoverKnob && text == hint)
        return;

    hoverModule = module;
    hoverKnob = knob;
    hint = text;
    repaint();
}

//==============================================================================
// Presses.

void RackView::mouseDown (const juce::MouseEvent& e)
{
    if (vuro::compat::isPopupClick (e.mods))
        popupPress (e.position);
    else
        leftPress (e.position);
}

void RackView::popupPress (juce::Point<float> at)
{
    // A knob uses up the press whatever comes of it: the return at the end of this block keeps the
    // module's menu from opening over a knob.
    if (int id = -1, k = findKnobAt (at, id); k >= 0)
    {
        const auto& m = *findModule (patch(), id);

        if (const int row = boundRow (m, k); row >= 0)
        {
            // The knob is the front panel's: it learns MIDI as the front knob does.
            if (midiMenu)
                midiMenu (row, this, [safe = SafePointer<RackView> (this)] (const juce::String& text)
                          {
                              // The menu may answer after this view has been deleted; the safe
                              // pointer then gives null and the text is dropped.
                              if (auto* view = safe.getComponent())
                                  view->say (text);
                          });
            return;
        }

        // A reach can be negative, so its size is compared: -0.3 is a target to remove, 0 is not.
        if (const int g = group(); g >= 0 && std::abs (reachOf (id, k, g)) > kSmallestReach)
            takeOutOfGroup (m, k, g);
        return;
    }

    if (inputAt (at))
        return;

    if (const auto id = moduleAt (at))
    {
        showModuleMenu (*id);
        return;
    }

    // The module limit is tested before the menu opens, so a full layer gets a message instead of
    // a choice it could not take.
    if ((int) patch().modules.size() < kMostModules)
        showAddMenu (at);
    else
        say (fullLayerLine());
}

void RackView::takeOutOfGroup (const Module& m, int knob, int g)
{
    // Both the old rack and the label are taken before the live change, since the commit needs the
    // earlier state and m refers to the patch about to be edited.
    const auto before = processor.rack;
    const auto label = groupName (g) + "  " + knobLabel (m, knob) + "  OUT";
    processor.setMorphRangeLive (layer, m.id, knob, g, 0.0f);
    processor.commitRack (before, label);
    say (groupName (g) + "  |  THIS KNOB IS OUT OF THE GROUP");
}

void RackView::leftPress (juce::Point<float> at)
{
    // The releases hand this copy to commitRack as the state before the gesture, and a move that
    // finds no free cell takes its old position from it.
    rackAtPress = processor.rack;
    pressPoint = at;
    dragPoint = at;

    if (const auto out = outputAt (at))
    {
        // Nothing in the rack changes while a cable is pulled; only the release adds it.
        dragMode = cableGesture;
        dragModule = out->module;
        dragPort = out->port;
        return;
    }

    if (const auto in = inputAt (at))
    {
        showInputMenu (in->module, in->port);
        return;
    }

    if (int id = -1, k = findKnobAt (at, id); k >= 0)
    {
        pressKnob (*findModule (patch(), id), k);
        return;
    }

    if (const auto id = moduleAt (at))
    {
        const auto box = moduleBox (*findModule (patch(), *id));
        // Only the title bar starts a move. A press elsewhere on the body leaves dragMode alone.
        if (inTitleBar (box, at))
        {
            dragMode = moveGesture;
            dragModule = *id;
            // Keeps the grabbed spot under the pointer: grabbing at (130, 52) a box that stands at
            // (120, 48) stores (10, 4), and with the pointer at (200, 100) the box goes to (190,
            // 96).
            grabOffset = at - box.getPosition();
        }
    }
}

void RackView::pressKnob (const Module& m, int knob)
{
    const int kind = knobParam (m, knob).kind;

    // Choices and switches act on the press and return before a drag mode is set, so the drag and
    // release that follow have nothing to do.
    if (kind == ModuleParam::choice || isOscWave (m, knob))
    {
        showChoiceMenu (m.id, knob);
        return;
    }

    if (kind == ModuleParam::toggle)
    {
        flipSwitch (m, knob);
        return;
    }

    dragModule = m.id;
    dragKnob = knob;

    // While a morph group is being edited the same drag sets the knob's reach in that group and
    // leaves its value alone. This is tested before the front panel row, so it holds for bound
    // knobs too.
    if (const int g = group(); g >= 0)
    {
        dragMode = reachGesture;
        startValue = reachOf (m.id, knob, g);
        gestureGroup = g;
        return;
    }

    dragMode = knobGesture;
    // A position from 0 to 1 along the knob's scale, not the parameter's value; dragKnobTo adds
    // the drag to it and converts afterwards.
    startValue = knobOf (m, knob);

    // A front knob is turned through its parameter, inside a transaction named at the release.
    if (const int row = boundRow (m, knob); row >= 0)
    {
        // Changes still pending go out before the new transaction opens, so that they are not
        // counted as part of this turn.
        processor.flushParameterChanges();
        processor.undoManager.beginNewTransaction();
        processor.params[(size_t) row]->beginChangeGesture();
        gestureRow = row;
    }
}

void RackView::flipSwitch (const Module& m, int knob)
{
    const bool wasOn = processor.getModuleValue (layer, m.id, knob) >= 0.5f;
    // The label names the state being switched to, hence OFF when it was on.
    const auto label = nameOf (m) + "  " + knobParam (m, knob).name + (wasOn ? "  OFF" : "  ON");
    setKnob (m, knob, wasOn ? 0.0f : 1.0f, label);
    repaint();
}

//==============================================================================
// Drags.

void RackView::mouseDrag (const juce::MouseEvent& e)
{
    dragPoint = e.position;
    // Screen y grows downwards, so moving up is positive. The distance is taken from the press,
    // not from the last event: 40 pixels up give 0.25, or 0.05 with shift.
    const float delta = (pressPoint.y - e.position.y) / kFullTurnPixels * (e.mods.isShiftDown() ? kFineFactor : 1.0f);

    switch (dragMode)
    {
        case cableGesture: repaint(); break;
        case moveGesture:  dragMove (e.position); break;
        case knobGesture:  dragKnobTo (delta); break;
        case reachGesture: dragReachTo (delta); break;
        default:           break;
    }
}

void RackView::dragMove (juce::Point<float> at)
{
    // The move is made in a copy, which then replaces the live rack as a whole. The module is
    // missing if it was removed during the drag, and the drag then does nothing.
    auto rack = processor.rack;
    auto* m = findModule (shownPatchOf (rack), dragModule);
    if (m == nullptr)
        return;

    using namespace rackFloor;
    const auto origin = at - grabOffset;
    const float widest = (float) (columns - getModuleSpec (m->type).width);
    // Pixels become fractions of a cell, so the module glides until the release snaps it. The left
    // edge stops early enough for the whole width to fit, and the inner max keeps the upper limit
    // from falling below 0.
    m->x = juce::jlimit (0.0f, std::max (0.0f, widest), (origin.x - boxInset) / cellWidth);
    m->y = juce::jlimit (0.0f, (float) (rows - 1), (origin.y - boxInset) / cellHeight);

    processor.setRackLive (rack);
    repaint();
}

void RackView::dragKnobTo (float delta)
{
    if (const auto* m = findModule (patch(), dragModule))
    {
        // A start at 0.6 with a delta of 0.5 is held at 1; the limit applies to the position,
        // before the conversion to a value.
        const float position = juce::jlimit (0.0f, 1.0f, startValue + delta);
        const float value = modFromKnob (m->type, dragKnob, position);

        if (gestureRow >= 0)
        {
            auto* parameter = processor.params[(size_t) gestureRow];
            // The host parameter takes a normalised number, so the value is converted back to 0 to
            // 1 by the parameter's own range.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
        else
        {
            auto rack = processor.rack;
            findModule (shownPatchOf (rack), dragModule)->p[(size_t) juce::jlimit (0, kMaxModuleParams - 1, dragKnob)] = value;
            processor.setRackLive (rack);
        }

        // Looked up again because the edit may have replaced the patch m pointed into; the hint
        // must show the new value.
        const auto& now = *findModule (patch(), dragModule);
        hint = nameOf (now) + "  " + knobLabel (now, dragKnob) + "  " + valueText (now, dragKnob);
    }

    repaint();
}

void RackView::dragReachTo (float delta)
{
    const int g = group();
    if (g < 0)
        return;

    if (findModule (patch(), dragModule) != nullptr)
    {
        // Reach is signed: from 0.2, a drag of 64 pixels down adds -0.4 and gives -0.2, shown as
        // -20%.
        const float reach = juce::jlimit (-1.0f, 1.0f, startValue + delta);
        processor.setMorphRangeLive (layer, dragModule, dragKnob, g, reach);
        hint = groupName (g) + "  |  REACH " + (reach > 0.0f ? "+" : "") + juce::String (nearestEven (reach * 100.0))
             + "% OF THE KNOB";
    }

    repaint();
}

//==============================================================================
// Releases.

void RackView::mouseUp (const juce::MouseEvent& e)
{
    const int mode = dragMode;
    // Cleared before the release runs, so the gesture ends even when that release returns early.
    dragMode = noGesture;

    switch (mode)
    {
        case cableGesture: releaseCable (e.position); break;
        case moveGesture:  releaseMove(); break;
        case knobGesture:  releaseKnob(); break;
        case reachGesture: releaseReach(); break;
        default:           break;
    }

    repaint();
}

void RackView::releaseCable (juce::Point<float> at)
{
    // Letting go anywhere but on an input drops the cable without an edit or an undo step.
    const auto target = inputAt (at);
    const auto* source = findModule (patch(), dragModule);
    if (! target || source == nullptr)
        return;

    if (! canConnect (patch(), dragModule, dragPort, target->module, target->port))
    {
        say ("THAT CABLE IS THERE ALREADY");
        return;
    }

    const auto& dest = *findModule (patch(), target->module);
    const auto d = nameOf (*source) + " " + portName (getModuleSpec (source->type).outputs, dragPort) + " > " + nameOf (dest)
                 + " " + portName (getModuleSpec (dest.type).inputs, target->port);

    auto rack = processor.rack;
    // A new cable starts at amount 1, unmuted and with no front panel link.
    shownPatchOf (rack).cables.push_back ({ dragModule, dragPort, target->module, target->port, 1.0f, false, frontNone });
    processor.changeRack (rack, "CABLE  " + d);
    say ("CABLE  |  " + d + "  |  UNDO TAKES IT BACK");
}

void RackView::releaseMove()
{
    auto rack = processor.rack;
    auto& shown = shownPatchOf (rack);
    auto* m = findModule (shown, dragModule);
    if (m == nullptr)
        return;

    // The module lands on the nearest free cell to where it was let go, or goes back.
    if (const auto cell = findFreeCell (shown, nearestEven (m->x), nearestEven (m->y), getModuleSpec (m->type).width, m->id))
    {
        // The drag left fractions of a cell, and the found cell makes the position whole again.
        // The module's own id goes into the search because this copy already holds it at the
        // dragged spot.
        m->x = (float) cell->x;
        m->y = (float) cell->y;
    }
    else if (const auto* old = findModule (shownPatchOf (rackAtPress), dragModule))
    {
        m->x = old->x;
        m->y = old->y;
    }

    const auto name = nameOf (*m);
    processor.setRackLive (rack);
    processor.commitRack (rackAtPress, "MOVE  " + name);
}

void RackView::releaseKnob()
{
    // The row is kept locally and the member reset at once. The host gesture opened by the press
    // must be closed even if the module has gone, so this comes before the lookup below.
    const int row = gestureRow;
    gestureRow = -1;

    if (row >= 0)
    {
        processor.params[(size_t) row]->endChangeGesture();
        // Brings the last change into the open transaction before its actions are counted.
        processor.flushParameterChanges();
    }

    const auto* m = findModule (patch(), dragModule);
    if (m == nullptr)
        return;

    const auto label = nameOf (*m) + "  " + knobLabel (*m, dragKnob) + "  " + valueText (*m, dragKnob);

    if (row < 0)
    {
        processor.commitRack (rackAtPress, label);
        return;
    }

    // The press opened a transaction; it holds actions only when the knob moved.
    auto& undo = processor.undoManager;
    if (undo.getNumActionsInCurrentTransaction() > 0)
        undo.setCurrentTransactionName (HistoryNames::name (label));
}

void RackView::releaseReach()
{
    // MORPH EDIT turned off during the drag: the step keeps the group it was set in.
    const int g = group() >= 0 ? group() : gestureGroup;
    gestureGroup = -1;

    if (const auto* m = findModule (patch(), dragModule))
        processor.commitRack (rackAtPress, groupName (g) + "  " + nameOf (*m) + " " + knobLabel (*m, dragKnob));
}

//==============================================================================
void RackView::mouseDoubleClick (const juce::MouseEvent& e)
{
    int id = -1;
    const int k = findKnobAt (e.position, id);
    if (k < 0)
        return;

    const auto& m = *findModule (patch(), id);
    const auto& param = knobParam (m, k);
    // Choices and switches already reacted to the presses, so only knobs that turn go back to
    // their start.
    const bool turns = param.kind == ModuleParam::continuous || param.kind == ModuleParam::integer;
    if (! turns || isOscWave (m, k))
        return;

    const int row = boundRow (m, k);
    // A bound knob returns to the front parameter's default, which need not equal the module's
    // own.
    const float start = row >= 0 ? vuro::torvella::getParamSpec (row).def : param.def;
    setKnob (m, k, start, nameOf (m) + "  " + knobLabel (m, k) + "  START");
    repaint();
}
} // namespace vuro::tolvane::ui
