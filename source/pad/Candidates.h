#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vuro::pad
{
/** True when the pad may move main row `row`: continuous and integer rows, except the ferry's
    controls, lane steps, pitch rows counted in semitones and the bend range, MIX LOCK, TEMPO,
    the LFOs' rows other than DEPTH, THE TORVELLA's key range, the winds' octave, key range,
    voice, unison, bend, wave and arpeggio-octave rows, and the macros and morph sources.
    Rows outside 0..614 are not candidates. */
bool isPadCandidate (int row);

/** Every candidate row in increasing order. */
std::vector<int> padCandidates();

/** The pad's menu section of a main row ("DID ADURO", "OSC", ... "NORTE" .. "PONIENTE",
    "MORPH"); empty for the mix lock, ferry and tempo rows and outside 0..614. */
juce::String sectionOfRow (int row);

/** The section of the candidate at `position` in `candidateRows`; empty for a position
    outside the list. */
juce::String padSectionName (const std::vector<int>& candidateRows, int position);
} // namespace vuro::pad
