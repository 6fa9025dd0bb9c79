#pragma once

#include "params/ParamSpec.h"

#include <juce_core/juce_core.h>

namespace vuro::torvella
{
/** The text of a plain value by the row's unit (only `unit` and `max` are read):
    "BPM" one decimal; "ms" a whole number; "s" two decimals below 10, else one; "Hz" in kHz
    from 1000 (two decimals below 10 kHz, else one), two decimals below 10 Hz, else whole;
    "x" the mark before two decimals; "dB" signed, one decimal; any other unit, or none, a
    percentage when `max` is at most 2, else two decimals. Whole numbers round halves to even. */
juce::String formatValue (const ParamSpec& row, float value);

/** The text a continuous main row shows for a plain value. The winds' rows, the macros and the
    morph sources (413..614) read times from 1 s on in seconds, semitones and cents signed, and
    a bipolar amount without unit as a signed percentage; every other row takes `formatValue`. */
juce::String paramValueText (const ParamSpec& row, int index, float value);
} // namespace vuro::torvella
