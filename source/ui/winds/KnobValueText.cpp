/*
 * Turns a knob's numeric value into display text. The entry function settles knob 1 of an OSC
 * first, because its names hang on the mode as well as the value, then goes by the parameter's
 * kind: choices look up a name, integers and toggles are written directly, and the rest is worded
 * by its unit.
 */
#include "ui/winds/KnobValueText.h"

#include "rackmodel/ModuleCatalogue.h"
#include "ui/winds/RackGeometry.h"

#include <algorithm>
#include <cmath>

namespace vuro::tolvane::ui
{
namespace
{
/** The name at the nearest index of `value`, held inside the list; empty for no names. */
juce::String nameAt (const juce::StringArray& names, float value)
{
    if (names.isEmpty())
        return {};
    return names[juce::jlimit (0, names.size() - 1, nearestEven (value))];
}

juce::String plus (float value)
{
    // Zero and negative values get no sign here; a minus comes with the number itself.
    return value > 0.0f ? "+" : "";
}

/** A continuous knob's number and unit. */
juce::String continuousText (const ModuleParam& param, float x)
{
    const juce::String unit (param.unit);
    const auto nearest = [] (double v) { return juce::String (nearestEven (v)); };

    if (unit == "Hz")
    {
        if (x >= 1000.0f)
            return juce::String (x / 1000.0, 2) + " kHz";
        if (x < 10.0f)
            return juce::String ((double) x, 2) + " Hz";
        return nearest (x) + " Hz";
    }

    if (unit == "ms")
    {
        if (x >= 1000.0f)
            return juce::String (x / 1000.0, 2) + " s";
        if (x < 10.0f)
            return juce::String ((double) x, 1) + " ms";
        return nearest (x) + " ms";
    }

    if (unit == "st")
    {
        // Within 0.01 of a whole number the decimals go: 7.005 reads "+7 st", 6.5 reads "+6.50
        // st".
        const bool whole = std::abs (x - std::nearbyint (x)) <= 0.01f;
        return plus (x) + (whole ? nearest (x) : juce::String ((double) x, 2)) + " st";
    }

    if (unit == "ct")
        return plus (x) + nearest (x) + " ct";

    if (unit == "x")
        return "x " + juce::String ((double) x, 1);

    // Units not matched above end here too. A range reaching past 2 shows the plain number, a
    // smaller one a percentage: 0.25 reads "25%" when the minimum is 0.
    if (param.max > 2.0f)
        return juce::String ((double) x, 2);

    return (param.min < 0.0f ? plus (x) : juce::String()) + nearest (100.0 * x) + "%";
}
} // namespace

juce::String knobValueText (int type, int knob, float value, float oscMode)
{
    const int k = juce::jlimit (0, kMaxModuleParams - 1, knob);
    const bool isOsc = juce::jlimit (0, kNumModuleTypes - 1, type) == typeOsc;

    if (isOsc && k == 1)
    {
        const auto names = getOscWaveNames ((int) oscMode);
        // A list shorter than eight gives empty text past its end: with four names, 6 shows
        // nothing, where nameAt would hold to the last.
        const int index = juce::jlimit (0, 7, nearestEven (value));
        return juce::isPositiveAndBelow (index, names.size()) ? names[index] : juce::String();
    }

    const auto& param = getModuleSpec (type).params[(size_t) k];
    switch (param.kind)
    {
        case ModuleParam::choice:  return nameAt (getChoices (type, k), value);
        case ModuleParam::integer: return juce::String (nearestEven (value));
        case ModuleParam::toggle:  return value >= 0.5f ? "ON" : "OFF";
        default:                   return continuousText (param, value);
    }
}
} // namespace vuro::tolvane::ui
