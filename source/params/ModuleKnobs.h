#pragma once

// The knob mapping of the winds' module parameters, through the same curves the parameter
// tables use, so that a module knob and the front row bound to it agree.
namespace vuro::tolvane
{
/** Knob position 0..1 of a module parameter value (type clamped to 0..32, param to 0..11).
    Allocates nothing: safe on the audio thread. */
float modToKnob (int type, int param, float value);

/** The module parameter value at a knob position; choice, toggle and integer parameters land
    on whole numbers, halves rounded away from zero. Allocates nothing: safe on the audio
    thread. */
float modFromKnob (int type, int param, float knob);
} // namespace vuro::tolvane
