#include "processor/VuroTorvellaProcessor.h"
#include "rack/CompileRack.h"
#include "ui/winds/RackView.h"

#include <benchmark/benchmark.h>

#include <memory>

// DI RAZUR recompiles the rack at every step of a drag: a module carried across the floor or
// a knob of the rack turned is heard at once. Measured here on a full rack (every wind holding
// its 32 modules, cables between neighbours, morph targets): one drag step as the mouse makes
// it (the rack copied, compiled, handed to the audio thread, the racks it no longer plays
// freed), and the compile alone. A drag step has to fit well inside one mouse event's time
// (a few milliseconds) for the drag to feel immediate.
namespace
{
using namespace vuro::tolvane;

Rack fullRack()
{
    Rack rack;
    for (auto& patch : rack.patches)
    {
        // One-column types only, one per cell: 32 modules fill the 8 x 4 floor exactly.
        int placed = 0;
        for (int type = 0; placed < kMaxModules; type = (type + 1) % kNumModuleTypes)
        {
            if (getModuleSpec (type).width != 1)
                continue;
            patch.modules.push_back (makeModule (patch, (ModuleType) type, (float) (placed % 8), (float) (placed / 8), roleNone));
            ++placed;
        }
        for (size_t i = 0; i + 1 < patch.modules.size(); ++i)
        {
            const Module& a = patch.modules[i];
            const Module& b = patch.modules[i + 1];
            if (getModuleSpec (a.type).numOutputs > 0 && getModuleSpec (b.type).numInputs > 0)
                patch.cables.push_back ({ a.id, 0, b.id, 0, 0.5f, false, -1 });
        }
    }
    for (int i = 0; i < 32; ++i)
        rack.morphs.push_back ({ i % 4, 1 + i, 0, i % 8, 0.5f });
    return rack;
}

/** The processor with a full rack, and DI RAZUR showing its first wind. */
struct Rig
{
    Rig()
    {
        processor.prepareToPlay (48000.0, 512);
        processor.rack = fullRack();
        processor.publish();
    }

    juce::MouseEvent event (juce::Point<float> at, juce::Point<float> down)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &view, &view, now, down, now, 1, true);
    }

    /** Presses at `from` and drags back and forth by a few pixels at every step, so that each
        step changes the rack. */
    void dragSteps (benchmark::State& state, juce::Point<float> from)
    {
        view.mouseDown (event (from, from));
        const auto* offered = processor.layers.pendingRack;
        std::int64_t compiled = 0;
        float offset = 0.0f;
        for (auto _ : state)
        {
            offset = offset > 0.0f ? -3.0f : 3.0f;
            view.mouseDrag (event (from.translated (offset * 7.0f, offset), from));
            compiled += processor.layers.pendingRack != offered ? 1 : 0;
            offered = processor.layers.pendingRack;
        }
        view.mouseUp (event (from, from));
        state.counters["compiledPerStep"] = (double) compiled / (double) state.iterations();

        // The audio thread takes the newest rack at its next block; the message thread's timer
        // then frees the rest.
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        processor.pruneCompiled();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    VuroTorvellaProcessor processor;
    ui::RackView view { processor };
};

void moveStep (benchmark::State& state)
{
    Rig rig;
    const auto& module = rig.processor.rack.patches[0].modules[10];
    rig.dragSteps (state, ui::moduleBox (module).getTopLeft().translated (40.0f, 8.0f));
    state.SetLabel ("a module carried across a full floor: copy, compile, hand-over");
}

void knobStep (benchmark::State& state)
{
    Rig rig;
    // The first continuous knob of the floor.
    for (const auto& m : rig.processor.rack.patches[0].modules)
    {
        const auto& spec = getModuleSpec (m.type);
        if (spec.numParams > 0 && spec.params[0].kind == ModuleParam::continuous)
        {
            rig.dragSteps (state, ui::knobCentre (ui::moduleBox (m), 0));
            break;
        }
    }
    state.SetLabel ("a knob of the rack turned: copy, compile, hand-over");
}

void compileOnly (benchmark::State& state)
{
    const Rack rack = fullRack();
    for (auto _ : state)
        benchmark::DoNotOptimize (compileRack (rack, {}));
    state.SetLabel ("four winds of 32 modules compiled");
}
} // namespace

BENCHMARK (moveStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (knobStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (compileOnly)->Unit (benchmark::kMicrosecond);
BENCHMARK_MAIN();
