#include "params/MainParams.h"

#include "params/KnobRanges.h"
#include "params/MainRows.h"
#include "params/TableBuilders.h"

namespace vuro::torvella
{
namespace
{
const std::vector<ParamSpec>& table()
{
    static const std::vector<ParamSpec> rows = [] {
        auto built = buildTable();
        jassert ((int) built.size() == kNumParams);
        built.resize ((size_t) kNumParams);
        return built;
    }();
    return rows;
}

const KnobRanges& ranges()
{
    static const KnobRanges built (kNumParams, [] (int i) -> const ParamSpec& { return getParamSpec (i); });
    return built;
}
} // namespace

const ParamSpec& getParamSpec (int index)
{
    return table()[(size_t) juce::jlimit (0, kNumParams - 1, index)];
}

float toKnob (int index, float value)
{
    return ranges().toKnob (index, value);
}

float fromKnob (int index, float knob)
{
    return ranges().fromKnob (index, knob);
}

juce::String partOf (int index)
{
    struct Span
    {
        int first, last;
        const char* part;
    };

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

    return {};
}

ParamSet makeDefaultParamSet()
{
    ParamSet values {};
    for (int i = 0; i < kNumParams; ++i)
        values[(size_t) i] = getParamSpec (i).def;
    return values;
}
} // namespace vuro::torvella
