#include "processor/MidiMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using vuro::MidiMap;

/** A map over a few plain parameters: enough targets for learning, no processor around it. */
struct SmallMap
{
    SmallMap()
    {
        std::vector<juce::RangedAudioParameter*> targets;
        for (int i = 0; i < 8; ++i)
        {
            owned.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("p" + juce::String (i), 1),
                                                                          "P" + juce::String (i), 0.0f, 1.0f, 0.5f));
            targets.push_back (owned.back().get());
        }
        map = std::make_unique<MidiMap> (std::move (targets), "VURO TORVELLA");
    }

    std::vector<std::unique_ptr<juce::AudioParameterFloat>> owned;
    std::unique_ptr<MidiMap> map;
};

// The editor arms and cancels learning on the message thread while controllers keep arriving on
// the audio thread. Whenever the two cross, either the learn happens whole (the link stands and
// is announced with its target) or not at all: a cancel landing in the middle must never erase
// the slot's link or announce a learn of nothing.
TEST (MidiMapRace, LearnAgainstCancelNeverLosesALinkNorAnnouncesNothing)
{
    SmallMap rig;
    auto& map = *rig.map;

    // Links the audio thread's controller never touches: they must stand throughout.
    const int keptSlots[] = { MidiMap::slotOf (2, 10), MidiMap::slotOf (16, 127), MidiMap::slotOf (1, 0) };
    for (size_t i = 0; i < std::size (keptSlots); ++i)
        map.links[(size_t) keptSlots[i]] = 5 + (int) i + 1;

    constexpr int learnChannel = 1, learnCc = 1;
    const int learnSlot = MidiMap::slotOf (learnChannel, learnCc);

    std::atomic<bool> done { false };
    std::atomic<int> events { 0 };
    std::thread audio ([&] {
        juce::uint8 value = 0;
        while (! done.load())
        {
            const juce::uint8 cc[] = { 0xB0, (juce::uint8) learnCc, value };
            map.handleMessage (cc, 3);
            value = (juce::uint8) ((value + 37) & 0x7F);
            if ((events.fetch_add (1, std::memory_order_relaxed) & 255) == 0)
                std::this_thread::yield();   // lets the other thread in on a single core
        }
    });

    // Wait until the audio thread runs, so the two really overlap.
    while (events.load() == 0)
        std::this_thread::yield();

    int announced = 0;
    bool linked = false;
    juce::Random jitter (1);
    constexpr int rounds = 200000;
    constexpr int letThrough = 64;

    auto checkAnnouncement = [&] {
        if (const auto learned = map.takeLearned())
        {
            ++announced;
            // Only targets 0 and 1 are ever armed, and only on this one controller.
            EXPECT_TRUE (learned->target == 0 || learned->target == 1) << "announced target " << learned->target;
            EXPECT_EQ (learned->channel, learnChannel);
            EXPECT_EQ (learned->cc, learnCc);
            return learned->target == 0 || learned->target == 1;
        }
        return true;
    };

    int cancelledUnused = 0;
    for (int round = 0; round < rounds; ++round)
    {
        // Alternate targets, so every learn also replaces the slot's previous link.
        map.armLearning (round % 2);
        for (int spin = jitter.nextInt (64); --spin >= 0;)
            std::atomic_signal_fence (std::memory_order_seq_cst);

        // Now and then the learn is let through, so learns happen however the two threads are
        // scheduled; every other round cancels at once, wherever the audio thread stands.
        if (round % letThrough == 0)
            while (map.isLearning())
                std::this_thread::sleep_for (std::chrono::microseconds (20));

        if (map.learnTarget.exchange (-1) >= 0)
            ++cancelledUnused;

        if (! checkAnnouncement())
            break;

        // Once the slot was learned it is never free again: only learns write it.
        const int now = map.links[(size_t) learnSlot].load();
        if (linked)
        {
            ASSERT_NE (now, 0) << "a link was lost in round " << round;
        }
        linked = linked || now != 0;
    }

    done = true;
    audio.join();
    checkAnnouncement();

    for (size_t i = 0; i < std::size (keptSlots); ++i)
        EXPECT_EQ (map.links[(size_t) keptSlots[i]].load(), 5 + (int) i + 1);

    // Nothing else was ever linked, and each target is linked from one slot at most.
    const auto links = map.getLinks();
    EXPECT_EQ (links.size(), std::size (keptSlots) + (linked ? 1u : 0u));
    EXPECT_EQ (map.learnTarget.load(), -1);

    // Both ways out of an armed learn were taken many times. (A learn let through may be
    // published just after its round looked, and then be taken together with a later one, so
    // announcements can be a few fewer than the rounds that let one through.)
    EXPECT_GE (announced, rounds / letThrough / 2);
    EXPECT_GT (cancelledUnused, 0);
}
} // namespace
