#include "ui/look/ControlProperties.h"
#include "ui/look/LookAndFeel.h"

namespace vuro::torvella
{
namespace
{
/** The text of a combo box: the accent on ACERO, ink elsewhere. */
juce::Colour comboTextColour (const Palette& p)
{
    return p.isAcero ? p.accent : p.ink;
}
} // namespace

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
    label.setColour (juce::Label::textColourId, comboTextColour (p));
    label.setJustificationType (juce::Justification::centredLeft);
}

void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // A combo box lays its text out only when it is resized, so the colour it gave its label
    // then would outlive a skin change: its text takes the colour of the skin painting it.
    if (dynamic_cast<juce::ComboBox*> (label.getParentComponent()) == nullptr || label.isBeingEdited())
    {
        juce::LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    const auto font = getLabelFont (label);
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    g.setColour (comboTextColour (currentPalette()).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);
    g.drawFittedText (label.getText(), area, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())), label.getMinimumHorizontalScale());
}
} // namespace vuro::torvella
