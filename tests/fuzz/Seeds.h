#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>
#include <vector>

// The fuzzers' first corpus, made from the same sources the tests use: the processor's own
// state and preset text, its MIDI map, the factory templates and racks, audio files written by
// JUCE's writers, and the smallest inputs of the faults the readers were hardened against.
// fuzz_seeds writes them as files; the writers' round-trip tests read them from memory.
namespace vt::fuzz
{
/** One input of a corpus: its file name and its bytes. */
struct Seed
{
    juce::String name;
    std::string bytes;
};

/** The XML readers' corpora by target: "state" (the XML text of a state block), "preset",
    "midi_map", "pad_templates", "rack" and "settings" (both settings files). `sampleFile` is
    the sample the filled state names.
    Makes a processor (so reads and writes the MIDI map file of the HOME in use). */
std::map<std::string, std::vector<Seed>> xmlSeeds (const juce::File& sampleFile);

/** Writes the sample corpus (audio files JUCE's writers make) into `folder`. */
void writeSamples (const juce::File& folder);
} // namespace vt::fuzz
