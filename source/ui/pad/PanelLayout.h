#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vuro::pad
{
/** Where everything of the PAD panel sits for a panel size, in panel coordinates. A plain
    function of the size, the mode and whether RANDOM is offered. */
struct PanelLayout
{
    juce::Rectangle<int> close;
    std::array<juce::Rectangle<int>, 4> targets;
    std::array<juce::Rectangle<int>, 4> corners;   // empty in AXES mode
    juce::Rectangle<int> on, mode, hold, reset;
    juce::Rectangle<int> templates, random;        // random empty when not offered
    juce::Rectangle<int> drive, shape, rate, size;
    juce::Rectangle<int> pad;
};

PanelLayout layoutPanel (int width, int height, bool corners, bool offerRandom);

/** The square the dot lives in: the pad area less 8 px on every side (never negative). Y
    grows upward inside it. */
struct PadSquare
{
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;

    static PadSquare of (juce::Rectangle<int> padArea);

    /** Normalised X and Y (each clamped to 0..1) of a point in panel coordinates. */
    juce::Point<float> valuesAt (juce::Point<float> p) const;
    /** The point of normalised X and Y. */
    juce::Point<float> pointOf (float x, float y) const;
    /** The square less 4 px on every side, each edge on a whole pixel; empty when too small. */
    juce::Rectangle<int> labelArea() const;
};

/** Where the value readout goes beside the dot and how its text is justified: held below the
    square's top and above its bottom, on the side of the dot that faces the middle, and no
    wider than the square's label area leaves it (its width 0 when nothing is left). */
struct ReadoutBox
{
    juce::Rectangle<int> box;
    juce::Justification justification = juce::Justification::centredLeft;
};

ReadoutBox readoutBox (const PadSquare& square, juce::Point<float> dot);
} // namespace vuro::pad
