#pragma once

#include "ui/look/RowRuns.h"

#include <juce_graphics/juce_graphics.h>

namespace vuro::anima::exact
{
/** Fills into an ARGB image that give, pixel for pixel, what JUCE's software renderer gives for
    the same call through a `juce::Graphics` on the image with `transform` (user space to the
    image's pixels, a scale and a translation) and nothing clipped; only faster. The renderer
    blends a solid colour over the pixels a shape covers wholly one at a time, and works a
    gradient out pixel by pixel: here those pixels are done several at a time with the same
    integer arithmetic, and the pixels a shape covers in part are left to the renderer (or
    blended as it blends them). */

/** Blends `colour` (premultiplied) over `count` pixels as the renderer blends a solid colour
    over a pixel it covers wholly: each channel becomes the colour's plus the pixel's times
    (256 - the colour's alpha) / 256, rounded down, at most 255. */
void blend (juce::PixelARGB* pixels, int count, juce::PixelARGB colour) noexcept;

/** Sets `count` pixels to `colour`, several at a time. */
void set (juce::PixelARGB* pixels, int count, juce::PixelARGB colour) noexcept;

/** `g.fillRect (area)` in `colour`. */
void fillRect (juce::Image& image, const juce::AffineTransform& transform, juce::Rectangle<float> area, juce::Colour colour);

/** `g.fillRoundedRectangle (area, corner)` in `colour`. */
void fillRoundedRect (juce::Image& image, const juce::AffineTransform& transform, juce::Rectangle<float> area, float corner,
                      juce::Colour colour);

/** The same fills onto a picture held as runs, as onto an image of its size with no pixel
    clipped: each run a stretch of a row covers is blended once. Where the shapes are flat and
    large (a texture of thin streaks, panels), a small fraction of the work per pixel. */
void fillRect (RowRuns& runs, const juce::AffineTransform& transform, juce::Rectangle<float> area, juce::Colour colour);
void fillRoundedRect (RowRuns& runs, const juce::AffineTransform& transform, juce::Rectangle<float> area, float corner, juce::Colour colour);
/** `g.fillEllipse (area)` in `colour`. */
void fillEllipse (RowRuns& runs, const juce::AffineTransform& transform, juce::Rectangle<float> area, juce::Colour colour);

/** `g.fillRect (area)` with `gradient` on `image`, which must be vertical (its two points share
    x) and opaque, and `area` must cover the image, as runs of the image's size: every pixel
    becomes its row's colour, which the renderer works out once a row, for one column. The image
    gets what the renderer paints where its rows are not one colour (their first whole pixel and
    the pixels it covers in part); the runs hold every pixel of the image as the fill leaves it. */
RowRuns fillVerticalRuns (juce::Image& image, const juce::AffineTransform& transform, juce::Rectangle<float> area,
                          const juce::ColourGradient& gradient);
/** Blends the premultiplied `source` over `count` pixels, pixel by pixel, as the renderer draws
    an ARGB image over the pixels it covers wholly at full opacity: each channel becomes the
    source's plus the pixel's times (256 - the source's alpha) / 256, rounded down, at most 255.
    Pixels whose source is wholly zero are left as they are, as that blend leaves them. */
void blendOver (juce::PixelARGB* pixels, const juce::PixelARGB* source, int count) noexcept;

/** `g.drawImageTransformed (image, transform)` for an ARGB `image`, with the context's opacity
    whole (the caller sees to it), where the image lands on the pixels of the image `g` paints
    into one for one at a whole-pixel offset and `g`'s clip holds all of it: each row blended
    straight into the target as the renderer would blend it, several pixels at a time and its
    transparent stretches skipped. Returns false, and draws nothing, anywhere else (another
    scale, an offset between pixels, a clip that cuts the image, a context that is not JUCE's
    software renderer): the caller then draws it itself. */
bool drawImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform);
/** `g.drawRect (area, thickness)` in `colour` (the colour `g` is set to, at whole opacity)
    where the frame's four sides land on whole pixels of the image `g` paints into and `g`'s clip
    holds all of them: each side's pixels blended straight into the target, a run at a time, as
    the renderer blends the pixels it covers wholly. Returns false, and draws nothing, anywhere
    else. */
bool drawRect (juce::Graphics& g, juce::Rectangle<float> area, float thickness, juce::Colour colour);
} // namespace vuro::anima::exact
