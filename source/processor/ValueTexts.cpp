#include "processor/ValueTexts.h"

#include "params/MainRows.h"

#include <cmath>

namespace vuro::torvella
{
namespace
{
constexpr int kFirstWindRow = vuro::torvella::row::firstWind;
constexpr int kLastWindRow = vuro::torvella::row::lastRow;   // the winds with their macros and morph sources

/** The nearest whole number, a half going to the even neighbour (the default rounding mode). */
juce::String whole (double value)
{
    return juce::String ((juce::int64) std::nearbyint (value));
}

juce::String fixed (double value, int decimals)
{
    return juce::String (value, decimals);
}

juce::String plusWhenPositive (float value)
{
    return value > 0.0f ? juce::String ("+") : juce::String();
}

/** value × 100 as a whole percentage; the product is formed in single precision. */
juce::String percent (float value)
{
    return whole ((double) (value * 100.0f)) + "%";
}
} // namespace

juce::String formatValue (const ParamSpec& row, float value)
{
    // Texts are asked for by hosts and views; a value that is not a number shows the default.
    if (! std::isfinite (value))
        value = row.def;

    const auto& unit = row.unit;

    if (unit == "BPM")
        return fixed (value, 1) + " BPM";

    if (unit == "ms")
        return whole (value) + " ms";

    if (unit == "s")
        return fixed (value, value < 10.0f ? 2 : 1) + " s";

    if (unit == "Hz")
    {
        if (value >= 1000.0f)
            return fixed (value / 1000.0f, value < 10000.0f ? 2 : 1) + " kHz";
        if (value < 10.0f)
            return fixed (value, 2) + " Hz";
        return whole (value) + " Hz";
    }

    if (unit == "x")
        return "x " + fixed (value, 2);

    if (unit == "dB")
        return plusWhenPositive (value) + fixed (value, 1) + " dB";

    if (row.max <= 2.0f)
        return percent (value);

    return fixed (value, 2);
}

juce::String paramValueText (const ParamSpec& row, int index, float value)
{
    if (! std::isfinite (value))
        value = row.def;

    if (index < kFirstWindRow || index > kLastWindRow)
        return formatValue (row, value);

    const auto& unit = row.unit;

    if (unit == "ms")
    {
        if (value >= 1000.0f)
            return fixed (value / 1000.0f, 2) + " s";
        return whole (value) + " ms";
    }

    if (unit == "st")
        return plusWhenPositive (value) + fixed (value, 2) + " st";

    if (unit == "ct")
        return plusWhenPositive (value) + whole (value) + " ct";

    if (unit.isEmpty() && row.min < 0.0f && row.max <= 2.0f)
        return plusWhenPositive (value) + percent (value);

    return formatValue (row, value);
}
} // namespace vuro::torvella
