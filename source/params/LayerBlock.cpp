/*
 * Picks the layer engine's values out of a main parameter set, one per layer row.
 */
#include "params/LayerBlock.h"

namespace vuro::torvella
{
tolvane::ParamSet makeLayerBlock (const ParamSet& values) noexcept
{
    tolvane::ParamSet block;
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = values[(size_t) kLayerParamIndex[i]];
    return block;
}
} // namespace vuro::torvella
