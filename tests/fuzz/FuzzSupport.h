#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdlib>

#include <unistd.h>

// What every fuzz target shares: JUCE set up once, with HOME pointed at a folder of its own so
// that nothing a target reads or writes (the MIDI map, preset files) touches the user's files,
// and a way to hand the fuzzer's bytes to readers that take a file.
namespace vt::fuzz
{
/** Sets up JUCE (a message manager, as the program has) and a private HOME, once. */
inline void initialiseOnce()
{
    static const bool done = []
    {
        const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("vt-fuzz-home-" + juce::String ((int) getpid()));
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_MUSIC_DIR", home.getChildFile ("Music").getFullPathName().toRawUTF8(), 1);
        return true;
    }();
    // Never deleted: JUCE's own statics go before a static initialiser would.
    static const auto* const juce = new juce::ScopedJuceInitialiser_GUI();
    (void) done;
    (void) juce;
}

/** A file in the private HOME holding exactly `data`. */
inline juce::File fileOf (const uint8_t* data, size_t size, const char* name)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    file.replaceWithData (data, size);
    return file;
}

/** Stops the run with a message when a property the readers promise does not hold: the fuzzer
    reports it like a crash, with the input. */
inline void require (bool holds, const char* what)
{
    if (! holds)
    {
        std::fprintf (stderr, "broken promise: %s\n", what);
        std::abort();
    }
}
} // namespace vt::fuzz
