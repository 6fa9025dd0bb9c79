/*
 * Converts module parameter values to knob positions and back through one shared set of curves.
 * Both directions clamp type and slot first, so the pair can index the module specs and, flattened
 * into one row number, the curves.
 */
#include "params/ModuleKnobs.h"

#include "params/KnobRanges.h"
#include "platform/JuceAdapter.h"
#include "rackmodel/ModuleCatalogue.h"

#include <cmath>

namespace vuro::tolvane
{
namespace
{
int clampType (int type) noexcept { return juce::jlimit (0, kNumModuleTypes - 1, type); }
int clampParam (int param) noexcept { return juce::jlimit (0, kMaxModuleParams - 1, param); }

// One knob curve per parameter slot of every type (row = type * 12 + slot).
const KnobRanges& knobRanges()
{
    // Built once, on the first conversion that needs a curve; later calls reuse it. Choices and
    // toggles are entered as integers, since only their range matters to the curve.
    static const KnobRanges ranges (kNumModuleTypes * kMaxModuleParams, [] (int row)
    {
        const ModuleParam& p = getModuleSpec (row / kMaxModuleParams).params[(size_t) (row % kMaxModuleParams)];
        ParamRow r;
        r.kind = p.kind == ModuleParam::continuous ? ParamRow::continuous : ParamRow::integer;
        r.min = p.min;
        r.max = p.max;
        r.def = p.def;
        r.centre = p.centre;
        return r;
    });
    return ranges;
}
} // namespace

float modToKnob (int type, int param, float value)
{
    type = clampType (type);
    param = clampParam (param);
    const ModuleParam& p = getModuleSpec (type).params[(size_t) param];

    // An empty range has nothing to map, so any value reads as 0. Written as a negated less-than,
    // the test also catches a NaN limit.
    if (! (p.min < p.max))
        return 0.0f;

    // A NaN would pass every clamp; it reads as the bottom of the range.
    if (std::isnan (value))
        value = p.min;

    return knobRanges().toKnob (type * kMaxModuleParams + param, value);
}

float modFromKnob (int type, int param, float knob)
{
    type = clampType (type);
    param = clampParam (param);
    const ModuleParam& p = getModuleSpec (type).params[(size_t) param];

    if (std::isnan (knob))
        knob = 0.0f;

    // With an empty range the only possible value is min, which still goes through the rounding
    // below.
    const float value = p.min < p.max ? knobRanges().fromKnob (type * kMaxModuleParams + param, knob)
                                      : p.min;

    if (p.kind == ModuleParam::continuous)
        return value;

    return (float) compat::roundHalfAway (value);
}
} // namespace vuro::tolvane
