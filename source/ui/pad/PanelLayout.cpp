/*
 * Turns the panel's size into the rectangles of its controls, and converts between panel points
 * and the pad's 0..1 values. `layoutPanel` cuts strips off one working rectangle, so the order of
 * the cuts decides every position and what remains becomes the pad. `PadSquare::of` insets a pad
 * area, and the resulting square gives `readoutBox` its limits. Nothing here keeps state between
 * calls.
 */
#include "ui/pad/PanelLayout.h"

#include <cmath>

namespace vuro::pad
{
namespace
{
/** Takes `amount` (at most what is there) off one side of `area`. */
juce::Rectangle<int> top (juce::Rectangle<int>& area, int amount) { return area.removeFromTop (juce::jmax (0, amount)); }
juce::Rectangle<int> left (juce::Rectangle<int>& area, int amount) { return area.removeFromLeft (juce::jmax (0, amount)); }
juce::Rectangle<int> right (juce::Rectangle<int>& area, int amount) { return area.removeFromRight (juce::jmax (0, amount)); }

/** A button inset from its cell: 1 px left and right, 2 px top and bottom. */
juce::Rectangle<int> cell (juce::Rectangle<int> r) { return r.reduced (1, 2); }
} // namespace

// For 600 x 400 the border leaves 576 x 376; the top row and its gap take 30, the left column 196,
// the drive column 128 and two gaps 20, so the pad is 232 x 346 at (218, 42). Cuts take at most
// what is there, so a small panel gives empty rectangles, not negative ones.
PanelLayout layoutPanel (int width, int height, bool corners, bool offerRandom)
{
    PanelLayout l;
    auto inner = juce::Rectangle<int> (0, 0, juce::jmax (0, width), juce::jmax (0, height)).reduced (12);

    auto topRow = top (inner, 24);
    l.close = right (topRow, 64).reduced (0, 1);
    top (inner, 6);

    auto column = left (inner, 196);
    for (size_t i = 0; i < 4; ++i)
    {
        auto row = top (column, 28).reduced (0, 2);
        if (corners)
        {
            auto corner = right (row, 28);
            left (corner, 3);
            l.corners[i] = corner;
        }
        l.targets[i] = row;
    }
    top (column, 8);

    auto switches = top (column, 26);
    // RESET takes what the three cuts leave, so no pixel of an uneven division is lost: 195 would
    // split into 48, 48, 48 and 51.
    const int quarter = switches.getWidth() / 4;
    l.on = cell (left (switches, quarter));
    l.mode = cell (left (switches, quarter));
    l.hold = cell (left (switches, quarter));
    l.reset = cell (switches);

    auto files = top (column, 26);
    if (offerRandom)
    {
        l.templates = cell (left (files, files.getWidth() / 2));
        l.random = cell (files);
    }
    else
    {
        l.templates = cell (files);
    }

    auto drive = right (inner, 128);
    l.drive = top (drive, 30);
    top (drive, 6);
    l.shape = top (drive, 24);
    top (drive, 4);
    l.rate = top (drive, 24);
    top (drive, 22);
    l.size = top (drive, 22);

    left (inner, 10);
    right (inner, 10);
    l.pad = inner;
    return l;
}

PadSquare PadSquare::of (juce::Rectangle<int> padArea)
{
    return { (float) padArea.getX() + 8.0f, (float) padArea.getY() + 8.0f, (float) juce::jmax (0, padArea.getWidth() - 16),
             (float) juce::jmax (0, padArea.getHeight() - 16) };
}

juce::Point<float> PadSquare::valuesAt (juce::Point<float> p) const
{
    // A square of no size maps everything to 0 rather than dividing by zero.
    const float x = width > 0.0f ? (p.x - left) / width : 0.0f;
    // Panel coordinates grow downward, so Y is flipped: with top 50 and height 330, a point at 50
    // gives 1 and one at 380 gives 0.
    const float y = height > 0.0f ? (top + height - p.y) / height : 0.0f;
    return { juce::jlimit (0.0f, 1.0f, x), juce::jlimit (0.0f, 1.0f, y) };
}

juce::Point<float> PadSquare::pointOf (float x, float y) const
{
    return { left + x * width, top + height - y * height };
}

juce::Rectangle<int> PadSquare::labelArea() const
{
    if (width <= 8.0f || height <= 8.0f)
        return { juce::roundToInt (left + 4.0f), juce::roundToInt (top + 4.0f), 0, 0 };
    // Each edge is rounded by itself and the size is their difference: left 50.4 and width 100.2
    // give edges 54 and 147, so 93.
    const auto x0 = (int) std::lround (left + 4.0f);
    const auto y0 = (int) std::lround (top + 4.0f);
    const auto x1 = (int) std::lround (left + width - 4.0f);
    const auto y1 = (int) std::lround (top + height - 4.0f);
    return { x0, y0, x1 - x0, y1 - y0 };
}

ReadoutBox readoutBox (const PadSquare& square, juce::Point<float> dot)
{
    constexpr float boxWidth = 236.0f;
    constexpr float boxHeight = 12.0f;

    float y;
    if (dot.y - 34.0f < square.top + 14.0f)
        y = square.top + 14.0f;
    else
        y = juce::jmin (dot.y - 34.0f, square.top + square.height - 30.0f);

    const bool rightHalf = dot.x > square.left + square.width / 2.0f;
    // 262 is the box width plus the 26 px gap. With the square at 226, 216 wide, a dot at 400 puts
    // the box at 138 to 374; the labels begin at 230, so 230 to 374 remains.
    const float x = rightHalf ? dot.x - 262.0f : dot.x + 26.0f;
    // Held inside the square's labels, so a long readout is shortened there rather than
    // written over the panel's other texts.
    const juce::Rectangle<int> beside { (int) std::lround (x), (int) std::lround (y), (int) boxWidth, (int) boxHeight };
    const auto labels = square.labelArea();
    const auto box = beside.withLeft (std::max (beside.getX(), labels.getX())).withRight (std::min (beside.getRight(), labels.getRight()));
    return { box, rightHalf ? juce::Justification::centredRight : juce::Justification::centredLeft };
}
} // namespace vuro::pad
