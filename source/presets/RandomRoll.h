#pragma once

#include "params/ParamSpec.h"
#include "presets/RollDice.h"

#include <juce_core/juce_core.h>

#include <array>
#include <string_view>

// The RANDOM roll of THE TORVELLA: chosen parts of a parameter set moved by an amount, every
// row by its own rule, every draw from one generator in a fixed order.
namespace vuro::torvella
{
/** The parts the roll knows, in the order it rolls them whatever order it is given them. */
inline constexpr std::array<std::string_view, 13> kRollParts { "VETAS", "OSC",  "WAVES", "FILTER", "FEEDBACK",
                                                               "HEAT",  "ENVELOPES", "VOICES", "TAPS", "ECHO",
                                                               "SPACE", "MIXER", "LFO" };

/** The destinations a lane or ENV 3 may be rolled onto, drawn by position. CUTOFF stands twice
    so that it comes up twice as often. Names, looked up in the destination table when drawn. */
inline constexpr std::array<std::string_view, 23> kGoodDests {
    "PITCH", "OSC 2 PITCH", "CUTOFF", "CUTOFF", "RESONANCE", "SCAN 3", "SCAN 4", "OSC 1 WAVE",
    "OSC 2 WAVE", "PW 1", "PW 2", "FEEDBACK", "HEAT", "AMP", "PAN", "SPLIT", "DRIVE", "ENV AMOUNT",
    "LEVEL 3", "RING", "LANE 1 AMOUNT", "TAPS LEVEL", "ESCORIA"
};

/** The lane lengths a roll picks from, by position: 16 stands twice, so it comes up most. */
inline constexpr std::array<int, 15> kLengths { 16, 16, 8, 32, 12, 7, 5, 6, 3, 9, 11, 13, 4, 24, 15 };

/** OSC 2 PITCH intervals in semitones: unisons most often, then octaves and fifths. */
inline constexpr std::array<int, 11> kOscIntervals { 0, 0, 0, -12, 12, 7, -5, 5, -24, 3, -12 };

/** WAVE 3 and WAVE 4 PITCH intervals in semitones. */
inline constexpr std::array<int, 6> kWaveIntervals { 0, -12, 12, 7, -24, -5 };

/** FB TUNE in semitones. */
inline constexpr std::array<int, 7> kFbTunes { 0, 12, -12, 7, 19, 24, -5 };

/** A lane step's act by its draw c: the first entry whose bound c is below. x4 is never
    rolled; TIE takes whatever is left. */
struct RolledAct
{
    float below;
    int act;
};

inline constexpr std::array<RolledAct, 7> kRolledActs { {
    { 0.62f, 0 },   // ON
    { 0.72f, 1 },   // REST
    { 0.80f, 2 },   // SLIDE
    { 0.86f, 3 },   // x2
    { 0.89f, 4 },   // x3
    { 0.95f, 6 },   // MAYBE
    { 2.0f, 7 },    // TIE
} };

/** Rolls the parts of `values` named in `parts` (exact, case-sensitive matches of
    kRollParts; anything else, "WINDS" and "RACK" included, is ignored) by `amount`, clamped
    to 0..1. Continuous rows move in knob space; integer, toggle and choice rows end on whole
    numbers. Rows of no named part, and rows no roll ever touches, keep their values. */
void rollRandom (ParamSet& values, const juce::StringArray& parts, float amount, juce::Random& random);

/** The same roll drawing from `dice`. */
void rollRandom (ParamSet& values, const juce::StringArray& parts, float amount, Dice& dice);
} // namespace vuro::torvella
