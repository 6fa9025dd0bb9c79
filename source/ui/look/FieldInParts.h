#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vuro::anima
{
/** Draws what `LookAndFeel::drawField (g, area, false)` draws, pixel for pixel, in two parts:
    the rounded outline band as the look-and-feel draws it, and the inside as a plain fill of
    the clip's own pixels in the well. A view repainted in a few small columns then pays for
    filling those pixels, not for a rounded shape the size of the view cut down to them. */
void drawFieldInParts (juce::Graphics& g, juce::Rectangle<float> area);
} // namespace vuro::anima
