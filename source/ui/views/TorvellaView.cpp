/*
 * Turns mouse events and timer ticks into parameter changes and small repaints. A press in the
 * melt belongs to the Touch until release, wherever the pointer goes; a press on a lane fixes
 * pointerZone and pointerLane, which the drag then reads. Lane edits go through set, which opens a
 * change gesture for a row at its first edit, and endGestures must follow to close them. Each tick
 * stores the snapshot and its trail first, then moves the faults on, and while showing repaints
 * the melt and the parts of the lanes whose facts changed.
 */
#include "ui/views/TorvellaView.h"

#include "params/Destinations.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "platform/JuceAdapter.h"
#include "platform/KeyNames.h"
#include "platform/PopupClick.h"
#include "processor/HistoryNames.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/look/StepKeyFaces.h"

#include <algorithm>
#include <cmath>

// The view's model and its mouse: the geometry and hit test, the melt's Touch, the lanes'
// drawing, length and act gestures, the wheel and the act menu.

namespace vuro::torvella::ui
{
namespace
{
constexpr float firstStepX = 32.0f;   // the steps begin here; the label column is 0..30
constexpr float labelWidth = 30.0f;
constexpr float handleReach = 6.0f;   // the length handle takes points this close to the lane's end
constexpr float actStripHeight = 10.0f;
constexpr float fineDrawPerPixel = -0.0002f;

int laneLengthOf (float value)
{
    // This test comes first because clamp lets a NaN through and casting one to int is undefined.
    // Finite values are clamped and then truncated: 7.9 gives 7, 40 gives 32.
    if (! std::isfinite (value))
        return 1;
    return (int) std::clamp (value, 1.0f, (float) row::numSteps);
}

juce::String hintFor (TorvellaView::Zone zone, int lane)
{
    switch (zone)
    {
        // The text holds bytes beyond ASCII, so it goes through fromUTF8; juce::String's plain
        // constructor expects ASCII.
        case TorvellaView::melt: return juce::String::fromUTF8 ("SIDEWAYS: CUTOFF  \xc2\xb7  UP: RESONANCE  \xc2\xb7  DOUBLE-CLICK: HOLD");
        case TorvellaView::label: return "CLICK: LANE " + juce::String (lane + 1) + " UNDER THE DRAWING";
        case TorvellaView::drawing:
            return juce::String::fromUTF8 ("DRAW: THE VALUES  \xc2\xb7  SHIFT: FINE  \xc2\xb7  ")
                   + keys::name (keys::Key::option, keys::Case::upper) + "-CLICK: 0";
        case TorvellaView::acts: return "CLICK: ON REST SLIDE x2 x3 x4 MAYBE TIE";
        case TorvellaView::length: return "DRAG: THE LANE'S LENGTH";
        case TorvellaView::none: break;
    }
    return {};
}
} // namespace

//==============================================================================
TorvellaView::Geometry TorvellaView::Geometry::of (float w, float h) noexcept
{
    // For a view of 364 x 300 this gives a melt 104 high, lanesTop 114, rowH 46.5, drawH 34.5,
    // drawW 320 and steps 10 wide. The other sizes stop at 0 in a tiny view, but drawW can go
    // negative, so users of it must allow for that.
    Geometry g;
    g.width = w;
    g.height = h;
    g.meltW = std::max (0.0f, w - 4.0f);
    g.meltH = std::max (0.0f, 0.36f * h - 4.0f);
    g.lanesTop = 0.36f * h + 6.0f;
    g.rowH = std::max (0.0f, (h - g.lanesTop) / 4.0f);
    g.drawH = std::max (0.0f, g.rowH - 12.0f);
    g.drawW = w > 32.0f ? w - 44.0f : -12.0f;
    g.stepW = g.drawW > 0.0f ? g.drawW / (float) row::numSteps : 0.0f;
    return g;
}

bool TorvellaView::Geometry::inMelt (juce::Point<float> p) const noexcept
{
    return p.x >= 2.0f && p.y >= 2.0f && meltArea().contains (p);
}

int TorvellaView::Geometry::stepAt (float x) const noexcept
{
    // A view narrower than its steps has no step width: every point is the first step.
    if (stepW <= 0.0f || ! std::isfinite (x))
        return 0;
    // Truncation gives a step its left edge and everything up to the next one: with steps 10 wide,
    // x 57 is 2.5 steps in and falls on step 2. Points left of the steps give 0, points right of
    // them 31.
    return (int) std::clamp ((x - firstStepX) / stepW, 0.0f, (float) (row::numSteps - 1));
}

TorvellaView::Zone TorvellaView::zoneAt (juce::Point<float> p, float w, float h, const std::array<float, 4>& lengths, int& lane,
                                         int& step)
{
    // Set before any return, so a point outside the lanes leaves both at -1. The step also stays
    // at -1 on the label and the length handle.
    lane = step = -1;
    const auto g = Geometry::of (w, h);

    if (g.inMelt (p))
        return melt;
    if (p.x < 0.0f)
        return none;

    int found = -1;
    // The tested area is 3 px shorter than the row, which leaves a gap between lanes that belongs
    // to no zone.
    for (int l = 0; l < row::numLanes; ++l)
        if (juce::Rectangle<float> (0.0f, g.rowTop (l), w, g.rowH - 3.0f).contains (p))
            found = l;
    if (found < 0)
        return none;
    lane = found;

    if (p.x < labelWidth)
        return label;

    const int len = laneLengthOf (lengths[(size_t) lane]);
    const float endX = firstStepX + (float) len * g.stepW;
    const float drawEnd = firstStepX + std::max (0.0f, g.drawW);
    // Tested before the steps, so the handle wins where it overlaps them: with steps 10 wide and
    // LENGTH 8 the end lies at 112, and the handle takes x between 106 and 118. At full length the
    // whole margin right of the steps counts too.
    if (std::abs (p.x - endX) < handleReach || (len == row::numSteps && p.x > drawEnd))
        return length;

    step = g.stepAt (p.x);
    // The 2 px between the label column and the first step draw step 0, and take no act clicks.
    if (p.x < firstStepX)
        return drawing;

    const float actTop = g.rowTop (lane) + g.drawH;
    if (p.y < actTop || p.x >= drawEnd)
        return drawing;
    return p.y < actTop + actStripHeight ? acts : drawing;
}

juce::String TorvellaView::hint (Zone zone, int lane)
{
    return hintFor (zone, lane);
}

juce::PopupMenu TorvellaView::actMenu (int lane, int step, int currentAct)
{
    auto menu = steps::actMenu (lane, step, currentAct);
    menu.addSeparator();
    juce::PopupMenu every;
    // Ids from 100 up keep these items apart from those of the single step; chooseAct tells the
    // two by that limit.
    for (int act = 0; act < steps::numActs; ++act)
        every.addItem (100 + act, steps::actName (act));
    menu.addSubMenu ("EVERY STEP OF LANE " + juce::String (lane + 1), every);
    return menu;
}

juce::String TorvellaView::stepReadout (int lane, int step, float value, int dest, float amount)
{
    const auto& d = kDests[(size_t) std::clamp (dest, 0, kNumDests - 1)];
    // A pitch lane reads in semitones, so amount 0.5 and value 0.5 show 6 st; elsewhere value 0.5
    // shows 50% and the amount plays no part.
    const auto amountText = isPitchKind (d.kind) ? juce::String (std::lround (amount * value * 24.0f)) + " st"
                                                 : juce::String (std::lround (value * 100.0f)) + "%";
    return "LANE " + juce::String (lane + 1) + "  STEP " + juce::String (step + 1) + "  " + amountText;
}

//==============================================================================
TorvellaView::TorvellaView (VuroTorvellaProcessor& processorToShow) : processor (processorToShow)
{
    addAndMakeVisible (meltLayer);
    faults.strength = 0.35f;
    touch.fine = 0.25f;
    touch.wheelScale = 60.0f;

    vuro::anima::Zone zone;
    zone.name = "melt";
    zone.hint = hintFor (melt, -1);
    zone.twoAxis = true;
    zone.cursor = juce::MouseCursor::UpDownLeftRightResizeCursor;
    zone.hit = [this] (juce::Point<float> p) { return geometry().inMelt (p); };
    // The drag adds its offset to the values kept here. CUTOFF is kept as a knob position because
    // the drag moves along the knob's travel, not along the plain value.
    zone.press = [this] (juce::Point<float>) {
        startCutoff = toKnob (row::cutoff, live (row::cutoff));
        startResonance = live (row::resonance);
    };
    zone.drag = [this] (const vuro::anima::Drag& d, vuro::anima::Touch& t) {
        const auto g = geometry();
        if (d.axis == 2)
        {
            if (g.meltW <= 0.0f)
                return;
            auto* cutoff = processor.params[(size_t) row::cutoff];
            // The melt's width is the knob's full travel: from 0.25, a drag right by a quarter of
            // the width gives 0.5, which fromKnob then turns into a plain value.
            const float knob = std::clamp (startCutoff + d.offset.x / g.meltW, 0.0f, 1.0f);
            t.set (cutoff, fromKnob (row::cutoff, knob));
            t.text = "CUTOFF  " + cutoff->getCurrentValueAsText();
        }
        else
        {
            if (g.meltH <= 0.0f)
                return;
            auto* resonance = processor.params[(size_t) row::resonance];
            // Y grows downwards, so the offset is subtracted to make an upward drag raise the
            // value.
            t.set (resonance, std::clamp (startResonance - d.offset.y / g.meltH, 0.0f, 1.0f));
            t.text = "RESONANCE  " + resonance->getCurrentValueAsText();
        }
    };
    zone.label = [] (int axis) {
        return HistoryNames::name (axis == 2 ? "CUTOFF  (THE MELT)" : "RESONANCE  (THE MELT)");
    };
    zone.param = [this] (int axis) { return processor.params[(size_t) (axis == 2 ? row::cutoff : row::resonance)]; };
    touch.zones.push_back (std::move (zone));

    // Pending changes are flushed before the new transaction begins, so they stay in the undo step
    // they came from.
    touch.onName = [this] (const juce::String& name) {
        processor.flushParameterChanges();
        processor.undoManager.beginNewTransaction (name);
    };
    touch.onDouble = [this] { processor.toggleHold(); };
    touch.onLearn = [this] (juce::RangedAudioParameter* parameter, const juce::MouseEvent&) {
        if (midiMenu)
            midiMenu (parameter == processor.params[(size_t) row::cutoff] ? row::cutoff : row::resonance, this);
    };
}

TorvellaView::~TorvellaView()
{
    // The view may be deleted in the middle of a drag, and a gesture left open would leave the
    // host waiting for its end.
    endGestures();
    touch.endGesture();
}

void TorvellaView::pickLane (int lane)
{
    // Stored before the callback runs, so a listener that asks getShownLane gets the new lane.
    shownLane = juce::jlimit (0, 3, lane);
    if (onLane)
        onLane (shownLane);
    repaint();
}

float TorvellaView::live (int row) const
{
    return processor.raw[(size_t) row]->load();
}

TorvellaView::Zone TorvellaView::zoneAt (juce::Point<float> p, int& lane, int& step) const
{
    std::array<float, 4> lengths {};
    for (int l = 0; l < row::numLanes; ++l)
        lengths[(size_t) l] = live (row::laneLength (l));
    return zoneAt (p, (float) getWidth(), (float) getHeight(), lengths, lane, step);
}

// A stroke across several steps touches several rows. Each is listed in gestures once, so its
// begin is sent once and matched by one end. The host takes 0..1, hence the conversion from the
// plain value.
void TorvellaView::set (int index, float plainValue)
{
    auto* parameter = processor.params[(size_t) index];
    if (std::find (gestures.begin(), gestures.end(), index) == gestures.end())
    {
        gestures.push_back (index);
        parameter->beginChangeGesture();
    }
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void TorvellaView::endGestures()
{
    for (int index : gestures)
        processor.params[(size_t) index]->endChangeGesture();
    gestures.clear();
}

void TorvellaView::setCursorFor (Zone zone)
{
    if (zone == melt)
    {
        setMouseCursor (vuro::anima::Touch::cursorOf (touch.zones.empty() ? nullptr : &touch.zones.front()));
    }
    else
    {
        setMouseCursor (zone == length ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    }
}

//==============================================================================
// Hover.

void TorvellaView::mouseMove (const juce::MouseEvent& e)
{
    if (geometry().inMelt (e.position))
    {
        pointerZone = melt;
        pointerLane = pointerStep = -1;
        hoverText.clear();
        if (touch.mouseMove (*this, e.position))
            repaint();
        return;
    }

    if (pointerZone == melt)
    {
        // The hover is kept while a touch gesture is active, since that gesture may have left the
        // melt.
        if (touch.active == nullptr)
            touch.hover = nullptr;
        pointerZone = none;
    }

    int lane = -1, step = -1;
    const Zone zone = zoneAt (e.position, lane, step);
    // Moves within the same step change nothing on show, so they cost no repaint.
    if (zone == pointerZone && lane == pointerLane && step == pointerStep)
        return;

    pointerZone = zone;
    pointerLane = lane;
    pointerStep = step;
    hoverText = hint (zone, lane);
    setCursorFor (zone);
    repaint();
}

void TorvellaView::mouseExit (const juce::MouseEvent&)
{
    if (touch.active == nullptr)
        touch.hover = nullptr;
    // A drag may leave the view and come back, and it still needs its zone and its readout.
    if (dragging)
        return;
    pointerZone = none;
    hoverText.clear();
    repaint();
}

//==============================================================================
// Press, drag, release.

void TorvellaView::mouseDown (const juce::MouseEvent& e)
{
    if (geometry().inMelt (e.position))
    {
        // From here until release, drags go to the Touch even when the pointer is over the lanes.
        meltPressed = true;
        dragging = false;
        if (touch.mouseDown (e))
            repaint();
        return;
    }

    meltPressed = false;
    if (compat::isPopupClick (e.mods))
        return;   // the lanes take no right-clicks

    int lane = -1, step = -1;
    const Zone zone = zoneAt (e.position, lane, step);
    pointerZone = zone;
    pointerLane = lane;
    pointerStep = step;
    dragging = zone != none;
    // No step has been drawn in this press yet, so the first one has no gap to fill.
    lastStep = -1;

    switch (zone)
    {
        case label:
            pickLane (lane);
            dragging = false;
            break;

        case drawing:
            if (lane != shownLane)
                pickLane (lane);
            if (e.mods.isAltDown())
            {
                // The gesture opened here stays open until mouseUp ends it; with dragging off,
                // moving the mouse before then draws nothing.
                set (row::stepValue (std::clamp (lane, 0, 3), std::clamp (step, 0, 31)), 0.0f);
                dragging = false;
                repaint();
            }
            else
            {
                mouseDrag (e);   // the clicked step takes the height of the click
            }
            break;

        case acts:
            // Cleared before the menu opens, so mouse moves that follow are not taken for a
            // drawing drag.
            dragging = false;
            showActMenu (lane, step);
            break;

        // A press on the length handle changes nothing by itself; the first drag event sets the
        // length.
        case length:
        case melt:
        case none:
            break;
    }
}

void TorvellaView::mouseDrag (const juce::MouseEvent& e)
{
    if (meltPressed)
    {
        if (touch.mouseDrag (e))
            repaint();
        return;
    }
    if (! dragging)
        return;

    if (pointerZone == length)
        dragLength (e);
    else if (pointerZone == drawing)
        drawAt (e);
    repaint();
}

void TorvellaView::dragLength (const juce::MouseEvent& e)
{
    const auto g = geometry();
    if (g.stepW <= 0.0f)
        return;   // no steps to measure a length by

    const int lane = std::clamp (pointerLane, 0, 3);
    const float steps = std::round ((e.position.x - firstStepX) / g.stepW);
    // The end goes to the nearest step border: with steps 10 wide, x 108 is 7.6 steps and gives 8.
    // The upper limit is applied before the cast, so a pointer far to the right cannot overflow
    // the int.
    const int n = steps < 2.0f ? 1 : (int) std::min (steps, (float) row::numSteps);
    set (row::laneLength (lane), (float) n);
    hoverText = "LANE " + juce::String (lane + 1) + "  LENGTH " + juce::String (n);
}

void TorvellaView::drawAt (const juce::MouseEvent& e)
{
    const auto g = geometry();
    const int lane = std::clamp (pointerLane, 0, 3);
    const int s = g.stepAt (e.position.x);
    const int stepRow = row::stepValue (lane, s);

    float v;
    if (e.mods.isShiftDown())
    {
        const float moved = std::round (e.position.y - e.mouseDownPosition.y);
        // Y grows downwards and the factor is negative, so an event 50 px above the press adds
        // 0.01 to the live value.
        v = std::clamp (live (stepRow) + moved * fineDrawPerPixel, 0.0f, 1.0f);
    }
    else
    {
        const float base = g.baseline (lane);
        // The baseline stands for 0 and the top of the drawing for 1. With no height to divide by,
        // a point above the baseline gives 1 and any other 0.
        v = g.drawH > 0.0f ? std::clamp ((base - e.position.y) / g.drawH, 0.0f, 1.0f) : (e.position.y < base ? 1.0f : 0.0f);
        // A fast pointer skips steps between two events. Going from step 3 to step 7 fills 4, 5
        // and 6 with the new value, so the stroke leaves no holes; neighbouring steps need no
        // filling.
        if (lastStep >= 0 && std::abs (s - lastStep) >= 2)
            for (int between = std::min (s, lastStep) + 1; between < std::max (s, lastStep); ++between)
                set (row::stepValue (lane, between), v);
    }

    set (stepRow, v);
    lastStep = s;

    const int dest = (int) std::clamp (live (row::laneDest (lane)), 0.0f, (float) (kNumDests - 1));
    // The value is read back after set, so the readout shows what the parameter holds and not the
    // raw mouse height.
    hoverText = stepReadout (lane, s, live (stepRow), dest, live (row::laneAmount (lane)));
}

void TorvellaView::mouseUp (const juce::MouseEvent& e)
{
    if (meltPressed)
    {
        touch.endGesture();
        touch.active = nullptr;
        // The pointer may have been released outside the melt, so the hover is worked out again
        // from where it is now.
        touch.hover = touch.zoneAt (e.position);
        meltPressed = false;
    }
    else
    {
        // Closes the gestures of every row the stroke touched. The zone is then tested afresh, and
        // its hint replaces the drag's readout.
        endGestures();
        dragging = false;
        int lane = -1, step = -1;
        pointerZone = zoneAt (e.position, lane, step);
        pointerLane = lane;
        pointerStep = step;
        hoverText = hint (pointerZone, lane);
    }
    repaint();
}

void TorvellaView::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (touch.onDouble && touch.zoneAt (e.position) != nullptr)
    {
        touch.onDouble();
        repaint();
    }
}

void TorvellaView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (geometry().inMelt (e.position))
    {
        if (touch.mouseWheelMove (e, wheel))
            repaint();
        return;
    }

    int lane = -1, step = -1;
    const Zone zone = zoneAt (e.position, lane, step);
    processor.flushParameterChanges();
    // Each wheel event over the lanes starts a transaction of its own, after older changes have
    // been flushed into theirs.
    processor.undoManager.beginNewTransaction();

    // Some systems report a shifted wheel as sideways movement, so deltaX stands in when deltaY is
    // 0. A turn of 0.2 moves the value by 0.05, or by 0.01 with shift.
    const float turn = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    const float delta = turn * (e.mods.isShiftDown() ? 0.05f : 0.25f);
    if (zone == drawing && std::isfinite (delta))
    {
        const int stepRow = row::stepValue (std::clamp (lane, 0, 3), std::clamp (step, 0, 31));
        set (stepRow, std::clamp (live (stepRow) + delta, 0.0f, 1.0f));
    }
    // A wheel has no release event, so the gesture is closed at once.
    endGestures();
    repaint();
}

//==============================================================================
// The act menu.

void TorvellaView::showActMenu (int lane, int step)
{
    lane = std::clamp (lane, 0, 3);
    step = std::clamp (step, 0, 31);
    auto menu = actMenu (lane, step, steps::actOf (live (row::stepAct (lane, step))));
    const auto at = juce::Desktop::getMousePosition();

    // The menu returns at once and answers later, when the view may be gone. Lane and step are
    // captured by value, so the choice lands on the step that was clicked even if the pointer has
    // moved on.
    juce::Component::SafePointer<TorvellaView> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea ({ at.x, at.y, 0, 0 }),
                        [self, lane, step] (int result) {
                            if (self != nullptr)
                                self->chooseAct (lane, step, result);
                        });
}

void TorvellaView::chooseAct (int lane, int step, int result)
{
    lane = std::clamp (lane, 0, 3);
    step = std::clamp (step, 0, 31);
    const bool every = result >= 100;
    // Result 3 means act 2 for the one step, 102 means act 2 for the whole lane. A dismissed menu
    // returns 0 and is refused below, as is a number past the last act.
    const int act = every ? result - 100 : result - 1;
    if (result < 1 || act < 0 || act >= steps::numActs)
        return;

    // The order matters: flush what is pending, name the new step, set the rows, end their
    // gestures, then flush again.
    processor.flushParameterChanges();
    processor.undoManager.beginNewTransaction (every ? "VETA " + juce::String (lane + 1) + "  EVERY STEP " + steps::actName (act)
                                                     : steps::actStepName (lane, step, act));
    if (every)
        for (int s = 0; s < row::numSteps; ++s)
            set (row::stepAct (lane, s), (float) act);
    else
        set (row::stepAct (lane, step), (float) act);
    endGestures();
    processor.flushParameterChanges();   // the change belongs to this step, now
    repaint();
}

//==============================================================================
// The editor's tick.

void TorvellaView::advance (const View& snapshot, double nowMs, bool showing)
{
    view = snapshot;
    composed.reset();   // the state moves on: a paint composes the glow afresh unless this tick does
    // The ring's oldest frame is overwritten, and the index then moves on to the next oldest,
    // going from 8 back to 0.
    std::copy (std::begin (snapshot.scope), std::end (snapshot.scope), trails[(size_t) trailIndex].begin());
    trailIndex = (trailIndex + 1) % (int) trails.size();
    phase += 0.04f;

    const bool silentFrame = std::all_of (std::begin (snapshot.scope), std::end (snapshot.scope), [] (float s) { return s == 0.0f; });
    // One sample other than 0 starts the count again. It stops at the ring's size, when every
    // frame in the ring is silent; glowQuiet waits for that.
    silentTicks = silentFrame ? std::min (silentTicks + 1, (int) trails.size()) : 0;

    const double since = lastTickMs < 0.0 ? 1000.0 / 30.0 : nowMs - lastTickMs;
    // Stored before the return for a hidden view, so the first tick after it is shown again
    // measures one tick and not the whole absence.
    lastTickMs = nowMs;
    // The level reaches full scale early: a peak of 0.5 gives 0.7, and one of about 0.71 or more
    // gives 1.
    const float level = std::clamp (snapshot.scopePeak * 1.4f, 0.0f, 1.0f);
    if (! showing)
    {
        // The faults follow the level while the page is away (a step of 0 counts as one
        // tick), so coming back after a loud passage is no jump: no flash, no crack. The
        // clock stands still and nothing repaints.
        faults.update (level, 0.0f);
        return;
    }
    // Milliseconds become seconds. A stall of 250 ms counts as 0.2 s, and a clock that steps back
    // counts as 0, so the animation neither leaps nor runs backwards.
    const float step = std::isfinite (since) ? (float) std::clamp (since / 1000.0, 0.0, 0.2) : 0.0f;
    runningTime += step;
    faults.update (level, step);

    // The melt moves every tick (its trails sway, its clock runs), mostly in a part of it; the
    // lanes mostly stand still, and repainting them with the melt would cost several times the
    // melt alone.
    repaintMoved();
    auto facts = laneFacts();
    if (tickedLanes != facts)
    {
        // While the sequencer runs its lights move on nearly every tick, a step or two a lane.
        const auto moved = tickedLanes.has_value() ? lanesMoved (*tickedLanes, facts, geometry()) : juce::RectangleList<int> (lanesBand());
        tickedLanes = std::move (facts);
        for (const auto& area : moved)
            repaint (area);
    }
}

bool TorvellaView::glowQuiet() const noexcept
{
    return silentTicks >= (int) trails.size() && faults.flash <= 0.0f && faults.crack <= 0.5f;
}

juce::Rectangle<int> TorvellaView::meltBand() const
{
    return geometry().meltArea().getSmallestIntegerContainer().getIntersection (getLocalBounds());
}

void TorvellaView::resized()
{
    // A glow composed for the old size must not be drawn at the new one.
    composed.reset();
    meltLayer.setBounds (meltBand());
}

TorvellaView::MeltLayer::MeltLayer (TorvellaView& view) : owner (view)
{
    // JUCE paints nothing behind an opaque component, so the layer's painting has to cover its
    // whole area.
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

void TorvellaView::MeltLayer::paint (juce::Graphics& g)
{
    // Shifts the origin back to the view's corner, so paintMelt can use the view's coordinates.
    g.setOrigin (-getPosition());
    owner.paintMelt (g);
}

juce::RectangleList<int> TorvellaView::lanesMoved (const LaneFacts& before, const LaneFacts& after, const Geometry& geo)
{
    juce::RectangleList<int> areas;
    // Rounded outwards with one pixel to spare, so soft edges are repainted too.
    const auto add = [&areas] (juce::Rectangle<float> r) { areas.add (r.getSmallestIntegerContainer().expanded (1)); };
    // A lane's marks reach a few pixels above its row (the output dot) and below it, as the
    // painting takes them.
    const auto laneReach = [&geo] (int lane) { return juce::Rectangle<float> (0.0f, geo.rowTop (lane) - 4.0f, geo.width, geo.rowH + 8.0f); };

    if (before.seqOn != after.seqOn || before.clockRunning != after.clockRunning || before.shownLane != after.shownLane)
    {
        for (int lane = 0; lane < row::numLanes; ++lane)
            add (laneReach (lane));
        return areas;
    }

    for (int lane = 0; lane < row::numLanes; ++lane)
    {
        const auto& a = before.lanes[(size_t) lane];
        const auto& b = after.lanes[(size_t) lane];
        if (a == b)
            continue;
        if (a.length != b.length || a.dest != b.dest || a.amount != b.amount || a.rate != b.rate)
        {
            add (laneReach (lane));
            continue;
        }

        // Both facts have the same length here, since a difference was handled above, so one value
        // serves the old and the new light. The same holds for the clock.
        const int length = laneLengthOf (a.length);
        const auto playing = [&] (const LaneFacts::Lane& l, int s) { return after.clockRunning && s < length && s == l.step; };
        for (int s = 0; s < row::numSteps; ++s)
        {
            const bool lit = playing (a, s), litNow = playing (b, s);
            const auto i = (size_t) s;
            // The flash counts only on a step that was lit and still is; when the light moves,
            // both the old and the new column are added anyway.
            if (a.values[i] != b.values[i] || a.acts[i] != b.acts[i] || a.mutation[i] != b.mutation[i] || lit != litNow
                || (lit && a.flash != b.flash))
                add ({ geo.stepX (s) - 1.0f, geo.rowTop (lane) - 1.0f, geo.stepW + 2.0f, geo.rowH + 1.0f });
        }

        if (a.output != b.output)
            for (const float output : { a.output, b.output })
            {
                const float v = std::clamp (output, 0.0f, 1.0f);
                add ({ geo.width - 10.0f, geo.baseline (lane) - geo.drawH * v - 3.5f, 7.0f, 7.0f });
            }
    }
    return areas;
}

juce::Rectangle<int> TorvellaView::lanesBand() const
{
    constexpr int dotReach = 4;   // the first lane's output dot stands up to 2.5 px above its row
    // The band starts a little above the lanes: in a view 300 high they begin at 114 and the band
    // at 110. It cannot start above the view.
    return getLocalBounds().withTop (std::max (0, (int) std::floor (geometry().lanesTop) - dotReach));
}
} // namespace vuro::torvella::ui
