#pragma once

#include "rackmodel/RackModel.h"

#include <juce_data_structures/juce_data_structures.h>

// The "RACK" tree: how a rack is stored inside the saved state, presets and variations.
namespace vuro::tolvane
{
/** The rack as a "RACK" tree: four "PATCH" children (layers 0..3) holding "M" and "C" nodes,
    then one "MORPH" per morph target. */
juce::ValueTree rackToTree (const Rack& rack);

/** Reads a "RACK" tree. Every tree comes from a file, so everything is checked: whatever
    cannot be used is dropped or clamped, and the result always keeps the rack's invariants.
    A tree of another type (or none) gives the default rack. Never fails. */
Rack rackFromTree (const juce::ValueTree& tree);
} // namespace vuro::tolvane
