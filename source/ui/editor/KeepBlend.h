#pragma once

#include "params/ParamSpec.h"
#include "processor/Ferry.h"

#include <juce_core/juce_core.h>

#include <span>

/** What KEEP and the melt's readout work out, as pure functions: the blend of shores the
    ferry makes heard, and the readout line of the melt. */
namespace vuro::torvella::ui
{
/** Where the ferry stands for KEEP: on the pad (the puck) or on the route of `route` + 2
    shores from A (at `pos`, 0..1). Coordinates are clamped when used. */
struct FerrySpot
{
    bool onPad = false;
    float pos = 0.0f;
    vuro::balunda::Puck puck;
    int route = 0;   // 0..6
};

/** The blend heard at `spot`, row by row in normalised form: a row crossed smoothly (mode 1)
    gets the shores blended, a switched row (mode 2) the nearer shore (the heavier corner on
    the pad, the earlier on a tie; on the route the shore it has crossed to from halfway), any
    other row its knob. `shores` holds A..H normalised, an empty slot standing for the knobs
    (A is the knobs); `knobs` the knobs normalised. Rows beyond `modes` keep their knob. */
ParamSet keepBlend (std::span<const int> modes, const vuro::balunda::Shores& shores, const ParamSet& knobs, const FerrySpot& spot);

/** The melt's readout: the VOICES word (with " x" and the unison count above 1.5), the
    cutoff in Hz below 1000 and in kHz from there, the resonance in percent and the poles,
    e.g. "POLY 8 x2   1.4 kHz   RES 20%   4 POLE". */
juce::String meltLine (float voiceMode, float unison, float cutoff, float resonance, float poles);
} // namespace vuro::torvella::ui
