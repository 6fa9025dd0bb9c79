/*
 * Answers lookups, knob conversions and defaults for the layer rows from one shared table.
 */
#include "params/LayerParams.h"

#include "params/ParamTable.h"
#include "params/TableBuilders.h"

namespace vuro::tolvane
{
namespace
{
const ParamTable<kNumParams>& table()
{
    // Threads that race to the first call wait here while one builds it.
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

ParamSet makeDefaultParamSet()
{
    return table().defaults();
}
} // namespace vuro::tolvane
