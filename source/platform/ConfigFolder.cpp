/*
 * Picks the settings folder; on Linux and BSD an unset, empty or relative XDG_CONFIG_HOME is
 * passed over in favour of ~/.config.
 */
#include "platform/ConfigFolder.h"

#include <cstdlib>

namespace vuro::compat
{
juce::File userConfigFolder()
{
#if JUCE_LINUX || JUCE_BSD
    const char* configHome = std::getenv ("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/')
        return juce::File (configHome);
    return juce::File ("~/.config");
#else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
}
} // namespace vuro::compat
