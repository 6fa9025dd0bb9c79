/*
 * Plays mouse gestures on the rack view and checks what they leave behind: the patch, the front
 * parameters, the undo history, the status line and the menus. Tables of gestures go through one
 * runner, which starts each row from a fresh processor, compares the outcome and then takes the
 * step back. Separate tests stop in the middle of a drag to look at the live state. A drag changes
 * the rack or the parameter as it goes and makes at most one undo step, at its release.
 */
#include "RackFixture.h"
#include "ui/winds/KnobValueText.h"

#include <cmath>

using namespace vt::test;
using namespace vt::test::rack;

namespace
{

/** One gesture from the default patch: how the rack and the front stand after it, the undo
    step it makes (none when empty), the status line it writes and the menu it opens. */
struct Gesture
{
    const char* what;
    std::function<void()> setUp;
    // run calls act and check without testing them, and calling an empty std::function throws, so
    // a row with nothing to look at passes an empty lambda. Only setUp may be left out.
    std::function<void()> act;
    std::function<void()> check;
    juce::String step;
    juce::String status;
    // Rows that leave this out state that no menu may open, and run fails them if one does.
    juce::String menu = {};
};

// Adds the table runner to the fixture, with helpers that prepare a rack directly instead of
// through the mouse.
class RackGestures : public RackFixture
{
protected:
    using Values = std::array<float, vuro::torvella::kNumParams>;

    Values values() const
    {
        // Front knobs change parameters and leave the rack alone, so comparing racks would miss
        // them. This snapshot covers that half of the undo check.
        Values v;
        for (int i = 0; i < (int) v.size(); ++i)
            v[(size_t) i] = plain (i);
        return v;
    }

    /** Changes a module of the shown patch without an undo step, as a loaded sound would. */
    void edit (int id, const std::function<void (Module&)>& change)
    {
        // The id has to exist on the shown layer, because the result of findModule is dereferenced
        // unchecked. Publishing afterwards keeps the audio side's copy in step, which run checks
        // after the gesture.
        change (*ui::findModule (processor->rack.patches[(size_t) view->layer], id));
        processor->publish();
    }

    void addMorph (int id, int knob, int group, float range)
    {
        // Groups count from 0 here and from 1 in the texts, so group 5 reads MORPH 6. The range is
        // a signed share of the knob's whole travel: 0.5 reaches half of it upwards.
        processor->rack.morphs.push_back ({ view->layer, id, knob, group, range });
        processor->publish();
    }

    /** The mouse position that grabs a module by its title and drops its box on (column, row). */
    static juce::Point<float> titleOver (float column, float row) { return { column * 144.0f + 44.0f, row * 104.0f + 12.0f }; }

    // Screen y grows downwards, so moving up subtracts; a negative count of pixels moves down.
    juce::Point<float> up (juce::Point<float> from, float pixels) const { return from.translated (0.0f, -pixels); }

    /** Every gesture from a fresh processor: the rack and front after it, the one step it
        makes (or none), the rack offered to the audio side, the status line, and that undo
        takes the rack and every parameter back exactly. */
    void run (const std::vector<Gesture>& gestures)
    {
        for (const auto& gesture : gestures)
        {
            // Adds the row's name to failures raised in its lambdas as well as to those raised
            // here.
            SCOPED_TRACE (gesture.what);
            restart();
            if (gesture.setUp)
                gesture.setUp();

            // Taken after setUp, so undo has to return to the prepared state and not to the
            // default patch.
            const auto rackBefore = processor->rack;
            const auto valuesBefore = values();
            const int stepsBefore = steps();

            gesture.act();

            // Whatever the gesture met on the way, even the loss of its module, the view has to be
            // idle again.
            EXPECT_EQ (view->dragMode, RackView::noGesture);
            gesture.check();
            EXPECT_TRUE (publishedIsCurrent());
            // Only the last line counts, and it is read before the undo further down.
            EXPECT_EQ (statusLines.isEmpty() ? juce::String() : statusLines[statusLines.size() - 1], gesture.status);
            if (gesture.menu.isNotEmpty())
                EXPECT_EQ (headerOf (lastMenu().menu), gesture.menu);
            else
                EXPECT_TRUE (view->menus.empty());

            if (gesture.step.isEmpty())
            {
                // The row ends here, since an undo would reach past the gesture to an older step,
                // or find none.
                EXPECT_EQ (steps(), stepsBefore);
                continue;
            }

            // A failed ASSERT returns from run, so the rows after it are not tried. Inside a check
            // lambda it leaves that lambda only.
            ASSERT_EQ (steps(), stepsBefore + 1);
            EXPECT_EQ (lastStep(), gesture.step);
            ASSERT_TRUE (undo());
            EXPECT_TRUE (processor->rack == rackBefore);
            const auto valuesAfter = values();
            // The tolerance is absolute. For a cutoff near 5000, where neighbouring floats are
            // about 0.0005 apart, it amounts to asking for the same float.
            for (size_t i = 0; i < valuesAfter.size(); ++i)
                EXPECT_NEAR (valuesAfter[i], valuesBefore[i], 1.0e-4f) << "row " << i;
            // Undo has to publish the restored rack too, or the audio side would go on with the
            // undone one.
            EXPECT_TRUE (publishedIsCurrent());
        }
    }

    // Looks the module up again at each call, because restart and undo put other data in place of
    // the rack it was read from.
    const Module& vca() const { return module (vcaId); }
};
} // namespace

TEST_F (RackGestures, CablesGoFromAnOutputToAnInput)
{
    const auto cableCount = [this] { return shown().cables.size(); };
    // Counted once before the table runs; it stays right because each row starts from the default
    // patch again.
    const size_t defaultCables = processor->rack.patches[0].cables.size();

    run ({
        { "a new cable", {}, [&] { drag (outputAt (oscId, 0), inputAt (vcaId, 2)); },
          [&]
          {
              // Guards the call of back() below, which needs a cable to be there.
              ASSERT_EQ (cableCount(), defaultCables + 1);
              const auto& c = shown().cables.back();
              EXPECT_EQ (c.a, oscId);
              EXPECT_EQ (c.ap, 0);
              EXPECT_EQ (c.b, vcaId);
              EXPECT_EQ (c.bp, 2);
              EXPECT_EQ (c.amount, 1.0f);
              EXPECT_FALSE (c.muted);
              EXPECT_EQ (c.front, -1);
          },
          "CABLE  OSC OUT > VCA AM", "CABLE  |  OSC OUT > VCA AM  |  UNDO TAKES IT BACK" },
        { "one that is there already", {}, [&] { drag (outputAt (oscId, 0), inputAt (filterId, 0)); },
          [&] { EXPECT_EQ (cableCount(), defaultCables); }, "", "THAT CABLE IS THERE ALREADY" },
        { "a module into its own input", {}, [&] { drag (outputAt (filterId, 0), inputAt (filterId, 1)); },
          [&] { EXPECT_EQ (cableCount(), defaultCables + 1); }, "CABLE  FILTER OUT > FILTER CUTOFF",
          "CABLE  |  FILTER OUT > FILTER CUTOFF  |  UNDO TAKES IT BACK" },
        { "let go on the floor", {}, [&] { drag (outputAt (oscId, 0), { 600, 300 }); },
          [&] { EXPECT_EQ (cableCount(), defaultCables); }, "", "" },
        { "let go on the output it came from", {}, [&] { drag (outputAt (oscId, 0), outputAt (oscId, 0)); },
          [&] { EXPECT_EQ (cableCount(), defaultCables); }, "", "" },
        { "its source taken away meanwhile", {},
          [&]
          {
              // The cable is already loose when its source disappears. The release lands on a
              // valid input, so the missing source alone has to stop the cable.
              press (outputAt (oscId, 0));
              dragTo ({ 600, 300 });
              auto rack = processor->rack;
              // In the default patch a module with id n stands at index n - 1, which turns the id
              // into a position to erase.
              rack.patches[0].modules.erase (rack.patches[0].modules.begin() + oscId - 1);
              processor->setRackLive (rack);
              release (inputAt (vcaId, 2));
          },
          [&] { EXPECT_EQ (ui::findModule (shown(), oscId), nullptr); }, "", "" },
    });
}

TEST_F (RackGestures, TheLooseCableFollowsTheMouseUntilItIsLetGo)
{
    // The press alone fixes the source port and keeps a copy of the rack, before the mouse has
    // moved at all.
    press (outputAt (oscId, 0));
    EXPECT_EQ (view->dragMode, RackView::cableGesture);
    EXPECT_EQ (view->dragModule, oscId);
    EXPECT_EQ (view->dragPort, 0);
    EXPECT_EQ (view->pressPoint, outputAt (oscId, 0));
    EXPECT_TRUE (view->rackAtPress == processor->rack);

    // The loose end is view state only: it follows the mouse to any point of the floor.
    dragTo ({ 500, 300 });
    EXPECT_EQ (view->dragPoint, juce::Point<float> (500, 300));
    release ({ 500, 300 });
    EXPECT_EQ (view->dragMode, RackView::noGesture);
}

TEST_F (RackGestures, ModulesMoveByTheirTitleAndLandOnAFreeCell)
{
    const auto at = [this] (int id) { return juce::Point<float> (module (id).x, module (id).y); };

    // titleOver points 40 px right of and 8 px below the corner of a box on the wanted cell, so
    // (2, 2) is the mouse at (332, 220). The release rounds halves to even, keeps the whole box on
    // the floor and then searches the rings. KEYBOARD dropped on (3, 1) gets (2, 1), the fourth
    // cell of ring 1, because the three above are taken. FILTER is two columns wide, so 7.3 is
    // held at column 6.
    run ({
        { "onto a free cell", {}, [&] { drag (titleAt (keyboardId), titleOver (2, 2)); },
          [&] { EXPECT_EQ (at (keyboardId), juce::Point<float> (2, 2)); }, "MOVE  KEYBOARD", "" },
        { "onto a taken cell: the first free one of the rings", {}, [&] { drag (titleAt (keyboardId), titleOver (3, 1)); },
          [&] { EXPECT_EQ (at (keyboardId), juce::Point<float> (2, 1)); }, "MOVE  KEYBOARD", "" },
        { "half-way between two cells: the even one", {}, [&] { drag (titleAt (keyboardId), titleOver (2.5f, 2)); },
          [&] { EXPECT_EQ (at (keyboardId), juce::Point<float> (2, 2)); }, "MOVE  KEYBOARD", "" },
        { "half-way the other side", {}, [&] { drag (titleAt (keyboardId), titleOver (3.5f, 2.5f)); },
          [&] { EXPECT_EQ (at (keyboardId), juce::Point<float> (4, 2)); }, "MOVE  KEYBOARD", "" },
        { "partly over the right edge: held on the floor", {}, [&] { drag (titleAt (filterId), titleOver (7.3f, 2)); },
          [&] { EXPECT_EQ (at (filterId), juce::Point<float> (6, 2)); }, "MOVE  FILTER", "" },
        { "far below the floor", {}, [&] { drag (titleAt (outId), titleOver (7, 9)); },
          [&] { EXPECT_EQ (at (outId), juce::Point<float> (7, 3)); }, "MOVE  OUT", "" },
        { "back where it started", {},
          [&]
          {
              // OUT travels to another cell and back near (6, 0), where 6.2 and 0.3 round to its
              // first position. The rack then equals the one at the press, so no undo step may
              // appear.
              press (titleAt (outId));
              dragTo (titleOver (7, 3));
              dragTo (titleOver (6.2f, 0.3f));
              release (titleOver (6.2f, 0.3f));
          },
          [&] { EXPECT_EQ (at (outId), juce::Point<float> (6, 0)); }, "", "" },
        { "a press on the body moves nothing", {}, [&] { drag (box (vcaId).getBottomLeft().translated (60, -6), titleOver (7, 3)); },
          [&] { EXPECT_EQ (at (vcaId), juce::Point<float> (5, 0)); }, "", "" },
        { "taken away during the move", {},
          [&]
          {
              press (titleAt (outId));
              dragTo (titleOver (7, 2));
              auto rack = processor->rack;
              // OUT is the last module of the default patch, so pop_back removes the one being
              // dragged.
              rack.patches[0].modules.pop_back();
              processor->setRackLive (rack);
              view->rackAtPress = processor->rack;   // the step would start from here
              dragTo (titleOver (7, 3));
              release (titleOver (7, 3));
          },
          [&] { EXPECT_EQ (ui::findModule (shown(), outId), nullptr); }, "", "" },
    });
}

TEST_F (RackGestures, AMoveIsLiveOnTheAudioSideAtEveryStep)
{
    press (titleAt (keyboardId));
    // During the drag the module takes the fractional position unrounded, and the audio side gets
    // it as well.
    dragTo (titleOver (2.4f, 2.7f));
    EXPECT_FLOAT_EQ (module (keyboardId).x, 2.4f);
    EXPECT_FLOAT_EQ (module (keyboardId).y, 2.7f);
    EXPECT_TRUE (publishedIsCurrent());
    EXPECT_EQ (steps(), 0);
    release (titleOver (2.4f, 2.7f));
    // Rounding waits for the release: 2.4 becomes 2 and 2.7 becomes 3. The whole drag is one undo
    // step.
    EXPECT_EQ (module (keyboardId).x, 2.0f);
    EXPECT_EQ (module (keyboardId).y, 3.0f);
    EXPECT_EQ (steps(), 1);
}

TEST_F (RackGestures, KnobsTurnBy160PixelsForTheirWholeRange)
{
    const auto gain = [this] { return vca().p[0]; };
    // Puts the gain at the bottom without an undo step, so the full 160 px of travel lie above it.
    const auto zeroGain = [this] { edit (vcaId, [] (Module& m) { m.p[0] = 0.0f; }); };
    const auto cutoffRow = [this] { return frontRow (rowCutoff); };
    // With shift, 160 px count as 32, and 32 / 160 = 0.2 of the knob's travel from the bottom.
    const float fineGain = modFromKnob (typeVca, 0, 0.2f);
    const float cutoffStart = vuro::torvella::getParamSpec (row::wind (0, rowCutoff)).def;
    // Turned values are worked out in knob position and then converted back, since pixels add to
    // the position and not to the value. 40 px are 40 / 160 = 0.25 of the travel.
    const float turnedCutoff = modFromKnob (typeFilter, 1, modToKnob (typeFilter, 1, cutoffStart) + 0.25f);
    // 53 px are about a third of the travel. The distance is no round share, so the result shows
    // that the knob itself finds a step.
    const float turnedDivide = modFromKnob (typeDivide, 0, modToKnob (typeDivide, 0, 2.0f) + 53.0f / 160.0f);

    // The gain runs from 0 to 2 and starts at 1, the middle of the knob, so 80 px up reach 200%.
    // Further travel is cut off at either end, and a turn that changes nothing makes no undo step.
    run ({
        { "half way up from the middle", {}, [&] { drag (knobAt (vcaId, 0), up (knobAt (vcaId, 0), 80)); },
          [&] { EXPECT_FLOAT_EQ (gain(), 2.0f); }, "VCA  GAIN  200%", "" },
        { "160 px from the bottom to the top", zeroGain, [&] { drag (knobAt (vcaId, 0), up (knobAt (vcaId, 0), 160)); },
          [&] { EXPECT_FLOAT_EQ (gain(), 2.0f); }, "VCA  GAIN  200%", "" },
        { "shift: a fifth of that", zeroGain,
          [&] { drag (knobAt (vcaId, 0), up (knobAt (vcaId, 0), 160), shiftLeft()); },
          [&] { EXPECT_FLOAT_EQ (gain(), fineGain); },
          "VCA  GAIN  " + juce::String (ui::nearestEven (fineGain * 100.0)) + "%", "" },
        { "no further than the top", zeroGain, [&] { drag (knobAt (vcaId, 0), up (knobAt (vcaId, 0), 400)); },
          [&] { EXPECT_FLOAT_EQ (gain(), 2.0f); }, "VCA  GAIN  200%", "" },
        { "no further than the bottom", zeroGain, [&] { drag (knobAt (vcaId, 0), up (knobAt (vcaId, 0), -100)); },
          [&] { EXPECT_FLOAT_EQ (gain(), 0.0f); }, "", "" },
        { "pressed and let go", {}, [&] { click (knobAt (vcaId, 0)); }, [&] { EXPECT_FLOAT_EQ (gain(), 1.0f); }, "", "" },
        { "a front knob turns its front row", {}, [&] { drag (knobAt (filterId, 1), up (knobAt (filterId, 1), 40)); },
          [&]
          {
              // The tolerance is a ten-thousandth of the value, as the cutoff is read back from a
              // parameter and not from the module.
              EXPECT_NEAR (plain (cutoffRow()), turnedCutoff, turnedCutoff * 1.0e-4f);
              EXPECT_TRUE (processor->rack == makeDefaultRack());   // the rack keeps its own copy
          },
          "FILTER  CUTOFF  " + ui::knobValueText (typeFilter, 1, turnedCutoff, 0.0f), "" },
        { "a front knob pressed and let go", {}, [&] { click (knobAt (filterId, 1)); }, [] {}, "", "" },
        { "a stepped knob lands on steps", [&] { place (typeDivide, 4, 2); },
          [&] { drag (knobAt (10, 0), up (knobAt (10, 0), 53)); },
          [&]
          {
              // The first module placed in the default patch gets id 10, which is why the tables
              // name it by that number.
              const float v = module (10).p[0];
              EXPECT_EQ (v, std::round (v));
              EXPECT_GT (v, 2.0f);
          },
          "DIVIDE  DIVIDE  " + juce::String (ui::nearestEven (turnedDivide)), "" },
        { "its module taken away during the turn", {},
          [&]
          {
              // The drag goes on after its module is gone. The later points are measured from
              // FILTER's knob, because the VCA has none left to ask for, and they must not start
              // turning that knob either.
              press (knobAt (vcaId, 0));
              dragTo (up (knobAt (vcaId, 0), 20));
              auto rack = processor->rack;
              rack.patches[0].modules.erase (rack.patches[0].modules.begin() + vcaId - 1);
              processor->setRackLive (rack);
              // Without this the removal itself would differ from the rack kept at the press and
              // could pass for a change made by the gesture.
              view->rackAtPress = processor->rack;
              dragTo (up (knobAt (filterId, 1), 80));
              release (up (knobAt (filterId, 1), 80));
          },
          [&] { EXPECT_EQ (ui::findModule (shown(), vcaId), nullptr); }, "", "" },
    });
}

TEST_F (RackGestures, ADragShowsTheKnobOnTheHelpLineAndLeavesItThere)
{
    press (knobAt (vcaId, 0));
    EXPECT_EQ (view->dragMode, RackView::knobGesture);
    EXPECT_EQ (view->dragKnob, 0);
    // startValue is the knob's position and not its value: a gain of 1 out of 2 sits at 0.5. The
    // 40 px that follow add 0.25, and position 0.75 is a gain of 1.5.
    EXPECT_FLOAT_EQ (view->startValue, 0.5f);
    dragTo (up (knobAt (vcaId, 0), 40));
    EXPECT_EQ (view->hint, "VCA  GAIN  150%");
    EXPECT_EQ (steps(), 0);   // live until the release
    EXPECT_FLOAT_EQ (vca().p[0], 1.5f);
    EXPECT_TRUE (publishedIsCurrent());
    release (up (knobAt (vcaId, 0), 40));
    EXPECT_EQ (view->hint, "VCA  GAIN  150%");
}

TEST_F (RackGestures, AFrontKnobIsOneChangeGestureOfItsParameter)
{
    // Counts what a host would be told about the parameter during the drag.
    struct Listener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
        int changes = 0, begun = 0, ended = 0;
    } listener;

    auto* cutoff = processor->params[(size_t) frontRow (rowCutoff)];
    cutoff->addListener (&listener);
    // The drag is made of six mouse moves, and each has to arrive as a change of its own between a
    // single begin and a single end.
    drag (knobAt (filterId, 1), up (knobAt (filterId, 1), 60), leftButton(), 6);
    // The listener lives on this test's stack, so it has to be taken off before it goes out of
    // scope.
    cutoff->removeListener (&listener);

    EXPECT_EQ (listener.begun, 1);
    EXPECT_EQ (listener.ended, 1);
    EXPECT_EQ (listener.changes, 6);
    EXPECT_EQ (steps(), 1);
}

TEST_F (RackGestures, WithAGroupChosenAKnobSetsItsMorphReach)
{
    const auto reach = [this] (int id, int knob, int group)
    {
        // Gives 0 when no entry matches, so a zero alone cannot tell a missing entry from one
        // without range.
        for (const auto& t : processor->rack.morphs)
            if (t.layer == 0 && t.module == id && t.param == knob && t.group == group)
                return t.range;
        return 0.0f;
    };

    // With a group chosen, the same 160 px stand for a reach of 1, added to the reach already
    // there: 80 px up give 0.5 and 32 px give 32 / 160 = 0.2. The value of the knob does not move.
    run ({
        { "80 px up in the third group", [&] { chosenGroup = 2; }, [&] { drag (knobAt (vcaId, 0), up (knobAt (vcaId, 0), 80)); },
          [&]
          {
              EXPECT_FLOAT_EQ (reach (vcaId, 0, 2), 0.5f);
              EXPECT_FLOAT_EQ (vca().p[0], 1.0f);   // the knob itself stays
              EXPECT_EQ (view->hint, "MORPH 3  |  REACH +50% OF THE KNOB");
          },
          "MORPH 3  VCA GAIN", "" },
        { "80 px down", [&] { chosenGroup = 2; }, [&] { drag (knobAt (vcaId, 0), up (knobAt (vcaId, 0), -80)); },
          [&]
          {
              EXPECT_FLOAT_EQ (reach (vcaId, 0, 2), -0.5f);
              EXPECT_EQ (view->hint, "MORPH 3  |  REACH -50% OF THE KNOB");
          },
          "MORPH 3  VCA GAIN", "" },
        { "a front knob's reach", [&] { chosenGroup = 0; }, [&] { drag (knobAt (filterId, 1), up (knobAt (filterId, 1), 32)); },
          [&]
          {
              EXPECT_FLOAT_EQ (reach (filterId, 1, 0), 0.2f);
              EXPECT_FLOAT_EQ (plain (frontRow (rowCutoff)), vuro::torvella::getParamSpec (frontRow (rowCutoff)).def);
          },
          "MORPH 1  FILTER CUTOFF", "" },
        { "from a reach back to none", [&] { chosenGroup = 5; addMorph (vcaId, 0, 5, 0.5f); },
          [&] { drag (knobAt (vcaId, 0), up (knobAt (vcaId, 0), -80)); },
          [&]
          {
              // Starting from 0.5, 80 px down end at 0. The entry then has to be removed and not
              // kept with an empty range.
              EXPECT_TRUE (processor->rack.morphs.empty());
              EXPECT_EQ (view->hint, "MORPH 6  |  REACH 0% OF THE KNOB");
          },
          "MORPH 6  VCA GAIN", "" },
        { "MORPH EDIT switched off during the drag", [&] { chosenGroup = 2; },
          [&]
          {
              // The first 40 px set a reach of 0.25. Once the group is off, the further travel
              // changes neither the reach nor the gain, but the release still records what was
              // done.
              press (knobAt (vcaId, 0));
              dragTo (up (knobAt (vcaId, 0), 40));
              chosenGroup = -1;
              dragTo (up (knobAt (vcaId, 0), 120));
              release (up (knobAt (vcaId, 0), 120));
          },
          [&] { EXPECT_FLOAT_EQ (reach (vcaId, 0, 2), 0.25f); }, "MORPH 3  VCA GAIN", "" },
        { "a switch still flips", [&] { chosenGroup = 1; place (typeSine, 2, 2); }, [&] { click (knobAt (10, 2)); },
          [&] { EXPECT_EQ (module (10).p[2], 0.0f); }, "SINE  KEY  OFF", "" },
    });
}

TEST_F (RackGestures, SwitchesFlipOnAClick)
{
    // The two types cover both directions, since SINE's KEY starts on and AD's LOOP starts off.
    run ({
        { "on to off", [&] { place (typeSine, 2, 2); }, [&] { click (knobAt (10, 2)); },
          [&] { EXPECT_EQ (module (10).p[2], 0.0f); }, "SINE  KEY  OFF", "" },
        { "off to on", [&] { place (typeAd, 2, 2); }, [&] { click (knobAt (10, 2)); },
          [&] { EXPECT_EQ (module (10).p[2], 1.0f); }, "AD  LOOP  ON", "" },
    });
}

TEST_F (RackGestures, ADoubleClickTakesAKnobBackToItsStart)
{
    const int cutoffRow = frontRow (rowCutoff);
    // Rows that expect no effect send the double-click event by itself. An ordinary press would
    // already open a choice's menu or flip a switch and hide what the double click does.
    run ({
        { "a knob of the rack", [&] { edit (vcaId, [] (Module& m) { m.p[0] = 0.2f; }); }, [&] { doubleClick (knobAt (vcaId, 0)); },
          [&] { EXPECT_FLOAT_EQ (vca().p[0], 1.0f); }, "VCA  GAIN  START", "" },
        { "a front knob: the table's default", [&] { processor->setParameterPlain (cutoffRow, 5000.0f); },
          [&] { doubleClick (knobAt (filterId, 1)); },
          [&] { EXPECT_FLOAT_EQ (plain (cutoffRow), vuro::torvella::getParamSpec (cutoffRow).def); }, "FILTER  CUTOFF  START", "" },
        { "a choice knob", {}, [&] { view->mouseDoubleClick (event (knobAt (lfoId, 0), {}, 2)); }, [] {}, "", "" },
        { "the OSC's WAVE field", {}, [&] { view->mouseDoubleClick (event (knobAt (oscId, 1), {}, 2)); }, [] {}, "", "" },
        { "a switch", [&] { place (typeSine, 2, 2); }, [&] { view->mouseDoubleClick (event (knobAt (10, 2), {}, 2)); },
          [&] { EXPECT_EQ (module (10).p[2], 1.0f); }, "", "" },
        { "the floor", {}, [&] { view->mouseDoubleClick (event ({ 600, 300 }, {}, 2)); }, [] {}, "", "" },
    });
}

TEST_F (RackGestures, PopupClicksOpenTheMenuOfWhatIsUnderThem)
{
    const auto fill = [this] (int count)
    {
        // The count is the total for the layer, not the number added. The extra VCAs are piled on
        // one cell, as only their number matters and the floor point clicked lies elsewhere.
        auto& p = processor->rack.patches[0];
        for (int i = (int) p.modules.size(); i < count; ++i)
            p.modules.push_back (makeModule (p, typeVca, 7, 3, roleNone));
        processor->publish();
    };
    const auto cutoffRow = frontRow (rowCutoff);

    // A layer with 31 modules still offers the add menu, and one with 32 answers with a status
    // line instead. The click on the VCA uses y 95, below its knobs but inside the box, which ends
    // at 100. An output jack counts as part of its module here, while an input jack takes the
    // click and does nothing.
    run ({
        { "the floor", {}, [&] { click ({ 600, 300 }, rightButton()); }, [] {}, "", "", "ADD A MODULE  (NORTE)" },
        { "the floor with 31 modules", [&] { fill (31); }, [&] { click ({ 600, 300 }, rightButton()); }, [] {}, "", "",
          "ADD A MODULE  (NORTE)" },
        { "the floor with 32 modules", [&] { fill (32); }, [&] { click ({ 600, 300 }, rightButton()); }, [] {}, "",
          "DI RAZUR  |  32 MODULES IS THE MOST A LAYER HOLDS" },
        { "a module", {}, [&] { click (box (vcaId).getCentre().withY (95), rightButton()); }, [] {}, "", "", "VCA" },
        { "an output jack: its module", {}, [&] { click (outputAt (vcaId, 0), rightButton()); }, [] {}, "", "", "VCA" },
        { "ctrl and the left button", {}, [&] { click (titleAt (lfoId), ctrlLeft()); }, [&] { EXPECT_TRUE (view->rackAtPress == Rack {}); },
          "", "", "LFO" },
        { "an input jack: nothing", {}, [&] { click (inputAt (vcaId, 0), rightButton()); }, [] {}, "", "" },
        { "a front knob: its MIDI menu", {}, [&] { click (knobAt (filterId, 1), rightButton()); },
          [&] { EXPECT_EQ (midiTargets, std::vector<int> { cutoffRow }); }, "", "MIDI  |  FROM THE MENU" },
        { "a front knob in a group: its MIDI menu, and it stays in", [&] { chosenGroup = 0; addMorph (filterId, 1, 0, 0.4f); },
          [&] { click (knobAt (filterId, 1), rightButton()); },
          [&]
          {
              // For a front knob the MIDI menu goes before leaving the group, so its morph entry
              // has to survive the click.
              EXPECT_EQ (midiTargets, std::vector<int> { cutoffRow });
              EXPECT_EQ (processor->rack.morphs.size(), 1u);
          },
          "", "MIDI  |  FROM THE MENU" },
        { "a knob of the group leaves it", [&] { chosenGroup = 0; addMorph (vcaId, 0, 0, 0.4f); addMorph (vcaId, 0, 1, 0.3f); },
          [&] { click (knobAt (vcaId, 0), rightButton()); },
          [&]
          {
              // The knob was in groups 0 and 1, and only the entry of the chosen group may go.
              ASSERT_EQ (processor->rack.morphs.size(), 1u);
              EXPECT_EQ (processor->rack.morphs[0].group, 1);
          },
          "MORPH 1  GAIN  OUT", "MORPH 1  |  THIS KNOB IS OUT OF THE GROUP" },
        { "a knob outside the group: nothing", [&] { chosenGroup = 3; addMorph (vcaId, 0, 0, 0.4f); },
          [&] { click (knobAt (vcaId, 0), rightButton()); }, [] {}, "", "" },
        { "a knob without a group: nothing", {}, [&] { click (knobAt (vcaId, 0), rightButton()); }, [] {}, "", "" },
    });
}

TEST_F (RackGestures, LeftPressesOnInputsAndChoicesOpenTheirMenus)
{
    // These presses open a menu instead of starting a drag. A chosen group does not change that
    // for WAVE, which gets no reach.
    run ({
        { "an input", {}, [&] { click (inputAt (vcaId, 1)); }, [] {}, "", "", "VCA  CTRL" },
        { "a choice knob", {}, [&] { click (knobAt (lfoId, 0)); }, [] {}, "", "", "LFO  WAVE" },
        { "the OSC's WAVE", {}, [&] { click (knobAt (oscId, 1)); }, [] {}, "", "", "OSC  WAVE" },
        { "the OSC's WAVE in a group", [&] { chosenGroup = 4; }, [&] { click (knobAt (oscId, 1)); }, [] {}, "", "", "OSC  WAVE" },
    });
}

TEST_F (RackGestures, TheAddMenuKeepsTheCellUnderTheClick)
{
    click ({ 700, 300 }, rightButton());
    // Guards lastMenu() below, which needs a menu to have been opened.
    ASSERT_EQ (view->menus.size(), 1u);
    // Menu ids are the type plus one, because JUCE reports a result of 0 when a menu is dismissed.
    lastMenu().chosen (typeMix + 1);
    const auto& added = shown().modules.back();
    EXPECT_EQ (added.type, typeMix);
    // The point (700, 300) lies in cell (4, 2), which is free in the default patch, so the module
    // lands there without a search through the rings.
    EXPECT_EQ (juce::Point<float> (added.x, added.y), juce::Point<float> (4, 2));
}
