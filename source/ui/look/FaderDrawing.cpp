/*
 * Draws linear sliders in the current palette, upright ones as a filled groove and the others as a
 * thin track. `drawLinearSlider` picks the painter from the slider's style, and both place the
 * thumb at the `sliderPos` they are given. Only the upright one looks up a heard level on the
 * slider.
 */
#include "ui/look/ControlProperties.h"
#include "ui/look/LookAndFeel.h"

namespace vuro::torvella
{
namespace
{
bool isVertical (juce::Slider::SliderStyle style)
{
    using S = juce::Slider::SliderStyle;
    // Any style not listed here is drawn as a horizontal fader.
    return style == S::LinearVertical || style == S::LinearBarVertical || style == S::TwoValueVertical
        || style == S::ThreeValueVertical;
}

/** A groove with the level filled from the bottom (the heard level when it differs), a heard
    mark and a thumb at the slider's own value. */
void drawVerticalFader (juce::Graphics& g, juce::Rectangle<float> area, float sliderPos, const juce::Slider& slider)
{
    const auto& p = currentPalette();
    const float cx = area.getCentreX(), y = area.getY(), height = area.getHeight(), bottom = area.getBottom();
    const auto heard = property::heardPosition (slider);

    g.setColour (p.well);
    g.fillRoundedRectangle ({ cx - 3.0f, y, 6.0f, height }, 3.0f);

    // y grows downwards, so the level is measured up from the bottom: 0.25 of a 200 high area
    // ending at 210 gives 160. Without a heard level the fill ends at the thumb.
    const float level = heard ? bottom - juce::jlimit (0.0f, 1.0f, *heard) * height : sliderPos;
    g.setColour (slider.isEnabled() ? p.accent.withAlpha ((juce::uint8) 0xbf) : p.dimText.withAlpha ((juce::uint8) 0x66));
    g.fillRoundedRectangle ({ cx - 2.0f, level, 4.0f, juce::jmax (0.0f, bottom - level) }, 2.0f);

    if (heard)
    {
        // Where the palette uses one colour for accent and glow, the mark switches to ink so that
        // it stands out from the fill.
        g.setColour (p.accent == p.glow ? p.ink : p.glow);
        g.fillRect (juce::Rectangle<float> (cx - 6.0f, level - 1.0f, 12.0f, 2.0f));
    }

    g.setColour (slider.isMouseOverOrDragging() ? p.ink : p.ink.withAlpha ((juce::uint8) 0xd9));
    g.fillRoundedRectangle ({ cx - 9.0f, sliderPos - 3.0f, 18.0f, 6.0f }, 2.0f);
}

/** A thin track with a bar from the origin (the middle when the range starts below 0) to the
    thumb. */
void drawHorizontalFader (juce::Graphics& g, juce::Rectangle<float> area, float sliderPos, const juce::Slider& slider)
{
    const auto& p = currentPalette();
    const float cy = area.getCentreY();

    g.setColour (p.dim);
    g.fillRect (juce::Rectangle<float> (area.getX(), cy - 0.5f, area.getWidth(), 1.0f));

    const float origin = slider.getMinimum() < 0.0 ? area.getCentreX() : area.getX();
    g.setColour (p.ink.withAlpha ((juce::uint8) 0xcc));
    // The bar may run either way: with the origin at 50 and the thumb at 30 it starts at 30 and is
    // 20 wide.
    g.fillRect (juce::Rectangle<float> (juce::jmin (sliderPos, origin), cy - 1.5f, std::abs (sliderPos - origin), 3.0f));
    g.fillRect (juce::Rectangle<float> (sliderPos - 1.0f, cy - 5.5f, 2.0f, 11.0f));
}
} // namespace

void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                    float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const juce::Rectangle<float> area ((float) x, (float) y, (float) width, (float) height);
    if (isVertical (style))
        drawVerticalFader (g, area, sliderPos, slider);
    else
        drawHorizontalFader (g, area, sliderPos, slider);
}
} // namespace vuro::torvella
