#pragma once

#include "params/ParamSpec.h"
#include "rackmodel/RackModel.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vuro::tolvane
{
/** One sound of the winds' own factory bank: a layer block and the rack of four patches. */
struct Preset
{
    juce::String name;
    juce::String category;   // INIT, PAD, BASS, LEAD, KEYS, ARP, TEXTURE, DRONE, PERC, PATCH, WINDS, MORPH, FM
    ParamSet params {};      // plain values by layer row
    Rack rack;
};

/** The winds' factory bank, built on the first call (thread-safely; later calls return the
    same object). Its one reader is the main bank's build, which converts it. */
const std::vector<Preset>& getFactoryPresets();
} // namespace vuro::tolvane
