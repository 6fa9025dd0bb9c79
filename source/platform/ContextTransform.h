#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace vuro::compat
{
/** The whole transform from the user space of `g` to the pixels of the image it paints into,
    where it can be known: for JUCE's software renderer, which paints every window and image of
    this program. Nothing for any other kind of context. JUCE 7.0.5 offers no public way to ask
    it (a context tells its physical pixel scale, not where its origin falls on the pixels). */
std::optional<juce::AffineTransform> deviceTransform (juce::Graphics& g);

/** `g.drawImageTransformed (image, transform)` for an opaque `image` (RGB, or ARGB whose every
    alpha is 255), done by copying its rows straight into the image `g` paints into: the
    renderer sets such pixels one at a time through an edge table, several times slower than a
    copy of the same bytes. The pixels are the same, byte for byte. Done, and true, only where the
    result is a plain copy: JUCE's software renderer painting into an RGB or ARGB image, a clip
    made of whole-pixel rectangles, the context's opacity whole and `transform` taking the image
    to a whole-pixel translation on the target as the renderer rounds it. False, and nothing
    painted, anywhere else: the caller then draws the image itself. */
bool copyOpaqueImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform);

/** The pixels of `area` (in the pixels of the image `g` paints into) as a sub-image sharing
    them, where `g` is JUCE's software renderer painting into an RGB or ARGB image and its clip
    holds every pixel of the area: what is read there is what lies beneath whatever `g` paints
    next, and what is written there shows as painted. Invalid anywhere else. */
juce::Image clipPixels (juce::Graphics& g, juce::Rectangle<int> area);
} // namespace vuro::compat
