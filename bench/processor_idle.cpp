#include "processor/VuroTorvellaProcessor.h"

#include "InstrumentRig.h"
#include "JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <memory>

// The whole processor at silence, as the standalone application runs it with its window open
// and no key held: host blocks of 512 samples at 44.1 kHz, no MIDI, after 6 s of silence so
// that every effect that can rest has come to rest. Made to be counted by callgrind:
//
//   bench/processor_idle.sh build/bench/bench_processor_idle
//
// collects only inside `renderSilence` and prints the instructions per host sample. Run on its
// own it reports the same work in processor time.
//
// Cases: 0, the sound the processor starts with (NORTE on, the other winds off); 1, the four
// winds on with TAPS, ECHO and SPACE on.
namespace
{

constexpr double rate = 44100.0;
constexpr int blockSize = 512;
constexpr int warmBlocks = (int) (6.0 * rate) / blockSize;
constexpr int blocks = (int) (2.0 * rate) / blockSize;

[[gnu::noinline]] void renderSilence (VuroTorvellaProcessor& p, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    for (int b = 0; b < blocks; ++b)
        p.processBlock (buffer, midi);
}

void processorIdle (benchmark::State& state)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto processor = std::make_unique<VuroTorvellaProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    auto& p = *processor;
    p.prepareToPlay (rate, blockSize);

    if (state.range (0) == 1)
        vuro::bench::turnOnWindsAndTails (p);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < warmBlocks; ++b)
        p.processBlock (buffer, midi);

    for (auto _ : state)
    {
        renderSilence (p, buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    vuro::bench::countVoices (state, p);
    state.counters["time per host sample"] = benchmark::Counter ((double) blocks * blockSize,
                                                               benchmark::Counter::kIsIterationInvariantRate
                                                                   | benchmark::Counter::kInvert);
}

BENCHMARK (processorIdle)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    return runBenchmarksWithJuce (argc, argv);
}
