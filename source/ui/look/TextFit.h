#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// Fitting short texts into the boxes the pictures give them: a line narrowed, then shortened
// where a reader loses least; a row of captions that share the room between their controls.
// Pure functions of the texts' widths, so they are tested as tables with any measure.
namespace vuro::torvella::textfit
{
/** How wide a text is drawn at its natural width, in pixels. */
using Measure = std::function<float (const juce::String&)>;

/** The measure of a font. */
Measure widthIn (const juce::Font& font);

/** A line as it is drawn: the text, whole or shortened with an ellipsis (the one glyph U+2026),
    and the horizontal scale it is drawn at, 1 or less. */
struct Line
{
    juce::String text;
    float scale = 1.0f;

    bool operator== (const Line& other) const noexcept { return text == other.text && scale == other.scale; }
};

/** `text` in a box `width` pixels wide: whole, narrowed down to `minScale` when it must be;
    when it is still too wide, cut after its last whole word that fits with the ellipsis (narrowed
    as far as need be), or, when not even the first word does, after as many letters as fit; empty
    when not even the ellipsis fits. Trailing blanks and separators before the ellipsis are dropped. */
Line fitLine (const juce::String& text, float width, const Measure& measure, float minScale);

/** Draws a fitted line in `area` in `font` narrowed to the line's scale. */
void drawLine (juce::Graphics& g, const Line& line, const juce::Font& font, juce::Rectangle<float> area, juce::Justification justification);

/** The widths of a row of captions, each centred on its control: `centres` from left to right,
    `natural` the captions' own widths. A caption keeps its own width while it stays `gap`
    pixels clear of its neighbours' and inside `left` .. `right`; two that would come closer
    share the room between their centres in proportion to their own widths (so a row squeezed
    together is narrowed alike), and what one of them does not need the other may take. Never
    wider than its own width, never below 0. */
std::vector<float> shareRow (const std::vector<float>& centres, const std::vector<float>& natural, float left, float right, float gap);

/** A caption's place along a row: its left edge and its width. */
struct Span
{
    float x = 0.0f;
    float width = 0.0f;
};

/** A row of captions, each wanting to be centred on its control (`centres` from left to right,
    `natural` their own widths), laid out inside `left` .. `right` with at least `gap` between
    neighbours. At the largest common scale, from 1 down to `minScale`, at which they all fit
    with each still over its own control's centre: each as near centred as its neighbours let it
    (a caption beside a short one leans into the room that one leaves). When no scale does, each
    is centred on its control in its share of the row (shareRow), to be cut there. */
std::vector<Span> packRow (const std::vector<float>& centres, const std::vector<float>& natural, float left, float right, float gap,
                           float minScale);
} // namespace vuro::torvella::textfit
