#pragma once

#include "engine/Engine.h"

#include <juce_audio_basics/juce_audio_basics.h>

// While the ferry is on, THE TORVELLA plays on two engines: the main one takes the shores'
// stepped values of one shore, the second those of another, and the two outputs are crossed by
// the ferry's weight. A stepped value (a filter's poles, a voice mode) cannot glide, so it only
// ever changes in the engine that is not heard at that moment.
namespace vuro::balunda
{
/** Starts `second` where `first` stands, to play the set `values` from now on: silenced, then
    the same pedal, HOLD, bend and wheel; its voice-mode memory set to what `values` asks for,
    so that its next block keeps the notes instead of letting them go; every note `first`
    sounds played into it (first the keys held under a MONO, LEGATO or UNISON voice, oldest
    first, then the sounding notes from the lowest up, each with its own velocity); then the
    same keys down, note count, song clock and lanes. `values` must outlive the start: the
    note-ons read it. Audio thread, between blocks of both engines; allocates nothing. */
void startSecondEngine (const torvella::Engine& first, torvella::Engine& second, const torvella::ParamSet& values);

/** Crosses `second` into `out`, sample by sample and channel by channel (the channels both
    have): out := out + g (second − out), the share g moving in a straight line from `from`
    at the block's first sample to `to` at its end. The two buffers hold the samples of the
    block from `blockStart` on, of a block of `blockLength` samples. */
void crossInto (juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& second, int blockStart, int blockLength,
                float from, float to) noexcept;
} // namespace vuro::balunda
