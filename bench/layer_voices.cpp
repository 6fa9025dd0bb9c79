#include "rack/CompileRack.h"
#include "rack/LayerEngine.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace vuro::tolvane;

namespace
{
/** A voice-heavy wind: KEYBOARD into an ANALOG OSC playing `wave` with an LFO on its SHAPE,
    an ENV and OUT. */
Patch busyPatch (int wave)
{
    Patch patch;
    const auto add = [&patch] (ModuleType type) {
        patch.modules.push_back (makeModule (patch, type, 0.0f, 0.0f, roleNone));
        return patch.modules.back().id;
    };
    const int key = add (typeKeyboard), lfo = add (typeLfo), osc = add (typeOsc), env = add (typeEnv), out = add (typeOut);
    patch.modules[1].p[3] = 0.5f;   // LFO AMOUNT
    patch.modules[2].p[1] = (float) wave;
    patch.cables = { { key, 0, osc, 0 }, { lfo, 0, osc, 3 }, { osc, 0, out, 0 }, { env, 0, out, 1 } };
    return patch;
}
} // namespace

// The module interpreter renders every active voice once per 16-sample slice: the cost of
// 64 sounding voices for one 64-sample sub-block at 48 kHz (1.33 ms of audio), with a plain
// SAW (0) and with SUPER (7), whose seven ratios the moving SHAPE makes it work out anew on
// every sample.
static void renderSixtyFourVoices (benchmark::State& state)
{
    Rack rack;
    rack.patches[0] = busyPatch ((int) state.range (0));
    const auto compiled = compileRack (rack, {});
    const auto& layer = compiled->layers[0];

    auto engine = std::make_unique<Engine>();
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
BENCHMARK (renderSixtyFourVoices)->Arg (0)->Arg (7);

BENCHMARK_MAIN();
