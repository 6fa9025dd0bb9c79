#pragma once

#include "rack/CompiledRack.h"

#include <array>
#include <memory>

namespace vuro::tolvane
{
/** Turns the editable rack into its audio-ready form. `samples` holds each layer's sample, or
    null for the built-in one. Per layer: the first 32 modules are kept; they are put in
    dependency order (Kahn's algorithm, the lowest list position first among ready modules, a
    cycle broken at the lowest position left); cables and morph targets become compiled
    indices. Anything that does not resolve, or that the audio thread could not use safely, is
    left out without a notice. Message thread only; the result is the caller's. */
std::unique_ptr<CompiledRack> compileRack (const Rack& rack,
                                           const std::array<std::shared_ptr<const SampleData>, kNumLayers>& samples);
} // namespace vuro::tolvane
