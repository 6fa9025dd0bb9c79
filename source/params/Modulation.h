#pragma once

#include "params/Destinations.h"
#include "params/ParamSpec.h"

namespace vuro::torvella
{
/** What modulation sources move in one slice: knob positions of the movable rows, the four
    oscillators' pitch offsets in semitones (OSC 1, OSC 2, WAVE 3, WAVE 4), a gain factor and
    a pan offset. */
struct ModSink
{
    float* knob = nullptr;   // 615 knob positions, indexed by main row
    float pitch[4] {};
    float gain = 1.0f;
    float pan = 0.0f;
};

/** The main rows whose knobs destination `dest` moves, written into `rows`: none, the row
    itself, or for TAPS LEVEL the levels of all three taps. Returns how many. */
int rowsMovedBy (int dest, int (&rows)[3]) noexcept;

/** Applies source signal `s` with amount `a` to destination `dest` (a position in kDests):
    a row's knob position moves by a·s (TAPS LEVEL moves all three tap levels), a pitch by
    24·a·s semitones, AMP scales the gain from 1 − a (s = 0) to 1 for a ≥ 0 and from 1 to 1 + a
    for a < 0, PAN moves by (s − 0.5)·2·a. OFF and the lane AMOUNTs do nothing here: only the
    lanes themselves move amounts (settleLaneAmounts). */
void applyDest (int dest, float s, float a, ModSink& sink) noexcept;

/** The lanes' amounts after the lanes have modulated each other, in lane order: a lane aimed
    at another lane's AMOUNT adds its own (possibly already moved) amount times its signal to
    it, clamped to −1..1; a lane aimed at its own AMOUNT does nothing. */
void settleLaneAmounts (const int dests[4], const float signals[4], float amounts[4]) noexcept;
} // namespace vuro::torvella
