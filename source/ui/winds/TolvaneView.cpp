/*
 * Connects the picture to the processor's parameters and runs its pointer gestures. The
 * constructor fills touch with zones and callbacks; the mouse handlers pass events to touch, which
 * works through those zones, and then repaint and report to status. A zone's press stores the
 * starting values that its drag reads, so press has to come first. Hit tests rebuild the scene
 * from current values on each call. Clicks on cracks are tracked apart from the zones, through
 * crackArmed, and tick advances the animation time.
 */
#include "ui/winds/TolvaneView.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "platform/JuceAdapter.h"
#include "platform/PopupClick.h"
#include "processor/HistoryNames.h"
#include "processor/VuroTorvellaProcessor.h"

#include <algorithm>
#include <cmath>

namespace vuro::torvella::ui
{
namespace
{
namespace key
{
// These are the k numbers handed to row::wind, so they must stay in step with the order of a
// wind's parameter rows.
inline constexpr int on = 0, level = 1, pan = 2, cutoff = 23, res = 24;
}

inline constexpr float crackReach = 7.0f;
// Compared with the rounded distance from the press, so a movement of 4.6 px already cancels the
// click on a crack.
inline constexpr int cancelMove = 5;

int windRow (int wind, int k) noexcept
{
    return row::wind (juce::jlimit (0, tolvane::numWinds - 1, wind), k);
}
} // namespace

TolvaneView::TolvaneView (VuroTorvellaProcessor& processorToShow) : processor (processorToShow)
{
    display.bpm = 120.0;
    faults.strength = 0.4f;
    makeZones();

    touch.onName = [this] (const juce::String& label) {
        // Flushing comes before the new transaction so that changes still waiting are not counted
        // into the step about to be named.
        processor.flushParameterChanges();
        processor.undoManager.beginNewTransaction (HistoryNames::name (label));
    };
    touch.onDouble = [this] {
        processor.toggleHold();
        // The hold row is read after the toggle, so the message tells the new state.
        if (status)
            status (live (row::hold) > 0.5f ? "HOLD  |  THE ICE HOLDS THE NOTES" : "HOLD OFF  |  THE NOTES LET GO");
    };
    touch.onLearn = [this] (juce::RangedAudioParameter* p, const juce::MouseEvent&) {
        const auto found = std::find (processor.params.begin(), processor.params.end(), p);
        // The menu gets the parameter's index in processor.params; a null or unlisted parameter
        // opens nothing.
        if (p != nullptr && found != processor.params.end() && midiMenu)
            midiMenu ((int) std::distance (processor.params.begin(), found), this);
    };
}

void TolvaneView::makeZones()
{
    using vuro::anima::Drag;
    using vuro::anima::Touch;
    using vuro::anima::Zone;

    for (int wind = 0; wind < tolvane::numWinds; ++wind)
    {
        Zone zone;
        zone.name = tolvane::windName (wind);
        zone.hint = tolvane::windHint (wind);
        // The hit codes 0 to 3 are the wind indices themselves. As hitTest returns a single code
        // for a point, the zones cannot overlap and their order in the list does not decide a hit.
        zone.hit = [this, wind] (juce::Point<float> p) { return hitTest (p) == wind; };
        zone.twoAxis = true;
        zone.cursor = juce::MouseCursor::DraggingHandCursor;
        zone.press = [this, wind] (juce::Point<float>) {
            pressedWind = wind;
            // Both start values are shared by the winds and the sun, which is enough for one
            // gesture at a time. Drags work from them plus the whole offset since the press, so
            // small moves do not add up rounding errors.
            startVertical = live (windRow (wind, key::level));
            startHorizontal = live (windRow (wind, key::pan));
        };
        zone.drag = [this, wind] (const Drag& d, Touch& t) {
            const auto name = tolvane::windName (wind);
            if (d.axis == 2)
            {
                const float pan = tolvane::panAfterDrag (startHorizontal, d.offset.x, getWidth());
                t.set (parameter (windRow (wind, key::pan)), pan);
                t.text = tolvane::panText (name, pan);
            }
            else
            {
                const float level = tolvane::levelAfterDrag (startVertical, d.offset.y, getHeight());
                t.set (parameter (windRow (wind, key::level)), level);
                t.text = tolvane::levelText (name, level);
            }
        };
        zone.label = [wind] (int axis) { return tolvane::windStepLabel (wind, axis); };
        zone.param = [this, wind] (int axis) { return parameter (windRow (wind, axis == 2 ? key::pan : key::level)); };
        touch.zones.push_back (zone);
    }

    Zone sun;
    sun.name = "sun";
    sun.hint = tolvane::sunHint();
    sun.hit = [this] (juce::Point<float> p) { return hitTest (p) == tolvane::hitSun; };
    sun.twoAxis = true;
    sun.cursor = juce::MouseCursor::DraggingHandCursor;
    sun.press = [this] (juce::Point<float>) {
        const int cutoffRow = windRow (pageWind(), key::cutoff);
        // The start is held as a knob position, not as the parameter's value: the drag is linear
        // in knob travel, and fromKnob converts the result back before it is set.
        startVertical = toKnob (cutoffRow, live (cutoffRow));
        startHorizontal = live (windRow (pageWind(), key::res));
    };
    sun.drag = [this] (const Drag& d, Touch& t) {
        const int wind = pageWind();
        if (d.axis == 2)
        {
            auto* res = parameter (windRow (wind, key::res));
            t.set (res, tolvane::resAfterDrag (startHorizontal, d.offset.x, getWidth()));
            t.text = tolvane::windName (layer) + "  RES  " + res->getCurrentValueAsText();
        }
        else
        {
            const int cutoffRow = windRow (wind, key::cutoff);
            auto* cutoff = parameter (cutoffRow);
            t.set (cutoff, fromKnob (cutoffRow, tolvane::cutoffKnobAfterDrag (startVertical, d.offset.y, getHeight())));
            t.text = tolvane::windName (layer) + "  CUTOFF  " + cutoff->getCurrentValueAsText();
        }
    };
    sun.label = [this] (int axis) { return tolvane::sunStepLabel (layer, axis); };
    sun.param = [this] (int axis) { return parameter (windRow (pageWind(), axis == 2 ? key::res : key::cutoff)); };
    touch.zones.push_back (sun);

    // The ice has no press, drag or parameter. It is a zone so that it shows a hint and accepts
    // the double-click, which needs a zone under the pointer.
    Zone ice;
    ice.name = "ice";
    ice.hint = tolvane::iceHint();
    ice.hit = [this] (juce::Point<float> p) { return hitTest (p) == tolvane::hitIce; };
    touch.zones.push_back (ice);
}

//==============================================================================
float TolvaneView::live (int row) const
{
    // Gestures start from this raw value, while scene() reads through fresh(). The clamp keeps a
    // bad row inside the array.
    return processor.raw[(size_t) juce::jlimit (0, VuroTorvellaProcessor::numParams - 1, row)]->load();
}

float TolvaneView::fresh (int row) const
{
    return processor.shownOrOwn (row, processor.shownIsFresh());
}

juce::RangedAudioParameter* TolvaneView::parameter (int row) const
{
    return processor.params[(size_t) juce::jlimit (0, VuroTorvellaProcessor::numParams - 1, row)];
}

int TolvaneView::pageWind() const noexcept
{
    return juce::jlimit (0, tolvane::numWinds - 1, layer);
}

tolvane::Scene TolvaneView::scene() const
{
    tolvane::Scene s;
    s.width = getWidth();
    s.height = getHeight();
    for (int wind = 0; wind < tolvane::numWinds; ++wind)
    {
        auto& w = s.winds[(size_t) wind];
        w.on = fresh (windRow (wind, key::on)) >= 0.5f;
        w.level = fresh (windRow (wind, key::level));
        w.pan = fresh (windRow (wind, key::pan));
    }
    const int cutoffRow = windRow (pageWind(), key::cutoff);
    s.cutoffKnob = toKnob (cutoffRow, fresh (cutoffRow));
    return s;
}

int TolvaneView::hitTest (juce::Point<float> p) const
{
    return tolvane::hitTest (scene(), p);
}

juce::Point<float> TolvaneView::landing (int wind) const
{
    return scene().landing (wind);
}

juce::Rectangle<float> TolvaneView::sunBounds() const
{
    return scene().sunBounds();
}

//==============================================================================
void TolvaneView::tick (const vuro::tolvane::Engine::Display& latest, double nowMs, bool showing)
{
    display = latest;
    // The first tick counts as 1/30 s. Later gaps are held to 0..0.2 s, so a stall of 500 ms moves
    // the picture by 0.2 s and a time that runs backwards moves it by nothing.
    tickDt = lastTickMs == 0.0 ? 1.0f / 30.0f : (float) juce::jlimit (0.0, 0.2, (nowMs - lastTickMs) / 1000.0);
    lastTickMs = nowMs;

    // lastTickMs is already updated by now, so the clock does not leap over the hidden time when
    // the view shows again.
    if (! showing)
    {
        tickDt = 0.0f;
        return;
    }

    clock += tickDt;
    ++frame;
    float loudest = 0.0f;
    for (float peak : display.peaks)
        loudest = juce::jmax (loudest, std::isfinite (peak) ? peak : 0.0f);
    // Tripling the peak makes 0.2 count as 0.6, with full strength from about a third upwards.
    // Non-finite peaks were taken as 0 above.
    faults.update (juce::jlimit (0.0f, 1.0f, 3.0f * loudest), tickDt);
    repaint();
}

//==============================================================================
void TolvaneView::sayHover()
{
    if (status && touch.hover != nullptr && touch.hover->hint.isNotEmpty())
        status (touch.hover->hint);
}

bool TolvaneView::onCrack (juce::Point<float> p) const
{
    return std::any_of (cracks.begin(), cracks.end(),
                        [p] (const juce::Line<float>& crack) { return tolvane::distanceToSegment (p, crack) < crackReach; });
}

void TolvaneView::mouseMove (const juce::MouseEvent& e)
{
    if (touch.mouseMove (*this, e.position))
        repaint();
}

void TolvaneView::mouseExit (const juce::MouseEvent&)
{
    // During a gesture the hover stays, even when the pointer leaves the view.
    if (touch.active == nullptr && touch.hover != nullptr)
    {
        touch.hover = nullptr;
        repaint();
    }
}

void TolvaneView::mouseDown (const juce::MouseEvent& e)
{
    // A crack arms only where the ice is what the point hits, so a wind or the sun lying over it
    // wins. Nothing opens until the release.
    crackArmed = ! compat::isPopupClick (e.mods) && hitTest (e.position) == tolvane::hitIce && onCrack (e.position);

    if (touch.mouseDown (e))
        repaint();

    if (status)
    {
        if (touch.text.isNotEmpty())
            status (touch.text);
        else
            sayHover();
    }
}

void TolvaneView::mouseDrag (const juce::MouseEvent& e)
{
    // Once disarmed, the click stays cancelled even if the pointer returns to where it was
    // pressed.
    if (compat::roundHalfAway (e.position.getDistanceFrom (e.mouseDownPosition)) >= cancelMove)
        crackArmed = false;

    if (touch.mouseDrag (e))
    {
        repaint();
        if (status && touch.text.isNotEmpty())
            status (touch.text);
    }
}

void TolvaneView::mouseUp (const juce::MouseEvent& e)
{
    touch.endGesture();
    touch.active = nullptr;
    // The zone is looked up again because the pointer may have been released over a different one.
    touch.hover = touch.zoneAt (e.position);
    pressedWind = -1;

    // The click count keeps the second release of a double-click, whose press armed the crack
    // again, from opening the rack.
    if (crackArmed && e.getNumberOfClicks() == 1 && openRack)
        openRack();
    crackArmed = false;
    repaint();
}

void TolvaneView::mouseDoubleClick (const juce::MouseEvent& e)
{
    crackArmed = false;
    // A double-click on open sky, outside the zones, does nothing.
    if (touch.onDouble && touch.zoneAt (e.position) != nullptr)
    {
        touch.onDouble();
        repaint();
    }
}

void TolvaneView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (touch.mouseWheelMove (e, wheel))
    {
        repaint();
        sayHover();
    }
}
} // namespace vuro::torvella::ui
