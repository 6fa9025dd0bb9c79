#pragma once

#include "presets/FactoryBank.h"
#include "presets/LayerBank.h"

#include <optional>

namespace vuro::torvella
{
/** The main preset that plays a sound of the winds' bank: THE TORVELLA off and at its
    defaults (lane 1 silent), the winds' rows and the rows both engines share taken from the
    layer preset through the layer block map, each clamped to its main row's range, and the
    layer preset's rack. Nothing when the sound cannot be converted: INIT, the FM category, or
    any wind that is on in the FM oscillator mode. */
std::optional<Preset> convertWindPreset (const tolvane::Preset& wind);
} // namespace vuro::torvella
