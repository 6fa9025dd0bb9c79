#include "ProcessorFixture.h"

#include "params/MainRows.h"
#include "processor/MidiMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// The editor arms and cancels learning and the timer announces learns on the message thread,
// while a controller keeps moving in the blocks of the audio thread. Whichever way they cross,
// no link is lost and every line the user sees names a learn that happened.
namespace
{
using vt::test::processor::ProcessorFixture;
using vuro::MidiMap;
namespace row = vuro::torvella::row;

class MidiActionsRace : public ProcessorFixture
{
};

TEST_F (MidiActionsRace, LearnAgainstCancelNeverLosesALinkNorAnnouncesAFalseLearn)
{
    auto& p = *processor;
    auto& map = *p.midiMap;
    constexpr int blockSize = 32;
    p.prepareToPlay (48000.0, blockSize);

    std::vector<juce::String> notices;
    p.onNotice = [&notices] (const juce::String& line) { notices.push_back (line); };

    // Links the moving controller never touches.
    const std::vector<std::pair<int, int>> kept { { MidiMap::slotOf (2, 10), row::heat + 1 },
                                                  { MidiMap::slotOf (16, 127), row::detune + 1 } };
    for (const auto& [slot, value] : kept)
        map.links[(size_t) slot] = value;

    const int learnSlot = MidiMap::slotOf (1, 7);
    const juce::String lines[] { "MIDI  |  CUTOFF  <  CC 7, CHANNEL 1", "MIDI  |  RESONANCE  <  CC 7, CHANNEL 1" };
    const int armed[] { row::cutoff, row::resonance };

    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        int value = 0;
        while (! done.load())
        {
            midi.clear();
            for (int i = 0; i < 16; ++i)
            {
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, value), 2 * i);
                value = (value + 37) % 128;
            }
            p.processBlock (buffer, midi);
            if ((blocks.fetch_add (1) & 63) == 0)
                std::this_thread::yield();   // lets the other thread in on a single core
        }
    });

    // Stopped and joined however the test ends, a failed assertion included.
    struct Joiner
    {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Joiner()
        {
            stop = true;
            if (thread.joinable())
                thread.join();
        }
    } joiner { done, audio };

    while (blocks.load() == 0)
        std::this_thread::yield();

    juce::Random jitter (7);
    int lastAnnounced = -1;
    int announced = 0;
    bool everLearned = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (2);

    for (int round = 0; round < 2000 && std::chrono::steady_clock::now() < deadline; ++round)
    {
        map.armLearning (armed[round % 2]);

        // Sometimes at once, sometimes after a block or a few may have passed.
        const auto wait = std::chrono::microseconds (jitter.nextInt (3) == 0 ? 0 : jitter.nextInt (150));
        for (const auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < wait;)
            std::this_thread::yield();
        map.cancelLearning();

        notices.clear();
        p.runMidi();

        ASSERT_LE (notices.size(), 1u);
        for (const auto& line : notices)
        {
            const bool known = line == lines[0] || line == lines[1];
            ASSERT_TRUE (known) << "announced: " << line;
            lastAnnounced = line == lines[0] ? armed[0] : armed[1];
            ++announced;
            everLearned = true;
        }

        if (everLearned)
        {
            const int link = map.links[(size_t) learnSlot].load();
            ASSERT_TRUE (link == armed[0] + 1 || link == armed[1] + 1) << "round " << round << ": slot holds " << link;
        }

        for (const auto& [slot, value] : kept)
            ASSERT_EQ (map.links[(size_t) slot].load(), value) << "round " << round;
    }

    done = true;
    audio.join();

    // A learn the audio thread was still finishing is told now; what was told last stands.
    notices.clear();
    p.runMidi();
    for (const auto& line : notices)
        lastAnnounced = line == lines[0] ? armed[0] : armed[1];

    EXPECT_GT (announced, 10) << "the two threads never crossed";
    EXPECT_EQ (map.links[(size_t) learnSlot].load(), lastAnnounced + 1);
    EXPECT_EQ (map.getLinks().size(), kept.size() + 1);
    EXPECT_FALSE (map.isLearning());

    p.onNotice = nullptr;
}
} // namespace
