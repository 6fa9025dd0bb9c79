#include "LayerProcessRig.h"

#include "support/Allocations.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// Compiled racks cross from the message thread to the audio thread: the message side sets the
// pending rack under the lock and frees every rack that is neither live nor pending; the audio
// side only tries the lock once per sub-block, never waits, never allocates and never frees.
namespace
{
using namespace vt::test;
using Clock = std::chrono::steady_clock;

/** Racks that differ in every way that matters to a voice: module count, types, order,
    morphs. */
std::vector<Rack> rackVariety()
{
    std::vector<Rack> racks;
    racks.push_back (makeDefaultRack());
    racks.push_back (rackOf (tonePatch()));
    racks.push_back (rackOf (constantPatch (0.3f)));

    Rack morphing = makeDefaultRack();
    morphing.patches[1] = tonePatch();
    morphing.morphs.push_back ({ 0, 3, 2, 0, 0.2f });
    morphing.morphs.push_back ({ 1, 2, 4, 1, -0.3f });
    racks.push_back (morphing);

    racks.push_back (Rack {});   // four empty winds
    return racks;
}

/** What the processor's message thread does: compile, offer, and free what is no longer
    played or offered, all under the lock. */
struct MessageSide
{
    Engine& engine;
    std::vector<std::unique_ptr<CompiledRack>> compiled;

    void publish (const Rack& rack)
    {
        auto next = compileRack (rack, {});
        std::vector<std::unique_ptr<CompiledRack>> dropped;
        {
            const juce::SpinLock::ScopedLockType lock (engine.rackLock);
            engine.pendingRack = next.get();
            compiled.push_back (std::move (next));
            for (auto& owner : compiled)
                if (owner.get() != engine.liveRack && owner.get() != engine.pendingRack)
                    dropped.push_back (std::move (owner));
            compiled.erase (std::remove (compiled.begin(), compiled.end(), nullptr), compiled.end());
        }
        // Freed here, on this thread, once the lock is left.
    }

    void shutDown()
    {
        const juce::SpinLock::ScopedLockType lock (engine.rackLock);
        engine.pendingRack = nullptr;
    }
};

/** The sub-blocks' MIDI, made before the audio thread starts: chords, their releases, the
    wheel and the pedal. */
std::vector<juce::MidiBuffer> midiCycle()
{
    std::vector<juce::MidiBuffer> cycle (8);
    for (int note : { 48, 55, 60, 64, 67 })
        cycle[0].addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), note % 64);
    cycle[2].addEvent (juce::MidiMessage::controllerEvent (1, 1, 100), 10);
    cycle[3].addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 3);
    for (int note : { 48, 55, 60 })
        cycle[4].addEvent (juce::MidiMessage::noteOff (1, note), 40);
    cycle[5].addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
    for (int note : { 64, 67 })
        cycle[6].addEvent (juce::MidiMessage::noteOff (1, note), 60);
    return cycle;
}

ParamSet playingBlock()
{
    ParamSet block = makeDefaultParamSet();
    for (int w = 0; w < kNumLayers; ++w)
        block[(size_t) (kRowsPerWind * w + rowOn)] = 1.0f;
    block[(size_t) (kRowsPerWind * 3 + rowArp)] = 1.0f;
    block[(size_t) (kRowsPerWind * 2 + rowUnison)] = 3.0f;
    block[(size_t) (rowMorphSource + 0)] = 0.0f;
    block[(size_t) (rowMorphSource + 1)] = 1.0f;
    return block;
}

TEST (RackHandover, RacksPublishedWhileBlocksRenderAreTakenSafely)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (48000.0);
    MessageSide message { *engine, {} };
    const auto racks = rackVariety();
    message.publish (racks[0]);

    const auto cycle = midiCycle();
    const ParamSet block = playingBlock();
    std::atomic<bool> stop { false };
    std::atomic<int> published { 0 };

    std::thread publisher ([&] {
        for (size_t i = 1; ! stop.load(); ++i)
        {
            message.publish (racks[i % racks.size()]);
            published.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::microseconds (200 + 300 * (int) (i % 3)));
        }
    });

    std::thread editor ([&] {
        Engine::Display copy;
        while (! stop.load())
        {
            engine->takeDisplay (copy);
            EXPECT_LE (copy.noteCount, engine->noteOnCount.load());
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    size_t allocations = 0;
    int blocks = 0, swaps = 0;
    bool bad = false;
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 64);
        Transport transport { true, true, 128.0, 0.0 };
        const CompiledRack* seen = nullptr;
        const auto until = Clock::now() + std::chrono::seconds (3);

        const AllocationCounter counter;
        while (Clock::now() < until)
        {
            engine->process (block, buffer, cycle[(size_t) blocks % cycle.size()], transport);
            transport.ppq += 64.0 * 128.0 / 60.0 / 48000.0;
            bad = bad || hasBadSamples (buffer.getReadPointer (0), 64) || hasBadSamples (buffer.getReadPointer (1), 64);
            swaps += engine->liveRack != seen ? 1 : 0;
            seen = engine->liveRack;
            ++blocks;
        }
        allocations = counter.count();
    });

    audio.join();
    stop.store (true);
    publisher.join();
    editor.join();
    message.shutDown();

    EXPECT_EQ (allocations, 0u);
    EXPECT_FALSE (bad);
    EXPECT_GT (blocks, 100);
    EXPECT_GT (published.load(), 20);
    EXPECT_GT (swaps, 10);

    // The message side keeps at most the live rack and the one offered.
    EXPECT_LE (message.compiled.size(), 2u);
}

TEST (RackHandover, RenderingAllocatesNothing)
{
    // Every path of a block at once: notes on all four winds, an arpeggiator, unison, morphs,
    // the pedal and HOLD, a voice-mode change, a new rack taken while notes sound, and the
    // display written.
    LayerRig rig;
    const auto racks = rackVariety();
    rig.publish (racks[3]);
    rig.block = playingBlock();
    rig.transport = { true, true, 100.0, 0.0 };

    const auto cycle = midiCycle();
    juce::AudioBuffer<float> buffer (2, 64);
    std::vector<const CompiledRack*> compiled;
    for (const auto& rack : racks)
        compiled.push_back (rig.publish (rack));

    const AllocationCounter counter;
    for (int b = 0; b < 1500; ++b)
    {
        if (b % 300 == 150)
        {
            const juce::SpinLock::ScopedLockType lock (rig.engine->rackLock);
            rig.engine->pendingRack = compiled[(size_t) (b / 300) % compiled.size()];
        }
        rig.block[rowHold] = b % 200 < 100 ? 0.0f : 1.0f;
        rig.block[(size_t) rowVoiceMode] = b < 700 ? 0.0f : 2.0f;
        rig.engine->process (rig.block, buffer, cycle[(size_t) b % cycle.size()], rig.transport);
        rig.transport.ppq += 64.0 * 100.0 / 60.0 / 48000.0;
    }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_GT (rig.engine->noteOnCount.load(), 0);
}
} // namespace
