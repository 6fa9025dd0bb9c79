#pragma once

#include "presets/LayerBuilder.h"

#include <span>

namespace vuro::tolvane
{
/** One of the winds' factory sounds: its name, its category and the steps that make it
    (applied to a fresh builder). */
struct LayerSound
{
    const char* name;
    const char* category;
    void (*voice) (B&);
};

/** The winds' sounds in bank order, "INIT" first: 42 entries. */
std::span<const LayerSound> getLayerSounds();
} // namespace vuro::tolvane
