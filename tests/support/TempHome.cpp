/*
 * Saves HOME and redirects it for the object's lifetime.
 */
#include "support/TempHome.h"

#include <cstdlib>

namespace vt::test
{
TempHome::TempHome()
{
    if (const char* old = std::getenv ("HOME"))
    {
        hadHome = true;
        oldHome = old;
    }
    setenv ("HOME", temp.folder().getFullPathName().toRawUTF8(), 1);
    // Without these, lookups fall back to HOME.
    unsetenv ("XDG_CONFIG_HOME");
    unsetenv ("XDG_MUSIC_DIR");
}

TempHome::~TempHome()
{
    // A HOME that was unset is unset again, not left empty.
    if (hadHome)
        setenv ("HOME", oldHome.toRawUTF8(), 1);
    else
        unsetenv ("HOME");
}
} // namespace vt::test
