#include "platform/ConfigFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
/** $XDG_CONFIG_HOME as a case sets it, put back as it was afterwards. */
class ConfigHome
{
public:
    explicit ConfigHome (const char* value)
    {
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            saved = old;
        if (value != nullptr)
            setenv ("XDG_CONFIG_HOME", value, 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
    }

    ~ConfigHome()
    {
        if (saved.has_value())
            setenv ("XDG_CONFIG_HOME", saved->c_str(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
    }

private:
    std::optional<std::string> saved;
};
} // namespace

#if JUCE_LINUX || JUCE_BSD
TEST (ConfigFolder, FollowsXdgConfigHomeWhenItNamesAnAbsolutePath)
{
    const juce::File fallback ("~/.config");
    const struct
    {
        const char* value;
        juce::File folder;
    } cases[] = {
        { nullptr, fallback },                            // not set
        { "/tmp/elsewhere/config", juce::File ("/tmp/elsewhere/config") },
        { "", fallback },                                 // empty counts as not set
        { "relative/config", fallback },                  // relative paths are ignored
        { "~/config", fallback },                         // so is a home path the shell never expanded
    };

    for (const auto& c : cases)
    {
        const ConfigHome home (c.value);
        EXPECT_EQ (vuro::compat::userConfigFolder(), c.folder) << (c.value != nullptr ? c.value : "(unset)");
    }
}
#endif
