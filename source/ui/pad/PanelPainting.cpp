/*
 * Draws the pad panel and composes its texts from the engine's present state, changing neither.
 * paint() lays down the body and hands over to paintPad(), which works out one square and one dot
 * position and passes both to paintCorners() or paintAxes(), so the lines, rings and dot meet at
 * the same point. Values are read through axisValue() at paint time, while the trail is filled and
 * aged by timerCallback(). Later drawing covers earlier drawing, so the order of the calls is the
 * layering.
 */
#include "ui/pad/Panel.h"

#include "pad/Drive.h"
#include "pad/Engine.h"
#include "pad/Letters.h"
#include "platform/KeyNames.h"
#include "ui/look/TextFit.h"

#include <cmath>

// The panel in one pass: body, frame and title, hint line, size readout, then the pad square
// with its grid, the dot's trail, the drive's path, the targets (corner lines or crosshair and
// the Z and W rings), the value readout, the dot and, with the pad off, a veil. Every colour
// comes from the style, so the panel keeps the skin it was opened in.

namespace vuro::pad
{
namespace
{
constexpr float corner = 3.0f;
constexpr float pi = juce::MathConstants<float>::pi;

/** A colour at a computed alpha 0..1, as a whole byte. */
juce::Colour at (juce::Colour c, float alpha)
{
    // The ends are settled before the multiplication, so the cast to a byte cannot wrap. In
    // between the value is rounded: 0.35 gives 89.25 and so 89.
    const auto byte = alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255 : (int) std::lround (alpha * 255.0f);
    return c.withAlpha ((juce::uint8) byte);
}

// For fixed alphas written as a byte. The cast does not clamp, so the argument has to lie in
// 0..255; 256 would come out as 0.
juce::Colour atByte (juce::Colour c, int byte)
{
    return c.withAlpha ((juce::uint8) byte);
}

// The size is a diameter, not a radius. The ellipse is placed by its top left corner, hence the
// shift by half.
void fillCircle (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter);
}

/** The arc of a ring around `centre` from angle a0 over `sweep` (clockwise from straight up). */
juce::Path arc (juce::Point<float> centre, float radius, float a0, float sweep)
{
    juce::Path p;
    // The last argument starts a new sub-path at a0; without it a line would run in from the
    // path's origin. A negative sweep runs anticlockwise.
    p.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, a0, a0 + sweep, true);
    return p;
}
} // namespace

juce::String Panel::hintLine (const juce::String& templateName)
{
    const auto hint = "DRAG X / Y   " + vuro::keys::depthDragName (vuro::keys::Case::upper)
                      + " Z   SHIFT-DRAG W   RIGHT-CLICK: MIDI LEARN";
    return templateName.isEmpty() ? hint : templateName + "   " + hint;
}

juce::String Panel::cornerLabel (int i) const
{
    return cornerLetter (i) + (engine.cornerDown (i) ? " - " : " + ") + candidateName (engine.cornerTarget (i));
}

// A negative target gives no text at all, while a target beyond the list, or one whose parameter
// is null, keeps its name and shows the value 0.
juce::String Panel::readoutText() const
{
    const auto part = [this] (int index) -> juce::String {
        if (index < 0)
            return {};
        const auto& params = engine.setup.params;
        // The bounds test has to stand before the element is read.
        const bool inList = index < (int) params.size() && params[(size_t) index] != nullptr;
        const float value = inList ? params[(size_t) index]->getValue() : 0.0f;
        return candidateName (index) + " " + engine.valueText (index, value);
    };
    auto text = part (engine.axisTarget (0));
    if (const auto y = part (engine.axisTarget (1)); y.isNotEmpty())
        text += "   " + y;
    return text;
}

void Panel::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    g.setColour (atByte (style.window, 0xf5));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);

    // A skin's own painter replaces both the frame and the title below. Since it may leave another
    // colour and font set, both are set again for the hint line.
    if (style.panel)
    {
        style.panel (g, { 0.0f, 0.0f, w, h }, style.name);
    }
    else
    {
        g.setColour (style.dim);
        g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, corner, 1.0f);
        g.setColour (style.ink);
        g.setFont (style.makeFont (14.0f));
        g.drawText (style.name, juce::Rectangle<int> (14, 12, 200, 24), juce::Justification::centredLeft, true);
    }

    g.setColour (style.dimText);
    g.setFont (style.makeFont (11.0f));
    // The box runs from 64 to 86 pixels short of the right edge, and a longer hint ends in an
    // ellipsis.
    g.drawText (hintLine (engine.templateName()), juce::Rectangle<int> (64, 12, getWidth() - 150, 24), juce::Justification::centredLeft, true);

    const auto slider = sizeSlider.getBounds();
    g.drawText ("SIZE  " + juce::String ((int) std::lround (100.0f * engine.driveSize())) + "%",
                juce::Rectangle<int> (slider.getX(), slider.getY() - 16, slider.getWidth(), 14), juce::Justification::centredLeft,
                false);

    paintPad (g);
}

void Panel::paintPad (juce::Graphics& g)
{
    const auto pad = padArea.toFloat();
    g.setColour (style.well);
    g.fillRoundedRectangle (pad, corner);
    g.setColour (style.dim);
    g.drawRoundedRectangle (pad.reduced (0.5f), corner, 1.0f);

    // moveDotTo() turns the pointer into values through this same square, so whatever stands for a
    // value has to be placed through it as well.
    const auto square = PadSquare::of (padArea);
    const auto left = square.left, top = square.top, iw = square.width, ih = square.height;

    g.setColour (atByte (style.dim, 0x80));
    // Lines at the quarters, cut to whole pixels so that they stay one pixel sharp: left 10 and
    // width 101 put the first at 35, not 35.25.
    for (int k = 1; k <= 3; ++k)
    {
        if (ih > 0.0f)
            g.fillRect ((float) (int) (left + (float) k * iw / 4.0f), top, 1.0f, ih);
        if (iw > 0.0f)
            g.fillRect (left, (float) (int) (top + (float) k * ih / 4.0f), iw, 1.0f);
    }

    // The slots are a ring and need no sorting here, as a point's age alone sets its strength. The
    // timer adds 0.04 a tick, so a point is gone after about 25 ticks; at age 0.5 its alpha is
    // 0.175.
    for (const auto& point : trail)
    {
        if (point.age >= 1.0f)
            continue;
        g.setColour (at (style.accent, (1.0f - point.age) * 0.35f));
        fillCircle (g, square.pointOf (point.x, point.y), 5.0f);
    }

    if (engine.isDriveOn())
    {
        // DRIFT wanders at random; its preview is the circle of the same size.
        const int shape = engine.driveShape() == drift ? circle : engine.driveShape();
        juce::Path path;
        // 97 points make 96 segments, with both 0 and 1 sampled. The divisor is a double, since
        // whole-number division would give 0 up to the last point.
        for (int i = 0; i <= 96; ++i)
        {
            const auto p = drivePoint (shape, i / 96.0, engine.driveSize(), engine.originX, engine.originY);
            const auto xy = square.pointOf (p.x, p.y);
            if (i == 0)
                path.startNewSubPath (xy);
            else
                path.lineTo (xy);
        }
        g.setColour (atByte (style.accent, 0x40));
        g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    const auto dot = square.pointOf (axisValue (0), axisValue (1));
    // Set before the branch because the labels of both modes are drawn in it.
    g.setFont (style.makeFont (10.5f));
    if (engine.isCorners())
        paintCorners (g, square, dot);
    else
        paintAxes (g, square, dot);

    g.setColour (engine.handOn ? style.accent : style.ink);
    fillCircle (g, dot, 12.0f);

    if (! engine.isOn())
    {
        // The veil lets about 30% through, so the dot and lines remain visible beneath the
        // message.
        g.setColour (atByte (style.window, 0xb2));
        g.fillRoundedRectangle (pad, corner);
        g.setColour (style.dimText);
        g.setFont (style.makeFont (14.0f));
        g.drawText ("PAD OFF  |  press ON", padArea, juce::Justification::centred, true);
    }
}

void Panel::paintCorners (juce::Graphics& g, const PadSquare& square, juce::Point<float> dot)
{
    const float x = juce::jlimit (0.0f, 1.0f, axisValue (0));
    const float y = juce::jlimit (0.0f, 1.0f, axisValue (1));
    // Bilinear shares that add up to 1, in the order top left, top right, bottom left, bottom
    // right. The points, places and cornerLabel() are indexed alike, so a new order must be made
    // in all of them. With x 0.25 and y 0.5 they are 0.375, 0.125, 0.375, 0.125.
    const float weights[] = { (1.0f - x) * y, x * y, (1.0f - x) * (1.0f - y), x * (1.0f - y) };
    const juce::Point<float> points[] = { square.pointOf (0.0f, 1.0f), square.pointOf (1.0f, 1.0f), square.pointOf (0.0f, 0.0f),
                                          square.pointOf (1.0f, 0.0f) };
    const juce::Justification places[] = { juce::Justification::topLeft, juce::Justification::topRight,
                                           juce::Justification::bottomLeft, juce::Justification::bottomRight };
    const auto labels = square.labelArea();

    for (int i = 0; i < 4; ++i)
    {
        const float weight = weights[i];
        // The base amounts keep a corner of weight 0 faintly visible: its line has alpha 0.08 and
        // width 1, against 0.68 and 3 at full weight.
        g.setColour (at (style.accent, 0.08f + 0.6f * weight));
        g.drawLine ({ dot, points[i] }, 1.0f + 2.0f * weight);

        g.setColour (at (style.ink, 0.4f + 0.6f * weight));
        g.drawText (cornerLabel (i), labels, places[i], true);
    }
}

void Panel::paintAxes (juce::Graphics& g, const PadSquare& square, juce::Point<float> dot)
{
    const auto left = square.left, top = square.top, iw = square.width, ih = square.height;

    g.setColour (atByte (style.ink, 0x2e));
    g.fillRect ((float) (int) dot.x, top, 1.0f, ih);
    g.fillRect (left, (float) (int) dot.y, iw, 1.0f);

    const auto labels = square.labelArea();
    g.setColour (style.dimText);
    g.drawText ("X  " + candidateName (engine.axisTarget (0)), labels, juce::Justification::bottomRight, true);
    g.drawText ("Y  " + candidateName (engine.axisTarget (1)), labels, juce::Justification::topLeft, true);

    // Draws the whole track, then the value's part over it from the same starting angle. A value
    // of 0 leaves the bare track, and the sign of the sweep decides on which side the letter
    // stands.
    const auto ring = [&] (float value, float a0, float sweep, const juce::String& letter) {
        constexpr float radius = 16.0f;
        g.setColour (atByte (style.ink, 0x4c));
        g.strokePath (arc (dot, radius, a0, sweep), juce::PathStrokeType (2.5f));
        const float v = juce::jlimit (0.0f, 1.0f, value);
        if (v > 0.0f)
        {
            g.setColour (style.ink);
            g.strokePath (arc (dot, radius, a0, v * sweep), juce::PathStrokeType (3.5f));
        }
        g.setColour (style.ink);
        const float cx = sweep < 0.0f ? dot.x + 25.0f : dot.x - 25.0f;
        g.drawText (letter, juce::Rectangle<float> (cx - 5.0f, dot.y - 6.0f, 10.0f, 12.0f), juce::Justification::centred, false);
    };
    // Z fills the right side and W the left, both from the bottom up. At 0.5 the Z arc ends at
    // 0.85 pi - 0.35 pi, which is 0.5 pi and points straight right.
    ring (axisValue (2), 0.85f * pi, -0.7f * pi, "Z");
    ring (axisValue (3), 1.15f * pi, 0.7f * pi, "W");

    // Narrowed a little, then shortened after a whole word, when the square leaves it too
    // little room.
    const auto box = readoutBox (square, dot);
    // One font serves for measuring and drawing; a different one would make the fitted width
    // wrong.
    const auto font = style.makeFont (10.5f);
    g.setColour (style.ink);
    namespace textfit = vuro::torvella::textfit;
    const auto line = textfit::fitLine (readoutText(), (float) box.box.getWidth(), textfit::widthIn (font), 0.85f);
    textfit::drawLine (g, line, font, box.box.toFloat(), box.justification);
}
} // namespace vuro::pad
