#pragma once

#include <juce_core/juce_core.h>

namespace vuro::xml
{
/** Renames a file the program refused to read out of the way, so that nothing the program
    writes next can replace it: to the sibling "<name>.refused", or "<name>.refused-2" and on
    when that exists. An earlier set-aside file is never replaced, even by another instance
    setting a file aside at the same moment. Returns where the file went, or a default File
    when it could not be moved (or `file` names nothing, or a folder). */
juce::File setAside (const juce::File& file);

/** What the status line says of a file that could not be read, after its topic:
    "MIDI MAP.XML COULD NOT BE READ  |  IT IS KEPT AS MIDI MAP.XML.REFUSED", or, when it could not
    be moved (`aside` is a default File), `whenLeft` in place of where it went. */
juce::String refusedLine (const juce::File& file, const juce::File& aside, const juce::String& whenLeft);
} // namespace vuro::xml
