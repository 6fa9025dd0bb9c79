#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// Where things stand on the ferry strip, in the strip's own pixels: the eight shore cells and
// the ferry line of the ferry face, the square pad, its corners and corner rows of the pad
// face, and what a press at a point starts. Pure functions of the strip's size and the values.
namespace vuro::torvella::ui::ferry
{
inline constexpr int numCells = 8;
inline constexpr float cellHeight = 30.0f;   // cells span y 0..30
inline constexpr float lineY = 43.0f;        // the ferry line
inline constexpr float dragTop = 32.0f;      // a press from here down moves the ferry
inline constexpr float rowsLeft = 160.0f;    // the corner rows of the pad face
inline constexpr float rowPitch = 21.0f;
inline constexpr float rowHeight = 19.0f;
inline constexpr float puckReach = 4.0f;     // the puck can be grabbed this far outside the square

/** The route's last shore (1..7) from ROUTE's plain value: its integer part 0..6, plus one. */
int routeEnd (float routeValue) noexcept;

/** Cell i (0..7) of a strip `w` wide: (i c + 2, 0, c - 4, 30) with c = w / 8. */
juce::Rectangle<float> cellArea (float w, int i) noexcept;

/** The x of ferry position p (0..1) on a route ending at shore `end`. */
float ferryX (float w, int end, float p) noexcept;

/** The ferry position (0..1) of x on a route ending at shore `end`. */
float ferryPosition (float w, int end, float x) noexcept;

/** The side of the pad's square in a strip `h` high: min(h - 1, 131), at least 1. */
float padSide (float h) noexcept;

/** The pixel point of pad value (X, Y), both 0..1, Y growing upward. */
juce::Point<float> padPoint (float side, juce::Point<float> value) noexcept;

/** The pad value (each 0..1) under pixel point `at`. */
juce::Point<float> padValue (float side, juce::Point<float> at) noexcept;

/** Corner i (0 W, 1 X, 2 Y, 3 Z) as a pad value: (0, 0), (1, 0), (0, 1), (1, 1). */
juce::Point<float> corner (int i) noexcept;

/** The puck's weights on corners W, X, Y, Z (bilinear; they sum to 1). */
std::array<float, 4> cornerWeights (juce::Point<float> puck) noexcept;

/** Corner row i (0..3) right of the square: (160, 21 i, w - 160, 19). */
juce::Rectangle<float> cornerRow (float w, int i) noexcept;

/** What a press does. */
struct Press
{
    enum Kind
    {
        nothing,
        ferryDrag,   // the ferry follows the mouse
        puckDrag,    // the puck follows the mouse
        knobs,       // shore A or corner W: always the knobs, only a line on the status
        shoreMenu    // the shore menu of `slot`
    };

    Kind kind = nothing;
    int slot = 0;

    bool operator== (const Press& other) const noexcept { return kind == other.kind && slot == other.slot; }
};

/** What a left press at `at` does on a strip `w` by `h` showing the pad face or the ferry face. */
Press pressAt (bool padFace, float w, float h, juce::Point<float> at) noexcept;

/** The tide's orbit on the pad as 97 pad values (each 0..1), the last closing the loop: shape
    0 SINE circles the centre, 1 RAMP draws a figure eight about it, 2 STEP jumps from corner to
    corner (W, X, Z, Y), 3 HOLD rests on each corner and glides to the next. The centre is
    kept inside 0.3..0.7. */
std::vector<juce::Point<float>> tideOrbit (int shape, juce::Point<float> centre);
} // namespace vuro::torvella::ui::ferry
