#include "ui/look/ControlProperties.h"
#include "ui/look/StandingParts.h"
#include "ui/look/KnobGeometry.h"
#include "ui/look/LookAndFeel.h"

namespace vuro::torvella
{
namespace
{
using knob::Frame;

void radialLine (juce::Graphics& g, const Frame& f, float angle, float from, float to, float thickness)
{
    g.drawLine ({ pointAt (f.centre, from, angle), pointAt (f.centre, to, angle) }, thickness);
}

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

/** What both knob forms read from the slider besides the frame. */
struct KnobLook
{
    juce::Colour accent;   // the lit arc: accent for side "roll", else ink at CC
    juce::Colour heard;    // the heard mark: glow, or ink when the arc is itself glow
    bool hot = false;      // under the mouse or being dragged
    bool enabled = true;
};

KnobLook lookOf (const juce::Slider& slider, const Palette& p)
{
    KnobLook look;
    look.accent = property::isRollSide (slider) ? p.accent : p.ink.withAlpha ((juce::uint8) 0xcc);
    look.heard = look.accent == p.glow ? p.ink : p.glow;
    look.hot = slider.isMouseOverOrDragging();
    look.enabled = slider.isEnabled();
    return look;
}

/** ACERO's parts that stand still: tick dots, a shadowed dark body with knurling and a cap. */
void drawMachinedBody (juce::Graphics& g, const Frame& f, const KnobLook& look, bool bipolar)
{
    const auto& p = currentPalette();
    const float R = 0.74f * f.r, rt = f.r - 1.5f;

    for (int i = 0; i <= 10; ++i)
    {
        const bool bright = i == 0 || i == 10 || (bipolar && i == 5);
        const auto alpha = ! look.enabled ? 0x40 : bright ? 0xe6 : 0x80;
        g.setColour (p.ink.withAlpha ((juce::uint8) alpha));
        fillCircle (g, pointAt (f.centre, rt, f.start + (float) i * f.range / 10.0f), 1.8f);
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    fillCircle (g, f.centre.translated (0.0f, 1.5f), 2.0f * R);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b2c2e), f.centre.translated (-0.4f * R, -0.6f * R),
                                             juce::Colour (0xff050505), f.centre.translated (0.5f * R, R), true));
    fillCircle (g, f.centre, 2.0f * R);

    const int lines = knob::knurlLines (f.d);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (look.hot ? 0x38 : 0x1a)));
    for (int k = 0; k < lines; ++k)
        radialLine (g, f, juce::MathConstants<float>::twoPi * (float) k / (float) lines, 0.86f * R, R, 0.7f);

    g.setColour (juce::Colour (0xff141516));
    fillCircle (g, f.centre, 1.5f * R);
}

/** ACERO: the standing parts (kept in `parts`), then a pointer and the heard dot. */
void drawMachinedKnob (juce::Graphics& g, const Frame& f, const KnobLook& look, bool bipolar, StandingParts& parts)
{
    const auto& p = currentPalette();
    const float R = 0.74f * f.r, rt = f.r - 1.5f;

    // Everything standing lies 0.6 inside the rim or more (the tick dots; the shadow, 1.5 below
    // a body well inside it): a unit more holds their anti-aliased edges at any scale.
    const auto area = juce::Rectangle<float> (2.0f * f.r + 2.0f, 2.0f * f.r + 2.0f).withCentre (f.centre);
    const auto ink = p.ink.getARGB();
    const StandingParts::Look standing { 0.0f, bipolar ? 1.0f : 0.0f, look.enabled ? 1.0f : 0.0f, look.hot ? 1.0f : 0.0f, f.start, f.range, f.d,
                                      (float) (ink >> 16), (float) (ink & 0xffffu) };
    parts.paint (g, area, standing, [&] { drawMachinedBody (g, f, look, bipolar); });

    g.setColour (look.enabled ? p.ink : p.ink.withAlpha ((juce::uint8) 0x59));
    radialLine (g, f, f.value, 0.3f * R, 0.92f * R, knob::machinedPointerWidth (f.d));

    if (f.hasHeard)
    {
        const auto at = pointAt (f.centre, rt, f.heard);
        g.setColour (look.heard.withAlpha ((juce::uint8) 0x59));
        fillCircle (g, at, 6.0f);
        g.setColour (look.heard);
        fillCircle (g, at, 3.2f);
    }
}

/** The other skins: a ring of lamp segments around a dark body with a pointer. */
void drawLampRing (juce::Graphics& g, const Frame& f, const KnobLook& look)
{
    const auto& p = currentPalette();
    const int n = knob::ringSegments (f.d);
    const auto unlit = p.dim.brighter (0.3f);

    for (int i = 0; i < n; ++i)
    {
        const float angle = knob::segmentAngle (f, i, n);
        if (look.enabled && knob::segmentLit (f, i, n))
        {
            g.setColour (look.accent);
            radialLine (g, f, angle, f.r - 1.0f, f.r - 6.0f, 2.0f);
        }
        else
        {
            g.setColour (unlit);
            radialLine (g, f, angle, f.r - 1.0f, f.r - 3.5f, 1.0f);
        }
    }

    if (f.hasHeard)
    {
        g.setColour (look.heard);
        radialLine (g, f, f.heard, f.r + 1.0f, f.r - 7.0f, 2.2f);
    }

    const float rb = juce::jmax (0.0f, f.r - 9.0f);
    const auto body = juce::Rectangle<float> (2.0f * rb, 2.0f * rb).withCentre (f.centre);
    g.setColour (p.well);
    g.fillEllipse (body);
    g.setColour (look.hot ? p.ink.withAlpha ((juce::uint8) 0x99) : p.outline.brighter (0.2f));
    g.drawEllipse (body, 1.0f);

    g.setColour (look.enabled ? p.ink.withAlpha ((juce::uint8) 0xf2) : p.ink.withAlpha ((juce::uint8) 0x59));
    radialLine (g, f, f.value, 0.25f * rb, 0.92f * rb, 1.6f);
}
} // namespace

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float startAngle, float endAngle, juce::Slider& slider)
{
    const auto& p = currentPalette();
    const bool bipolar = property::isBipolar (slider);
    const auto f = knob::frame ({ (float) x, (float) y, (float) width, (float) height }, sliderPos, startAngle, endAngle,
                                bipolar, property::heardPosition (slider));
    const auto look = lookOf (slider, p);

    if (p.isAcero)
        drawMachinedKnob (g, f, look, bipolar, standingParts);
    else
        drawLampRing (g, f, look);
}
} // namespace vuro::torvella
