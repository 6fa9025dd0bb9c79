#pragma once

#include "presets/FactoryBuilder.h"

#include <span>

namespace vuro::torvella
{
/** One of THE TORVELLA's factory sounds: its name, its category and the writes that make it
    (applied to a builder that already holds the category's start). */
struct FactorySound
{
    const char* name;
    const char* category;
    void (*voice) (B&);
};

/** THE TORVELLA's sounds in bank order: factory indices 1..111 ("INIT" is index 0). */
std::span<const FactorySound> getFactorySounds();
} // namespace vuro::torvella
