#pragma once

#include "rack/ModuleGroups.h"

// The winds' cable sum: which cables reach a module's input port and by how much (one rule for
// every way a voice is run), and how one voice adds them into its sum, over a whole run or the
// one sample of a turn. Inline: it sits in the hottest loops of the winds.
namespace vuro::tolvane::cables
{
/** The cables that reach an input port, in the stored order, each with its weight: one whose
    weight is 0 (a front cable the wind does not turn up) adds nothing, and one from an output
    its module does not write carries nothing (the compile step lets none through; a layer
    made by hand could name any). `visit (input, weight)` is called for each of the others. */
template <typename Visit>
[[gnu::always_inline]] inline void forEachCable (const CompiledLayer& layer, int count, const InputPlan& wiring,
                                                 const float* front, Visit&& visit) noexcept
{
    for (int j = wiring.first; j < wiring.last; ++j)
    {
        const auto& input = layer.inputs[(size_t) j];
        const float weight = cableWeight (input.front, front);
        if (weight == 0.0f)
            continue;
        if (! wiring.checked && ! writesOutput (layer, count, input.module, input.port))
            continue;
        visit (input, weight);
    }
}

/** An ordinary cable of amount 1: alone at a port, the port reads its source's values as
    they are. */
inline bool isPlain (const CompiledInput& input) noexcept
{
    return input.front < 0 && input.amount == 1.0f;
}

/** What a cable adds to the largest sum the cables could make from values of size 1. */
inline float reachOf (const CompiledInput& input, float weight) noexcept
{
    return std::abs (input.amount * weight);
}

/** Whether a sum of cables that reach `reach` may have overflowed: module outputs are at
    most kOutputLimit in size, so modest amounts cannot. */
inline bool mayOverflow (float reach) noexcept
{
    return ! (reach * kOutputLimit < 1.0e37f);
}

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

/** One voice's sum at an input port, built as its cables come. The first plain cable is only
    pointed at; a second cable adds to it into `sum`. */
struct VoiceSum
{
    float* sum = nullptr;        // the voice's buffer for this port
    const float* only = nullptr;   // a lone plain cable, not yet added into `sum`
    bool summed = false;         // `sum` holds the sum so far
    bool held = true;            // while every source holds one value, so does the sum
    float reach = 0.0f;          // the largest sum the cables could make from values of size 1

    [[gnu::always_inline]] void add (const Cable& cable, bool plain, const ModuleRun& m) noexcept
    {
        if (summed)
        {
            sumMore (sum, cable, m);
        }
        else if (only != nullptr)
        {
            sumSecond (sum, only, cable, m);
            summed = true;
        }
        else if (plain)
        {
            only = cable.values;
        }
        else
        {
            sumFirst (sum, cable, m);
            summed = true;
        }
    }

    /** What the port reads over m's samples: kSilence where no cable reached it, a lone plain
        cable's values as they are, else the sum, where it overflowed read as 0. */
    [[gnu::always_inline]] const float* result (const ModuleRun& m) noexcept
    {
        if (! summed)
            return only != nullptr ? only : kSilence;
        if (mayOverflow (reach))
            for (int i = m.begin; i < m.end; ++i)
                sum[i] = std::isfinite (sum[i]) ? sum[i] : 0.0f;
        return sum;
    }
};
} // namespace vuro::tolvane::cables
