#pragma once

#include "params/LayerParams.h"

#include <array>

namespace vuro::tolvane
{
/** The module parameter that one of a wind's 48 front rows drives: the role of the module
    (a `Role`: 1 OSC, 2 NOISE, 3 FILTER, 4 FILTER ENV, 5 AMP ENV, 7 LFO) and the parameter
    slot of that module; both -1 for a row that drives no module. While a wind plays, a bound
    row's value takes the place of the module parameter, so the front knob and the module's
    knob in the rack are one control. */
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
    // 12..19: OSC MODE, WAVE, PITCH, FINE, SHAPE, DETUNE, MOD, LEVEL
    { 1, 0 }, { 1, 1 }, { 1, 2 }, { 1, 3 }, { 1, 4 }, { 1, 5 }, { 1, 6 }, { 1, 7 },
    // 20..21: NOISE COLOUR, LEVEL
    { 2, 0 }, { 2, 1 },
    // 22..28: FILTER TYPE, CUTOFF, RES, DRIVE, ENV, KEY, VEL
    { 3, 0 }, { 3, 1 }, { 3, 2 }, { 3, 3 }, { 3, 4 }, { 3, 5 }, { 3, 6 },
    // 29..32: FILTER ENV ATTACK, DECAY, SUSTAIN, RELEASE (its VEL has no front row)
    { 4, 0 }, { 4, 1 }, { 4, 2 }, { 4, 3 },
    // 33..37: AMP ENV ATTACK, DECAY, SUSTAIN, RELEASE, VEL
    { 5, 0 }, { 5, 1 }, { 5, 2 }, { 5, 3 }, { 5, 4 },
    // 38..40: LFO WAVE, RATE, SYNC
    { 7, 0 }, { 7, 1 }, { 7, 2 },
    // 41: LFO DEST picks the front cable, it is no module parameter
    { -1, -1 },
    // 42: LFO AMOUNT
    { 7, 3 },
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
