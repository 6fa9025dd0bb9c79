#include "BlockRoadRig.h"

#include "processor/MidiMap.h"
#include "processor/MidiTargets.h"
#include "support/BlockingCalls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

// What the audio thread must never do: allocate, take a lock or wake another thread (a write
// to the message queue), or wait for a lock someone else holds.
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

TEST_F (BlockRoadRealtime, SecondsOfDenseMidiAllocateNothingAndTakeNoLock)
{
    constexpr int blockSize = 256;
    const int total = 48000 * 3;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (16384);

    vt::test::BlockingCounts calls;
    bool clean = true;
    for (int start = 0, b = 0; start < total; start += blockSize, ++b)
    {
        denseMidi (midi, start, blockSize);
        playHead->ppq = (double) start * 120.0 / 60.0 / 48000.0;

        // Some blocks come empty, with their MIDI, as hosts do now and then.
        const int n = b % 50 == 7 ? 0 : blockSize;
        buffer.setSize (2, n, false, false, true);

        {
            vt::test::BlockingCalls counter;
            processor->processBlock (buffer, midi);
            calls += counter.counts();
        }

        clean = clean && cleanSamples (buffer);
    }

    EXPECT_EQ (calls, vt::test::BlockingCounts {});
    EXPECT_TRUE (clean);
    EXPECT_GT (processor->engine.noteOnCount.load(), 1000u);
    EXPECT_GT (processor->layers.noteOnCount.load(), 1000);
}

TEST_F (BlockRoadRealtime, LearnedControllersMovingWithTheFerryAndTideOnTakeNoLockAndWriteNothing)
{
    auto& p = *processor;

    // The ferry on between the knobs and a stored shore, with the tide moving it.
    VuroTorvellaProcessor::ShoreSlots shores;
    shores[1] = VuroTorvellaProcessor::Shore { "B", p.currentValues() };
    shores[1]->values[(size_t) row::cutoff] = 300.0f;
    p.putShores (shores);
    set (row::balundaOn, 1.0f);
    set (row::balundaTide, 1.0f);
    set (row::balundaTideRate, 0.0f);   // the fastest cycle

    // Controllers linked to a continuous row, a switch, a wind's row, a pad axis and an action.
    const int links[][2] = {
        { 74, row::cutoff },
        { 75, row::tapsOn },
        { 76, row::wind (1, 3) },
        { 77, vuro::midi::kFirstPadAxis },
        { 78, vuro::midi::actionTarget (vuro::midi::tide) },
    };
    for (const auto& l : links)
        p.midiMap->links[(size_t) vuro::MidiMap::slotOf (1, l[0])] = l[1] + 1;
    p.timerCallback();   // everything set so far told before the blocks begin

    // The blocks run on a thread of their own, as the audio device's would; the message
    // thread is not running meanwhile.
    constexpr int blockSize = 256, numBlocks = 400;
    vt::test::BlockingCounts calls;
    bool clean = true;
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (16384);
        for (int b = 0; b < numBlocks; ++b)
        {
            const int start = b * blockSize;
            denseMidi (midi, start, blockSize);
            for (int i = 0; i < 5; ++i)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, links[i][0], (b * 13 + i * 29) % 128), i * 40);
            playHead->ppq = (double) start * 120.0 / 60.0 / 48000.0;

            vt::test::BlockingCalls counter;
            p.processBlock (buffer, midi);
            calls += counter.counts();
            clean = clean && cleanSamples (buffer);
        }
    });
    audio.join();

    EXPECT_EQ (calls, vt::test::BlockingCounts {}) << "over " << numBlocks << " blocks";
    EXPECT_TRUE (clean);

    // The message thread tells the rows' listeners where the controllers left them.
    p.timerCallback();
    for (const int r : { (int) row::cutoff, (int) row::tapsOn, row::wind (1, 3) })
        EXPECT_EQ (p.raw[(size_t) r]->load(), p.params[(size_t) r]->convertFrom0to1 (p.params[(size_t) r]->getValue())) << r;
}

// The control beside the counts above: what the counter counts, it sees.
TEST (BlockingCalls, SeesEveryLockWakeAndWriteOfItsOwnThreadOnly)
{
    if (! vt::test::BlockingCalls::countsLocks())
        GTEST_SKIP() << "locks are not counted in this build";

    juce::CriticalSection section;
    std::mutex mutex;
    std::condition_variable condition;

    vt::test::BlockingCounts seen, elsewhere;
    std::thread other ([&] {
        vt::test::BlockingCalls counter;
        {
            const juce::ScopedLock lock (section);
            const juce::ScopedTryLock tryLock (section);
        }
        {
            const std::lock_guard<std::mutex> lock (mutex);
        }
        condition.notify_one();
        juce::MessageManager::callAsync ([] {});   // the message queue: a lock and a write
        auto* block = new int (1);
        delete block;
        seen = counter.counts();
    });
    {
        vt::test::BlockingCalls counter;
        other.join();
        elsewhere = counter.counts();
    }

    EXPECT_GE (seen.locks, 3u) << seen;
    EXPECT_GE (seen.tryLocks, 1u) << seen;
    EXPECT_GE (seen.wakes, 1u) << seen;
    EXPECT_GE (seen.writes, 1u) << seen;
    EXPECT_GE (seen.allocations, 1u) << seen;
    EXPECT_EQ (elsewhere.writes, 0u) << elsewhere;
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
