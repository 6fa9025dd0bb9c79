#include "ui/look/Plates.h"

#include "ui/look/Legible.h"

namespace vuro::anima::plates
{
void plate (juce::Graphics& g, const juce::String& text, float x, float y, juce::Font font, const Ink& ink,
            bool alignRight, bool dim, bool small)
{
    if (text.isEmpty())
        return;

    const float least = small ? 10.0f : 14.0f;
    if (font.getHeight() < least)
        font.setHeight (least);
    g.setFont (font);

    const float w = font.getStringWidthFloat (text);
    const float h = font.getHeight();
    const float left = x - (alignRight ? w : 0.0f);

    g.setColour (ink.plate.withAlpha ((juce::uint8) 0xbf));
    g.fillRect (juce::Rectangle<float> (left - 4.0f, y - h + 1.0f, w + 8.0f, h + 3.0f));

    const auto ground = ink.plate.withAlpha ((juce::uint8) 0xff);
    g.setColour (dim ? legible::faded (ink.text, ground) : legible::reach (ink.text, ground, 5.0f));
    g.drawText (text, juce::Rectangle<float> (left, y - h, w, h + 3.0f),
                alignRight ? juce::Justification::centredRight : juce::Justification::centredLeft, false);
}

void corners (juce::Graphics& g, juce::Rectangle<float> area, const Ink& ink, juce::Font font, juce::Font strongFont,
              const juce::String& topLeft, const juce::String& bottomLeft, const juce::String& bottomRight,
              const juce::String& bottomRightStrong)
{
    const float left = area.getX() + 12.0f, right = area.getRight() - 12.0f, bottom = area.getBottom() - 8.0f;

    plate (g, topLeft, left, area.getY() + 18.0f, font, ink, false, false, true);
    plate (g, bottomLeft, left, bottom, font, ink, false, true, true);
    if (bottomRightStrong.isNotEmpty())
        plate (g, bottomRightStrong, right, bottom, strongFont, ink, true, false, false);
    else
        plate (g, bottomRight, right, bottom, font, ink, true, true, true);
}
} // namespace vuro::anima::plates
