/*
 * Paints components or drawing routines into images and measures the pixels that result. Component
 * painting goes through the same path as custom routines, so both start from an opaque background
 * and a scaled context. The tolerance checks share one measure, the largest difference in a single
 * colour channel, while the image comparison demands exact equality.
 */
#include "support/gui/PixelProbe.h"

#include "ui/look/Legible.h"

#include <cstdlib>

namespace vt::test
{
juce::Image paintWith (int width, int height, juce::Colour background, const std::function<void (juce::Graphics&)>& paint,
                       int scale)
{
    // A component that has no size yet still gets an image of at least one pixel.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width * scale), juce::jmax (1, height * scale), true);
    juce::Graphics g (image);
    g.fillAll (background.withAlpha ((juce::uint8) 0xff));
    // With a scale of 4, something the routine draws at x 10 lands at pixel 40.
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    paint (g);
    return image;
}

juce::Image paintOnto (juce::Component& component, juce::Colour background, int scale)
{
    return paintWith (component.getWidth(), component.getHeight(), background,
                      [&component] (juce::Graphics& g) { component.paintEntireComponent (g, true); }, scale);
}

juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

int channelDistance (juce::Colour a, juce::Colour b)
{
    // The worst channel counts, not the sum: (10, 20, 30) against (12, 20, 25) gives 5.
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // Alpha is added here because channelDistance leaves it out.
    const int d = juce::jmax (channelDistance (actual, expected), std::abs (actual.getAlpha() - expected.getAlpha()));
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not within " << tolerance
                                         << " of " << expected.toDisplayString (true) << " (off by " << d << ")";
}

juce::Colour over (juce::Colour top, juce::Colour background)
{
    return background.withAlpha ((juce::uint8) 0xff).overlaidWith (top);
}

int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    // Pixels outside the image read as transparent black, and with alpha ignored they would count
    // as matches for black; clipping keeps them out.
    const auto clipped = area.getIntersection (image.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (channelDistance (image.getPixelAt (x, y), colour) <= tolerance)
                ++count;
    return count;
}

double lightness (juce::Colour colour)
{
    return vuro::legible::luminance (colour);
}

juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    const auto clipped = area.getIntersection (image.getBounds());
    double r = 0, g = 0, b = 0;
    // An area wholly outside the image has no pixels; dividing by 1 then gives opaque black
    // instead of a division by zero.
    const double n = juce::jmax (1, clipped.getWidth() * clipped.getHeight());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
        }
    return juce::Colour ((juce::uint8) std::lround (r / n), (juce::uint8) std::lround (g / n), (juce::uint8) std::lround (b / n));
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    // Checked first, so that the loops below can use one image's size for both.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace vt::test
