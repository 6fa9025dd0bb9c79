/*
 * Paints a button as one line icon over an optional accent fill. paintButton chooses a colour from
 * the button's state, sets it on the context and hands the box's corner to drawIcon, which picks a
 * helper by index. The helpers set no colour of their own and measure from that corner, so the
 * caller must set the colour before drawing an icon.
 */
#include "ui/look/IconKey.h"

#include "ui/look/Angles.h"
#include "ui/look/Palette.h"

namespace vuro::torvella::ui
{
namespace
{
constexpr float line = 1.3f;
constexpr float pi = juce::MathConstants<float>::pi;

void dot (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

void die (juce::Graphics& g, juce::Point<float> o)
{
    g.drawRoundedRectangle (o.x, o.y, 14.0f, 14.0f, 2.5f, line);
    for (const auto pip : { juce::Point<float> (3.92f, 3.92f), { 10.08f, 3.92f }, { 7.0f, 7.0f },
                            { 3.92f, 10.08f }, { 10.08f, 10.08f } })
        dot (g, o + pip, 2.4f);
}

/** An arc around (7, 8.5) from `from` to `to` with an arrow head at its end; s = 1 points
    the head left (UNDO), s = -1 right (REDO). */
void turnArrow (juce::Graphics& g, juce::Point<float> o, float from, float to, float s)
{
    const juce::Point<float> c = o + juce::Point<float> (7.0f, 8.5f);
    juce::Path arc;
    // Angles run clockwise from the top, so undo's 1.2 to -1.9 sweeps anticlockwise over the top
    // and redo's negated pair sweeps the other way.
    arc.addCentredArc (c.x, c.y, 5.5f, 5.0f, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The arc's own end point, by the same centre and radii. For undo, to = -1.9 lands near (1.8,
    // 10.1) in the box; a change to the radii above must be made here too.
    const juce::Point<float> e (c.x + 5.5f * std::sin (to), c.y - 5.0f * std::cos (to));
    juce::Path head;
    // s flips the x offsets alone, which makes redo's head the mirror image of undo's.
    head.addTriangle (e.x - 3.2f * s, e.y - 2.6f, e.x + 1.2f * s, e.y + 1.4f, e.x - 3.4f * s, e.y + 2.4f);
    g.fillPath (head);
}

void clock (juce::Graphics& g, juce::Point<float> o)
{
    const auto c = o + juce::Point<float> (7.0f, 7.0f);
    g.drawEllipse (o.x, o.y, 14.0f, 14.0f, line);
    g.drawLine (c.x, c.y, c.x, o.y + 3.0f, line);
    g.drawLine (c.x, c.y, c.x + 3.5f, c.y + 1.5f, line);
}

void resetDial (juce::Graphics& g, juce::Point<float> o)
{
    const auto c = o + juce::Point<float> (7.0f, 7.0f);
    g.drawEllipse (o.x + 2.0f, o.y + 2.0f, 10.0f, 10.0f, line);
    // Hand and dot share the angle -2.4, so the dot at distance 7.4 continues the hand's line
    // outside the circle of radius 5.
    g.drawLine ({ c, pointAt (c, 4.0f, -2.4f) }, 1.4f);
    dot (g, pointAt (c, 7.4f, -2.4f), 2.2f);
}

void socket (juce::Graphics& g, juce::Point<float> o)
{
    const auto c = o + juce::Point<float> (7.0f, 7.0f);
    g.drawEllipse (o.x, o.y, 14.0f, 14.0f, line);
    // Pins sit 1.1 radians apart, symmetric about pi. They span 4.4 radians and leave a gap of
    // about 1.88 opposite, where the notch below goes.
    for (const float a : { pi - 2.2f, pi - 1.1f, pi, pi + 1.1f, pi + 2.2f })
        dot (g, pointAt (c, 4.0f, a), 2.2f);
    g.fillRect (juce::Rectangle<float> (c.x - 1.3f, o.y + 0.6f, 2.6f, 2.0f));
}

void padSquare (juce::Graphics& g, juce::Point<float> o)
{
    g.drawRoundedRectangle (o.x + 0.5f, o.y + 0.5f, 13.0f, 13.0f, 2.0f, line);
    // The puck's place, which both lines pass through: moving px or py moves the crossing and the
    // dot together.
    const float px = o.x + 9.24f, py = o.y + 5.04f;
    g.drawLine (o.x + 2.0f, py, o.x + 12.0f, py, 0.7f);
    g.drawLine (px, o.y + 2.0f, px, o.y + 12.0f, 0.7f);
    dot (g, { px, py }, 4.0f);
}
} // namespace

IconKey::IconKey (const juce::String& text, int iconIndex)
    : juce::Button (text), icon (iconIndex)
{
    setTooltip (text);
}

void IconKey::drawIcon (juce::Graphics& g, int index, juce::Point<float> o)
{
    switch (index)
    {
        case random: die (g, o); break;
        case undo: turnArrow (g, o, 1.2f, -1.9f, 1.0f); break;
        case redo: turnArrow (g, o, -1.2f, 1.9f, -1.0f); break;
        case history: clock (g, o); break;
        case reset: resetDial (g, o); break;
        case midi: socket (g, o); break;
        case pad: padSquare (g, o); break;
        default: break;
    }
}

void IconKey::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& p = currentPalette();
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool on = getToggleState();

    // The order of the tests decides: disabled beats on, and on beats hovered.
    const auto colour = ! isEnabled() ? p.dimText.withAlpha ((juce::uint8) 0x59)
                        : on          ? p.accent
                        : highlighted ? p.ink
                                      : p.dimText;

    if (on || down)
    {
        g.setColour (p.accent.withAlpha ((juce::uint8) (p.isNoche ? 0x24 : 0x33)));
        // The one-pixel inset would turn negative on a button under 2 pixels, hence the floors at
        // 0. A corner of h / 2 gives fully rounded ends.
        g.fillRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f),
                                p.isNoche ? 3.0f : h / 2.0f);
    }

    // Set after the fill, which left its own faint accent on the context.
    g.setColour (colour);
    // A 30 x 20 button puts the box at (8, 3). Below 14 pixels the origin goes negative and the
    // icon stays centred.
    drawIcon (g, icon, { (w - 14.0f) / 2.0f, (h - 14.0f) / 2.0f });
}
} // namespace vuro::torvella::ui
