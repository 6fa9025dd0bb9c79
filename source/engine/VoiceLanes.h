#pragma once

#include "dsp/Float4.h"
#include "dsp/InstructionSets.h"
#include "engine/Engine.h"

namespace vuro::torvella
{
/** Voices rendered side by side: one voice per lane of a `Float4`. */
inline constexpr int numLanes = 4;

/** The samples of one run of voices at the internal rate: a slice's worth. */
inline constexpr int laneRunLength = 2 * Engine::sliceLength;

/** One signal of up to four voices over a run, sample by sample: sample i of every voice side
    by side, lane l holding voice l's. */
struct alignas (16) LaneRun
{
    float at[laneRunLength][numLanes];

    Float4 load (int i) const noexcept { return Float4::load (at[i]); }
    void store (int i, Float4 x) noexcept { x.store (at[i]); }

    /** Lane l's samples, `stride` floats apart. */
    float* lane (int l) noexcept { return &at[0][l]; }
    static constexpr int stride = numLanes;
};
} // namespace vuro::torvella
