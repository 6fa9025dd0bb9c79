#include "ui/look/ControlProperties.h"
#include "ui/look/LookAndFeel.h"

namespace vuro::torvella
{
void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto& p = currentPalette();
    const float w = (float) juce::jmax (0, width), h = (float) juce::jmax (0, height);

    drawField (g, { 0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) }, box.isMouseOver (true));

    if (property::heardDiffers (box))
    {
        g.setColour (p.glow);
        g.drawRoundedRectangle ({ 1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f) }, 3.0f, 1.2f);
    }

    const float ax = w - 9.5f, ay = h / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (ax - 3.0f, ay - 1.5f, ax + 3.0f, ay - 1.5f, ax, ay + 2.0f);
    g.setColour (box.isEnabled() ? p.ink.withAlpha ((juce::uint8) 0x99) : p.dimText.withAlpha ((juce::uint8) 0x66));
    g.fillPath (arrow);
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return font (12.5f);
}

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto& p = currentPalette();
    label.setBounds (4, 0, juce::jmax (0, box.getWidth() - 16), box.getHeight());
    label.setFont (getComboBoxFont (box));
    label.setColour (juce::Label::textColourId, p.isAcero ? p.accent : p.ink);
    label.setJustificationType (juce::Justification::centredLeft);
}
} // namespace vuro::torvella
