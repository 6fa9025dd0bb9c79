#include "NamedChangesFixture.h"

#include <cmath>
#include <limits>

namespace
{
using vt::test::processor::NamedChangesFixture;
using vt::test::processor::sameSound;
using vt::test::processor::sameValues;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST_F (NamedChangesFixture, TheCurrentValuesOrValuesWithinAMillionthChangeNothing)
{
    const auto before = plainValues();
    const auto axes = padAxes();

    // Every row that stands at exactly 0 and may go up is offered 0 + 1e-6; a few others are
    // offered values that are no numbers.
    auto offered = before;
    int nudged = 0;
    for (int i = 0; i < VuroTorvellaProcessor::numParams; ++i)
    {
        if (before[(size_t) i] == 0.0f && vuro::torvella::getParamSpec (i).max > 0.0f)
        {
            offered[(size_t) i] = 0.000001f;
            ++nudged;
        }
    }
    ASSERT_GT (nudged, 100);
    offered[(size_t) rowOf ("cutoff")] = nan;
    offered[(size_t) rowOf ("tempo")] = inf;
    offered[(size_t) rowOf ("glide")] = -inf;

    processor->setValues (before, stepName ("PRESET  SAME"));
    processor->setValues (offered, stepName ("RANDOM"));

    EXPECT_EQ (events.totalGestures(), 0);
    EXPECT_EQ (events.totalChanges(), 0);
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_EQ (plainValues(), before);
    EXPECT_EQ (padAxes(), axes);

    // The transaction was opened all the same: the next change made without a name of its
    // own joins it.
    processor->setParameterPlain (rowOf ("noise"), 0.5f);
    ASSERT_EQ (undoSteps(), 1);
    EXPECT_EQ (undoLabels()[0], "RANDOM");
}

TEST_F (NamedChangesFixture, OnlyADifferenceBeyondAMillionthThatIsANumberCounts)
{
    // SPLIT stands at 0 and reaches both ways, so each offered value is its own difference.
    const int row = rowOf ("split");
    ASSERT_EQ (plain (row), 0.0f);

    struct Case
    {
        float offered;
        bool changes;
        float result;
    };
    const Case cases[] = {
        { 0.000001f, false, 0.0f },
        { -0.000001f, false, 0.0f },
        { 0.0000011f, true, 0.0000011f },
        { -0.0000011f, true, -0.0000011f },
        { nan, false, 0.0f },
        { inf, false, 0.0f },
        { -inf, false, 0.0f },
        { 1.5f, true, 1.5f },
        { 9.0f, true, 2.0f },     // limited to the row's range
        { -9.0f, true, -2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.offered);
        events.clear();
        const auto before = plainValues();

        auto values = before;
        values[(size_t) row] = c.offered;
        processor->setValues (values, stepName ("RANDOM"));

        EXPECT_EQ (events.totalGestures(), c.changes ? 1 : 0);
        EXPECT_EQ (events.gestures[row], c.changes ? 1 : 0);
        EXPECT_EQ (events.changes[row], c.changes ? 1 : 0);
        // The 0..1 float the parameter keeps resolves SPLIT's range to about 2.4e-7.
        EXPECT_NEAR (plain (row), c.result, 2.5e-7f);
        EXPECT_EQ (undoSteps(), c.changes ? 1 : 0);

        if (c.changes)
        {
            ASSERT_TRUE (processor->undoManager.undo());
            EXPECT_TRUE (sameValues (plainValues(), before));
            processor->undoManager.clearUndoHistory();
        }
    }
}

TEST_F (NamedChangesFixture, SeveralRowsMakeOneStepUnderTheGivenNameThatUndoesAtOnce)
{
    const int cutoff = rowOf ("cutoff");
    const int poles = rowOf ("poles");
    const int unison = rowOf ("unison");
    const auto before = plainValues();
    const auto axes = padAxes();

    auto values = before;
    values[(size_t) cutoff] = 5000.0f;
    values[(size_t) poles] = 0.0f;
    values[(size_t) unison] = 3.0f;

    const auto name = stepName ("PRESET  GLASS");
    processor->setValues (values, name);

    // Each changed row in a gesture of its own, and nothing else touched.
    EXPECT_EQ (events.totalGestures(), 3);
    EXPECT_EQ (events.totalChanges(), 3);
    for (int row : { cutoff, poles, unison })
    {
        EXPECT_EQ (events.gestures[row], 1) << row;
        EXPECT_EQ (events.changes[row], 1) << row;
    }
    EXPECT_EQ (padAxes(), axes);

    // The tree was written before setValues returned: the step is there without the message
    // loop ever running, under the name exactly as given.
    ASSERT_EQ (undoSteps(), 1);
    EXPECT_EQ (processor->undoManager.getUndoDescription(), name);
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 3);

    const auto after = plainValues();
    EXPECT_TRUE (sameValues (after, values));

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_TRUE (sameValues (plainValues(), before));
    ASSERT_TRUE (processor->undoManager.redo());
    EXPECT_TRUE (sameValues (plainValues(), after));
    EXPECT_FALSE (processor->undoManager.canRedo());
}

TEST_F (NamedChangesFixture, EachKindOfRowTakesTheNearestLegalValue)
{
    struct Case
    {
        const char* id;
        float offered;
        float result;
    };
    const Case cases[] = {
        { "heatOn", 2.0f, 1.0f },     // toggle
        { "heatOn", 0.7f, 1.0f },
        { "poles", 0.4f, 0.0f },      // choice, starts at 1
        { "unison", 2.6f, 3.0f },     // integer
        { "unison", 9.0f, 4.0f },
        { "unison", -5.0f, 1.0f },
        { "cutoff", 1.0e6f, 16000.0f },
        { "cutoff", -5.0f, 20.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.offered));
        const int row = rowOf (c.id);
        auto values = plainValues();
        values[(size_t) row] = c.offered;
        processor->setValues (values, stepName ("RANDOM"));
        EXPECT_EQ (plain (row), c.result);
        EXPECT_EQ (processor->raw[(size_t) row]->load(), c.result);
        processor->undoManager.undo();
    }
}

TEST_F (NamedChangesFixture, SetParameterPlainAlwaysSendsOneGestureAndJoinsTheOpenStep)
{
    const int row = rowOf ("resonance");
    const float start = plain (row);

    processor->undoManager.beginNewTransaction (stepName ("DI RAZUR  KNOB"));
    processor->setParameterPlain (row, start);
    EXPECT_EQ (events.gestures[row], 1);
    EXPECT_EQ (events.changes[row], 1);
    EXPECT_EQ (events.totalGestures(), 1);
    EXPECT_EQ (undoSteps(), 0);   // the tree already held that value

    processor->setParameterPlain (row, 0.75f);
    EXPECT_EQ (plain (row), 0.75f);
    EXPECT_EQ (events.gestures[row], 2);
    ASSERT_EQ (undoSteps(), 1);
    EXPECT_EQ (undoLabels()[0], "DI RAZUR  KNOB");

    // Without a transaction of its own it joins the one that is open.
    processor->setParameterPlain (rowOf ("velocity"), 0.9f);
    EXPECT_EQ (undoSteps(), 1);
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 2);

    // A value that is no number is never set.
    for (float bad : { nan, inf, -inf })
    {
        processor->setParameterPlain (row, bad);
        EXPECT_EQ (plain (row), 0.75f);
        EXPECT_TRUE (std::isfinite (processor->raw[(size_t) row]->load()));
    }
    EXPECT_EQ (events.gestures[row], 2);

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (plain (row), start);
}

// The parameter state writes parameter changes into its tree (and so into the undo history)
// from its own timer. Two named steps made between two of its ticks must still each hold their
// own changes: the first undo takes back only the second step, the next one the first.
TEST_F (NamedChangesFixture, TwoStepsInOneTimerTickEachHoldTheirOwnChanges)
{
    const int cutoff = rowOf ("cutoff");
    const int resonance = rowOf ("resonance");
    const int noise = rowOf ("noise");

    auto rolled = [this, cutoff, resonance] (float amount)
    {
        auto values = plainValues();
        values[(size_t) cutoff] = 300.0f + 1000.0f * amount;
        values[(size_t) resonance] = amount;
        return values;
    };

    auto movedRack = []
    {
        auto rack = vuro::tolvane::makeDefaultRack();
        rack.patches[1].modules[2].x += 3.0f;
        return rack;
    };

    struct Case
    {
        const char* what;
        std::function<void()> first;
        std::function<void()> second;
        const char* firstLabel;
        const char* secondLabel;
    };

    const Case cases[] = {
        { "a program change, then HOLD",
          [&] { processor->setValues (rolled (0.4f), stepName ("PRESET  DUNE")); },
          [&] { processor->toggleHold(); },
          "PRESET  DUNE", "HOLD  ON" },
        { "RANDOM, then a knob",
          [&] { processor->setValues (rolled (0.6f), stepName ("RANDOM")); },
          [&] { turnKnob (noise, 0.5f, "NOISE"); },
          "RANDOM", "NOISE" },
        { "a knob, then RANDOM",
          [&] { turnKnob (noise, 0.25f, "NOISE"); },
          [&] { processor->setValues (rolled (0.8f), stepName ("RANDOM")); },
          "NOISE", "RANDOM" },
        { "RANDOM, then a bound module knob",
          [&] { processor->setValues (rolled (0.2f), stepName ("RANDOM")); },
          [&] {
              processor->undoManager.beginNewTransaction (stepName ("DI RAZUR  CUTOFF"));
              processor->setParameterPlain (rowNamed ("NORTE CUTOFF"), 2500.0f);
          },
          "RANDOM", "DI RAZUR  CUTOFF" },
        { "HOLD, then a rack edit",
          [&] { processor->toggleHold(); },
          [&] { processor->changeRack (movedRack(), "DI RAZUR  MOVE"); },
          "HOLD  ON", "DI RAZUR  MOVE" },
        { "a knob, then a rack edit",
          [&] { turnKnob (noise, 0.75f, "NOISE"); },
          [&] { processor->changeRack (movedRack(), "DI RAZUR  MOVE"); },
          "NOISE", "DI RAZUR  MOVE" },
        { "a knob, then HOLD",
          [&] { turnKnob (noise, 0.125f, "NOISE"); },
          [&] { processor->toggleHold(); },
          "NOISE", "HOLD  ON" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        freshProcessor();

        const auto start = sound();
        c.first();
        const auto middle = sound();
        c.second();
        const auto end = sound();
        parameterTimerTick();   // the tick that comes after both

        ASSERT_EQ (undoLabels(), (std::vector<juce::String> { c.secondLabel, c.firstLabel }));
        ASSERT_FALSE (sameSound (middle, end));
        ASSERT_FALSE (sameSound (start, middle));

        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_TRUE (sameSound (sound(), middle));
        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_TRUE (sameSound (sound(), start));
        ASSERT_TRUE (processor->undoManager.redo());
        ASSERT_TRUE (processor->undoManager.redo());
        EXPECT_TRUE (sameSound (sound(), end));
    }
}
} // namespace
