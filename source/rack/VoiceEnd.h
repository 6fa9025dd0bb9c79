#pragma once

#include "rack/LayerEngine.h"

namespace vuro::tolvane
{
/** After a render: a released voice ends by a fade when nothing in the patch could end it,
    as soon as its envelopes are idle, or after a tenth of a second of silence. */
void endVoice (Engine::Voice& voice, const CompiledLayer& layer, int count, double sampleRate) noexcept;
} // namespace vuro::tolvane
