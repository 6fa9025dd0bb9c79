#pragma once

#include "params/ParamSpec.h"

namespace vuro::torvella
{
/** Main row `index`, the index clamped to 0..614. The first call anywhere builds the table;
    the reference stays valid for the life of the program. */
const ParamSpec& getParamSpec (int index);

/** Knob position 0..1 of a plain value of main row `index` (index and value clamped). */
float toKnob (int index, float value);

/** Plain value of main row `index` at a knob position (clamped to 0..1); never rounds. */
float fromKnob (int index, float knob);

/** The part of the instrument a main row belongs to ("VETAS", "OSC", ... "LAYERS"); empty for
    rows that belong to no part (mix lock, the ferry rows, tempo) and for any other index. */
juce::String partOf (int index);

/** The default sound: every row at its default. */
ParamSet makeDefaultParamSet();

/** The help line of a lane step's act (0 ON .. 7 TIE); the act is clamped to 0..7. */
juce::String getActTip (int act);
} // namespace vuro::torvella
