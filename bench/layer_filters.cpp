#include "rack/CompileRack.h"
#include "rack/LayerEngine.h"
#include "rack/ModuleGroups.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace vuro::tolvane;

namespace
{
/** A filter-heavy wind: KEYBOARD into an OSC, then FILTER of type `filterType` with an ENV on
    its cutoff, COMB, VOWEL, DELAY and DRIVE into OUT. */
Patch filterPatch (int filterType)
{
    Patch patch;
    const auto add = [&patch] (ModuleType type) {
        patch.modules.push_back (makeModule (patch, type, 0.0f, 0.0f, roleNone));
        return patch.modules.back().id;
    };
    const int key = add (typeKeyboard), osc = add (typeOsc), env = add (typeEnv), filter = add (typeFilter);
    const int comb = add (typeComb), vowel = add (typeVowel), delay = add (typeDelay), drive = add (typeDrive), out = add (typeOut);
    patch.modules[3].p[0] = (float) filterType;
    patch.cables = { { key, 0, osc, 0 }, { osc, 0, filter, 0 }, { env, 0, filter, 2 }, { filter, 0, comb, 0 }, { comb, 0, vowel, 0 },
                     { vowel, 0, delay, 0 }, { delay, 0, drive, 0 }, { drive, 0, out, 0 } };
    return patch;
}
} // namespace

// 64 sounding voices of that wind for one 64-sample sub-block at 48 kHz (1.33 ms of audio),
// with an LP 24 (1) and a LADDER (2) filter.
static void renderSixtyFourFilterVoices (benchmark::State& state)
{
    Rack rack;
    rack.patches[0] = filterPatch ((int) state.range (0));
    const auto compiled = compileRack (rack, {});
    const auto& layer = compiled->layers[0];

    auto engine = std::make_unique<Engine>();
    ParamSet block = makeDefaultParamSet();
    block[rowVoices] = 16.0f;
    block[rowUnison] = 4.0f;
    engine->params = &block;
    engine->layers[0].gain = 1.0f;
    for (auto& v : engine->voices)
        for (auto& line : v.delay)
            line.assign (kDelayLength, 0.0f);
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
BENCHMARK (renderSixtyFourFilterVoices)->Arg (filterLp24)->Arg (filterLadder);

BENCHMARK_MAIN();
