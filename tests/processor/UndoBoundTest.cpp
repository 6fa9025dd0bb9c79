#include "MidiMapRig.h"
#include "NamedChangesFixture.h"

#include "presets/FactoryBank.h"
#include "presets/RandomRoll.h"
#include "processor/MidiMap.h"
#include "processor/MidiTargets.h"

#include <gtest/gtest.h>

#include <cstdio>

// The undo history keeps to its bound through a long session of everything that makes steps:
// notes, learned controllers (rows, pad axes and actions), program changes, learns, knob
// steps, variations, rolls, resets, rack and shore edits, undo and redo, and stretches of
// controllers alone. The limit is reached early; from then on what the history holds follows
// its newest steps, never the time spent.
namespace
{
using namespace vt::test::processor;
namespace midi = vuro::midi;

// A step: at most one record per parameter and pad axis, and the step's own few records.
constexpr int kParameterRecord = vuro::ParameterHistory::unitsPerRecord;
constexpr int kOwnRecord = 10;   // JUCE's default weight: rack, variations, held sound, shores
constexpr int kOwnKinds = 4;
constexpr int kLargestStep = midi::kNumTargets * kParameterRecord + kOwnKinds * kOwnRecord;

class UndoBound : public NamedChangesFixture
{
protected:
    UndoBound()
    {
        processor->prepareToPlay (48000.0, kBlock);
        block.setSize (2, kBlock);
        parameterTimerTick();
        processor->undoManager.clearUndoHistory();
    }

    ~UndoBound() override { processor->releaseResources(); }

    /** One block of the audio thread with this message in it, then the timer's MIDI work; a
        RANDOM asked by MIDI is rolled as the editor's dock rolls it. */
    void play (const juce::MidiMessage& message)
    {
        juce::MidiBuffer events;
        events.addEvent (message, 0);
        block.clear();
        processor->processBlock (block, events);
        processor->runMidi();
        if (std::exchange (processor->rollRequested, false))
            processor->applyRoll ({ "OSC", "FILTER" }, 0.4f, -1);
    }

    int units() const { return processor->undoManager.getNumberOfUnitsTakenUpByStoredCommands(); }

    int steps() const
    {
        return processor->undoManager.getUndoDescriptions().size() + processor->undoManager.getRedoDescriptions().size();
    }

    /** What the open step holds: parameter records, the step's own records, and its units. */
    struct Step
    {
        int parameterRecords = 0;
        int ownRecords = 0;
        int otherRecords = 0;
        int units = 0;
    };

    Step openStep() const
    {
        juce::Array<const juce::UndoableAction*> actions;
        processor->undoManager.getActionsInCurrentTransaction (actions);
        Step step;
        for (const auto* action : actions)
        {
            const int size = const_cast<juce::UndoableAction*> (action)->getSizeInUnits();
            step.units += size;
            ++(size == kParameterRecord ? step.parameterRecords : size == kOwnRecord ? step.ownRecords : step.otherRecords);
        }
        return step;
    }

    static constexpr int kBlock = 64;
    juce::AudioBuffer<float> block;
};

TEST_F (UndoBound, ALongScriptedSessionStaysWithinTheLimitOrItsNewestStepsAndNoStepGrowsPastOneRecordPerParameter)
{
    juce::Random random (54);
    processor->random.setSeed (54);   // the rolls: the same session every run
    auto& undo = processor->undoManager;
    const int bank = (int) vuro::torvella::getFactoryPresets().size();

    // Controllers learned as the session goes: rows, pad axes and the seven actions.
    struct Link
    {
        int channel;
        int cc;
        int target;
    };
    std::vector<Link> links;
    const auto learnNext = [&] {
        const int n = (int) links.size();
        const int target = n % 9 == 8 ? midi::actionTarget (random.nextInt (midi::numActions)) : random.nextInt (midi::kNumTargets);
        const Link link { 1 + n / 100, 20 + n % 100, target };
        processor->midiMap->armLearning (target);
        play (juce::MidiMessage::controllerEvent (link.channel, link.cc, 64));
        links.push_back (link);
    };

    const auto turnAKnob = [&] {
        const int row = random.nextInt (VuroTorvellaProcessor::numParams);
        undo.beginNewTransaction (stepName ("KNOB"));
        auto* p = processor->params[(size_t) row];
        p->beginChangeGesture();
        for (int i = 0, moves = 1 + random.nextInt (4); i < moves; ++i)
            p->setValueNotifyingHost (random.nextFloat());
        p->endChangeGesture();
    };

    const auto moveAModule = [&] {
        auto moved = processor->rack;
        for (auto& patch : moved.patches)
            if (! patch.modules.empty())
            {
                auto& module = patch.modules[(size_t) random.nextInt ((int) patch.modules.size())];
                module.x = juce::jlimit (0.0f, 36.0f, module.x + (random.nextBool() ? 1.0f : -1.0f));
                break;
            }
        processor->changeRack (moved, "DI RAZUR  MOVE");
    };

    const auto takeAShore = [&] {
        auto slots = processor->shores;
        slots[(size_t) (1 + random.nextInt (VuroTorvellaProcessor::numShores - 1))] = VuroTorvellaProcessor::Shore { "KEEP", plainValues() };
        processor->changeShores (slots, "BALUNDA  KEEP");
    };

    // Now and then a stretch in which only the controllers learned to rows and pad axes move,
    // more often than there are parameters, the tree written after each move: nothing opens a
    // step meanwhile.
    const auto playControllers = [&] {
        std::vector<Link> rows;
        std::copy_if (links.begin(), links.end(), std::back_inserter (rows), [] (const Link& l) { return l.target < midi::kNumTargets; });
        for (int i = 0; i < 1000; ++i)
        {
            const auto& link = rows[(size_t) random.nextInt ((int) rows.size())];
            play (juce::MidiMessage::controllerEvent (link.channel, link.cc, random.nextInt (128)));
            parameterTimerTick();
        }
    };

    constexpr int kActions = 4000;
    int most = 0, largestStep = 0, mostSteps = 0, actionsPastLimit = 0;
    for (int action = 0; action < kActions; ++action)
    {
        const int what = random.nextInt (100);
        if (action % 2000 == 1999)
            playControllers();
        else if (what < 22)
            play (random.nextBool() ? juce::MidiMessage::noteOn (1, 36 + random.nextInt (48), (juce::uint8) 100)
                                    : juce::MidiMessage::noteOff (1, 36 + random.nextInt (48)));
        else if (what < 50 && ! links.empty())
        {
            const auto& link = links[(size_t) random.nextInt ((int) links.size())];
            play (juce::MidiMessage::controllerEvent (link.channel, link.cc, random.nextInt (128)));
        }
        else if (what < 55)
            play (juce::MidiMessage::programChange (1, random.nextInt (bank)));
        else if (what < 60)
            learnNext();
        else if (what < 75)
            turnAKnob();
        else if (what < 80)
            undo.undo();
        else if (what < 83)
            undo.redo();
        else if (what < 86)
            processor->selectVariation (random.nextInt (VuroTorvellaProcessor::numVariations));
        else if (what < 89)
            processor->applyRoll ({ juce::String (vuro::torvella::kRollParts[(size_t) random.nextInt ((int) vuro::torvella::kRollParts.size())].data()) },
                                  random.nextFloat(), -1);
        else if (what < 91)
            processor->flipOriginal();
        else if (what < 93)
            processor->applyReset ({ random.nextBool() ? "FILTER" : "SHORES", "ECHO" }, -1);
        else if (what < 97)
            moveAModule();
        else
            takeAShore();

        if (action % 5 == 4)
            parameterTimerTick();

        const auto step = openStep();
        ASSERT_LE (step.parameterRecords, midi::kNumTargets) << "action " << action;
        ASSERT_LE (step.ownRecords, kOwnKinds) << "action " << action;
        ASSERT_EQ (step.otherRecords, 0) << "action " << action;
        largestStep = std::max (largestStep, step.units);

        const int now = units();
        ASSERT_TRUE (now <= VuroTorvellaProcessor::undoUnits || steps() <= VuroTorvellaProcessor::undoMinimumSteps)
            << "action " << action << ": " << now << " units in " << steps() << " steps";
        ASSERT_LE (now, std::max (VuroTorvellaProcessor::undoUnits, VuroTorvellaProcessor::undoMinimumSteps * largestStep))
            << "action " << action;
        most = std::max (most, now);
        mostSteps = std::max (mostSteps, steps());
        actionsPastLimit += now > VuroTorvellaProcessor::undoUnits ? 1 : 0;
    }

    EXPECT_LE (largestStep, kLargestStep);
    EXPECT_GE (links.size(), 150u) << "the session learned as it went";
    EXPECT_GT (actionsPastLimit, 0) << "the session reached the regime of the newest steps";
    EXPECT_GT (mostSteps, VuroTorvellaProcessor::undoMinimumSteps) << "and the one of the unit limit";
    std::printf ("undo history over %d actions: at most %d units (bound %d x %d = %d), largest step %d units, at most %d steps\n",
                 kActions, most, VuroTorvellaProcessor::undoMinimumSteps, kLargestStep,
                 VuroTorvellaProcessor::undoMinimumSteps * kLargestStep, largestStep, mostSteps);
}
// The worst case the bound allows is reached and held: steps that each move every row (a sound
// replaced whole, over and over) leave exactly the newest fifty, one record per row each.
TEST_F (UndoBound, StepsThatEachMoveEveryRowLeaveExactlyTheNewestFifty)
{
    for (int s = 0; s < VuroTorvellaProcessor::undoMinimumSteps + 10; ++s)
    {
        auto values = plainValues();
        for (int row = 0; row < VuroTorvellaProcessor::numParams; ++row)
        {
            const auto* p = processor->params[(size_t) row];
            values[(size_t) row] = p->convertFrom0to1 (p->convertTo0to1 (values[(size_t) row]) > 0.5f ? 0.0f : 1.0f);
        }
        processor->setValues (values, stepName ("ALL " + juce::String (s)));
        ASSERT_EQ (openStep().parameterRecords, VuroTorvellaProcessor::numParams) << "step " << s;
    }

    EXPECT_EQ (steps(), VuroTorvellaProcessor::undoMinimumSteps);
    EXPECT_EQ (units(), VuroTorvellaProcessor::undoMinimumSteps * VuroTorvellaProcessor::numParams * kParameterRecord);
    EXPECT_EQ (undoLabels().back(), "ALL 10") << "the oldest kept";
}
} // namespace
