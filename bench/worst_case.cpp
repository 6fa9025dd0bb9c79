#include "params/LayerParams.h"
#include "params/MainRows.h"
#include "processor/VuroTorvellaProcessor.h"

#include "InstrumentRig.h"
#include "JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

// The whole instrument at its heaviest: every section of THE TORVELLA on (sequencer, WAVES,
// feedback, HEAT, third envelope, TAPS, ECHO, SPACE, the four LFOs) at its largest UNISON, the
// ferry on, and all four winds of the default rack on at VOICES 16 and UNISON 4, so that the
// winds' 64 voices are all taken. 16-note chords change every two seconds, host blocks of 512
// samples at 48 kHz, 10 s of audio per iteration (4 s in the pass worst_case.sh counts).
//
// Reported: each block's processing time as a share of its deadline (the block's length in
// real time), at the 50th and 99th percentile and at worst, over every block of every
// iteration, by the clock on the wall and by the thread's own processor time ("cpu"), which
// leaves out the time a busy machine kept the thread waiting; the goal is a 99th percentile
// of the thread's time below 40 %. Also the voices sounding at the end.
namespace
{
using vuro::bench::setPlain;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;

void setLargest (VuroTorvellaProcessor& p, int row)
{
    p.params[(size_t) row]->setValueNotifyingHost (1.0f);
}

/** The processor time this thread has taken, in seconds: what a block costs without the time
    the thread waited for a core on a busy machine. */
double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

double percentile (std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    const auto at = (size_t) std::clamp (share * (double) (values.size() - 1), 0.0, (double) (values.size() - 1));
    std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) at, values.end());
    return values[at];
}

void renderWorstCase (benchmark::State& state)
{
    auto processor = std::make_unique<VuroTorvellaProcessor>();
    auto& p = *processor;
    p.prepareToPlay (rate, blockSize);

    namespace row = vuro::torvella::row;
    for (const int r : { row::seqOn, row::wavesOn, row::fbOn, row::heatOn, row::env3On, row::tapsOn, row::echoOn,
                         row::spaceOn, row::balundaOn, row::torvellaOn })
        setPlain (p, r, 1.0f);
    for (int lfo = 0; lfo < 4; ++lfo)
        setPlain (p, row::lfoOn (lfo), 1.0f);
    setLargest (p, row::unison);

    for (int wind = 0; wind < row::numWinds; ++wind)
    {
        setPlain (p, row::wind (wind, vuro::tolvane::rowOn), 1.0f);
        setPlain (p, row::wind (wind, vuro::tolvane::rowVoices), 16.0f);
        setPlain (p, row::wind (wind, vuro::tolvane::rowUnison), 4.0f);
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    const double seconds = (double) state.range (0);
    const int blocks = (int) (seconds * rate) / blockSize;
    const int chordBlocks = (int) (2.0 * rate) / blockSize;
    const double deadline = blockSize / rate;

    std::vector<double> shares, cpuShares;
    shares.reserve ((size_t) blocks * 8);
    cpuShares.reserve ((size_t) blocks * 8);
    int chord = 0;
    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            if (b % chordBlocks == 0)
            {
                for (int k = 0; k < 16; ++k)
                    midi.addEvent (juce::MidiMessage::noteOff (1, 36 + (chord % 3) * 2 + k * 3), 0);
                ++chord;
                for (int k = 0; k < 16; ++k)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (chord % 3) * 2 + k * 3, (juce::uint8) 100), 1);
            }

            // A window that has looked since every block: the winds' display is made each time.
            p.layers.displayWanted.store (true);

            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadSeconds();
            p.processBlock (buffer, midi);
            const double cpu = threadSeconds() - cpuStart;
            const double spent = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            shares.push_back (100.0 * spent / deadline);
            cpuShares.push_back (100.0 * cpu / deadline);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }

    state.counters["p50%"] = percentile (shares, 0.5);
    state.counters["p99%"] = percentile (shares, 0.99);
    state.counters["worst%"] = shares.empty() ? 0.0 : *std::max_element (shares.begin(), shares.end());
    state.counters["cpu p50%"] = percentile (cpuShares, 0.5);
    state.counters["cpu p99%"] = percentile (cpuShares, 0.99);
    state.counters["cpu worst%"] = cpuShares.empty() ? 0.0 : *std::max_element (cpuShares.begin(), cpuShares.end());
    vuro::bench::countVoices (state, p);
    state.SetLabel ("every section, ferry on, four winds x 16 voices x unison 4, 16-note chords, 512 at 48 kHz");
}

BENCHMARK (renderWorstCase)->Arg (10)->Unit (benchmark::kMillisecond)->Iterations (3);

// One pass of 4 s for bench/worst_case.sh to count under callgrind: the first chord change
// and the second chord's onset.
BENCHMARK (renderWorstCase)->Arg (4)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace

int main (int argc, char** argv)
{
    return runBenchmarksWithJuce (argc, argv);
}
