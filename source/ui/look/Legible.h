#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vuro::legible
{
/** Relative luminance of a colour's 8-bit red, green and blue (the WCAG 2.0 formula); alpha
    is ignored. 0 for black, 1 for white. */
double luminance (juce::Colour colour) noexcept;

/** Contrast ratio of two colours, (lighter + 0.05) / (darker + 0.05): 1 to 21. */
double contrast (juce::Colour a, juce::Colour b) noexcept;

/** An opaque colour of the foreground's hue whose contrast against the background is at least
    `ratio`: the foreground itself when it already has it, else the foreground stepped in
    lightness (toward white on a dark background, toward black on a light one, where light
    means a luminance of 0.18 or more) by 1 % of the remaining distance at a time; pure white
    or black when even the end of the road does not reach the ratio. */
juce::Colour reach (juce::Colour foreground, juce::Colour background, float ratio);

/** Secondary text that steps back yet stays readable: the foreground made opaque and mixed
    35 % toward the opaque background, then raised with `reach` to a contrast of 3 when the
    mix falls short of it. Disabled buttons, switched-off layers and dim captions use it. */
juce::Colour faded (juce::Colour foreground, juce::Colour background);
} // namespace vuro::legible
