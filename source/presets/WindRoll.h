#pragma once

#include "params/ParamSpec.h"
#include "presets/RollDice.h"

#include <juce_core/juce_core.h>

#include <array>
#include <string_view>

// The RANDOM roll of the winds: chosen categories of one wind's front rows, or of every wind
// that is on, moved by an amount in a layer block. It never turns an oscillator into FM.
namespace vuro::tolvane
{
/** The categories the wind roll knows, in the order it rolls them for each wind. The RANDOM
    dock always asks for all six. */
inline constexpr std::array<std::string_view, 6> kWindRollKeys { "OSC", "FILTER", "ENVELOPES", "LFO", "VOICES", "ARP" };

/** Whether a roll for `layer` takes wind `wind`: with `layer` < 0 every wind whose ON is at
    least 0.5, else only the wind `layer` names, whether it is on or not (so 4 and above take
    none). */
bool isWindRolled (const ParamSet& block, int layer, int wind) noexcept;

/** Rolls the categories named in `keys` (exact, case-sensitive matches of kWindRollKeys; any
    other key is ignored) of the winds `layer` picks (see isWindRolled) by `amount`, clamped
    to 0..1: for each wind in order NORTE .. PONIENTE its categories in kWindRollKeys order.
    A wind's ON, LEVEL, PAN, OCTAVE, KEY LOW, KEY HIGH, VOICES, BEND and OSC LEVEL, and every
    row the winds share, keep their values. */
void rollRandom (ParamSet& block, const juce::StringArray& keys, float amount, juce::Random& random, int layer);

/** The same roll drawing from `dice`. */
void rollRandom (ParamSet& block, const juce::StringArray& keys, float amount, Dice& dice, int layer);
} // namespace vuro::tolvane
