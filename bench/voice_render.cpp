#include "engine/Engine.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

// What the voices cost: one second of audio at 48 kHz (3000 slices of 16 samples, each voice
// rendered at 96 kHz) with 1, 8 and 32 voices sounding. "cpu per voice" is the processor time
// one voice takes per second of audio; "x realtime" how many seconds of audio one second of
// processor time renders.
namespace
{
using vuro::torvella::Engine;

void renderVoices (benchmark::State& state)
{
    const int count = (int) state.range (0);
    const bool everything = state.range (1) != 0;

    auto engine = std::make_unique<Engine>();
    engine->prepare (48000.0, 512);
    auto values = vuro::torvella::makeDefaultParamSet();   // POLY 32, one voice per key
    if (everything)
    {
        namespace row = vuro::torvella::row;
        values[row::wavesOn] = 1.0f;
        values[row::noise] = 0.3f;
        values[row::ring] = 0.5f;
        values[row::fbOn] = 1.0f;
    }
    engine->params = &values;
    engine->blockStartChecks();
    for (int i = 0; i < count; ++i)
        engine->noteOn (48 + i, 0.8f);

    const float offsets[4] {};
    constexpr int slicesPerSecond = 48000 / Engine::sliceLength;

    for (auto _ : state)
    {
        for (int s = 0; s < slicesPerSecond; ++s)
        {
            std::fill (engine->mixL.begin(), engine->mixL.end(), 0.0f);
            std::fill (engine->mixR.begin(), engine->mixR.end(), 0.0f);
            for (auto& v : engine->voices)
                if (v.active)
                    engine->renderVoice (v, values, offsets, 1.0f, 0.0f, 2 * Engine::sliceLength);
            benchmark::DoNotOptimize (engine->mixL.data());
        }
    }

    state.counters["cpu per voice"] = benchmark::Counter ((double) count, benchmark::Counter::kIsIterationInvariantRate
                                                                              | benchmark::Counter::kInvert);
    state.counters["x realtime"] = benchmark::Counter (1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel (std::to_string (count) + (count == 1 ? " voice, " : " voices, ")
                    + (everything ? "waves, noise, ring and comb on" : "default sound"));
}
} // namespace

BENCHMARK (renderVoices)->Args ({ 1, 0 })->Args ({ 8, 0 })->Args ({ 32, 0 })->Args ({ 8, 1 })->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
