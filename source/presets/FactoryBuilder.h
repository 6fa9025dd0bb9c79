#pragma once

#include "presets/FactoryBank.h"

namespace vuro::torvella
{
/** Writes one factory sound: it starts from the table's defaults and the default rack, and
    each call then writes what the sound changes. Every name (parameter id, destination, LFO
    target) is looked up by exact comparison while the bank is built; a name that matches
    nothing writes the list's first entry (a DEST row OFF, an LFO target CUTOFF) or, for an
    id, nothing, and is counted in `misses` so that a misspelt sound cannot pass unseen. */
struct B : Preset
{
    /** The start of every sound: defaults everywhere; MONO for BASS, LEAD, SEQUENCE and PERC;
        lane 1 silent (OFF, AMOUNT 0.5, 32 zero steps) for every category but INIT. Both
        rules read the category, never the name. */
    B (const char* name, const char* category);

    /** One row by its parameter id ("cutoff", "l1v3", "env2Attack"). */
    B& set (const char* id, float value);

    /** A DEST row ("lane2Dest", "env3Dest") by the destination's name ("OSC 2 PITCH"). */
    B& dest (const char* id, const char* destination);

    /** Switches LFO n + 1 (n 0..3) on with its WAVE, RATE, TARGET (by name) and DEPTH. */
    B& lfo (int n, int wave, int rate, const char* target, float depth);

    int misses = 0;   // names that matched nothing, and LFO numbers outside 0..3
};

/** Lane 1 as every sound but INIT starts it: DEST OFF, AMOUNT 0.5, all 32 steps at 0. */
void silenceLaneOne (ParamSet& values) noexcept;
} // namespace vuro::torvella
