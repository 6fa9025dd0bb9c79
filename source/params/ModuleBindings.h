#pragma once

#include "params/LayerParams.h"
#include "rackmodel/ModuleCatalogue.h"

#include <array>

namespace vuro::tolvane
{
/** The module parameter that one of a wind's 48 front rows drives: the `Role` of the module
    and the parameter slot of that module; both -1 for a row that drives no module. While a
    wind plays, a bound row's value takes the place of the module parameter, so the front knob
    and the module's knob in the rack are one control. */
struct Binding
{
    int role = -1;
    int param = -1;
};

/** Entry k for wind row k. No role and parameter appear twice, so the way back is unique. */
inline constexpr std::array<Binding, kRowsPerWind> kBindings { {
    // 0..11: ON, LEVEL, PAN, OCTAVE, KEY LOW, KEY HIGH, VOICE, VOICES, UNISON, UNISON DETUNE,
    // GLIDE, BEND belong to the wind itself.
    { -1, -1 }, { -1, -1 }, { -1, -1 }, { -1, -1 }, { -1, -1 }, { -1, -1 },
    { -1, -1 }, { -1, -1 }, { -1, -1 }, { -1, -1 }, { -1, -1 }, { -1, -1 },
    // 12..19: MODE, WAVE, PITCH, FINE, SHAPE, DETUNE, MOD, LEVEL
    { roleOsc, 0 }, { roleOsc, 1 }, { roleOsc, 2 }, { roleOsc, 3 },
    { roleOsc, 4 }, { roleOsc, 5 }, { roleOsc, 6 }, { roleOsc, 7 },
    // 20..21: COLOUR, LEVEL
    { roleNoise, 0 }, { roleNoise, 1 },
    // 22..28: TYPE, CUTOFF, RES, DRIVE, ENV, KEY, VEL
    { roleFilter, 0 }, { roleFilter, 1 }, { roleFilter, 2 }, { roleFilter, 3 },
    { roleFilter, 4 }, { roleFilter, 5 }, { roleFilter, 6 },
    // 29..32: ATTACK, DECAY, SUSTAIN, RELEASE (the filter envelope's VEL has no front row)
    { roleFilterEnv, 0 }, { roleFilterEnv, 1 }, { roleFilterEnv, 2 }, { roleFilterEnv, 3 },
    // 33..37: ATTACK, DECAY, SUSTAIN, RELEASE, VEL
    { roleAmpEnv, 0 }, { roleAmpEnv, 1 }, { roleAmpEnv, 2 }, { roleAmpEnv, 3 }, { roleAmpEnv, 4 },
    // 38..40: WAVE, RATE, SYNC
    { roleLfo, 0 }, { roleLfo, 1 }, { roleLfo, 2 },
    // 41: LFO DEST picks the front cable; it is no module parameter
    { -1, -1 },
    // 42: AMOUNT
    { roleLfo, 3 },
    // 43..47: the arpeggiator
    { -1, -1 }, { -1, -1 }, { -1, -1 }, { -1, -1 }, { -1, -1 },
} };

/** The wind row (0..47) bound to parameter `param` of the module with role `role`, or -1
    when no row is. */
constexpr int findBoundRow (int role, int param) noexcept
{
    if (role < 0 || param < 0)
        return -1;

    for (int k = 0; k < kRowsPerWind; ++k)
        if (kBindings[(size_t) k].role == role && kBindings[(size_t) k].param == param)
            return k;

    return -1;
}
} // namespace vuro::tolvane
