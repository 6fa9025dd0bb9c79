#pragma once

#include "params/ParamSpec.h"
#include "rack/RackModel.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

// Auditioning factory sounds: a short phrase suited to each category, rendered offline, and
// the figures a sound designer reads from it (peak, loudness, brightness, envelope). Used by
// the bank renderer under tools/ and by the bank's render tests; not part of the application.
namespace vuro::audition
{
/** One key of a phrase: when it goes down and up (seconds), its note and velocity (0..1). */
struct Key
{
    double on = 0.0;
    double off = 0.0;
    int note = 60;
    float velocity = 0.8f;
};

/** A hand on a controller: at a time (seconds) the mod wheel (CC 1) or, with `pressure`,
    the channel pressure goes to `value` (0..127). */
struct Move
{
    double at = 0.0;
    int value = 0;
    bool pressure = false;
};

/** What a category is played with, and for how long the render runs. */
struct Phrase
{
    std::vector<Key> keys;
    std::vector<Move> moves;
    double seconds = 2.0;
};

/** The phrase for a category, fitted into `seconds` (the last key leaves room for a release
    tail): a held chord for PAD, EVOLVE and DRONE, a bass line for BASS, one held key under
    the running lanes for SEQUENCE and TEXTURE, a short melody for LEAD, hits for PERC, notes
    a quarter second apart for PLUCK. The winds' own categories: a held chord for ARP (for the
    arpeggiator to step through), two chords struck and let ring for KEYS, four short notes
    then a held one for PATCH, a chord from low to high keys for WINDS (so that winds split
    across the keyboard all sound), and for MORPH a held chord while the wheel and the
    pressure rise together. Any other category gets a held middle C. */
Phrase phraseFor (const juce::String& category, double seconds);

/** Renders a parameter set playing `phrase` through THE TORVELLA's block road at `sampleRate`
    (tempo 120 BPM, no host transport, so the lanes run from the first key) into a new stereo
    buffer. The four LFOs move their targets in 64-sample sub-blocks, as the processor does. */
juce::AudioBuffer<float> render (const torvella::ParamSet& values, const Phrase& phrase, double sampleRate);

/** Renders the winds of a parameter set and rack playing `phrase`, the way the block road
    plays them: the layer engine renders the four winds from the layer block (its ECHO and
    SPACE switches and the ferry off, WIDTH 1, OUT 0 dB, as the road sets them) in 64-sample
    sub-blocks, and THE TORVELLA's engine adds them into its chain, which gives them ECHO,
    SPACE, WIDTH and OUT. The song runs at the set's TEMPO with no host transport, as in the
    application. THE TORVELLA itself gets no keys: a converted preset has it off. */
juce::AudioBuffer<float> renderWinds (const torvella::ParamSet& values, const tolvane::Rack& rack, const Phrase& phrase,
                                      double sampleRate);

/** The figures of one render. */
struct Measures
{
    double peak = 0.0;          // largest |sample| of either channel
    double loudnessDb = -200.0; // RMS in dB over the sounding part (10 ms frames within 50 dB of the loudest)
    double centroidHz = 0.0;    // power-weighted spectral centroid of the whole render
    double attackMs = 0.0;      // from the onset to within 3 dB of the first sound's loudest frame
    double decayMs = 0.0;       // from the loudest frame until 20 dB below it (the render's end if never)
    double lowShare = 0.0;      // share of the power below 150 Hz
    double sideShare = 0.0;     // share of the power in the side (L - R) / 2: 0 for mono
    bool finite = true;         // no NaN or infinity
};

Measures measure (const juce::AudioBuffer<float>& audio, double sampleRate);

/** A fingerprint of a render for telling sounds apart: its power spectrum in third-octave
    bands and its envelope in 5 % slices of the render, both in dB relative to their loudest
    entry (floored at -60 dB). */
struct Fingerprint
{
    std::vector<float> bands;
    std::vector<float> envelope;
};

Fingerprint fingerprint (const juce::AudioBuffer<float>& audio, double sampleRate);

/** How far apart two fingerprints are, in dB: the RMS difference of the band spectra plus
    half the RMS difference of the envelopes. Renders that sound alike score below 2 or so. */
double distance (const Fingerprint& a, const Fingerprint& b);

/** Writes a stereo render as a 24-bit WAV file; false when it could not. */
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace vuro::audition
