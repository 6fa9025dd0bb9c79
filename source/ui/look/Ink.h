#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vuro::anima
{
/** The colours a picture view hands to its captions and its fault overlay, built anew in
    every paint from the current palette. The tear colours follow the plate: on a light plate
    a darker red and blue that still show, on a dark one bright red and cyan. */
struct Ink
{
    Ink (juce::Colour plateColour, juce::Colour textColour, juce::Colour warmColour, juce::Colour accentColour);

    /** Perceived brightness, 0..1: sqrt(0.241 R² + 0.691 G² + 0.068 B²) of the 0..1 channels. */
    static float brightness (juce::Colour colour) noexcept;

    juce::Colour plate;    // what captions stand on (the views pass their well, made opaque)
    juce::Colour text;     // main text and lines
    juce::Colour warm;     // a warm highlight for the views' own drawing
    juce::Colour accent;   // an accent for the views' own drawing
    juce::Colour tearA, tearB;
    bool onLight = false;  // the plate is a light colour
};
} // namespace vuro::anima
