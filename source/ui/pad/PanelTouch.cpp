#include "ui/pad/Panel.h"

#include "pad/Engine.h"
#include "platform/KeyNames.h"
#include "platform/PopupClick.h"

#include <cmath>

// The hand on the pad: press, drag and release of the dot (Z and W have drags of their own),
// the wheel, Escape, and the 33 ms timer that keeps the dot's trail and follows the engine.

namespace vuro::pad
{
namespace
{
constexpr int zAxis = 2;
constexpr int wAxis = 3;

/** Whole-pixel position of an event. */
juce::Point<int> pixelOf (const juce::MouseEvent& e)
{
    return { (int) std::floor (e.position.x), (int) std::floor (e.position.y) };
}
} // namespace

float Panel::axisValue (int axis) const
{
    const auto* p = engine.axes[(size_t) axis];
    return p != nullptr ? p->getValue() : 0.0f;
}

void Panel::writeAxis (int axis, float value)
{
    if (auto* p = engine.axes[(size_t) axis]; p != nullptr && std::isfinite (value))
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}

void Panel::moveDotTo (juce::Point<float> position)
{
    const auto values = PadSquare::of (padArea).valuesAt (position);
    writeAxis (0, values.x);
    writeAxis (1, values.y);
}

void Panel::mouseDown (const juce::MouseEvent& e)
{
    if (! padArea.contains (pixelOf (e)))
        return;

    if (vuro::compat::isPopupClick (e.mods))
    {
        if (midiLearn)
            midiLearn ({ 0, 1, 2, 3 }, "THE PAD", this);
        return;
    }

    if (! engine.isOn())
    {
        say ("PAD IS OFF  |  PRESS ON");
        return;
    }

    engine.pressDot();

    // Z's drag wins over Shift's; in CORNERS mode Z and W have no drag.
    dragAxis = -1;
    if (! engine.isCorners())
    {
        if (vuro::keys::dragsDepth (e.mods))
            dragAxis = zAxis;
        else if (e.mods.isShiftDown())
            dragAxis = wAxis;
    }

    if (dragAxis >= 0)
    {
        dragStartValue = axisValue (dragAxis);
        dragStartY = pixelOf (e).y;
    }
    else
    {
        moveDotTo (e.position);
    }
}

void Panel::mouseDrag (const juce::MouseEvent& e)
{
    if (! engine.handOn)
        return;

    if (dragAxis >= 0)
    {
        // One pad height covers the whole range.
        const float travel = (float) (dragStartY - pixelOf (e).y) / (float) juce::jmax (1, padArea.getHeight());
        writeAxis (dragAxis, dragStartValue + travel);
        return;
    }
    moveDotTo (e.position);
}

void Panel::mouseUp (const juce::MouseEvent&)
{
    dragAxis = -1;
    engine.releaseDot();
}

void Panel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! padArea.contains (pixelOf (e)) || engine.isCorners())
        return;

    const int axis = e.mods.isShiftDown() ? wAxis : zAxis;
    if (engine.axes[(size_t) axis] == nullptr)
        return;

    const float delta = std::abs (wheel.deltaY) > std::abs (wheel.deltaX) ? wheel.deltaY : wheel.deltaX;
    writeAxis (axis, axisValue (axis) + 0.5f * delta);
}

bool Panel::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool bare = ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown());
    if (key.getKeyCode() == juce::KeyPress::escapeKey && bare && onClose && ! (learnArmed && learnArmed()))
    {
        onClose();
        return true;
    }
    return false;
}

void Panel::timerCallback()
{
    const float x = axisValue (0);
    const float y = axisValue (1);
    // A value that is not a number never equals anything, so it counts as a move.
    if (! (x == lastX) || ! (y == lastY))
    {
        lastX = x;
        lastY = y;
        trail[(size_t) trailHead] = { x, y, 0.0f };
        trailHead = (trailHead + 1) % trailLength;
    }

    for (auto& point : trail)
        point.age = juce::jmin (1.0f, point.age + 0.04f);

    if (engine.changeCount != lastChangeCount)
    {
        lastChangeCount = engine.changeCount;
        refresh();
        return;
    }

    const auto area = padArea.expanded (4).getIntersection (getLocalBounds());
    if (! area.isEmpty())
        repaint (area);
}
} // namespace vuro::pad
