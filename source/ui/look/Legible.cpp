/*
 * Finds text colours that stay readable on a given ground. Contrast comes from the relative
 * luminances of two colours; when a foreground falls short, its hue, saturation and lightness are
 * measured once, and lightness alone is then stepped toward white or black until the contrast
 * suffices. The functions keep no state between calls.
 */
#include "ui/look/Legible.h"

#include <algorithm>
#include <cmath>

namespace vuro::legible
{
namespace
{
double linearised (juce::uint8 channel) noexcept
{
    const double v = channel / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
}

/** Hue, saturation and lightness as the hexcone model measures them from 8-bit channels.
    The saturation is the hexcone's (max - min) / max, which is what the lightness steps keep. */
struct Hsl
{
    float h = 0.0f, s = 0.0f, l = 0.0f;
};

Hsl measure (juce::Colour c) noexcept
{
    const int red = c.getRed(), green = c.getGreen(), blue = c.getBlue();
    const int hi = std::max ({ red, green, blue });
    const int lo = std::min ({ red, green, blue });
    const float d = (float) (hi - lo);

    Hsl out;
    out.l = (float) (hi + lo) / 2.0f / 255.0f;
    // Black has no saturation or hue, and hi is the divisor below.
    if (hi == 0)
        return out;

    out.s = d / (float) hi;
    // A grey has no hue, and d is the next divisor; h stays 0.
    if (d == 0.0f)
        return out;

    const float r = (float) (hi - red) / d, g = (float) (hi - green) / d, b = (float) (hi - blue) / d;
    // The brightest channel picks the third of the colour wheel: pure green gives r = 1, g = 0, b
    // = 1, so 2 + 1 - 1 = 2, and 2 / 6 is a third of a turn.
    float h = red == hi ? b - g : green == hi ? 2.0f + r - b : 4.0f + g - r;
    h /= 6.0f;
    // Reds leaning to blue come out negative and wrap to the top of the 0..1 range.
    if (h < 0.0f)
        h += 1.0f;
    out.h = h;
    return out;
}
} // namespace

double luminance (juce::Colour colour) noexcept
{
    return 0.2126 * linearised (colour.getRed()) + 0.7152 * linearised (colour.getGreen())
         + 0.0722 * linearised (colour.getBlue());
}

double contrast (juce::Colour a, juce::Colour b) noexcept
{
    const double la = luminance (a), lb = luminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

juce::Colour reach (juce::Colour foreground, juce::Colour background, float ratio)
{
    if (contrast (foreground, background) >= ratio)
        return foreground.withAlpha ((juce::uint8) 0xff);

    const auto start = measure (foreground);
    const bool darkBackground = luminance (background) < 0.18;

    for (int i = 1; i <= 100; ++i)
    {
        const float step = (float) i / 100.0f;
        // From a lightness of 0.4, step 50 gives 0.7 on a dark background and 0.2 on a light one.
        const float l = darkBackground ? start.l + (1.0f - start.l) * step : start.l * (1.0f - step);
        const auto candidate = juce::Colour::fromHSL (start.h, start.s, l, 1.0f);
        if (contrast (candidate, background) >= ratio)
            return candidate;
    }
    return darkBackground ? juce::Colour (0xffffffff) : juce::Colour (0xff000000);
}

juce::Colour faded (juce::Colour foreground, juce::Colour background)
{
    const auto ground = background.withAlpha ((juce::uint8) 0xff);
    const auto mixed = foreground.withAlpha ((juce::uint8) 0xff).interpolatedWith (ground, 0.35f);
    return contrast (mixed, ground) < 3.0 ? reach (mixed, ground, 3.0f) : mixed;
}
} // namespace vuro::legible
