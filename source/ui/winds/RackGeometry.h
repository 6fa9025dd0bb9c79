#pragma once

#include "ui/winds/ModuleLookup.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

// DI RAZUR's floor in pixels: a grid of cells on which module boxes stand, the jacks down their
// sides, the knob grid inside them, and the searches that map a point to what lies under it.
// Pure functions of a patch and a point, so the view, its menus and its painting share one
// definition and tests can walk them as tables.
namespace vuro::tolvane::ui
{
namespace rackFloor
{
inline constexpr int columns = 8;
inline constexpr int rows = 4;
inline constexpr float cellWidth = 144.0f;
inline constexpr float cellHeight = 104.0f;
inline constexpr float width = columns * cellWidth;    // 1152
inline constexpr float height = rows * cellHeight;     // 416; the help line lives below

inline constexpr float boxInset = 4.0f;      // a box stands this far inside its cells
inline constexpr float boxHeight = 96.0f;
inline constexpr float titleHeight = 17.0f;
inline constexpr float jackInset = 6.0f;     // jack centres from the box's side
inline constexpr float jackTop = 26.0f;      // first jack centre below the box top
inline constexpr float jackPitch = 17.0f;
inline constexpr float jackReach = 8.0f;     // a point strictly nearer than this is on the jack
inline constexpr float knobMargin = 26.0f;   // the knob grid's left edge inside the box
inline constexpr float knobTop = 34.0f;      // 17 title + 6 gap + 11 knob radius
inline constexpr float knobPitchY = 38.0f;
inline constexpr float knobMinPitch = 28.0f;
inline constexpr float knobHitHalfWidth = 15.0f;
inline constexpr float knobHitHalfHeight = 13.0f;
inline constexpr int searchRings = 12;       // rings 0..11 around the start cell
} // namespace rackFloor

/** A floor cell (column, row). */
using Cell = juce::Point<int>;

/** One jack of a module: its id and the input or output index. */
struct Jack
{
    int module = -1;
    int port = -1;

    bool operator== (const Jack& other) const noexcept { return module == other.module && port == other.port; }
};

/** One knob of a module: its id and the knob index. */
struct KnobRef
{
    int module = -1;
    int knob = -1;

    bool operator== (const KnobRef& other) const noexcept { return module == other.module && knob == other.knob; }
};

/** A float position to the nearest whole number, a half to the even neighbour. */
int nearestEven (double value) noexcept;

/** The box of a module at its (possibly fractional) column and row. */
juce::Rectangle<float> moduleBox (const Module& module);

juce::Point<float> inputJackCentre (juce::Rectangle<float> box, int input);
juce::Point<float> outputJackCentre (juce::Rectangle<float> box, int output);

/** How many knobs one grid row of a box holds (3 in one column, 8 in two, at least 1). */
int knobColumns (juce::Rectangle<float> box);

juce::Point<float> knobCentre (juce::Rectangle<float> box, int knob);

/** The knob's hit box: 30 x 26 around its centre, right and bottom edges outside. */
bool inKnobHitBox (juce::Point<float> centre, juce::Point<float> point);

bool onJack (juce::Point<float> centre, juce::Point<float> point);

/** The title bar of a box holds the point (the box itself is tested first). */
bool inTitleBar (juce::Rectangle<float> box, juce::Point<float> point);

/** The cell under a point: the integer parts of x / 144 and y / 104. */
Cell cellAt (juce::Point<float> point);

// Hit tests over a patch, in patch order. Jacks and knobs: the first module in patch order
// wins; boxes: the last (the later of two overlapping boxes is drawn on top).
std::optional<Jack> inputAt (const Patch& patch, juce::Point<float> point);
std::optional<Jack> outputAt (const Patch& patch, juce::Point<float> point);
std::optional<KnobRef> knobAt (const Patch& patch, juce::Point<float> point);
std::optional<int> moduleAt (const Patch& patch, juce::Point<float> point);

/** The front role a new module of `type` takes in `patch`: its type's role while no module
    of the patch holds it (an ENV takes AMP ENV, else FILTER ENV), else none (-1). */
int roleFor (int type, const Patch& patch);

/** The first free cell for a module `width` columns wide, in rings 0..11 around the start
    cell: each ring's rows from top to bottom, all of its top and bottom row from left to
    right, only its two side cells in between. A cell is free when no module but `ignoreId`
    stands on its row with columns that overlap; module positions count to the nearest whole
    cell, a half to the even one. Nothing when every candidate is taken. */
std::optional<Cell> findFreeCell (const Patch& patch, int column, int row, int width, int ignoreId);
} // namespace vuro::tolvane::ui
