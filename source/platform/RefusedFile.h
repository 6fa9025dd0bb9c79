#pragma once

#include "platform/SafeXml.h"

#include <juce_core/juce_core.h>

namespace vuro::xml
{
/** Keeps an XML file that some other reader (JUCE's own, which the program cannot route through
    vuro::xml) is about to parse out of that reader's way when the safe reader refuses it: the
    file is renamed to a sibling "<name>.refused" ("<name>.refused-2" and on when that exists), so the other
    reader starts afresh and the user's bytes are kept for inspection. A file that is missing or
    accepted stays where it is. Returns where the file went, or a default File when it did not
    move. */
juce::File setAsideIfRefused (const juce::File& file, size_t maxBytes = kMaxBytes);
} // namespace vuro::xml
