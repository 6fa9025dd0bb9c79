#pragma once

#include <juce_core/juce_core.h>

namespace vuro::compat
{
/** The folder the user's settings files belong in. On Linux: $XDG_CONFIG_HOME when it names
    an absolute path, as the freedesktop base-directory rules ask, else ~/.config (JUCE 7.0.5
    looks only at ~/.config/user-dirs.dirs, where that folder is not named). Elsewhere the
    system's folder for application data. */
juce::File userConfigFolder();
} // namespace vuro::compat
