/*
 * Decides which main parameter rows the pad may move and names the menu section a row belongs to.
 * isPadCandidate turns rows down by index range and by kind, and padCandidates collects the rest
 * in increasing order. padSectionName takes a position in such a list, not a row, and fetches the
 * row from the list before sectionOfRow looks it up. No state is kept; the answers rest on the
 * order of the row constants, because whole blocks of rows are tested as ranges.
 */
#include "pad/Candidates.h"

#include "params/LayerParams.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include <algorithm>

namespace vuro::pad
{
namespace
{
namespace row = torvella::row;
using tolvane::kRowsPerWind;

bool isExcludedWindPlace (int place)
{
    // Stepped or pitch settings that would jump audibly under a sweeping axis.
    using namespace tolvane;
    constexpr int excluded[] = { rowOctave, rowKeyLow, rowKeyHigh, rowVoices, rowUnison, rowBend, rowOscWave, rowArpOctaves };
    return std::find (std::begin (excluded), std::end (excluded), place) != std::end (excluded);
}

bool isLfoDepthRow (int index)
{
    for (int lfo = 0; lfo < row::numLfos; ++lfo)
        if (index == row::lfoDepth (lfo))
            return true;
    return false;
}
} // namespace

bool isPadCandidate (int index)
{
    // Must come first: the parameter spec below is looked up by this index.
    if (index < 0 || index >= torvella::kNumParams)
        return false;

    if (index >= row::balundaOn && index <= row::balundaPadY)   // the ferry's controls
        return false;
    if (index >= row::stepValue (0, 0) && index <= row::stepAct (row::numLanes - 1, row::numSteps - 1))
        return false;                                          // lane step values and acts

    const int kind = torvella::getParamSpec (index).kind;
    if (kind == ParamRow::toggle || kind == ParamRow::choice)
        return false;

    switch (index)
    {
        case row::osc1Pitch: case row::osc2Pitch: case row::wave3Pitch: case row::wave4Pitch:   // in semitones
        case row::fbTune:
        case row::bend:
        case row::mixLock:
        case row::tempo:
        case row::torvellaKeyLow: case row::torvellaKeyHigh:
            return false;
        default:
            break;
    }

    // The range runs from the first LFO's on row to the last LFO's depth row, so it covers
    // whatever lies between them; the depth rows alone pass.
    if (index >= row::lfoOn (0) && index <= row::lfoDepth (row::numLfos - 1) && ! isLfoDepthRow (index))
        return false;
    // The remainder gives the place within a wind, so one list of places serves all the winds.
    if (index >= row::firstWind && index <= row::lastWind && isExcludedWindPlace ((index - row::firstWind) % kRowsPerWind))
        return false;
    // There is no upper bound here: a row added anywhere after macro1 is turned down as well.
    if (index >= row::macro1)   // macros and morph sources
        return false;

    return true;
}

std::vector<int> padCandidates()
{
    std::vector<int> rows;
    for (int index = 0; index < torvella::kNumParams; ++index)
        if (isPadCandidate (index))
            rows.push_back (index);
    return rows;
}

juce::String sectionOfRow (int index)
{
    struct Section
    {
        int last;
        const char* name;
    };
    // The first entry whose last row is not below the index wins, so the entries must stay in
    // increasing order of last row. Each section starts just after the one before it ends.
    static constexpr Section sections[] = {
        { row::stepAct (row::numLanes - 1, row::numSteps - 1), "DID ADURO" },
        { row::noise, "OSC" },
        { row::ring, "WAVES" },
        { row::velocity, "FILTER" },
        { row::fbDamp, "FEEDBACK" },
        { row::heatTone, "HEAT" },
        { row::env3Amount, "ENVELOPES" },
        { row::wheelAmount, "VOICES" },
        { row::tapsTone, "TAPS" },
        { row::spaceLevel, "ECHO SPACE" },
        { row::output, "THE MIXER" },
        { row::tempo, "" },
        { row::lfoDepth (row::numLfos - 1), "LFO" },
        { row::torvellaKeyHigh, "THE LAYERS" },
    };

    if (index < 0 || index >= torvella::kNumParams)
        return {};

    for (const auto& s : sections)
        if (index <= s.last)
            return s.name;

    // Dividing by the rows per wind gives the wind's number, the counterpart of the remainder used
    // in isPadCandidate.
    if (index <= row::lastWind)
        return tolvane::kWindNames[(size_t) ((index - row::firstWind) / kRowsPerWind)];
    return "MORPH";
}

juce::String padSectionName (const std::vector<int>& candidateRows, int position)
{
    if (position < 0 || position >= (int) candidateRows.size())
        return {};
    return sectionOfRow (candidateRows[(size_t) position]);
}
} // namespace vuro::pad
