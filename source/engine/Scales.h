#pragma once

#include "params/ChoiceWords.h"

#include <array>

namespace vuro::torvella
{
/** One scale of SCALE as semitones inside an octave, in the order `quantise` tries them. */
struct Scale
{
    int count;
    int members[12];
};

/** The sets of the SCALE choices 0..7 (their words are kScaleWords); the last word, FREE,
    has no set and leaves pitches alone. */
inline constexpr std::array<Scale, 8> kScales { {
    { 12, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },   // CHROMATIC
    { 7, { 0, 2, 3, 5, 7, 8, 10 } },   // MINOR
    { 7, { 0, 1, 3, 5, 7, 8, 10 } },   // PHRYGIAN
    { 7, { 0, 2, 3, 5, 7, 9, 10 } },   // DORIAN
    { 7, { 0, 2, 3, 5, 7, 8, 11 } },   // HARMONIC
    { 5, { 0, 3, 5, 7, 10 } },   // PENTATONIC
    { 2, { 0, 7 } },   // FIFTHS
    { 1, { 0 } },   // OCTAVES
} };

inline constexpr int kScaleFree = 8;
static_assert (kScaleWords.size() == kScales.size() + 1, "every scale word but FREE has a set");

/** Pulls a pitch offset in semitones to the nearest note of scale `scale` (0..7) in any
    octave; a pitch exactly between two notes goes down. Any other scale (FREE) returns the
    pitch unchanged. Pure; no allocation. */
float quantise (float semitones, int scale) noexcept;
} // namespace vuro::torvella
