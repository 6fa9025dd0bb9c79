#pragma once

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

    juce::File folder() const { return home; }

private:
    juce::File home;
    juce::String oldHome;
    bool hadHome = false;
};
} // namespace vt::test
