#pragma once

#include "rack/CompileRack.h"
#include "rack/LayerEngine.h"

#include <benchmark/benchmark.h>

#include <memory>

// What the layer engine's voice benchmarks share: building a patch module by module, and the
// measured loop itself, 64 sounding voices of one wind rendered for one sub-block.
namespace vt::bench
{
/** Adds a module of `type` (no role, at the origin) to `patch`; its id. */
inline int addModule (vuro::tolvane::Patch& patch, vuro::tolvane::ModuleType type)
{
    patch.modules.push_back (vuro::tolvane::makeModule (patch, type, 0.0f, 0.0f, vuro::tolvane::roleNone));
    return patch.modules.back().id;
}

/** The module interpreter renders every active voice once per 16-sample slice: the cost of
    64 sounding voices of `patch` (16 keys at UNISON 4) for one 64-sample sub-block at 48 kHz
    (1.33 ms of audio). */
inline void renderSixtyFourVoices (benchmark::State& state, const vuro::tolvane::Patch& patch)
{
    using namespace vuro::tolvane;

    Rack rack;
    rack.patches[0] = patch;
    const auto compiled = compileRack (rack, {});
    const auto& layer = compiled->layers[0];

    auto engine = std::make_unique<Engine>();
    engine->prepare (48000.0);
    ParamSet block = makeDefaultParamSet();
    block[rowVoices] = 16.0f;
    block[rowUnison] = 4.0f;
    engine->params = &block;
    engine->layers[0].gain = 1.0f;
    for (int note = 40; note < 56; ++note)
        engine->layerNoteOn (0, note, 0.8f);

    float left[kSliceLength], right[kSliceLength];
    for (auto _ : state)
    {
        for (int slice = 0; slice < 4; ++slice)
        {
            for (auto& v : engine->voices)
            {
                if (! v.active)
                    continue;
                for (int m = 0; m < layer.count; ++m)
                    for (int k = 0; k < kMaxModuleParams; ++k)
                        v.moduleValues[m][k] = layer.modules[(size_t) m].p[(size_t) k];
                engine->refreshCoefficients (v, layer);
                engine->renderVoice (v, layer, left, right, kSliceLength, 0.0);
            }
            engine->seconds += kSliceLength / engine->sampleRate;
        }
        benchmark::DoNotOptimize (left);
    }
    state.counters["voice samples/s"] = benchmark::Counter (64.0 * 64.0 * (double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace vt::bench
