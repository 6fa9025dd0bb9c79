#pragma once

#include "params/ParamSpec.h"

namespace vuro::tolvane
{
/** The layer block holds 48 rows for each of the four winds (wind L at L x 48), then the
    rows the winds share. */
inline constexpr int kNumWinds = 4;
inline constexpr int kRowsPerWind = 48;
inline constexpr int kFirstSharedRow = kNumWinds * kRowsPerWind;

/** The winds by layer index; their rows' names begin with these. */
inline constexpr std::array<const char*, kNumWinds> kWindNames { "NORTE", "SUR", "ORIENTE", "PONIENTE" };

/** Layer row `index`, the index clamped to 0..226. The first call anywhere builds the table. */
const ParamSpec& getParamSpec (int index);

/** Knob position 0..1 of a plain value of layer row `index` (index and value clamped). */
float toKnob (int index, float value);

/** Plain value of layer row `index` at a knob position (clamped to 0..1); never rounds. */
float fromKnob (int index, float knob);

/** The default layer block: every layer row at its default. */
ParamSet makeDefaultParamSet();
} // namespace vuro::tolvane
