/*
 * Times the layer engine playing the default rack and reports the cost per voice, per sample and
 * against real time. Setup readies an engine and presses the keys in a first block, outside the
 * measured loop. Each iteration then renders ten seconds with no further events, so the keys stay
 * held. A steady clock and a hardware instruction counter both enclose that rendering, and their
 * totals are turned into ratios once the loop ends.
 */
#include "rack/CompileRack.h"
#include "rack/LayerEngine.h"

#include <benchmark/benchmark.h>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

using namespace vuro::tolvane;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int subBlock = 64;
constexpr int seconds = 10;
constexpr int notesPerWind = 16;

/** Counts the instructions this thread retires in user space, where the system lets it. */
class InstructionCounter
{
public:
    // The counter is opened stopped, for this thread (pid 0) on whichever CPU it runs (-1). If the
    // system refuses, fd stays negative, start() does nothing and stop() returns 0.
    InstructionCounter()
    {
        perf_event_attr attr;
        std::memset (&attr, 0, sizeof (attr));
        attr.size = sizeof (attr);
        attr.type = PERF_TYPE_HARDWARE;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.disabled = 1;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd = (int) syscall (SYS_perf_event_open, &attr, 0, -1, -1, 0);
    }

    ~InstructionCounter()
    {
        if (fd >= 0)
            close (fd);
    }

    bool works() const { return fd >= 0; }

    // Resets before enabling, so each stop() returns its own interval alone and the caller can add
    // them up.
    void start()
    {
        if (fd >= 0)
        {
            ioctl (fd, PERF_EVENT_IOC_RESET, 0);
            ioctl (fd, PERF_EVENT_IOC_ENABLE, 0);
        }
    }

    std::uint64_t stop()
    {
        std::uint64_t count = 0;
        if (fd >= 0)
        {
            ioctl (fd, PERF_EVENT_IOC_DISABLE, 0);
            if (read (fd, &count, sizeof (count)) != (ssize_t) sizeof (count))
                count = 0;
        }
        return count;
    }

private:
    int fd = -1;
};

/** The default rack on all four winds, 16 held notes each: 64 sounding voices. */
struct Setup
{
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::unique_ptr<CompiledRack> rack = compileRack (makeDefaultRack(), {});
    ParamSet block = makeDefaultParamSet();
    juce::AudioBuffer<float> buffer { 2, subBlock };
    Transport transport;

    explicit Setup (int voicesPerWind)
    {
        engine->prepare (sampleRate);
        // The engine gets a bare pointer while Setup keeps ownership, so the compiled rack has to
        // outlive the rendering.
        engine->pendingRack = rack.get();

        for (int w = 0; w < kNumLayers; ++w)
        {
            block[(size_t) (kRowsPerWind * w + rowOn)] = 1.0f;
            // VOICES is 16 even when no key is held, so the two runs differ only in their notes.
            block[(size_t) (kRowsPerWind * w + rowVoices)] = (float) notesPerWind;
        }

        juce::MidiBuffer chord;
        for (int n = 0; n < voicesPerWind; ++n)
            chord.addEvent (juce::MidiMessage::noteOn (1, 40 + 2 * n, (juce::uint8) 100), 0);
        engine->process (block, buffer, chord, transport);
    }

    int sounding() const
    {
        int count = 0;
        for (const auto& v : engine->voices)
            count += v.active ? 1 : 0;
        return count;
    }

    void renderSeconds()
    {
        const juce::MidiBuffer none;
        // 10 * 48000 / 64 gives exactly 7500 blocks, with no remainder lost.
        for (int b = 0; b < seconds * (int) sampleRate / subBlock; ++b)
            engine->process (block, buffer, none, transport);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
};
} // namespace

// Ten seconds of the four winds of the default rack at 48 kHz in 64-sample sub-blocks, with
// 0 or 16 held notes per wind. Reported per voice and per sample, and as a share of real time.
static void renderDefaultRack (benchmark::State& state)
{
    const int perWind = (int) state.range (0);
    Setup setup (perWind);
    InstructionCounter instructions;
    double wall = 0.0;
    std::uint64_t retired = 0;

    for (auto _ : state)
    {
        const auto begin = std::chrono::steady_clock::now();
        instructions.start();
        setup.renderSeconds();
        retired += instructions.stop();
        wall += std::chrono::duration<double> (std::chrono::steady_clock::now() - begin).count();
    }

    const double iterations = (double) state.iterations();
    // With 16 keys this is 64 * 10 * 48000 = 30,720,000 voice-samples per iteration. With none,
    // the 1 avoids a division by zero, and the figures become the idle cost per sample.
    const double voiceSamples = std::max (1, 4 * perWind) * (double) seconds * sampleRate * iterations;
    // The ratios below divide by the voices asked for, 4 * perWind, not by this count; compare the
    // two before trusting them.
    state.counters["voices at end"] = setup.sounding();
    state.counters["share of real time"] = wall / ((double) seconds * iterations);
    state.counters["ns per voice-sample"] = wall * 1.0e9 / voiceSamples;
    if (instructions.works())
        state.counters["instructions per voice-sample"] = (double) retired / voiceSamples;
}
BENCHMARK (renderDefaultRack)->Arg (0)->Arg (notesPerWind)->Iterations (1)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
