/*
 * Answers lookups, knob conversions and defaults for the main rows from one shared table, built on
 * first use, and names a row's part from a separate list of index spans.
 */
#include "params/MainParams.h"

#include "params/MainRows.h"
#include "params/ParamTable.h"
#include "params/TableBuilders.h"

namespace vuro::torvella
{
namespace
{
const ParamTable<kNumParams>& table()
{
    static const ParamTable<kNumParams> built (buildTable());
    return built;
}
} // namespace

const ParamSpec& getParamSpec (int index)
{
    return table().row (index);
}

float toKnob (int index, float value)
{
    return table().toKnob (index, value);
}

float fromKnob (int index, float knob)
{
    return table().fromKnob (index, knob);
}

juce::String partOf (int index)
{
    struct Span
    {
        int first, last;
        const char* part;
    };

    // Both ends of a span are inclusive and named by row, so a row added between them joins that
    // part with no change here.
    static constexpr Span spans[] = {
        { row::seqOn, row::stepAct (3, 31), "VETAS" },
        { row::osc1Pitch, row::noise, "OSC" },
        { row::wavesOn, row::ring, "WAVES" },
        { row::cutoff, row::velocity, "FILTER" },
        { row::fbOn, row::fbDamp, "FEEDBACK" },
        { row::heatOn, row::heatTone, "HEAT" },
        { row::env1Attack, row::env3Amount, "ENVELOPES" },
        { row::voiceMode, row::wheelAmount, "VOICES" },
        { row::tapsOn, row::tapsTone, "TAPS" },
        { row::echoOn, row::echoLevel, "ECHO" },
        { row::spaceOn, row::spaceLevel, "SPACE" },
        { row::spread, row::output, "MIXER" },
        { row::lfoOn (0), row::lfoDepth (3), "LFO" },
        { row::torvellaOn, kNumParams - 1, "LAYERS" },
    };

    for (const auto& span : spans)
        if (index >= span.first && index <= span.last)
            return span.part;

    // The index is not clamped as in the lookups above: -1 or 615 matches no span and ends here,
    // as do rows between spans.
    return {};
}

ParamSet makeDefaultParamSet()
{
    return table().defaults();
}
} // namespace vuro::torvella
