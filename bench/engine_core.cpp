#include "dsp/WaveTables.h"
#include "engine/Engine.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include <benchmark/benchmark.h>

#include <memory>

// What the engine's core costs outside the audio thread (building the wave tables, preparing
// an engine) and inside it (voice allocation under a busy keyboard, the editor's snapshot).
namespace
{
using vuro::torvella::Engine;

// The one-off build that prepare-to-play pays for the wave tables.
void buildTables (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto built = vuro::makeTables();
        benchmark::DoNotOptimize (built.data.data());
    }
    state.counters["MB"] = (double) vuro::Tables::totalSize * sizeof (float) / 1.0e6;
}

void prepareEngine (benchmark::State& state)
{
    vuro::tables();
    auto engine = std::make_unique<Engine>();
    for (auto _ : state)
        engine->prepare ((double) state.range (0), 512);
    state.SetLabel (std::to_string (state.range (0)) + " Hz");
}

// A burst of 64 keys down and up again under one VOICES mode: the work of a busy block.
void allocate (benchmark::State& state)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (48000.0, 512);
    auto values = vuro::torvella::makeDefaultParamSet();
    values[vuro::torvella::row::voiceMode] = (float) state.range (0);
    values[vuro::torvella::row::unison] = 4.0f;
    engine->params = &values;
    engine->blockStartChecks();

    for (auto _ : state)
    {
        for (int i = 0; i < 64; ++i)
            engine->noteOn (36 + i, 0.8f);
        for (int i = 0; i < 64; ++i)
            engine->noteOff (36 + i);
        engine->sustainPedal (0);
        benchmark::DoNotOptimize (engine->voices.data());
    }
    state.SetItemsProcessed (state.iterations() * 128);
    static const char* names[] = { "MONO", "LEGATO", "POLY 2", "POLY 4", "POLY 8", "POLY 16", "POLY 32", "UNISON" };
    state.SetLabel (names[state.range (0)]);
}

void copyView (benchmark::State& state)
{
    auto engine = std::make_unique<Engine>();
    vuro::torvella::View view;
    for (auto _ : state)
    {
        engine->copyView (view);
        benchmark::DoNotOptimize (view.scope);
    }
}
} // namespace

BENCHMARK (buildTables)->Unit (benchmark::kMillisecond);
BENCHMARK (prepareEngine)->Arg (44100)->Arg (96000)->Unit (benchmark::kMillisecond);
BENCHMARK (allocate)->DenseRange (0, 7)->Unit (benchmark::kMicrosecond);
BENCHMARK (copyView)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
