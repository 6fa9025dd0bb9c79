#pragma once

#include "support/TempFolder.h"

#include <juce_core/juce_core.h>

namespace vt::test
{
/** Points HOME (and the XDG folders JUCE reads) at a fresh temporary folder for the lifetime
    of the object, so that nothing a test does reaches the real user's files. */
class TempHome
{
public:
    TempHome();
    ~TempHome();

    juce::File folder() const { return temp.folder(); }

private:
    TempFolder temp { "vt-home" };
    juce::String oldHome;
    bool hadHome = false;
};
} // namespace vt::test
