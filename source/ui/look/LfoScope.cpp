/*
 * Keeps the latest values in a ring and strokes them as a polyline in a field box. A push
 * overwrites the slot at `next`, the oldest, and moves `next` on, so reading from `next` onward
 * yields the values oldest first. Whether the LFO is on is asked anew at each push and each paint;
 * the push remembers its answer to skip needless repaints.
 */
#include "ui/look/LfoScope.h"

#include "params/MainRows.h"
#include "ui/look/LookAndFeel.h"

#include <algorithm>

namespace vuro::torvella::ui
{
namespace
{
/** The plot area inside the field box: left edge at 5, centre line at cy. */
struct Plot
{
    float width = 0.0f, height = 0.0f, cy = 0.0f;
};

// A 130 x 48 component gives width 120, height 40 and cy 24, so the trace spans 5 to 125 across
// and 4 to 44 down. Tiny components clamp to 0 rather than going negative.
Plot plotOf (const juce::Component& c)
{
    Plot p;
    p.width = juce::jmax (0.0f, (float) c.getWidth() - 2.0f - 8.0f);
    p.height = juce::jmax (0.0f, (float) c.getHeight() - 2.0f - 6.0f);
    p.cy = p.height / 2.0f + 4.0f;
    return p;
}
} // namespace

LfoScope::LfoScope (int lfoIndex, std::function<float (int row)> raw)
    : lfo (juce::jlimit (0, row::numLfos - 1, lfoIndex)), rawValue (std::move (raw))
{
    setInterceptsMouseClicks (false, false);
}

void LfoScope::push (float value)
{
    // A history of one value scrolls into the very same trace.
    const bool still = std::all_of (history.begin(), history.end(), [value] (float v) { return v == value; });
    history[(size_t) next] = value;
    next = (next + 1) % historySize;

    const bool on = isLfoOn();
    // The trace's colour depends on ON, so a flat trace still needs a repaint when ON changes.
    if (still && on == pushedOn)
        return;
    pushedOn = on;
    repaint();
}

bool LfoScope::isLfoOn() const
{
    // Without a callback the LFO counts as off.
    return rawValue != nullptr && rawValue (row::lfoOn (lfo)) > 0.5f;
}

std::array<juce::Point<float>, LfoScope::historySize> LfoScope::tracePoints() const
{
    const auto plot = plotOf (*this);
    std::array<juce::Point<float>, historySize> points;
    for (int i = 0; i < historySize; ++i)
    {
        const float v = history[(size_t) ((next + i) % historySize)];
        // y grows downward, so the value is subtracted: with height 40 and cy 24, 1 lands at 4 and
        // -1 at 44.
        points[(size_t) i] = { 5.0f + (float) i * plot.width / (float) (historySize - 1), plot.cy - plot.height / 2.0f * v };
    }
    return points;
}

void LfoScope::paint (juce::Graphics& g)
{
    const auto& p = currentPalette();
    const auto plot = plotOf (*this);

    LookAndFeel::drawField (g, { 1.0f, 1.0f, juce::jmax (0.0f, (float) getWidth() - 2.0f),
                                 juce::jmax (0.0f, (float) getHeight() - 2.0f) }, false);

    if (plot.width > 0.0f)
    {
        g.setColour (p.dim);
        g.fillRect (juce::Rectangle<float> (5.0f, (float) std::round (plot.cy), plot.width, 1.0f));
    }

    const auto points = tracePoints();
    juce::Path trace;
    trace.startNewSubPath (points.front());
    for (size_t i = 1; i < points.size(); ++i)
        trace.lineTo (points[i]);

    const auto colour = isLfoOn() ? p.accent.withAlpha ((juce::uint8) 230) : p.dimText.withAlpha ((juce::uint8) 115);
    g.setColour (colour);
    g.strokePath (trace, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    // A dot 4 units across marks the newest value, the last point.
    g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (points.back()));
}
} // namespace vuro::torvella::ui
