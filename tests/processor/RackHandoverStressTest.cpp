#include "BlockRoadRig.h"

#include "rack/CompiledRack.h"
#include "rackmodel/ModuleCatalogue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// Racks published on the message thread while the audio thread plays blocks: the block takes
// the newest within one sub-block, never a freed one, and the old ones are freed on the
// message side only.
namespace
{
using namespace vt::test::processor;

/** True when `rack` is null or one of the processor's compiled racks. */
bool owned (const VuroTorvellaProcessor& p, const vuro::tolvane::CompiledRack* rack)
{
    if (rack == nullptr)
        return true;
    for (const auto& c : p.compiled)
        if (c.get() == rack)
            return true;
    return false;
}

class RackHandoverStress : public BlockRoadFixture
{
protected:
    void SetUp() override
    {
        processor->prepareToPlay (48000.0, 256);
        windsOn ({ 0, 1, 2, 3 });
    }
};

TEST_F (RackHandoverStress, TheNextBlockPlaysTheNewestRackAndTheTimerFreesTheOneBefore)
{
    auto& p = *processor;
    block (64, { { 0, juce::MidiMessage::noteOn (1, 60, 0.8f) } });
    ASSERT_EQ (p.layers.liveRack, p.compiled.back().get());
    const auto* first = p.layers.liveRack;

    p.rack.patches[0].modules[2].p[2] = 7.0f;
    p.publish();
    EXPECT_EQ (p.layers.liveRack, first) << "nothing changes before the next sub-block";

    block (1);
    const auto* second = p.compiled.back().get();
    EXPECT_EQ (p.layers.liveRack, second);
    EXPECT_EQ (windVoicesOn (0, 60), 1) << "the sounding note goes on in the new rack";
    ASSERT_EQ (p.compiled.size(), 2u);

    p.pruneCompiled();
    ASSERT_EQ (p.compiled.size(), 1u);
    EXPECT_EQ (p.compiled.front().get(), second);
}

TEST_F (RackHandoverStress, RacksPublishedWhileBlocksPlayAreTakenAndFreedSafely)
{
    auto& p = *processor;
    std::atomic<bool> stop { false };
    std::atomic<int> blocksPlayed { 0 };
    std::atomic<bool> clean { true };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        for (int b = 0; ! stop.load(); ++b)
        {
            midi.clear();
            const int note = 40 + (b % 24);
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), (b * 37) % 256);
            midi.addEvent (juce::MidiMessage::noteOff (1, note - 6), (b * 53) % 256);
            p.processBlock (buffer, midi);
            if (! cleanSamples (buffer))
                clean = false;
            ++blocksPlayed;
        }
    });

    // The message thread: edit, publish, and now and then the timer's prune; look at the
    // hand-over's invariant under its lock after each step.
    juce::Random random (99);
    p.rack.patches[3].sample = "/no/such/folder/sample.wav";
    int published = 0;
    int sawNewestPlayed = 0;
    bool invariant = true;
    // Three seconds at least, and until both sides have done enough work even in a slow
    // (sanitizer) build; never beyond half a minute.
    const auto start = std::chrono::steady_clock::now();
    const auto enough = [&] {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return elapsed > std::chrono::seconds (30)
               || (elapsed > std::chrono::seconds (3) && published >= 100 && blocksPlayed.load() >= 100);
    };

    while (! enough())
    {
        auto& patch = p.rack.patches[(size_t) random.nextInt (4)];
        if (patch.modules.size() < 20 && random.nextInt (4) == 0)
            patch.modules.push_back (vuro::tolvane::makeModule (patch, vuro::tolvane::typeSine, 0.0f, 0.0f, vuro::tolvane::roleNone));
        else if (patch.modules.size() > 9 && random.nextInt (4) == 0)
            patch.modules.pop_back();
        else if (! patch.modules.empty())
            patch.modules[(size_t) random.nextInt ((int) patch.modules.size())].p[0] = random.nextFloat();

        p.publish();
        ++published;
        if (published % 3 == 0)
            p.pruneCompiled();

        {
            const juce::SpinLock::ScopedLockType lock (p.layers.rackLock);
            invariant = invariant && owned (p, p.layers.liveRack) && owned (p, p.layers.pendingRack)
                        && p.layers.pendingRack == p.compiled.back().get() && p.compiled.size() <= 2;
        }

        std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (3000)));

        {
            const juce::SpinLock::ScopedLockType lock (p.layers.rackLock);
            if (p.layers.liveRack == p.layers.pendingRack)
                ++sawNewestPlayed;
        }
    }

    stop = true;
    audio.join();

    EXPECT_TRUE (invariant) << "the played and the offered rack must always be owned, and nothing else kept";
    EXPECT_TRUE (clean.load());
    EXPECT_GE (published, 100);
    EXPECT_GE (blocksPlayed.load(), 100);
    EXPECT_GT (sawNewestPlayed, 0) << "the audio thread must take the racks offered";
    EXPECT_EQ (p.samples.size(), 1u) << "the unreadable sample is tried once";

    // Once the audio has moved on, the timer leaves only the rack it plays.
    block (64);
    p.pruneCompiled();
    ASSERT_EQ (p.compiled.size(), 1u);
    EXPECT_EQ (p.layers.liveRack, p.compiled.front().get());
}
} // namespace
