/*
 * Takes one folder argument, writes the sample seeds into it first, then writes each XML seed to a
 * file of its own in its target's folder.
 */
#include "Seeds.h"

#include <juce_events/juce_events.h>

#include <cstdio>

// Writes the fuzzers' first corpus, one folder per target (Seeds.h).
//   fuzz_seeds <corpus folder>
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    // An absolute path replaces the working directory here; a relative one is resolved against it.
    const juce::File corpus = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    const auto samples = corpus.getChildFile ("sample");
    vt::fuzz::writeSamples (samples);

    // The XML seeds are built with the path of stereo24.wav in the sample folder.
    for (const auto& [target, seeds] : vt::fuzz::xmlSeeds (samples.getChildFile ("stereo24.wav")))
    {
        const auto folder = corpus.getChildFile (target);
        folder.createDirectory();
        for (const auto& seed : seeds)
            folder.getChildFile (seed.name).replaceWithData (seed.bytes.data(), seed.bytes.size());
    }
    return 0;
}
