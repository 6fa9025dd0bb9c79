#pragma once

#include "rack/ModuleGroups.h"

// How the one-voice interpreter adds the cables that reach a module's input port into its sum,
// over a whole run or the one sample of a turn. Inline, for the interpreter's run loop alone.
namespace vuro::tolvane::cables
{
/** How one cable adds into an input sum: its source's values times its amount, and for a
    front cable times the wind's weight too (in that order, as a per-sample sum would). */
struct Cable
{
    const float* values;
    float amount, weight;
    bool front;

    float at (int i) const noexcept { return front ? values[i] * amount * weight : values[i] * amount; }
};

// The three steps of an input sum, over all kRunLength slots in a whole run (a fixed count
// that the compiler works four at a time) or over the one sample of a turn.

inline void sumFirst (float* __restrict sum, const Cable& c, const ModuleRun& m) noexcept
{
    const float* __restrict v = c.values;
    const float a = c.amount, w = c.weight;
    if (! m.wholeRun)
        sum[m.begin] = c.at (m.begin);
    else if (c.front)
        for (int i = 0; i < kRunLength; ++i)
            sum[i] = v[i] * a * w;
    else
        for (int i = 0; i < kRunLength; ++i)
            sum[i] = v[i] * a;
}

inline void sumSecond (float* __restrict sum, const float* __restrict first, const Cable& c, const ModuleRun& m) noexcept
{
    const float* __restrict v = c.values;
    const float a = c.amount, w = c.weight;
    if (! m.wholeRun)
        sum[m.begin] = first[m.begin] + c.at (m.begin);
    else if (c.front)
        for (int i = 0; i < kRunLength; ++i)
            sum[i] = first[i] + v[i] * a * w;
    else
        for (int i = 0; i < kRunLength; ++i)
            sum[i] = first[i] + v[i] * a;
}

inline void sumMore (float* __restrict sum, const Cable& c, const ModuleRun& m) noexcept
{
    const float* __restrict v = c.values;
    const float a = c.amount, w = c.weight;
    if (! m.wholeRun)
        sum[m.begin] += c.at (m.begin);
    else if (c.front)
        for (int i = 0; i < kRunLength; ++i)
            sum[i] += v[i] * a * w;
    else
        for (int i = 0; i < kRunLength; ++i)
            sum[i] += v[i] * a;
}
} // namespace vuro::tolvane::cables
