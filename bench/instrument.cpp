#include "processor/VuroTorvellaProcessor.h"

#include "InstrumentRig.h"
#include "JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

// The whole instrument as a host plays it: the INIT sound with the four winds of the default
// rack on, TAPS, ECHO and SPACE on, 8-note chords changing every two seconds, host blocks of
// 512 samples at 48 kHz; 10 s of audio per iteration. Reported: the cost as a share of one
// core's real time (the goal is below 25 %), and the voices sounding at the end.
namespace
{

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr double seconds = 10.0;

void renderInstrument (benchmark::State& state)
{
    auto processor = std::make_unique<VuroTorvellaProcessor>();
    auto& p = *processor;
    p.prepareToPlay (rate, blockSize);

    vuro::bench::turnOnWindsAndTails (p);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    const int blocks = (int) (seconds * rate) / blockSize;
    const int chordBlocks = (int) (2.0 * rate) / blockSize;
    constexpr int chords[][8] = { { 36, 43, 48, 52, 55, 59, 62, 67 },
                                  { 38, 45, 50, 53, 57, 60, 64, 69 },
                                  { 41, 48, 53, 57, 60, 64, 67, 72 } };

    double spent = 0.0;
    int chord = 0;
    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            if (b % chordBlocks == 0)
            {
                for (const int note : chords[chord % 3])
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
                ++chord;
                for (const int note : chords[chord % 3])
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 1);
            }

            const auto start = std::chrono::steady_clock::now();
            p.processBlock (buffer, midi);
            spent += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }

    state.counters["realTime%"] = 100.0 * spent / (double) state.iterations() / seconds;
    vuro::bench::countVoices (state, p);
    state.SetLabel ("INIT, four winds, TAPS, ECHO, SPACE, 8-note chords, 48 kHz");
}

BENCHMARK (renderInstrument)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace

int main (int argc, char** argv)
{
    return runBenchmarksWithJuce (argc, argv);
}
