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
} // namespace vuro::compat
