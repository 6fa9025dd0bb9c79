#pragma once

#include "audition/Loudness.h"
#include "params/ParamSpec.h"
#include "rackmodel/RackModel.h"
#include "wav/WavFile.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_core/juce_core.h>

#include <map>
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

/** The tempo a phrase is played at unless it says otherwise, as a host's song would give it. */
inline constexpr double kPhraseTempo = 120.0;

/** How long each sound of a bank plays when the bank is listened to as a whole (the bank
    renderer's default and the bank's render tests): long enough for the phrases to end and
    ring out, and for the loudness range to see more than one 3 s window. */
inline constexpr double kListeningSeconds = 4.0;

/** How long the held chord also plays when a bank is listened to as a whole: as long as a
    player may hold a chord, so that slow swells, LFOs over several bars, echoes and feedback
    that build up are heard where they settle, not only in their first seconds. */
inline constexpr double kLongHoldSeconds = 20.0;

/** What a category is played with, and for how long the render runs. */
struct Phrase
{
    std::vector<Key> keys;
    std::vector<Move> moves;
    double seconds = 2.0;
    double bpm = kPhraseTempo;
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

/** The notes of the chord every sound is also played with: C3, G3 and C4. */
inline const std::vector<int> kHeldChordNotes { 48, 55, 60 };

/** The chord every sound is also played with, whatever its category: `notes` (C3, G3 and C4
    unless given) struck together at velocity 100 and held, fitted into `seconds` as the
    phrases are. The top note comes last, so that a mono sound plays it, as it would under a
    hand. */
Phrase heldChord (double seconds, const std::vector<int>& notes = kHeldChordNotes);

/** A host's play head for an offline render: a song in 4/4 at a fixed tempo, playing from its
    start; the renderer moves it to the first sample of each block. */
class PlayHead final : public juce::AudioPlayHead
{
public:
    explicit PlayHead (double bpm) : tempo (bpm) {}

    juce::Optional<PositionInfo> getPosition() const override;

    /** The song at sample `sample` of the render. */
    void moveTo (juce::int64 sample, double sampleRate) noexcept;

private:
    double tempo;
    juce::int64 samples = 0;
    double seconds = 0.0;
};

/** A sound to audition and how the program comes to play it: a preset of the factory bank,
    loaded as the program loads one (`preset` >= 0), or a parameter set and a rack set the way
    the program sets a sound it made itself (`preset` -1: the winds' sounds that the factory
    bank leaves out, test variants). */
struct Sound
{
    juce::String name;
    juce::String category;
    int preset = -1;                 // factory index, or -1 for `values` and `rack`
    int number = 0;                  // its place in the bank it comes from
    torvella::ParamSet values {};    // what it plays (a preset's own values, for reading)
    tolvane::Rack rack;
};

/** The sound `values` and `rack` make, set directly. */
Sound soundOf (const torvella::ParamSet& values, const tolvane::Rack& rack);

/** THE TORVELLA's own factory sounds, INIT left out, by factory index. */
std::vector<Sound> mainSounds();

/** The winds' factory sounds, INIT left out, in their own bank's order: each one the
    factory bank converts as that preset, the ones it leaves out (the FM sounds) with the
    values the conversion gives any wind sound and their own rack. */
std::vector<Sound> windSounds();

/** Plays `phrase` on a sound through the program's audio processor at `sampleRate` into a new
    stereo buffer. A processor of its own is made and given the sound the way the program gives
    it one (a factory preset through its loader; any other sound as one set of values and one
    rack change), prepared for host blocks of 512 samples, and played block by block under a
    play head at `phrase.bpm` from the song's start, with the phrase's keys and moves as MIDI.
    Everything a host would hear comes out: THE TORVELLA with its LFOs, the winds through its
    effect chain. The same sound and phrase always give the same samples.

    The processor reads the user's MIDI map and pad templates from the home folder: a caller
    that must not depend on them points HOME at a folder of its own first. It needs a message
    manager (none of its messages has to run). Renders on different threads are independent. */
juce::AudioBuffer<float> render (const Sound& sound, const Phrase& phrase, double sampleRate);

/** The same for `values` and `rack` set directly. */
juce::AudioBuffer<float> render (const torvella::ParamSet& values, const tolvane::Rack& rack, const Phrase& phrase,
                                 double sampleRate);

/** For a process about to render many sounds: freed memory stays with the process instead of
    going back to the system. Each render's processor sizes tens of megabytes of buffers; given
    back and mapped afresh for every render, that memory costs several times the rendering
    itself. Does nothing where the C library has no such setting. */
void keepFreedMemory();

/** The figures of one render. */
struct Measures
{
    double peak = 0.0;                  // largest |sample| of either channel
    double lufs = kSilentLufs;          // integrated loudness (ITU-R BS.1770, gated), by libebur128
    double lra = 0.0;                   // loudness range (LU), by libebur128
    double truePeakDb = kSilentLufs;    // true peak (dBTP), by libebur128
    int pastKnee = 0;                   // samples of either channel beyond the output soft clip's knee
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

/** What a listener takes from one render: its figures and its fingerprint. */
struct Heard
{
    Measures measures;
    Fingerprint print;
};

Heard hear (const juce::AudioBuffer<float>& audio, double sampleRate);

/** The quietest, the middle and the loudest render of one category, by integrated loudness
    (LUFS). The middle of an even count is halfway between the two middle renders. */
struct LoudnessSpan
{
    double quietest = 0.0;
    double median = 0.0;
    double loudest = 0.0;
};

/** Each category's loudness span over renders of a list of sounds: `heard[i]` is what
    `sounds[i]` gave (the two lists run together as far as the shorter). */
std::map<juce::String, LoudnessSpan> loudnessSpans (const std::vector<Sound>& sounds, const std::vector<Heard>& heard);

/** How far apart the categories of a bank lie: the categories with the quietest and the
    loudest middle, and the distance between those middles (LU); empty names and 0 without
    any category. */
struct MedianSpread
{
    juce::String quietest;
    juce::String loudest;
    double lu = 0.0;
};

MedianSpread medianSpread (const std::map<juce::String, LoudnessSpan>& spans);

/** The two renders nearest each other by their fingerprints: their positions a < b in the
    list and their distance; a and b are -1 when there are fewer than two. */
struct ClosestPair
{
    int a = -1;
    int b = -1;
    double distance = 0.0;
};

ClosestPair closestPair (const std::vector<Heard>& heard);

/** Writes a stereo render as a 24-bit WAV file; false when it could not. */
using vuro::writeWav;
} // namespace vuro::audition
