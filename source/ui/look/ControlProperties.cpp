/*
 * Reads drawing hints from a control's property set, with a fallback for each one that is missing.
 * The same "heard" entry is read in three ways, depending on the kind of control asking.
 */
#include "ui/look/ControlProperties.h"

#include <cmath>

namespace vuro::torvella::property
{
namespace
{
const juce::var* find (const juce::Component& control, const char* name)
{
    return control.getProperties().getVarPointer (juce::Identifier (name));
}
} // namespace

std::optional<float> heardPosition (const juce::Component& control)
{
    const auto* v = find (control, heard);
    // A bool is refused here, so a toggle's true is not taken for position 1.
    if (v == nullptr || ! (v->isDouble() || v->isInt() || v->isInt64()))
        return std::nullopt;
    const auto x = (double) *v;
    if (! std::isfinite (x))
        return std::nullopt;
    return (float) x;
}

std::optional<bool> heardState (const juce::Component& control)
{
    if (const auto* v = find (control, heard))
        return (bool) *v;
    return std::nullopt;
}

bool heardDiffers (const juce::Component& control)
{
    const auto* v = find (control, heard);
    // Only a real bool counts: a number such as 0.4 gives false.
    return v != nullptr && v->isBool() && (bool) *v;
}

bool isBipolar (const juce::Component& control)
{
    const auto* v = find (control, bipolar);
    return v != nullptr && (bool) *v;
}

bool isRollSide (const juce::Component& control)
{
    const auto* v = find (control, side);
    return v != nullptr && v->toString() == "roll";
}
} // namespace vuro::torvella::property
