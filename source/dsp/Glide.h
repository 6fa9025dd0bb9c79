#pragma once

#include "dsp/SignalGuards.h"

// The one glide of both engines' gains, pans, widths and mixes: a value that follows its
// setting sample by sample, a share of the way each sample, so that a setting written once
// per block (by a host, a controller, the ferry) never steps the sound.
namespace vuro
{
/** The share of the way a level, a pan or a module's level moves each sample: a time constant
    of 250 samples. */
inline constexpr float levelGlideShare = 0.004f;

/** The share of the way OUT and WIDTH move each sample: a time constant of 500 samples. */
inline constexpr float outGlideShare = 0.002f;

/** One step of a value gliding toward `target` by `share` of the way. */
inline float glideStep (float value, float target, float share) noexcept
{
    return value + (target - value) * share;
}

/** Whether the glide has arrived: a step would leave the value as it is, bit for bit, as
    every later one would too. */
inline bool glideHolds (float value, float target, float share) noexcept
{
    return sameBits (glideStep (value, target, share), value);
}

/** `steps` steps of the glide; none once it has arrived. */
inline void glide (float& value, float target, float share, int steps) noexcept
{
    if (glideHolds (value, target, share))
        return;
    for (int i = 0; i < steps; ++i)
        value = glideStep (value, target, share);
}

/** The glide's next `steps` values, one per sample, into `into` (the value moves on to the
    last of them). Returns false, writing nothing, when the glide has arrived: the value holds
    for every one of them. */
inline bool glideInto (float& value, float target, float share, float* into, int steps) noexcept
{
    if (glideHolds (value, target, share))
        return false;
    float v = value;
    for (int i = 0; i < steps; ++i)
        into[i] = v = glideStep (v, target, share);
    value = v;
    return true;
}
} // namespace vuro
