#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace vuro::pad
{
/** The PAD panel's look, filled by the editor from the current skin and handed to the panel by
    value, so the panel knows no skin of its own. Unfilled, it draws in its own dark colours and
    the framework's default font. */
struct Style
{
    juce::String name { "PAD" };
    juce::Colour window { 0xff1b1c1a };
    juce::Colour well { 0xff111210 };
    juce::Colour ink { 0xffe8e4d8 };
    juce::Colour dimText { 0xff8a877d };
    juce::Colour accent { 0xffd9a441 };
    juce::Colour dim { 0xff3a3a36 };

    /** The body font at a height; may be empty. */
    std::function<juce::Font (float height)> font;
    /** Draws the panel's frame and title over an area; may be empty. */
    std::function<void (juce::Graphics&, juce::Rectangle<float> area, const juce::String& title)> panel;

    /** `font(height)` when set, else a plain font of that height. */
    juce::Font makeFont (float height) const { return font ? font (height) : juce::Font (height); }
};
} // namespace vuro::pad
