/*
 * Finds the zone under the mouse and turns presses, drags and wheel turns into calls of its
 * callbacks. A press stores `active`, drags feed it, and zone actions come back through `set`,
 * which records the parameters that `endGesture` must close. `hover` and `active` point into
 * `zones`, so that vector must not be changed while they are in use.
 */
#include "ui/look/Touch.h"

#include "platform/PopupClick.h"

#include <algorithm>
#include <cmath>

namespace vuro::anima
{
const Zone* Touch::zoneAt (juce::Point<float> point) const
{
    for (const auto& zone : zones)
        if (zone.hit && zone.hit (point))
            return &zone;
    return nullptr;
}

juce::MouseCursor Touch::cursorOf (const Zone* zone)
{
    return zone != nullptr ? juce::MouseCursor ((juce::MouseCursor::StandardCursorType) zone->cursor)
                           : juce::MouseCursor (juce::MouseCursor::NormalCursor);
}

bool Touch::mouseMove (juce::Component& owner, juce::Point<float> point)
{
    const Zone* zone = zoneAt (point);
    owner.setMouseCursor (cursorOf (zone));
    if (zone == hover)
        return false;
    hover = zone;
    return true;
}

bool Touch::mouseDown (const juce::MouseEvent& e)
{
    const Zone* zone = zoneAt (e.position);

    // Checked before any state changes, so a popup click leaves `active` and `drag` as they were.
    if (compat::isPopupClick (e.mods))
    {
        if (zone != nullptr && zone->param && onLearn)
            onLearn (zone->param (1), e);
        return false;
    }

    hover = zone;
    active = zone;
    moved = false;
    drag = {};
    drag.start = e.position;

    if (zone == nullptr)
        return false;
    if (zone->press)
        zone->press (e.position);
    return true;
}

bool Touch::mouseDrag (const juce::MouseEvent& e)
{
    if (active == nullptr || compat::isPopupClick (e.mods))
        return false;

    // The offset runs from the press, not from the last event. Shift scales it before the
    // thresholds below, so at a factor of 0.25 the 2 pixel wait takes 8 real pixels.
    auto offset = e.getOffsetFromDragStart().toFloat();
    if (e.mods.isShiftDown())
        offset *= fine;

    if (drag.axis == 0)
    {
        const float d = std::hypot (offset.x, offset.y);
        if (active->twoAxis)
        {
            if (d < 5.0f)
                return false;
            // Sideways must win clearly: (8, 5) is horizontal as 8 > 7, (8, 6) vertical as 8 <
            // 8.4. The choice then holds until the next press.
            drag.axis = std::abs (offset.x) > 1.4f * std::abs (offset.y) ? 2 : 1;
        }
        else
        {
            if (d < 2.0f)
                return false;
            drag.axis = 1;
        }
    }

    // The step is named before the first drag action, so the changes that action makes fall inside
    // it.
    if (! moved)
    {
        moved = true;
        if (onName && active->label)
            onName (active->label (drag.axis));
    }

    drag.offset = offset;
    drag.position = drag.start + offset;
    drag.fromWheel = false;
    if (active->drag)
        active->drag (drag, *this);
    return true;
}

bool Touch::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const Zone* zone = zoneAt (e.position);
    if (zone == nullptr || ! zone->drag)
        return false;

    Drag turn;
    turn.start = e.position;
    turn.position = e.position;
    // Turning up acts as an upward drag: `deltaY` 0.1 gives -6, or -1.5 with shift.
    turn.offset = { 0.0f, -wheel.deltaY * wheelScale * (e.mods.isShiftDown() ? fine : 1.0f) };
    turn.axis = 1;
    turn.fromWheel = true;

    if (zone->press)
        zone->press (e.position);
    if (onName && zone->label)
        onName (zone->label (1));
    zone->drag (turn, *this);

    endGesture();
    return true;
}

void Touch::set (juce::RangedAudioParameter* parameter, float value)
{
    if (parameter == nullptr || ! std::isfinite (value))
        return;

    // `touched` pairs each begin with one end, however often a drag sets the same parameter.
    if (std::find (touched.begin(), touched.end(), parameter) == touched.end())
    {
        touched.push_back (parameter);
        parameter->beginChangeGesture();
    }
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void Touch::endGesture()
{
    for (auto* parameter : touched)
        parameter->endChangeGesture();
    touched.clear();
    text.clear();
    moved = false;
}
} // namespace vuro::anima
