#include "support/TempHome.h"
#include "support/gui/XErrors.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

// The interface runners' main: HOME (and the XDG folders) point at a fresh temporary folder
// before JUCE starts, so nothing JUCE or the program reads or writes at start-up reaches the
// user's own files; then the message manager and the desktop for every test, with X errors
// ignored as the application ignores them. A headless run (no DISPLAY) is kept headless: the
// framework would otherwise try display :0, and join whatever X server happens to be there,
// dying with it when it goes away.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == '\0')
        setenv ("DISPLAY", "no-display", 1);
    vt::test::ignoreXErrorsLikeTheApplication();
    vt::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
