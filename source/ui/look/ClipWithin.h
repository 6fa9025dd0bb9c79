#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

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

/** Whether any pixel of `g`'s clip lies in `area` (the context's coordinates, taken to the
    display pixels it touches). The context's own clipRegionIntersects looks at the clip's
    bounds alone once it is scaled, and a tick's few small repaints far apart have bounds over
    most of a view; this looks at the clip rectangle by rectangle at any scale. */
bool clipMeets (juce::Graphics& g, juce::Rectangle<int> area);

/** Reduces `g`'s clip to the pixels a mark within `area` may touch, the ones mayShowIn looks
    at; false when none of them is left. The renderer lays out a path's coverage over the
    clip's whole bounds, and clips it to each of the clip's rectangles after: under a tick's few
    small repaints far apart, a small mark drawn after this costs what its own pixels do. The
    caller saves and restores the state around it. */
bool clipToMark (juce::Graphics& g, juce::Rectangle<float> area);

/** Calls `paint (g)` once for every piece of `g`'s clip, the clip reduced to that piece alone:
    the clip is cut across its rows, and each run of rows across its columns, wherever a part
    of its bounds holds none of it (looked for down to `band` units, or a sixteenth of the
    bounds when that is more). The renderer lays a shape's coverage over the clip's whole
    bounds and cuts it by every gap after: a shape drawn in each piece costs what the piece
    does. Each pixel of the clip lies in one piece (where two pieces' pixels meet, the part
    between them holds none of the clip), so a shape drawn this way leaves the pixels one
    drawing leaves, but for the renderer's rounding at the right end of a clip's bounds: where
    a shape runs on past a piece's last column, that column's cover comes one step short.
    Restores the clip after each call. */
template <class Paint>
void inClipRuns (juce::Graphics& g, int band, Paint&& paint);

/** `g.drawText (text, area, justification, useEllipsesIfTooBig)`, pixel for pixel, drawing
    only the glyphs that can show in the clip: a caption across a picture repainted in a few
    small areas otherwise looks up and clips every one of its glyphs to draw two of them. */
void drawTextInClip (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification,
                     bool useEllipsesIfTooBig);

namespace detail
{
/** Cuts `g`'s clip across one axis (rows when `acrossRows`) into runs of the clip, and calls
    `each` with the clip reduced to each run: halves of the clip's bounds that hold any of it
    are halved again down to `band` units, and the pieces that do, next to each other, make a
    run. A few small areas far apart are found in a few tests each. */
template <class Each>
void clipRunsAlong (juce::Graphics& g, int band, bool acrossRows, Each&& each)
{
    const auto bounds = g.getClipBounds();
    const auto part = [&] (int a, int b) { return acrossRows ? bounds.withTop (a).withBottom (b) : bounds.withLeft (a).withRight (b); };
    int runStart = 0, runEnd = 0;   // the run being gathered; empty when they are equal
    const auto flush = [&] {
        if (runStart < runEnd)
        {
            juce::Graphics::ScopedSaveState saved (g);
            if (g.reduceClipRegion (part (runStart, runEnd)))
                each (g);
        }
        runStart = runEnd = 0;
    };
    const int from = acrossRows ? bounds.getY() : bounds.getX();
    const int to = acrossRows ? bounds.getBottom() : bounds.getRight();
    // A clip that fills its bounds (a whole paint) is halved down to every piece: a sixteenth
    // of the bounds at the least keeps that to a few dozen tests.
    const int leaf = std::max (band, (to - from) / 16);
    const auto visit = [&] (auto&& self, int a, int b) -> void {
        if (! clipMeets (g, part (a, b)))
        {
            flush();
            return;
        }
        if (b - a > leaf)
        {
            const int middle = a + (b - a) / 2;
            self (self, a, middle);
            self (self, middle, b);
            return;
        }
        if (runStart == runEnd)
            runStart = a;
        runEnd = b;
    };
    if (from < to)
        visit (visit, from, to);
    flush();
}
} // namespace detail

template <class Paint>
void inClipRuns (juce::Graphics& g, int band, Paint&& paint)
{
    if (g.isClipEmpty() || band <= 0)
        return;
    detail::clipRunsAlong (g, band, true, [&] (juce::Graphics& rows) { detail::clipRunsAlong (rows, band, false, paint); });
}
} // namespace vuro::anima
