#include "params/LayerParams.h"

#include "params/KnobRanges.h"
#include "params/TableBuilders.h"

namespace vuro::tolvane
{
namespace
{
const std::array<ParamSpec, kNumParams>& table()
{
    static const std::array<ParamSpec, kNumParams> rows = buildTable();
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

ParamSet makeDefaultParamSet()
{
    ParamSet values {};
    for (int i = 0; i < kNumParams; ++i)
        values[(size_t) i] = getParamSpec (i).def;
    return values;
}
} // namespace vuro::tolvane
