#include "BlockRoadRig.h"

#include "support/Allocations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

// What the audio thread must never do: allocate, or wait for a lock someone else holds.
namespace
{
using namespace vt::test::processor;

class BlockRoadRealtime : public BlockRoadFixture
{
protected:
    void SetUp() override
    {
        processor->prepareToPlay (48000.0, 256);

        // The whole instrument busy: four winds (one with its arpeggiator), LFOs on every
        // kind of target, ECHO, SPACE and TAPS, a song that plays.
        windsOn ({ 0, 1, 2, 3 });
        set (row::wind (2, 43), 1.0f);
        set (row::echoOn, 1.0f);
        set (row::spaceOn, 1.0f);
        set (row::tapsOn, 1.0f);
        for (int n = 0; n < 4; ++n)
        {
            set (row::lfoOn (n), 1.0f);
            set (row::lfoWave (n), (float) (3 + n));
            set (row::lfoTarget (n), (float) (n * 9));
            set (row::lfoDepth (n), 0.7f);
        }
        usePlayHead();
    }

    /** Fills `midi` with dense events for the block starting at `start`: something every 8
        samples, notes, releases, bends, wheel, the pedal, and an event stamped late. */
    static void denseMidi (juce::MidiBuffer& midi, int start, int numSamples)
    {
        midi.clear();
        for (int i = 0; i < numSamples; i += 8)
        {
            const int t = start + i;
            const int note = 36 + (t / 8) % 60;
            switch ((t / 8) % 5)
            {
                case 0: midi.addEvent (juce::MidiMessage::noteOn (1 + (t / 40) % 16, note, 0.8f), i); break;
                case 1: midi.addEvent (juce::MidiMessage::noteOff (1 + (t / 40) % 16, note - 8), i); break;
                case 2: midi.addEvent (juce::MidiMessage::pitchWheel (1, (t * 37) % 16384), i); break;
                case 3: midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, (t / 8) % 128), i); break;
                default: midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, (t / 512) % 2 == 0 ? 127 : 0), i); break;
            }
        }
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), numSamples + 100);
    }
};

TEST_F (BlockRoadRealtime, SecondsOfDenseMidiAllocateNothing)
{
    constexpr int blockSize = 256;
    const int total = 48000 * 3;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (16384);

    size_t allocations = 0;
    bool clean = true;
    for (int start = 0, b = 0; start < total; start += blockSize, ++b)
    {
        denseMidi (midi, start, blockSize);
        playHead->ppq = (double) start * 120.0 / 60.0 / 48000.0;

        // Some blocks come empty, with their MIDI, as hosts do now and then.
        const int n = b % 50 == 7 ? 0 : blockSize;
        buffer.setSize (2, n, false, false, true);

        {
            vt::test::AllocationCounter counter;
            processor->processBlock (buffer, midi);
            allocations += counter.count();
        }

        clean = clean && cleanSamples (buffer);
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (clean);
    EXPECT_GT (processor->engine.noteOnCount.load(), 1000u);
    EXPECT_GT (processor->layers.noteOnCount.load(), 1000);
}

TEST_F (BlockRoadRealtime, BlocksRunOnWhileEveryLockTheySharesIsHeldElsewhere)
{
    // The message thread holds the rack, display and shore locks; blocks must neither wait for
    // them nor fail.
    auto& p = *processor;
    juce::SpinLock::ScopedLockType rack (p.layers.rackLock);
    juce::SpinLock::ScopedLockType display (p.layers.displayLock);
    juce::SpinLock::ScopedLockType shores (p.ferry.lock);
    set (row::balundaOn, 1.0f);

    auto blocks = std::async (std::launch::async, [&p] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (16384);
        bool clean = true;
        for (int start = 0; start < 48000; start += 256)
        {
            denseMidi (midi, start, 256);
            p.processBlock (buffer, midi);
            clean = clean && cleanSamples (buffer);
        }
        return clean;
    });

    const bool finished = blocks.wait_for (std::chrono::seconds (30)) == std::future_status::ready;
    EXPECT_TRUE (finished) << "a block waited for a lock";
    if (! finished)
    {
        // Let it go, so that the test can end.
        p.layers.rackLock.exit();
        p.layers.displayLock.exit();
        p.ferry.lock.exit();
        blocks.wait();
        p.layers.rackLock.enter();
        p.layers.displayLock.enter();
        p.ferry.lock.enter();
    }
    EXPECT_TRUE (blocks.get());
}
} // namespace
