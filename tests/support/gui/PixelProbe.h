#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>

namespace vt::test
{
/** Paints `component` and its children into an opaque image of its size times `scale`,
    filled first with `background` (so translucent paint composites onto a known colour). A
    scale of 4 makes thin lines and small dots wide enough to probe whole pixels of them. */
juce::Image paintOnto (juce::Component& component, juce::Colour background, int scale = 1);

/** Paints with a routine of your own into an opaque image of the given size times `scale`;
    the routine draws in unscaled coordinates. */
juce::Image paintWith (int width, int height, juce::Colour background, const std::function<void (juce::Graphics&)>& paint,
                       int scale = 1);

/** The un-premultiplied colour of the pixel (x, y). */
juce::Colour pixel (const juce::Image& image, int x, int y);

/** Every channel of `actual` within `tolerance` of `expected` (alpha included). */
::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance = 2);

/** `top` composited over the opaque `background`: what a translucent paint leaves. */
juce::Colour over (juce::Colour top, juce::Colour background);

/** How many pixels of `area` are within `tolerance` of `colour` (alpha ignored). */
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 2);

/** The largest channel difference between two colours (alpha ignored). */
int channelDistance (juce::Colour a, juce::Colour b);

/** The relative luminance of a colour, 0..1: "lit is brighter than unlit" compares these. */
double lightness (juce::Colour colour);

/** The mean colour of an area. */
juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area);

/** Same size and every pixel the same. */
bool sameImage (const juce::Image& a, const juce::Image& b);
} // namespace vt::test
