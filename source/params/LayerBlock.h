#pragma once

#include "params/LayerParams.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include <array>

namespace vuro::torvella
{
/** For each layer row, the main row with the same id: the winds, macros and morph sources
    are main rows 413..614, the shared controls are THE TORVELLA's own HOLD, TEMPO, ECHO,
    SPACE, WIDTH, OUT, MIX LOCK and BALUNDA rows. SPREAD (374) has no layer row. */
inline constexpr std::array<int, tolvane::kNumParams> kLayerParamIndex = [] {
    std::array<int, tolvane::kNumParams> index {};
    for (int i = 0; i < tolvane::kNumParams; ++i)
    {
        if (i <= 201)
            index[(size_t) i] = row::firstWind + i;        // winds, macros, morph sources
        else if (i == 202)
            index[(size_t) i] = row::hold;
        else if (i == 203)
            index[(size_t) i] = row::tempo;
        else if (i <= 213)
            index[(size_t) i] = row::echoOn + (i - 204);   // echoOn .. spaceLevel
        else
            index[(size_t) i] = row::width + (i - 214);    // width, output, mixLock, the BALUNDA rows
    }
    return index;
}();

/** The layer block that a main parameter set stands for: a plain copy through
    kLayerParamIndex, without clamping. Allocates nothing; the audio thread calls it every
    block, and preset conversion uses the same map. */
tolvane::ParamSet makeLayerBlock (const ParamSet& values) noexcept;
} // namespace vuro::torvella
