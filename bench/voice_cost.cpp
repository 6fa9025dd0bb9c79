#include "engine/Engine.h"
#include "params/LayerParams.h"
#include "params/MainParams.h"
#include "rack/CompileRack.h"
#include "rack/LayerEngine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

// What one sounding voice costs in each engine, made to be counted by callgrind:
//
//   bench/voice_cost.sh build/bench/bench_voice_cost
//
// runs every case once under callgrind, collecting only inside `renderMain` and `renderWinds`,
// and prints the instructions per host sample, idle and per voice (the difference between 32
// and 8 voices over 24). Run on its own it reports the same work in processor time.
//
// Main: the INIT sound (POLY 32), 0, 8 or 32 held keys, its effect chain as INIT sets it.
// Winds: the default rack on all four winds at VOICES 8, UNISON 1, keys 36, 43, 50, ...
// played on every wind, so that 2 keys sound 8 voices and 8 keys 32, spread over the four
// winds, with a window looking at their display 30 times a second. Both: 64-sample blocks at
// 48 kHz, 2 s of audio after a 0.1 s start.
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 64;
constexpr int blocks = (int) (2.0 * rate) / blockSize;
constexpr int windowTick = (int) (rate / 30.0) / blockSize;   // blocks between the window's looks at the winds' display

int keyOf (int i) noexcept
{
    return 36 + (i * 7) % 60;
}

[[gnu::noinline]] void renderMain (vuro::torvella::Engine& engine, const vuro::torvella::ParamSet& values,
                                   juce::AudioBuffer<float>& buffer)
{
    const juce::MidiBuffer none;
    const vuro::torvella::Transport transport;
    for (int b = 0; b < blocks; ++b)
        engine.process (values, buffer, none, transport);
}

[[gnu::noinline]] void renderWinds (vuro::tolvane::Engine& engine, const vuro::tolvane::ParamSet& values,
                                    juce::AudioBuffer<float>& buffer)
{
    const juce::MidiBuffer none;
    const vuro::tolvane::Transport transport;
    for (int b = 0; b < blocks; ++b)
    {
        if (b % windowTick == 0)
            engine.displayWanted.store (true);   // the window has taken the last display
        engine.process (values, buffer, none, transport);
    }
}

void mainVoices (benchmark::State& state)
{
    const int keys = (int) state.range (0);
    auto engine = std::make_unique<vuro::torvella::Engine>();
    engine->prepare (rate, blockSize);
    const auto values = vuro::torvella::makeDefaultParamSet();

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer chord;
    for (int i = 0; i < keys; ++i)
        chord.addEvent (juce::MidiMessage::noteOn (1, keyOf (i), (juce::uint8) 100), 0);
    const vuro::torvella::Transport transport;
    engine->process (values, buffer, chord, transport);
    for (int b = 1; b < (int) (0.1 * rate) / blockSize; ++b)
        engine->process (values, buffer, {}, transport);

    for (auto _ : state)
    {
        renderMain (*engine, values, buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.counters["voices"] = engine->activeVoices;
    state.counters["time per host sample"] = benchmark::Counter ((double) blocks * blockSize,
                                                               benchmark::Counter::kIsIterationInvariantRate
                                                                   | benchmark::Counter::kInvert);
}

/** `winds` winds on at VOICES 8, `keys` keys played on every one of them. */
void windVoicesOn (benchmark::State& state, int winds)
{
    using namespace vuro::tolvane;
    const int keys = (int) state.range (0);
    auto engine = std::make_unique<Engine>();
    engine->prepare (rate);
    const auto rack = compileRack (makeDefaultRack(), {});
    engine->pendingRack = rack.get();

    auto values = makeDefaultParamSet();
    for (int w = 0; w < kNumWinds; ++w)
    {
        values[(size_t) (kRowsPerWind * w + rowOn)] = w < winds ? 1.0f : 0.0f;
        values[(size_t) (kRowsPerWind * w + rowVoices)] = 8.0f;
        values[(size_t) (kRowsPerWind * w + rowUnison)] = 1.0f;
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer chord;
    for (int i = 0; i < keys; ++i)
        chord.addEvent (juce::MidiMessage::noteOn (1, keyOf (i), (juce::uint8) 100), 0);
    const Transport transport;
    engine->process (values, buffer, chord, transport);
    for (int b = 1; b < (int) (0.1 * rate) / blockSize; ++b)
        engine->process (values, buffer, {}, transport);

    for (auto _ : state)
    {
        renderWinds (*engine, values, buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    int sounding = 0;
    for (const auto& v : engine->voices)
        sounding += v.active ? 1 : 0;
    state.counters["voices"] = sounding;
    state.counters["time per host sample"] = benchmark::Counter ((double) blocks * blockSize,
                                                               benchmark::Counter::kIsIterationInvariantRate
                                                                   | benchmark::Counter::kInvert);
}

void windVoices (benchmark::State& state)
{
    windVoicesOn (state, vuro::tolvane::kNumWinds);
}

void oneWindVoices (benchmark::State& state)
{
    windVoicesOn (state, 1);
}

BENCHMARK (mainVoices)->Arg (0)->Arg (1)->Arg (2)->Arg (3)->Arg (8)->Arg (32)->Unit (benchmark::kMillisecond);
BENCHMARK (windVoices)->Arg (0)->Arg (2)->Arg (8)->Unit (benchmark::kMillisecond);
BENCHMARK (oneWindVoices)->Arg (0)->Arg (1)->Arg (2)->Arg (3)->Arg (8)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
