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
    using namespace tolvane;
    std::array<int, tolvane::kNumParams> index {};
    for (int i = 0; i < tolvane::kNumParams; ++i)
    {
        if (i < rowHold)
            index[(size_t) i] = row::firstWind + i;                // winds, macros, morph sources
        else if (i == rowHold)
            index[(size_t) i] = row::hold;
        else if (i == rowTempo)
            index[(size_t) i] = row::tempo;
        else if (i <= rowSpaceLevel)
            index[(size_t) i] = row::echoOn + (i - rowEchoOn);     // echoOn .. spaceLevel
        else
            index[(size_t) i] = row::width + (i - rowWidth);       // width, output, mixLock, the BALUNDA rows
    }
    return index;
}();

// The runs copied as blocks stand in the same order in both tables.
static_assert (tolvane::rowEchoOn == tolvane::rowTempo + 1 && tolvane::rowWidth == tolvane::rowSpaceLevel + 1);
static_assert (row::spaceLevel - row::echoOn == tolvane::rowSpaceLevel - tolvane::rowEchoOn);
static_assert (row::balundaPadY - row::width == tolvane::rowBalundaPadY - tolvane::rowWidth);
static_assert (row::firstWind + tolvane::rowMorphSource + 7 == row::morphSource (7));

/** The layer block that a main parameter set stands for: a plain copy through
    kLayerParamIndex, without clamping. Allocates nothing; the audio thread calls it every
    block, and preset conversion uses the same map. */
tolvane::ParamSet makeLayerBlock (const ParamSet& values) noexcept;
} // namespace vuro::torvella
