/*
 * Checks what happens when a control is sent to a sequencer lane, which sets the lane's DEST, may
 * adjust its AMOUNT, fills empty steps with a starting figure and turns the lanes on. Each test
 * brings a lane to a known start with prepareLane, calls sendToLane and compares the parameters,
 * the undo history and the calls to the two hooks. The hooks only append to lists in the fixture,
 * so a test can tell a missing call from a repeated one.
 */
#include "NamedChangesFixture.h"

#include "params/Destinations.h"
#include "params/MainRows.h"

#include <array>
#include <vector>

namespace
{
namespace row = vuro::torvella::row;
using vt::test::processor::NamedChangesFixture;
using vt::test::processor::sameValues;

/** The figure an empty lane starts from, as written out for a user: a pitch lane's notes in
    semitones, any other lane's shape. */
constexpr std::array<int, 16> kNoteFigure { 0, 0, 12, 0, 7, 0, 3, 0, 0, 12, 0, 10, 0, 7, 15, 3 };
// Used as it stands, whatever the AMOUNT, while a pitch figure is scaled by it. Both hold 16
// entries and start over on a longer lane, so step 17 takes entry 1.
constexpr std::array<float, 16> kShapeFigure { 0.0f, 0.55f, 0.25f, 0.85f, 0.1f, 0.6f, 0.35f, 1.0f,
                                               0.15f, 0.5f, 0.3f, 0.75f, 0.05f, 0.65f, 0.4f, 0.9f };

class SendToLane : public NamedChangesFixture
{
protected:
    SendToLane()
    {
        processor->onNotice = [this] (const juce::String& text) { notices.add (text); };
        processor->onShowLane = [this] (int lane) { shownLanes.push_back (lane); };
    }

    // The hooks write into this class's lists, which are destroyed before the inherited part that
    // the processor belongs to. Clearing them here keeps a late call from reaching lists that are
    // gone.
    ~SendToLane() override
    {
        processor->onNotice = nullptr;
        processor->onShowLane = nullptr;
    }

    // Takes a plain value and converts it to the 0 to 1 range a host uses, so the change reaches
    // listeners as a host's would.
    void set (int r, float value)
    {
        auto* p = processor->params[(size_t) r];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    /** Lane `lane` with this AMOUNT, its steps empty or with one drawn step, DEST OFF, the
        lanes off; written and forgotten by the history. */
    void prepareLane (int lane, float amount, bool drawn)
    {
        // The order matters: the tick passes these writes on first, and only then is the history
        // cleared. Cleared before the tick, they could turn up later as an undo step the test did
        // not make.
        set (row::laneDest (lane), 0.0f);
        set (row::laneAmount (lane), amount);
        // A single step of 0.001 is enough to count as drawn, so the tests show that any small
        // value protects the steps from the figure.
        for (int step = 0; step < row::numSteps; ++step)
            set (row::stepValue (lane, step), drawn && step == 5 ? 0.001f : 0.0f);
        set (row::seqOn, 0.0f);
        parameterTimerTick();
        processor->undoManager.clearUndoHistory();
        notices.clear();
        shownLanes.clear();
    }

    juce::StringArray notices;
    std::vector<int> shownLanes;
};

TEST_F (SendToLane, RefusedTargetsChangeNothing)
{
    const int ownAmount = row::laneAmount (1);   // LANE 2 AMOUNT's control
    const struct
    {
        const char* what;
        int lane;
        int target;
        const char* notice;   // nullptr: silent
    } cases[] = {
        { "a row no lane moves", 1, row::hold, nullptr },
        { "the lane's own AMOUNT", 1, ownAmount, "A LANE CANNOT PLAY ITS OWN AMOUNT" },
        { "a lane outside 0..3", 4, row::cutoff, nullptr },
    };
    // The first case relies on this: a negative result means the row is no destination for a lane.
    ASSERT_LT (VuroTorvellaProcessor::destForParam (row::hold), 0);

    for (const auto& c : cases)
    {
        // Lane 1 is prepared on every pass, also for the case that names lane 4, since the lanes
        // run from 0 to 3.
        prepareLane (1, 0.0f, false);
        const auto before = plainValues();

        processor->sendToLane (c.lane, c.target);
        parameterTimerTick();

        EXPECT_TRUE (sameValues (plainValues(), before)) << c.what;
        EXPECT_EQ (undoSteps(), 0) << c.what;
        EXPECT_TRUE (shownLanes.empty()) << c.what;
        // Compares the whole list, so a silent refusal must give no notice and the spoken one
        // exactly one.
        EXPECT_EQ (notices, c.notice == nullptr ? juce::StringArray() : juce::StringArray (c.notice)) << c.what;
    }
}

TEST_F (SendToLane, AcceptedTargetsGiveTheirFiguresNamesAndNotices)
{
    enum Figure
    {
        keptSteps,
        shape,
        notes
    };

    // The AMOUNT rules, case by case: 0 becomes 0.5 so that the lane is heard, a negative one
    // becomes 1 for pitch but stays for other targets, and a positive one stays. A lane with a
    // drawn step keeps its steps, and its notice speaks of undo instead of the figure.
    const struct
    {
        const char* what;
        int lane;
        int target;
        float amountBefore;
        bool drawn;
        const char* dest;
        float amountAfter;
        Figure figure;
        const char* label;
        const char* notice;
    } cases[] = {
        { "cutoff on a silent empty lane", 2, row::cutoff, 0.0f, false, "CUTOFF", 0.5f, shape, "SEND CUTOFF TO LANE 3",
          "LANE 3  >  CUTOFF  |  A FIGURE TO START FROM: DRAW YOUR OWN ON THE LANE" },
        { "pitch with a negative AMOUNT", 3, row::osc1Pitch, -0.3f, false, "OSC 1 PITCH", 1.0f, notes,
          "SEND OSC 1 PITCH TO LANE 4", "LANE 4  >  OSC 1 PITCH  |  A FIGURE TO START FROM: DRAW YOUR OWN ON THE LANE" },
        { "pitch at half AMOUNT", 1, row::wave3Pitch, 0.5f, false, "WAVE 3 PITCH", 0.5f, notes, "SEND WAVE 3 PITCH TO LANE 2",
          "LANE 2  >  WAVE 3 PITCH  |  A FIGURE TO START FROM: DRAW YOUR OWN ON THE LANE" },
        { "not pitch with a negative AMOUNT", 1, row::resonance, -0.3f, false, "RESONANCE", -0.3f, shape,
          "SEND RESONANCE TO LANE 2", "LANE 2  >  RESONANCE  |  A FIGURE TO START FROM: DRAW YOUR OWN ON THE LANE" },
        { "a lane with one drawn step", 2, row::cutoff, 0.8f, true, "CUTOFF", 0.8f, keptSteps, "SEND CUTOFF TO LANE 3",
          "LANE 3  >  CUTOFF  |  UNDO TAKES IT BACK" },
        { "another lane's AMOUNT", 0, row::laneAmount (1), 0.0f, false, "LANE 2 AMOUNT", 0.5f, shape,
          "SEND LANE 2 AMOUNT TO LANE 1", "LANE 1  >  LANE 2 AMOUNT  |  A FIGURE TO START FROM: DRAW YOUR OWN ON THE LANE" },
    };

    for (const auto& c : cases)
    {
        prepareLane (c.lane, c.amountBefore, c.drawn);
        const auto before = plainValues();

        processor->sendToLane (c.lane, c.target);
        parameterTimerTick();

        // Looked up by name, so the table does not depend on the order of the destinations.
        const int dest = vuro::torvella::findDest (c.dest);
        ASSERT_GE (dest, 0) << c.what;
        EXPECT_EQ ((int) plain (row::laneDest (c.lane)), dest) << c.what;
        EXPECT_FLOAT_EQ (plain (row::laneAmount (c.lane)), c.amountAfter) << c.what;
        EXPECT_EQ (plain (row::seqOn), 1.0f) << c.what;

        for (int step = 0; step < row::numSteps; ++step)
        {
            // A pitch step is the semitones over 24 times the AMOUNT, so the interval stays the
            // same at any AMOUNT until the step reaches 1. At 0.5, 7 semitones give 7 / 12 =
            // 0.58333, while 15 give 1.25 and are cut to 1. The AMOUNT used is the one after the
            // change.
            const float expected = c.figure == keptSteps ? before[(size_t) row::stepValue (c.lane, step)]
                                   : c.figure == shape   ? kShapeFigure[(size_t) step % 16]
                                                         : juce::jmin (1.0f, kNoteFigure[(size_t) step % 16] / (24.0f * std::abs (c.amountAfter)));
            EXPECT_NEAR (plain (row::stepValue (c.lane, step)), expected, 1.0e-5f) << c.what << ", step " << step;
        }

        EXPECT_EQ (notices, juce::StringArray (c.notice)) << c.what;
        EXPECT_EQ (shownLanes, std::vector<int> { c.lane }) << c.what;
        // DEST, AMOUNT, the steps and the switch for the lanes must share one undo step, although
        // they are separate parameters.
        ASSERT_EQ (undoLabels().size(), 1u) << c.what;
        EXPECT_EQ (undoLabels().front(), c.label) << c.what;

        // One step takes every change back at once.
        processor->undoManager.undo();
        EXPECT_TRUE (sameValues (plainValues(), before)) << c.what;
    }
}

TEST_F (SendToLane, APitchFigureAtFullAmountIsTheWrittenOne)
{
    // 0, 0, 0.5, 0, 0.29167, 0, 0.125, 0, 0, 0.5, 0, 0.41667, 0, 0.29167, 0.625, 0.125, twice.
    const std::array<float, 16> written { 0.0f, 0.0f, 0.5f, 0.0f, 0.29167f, 0.0f, 0.125f, 0.0f,
                                          0.0f, 0.5f, 0.0f, 0.41667f, 0.0f, 0.29167f, 0.625f, 0.125f };
    // At AMOUNT 1 nothing is cut: 7 / 24 = 0.29167 and 15 / 24 = 0.625. The fixed numbers do not
    // use the formula of the table test, so a mistake in that formula would show here.
    prepareLane (2, 1.0f, false);
    processor->sendToLane (2, row::osc2Pitch);

    for (int step = 0; step < row::numSteps; ++step)
        EXPECT_NEAR (plain (row::stepValue (2, step)), written[(size_t) step % 16], 1.0e-4f) << step;
}

TEST_F (SendToLane, ChoosingTheLaneItAlreadyPlaysKeepsItsDestAndSteps)
{
    prepareLane (1, 0.7f, true);
    processor->sendToLane (1, row::cutoff);
    parameterTimerTick();
    const auto first = plainValues();
    // Drops the first notice, so the check below sees only what the second call says.
    notices.clear();

    processor->sendToLane (1, row::cutoff);
    parameterTimerTick();

    // The second call finds DEST already set and a drawn step, so it must neither lay a figure
    // over the steps nor move the AMOUNT of 0.7.
    EXPECT_TRUE (sameValues (plainValues(), first));
    EXPECT_EQ (notices, juce::StringArray ("LANE 2  >  CUTOFF  |  UNDO TAKES IT BACK"));
}

TEST_F (SendToLane, WithoutHooksTheChangeStillHappens)
{
    // Takes away the hooks the constructor set. An empty hook has to be skipped, and the
    // parameters must change all the same.
    processor->onNotice = nullptr;
    processor->onShowLane = nullptr;
    prepareLane (3, 0.0f, false);

    processor->sendToLane (3, row::cutoff);

    EXPECT_EQ ((int) plain (row::laneDest (3)), vuro::torvella::findDest ("CUTOFF"));
    EXPECT_EQ (plain (row::seqOn), 1.0f);
}
} // namespace
