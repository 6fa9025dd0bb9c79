#pragma once

#include "ui/views/RandomDock.h"

// What makes a RandomDock the RANDOM dock or the RESET panel: its chips with their help texts,
// its quick buttons and its words, and the lines the dock shows after an action.
namespace vuro::torvella::ui::docks
{
/** The help text of a part key; any other key gives the key itself. */
juce::String partTip (const juce::String& key);

/** RANDOM: THE TORVELLA's 13 parts, then WINDS and RACK. */
std::vector<RandomDock::Chip> randomChips();
/** RESET: THE TORVELLA's 13 parts, then LAYERS, RACK, MORPH and SHORES. */
std::vector<RandomDock::Chip> resetChips();

std::vector<RandomDock::Quick> randomQuicks();
std::vector<RandomDock::Quick> resetQuicks();

RandomDock::Words resetWords();

/** The dock's line after a roll of `keys` with page `page` shown (-1 THE TORVELLA's page). */
juce::String rollMessage (const juce::StringArray& keys, int page);

/** The dock's line after ORIGINAL was flipped to `showingOriginal`. */
juce::String originalMessage (bool showingOriginal);
} // namespace vuro::torvella::ui::docks
