#pragma once

#include "platform/TextCase.h"

#include <juce_core/juce_core.h>

namespace vuro::torvella
{
/** The undo step name: a label, the unit separator U+001F and the time of the step in
    milliseconds since 1970. Every transaction of the undo manager is opened with such a name,
    so the HISTORY list can show when each change was made. It stands with the processor,
    which names its steps with it; the HISTORY panel inherits these operations. */
struct HistoryNames
{
    static constexpr juce::juce_wchar separator = 0x1f;

    /** label + U+001F + the current time in ms since 1970, read now. Control characters are
        taken out of the label first: a label made from a file name could otherwise carry a
        U+001F of its own and cut the name in the wrong place. */
    static juce::String name (const juce::String& label)
    {
        return printable (label) + juce::String::charToString (separator) + juce::String (juce::Time::currentTimeMillis());
    }

    /** `label` without its control characters (U+0000..U+001F and U+007F). */
    static juce::String printable (const juce::String& label) { return vuro::compat::printable (label); }

    /** The text before the first U+001F (the whole name when there is none); "CHANGE" when
        that text is empty. */
    static juce::String labelOf (const juce::String& stepName)
    {
        const int at = stepName.indexOfChar (separator);
        const auto label = at < 0 ? stepName : stepName.substring (0, at);
        return label.isEmpty() ? juce::String ("CHANGE") : label;
    }

    /** The time part of a step name in ms since 1970; 0 when the name carries none. */
    static juce::int64 timeOf (const juce::String& stepName)
    {
        const int at = stepName.indexOfChar (separator);
        return at < 0 ? 0 : stepName.substring (at + 1).getLargeIntValue();
    }
};
} // namespace vuro::torvella
