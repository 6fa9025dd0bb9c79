#include "EditorFixture.h"

#include "params/MainRows.h"
#include "processor/MidiMap.h"
#include "processor/MidiTargets.h"
#include "support/BlockingCalls.h"

#include <gtest/gtest.h>

#include <thread>

// With the editor open, a learned controller moving still takes no lock and writes nothing on
// the thread that plays the blocks; the knob follows on the processor's next tick.
namespace
{
using namespace vt::test;
namespace row = vuro::torvella::row;

class MidiControllerRealtime : public EditorFixture {};

TEST_F (MidiControllerRealtime, ControllersMovingUnderTheOpenEditorTakeNoLockAndTheKnobFollows)
{
    auto editor = openEditor();
    auto& p = *processor;
    p.prepareToPlay (48000.0, 256);

    // The ferry crossing to a stored shore with the tide on; notes sounding.
    VuroTorvellaProcessor::ShoreSlots shores;
    shores[1] = VuroTorvellaProcessor::Shore { "B", p.currentValues() };
    shores[1]->values[(size_t) row::cutoff] = 300.0f;
    p.putShores (shores);
    setPlain (row::balundaOn, 1.0f);
    setPlain (row::balundaTide, 1.0f);

    const int links[][2] = {
        { 74, row::cutoff },
        { 75, row::tapsOn },
        { 76, row::wind (0, 3) },
        { 77, vuro::midi::kFirstPadAxis },
    };
    for (const auto& l : links)
        p.midiMap->links[(size_t) vuro::MidiMap::slotOf (1, l[0])] = l[1] + 1;
    p.timerCallback();

    // The messages the editor posted while it opened are delivered, so the message queue is
    // empty as in a running application: a post to it would then write to wake the loop.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    auto* cutoff = &editor->cutoff;

    constexpr int numBlocks = 20;
    BlockingCounts calls;
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        for (int b = 0; b < numBlocks; ++b)
        {
            midi.clear();
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48, 0.8f), 0);
            for (int i = 0; i < 4; ++i)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, links[i][0], (b * 6 + i * 31 + 1) % 128), i * 16);

            BlockingCalls counter;
            p.processBlock (buffer, midi);
            calls += counter.counts();
        }
    });
    audio.join();

    EXPECT_EQ (calls, BlockingCounts {}) << "over " << numBlocks << " blocks with the editor open";

    // The last block's controller value, once the processor's tick on the message thread has
    // told the knob.
    const float last = (float) (((numBlocks - 1) * 6 + 1) % 128) / 127.0f;
    EXPECT_NE ((float) cutoff->getValue(), plain (row::cutoff)) << "the knob heard of it on the audio thread";
    p.timerCallback();
    EXPECT_FLOAT_EQ ((float) cutoff->getValue(), p.params[row::cutoff]->convertFrom0to1 (last));
    EXPECT_FLOAT_EQ ((float) cutoff->getValue(), plain (row::cutoff));
}
} // namespace
