#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where things stand in LA TOLVANE, the winds' front picture, and how its drags turn into
// values: pure functions of the view's size and the few values they read, so the hit test and
// the drag maths are the same for the view, its painting and the tests.
namespace vuro::torvella::ui::tolvane
{
inline constexpr int numWinds = 4;

/** The hit codes: a wind 0..3, the sun, the ice, nothing. */
inline constexpr int hitSun = 4;
inline constexpr int hitIce = 5;
inline constexpr int hitNothing = -1;

/** What one wind shows: on (ON at 0.5 or more), its LEVEL and its PAN, as read. */
struct WindState
{
    bool on = false;
    float level = 0.0f;
    float pan = 0.0f;
};

/** One moment of the picture: the view's integer size, the four winds and the CUTOFF knob
    position (0..1) of the page's wind, whose sun is shown. */
struct Scene
{
    int width = 0;
    int height = 0;
    std::array<WindState, numWinds> winds {};
    float cutoffKnob = 0.0f;

    /** The inner area's width and height: the view less a 1 px frame, never below 0. */
    float innerWidth() const noexcept;
    float innerHeight() const noexcept;
    /** The horizon: ice below it, sky above. */
    float iceLine() const noexcept;
    /** The compass point a wind (clamped to 0..3) enters from. */
    juce::Point<float> source (int wind) const noexcept;
    /** Where a wind (clamped to 0..3) lands on the ice: sideways by its PAN, each wind 3 px
        deeper than the one before. */
    juce::Point<float> landing (int wind) const noexcept;
    /** The sun's square, raised from the horizon by the CUTOFF knob position. */
    juce::Rectangle<float> sunBounds() const noexcept;
};

/** A wind's hit radius: 18 px at LEVEL 0 to 40 px at LEVEL 1 (the level clamped to 0..1). */
float hitRadius (float level) noexcept;

/** What the point touches: the nearest wind that is on within its radius of its path, the
    sun (unless a wind passes within 10 px of the point), the ice, or nothing. */
int hitTest (const Scene& scene, juce::Point<float> p) noexcept;

/** The distance from a point to a segment. */
float distanceToSegment (juce::Point<float> p, juce::Line<float> segment) noexcept;

// The drags: every new value from the value at the press and the movement since, clamped to
// its range. A view with no inner size keeps the value at the press.

/** Sideways over 0.38 of the inner width moves PAN by 1. */
float panAfterDrag (float startPan, float dx, int width) noexcept;
/** Up over 0.8 of the inner height moves LEVEL from 0 to 1. */
float levelAfterDrag (float startLevel, float dy, int height) noexcept;
/** Sideways over half the inner width moves RES from 0 to 1. */
float resAfterDrag (float startRes, float dx, int width) noexcept;
/** Up over 0.64 of the inner height moves the CUTOFF knob position from 0 to 1. */
float cutoffKnobAfterDrag (float startKnob, float dy, int height) noexcept;

// The texts of the picture's gestures.

/** The wind's name, or nothing for an index outside 0..3. */
juce::String windName (int wind);
/** "NORTE  PAN  CENTRE" (within 0.02 of the middle), "... 40% L", "... 40% R". */
juce::String panText (const juce::String& name, float pan);
/** "NORTE  LEVEL  73%". */
juce::String levelText (const juce::String& name, float level);
/** The undo step labels: "NORTE  PAN  (LA TOLVANE)", "NORTE  LEVEL  (LA TOLVANE)" for a wind
    (axis 2 sideways, 1 up and down), "NORTE  RES  (THE SUN)", "NORTE  CUTOFF  (THE SUN)" for
    the sun of wind `wind`. */
juce::String windStepLabel (int wind, int axis);
juce::String sunStepLabel (int wind, int axis);
/** The hints of the zones: the winds', the sun's, the ice's. */
juce::String windHint (int wind);
juce::String sunHint();
juce::String iceHint();
/** The top-left caption: "LA TOLVANE", then each wind that is on with its LEVEL in percent,
    or a word that every wind is still; "   HOLD" last while HOLD is on. */
juce::String topCaption (const Scene& scene, bool hold);
/** The picture's clock as minutes, seconds and thirtieths of a second: "01:05:09". */
juce::String clockText (double seconds);
} // namespace vuro::torvella::ui::tolvane
