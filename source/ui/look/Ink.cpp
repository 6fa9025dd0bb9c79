/*
 * Keeps a view's four colours and picks the two tear colours by the plate's brightness.
 */
#include "ui/look/Ink.h"

#include <cmath>

namespace vuro::anima
{
Ink::Ink (juce::Colour plateColour, juce::Colour textColour, juce::Colour warmColour, juce::Colour accentColour)
    : plate (plateColour), text (textColour), warm (warmColour), accent (accentColour),
      onLight (brightness (plateColour) > 0.5f)
{
    tearA = onLight ? juce::Colour (196, 46, 38) : juce::Colour (255, 58, 74);
    tearB = onLight ? juce::Colour (20, 120, 150) : juce::Colour (58, 230, 255);
}

float Ink::brightness (juce::Colour c) noexcept
{
    // The weights add up to 1, so a grey's brightness is its channel value: 128 counts as light,
    // 127 as dark. Alpha is ignored.
    const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}
} // namespace vuro::anima
