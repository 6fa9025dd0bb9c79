#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// What the wind pages draw beneath their controls, as pure functions: the curves of the
// envelope, filter and LFO pictures and the texts of the header, the card and the MORPH
// group line. The painting only strokes and writes what these return.
namespace vuro::torvella::ui::windpictures
{
/** The wells the pictures are drawn in, for their FRONT panel's rectangle: an envelope's
    (x + 14, y + 104, width - 28, 52), the filter's (x + 178, y + 98, width - 192, 50) and the
    LFO's (x + 14, y + 62, 120, 86). The curves stay inside them. */
juce::Rectangle<int> envelopeWell (juce::Rectangle<int> area) noexcept;
juce::Rectangle<int> filterWell (juce::Rectangle<int> area) noexcept;
juce::Rectangle<int> lfoWell (juce::Rectangle<int> area) noexcept;

/** A time in seconds on the envelope picture's scale: log10(1 + t) / log10(20001), so 0 is 0
    and 20 000 s is 1; 0 for t at or below 0 (and for a non-finite t). */
float envelopeTime (float seconds) noexcept;

/** The corners of an envelope picture in `area` (a FRONT panel's rectangle) for attack, decay
    and release times in seconds and a sustain level 0..1: the start (x0, bottom), the attack's
    peak (xA, top), the decay's end (xD, ySus), the sustain's end (xS, ySus) and the release's
    end (xR, bottom). The sustain hold always takes 0.35 of the normalised times' total. */
std::array<juce::Point<float>, 5> envelopeCorners (juce::Rectangle<int> area, float attack, float decay, float sustain, float release) noexcept;

/** The envelope's path through those corners: curves into the peak, the decay and the
    release, a straight sustain hold. */
juce::Path envelopePath (const std::array<juce::Point<float>, 5>& corners);

/** The magnitude of a filter of `type` (0 LP 12, 1 LP 24, 2 LADDER, 3 BP, 4 HP, 5 NOTCH; any
    other as LP 12) at `frequency` for a cutoff `cutoff` in Hz and a Q. */
float filterMagnitude (int type, float frequency, float cutoff, float q) noexcept;

/** The filter picture's 81 points in `area` (the FILTER panel's rectangle) for a type, a
    cutoff in Hz and a RES 0..1: 20 Hz to 20 kHz across, +18 dB at y + 103 down to -36 dB at
    y + 143. */
std::array<juce::Point<float>, 81> filterPoints (juce::Rectangle<int> area, int type, float cutoff, float res) noexcept;

/** The LFO picture's 97 points (two cycles) in `area` (the LFO panel's rectangle) for a wave
    (0 SINE, 1 TRIANGLE, 2 SAW, 3 RAMP, 4 SQUARE, 5 S&H, 6 DRIFT; any other as DRIFT) and a
    depth, clamped to 0.05..1. S&H and DRIFT draw from a generator seeded by the wave, so a
    wave always looks the same. */
std::array<juce::Point<float>, 97> lfoPoints (juce::Rectangle<int> area, int wave, float depth);

/** A note number as the card names it: "C3" for 60, "F#-2" for 6; empty outside 0..127 and for
    a non-finite value. The number's fraction is dropped. */
juce::String noteName (float note);

/** What the header row of a wind page reads. */
struct Header
{
    int wind = 0;
    float on = 0.0f;           // the ON row as set
    float oscMode = 0.0f;      // the OSC MODE row as set
    juce::String samplePath;   // the patch's sample path; empty is the snow
    bool sampleLoaded = false; // the cache holds a reading of that path
    int modules = 0;           // the modules of the wind's patch
};
juce::String headerText (const Header& header);

/** The card's line: voices, the key range, "ARP" when it is on. */
juce::String cardLine (int voices, float keyLow, float keyHigh, float arpOn);

/** "GROUP 3 HOLDS 1 KNOB", "GROUP 3 HOLDS 0 KNOBS" for group index 2. */
juce::String groupLine (int group, int knobs);

/** The level meter's fill: 1.6 times the main voice's level, twice a wind's peak, 0..1. */
float torvellaMeter (float level) noexcept;
float windMeter (float peak) noexcept;

/** The missing-module note and the FM note. */
inline constexpr const char* missingNote = "NOT IN THE PATCH  |  ADD ONE IN DI RAZUR";
inline constexpr const char* fmNote = "FM: TWO OPERATORS  |  WAVE IS THE RATIO, MOD THE DEPTH";
} // namespace vuro::torvella::ui::windpictures
