#include "engine/Engine.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

// THE TORVELLA rendering held notes of the default sound through its effect chain at 48 kHz,
// in the processor's sub-blocks of 64 samples: 10 s of audio per iteration. Reported: the cost
// as a fraction of real time, and per voice. Arguments: held notes (0, 8, 16, 32) and the chain
// (0: as the default sound sets it, 1: with TAPS, ECHO and SPACE on as well). With no note the
// engine idles: what it costs while nothing sounds.
namespace
{
using vuro::torvella::Engine;

constexpr double rate = 48000.0;
constexpr int block = 64;
constexpr double seconds = 10.0;

void renderHeldNotes (benchmark::State& state)
{
    const int notes = (int) state.range (0);
    const bool fullChain = state.range (1) != 0;

    auto engine = std::make_unique<Engine>();
    engine->prepare (rate, block);
    auto values = vuro::torvella::makeDefaultParamSet();
    namespace row = vuro::torvella::row;
    if (fullChain)
        for (int r : { row::tapsOn, row::echoOn, row::spaceOn })
            values[(size_t) r] = 1.0f;

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer keys, none;
    for (int i = 0; i < notes; ++i)
        keys.addEvent (juce::MidiMessage::noteOn (1, 36 + (i * 7) % 60, (juce::uint8) 100), 0);

    vuro::torvella::Transport transport;
    engine->process (values, buffer, keys, transport);

    const int blocks = (int) (seconds * rate) / block;
    double spent = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < blocks; ++b)
        {
            engine->process (values, buffer, none, transport);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        spent += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    // Seconds of work per second of audio, in all and per sounding voice.
    const double fraction = spent / (double) state.iterations() / seconds;
    state.counters["voices"] = engine->activeVoices;
    state.counters["realTime%"] = 100.0 * fraction;
    state.counters["perVoice%"] = 100.0 * fraction / std::max (1, engine->activeVoices);
    state.SetLabel (fullChain ? "TAPS, ECHO, SPACE on" : "default chain");
}

BENCHMARK (renderHeldNotes)
    ->Args ({ 0, 0 })
    ->Args ({ 8, 0 })
    ->Args ({ 16, 0 })
    ->Args ({ 32, 0 })
    ->Args ({ 16, 1 })
    ->Args ({ 32, 1 })
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
} // namespace

BENCHMARK_MAIN();
