#pragma once

#include "rack/CompileRack.h"
#include "rack/LayerEngine.h"
#include "support/Wav.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <utility>
#include <vector>

// The layer engine played the way the processor plays it: prepared, handed compiled racks
// under its lock, and called once per sub-block with a layer block, MIDI placed in time and a
// transport that runs on by itself.
namespace vt::test
{
using namespace vuro::tolvane;

/** A patch built module by module; ids run 1, 2, 3... in the order the modules are added. */
struct WindPatch
{
    Patch patch;

    int add (ModuleType type, std::initializer_list<std::pair<int, float>> params = {}, Role role = roleNone)
    {
        auto m = makeModule (patch, type, 0.0f, 0.0f, role);
        for (const auto& [index, value] : params)
            m.p[(size_t) index] = value;
        patch.modules.push_back (m);
        return m.id;
    }

    WindPatch& cable (int a, int ap, int b, int bp, float amount = 1.0f, int front = frontNone)
    {
        patch.cables.push_back ({ a, ap, b, bp, amount, false, front });
        return *this;
    }
};

/** CONSTANT (VALUE `value`) into an OUT, with an ENV that ends released voices. The output of
    one centred voice is then exactly LEVEL × 0.5 × value on both sides until it is released. */
inline Patch constantPatch (float value)
{
    WindPatch w;
    const int c = w.add (typeConstant, { { 0, value } });
    const int out = w.add (typeOut);
    w.add (typeEnv, { { 3, 5.0f } });
    w.cable (c, 0, out, 0);
    return w.patch;
}

/** KEYBOARD into an OSC (the OSC role, so the front rows play it) into OUT, and an ENV. */
inline Patch tonePatch()
{
    WindPatch w;
    const int key = w.add (typeKeyboard, {}, roleKeyboard);
    const int osc = w.add (typeOsc, { { 1, 3.0f } }, roleOsc);   // ANALOG TRIANGLE
    const int out = w.add (typeOut, {}, roleOut);
    w.add (typeEnv, { { 3, 5.0f } }, roleAmpEnv);
    w.cable (key, 0, osc, 0).cable (osc, 0, out, 0);
    return w.patch;
}

/** The same patch on all four winds. */
inline Rack rackOf (const Patch& patch)
{
    Rack rack;
    for (auto& p : rack.patches)
        p = patch;
    return rack;
}

struct LayerRig
{
    static constexpr double rate = 48000.0;

    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    ParamSet block = makeDefaultParamSet();
    std::vector<std::unique_ptr<CompiledRack>> racks;   // every rack stays alive while the rig does
    Transport transport;
    std::vector<std::pair<int, juce::MidiMessage>> events;   // positions from the next render's start
    int subBlock = 64;
    bool windowLooksEveryBlock = true;   // asks for a new display before each block, as a window looking at every one would
    int channels = 2;

    LayerRig() { engine->prepare (rate); }

    explicit LayerRig (const Rack& rack) : LayerRig() { publish (rack); }

    /** Compiles `rack` and sets it pending, as the processor's publish does. */
    const CompiledRack* publish (const Rack& rack)
    {
        racks.push_back (compileRack (rack, {}));
        const juce::SpinLock::ScopedLockType lock (engine->rackLock);
        engine->pendingRack = racks.back().get();
        return engine->pendingRack;
    }

    float& wind (int w, int row) { return block[(size_t) (kRowsPerWind * w + row)]; }

    void allOn()
    {
        for (int w = 0; w < kNumLayers; ++w)
            wind (w, rowOn) = 1.0f;
    }

    void send (const juce::MidiMessage& message, int position = 0) { events.emplace_back (position, message); }
    void noteOn (int note, int velocity = 100, int position = 0)
    {
        send (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), position);
    }
    void noteOff (int note, int position = 0) { send (juce::MidiMessage::noteOff (1, note), position); }
    void controller (int number, int value, int position = 0)
    {
        send (juce::MidiMessage::controllerEvent (1, number, value), position);
    }

    /** Renders n samples in sub-blocks, left (or the only channel) into `left`, right into
        `right`. A playing transport moves on by the samples rendered. */
    void run (int n, std::vector<float>& left, std::vector<float>& right)
    {
        left.assign ((size_t) n, 0.0f);
        right.assign ((size_t) n, 0.0f);
        juce::AudioBuffer<float> buffer (channels, subBlock);

        for (int offset = 0; offset < n; offset += subBlock)
        {
            const int length = std::min (subBlock, n - offset);
            buffer.setSize (channels, length, false, false, true);
            buffer.clear();

            juce::MidiBuffer midi;
            for (const auto& [position, message] : events)
                if (position >= offset && (position < offset + length || offset + length >= n))
                    midi.addEvent (message, position - offset);

            if (windowLooksEveryBlock)
                engine->displayWanted.store (true);
            engine->process (block, buffer, midi, transport);

            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + length, left.begin() + offset);
            if (channels > 1)
                std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + length, right.begin() + offset);

            if (transport.playing)
                transport.ppq += length * (transport.bpm > 1.0 ? transport.bpm : 120.0) / 60.0 / rate;
        }
        events.clear();
        vt::test::listen (left, channels > 1 ? right : left, rate);
    }

    std::vector<float> render (int n)
    {
        std::vector<float> left, right;
        run (n, left, right);
        return left;
    }

    int activeVoices (int layer = -1) const
    {
        int count = 0;
        for (const auto& v : engine->voices)
            if (v.active && (layer < 0 || v.layer == layer))
                ++count;
        return count;
    }

    /** The display as the editor would copy it (the lock is free: nothing else runs). */
    Engine::Display display() const
    {
        Engine::Display copy;
        EXPECT_TRUE (engine->takeDisplay (copy));
        return copy;
    }
};
} // namespace vt::test
