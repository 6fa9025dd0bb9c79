#include "params/MainParams.h"

#include <benchmark/benchmark.h>

// The main engine maps its movable rows back from knob space in every slice.
static void mapRoundTrip (benchmark::State& state)
{
    float knob = 0.0f;
    int row = 0;
    for (auto _ : state)
    {
        row = (row + 7) % 615;
        knob += 0.013f;
        if (knob > 1.0f)
            knob -= 1.0f;
        benchmark::DoNotOptimize (vuro::torvella::toKnob (row, vuro::torvella::fromKnob (row, knob)));
    }
}
BENCHMARK (mapRoundTrip);

BENCHMARK_MAIN();
