#pragma once

#include "rack/CompileRack.h"
#include "rack/LayerEngine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// A wind voice played through the module interpreter the way the block processing plays it:
// a patch compiled for wind 0, module values from the compiled ones, coefficients refreshed
// and the voice rendered slice by slice.
namespace vt::test
{
using namespace vuro::tolvane;

/** A patch built module by module; ids run 1, 2, 3... in the order the modules are added. */
struct PatchBuild
{
    Patch patch;

    int add (ModuleType type, std::initializer_list<std::pair<int, float>> params = {})
    {
        auto m = makeModule (patch, type, 0.0f, 0.0f, roleNone);
        for (const auto& [index, value] : params)
            m.p[(size_t) index] = value;
        patch.modules.push_back (m);
        return m.id;
    }

    PatchBuild& cable (int a, int ap, int b, int bp, float amount = 1.0f, int front = frontNone)
    {
        patch.cables.push_back ({ a, ap, b, bp, amount, false, front });
        return *this;
    }

    /** A module's output 0 to the left input of a new OUT module. */
    int toOut (int id, int port = 0)
    {
        const int out = add (typeOut);
        cable (id, port, out, 0);
        return out;
    }
};

struct VoiceRig
{
    static constexpr double bpm = 120.0;

    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    ParamSet block = makeDefaultParamSet();
    std::unique_ptr<CompiledRack> rack;
    double beat = 0.0;
    int sliceLength = kSliceLength;

    explicit VoiceRig (const Patch& patch, std::shared_ptr<const SampleData> sample = nullptr, double rate = 48000.0)
    {
        Rack r;
        r.patches[0] = patch;
        rack = compileRack (r, { std::move (sample), nullptr, nullptr, nullptr });
        engine->sampleRate = rate;
        engine->params = &block;
        engine->beatsPerSample = bpm / 60.0 / rate;
        for (auto& v : engine->voices)
            for (auto& line : v.delay)
                line.assign (kDelayLength, 0.0f);

        // A gain of 2 cancels the voice's 0.5, so one centred voice comes out at its OUT level.
        engine->layers[0].gain = 2.0f;
    }

    const CompiledLayer& layer() const { return rack->layers[0]; }

    /** The compiled index of the module with this id. */
    int indexOf (int id) const
    {
        for (int i = 0; i < layer().count; ++i)
            if (layer().modules[(size_t) i].id == id)
                return i;
        ADD_FAILURE() << "no module " << id;
        return 0;
    }

    /** Sets a row of the block. The rig renders voices without the engine's block, so it also
        puts wind 0's PAN where a block would have glided it. */
    void setRow (int row, float value)
    {
        block[(size_t) row] = value;
        if (row == rowPan)
            engine->layers[0].pan = value;
    }

    Engine::Voice& play (int note, float velocity = 1.0f)
    {
        engine->sliceBeat = beat;
        engine->layerNoteOn (0, note, velocity);
        Engine::Voice* newest = &engine->voices[0];
        for (auto& v : engine->voices)
            if (v.startOrder > newest->startOrder)
                newest = &v;
        return *newest;
    }

    void release (int note) { engine->noteOff (note); }

    /** Renders n samples of every active voice of wind 0 into left (and right). Each sample,
        `probe` (when given) sees the rig after the sample's slice has been rendered up to and
        including it; with it the slices are one sample long. */
    template <typename Probe>
    void run (int n, std::vector<float>& left, std::vector<float>& right, Probe&& probe)
    {
        left.assign ((size_t) n, 0.0f);
        right.assign ((size_t) n, 0.0f);

        for (int offset = 0; offset < n;)
        {
            const int length = std::min (sliceLength, n - offset);
            engine->sliceBeat = beat;

            for (auto& v : engine->voices)
            {
                if (! v.active || v.layer != 0)
                    continue;

                for (int m = 0; m < layer().count; ++m)
                    for (int k = 0; k < kMaxModuleParams; ++k)
                        v.moduleValues[m][k] = layer().modules[(size_t) m].p[(size_t) k];

                engine->refreshCoefficients (v, layer());
                engine->renderVoice (v, layer(), left.data() + offset, right.data() + offset, length, beat);
            }

            for (int k = 0; k < length; ++k)
                probe (offset + k);

            beat += length * engine->beatsPerSample;
            engine->seconds += length / engine->sampleRate;
            offset += length;
        }
        engine->sliceBeat = beat;
    }

    std::vector<float> render (int n)
    {
        std::vector<float> left, right;
        run (n, left, right, [] (int) {});
        return left;
    }

    /** Output `port` of the module with id `id` in `voice`, one value per sample. */
    std::vector<float> probe (Engine::Voice& voice, int id, int port, int n)
    {
        const int saved = sliceLength;
        sliceLength = 1;
        std::vector<float> values, left, right;
        const int index = indexOf (id);
        run (n, left, right, [&] (int) { values.push_back (voice.mods[(size_t) index].out[port]); });
        sliceLength = saved;
        return values;
    }
};
} // namespace vt::test
