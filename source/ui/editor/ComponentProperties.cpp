/*
 * Decides whether a control shows a heard value that differs from its own, and keeps that mark in
 * one property on the component. The mark functions compare plain numbers, the put functions store
 * the result, and the Of functions read it back. Knobs, toggles and combo boxes share the property
 * name, so the type of the stored value matters. The combo text helpers work on the box's label
 * instead and leave the property alone.
 */
#include "ui/editor/ComponentProperties.h"

#include "ui/look/ControlProperties.h"

#include <cmath>

namespace vuro::torvella::ui::heard
{
namespace
{
/** The property's name, pooled once: every tick reads it on every bound control, and naming
    it from its text each time looks the text up in the string pool. */
const juce::Identifier& heardId()
{
    static const juce::Identifier id (property::heard);
    return id;
}
} // namespace

std::optional<double> knobMark (bool isFresh, double heardNorm, double ownNorm) noexcept
{
    // The finite test must stand by itself: a NaN difference compares false with the tolerance and
    // would pass as a mark. Own 0.500 and heard 0.503 give none, heard 0.510 gives 0.510.
    if (! isFresh || ! std::isfinite (heardNorm) || std::abs (heardNorm - ownNorm) <= knobTolerance)
        return std::nullopt;
    return heardNorm;
}

bool knobMarkChanged (std::optional<double> before, std::optional<double> after) noexcept
{
    if (before.has_value() != after.has_value())
        return true;
    // Both are present or both absent here, so testing one makes both dereferences valid.
    return before.has_value() && std::abs (*before - *after) > knobStep;
}

std::optional<bool> toggleMark (bool isFresh, float heardPlain, float ownPlain) noexcept
{
    const bool heardOn = heardPlain >= 0.5f;
    if (! isFresh || heardOn == (ownPlain >= 0.5f))
        return std::nullopt;
    return heardOn;
}

int choiceIndex (float plain) noexcept
{
    // The range limit keeps the rounding within int.
    if (! std::isfinite (plain) || std::abs (plain) > 1.0e6f)
        return -1;
    return juce::roundToInt (plain);
}

bool comboMark (bool isFresh, float heardPlain, float ownPlain) noexcept
{
    // Rounded indices are compared, so 1.9 and 2.2 are both choice 2 and give no mark.
    return isFresh && choiceIndex (heardPlain) != choiceIndex (ownPlain);
}

std::optional<double> knobMarkOf (const juce::Component& control)
{
    const auto* value = control.getProperties().getVarPointer (heardId());
    // A bool left by a toggle or combo mark is not read as a position.
    if (value == nullptr || ! (value->isDouble() || value->isInt() || value->isInt64()))
        return std::nullopt;
    const double mark = (double) *value;
    return std::isfinite (mark) ? std::optional<double> (mark) : std::nullopt;
}

std::optional<bool> toggleMarkOf (const juce::Component& control)
{
    const auto* value = control.getProperties().getVarPointer (heardId());
    if (value == nullptr)
        return std::nullopt;
    return (bool) *value;
}

namespace
{
bool put (juce::Component& control, const juce::var& value)
{
    auto& properties = control.getProperties();
    if (value.isVoid())
        return properties.remove (heardId());

    // Type counts as well as value: true and 1.0 differ, so the property is rewritten.
    if (const auto* old = properties.getVarPointer (heardId()); old != nullptr && old->equalsWithSameType (value))
        return false;
    properties.set (heardId(), value);
    return true;
}
} // namespace

bool putKnobMark (juce::Component& control, std::optional<double> mark)
{
    // An empty mark becomes a void var, which put takes as removal.
    return put (control, mark ? juce::var (*mark) : juce::var());
}

bool putToggleMark (juce::Component& control, std::optional<bool> mark)
{
    return put (control, mark ? juce::var (*mark) : juce::var());
}

bool putComboMark (juce::Component& control, bool mark)
{
    // False is stored, not removed, so the first call on an unmarked box returns true.
    return put (control, juce::var (mark));
}

namespace
{
juce::Label* labelOf (const juce::ComboBox& box)
{
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}
} // namespace

void showComboText (juce::ComboBox& box, const juce::String& text)
{
    if (auto* label = labelOf (box); label != nullptr && label->getText() != text)
        label->setText (text, juce::dontSendNotification);
}

juce::String shownComboText (const juce::ComboBox& box)
{
    const auto* label = labelOf (box);
    return label != nullptr ? label->getText() : juce::String();
}
} // namespace vuro::torvella::ui::heard
