#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace vuro::anima
{
class Touch;

/** One gesture's movement as a zone's drag action sees it. */
struct Drag
{
    juce::Point<float> start;      // the press point
    juce::Point<float> offset;     // the movement so far, in whole pixels, times the fine factor
    juce::Point<float> position;   // start + offset
    int axis = 0;                  // 0 not decided yet, 1 vertical, 2 horizontal
    bool fromWheel = false;
};

/** A named area of a picture view that takes gestures. Every callback may be empty: a zone
    without `hit` is never found, one without `drag` takes no drags or wheel turns. */
struct Zone
{
    juce::String name;
    juce::String hint;                                   // shown while hovered and no gesture text is set
    std::function<bool (juce::Point<float>)> hit;
    bool twoAxis = false;                                // may be dragged sideways as well as up and down
    int cursor = juce::MouseCursor::NormalCursor;        // the normal cursor means the view's own
    std::function<void (juce::Point<float>)> press;
    std::function<void (const Drag&, Touch&)> drag;
    std::function<juce::String (int axis)> label;        // names the gesture's undo step
    std::function<juce::RangedAudioParameter* (int axis)> param;   // what MIDI learn takes
};

/** Routes a picture view's mouse to its zones, so one view carries many draggable controls
    without child components. A gesture, from a press to the owner's release (or one wheel
    turn), makes one undo step: `onName` is called once, with the zone's label, on the first
    movement that counts, and every parameter the zone sets stays inside one change gesture
    until `endGesture`.

    The owner forwards its mouse events (moves through `mouseMove`, which keeps `hover` and
    the cursor), calls `endGesture` and clears `active` on release, and calls `onDouble` on a
    double click over a zone. `onName` must leave the parameter tree's pending writes in the
    step before it (flush it) and then open the named step. Message thread only. */
class Touch
{
public:
    Touch() = default;

    /** A press on a zone starts a gesture (true); a popup click only offers the zone's
        parameter to `onLearn` and never starts one (false). */
    bool mouseDown (const juce::MouseEvent& e);

    /** Moves the active gesture: true when the event was used as a drag. The gesture waits
        for 2 pixels of movement (5 for a two-axis zone, which then picks the axis it moves
        along most); with shift held movement counts a quarter. */
    bool mouseDrag (const juce::MouseEvent& e);

    /** One wheel turn over a zone with a drag action: a complete gesture of its own, moved
        up by deltaY times `wheelScale` (times `fine` with shift). True when a zone took it. */
    bool mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);

    /** What zone drag actions call: sets `parameter` to a plain value, opening its change
        gesture the first time in this gesture. A null parameter, or a value that is not a
        finite number (a mapping over an empty area), changes nothing. */
    void set (juce::RangedAudioParameter* parameter, float value);

    /** Ends every change gesture the gesture opened (in the order they began) and clears the
        gesture text and the named flag. */
    void endGesture();

    /** The first zone that has a hit test and accepts the point, or none. */
    const Zone* zoneAt (juce::Point<float> point) const;

    /** A pointer move over the owner: the zone at `point` becomes the hovered one and the
        owner shows its cursor. True when the hovered zone changed (the owner repaints). */
    bool mouseMove (juce::Component& owner, juce::Point<float> point);

    /** The cursor a zone asks for; the normal one for none. */
    static juce::MouseCursor cursorOf (const Zone* zone);

    std::vector<Zone> zones;   // filled once by the owner; the first match wins
    std::function<void (const juce::String&)> onName;
    std::function<void()> onDouble;
    std::function<void (juce::RangedAudioParameter*, const juce::MouseEvent&)> onLearn;
    juce::String text;         // a readout a drag action may set; cleared at every gesture's end
    float fine = 0.25f;        // movement factor while shift is held
    float wheelScale = 60.0f;  // drag pixels per wheel unit
    const Zone* hover = nullptr;
    const Zone* active = nullptr;
    bool moved = false;        // the gesture has named its undo step
    Drag drag;
    std::vector<juce::RangedAudioParameter*> touched;

private:
    JUCE_DECLARE_NON_COPYABLE (Touch)
};
} // namespace vuro::anima
