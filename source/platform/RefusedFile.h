#pragma once

#include "platform/SafeXml.h"

#include <juce_core/juce_core.h>

namespace vuro::xml
{
/** Renames a file the program refused to read out of the way, so that nothing the program
    writes next can replace it: to the sibling "<name>.refused", or "<name>.refused-2" and on
    when that exists. An earlier set-aside file is never replaced, even by another instance
    setting a file aside at the same moment. Returns where the file went, or a default File
    when it could not be moved (or `file` names nothing, or a folder). */
juce::File setAside (const juce::File& file);

/** Keeps an XML file that some other reader (JUCE's own, which the program cannot route through
    vuro::xml) is about to parse out of that reader's way when the safe reader refuses it: the
    file is set aside as above, so the other reader starts afresh and the user's bytes are kept
    for inspection. A file that is missing or accepted stays where it is. Returns where the file
    went, or a default File when it did not move. */
juce::File setAsideIfRefused (const juce::File& file, size_t maxBytes = kMaxBytes);
} // namespace vuro::xml
