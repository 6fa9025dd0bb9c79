#pragma once

#include "params/ParamSpec.h"
#include "rackmodel/RackModel.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vuro::torvella
{
/** One sound of the factory bank: a whole parameter set and the winds' rack. Copied out by
    value whenever it is used; nothing writes into the bank. */
struct Preset
{
    juce::String name;       // unique within the bank; the host's program name
    juce::String category;   // INIT, BASS, SEQUENCE, ... or the wind bank's category
    ParamSet values {};      // plain values by main row
    tolvane::Rack rack;
    bool fromWind = false;   // converted from the winds' own bank
};

/** "INIT" and THE TORVELLA's own sounds: factory indices 0..111. The winds' sounds,
    converted, follow from here on. */
inline constexpr int kNumMainSounds = 112;

/** The factory bank: "INIT", THE TORVELLA's sounds, then the winds' sounds converted. A
    preset's position is its factory index (the host's program number). The first call builds
    the bank (and the winds' bank on the way); concurrent first callers wait for that one
    build; later calls return the same object. It allocates: never call it from the audio
    thread. */
const std::vector<Preset>& getFactoryPresets();

/** The voice budget: a POLY mode whose voices times UNISON would ask for more than the 32
    voices there are is brought down to POLY 16 (UNISON 2) or POLY 8 (UNISON 3 or 4). MONO,
    LEGATO and UNISON stay as they are. Run over the main sounds once they are written. */
void applyVoiceBudget (ParamSet& values) noexcept;
} // namespace vuro::torvella
