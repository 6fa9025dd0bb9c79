#include "MidiMapRig.h"
#include "ProcessorFixture.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "processor/MidiMap.h"
#include "support/BlockingCalls.h"

namespace
{
namespace row = vuro::torvella::row;
using vt::test::processor::ProcessorFixture;
using vt::test::processor::sendCc;
using vt::test::processor::sendCcs;
using vt::test::processor::sendProgram;
using vt::test::processor::usedSlots;
using vuro::MidiMap;

constexpr int kPadZ = 617;

class MidiLearn : public ProcessorFixture
{
protected:
    MidiMap& map() { return *processor->midiMap; }

    juce::RangedAudioParameter& parameter (int target) { return *map().targets[(size_t) target]; }

    /** Main row `row`'s value as its parameter state holds it, once the moves are told. */
    float told (int row)
    {
        map().announceMoves();
        return processor->raw[(size_t) row]->load();
    }

    /** The first main row of a kind (with `values` choices or whole numbers when given). */
    static int firstRow (int kind, int values = 0)
    {
        for (int i = 0; i < vuro::torvella::kNumParams; ++i)
        {
            const auto& row = vuro::torvella::getParamSpec (i);
            if (row.kind != kind)
                continue;
            const int count = kind == vuro::ParamRow::choice ? row.choices.size() : (int) (row.max - row.min) + 1;
            if (values == 0 || count == values)
                return i;
        }
        return -1;
    }
};

TEST_F (MidiLearn, TheTargetListIsTheMainRowsThenThePadAxes)
{
    ASSERT_EQ (map().targets.size(), 619u);
    for (int i = 0; i < VuroTorvellaProcessor::numParams; ++i)
        ASSERT_EQ (map().targets[(size_t) i], processor->params[(size_t) i]) << "row " << i;

    const char* axes[] = { "padX", "padY", "padZ", "padW" };
    for (int a = 0; a < 4; ++a)
        EXPECT_EQ (map().targets[(size_t) (615 + a)]->paramID, axes[a]);

    EXPECT_EQ (map().folder, "VURO TORVELLA");
    EXPECT_EQ (map().learnTarget.load(), -1);
    EXPECT_EQ (map().lastLearned.load(), 0);
    EXPECT_EQ (map().pendingAction.load(), -1);
    EXPECT_EQ (map().pendingProgram.load(), -1);
}

TEST_F (MidiLearn, ACCLearnsTheArmedTargetWithoutMovingIt)
{
    // A parameter, a pad axis and every action, each on its own channel and controller.
    struct Case
    {
        int target, channel, cc;
    };
    std::vector<Case> cases { { row::cutoff, 3, 7 }, { kPadZ, 16, 0 }, { 0, 1, 127 }, { 614, 2, 1 } };
    for (int n = 0; n < vuro::midi::numActions; ++n)
        cases.push_back ({ vuro::midi::actionTarget (n), 5 + n, 20 + n });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.target);
        const int slot = (c.channel - 1) * 128 + c.cc;
        const float before = c.target < 619 ? parameter (c.target).getValue() : 0.0f;

        map().armLearning (c.target);
        EXPECT_TRUE (map().isLearning());
        sendCc (map(), c.channel, c.cc, 127);

        EXPECT_FALSE (map().isLearning());
        EXPECT_EQ (map().links[(size_t) slot].load(), c.target + 1);
        EXPECT_EQ (map().lastLearned.load(), slot + 1);
        EXPECT_EQ (map().pendingAction.load(), -1) << "the learning event acts on nothing";
        if (c.target < 619)
        {
            EXPECT_EQ (parameter (c.target).getValue(), before);
        }

        const auto learned = map().takeLearned();
        ASSERT_TRUE (learned.has_value());
        EXPECT_EQ (*learned, (MidiMap::Link { c.channel, c.cc, c.target }));
        EXPECT_FALSE (map().takeLearned().has_value()) << "a learn is handed over once";
    }

    EXPECT_EQ (map().getLinks().size(), cases.size());
}

TEST_F (MidiLearn, TheEventAfterTheLearnMovesTheTarget)
{
    // Channel 3, controller 7: slot 263.
    map().armLearning (row::cutoff);
    sendCcs (map(), 3, 7, { 10, 127 });

    EXPECT_EQ (map().links[263].load(), row::cutoff + 1);
    EXPECT_EQ (map().lastLearned.load(), 264);
    EXPECT_EQ (parameter (row::cutoff).getValue(), 1.0f);
    EXPECT_EQ (told (row::cutoff), vuro::torvella::getParamSpec (row::cutoff).max);
}

TEST_F (MidiLearn, RelearningATargetMovesItsLinkAndASlotHoldsOneTarget)
{
    map().armLearning (row::cutoff);
    sendCc (map(), 1, 74, 0);
    map().armLearning (row::cutoff);
    sendCc (map(), 2, 10, 0);

    ASSERT_EQ (map().getLinks(), (std::vector<MidiMap::Link> { { 2, 10, row::cutoff } }));

    // Learning another target on that controller takes the slot over; CUTOFF is left unlinked.
    map().armLearning (kPadZ);
    sendCc (map(), 2, 10, 0);
    EXPECT_EQ (map().getLinks(), (std::vector<MidiMap::Link> { { 2, 10, kPadZ } }));
    EXPECT_FALSE (map().findLink (row::cutoff).has_value());

    // A controller moved on the old slot does nothing any more.
    const float padZ = parameter (kPadZ).getValue();
    sendCc (map(), 1, 74, 127);
    EXPECT_EQ (parameter (kPadZ).getValue(), padZ);
}

TEST_F (MidiLearn, ACancelledLearnLinksNothing)
{
    map().armLearning (row::cutoff);
    map().cancelLearning();
    sendCc (map(), 1, 74, 100);

    EXPECT_TRUE (map().getLinks().empty());
    EXPECT_FALSE (map().takeLearned().has_value());

    map().armLearning (-7);   // a negative target is a cancel, not a target
    EXPECT_FALSE (map().isLearning());
}

TEST_F (MidiLearn, ContinuousTargetsFollowEveryValueInBothDirections)
{
    map().links[(size_t) MidiMap::slotOf (1, 74)] = row::cutoff + 1;
    map().links[(size_t) MidiMap::slotOf (1, 75)] = kPadZ + 1;

    const auto& cutoff = vuro::torvella::getParamSpec (row::cutoff);
    const int values[] = { 0, 127, 64, 1, 100, 0 };
    for (int value : values)
    {
        sendCc (map(), 1, 74, value);
        sendCc (map(), 1, 75, value);
        const float plain = parameter (row::cutoff).convertFrom0to1 ((float) value / 127.0f);
        EXPECT_NEAR (told (row::cutoff), plain, 1.0e-3f * plain) << value;
        EXPECT_FLOAT_EQ (parameter (kPadZ).getValue(), (float) value / 127.0f) << value;
    }

    sendCc (map(), 1, 74, 0);
    EXPECT_EQ (told (row::cutoff), cutoff.min);
    sendCc (map(), 1, 74, 127);
    EXPECT_EQ (told (row::cutoff), cutoff.max);
}

TEST_F (MidiLearn, TwoStateTargetsFlipOnlyOnARiseThrough64)
{
    // A toggle row, a choice of two words, and (when the table has one) an integer of two values.
    std::vector<int> rows { firstRow (vuro::ParamRow::toggle), firstRow (vuro::ParamRow::choice, 2) };
    if (const int twoValues = firstRow (vuro::ParamRow::integer, 2); twoValues >= 0)
        rows.push_back (twoValues);
    ASSERT_GE (rows[0], 0);
    ASSERT_GE (rows[1], 0);

    struct Case
    {
        std::vector<int> values;
        int flips;
    };
    const Case cases[] = {
        { { 0, 127, 127, 100 }, 1 },
        { { 0, 127, 30, 100 }, 2 },
        { { 100 }, 1 },   // the first value of 64 or more ever seen on a slot is a rise
        { { 63, 64 }, 1 },
        { { 63, 0, 63 }, 0 },
        { { 127, 0, 127, 0, 127 }, 3 },
    };

    int controller = 0;   // a fresh slot for every case, so each starts from a last value of 0
    for (int row : rows)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "row " << row << ", controller " << controller);
            auto& p = parameter (row);
            p.setValueNotifyingHost (0.0f);

            map().links[(size_t) MidiMap::slotOf (1, controller)] = row + 1;
            for (int value : c.values)
                sendCc (map(), 1, controller, value);
            ++controller;

            EXPECT_EQ (p.getValue(), (c.flips % 2) == 1 ? 1.0f : 0.0f);
        }
    }
}

TEST_F (MidiLearn, HoldFlipsFromWhereverItStands)
{
    map().links[(size_t) MidiMap::slotOf (4, 64)] = row::hold + 1;
    parameter (row::hold).setValueNotifyingHost (1.0f);

    sendCcs (map(), 4, 64, { 127, 0 });
    EXPECT_EQ (told (row::hold), 0.0f);
    sendCcs (map(), 4, 64, { 127, 0 });
    EXPECT_EQ (told (row::hold), 1.0f);
}

TEST_F (MidiLearn, ActionsAreQueuedOnARiseAndOnlyTheLatestWaits)
{
    map().links[(size_t) MidiMap::slotOf (1, 20)] = vuro::midi::actionTarget (vuro::midi::nextPreset) + 1;
    map().links[(size_t) MidiMap::slotOf (1, 21)] = vuro::midi::actionTarget (vuro::midi::tide) + 1;

    sendCcs (map(), 1, 20, { 0, 30, 63 });
    EXPECT_EQ (map().takeAction(), -1) << "no rise, no action";

    sendCcs (map(), 1, 20, { 127, 0, 127 });   // two rises before the timer looks: one action
    EXPECT_EQ (map().takeAction(), vuro::midi::nextPreset);
    EXPECT_EQ (map().takeAction(), -1);

    sendCcs (map(), 1, 20, { 0, 127 });
    sendCcs (map(), 1, 21, { 127 });
    EXPECT_EQ (map().takeAction(), vuro::midi::tide) << "a later action replaces one not yet taken";

    // Every action number reaches the queue as itself.
    for (int n = 0; n < vuro::midi::numActions; ++n)
    {
        map().links[(size_t) MidiMap::slotOf (2, n)] = vuro::midi::actionTarget (n) + 1;
        sendCc (map(), 2, n, 127);
        EXPECT_EQ (map().takeAction(), n);
    }
}

TEST_F (MidiLearn, LinksToNothingKnownActOnNothing)
{
    // Only a tree or a stray write can put these in a slot: an unknown action, an id between
    // the pad axes and the actions, and the largest id a slot can hold.
    const int strays[] = { vuro::midi::actionTarget (9), 700, 99999, std::numeric_limits<int>::max() - 1 };
    map().pendingAction = vuro::midi::hold;

    const auto before = processor->params[0]->getValue();
    for (int stray : strays)
    {
        map().links[(size_t) MidiMap::slotOf (1, 1)] = stray + 1;
        sendCcs (map(), 1, 1, { 0, 127 });
    }

    EXPECT_EQ (map().takeAction(), vuro::midi::hold) << "an unknown action must not push out a real one";
    EXPECT_EQ (processor->params[0]->getValue(), before);
}

TEST_F (MidiLearn, ProgramChangesAreQueuedAndTheLaterWins)
{
    sendProgram (map(), 1, 5);
    sendProgram (map(), 9, 17);
    EXPECT_EQ (map().takeProgram(), 17);
    EXPECT_EQ (map().takeProgram(), -1);

    sendProgram (map(), 1, 127);
    EXPECT_EQ (map().takeProgram(), 127);
}

TEST_F (MidiLearn, MalformedMessagesNeverReachPastTheSlots)
{
    // A control change cut short: no learn is used up, nothing moves.
    map().armLearning (row::cutoff);
    const juce::uint8 shortCc[] = { 0xB0, 74 };
    juce::MidiBuffer block;
    block.addEvent (shortCc, 2, 0);
    ASSERT_EQ ((*block.begin()).numBytes, 2);
    map().handleMidi (block);
    map().handleMessage (shortCc, 1);
    map().handleMessage (nullptr, 3);
    EXPECT_TRUE (map().isLearning());
    EXPECT_TRUE (map().getLinks().empty());

    // Data bytes with the top bit set are read as their low 7 bits: controller 0x85 on channel
    // 16 is controller 5, the value 0xFF is 127.
    const juce::uint8 wild[] = { 0xBF, 0x85, 0xFF };
    map().handleMessage (wild, 3);
    EXPECT_EQ (map().getLinks(), (std::vector<MidiMap::Link> { { 16, 5, row::cutoff } }));
    map().handleMessage (wild, 3);
    EXPECT_EQ (parameter (row::cutoff).getValue(), 1.0f);
    for (size_t slot = 0; slot < map().lastValue.size(); ++slot)
        ASSERT_LE (map().lastValue[slot], 127) << slot;

    // A program change without its number is ignored; a wild number is read as 7 bits.
    const juce::uint8 shortProgram[] = { 0xC3 };
    map().handleMessage (shortProgram, 1);
    EXPECT_EQ (map().takeProgram(), -1);
    const juce::uint8 wildProgram[] = { 0xC3, 0xF0 };
    map().handleMessage (wildProgram, 2);
    EXPECT_EQ (map().takeProgram(), 0x70);

    // Other messages are left alone, even while learning.
    map().armLearning (kPadZ);
    juce::MidiBuffer others;
    others.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    others.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 1);
    others.addEvent (juce::MidiMessage::midiClock(), 2);
    const juce::uint8 sysex[] = { 0xF0, 0x7D, 0xB0, 0x10, 0x20, 0xF7 };
    others.addEvent (sysex, (int) sizeof (sysex), 3);
    map().handleMidi (others);
    EXPECT_TRUE (map().isLearning());
    EXPECT_EQ (map().getLinks().size(), 1u);
}

TEST_F (MidiLearn, TheAudioSideAllocatesNothingTakesNoLockAndCallsNoListener)
{
    map().links[(size_t) MidiMap::slotOf (1, 74)] = row::cutoff + 1;
    map().links[(size_t) MidiMap::slotOf (1, 64)] = row::hold + 1;
    map().links[(size_t) MidiMap::slotOf (1, 20)] = vuro::midi::actionTarget (vuro::midi::hold) + 1;

    juce::MidiBuffer block;
    for (int i = 0; i < 64; ++i)
    {
        block.addEvent (juce::MidiMessage::controllerEvent (1, 74, i * 2), i);
        block.addEvent (juce::MidiMessage::controllerEvent (1, 64, (i % 2) * 127), i);
        block.addEvent (juce::MidiMessage::controllerEvent (1, 20, (i % 2) * 127), i);
        block.addEvent (juce::MidiMessage::controllerEvent (2, 1, i), i);
        block.addEvent (juce::MidiMessage::programChange (1, i), i);
    }
    map().armLearning (kPadZ);

    struct Calls : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++count; }
        void parameterGestureChanged (int, bool) override {}
        int count = 0;
    } calls;
    parameter (kPadZ).addListener (&calls);
    parameter (row::hold).addListener (&calls);

    vt::test::BlockingCalls counter;
    map().handleMidi (block);
    EXPECT_EQ (counter.counts(), vt::test::BlockingCounts {});
    EXPECT_EQ (calls.count, 0) << "listeners hear of the moves from the message thread";

    // Told once each, however often they moved.
    EXPECT_EQ (map().announceMoves(), 2);
    EXPECT_EQ (calls.count, 2);
    EXPECT_EQ (map().announceMoves(), 0);
    parameter (kPadZ).removeListener (&calls);
    parameter (row::hold).removeListener (&calls);

    // The block's first event ended the learn; the rest still drove their links.
    EXPECT_EQ (map().findLink (kPadZ), (MidiMap::Link { 1, 74, kPadZ }));
    EXPECT_EQ (map().takeAction(), vuro::midi::hold);
    EXPECT_EQ (map().takeProgram(), 63);
}

TEST_F (MidiLearn, ForgettingFreesEverySlotOfATargetAndRewritesTheFile)
{
    // Two slots on one target, as a map read from a tree may have.
    map().links[(size_t) MidiMap::slotOf (1, 1)] = row::cutoff + 1;
    map().links[(size_t) MidiMap::slotOf (7, 2)] = row::cutoff + 1;
    map().links[(size_t) MidiMap::slotOf (7, 3)] = kPadZ + 1;

    EXPECT_TRUE (map().forget (row::cutoff));
    EXPECT_EQ (map().getLinks(), (std::vector<MidiMap::Link> { { 7, 3, kPadZ } }));
    ASSERT_TRUE (map().defaultFile().existsAsFile());

    MidiMap reread (map().targets, map().folder);
    reread.loadDefault();
    EXPECT_EQ (usedSlots (reread), usedSlots (map()));

    EXPECT_TRUE (map().forgetAll());
    EXPECT_TRUE (map().getLinks().empty());
    reread.loadDefault();
    EXPECT_TRUE (reread.getLinks().empty());
}
} // namespace
