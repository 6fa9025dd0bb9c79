#include "pad/Candidates.h"

#include "params/MainParams.h"

#include <algorithm>

namespace vuro::pad
{
namespace
{
constexpr int kFirstWindRow = 413;
constexpr int kWindRows = 48;
constexpr int kLastWindRow = kFirstWindRow + 4 * kWindRows - 1; // 604

bool isExcludedWindPlace (int place)
{
    // Octave, key low, key high, voices, unison, bend, oscillator wave, arpeggio octave:
    // stepped or pitch settings that would jump audibly under a sweeping axis.
    constexpr int excluded[] = { 3, 4, 5, 7, 8, 11, 13, 46 };
    return std::find (std::begin (excluded), std::end (excluded), place) != std::end (excluded);
}

bool isLfoDepthRow (int row)
{
    return row >= 389 && row <= 408 && (row - 389) % 5 == 4;
}
} // namespace

bool isPadCandidate (int row)
{
    if (row < 0 || row >= torvella::kNumParams)
        return false;

    if (row >= 378 && row <= 387)   // the ferry's controls
        return false;
    if (row >= 33 && row <= 288)    // lane step values and acts
        return false;

    const int kind = torvella::getParamSpec (row).kind;
    if (kind == ParamRow::toggle || kind == ParamRow::choice)
        return false;

    switch (row)
    {
        case 289: case 294: case 303: case 308: // oscillator pitches in semitones
        case 324:                               // FB TUNE
        case 351:                               // BEND
        case 377:                               // MIX LOCK
        case 388:                               // TEMPO
        case 411: case 412:                     // THE TORVELLA's key range
            return false;
        default:
            break;
    }

    if (row >= 389 && row <= 408 && ! isLfoDepthRow (row))
        return false;
    if (row >= kFirstWindRow && row <= kLastWindRow && isExcludedWindPlace ((row - kFirstWindRow) % kWindRows))
        return false;
    if (row >= 605)                 // macros and morph sources
        return false;

    return true;
}

std::vector<int> padCandidates()
{
    std::vector<int> rows;
    for (int row = 0; row < torvella::kNumParams; ++row)
        if (isPadCandidate (row))
            rows.push_back (row);
    return rows;
}

juce::String sectionOfRow (int row)
{
    struct Section
    {
        int last;
        const char* name;
    };
    static constexpr Section sections[] = {
        { 288, "DID ADURO" }, { 301, "OSC" },       { 313, "WAVES" },      { 322, "FILTER" },
        { 326, "FEEDBACK" },  { 331, "HEAT" },      { 346, "ENVELOPES" },  { 354, "VOICES" },
        { 363, "TAPS" },      { 373, "ECHO SPACE" }, { 376, "THE MIXER" }, { 388, "" },
        { 408, "LFO" },       { 412, "THE LAYERS" },
    };

    if (row < 0 || row >= torvella::kNumParams)
        return {};

    for (const auto& s : sections)
        if (row <= s.last)
            return s.name;

    if (row <= kLastWindRow)
    {
        static constexpr const char* winds[] = { "NORTE", "SUR", "ORIENTE", "PONIENTE" };
        return winds[(row - kFirstWindRow) / kWindRows];
    }
    return "MORPH";
}

juce::String padSectionName (const std::vector<int>& candidateRows, int position)
{
    if (position < 0 || position >= (int) candidateRows.size())
        return {};
    return sectionOfRow (candidateRows[(size_t) position]);
}
} // namespace vuro::pad
