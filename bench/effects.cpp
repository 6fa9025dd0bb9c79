#include "engine/HalfBand.h"
#include "engine/SpaceReverb.h"
#include "engine/TapeEcho.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

// Cost of one second of stereo audio through each type of ECHO and SPACE, processed in the
// 16-sample slices the engine uses. The time per iteration is the cost of one second of
// audio; the "x_realtime" counter says how many seconds of audio one core renders per second.
namespace
{
constexpr double rate = 48000.0;
constexpr int slice = 16;

std::vector<float> noise (int n, std::uint32_t seed)
{
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = 0.25f * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    }
    return v;
}

template <typename Effect, typename Params>
void run (benchmark::State& state, Effect& effect, const Params& params)
{
    const int n = (int) rate;
    const auto inL = noise (n, 1), inR = noise (n, 2);
    std::vector<float> outL ((size_t) n), outR ((size_t) n);
    effect.prepare (rate, 512);
    for (auto _ : state)
    {
        for (int i = 0; i < n; i += slice)
            effect.process (inL.data() + i, inR.data() + i, outL.data() + i, outR.data() + i, slice, params);
        benchmark::DoNotOptimize (outL.data());
        benchmark::DoNotOptimize (outR.data());
        benchmark::ClobberMemory();
    }
    state.counters["x_realtime"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

void echo (benchmark::State& state)
{
    vuro::TapeEcho effect;
    vuro::TapeEcho::Params params;
    params.time = 0.375 * rate;
    params.feedback = 0.6f;
    params.level = 0.5f;
    params.type = (std::int32_t) state.range (0);
    effect.lastType = params.type;
    run (state, effect, params);
    static const char* names[] = { "TAPE", "DIGITAL", "BUCKET", "REVERSE" };
    state.SetLabel (names[state.range (0)]);
}

void space (benchmark::State& state)
{
    vuro::SpaceReverb effect;
    vuro::SpaceReverb::Params params;
    params.size = 0.6f;
    params.decay = 3.0f;
    params.level = 0.4f;
    params.type = (std::int32_t) state.range (0);
    effect.lastType = params.type;
    run (state, effect, params);
    static const char* names[] = { "HALL", "ROOM", "PLATE", "SPRING", "SHIMMER", "CLOUD" };
    state.SetLabel (names[state.range (0)]);
}

// The decimator of one channel: one second of host-rate output from two seconds' worth of
// internal-rate input.
void halfBand (benchmark::State& state)
{
    const int n = (int) rate;
    const auto in = noise (2 * n, 3);
    vuro::torvella::HalfBand left, right;
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < n; ++i)
        {
            sum += left.push (in[(size_t) (2 * i)], in[(size_t) (2 * i + 1)]);
            sum += right.push (in[(size_t) (2 * i + 1)], in[(size_t) (2 * i)]);
        }
        benchmark::DoNotOptimize (sum);
    }
    state.counters["x_realtime"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    state.SetLabel ("stereo");
}
} // namespace

BENCHMARK (echo)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
BENCHMARK (space)->DenseRange (0, 5)->Unit (benchmark::kMillisecond);
BENCHMARK (halfBand)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
