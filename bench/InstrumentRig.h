#pragma once

#include "params/LayerParams.h"
#include "params/MainRows.h"
#include "processor/VuroTorvellaProcessor.h"

#include <benchmark/benchmark.h>

// What the benchmarks of the whole instrument share: setting a row to a plain value, as a host
// would, and reporting the voices sounding in both engines.
namespace vuro::bench
{
inline void setPlain (VuroTorvellaProcessor& p, int row, float value)
{
    auto* parameter = p.params[(size_t) row];
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Every wind on, with TAPS, ECHO and SPACE: the rich sound the instrument benches play. */
inline void turnOnWindsAndTails (VuroTorvellaProcessor& p)
{
    namespace row = vuro::torvella::row;
    for (int wind = 0; wind < row::numWinds; ++wind)
        setPlain (p, row::wind (wind, vuro::tolvane::rowOn), 1.0f);
    for (const int r : { row::tapsOn, row::echoOn, row::spaceOn })
        setPlain (p, r, 1.0f);
}

inline void countVoices (benchmark::State& state, const VuroTorvellaProcessor& p)
{
    int windVoices = 0;
    for (const auto& v : p.layers.voices)
        windVoices += v.active ? 1 : 0;

    state.counters["torvellaVoices"] = p.engine.activeVoices;
    state.counters["windVoices"] = windVoices;
}
} // namespace vuro::bench
