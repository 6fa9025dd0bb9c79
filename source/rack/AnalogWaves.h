#pragma once

#include "engine/Fft.h"
#include "engine/WaveTables.h"
#include "rack/LayerEngine.h"

// The waves of the winds' OSC: the eight ANALOG waves, computed sample by sample with their
// jumps smoothed by a polynomial band-limited step, and the wave tables that TABLE mode reads.
namespace vuro::tolvane
{
/** The winds play THE TORVELLA's wave tables, value for value: one set, built once and read by
    both engines. */
using Tables = torvella::Tables;
using torvella::fft;

/** The shared wave tables, built on the first call; prepare-to-play calls it so that the audio
    thread only ever reads them. */
inline const Tables& tables() { return torvella::tables(); }

/** The OSC's WAVE numbers in ANALOG mode. */
enum AnalogWave : int
{
    waveSaw = 0,
    wavePulse = 1,
    waveTriangle = 2,
    waveSine = 3,
    waveMorph = 4,
    waveSawX2 = 5,
    waveSquareX2 = 6,
    waveSuper = 7
};

/** The polynomial band-limited step for phase t (0..1) and phase increment dt: the correction
    that a jump of 2 at t = 0 needs (added for a rising jump, subtracted for a falling one). */
float blep (double t, double dt) noexcept;

/** One sample of ANALOG wave `wave` (above 6 plays SUPER, below 0 SAW) at `phase` 0..1 for a
    phase increment `increment` (at most 0.45), with the OSC's SHAPE 0..1. SAW x2 and SQUARE x2
    advance their sub phase `s`[5] of `state`; SUPER advances its seven phases `s`[0..6] and
    keeps its detune ratios in `c`[4..10], keyed by `c`[11]. */
float analogWave (int wave, double phase, double increment, float shape, Engine::ModState& state) noexcept;
} // namespace vuro::tolvane
