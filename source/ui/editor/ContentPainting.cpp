#include "ui/editor/VuroTorvellaEditor.h"

// The canvas's own painting: the title and the status line.

using vuro::torvella::LookAndFeel;

void VuroTorvellaEditor::paintContent (juce::Graphics& g)
{
    const auto& palette = vuro::torvella::currentPalette();

    const auto font = LookAndFeel::heading (24.0f);
    g.setFont (font);
    g.setColour (palette.ink);
    const float gap = 0.45f * font.getHeight();
    const float vuroWidth = font.getStringWidthFloat ("VURO");
    g.drawText ("VURO", juce::Rectangle<float> (24.0f, 12.0f, vuroWidth + 1.0f, 32.0f), juce::Justification::centredLeft, false);
    g.drawText ("TORVELLA", juce::Rectangle<float> (24.0f + vuroWidth + gap, 12.0f, 400.0f, 32.0f), juce::Justification::centredLeft,
                false);

    g.setFont (LookAndFeel::font (14.0f));
    g.setColour (palette.warn);
    g.drawText (statusText, juce::Rectangle<int> (240, 48, 720, 16), juce::Justification::centred, true);
}
