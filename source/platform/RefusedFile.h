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
} // namespace vuro::xml
