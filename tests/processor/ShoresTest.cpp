#include "NamedChangesFixture.h"

#include "params/MainRows.h"
#include "processor/Ferry.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

// The shores B to H: kept as plain values on the message side, changed in undo steps, and
// handed to the audio thread as normalised values that a block with the ferry on picks up.
namespace
{
using namespace vt::test::processor;
namespace row = vuro::torvella::row;
using Slots = VuroTorvellaProcessor::ShoreSlots;
using Shore = VuroTorvellaProcessor::Shore;

class Shores : public NamedChangesFixture
{
protected:
    /** The defaults with a few rows of every kind moved, `seed` saying how far. */
    static Shore shore (const juce::String& name, int seed)
    {
        Shore s { name, {} };
        s.values = vuro::torvella::makeDefaultParamSet();
        s.values[(size_t) row::cutoff] = 100.0f * (float) (seed + 1);
        s.values[(size_t) row::resonance] = 0.1f * (float) (seed % 10);
        s.values[(size_t) row::poles] = (float) (seed % 2);
        s.values[(size_t) row::unison] = (float) (1 + seed % 4);
        s.values[(size_t) row::tempo] = 60.0f + (float) seed;
        return s;
    }

    float normalised (int r, float plain) const { return processor->params[(size_t) r]->convertTo0to1 (plain); }

    /** The message side of the hand-over holds `slots` exactly: flags for B..H, and the
        normalised values of every stored shore. */
    ::testing::AssertionResult handedOver (const Slots& slots) const
    {
        const auto& ferry = processor->ferry;
        if (ferry.shorePresent[0])
            return ::testing::AssertionFailure() << "A was handed over";

        for (int i = 1; i < VuroTorvellaProcessor::numShores; ++i)
        {
            const auto& slot = slots[(size_t) i];
            if (ferry.shorePresent[(size_t) i] != slot.has_value())
                return ::testing::AssertionFailure() << "present flag of slot " << i;
            if (! slot.has_value())
                continue;

            for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
                if (ferry.shoreValues[(size_t) i][(size_t) r] != normalised (r, slot->values[(size_t) r]))
                    return ::testing::AssertionFailure() << "slot " << i << " row " << r;
        }
        return ::testing::AssertionSuccess();
    }

    static ::testing::AssertionResult sameSlots (const Slots& a, const Slots& b)
    {
        for (size_t i = 0; i < a.size(); ++i)
        {
            if (a[i].has_value() != b[i].has_value())
                return ::testing::AssertionFailure() << "slot " << i << " stored in one only";
            if (! a[i].has_value())
                continue;
            if (a[i]->name != b[i]->name)
                return ::testing::AssertionFailure() << "slot " << i << ": " << a[i]->name << " vs " << b[i]->name;
            for (size_t r = 0; r < a[i]->values.size(); ++r)
            {
                const float x = a[i]->values[r], y = b[i]->values[r];
                if (x != y && ! (std::isnan (x) && std::isnan (y)))
                    return ::testing::AssertionFailure() << "slot " << i << " row " << r;
            }
        }
        return ::testing::AssertionSuccess();
    }

    void prepare() { processor->prepareToPlay (48000.0, 256); }

    /** One block of 256 samples with the ferry on or off. */
    void block (bool ferryOn)
    {
        auto* on = processor->params[(size_t) row::balundaOn];
        on->setValueNotifyingHost (ferryOn ? 1.0f : 0.0f);

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }
};

TEST_F (Shores, PutHandsStoredShoresOverAsNormalisedValues)
{
    Slots slots;
    slots[0] = shore ("NEVER HEARD", 9);
    slots[1] = shore ("B", 1);
    slots[3] = shore ("D", 4);
    slots[7] = shore ("H", 7);
    slots[7]->values[(size_t) row::cutoff] = std::numeric_limits<float>::quiet_NaN();

    processor->putShores (slots);

    // The message side keeps the slots as given, A included; A never reaches the audio side.
    EXPECT_TRUE (sameSlots (processor->shores, slots));
    EXPECT_EQ (processor->ferry.version, 7);

    // A value that is no number goes over as its row's default.
    auto expected = slots;
    expected[7]->values[(size_t) row::cutoff] = vuro::torvella::getParamSpec (row::cutoff).def;
    EXPECT_TRUE (handedOver (expected));

}

TEST_F (Shores, EmptySlotsClearEveryFlagAndStillRaiseTheVersion)
{
    Slots slots;
    for (int i = 1; i < 8; ++i)
        slots[(size_t) i] = shore ("S" + juce::String (i), i);
    processor->putShores (slots);
    ASSERT_TRUE (handedOver (slots));

    processor->putShores (Slots {});
    EXPECT_EQ (processor->ferry.version, 14);
    EXPECT_TRUE (handedOver (Slots {}));
    for (const auto& s : processor->shores)
    {
        EXPECT_FALSE (s.has_value());
    }
}

TEST_F (Shores, ChangesUndoAndRedoExactly)
{
    processor->undoManager.clearUndoHistory();

    Slots first;
    first[1] = shore ("PAD OF DUST", 2);
    Slots second = first;
    second[1]->name = "RENAMED";
    second[2] = shore ("COLD IRON", 5);
    second[5] = shore ("KNOBS", 6);

    processor->changeShores (first, "SHORE B  |  PAD OF DUST");
    processor->changeShores (second, "SHORES  |  TWO MORE");

    EXPECT_TRUE (sameSlots (processor->shores, second));
    EXPECT_TRUE (handedOver (second));
    ASSERT_EQ (undoSteps(), 2);
    EXPECT_EQ (undoLabels()[0], "SHORES  |  TWO MORE");
    EXPECT_EQ (undoLabels()[1], "SHORE B  |  PAD OF DUST");

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_TRUE (sameSlots (processor->shores, first));
    EXPECT_TRUE (handedOver (first));

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_TRUE (sameSlots (processor->shores, Slots {}));
    EXPECT_TRUE (handedOver (Slots {}));

    ASSERT_TRUE (processor->undoManager.redo());
    ASSERT_TRUE (processor->undoManager.redo());
    EXPECT_TRUE (sameSlots (processor->shores, second));
    EXPECT_TRUE (handedOver (second));
}

TEST_F (Shores, AKnobTurnedJustBeforeStaysInItsOwnStep)
{
    parameterTimerTick();
    processor->undoManager.clearUndoHistory();

    const float cutoffBefore = plain (row::cutoff);
    turnKnob (row::cutoff, 2500.0f, "CUTOFF");

    Slots slots;
    slots[1] = shore ("B", 3);
    processor->changeShores (slots, "SHORE B  |  B");

    // Undoing the shores leaves the knob where it was turned; undoing again turns it back.
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_TRUE (sameSlots (processor->shores, Slots {}));
    EXPECT_NEAR (plain (row::cutoff), 2500.0f, 0.5f);

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_NEAR (plain (row::cutoff), cutoffBefore, 0.5f);
}

TEST_F (Shores, TheAudioSideCatchesUpInTheFirstBlockWithTheFerryOn)
{
    prepare();
    block (true);
    const int copied = processor->ferry.audioVersion;

    // Several steps between two blocks: the block copies the latest, once.
    Slots slots;
    for (int n = 0; n < 3; ++n)
    {
        slots[1] = shore ("B", n);
        processor->changeShores (slots, "SHORE B");
    }

    // With the ferry off the audio side is not looked at...
    block (false);
    EXPECT_EQ (processor->ferry.audioVersion, copied);
    EXPECT_FALSE (processor->ferry.audioPresent[1]);

    // ...and the first block with it on takes everything it missed.
    block (true);
    EXPECT_EQ (processor->ferry.audioVersion, processor->ferry.version);
    EXPECT_TRUE (processor->ferry.audioPresent[1]);
    for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
    {
        EXPECT_EQ (processor->ferry.audioValues[1][(size_t) r], processor->ferry.shoreValues[1][(size_t) r]) << r;
    }

    // The second engine plays B's stepped rows (the route's odd shore) in that very block.
    EXPECT_EQ (processor->fadeValues[(size_t) row::unison], slots[1]->values[(size_t) row::unison]);
    EXPECT_EQ (processor->fadeValues[(size_t) row::poles], slots[1]->values[(size_t) row::poles]);
}

TEST_F (Shores, PutWaitsForTheAudioThreadsCopyAndTheAudioThreadNeverWaits)
{
    prepare();
    Slots slots;
    slots[1] = shore ("B", 1);

    // Another thread holds the lock, as the audio thread does during its copy.
    std::atomic<bool> holding { false }, released { false };
    std::thread holder ([&] {
        const juce::SpinLock::ScopedLockType lock (processor->ferry.lock);
        holding = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        released = true;
    });
    while (! holding)
        std::this_thread::yield();

    processor->putShores (slots);
    EXPECT_TRUE (released.load());   // it could only get in once the copy was over
    holder.join();
    EXPECT_TRUE (handedOver (slots));

    // The other way round: a block finds the lock taken, plays on with what it has, and
    // picks the shores up in the next block.
    std::atomic<bool> blockDone { false };
    holding = false;
    std::thread blocker ([&] {
        const juce::SpinLock::ScopedLockType lock (processor->ferry.lock);
        holding = true;
        while (! blockDone)
            std::this_thread::yield();
    });
    while (! holding)
        std::this_thread::yield();

    block (true);
    EXPECT_FALSE (processor->ferry.audioPresent[1]);
    blockDone = true;
    blocker.join();

    block (true);
    EXPECT_TRUE (processor->ferry.audioPresent[1]);
    EXPECT_EQ (processor->ferry.audioVersion, processor->ferry.version);
}

TEST_F (Shores, ShoresChangedWhileBlocksPlayArriveWholeAndLast)
{
    // Each version of B holds one pattern in every row; the audio side must always hold one
    // whole pattern, never rows of two, and end with the last one.
    prepare();
    processor->params[(size_t) row::balundaOn]->setValueNotifyingHost (1.0f);

    constexpr int versions = 200;
    std::vector<Slots> sets ((size_t) versions);
    std::vector<std::vector<float>> expected ((size_t) versions);
    for (int k = 0; k < versions; ++k)
    {
        auto s = shore ("B", k);
        for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
        {
            const auto* p = processor->params[(size_t) r];
            s.values[(size_t) r] = p->convertFrom0to1 ((float) ((k + r) % 97) / 96.0f);
            expected[(size_t) k].push_back (p->convertTo0to1 (s.values[(size_t) r]));
        }
        sets[(size_t) k][1] = s;
    }

    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 }, blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        while (! done)
        {
            processor->processBlock (buffer, midi);

            if (processor->ferry.audioPresent[1])
            {
                const auto& copy = processor->ferry.audioValues[1];
                const bool whole = std::any_of (expected.begin(), expected.end(),
                                                [&copy] (const std::vector<float>& e) { return e == copy; });
                if (! whole)
                    ++torn;
            }
            ++blocks;
        }
    });

    while (blocks.load() < 2)
        std::this_thread::yield();

    for (const auto& s : sets)
        processor->putShores (s);

    const int seen = blocks.load();
    while (blocks.load() < seen + 2)
        std::this_thread::yield();
    done = true;
    audio.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_EQ (processor->ferry.audioVersion, processor->ferry.version);
    EXPECT_TRUE (handedOver (sets.back()));
    for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
    {
        EXPECT_EQ (processor->ferry.audioValues[1][(size_t) r], processor->ferry.shoreValues[1][(size_t) r]) << r;
    }
}
} // namespace
