#pragma once

#include "params/MainParams.h"
#include "rack/RackModel.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

// Auditioning the winds' sounds: a short phrase suited to each category, played through the
// layer engine and then THE TORVELLA's output chain (which gives the winds ECHO, SPACE, WIDTH
// and OUT), as the processor's block road plays a converted preset; and the figures a sound
// designer reads from the render.
namespace vt::test::winds
{
/** One key: when it goes down and up (seconds), its note and velocity (0..1). */
struct Key
{
    double on = 0.0;
    double off = 0.0;
    int note = 60;
    float velocity = 0.8f;
};

/** A controller moved at a time: the mod wheel (CC 1) or, with `pressure`, channel pressure. */
struct Move
{
    double at = 0.0;
    int value = 0;   // 0..127
    bool pressure = false;
};

struct Phrase
{
    std::vector<Key> keys;
    std::vector<Move> moves;
    double seconds = 2.0;
};

/** The phrase for a category, fitted into `seconds`: a held chord for PAD, ARP and WINDS (the
    ARP chord is stepped through by the arpeggiator; the WINDS chord spans low and high keys),
    two low notes for DRONE, a bass line for BASS, one held key for TEXTURE and FM, a short
    melody for LEAD, chords struck and let ring for KEYS, hits for PERC, four notes then one
    held for PATCH, and for MORPH a held chord while the wheel and the pressure rise. */
Phrase phraseFor (const juce::String& category, double seconds);

/** A converted preset's values and rack playing `phrase` at `sampleRate`, at the preset's own
    TEMPO with no host transport: the layer engine renders the winds from the layer block (its
    ECHO and SPACE switches, ferry, WIDTH and OUT set as the block road sets them), and THE
    TORVELLA's engine adds them into its chain. Returns a stereo buffer. */
juce::AudioBuffer<float> render (const vuro::torvella::ParamSet& values, const vuro::tolvane::Rack& rack,
                                 const Phrase& phrase, double sampleRate);

struct Measures
{
    double peak = 0.0;          // largest |sample| of either channel
    double loudnessDb = -200.0; // RMS in dB over the sounding part (10 ms frames within 50 dB of the loudest)
    double centroidHz = 0.0;    // power-weighted spectral centroid of the whole render
    double attackMs = 0.0;      // from the onset to the first 5 ms frame within 3 dB of the loudest
    double decayMs = 0.0;       // from the loudest frame until 20 dB below it (the render's end if never)
    double lowShare = 0.0;      // share of the power below 150 Hz
    double side = 0.0;          // share of the power in the side (L - R) signal: 0 mono, 0.5 two unrelated sides
    bool finite = true;         // no NaN or infinity
};

Measures measure (const juce::AudioBuffer<float>& audio, double sampleRate);

/** Third-octave band spectrum and a 20-slice envelope, in dB from their loudest entry
    (floored at -60): enough to tell two sounds apart. */
struct Fingerprint
{
    std::vector<float> bands;
    std::vector<float> envelope;
};

Fingerprint fingerprint (const juce::AudioBuffer<float>& audio, double sampleRate);

/** RMS difference of the band spectra plus half that of the envelopes, in dB. */
double distance (const Fingerprint& a, const Fingerprint& b);
} // namespace vt::test::winds
