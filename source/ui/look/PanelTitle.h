#pragma once

#include <juce_core/juce_core.h>

namespace vuro::torvella
{
/** A section panel's title as the rounded panels show it: a number badge, then the name. */
struct PanelTitle
{
    juce::String number;   // empty: no badge
    juce::String name;
};

/** Splits a title at its first blank. The part before it is the number when it is made of
    the digits 0..9 alone (the name is then the rest, trimmed; empty without a blank); a part
    with anything else in it means no number, and the name is the whole title as it stands.
    A title that begins with a blank has an empty number: the name is the rest, trimmed. */
PanelTitle splitPanelTitle (const juce::String& title);
} // namespace vuro::torvella
