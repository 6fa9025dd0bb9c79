#pragma once

#include "params/ParamSpec.h"

namespace vuro::tolvane
{
/** Layer row `index`, the index clamped to 0..226. The first call anywhere builds the table. */
const ParamSpec& getParamSpec (int index);

/** Knob position 0..1 of a plain value of layer row `index` (index and value clamped). */
float toKnob (int index, float value);

/** Plain value of layer row `index` at a knob position (clamped to 0..1); never rounds. */
float fromKnob (int index, float knob);

/** The default layer block: every layer row at its default. */
ParamSet makeDefaultParamSet();
} // namespace vuro::tolvane
