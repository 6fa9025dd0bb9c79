#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vuro::anima
{
/** Whether every pixel `g` may still paint is one that `area` (the context's coordinates)
    touches, at the context's scale: a component that lies beneath an opaque one covering
    `area` then has nothing to paint that would show. Where the area's edges fall between
    pixels, the pixels they cross count as touched; the answer errs only towards false (an
    edge that barely enters a pixel may leave it counted as outside), never the other way. */
bool clipWithin (juce::Graphics& g, juce::Rectangle<int> area);

/** Whether a mark within `area` (grown by a pixel for anti-aliasing) can show in a paint whose
    clip has these bounds, both in the context's coordinates. A canvas painted for many small
    repaints skips what lies elsewhere rather than drawing it to be clipped away. */
inline bool mayShow (juce::Rectangle<int> clipBounds, juce::Rectangle<float> area)
{
    return clipBounds.toFloat().intersects (area.expanded (1.0f));
}
/** Whether a mark within `area` (the context's coordinates, grown for anti-aliasing) can show
    in `g`'s clip, looked at rectangle by rectangle rather than by its bounds alone: a tick's
    few small repaints far apart have bounds over most of the canvas, and what lies between
    them is skipped rather than drawn to be clipped away. Errs only towards true. */
bool mayShowIn (juce::Graphics& g, juce::Rectangle<float> area);

/** Reduces `g`'s clip to the pixels a mark within `area` may touch, the ones mayShowIn looks
    at; false when none of them is left. The renderer lays out a path's coverage over the
    clip's whole bounds, and clips it to each of the clip's rectangles after: under a tick's few
    small repaints far apart, a small mark drawn after this costs what its own pixels do. The
    caller saves and restores the state around it. */
bool clipToMark (juce::Graphics& g, juce::Rectangle<float> area);

/** `g.drawText (text, area, justification, useEllipsesIfTooBig)`, pixel for pixel, drawing
    only the glyphs that can show in the clip: a caption across a picture repainted in a few
    small areas otherwise looks up and clips every one of its glyphs to draw two of them. */
void drawTextInClip (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification,
                     bool useEllipsesIfTooBig);
} // namespace vuro::anima
