#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Properties of trees read from outside. A tree made from XML holds every property as text;
    one the program made holds ints, doubles and booleans. These read either kind the way
    juce::var converts, except that text goes through the overflow-free readers of
    NumberText: juce::var's own conversions of text count in an int and can wrap or overflow. */
namespace vuro::tree
{
/** A whole number: an int, int64 or bool as it is; a double truncated and saturated at
    vuro::text::kWholeLimit (not finite: `absent`); text by vuro::text::leadingWhole; any other
    kind 0. A missing property gives `absent`. */
juce::int64 whole (const juce::var& value, juce::int64 absent);
juce::int64 whole (const juce::ValueTree& tree, const juce::Identifier& name, juce::int64 absent);

/** A whole number clamped to low..high (`absent` is clamped too). */
int clampedWhole (const juce::ValueTree& tree, const juce::Identifier& name, int absent, int low, int high);

/** A number: ints, doubles and booleans as they are; text by vuro::text::leadingNumber (which
    may give nan or an infinity); any other kind 0. A missing property gives `absent`. */
double number (const juce::var& value, double absent);
double number (const juce::ValueTree& tree, const juce::Identifier& name, double absent);

/** A flag: a number is true when not 0; text is true when its leading whole number is not 0
    or it reads "true" or "yes" in any letter case, blanks around it ignored; any other kind
    false. A missing property gives `absent`. */
bool flag (const juce::var& value, bool absent);
bool flag (const juce::ValueTree& tree, const juce::Identifier& name, bool absent);

/** The property as text; a missing one gives the empty text. */
juce::String text (const juce::ValueTree& tree, const juce::Identifier& name);
} // namespace vuro::tree
