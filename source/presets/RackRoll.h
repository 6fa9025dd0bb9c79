#pragma once

#include "params/ParamSpec.h"
#include "presets/RollDice.h"
#include "rackmodel/RackModel.h"

#include <juce_core/juce_core.h>

// The RANDOM roll of the rack: the knobs of the modules a user added to a wind's patch (those
// without a front role; the role modules follow the wind's front rows, which the wind roll
// moves). Cables, positions, roles, samples and morph targets are never touched.
namespace vuro::tolvane
{
/** For each wind that `layer` picks in `block` (isWindRolled: every wind that is on for
    `layer` < 0, else that wind alone), in order, each module of its patch without a role, in
    patch order, each of its type's parameters in order: a choice or switch takes one draw r
    and, when 0.2 x amount > r, one more that picks any of its values; every other parameter
    takes one draw r and moves by (2r - 1) x (0.5 x amount + 0.08) in knob space. An OSC's
    MODE is redrawn among ANALOG, TABLE and SAMPLE, and not at all while it is FM. The amount
    is clamped to 0..1. */
void rollModuleKnobs (Rack& rack, const ParamSet& block, float amount, juce::Random& random, int layer);

/** The same roll drawing from `dice`. */
void rollModuleKnobs (Rack& rack, const ParamSet& block, float amount, Dice& dice, int layer);
} // namespace vuro::tolvane
