#pragma once

#include "presets/FactoryBank.h"
#include "presets/LayerBank.h"

#include <optional>

namespace vuro::torvella
{
/** The main values that play a sound of the winds' bank: the main table's defaults, the
    layer preset's rows through the layer block map (each clamped to its main row's range, a
    value that is not a number taking the row's default), THE TORVELLA off and lane 1 silent.
    Any layer preset has them, whether or not it is converted. */
ParamSet windValues (const tolvane::Preset& wind);

/** The main preset that plays a sound of the winds' bank: THE TORVELLA off and at its
    defaults (lane 1 silent), the winds' rows and the rows both engines share taken from the
    layer preset through the layer block map, each clamped to its main row's range, and the
    layer preset's rack. Nothing when the sound cannot be converted: INIT, the FM category, or
    any wind that is on in the FM oscillator mode. */
std::optional<Preset> convertWindPreset (const tolvane::Preset& wind);
} // namespace vuro::torvella
