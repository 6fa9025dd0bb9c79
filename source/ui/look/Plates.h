#pragma once

#include "ui/look/Ink.h"

#include <array>

namespace vuro::anima::plates
{
/** One caption on a translucent plate: the text's left end (its right end with `alignRight`)
    at x and its bottom near y. The font is raised to at least 14 pixels (10 when `small`).
    `dim` steps the text back toward the plate while keeping it readable. Nothing for an
    empty text. */
void plate (juce::Graphics& g, const juce::String& text, float x, float y, juce::Font font, const Ink& ink,
            bool alignRight, bool dim, bool small);

/** Where `plate` draws: its plate and its text, in the graphics' units; empty for an empty text. */
juce::Rectangle<float> plateArea (const juce::String& text, float x, float y, juce::Font font, bool alignRight, bool small);

/** Captions at three corners of `area`, 12 in from its sides: `topLeft` at the top left,
    `bottomLeft` dimmed at the bottom left, and at the bottom right `bottomRightStrong` in
    `strongFont` when it is set, else `bottomRight` dimmed. Empty texts draw nothing. */
void corners (juce::Graphics& g, juce::Rectangle<float> area, const Ink& ink, juce::Font font, juce::Font strongFont,
              const juce::String& topLeft, const juce::String& bottomLeft, const juce::String& bottomRight,
              const juce::String& bottomRightStrong);

/** The texts of `corners`: top left, bottom left, bottom right, bottom right strong. */
using CornerTexts = std::array<juce::String, 4>;

/** Where `corners` (with this area and these fonts) paints anew when its texts go from
    `before` to `after`: the top left, bottom left and bottom right captions' parts, empty for
    a caption that stays as it was. A caption whose plate keeps its place and size changes
    only in the glyphs that changed or moved, with the reach of their outlines; any other
    change takes both plates whole. */
std::array<juce::Rectangle<float>, 3> cornerChanges (juce::Rectangle<float> area, juce::Font font, juce::Font strongFont,
                                                     const CornerTexts& before, const CornerTexts& after);
} // namespace vuro::anima::plates
