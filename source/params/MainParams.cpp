#include "params/MainParams.h"

#include "params/KnobRanges.h"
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
        { 0, 288, "VETAS" },      { 289, 301, "OSC" },     { 302, 313, "WAVES" },
        { 314, 322, "FILTER" },   { 323, 326, "FEEDBACK" }, { 327, 331, "HEAT" },
        { 332, 346, "ENVELOPES" }, { 347, 354, "VOICES" }, { 355, 363, "TAPS" },
        { 364, 368, "ECHO" },     { 369, 373, "SPACE" },   { 374, 376, "MIXER" },
        { 389, 408, "LFO" },      { 409, 614, "LAYERS" },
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
