#include "ui/editor/EditorSettings.h"

#include "platform/ConfigFolder.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace vuro::torvella::ui::settings
{
namespace
{
constexpr int maxScaleTextLength = 64;

/** A stored text as a number: a finite number as it reads, anything else as 0, as a text
    that is no number reads. */
double numberOrZero (const juce::String& stored)
{
    return finiteNumber (stored).value_or (0.0);
}
} // namespace

juce::File location()
{
    return vuro::compat::userConfigFolder().getChildFile ("Vellmor").getChildFile ("VURO TORVELLA.settings");
}

std::unique_ptr<vuro::SettingsFile> open()
{
    return std::make_unique<vuro::SettingsFile> (location(), saveDelayMs);
}

std::optional<double> finiteNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return std::nullopt;

    const char* begin = trimmed.toRawUTF8();
    char* end = nullptr;
    const double value = std::strtod (begin, &end);
    if (end == begin || *end != 0 || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

Skin skinFrom (const juce::String& stored)
{
    if (stored.trim().isEmpty())
        return defaultSkin;

    const double number = numberOrZero (stored);
    if (std::abs (number) >= (double) std::numeric_limits<int>::max())
        return defaultSkin;

    switch ((int) number)
    {
        case 0: return Skin::vuro;
        case 1: return Skin::noche;
        case 3: return Skin::rojo;
        default: return defaultSkin;
    }
}

float scaleFrom (const juce::String& stored)
{
    if (stored.trim().isEmpty())
        return defaultScale;

    // Read as the framework reads a stored number: the number the text begins with ("1.2x" is
    // 1.2), 0 when it begins with none, and "inf" or a number beyond a double as infinite, so
    // the largest size. No scale has more characters than these.
    const double number = stored.substring (0, maxScaleTextLength).getDoubleValue();
    if (std::isnan (number))
        return minScale;   // "nan" would size the window to nothing: read as no number
    return (float) juce::jlimit ((double) minScale, (double) maxScale, number);
}

juce::Point<int> sizeAt (float scale)
{
    return { juce::roundToInt ((float) canvasWidth * scale), juce::roundToInt ((float) canvasHeight * scale) };
}
} // namespace vuro::torvella::ui::settings
