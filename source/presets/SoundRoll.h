#pragma once

#include "params/ParamSpec.h"
#include "presets/RollDice.h"
#include "rackmodel/RackModel.h"

#include <juce_core/juce_core.h>

// One RANDOM roll of the whole sound, as the RANDOM dock asks for it: THE TORVELLA's parts,
// then the winds, then the knobs of the modules added to the rack, all from one generator in
// that order. It works on copies the caller hands it and applies nothing: the caller turns
// the result into one undo step.
namespace vuro::torvella
{
/** The key that rolls the winds' front rows, and the one that rolls the rack's added modules. */
inline constexpr const char* kWindsKey = "WINDS";
inline constexpr const char* kRackKey = "RACK";

/** Rolls `values` and `rack` for the dock's ticked `keys` by `amount` (0..1; clamped):
    1. THE TORVELLA's parts named in `keys` (rollRandom of the main set);
    2. with "WINDS" ticked, the layer block made from the rolled set rolled in all six wind
       categories, on the wind `page` names (0..3), or on every wind that is on when `page`
       is negative (THE TORVELLA's page);
    3. with "RACK" ticked, the added modules' knobs of the same winds (for a negative `page`,
       the winds whose ON the block holds at 0.5 or more after step 2);
    4. the winds' rows of the block (its rows 0..201) written back into rows 413..614.
    Nothing else of the block returns; the rack's cables, roles, samples and morphs stay. */
void rollSound (ParamSet& values, tolvane::Rack& rack, const juce::StringArray& keys, float amount,
                juce::Random& random, int page);

/** The same roll drawing from `dice`. */
void rollSound (ParamSet& values, tolvane::Rack& rack, const juce::StringArray& keys, float amount, Dice& dice, int page);
} // namespace vuro::torvella
