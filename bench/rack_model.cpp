#include "params/ModuleKnobs.h"
#include "rack/RackTree.h"

#include <benchmark/benchmark.h>

using namespace vuro::tolvane;

// The layer engine moves every morphed parameter of every sounding voice through the module
// knob curve and back, once per slice.
static void morphMapping (benchmark::State& state)
{
    float offset = 0.0f;
    int slot = 0;
    for (auto _ : state)
    {
        slot = (slot + 5) % (kNumModuleTypes * kMaxModuleParams);
        offset += 0.013f;
        if (offset > 0.5f)
            offset -= 0.5f;
        const int type = slot / kMaxModuleParams, param = slot % kMaxModuleParams;
        const float value = getModuleSpec (type).params[(size_t) param].def;
        benchmark::DoNotOptimize (modFromKnob (type, param, modToKnob (type, param, value) + offset));
    }
}
BENCHMARK (morphMapping);

// A full rack: four patches of 32 modules with cables and morph targets, as a big preset holds.
static Rack fullRack()
{
    Rack rack;
    for (auto& patch : rack.patches)
    {
        for (int i = 0; i < kMaxModules; ++i)
            patch.modules.push_back (makeModule (patch, (ModuleType) (i % kNumModuleTypes), (float) (i % 8), (float) (i / 8), roleNone));
        for (int i = 0; i + 1 < kMaxModules; ++i)
        {
            const Module& a = patch.modules[(size_t) i];
            const Module& b = patch.modules[(size_t) i + 1];
            if (getModuleSpec (a.type).numOutputs > 0 && getModuleSpec (b.type).numInputs > 0)
                patch.cables.push_back ({ a.id, 0, b.id, 0, 0.5f, false, -1 });
        }
    }
    for (int i = 0; i < 32; ++i)
        rack.morphs.push_back ({ i % 4, 1 + i, 0, i % 8, 0.5f });
    return rack;
}

static void writeRack (benchmark::State& state)
{
    const Rack rack = fullRack();
    for (auto _ : state)
        benchmark::DoNotOptimize (rackToTree (rack));
}
BENCHMARK (writeRack);

static void readRack (benchmark::State& state)
{
    const juce::ValueTree tree = rackToTree (fullRack());
    for (auto _ : state)
        benchmark::DoNotOptimize (rackFromTree (tree));
}
BENCHMARK (readRack);

BENCHMARK_MAIN();
