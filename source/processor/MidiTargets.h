#pragma once

#include "params/ParamSpec.h"

#include <juce_core/juce_core.h>

#include <array>

/** MIDI target ids: the one number by which every learnable thing is addressed, in the map,
    its file, notices and menus (and the "midiTarget" property of learnable controls).

    0 .. 614 the main parameters by row, 615 .. 618 the pad's axes X, Y, Z, W, and 100000 + n
    the MIDI action n. Any other id can only come from a file and acts on nothing. */
namespace vuro::midi
{
inline constexpr int kNumParamTargets = torvella::kNumParams;
inline constexpr int kFirstPadAxis = 615;
inline constexpr int kNumPadAxes = 4;
inline constexpr int kNumTargets = kFirstPadAxis + kNumPadAxes;   // parameters and axes: 619
inline constexpr int kFirstAction = 100000;

/** The MIDI actions, numbered as they are stored (action n is target 100000 + n). */
enum Action : int
{
    random = 0,
    nextPreset,
    previousPreset,
    hold,
    tide,
    nextVariation,
    previousVariation,
    numActions
};

inline constexpr std::array<const char*, numActions> kActionNames {
    "RANDOM", "NEXT PRESET", "PREVIOUS PRESET", "HOLD", "TIDE", "NEXT VARIATION", "PREVIOUS VARIATION"
};

constexpr int actionTarget (int action) noexcept { return kFirstAction + action; }
constexpr bool isKnownAction (int action) noexcept { return action >= 0 && action < numActions; }

/** The action's name; empty for a number outside 0 .. 6. */
juce::String actionName (int action);

/** How a target is named to the user: a row's name in capitals, "WXYZ " and the axis letter for
    a pad axis, the action's name; empty for any other id. */
juce::String describeTarget (int target);
} // namespace vuro::midi
