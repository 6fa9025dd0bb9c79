/*
 * Feeds made-up mouse events to the editor and checks where a popup click is routed and what a
 * vertical drag does to a knob's morph reach. The base fixture swaps the editor's menu openers for
 * recorders, so a press leaves a short text instead of a menu. The table-driven part asks the
 * editor for the route first, then sends the same press and compares the recorded text and the
 * gesture count. The drag part places one knob on the canvas, sends press, drag and release in
 * that order, and reads the result back from the processor and its undo history.
 */
#include "EditorFixture.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "platform/JuceAdapter.h"
#include "processor/HistoryNames.h"
#include "ui/editor/FrontTable.h"
#include "ui/look/ControlProperties.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
namespace row = vuro::torvella::row;
namespace property = vuro::torvella::property;
using Route = VuroTorvellaEditor::PopupRoute;

class EditorMouse : public vt::test::EditorFixture
{
protected:
    EditorMouse()
    {
        editor = openEditorOnEmptyHistory();

        // Each recorder writes the menu's kind and number as text, such as "variation 2", so one
        // string comparison shows both which menu was asked for and with what value.
        editor->openVariationMenu = [this] (int slot) { opened = "variation " + juce::String (slot); };
        editor->openMidiMenu = [this] (int target, juce::Component* anchor) {
            opened = "midi " + juce::String (target);
            openedAt = anchor;
        };
        editor->openModuleMenu = [this] (int zone) { opened = "module " + juce::String (zone); };
    }

    /** A press at `at` (in `c`'s own coordinates) with `mods`, as the editor hears it. */
    void press (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
    {
        editor->mouseDown (vt::test::mouseEventAt (c, at, mods));
    }

    std::unique_ptr<VuroTorvellaEditor> editor;
    juce::String opened;
    // Written by the MIDI recorder alone and not cleared between presses, so it means something
    // only after a press that asked for the MIDI menu.
    juce::Component* openedAt = nullptr;
};

using Extras = std::vector<std::unique_ptr<juce::Component>>;

// One row of the routing table: where to press, the route expected and the text the recorders
// should hold afterwards.
struct RouteCase
{
    const char* what;
    int page;
    // A function rather than a reference, because the table is built without an editor; it runs
    // inside the test and may also prepare components there.
    std::function<juce::Component& (VuroTorvellaEditor&, Extras&)> target;
    juce::Point<float> at;
    Route::Kind kind;
    // Compared only for kinds that carry a menu number; the goOn and rackView rows hold -1 as a
    // filler.
    int value;
    const char* opened;   // what the press opened; empty: nothing, and the press went on
};

/** A component placed inside another for one case, kept in `extras`; a MIDI target only when
    one is given. */
juce::Component& childOf (Extras& extras, juce::Component& parent, const juce::var& midiTarget = {})
{
    // The parent does not own the child: the vector does, and it dies with the test body, before
    // the fixture's editor. The child sits on the heap, so the returned reference stays valid when
    // the vector grows.
    auto& child = *extras.emplace_back (std::make_unique<juce::Component>());
    // An absent property and a negative one differ: without the property the walk goes on to the
    // parent, while -1 stops it.
    if (! midiTarget.isVoid())
        child.getProperties().set (property::midiTarget, midiTarget);
    parent.addAndMakeVisible (child);
    child.setBounds (0, 0, 4, 4);
    return child;
}

class PopupRoutes : public EditorMouse,
                    public ::testing::WithParamInterface<RouteCase>
{
};

// Runs each row twice, as a right click and as a ctrl-left click, which must behave alike. The
// route is checked through routePopup and then through a real mouseDown, so the decision and what
// the editor does with it are both covered.
TEST_P (PopupRoutes, ARightClickGoesToTheFirstMenuThatTakesIt)
{
    const auto& c = GetParam();
    SCOPED_TRACE (c.what);
    // The page comes before the target, since the same canvas is routed differently by page: bare
    // canvas inside a section opens a module menu on page -1 and nothing on page 1.
    editor->showPage (c.page);
    Extras extras;
    auto& target = c.target (*editor, extras);

    for (auto mods : { vt::test::rightButton(), vt::test::ctrlLeft() })
    {
        // Without this the second press could pass on the text left by the first.
        opened.clear();
        const auto route = editor->routePopup (vt::test::mouseEventAt (target, c.at, mods));
        EXPECT_EQ (route.kind, c.kind);
        if (c.kind != Route::goOn && c.kind != Route::rackView)
        {
            EXPECT_EQ (route.value, c.value);
        }

        // Read afresh in each round, because a press that goes on has already raised the count
        // once in the round before.
        const int count = editor->gestureCount;
        press (target, c.at, mods);
        EXPECT_EQ (opened, juce::String (c.opened));
        const bool wentOn = c.kind == Route::goOn;
        EXPECT_EQ (editor->gestureCount, count + (wentOn ? 1 : 0));   // a snapshot only when the press went on
        if (c.kind == Route::midiMenu)
        {
            EXPECT_EQ (openedAt, &target);   // anchored at the clicked component
        }
    }
}

// The rows also fix the precedence: a VARIATION button beats its own MIDI target, and DI RAZUR
// beats the target of anything inside it. Expected texts use literal numbers, so "midi 293" fails
// if the row of osc1Level moves, even though the value column would follow it.
INSTANTIATE_TEST_SUITE_P (
    Kinds, PopupRoutes,
    ::testing::Values (
        RouteCase { "a VARIATION button, whatever its MIDI target", 0,
                    [] (VuroTorvellaEditor& e, [[maybe_unused]] Extras& x) -> juce::Component& {
                        // Gives the button a competing MIDI target; the row would prove nothing
                        // about precedence without one.
                        e.variationButtons[2].getProperties().set (property::midiTarget, 100005);
                        return e.variationButtons[2];
                    },
                    { 2, 2 }, Route::variationMenu, 2, "variation 2" },
        RouteCase { "DI RAZUR itself", 0, [] (VuroTorvellaEditor& e, [[maybe_unused]] Extras& x) -> juce::Component& { return e.rackView; }, { 40, 40 },
                    Route::rackView, -1, "" },
        RouteCase { "anything inside DI RAZUR, even with a MIDI target", 0,
                    [] (VuroTorvellaEditor& e, [[maybe_unused]] Extras& x) -> juce::Component& { return childOf (x, e.rackView, 300); }, { 1, 1 }, Route::rackView,
                    -1, "" },
        RouteCase { "a knob", -1, [] (VuroTorvellaEditor& e, [[maybe_unused]] Extras& x) -> juce::Component& { return e.osc1Level; }, { 3, 3 }, Route::midiMenu,
                    row::osc1Level, "midi 293" },
        RouteCase { "a part of a control: the walk finds the control's target", -1,
                    [] (VuroTorvellaEditor& e, [[maybe_unused]] Extras& x) -> juce::Component& { return childOf (x, e.wave3Table); }, { 1, 1 }, Route::midiMenu,
                    row::wave3Table, "midi 305" },
        RouteCase { "a negative target ends the walk: no menu", -1,
                    [] (VuroTorvellaEditor& e, [[maybe_unused]] Extras& x) -> juce::Component& {
                        // The press lands on an inner child without a target, walks up to this
                        // holder and stops at -1. On the canvas that point is (101, 201), where a
                        // walk that went on could end in a module menu.
                        auto& holder = childOf (x, e.content, -1);
                        holder.setBounds (100, 200, 4, 4);   // inside section 01 of the canvas
                        return childOf (x, holder);
                    },
                    { 1, 1 }, Route::goOn, -1, "" },
        RouteCase { "THE TORVELLA page's canvas inside section 01", -1,
                    [] (VuroTorvellaEditor& e, [[maybe_unused]] Extras& x) -> juce::Component& { return e.content; }, { 30.5f, 120.9f }, Route::moduleMenu, 0,
                    "module 0" },
        RouteCase { "inside section 13 (LFO)", -1, [] (VuroTorvellaEditor& e, [[maybe_unused]] Extras& x) -> juce::Component& { return e.content; },
                    { 1175, 1023 }, Route::moduleMenu, 12, "module 12" },
        RouteCase { "the gap between two sections", -1, [] (VuroTorvellaEditor& e, [[maybe_unused]] Extras& x) -> juce::Component& { return e.content; },
                    { 744, 300 }, Route::goOn, -1, "" },
        RouteCase { "section 14 has no zone", -1, [] (VuroTorvellaEditor& e, [[maybe_unused]] Extras& x) -> juce::Component& { return e.content; },
                    { 600, 1040 }, Route::goOn, -1, "" },
        RouteCase { "the header", -1, [] (VuroTorvellaEditor& e, [[maybe_unused]] Extras& x) -> juce::Component& { return e.content; }, { 600, 60 },
                    Route::goOn, -1, "" },
        RouteCase { "a wind page's bare canvas", 1, [] (VuroTorvellaEditor& e, [[maybe_unused]] Extras& x) -> juce::Component& { return e.content; },
                    { 100, 200 }, Route::goOn, -1, "" }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });

TEST_F (EditorMouse, APressThatGoesOnOpensAnUnnamedStepThatALeftPressOnAKnobAlsoOpens)
{
    editor->showPage (1);
    // A right click on bare canvas takes the goOn route, so it starts an undo step like an
    // ordinary press. The step holds no action until a parameter changes.
    press (editor->content, { 100, 200 }, vt::test::rightButton());
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 0);   // a new step waits
    setPlain (row::osc1Level, 0.3f);
    // JUCE moves parameter values into the state tree on a timer; flushing now lets the undo
    // manager see the change before the checks.
    vuro::compat::flushParameterState (processor->apvts);
    EXPECT_EQ (processor->undoManager.getCurrentTransactionName(), "");
    EXPECT_GT (processor->undoManager.getNumActionsInCurrentTransaction(), 0);
    EXPECT_TRUE (opened.isEmpty());
}

//==============================================================================
// MORPH EDIT: a vertical drag on a FRONT knob sets its reach in the chosen group.

class MorphReach : public EditorMouse
{
protected:
    MorphReach()
    {
        editor->showPage (0);
        editor->morphEdit = true;
        // Groups count from 0 here and from 1 in texts, so group 2 reads "MORPH 3".
        editor->morphGroup = 2;

        // NORTE's CUTOFF knob, on the canvas where the drag starts.
        size_t index = 0;
        // Looks the knob up by its k, so the test does not depend on its place in the table. The
        // loop has no end check and needs an entry with k 23; the index found also addresses the
        // panel's knobs.
        while (vuro::torvella::ui::front::knobs[index].k != 23)
            ++index;
        knob = &editor->fronts[0].knobs[index];
        // The 40 by 40 square at (500, 400) has its middle at (520, 420), which is `start`.
        knob->setBounds (500, 400, 40, 40);
        knob->setVisible (true);
        // Replaces the whole list, so this knob is the only one a press can hit.
        editor->morphKnobs = { { knob, cutoffRow } };
    }

    void pressAt (juce::Point<float> at, juce::ModifierKeys mods = vt::test::leftButton())
    {
        editor->mouseDown (vt::test::mouseEventAt (editor->content, at, mods));
    }
    void dragTo (juce::Point<float> at, juce::ModifierKeys mods = vt::test::leftButton())
    {
        // Passes `start` as the place of the press, so each drag event is a distance from there
        // and not from the previous event.
        editor->mouseDrag (vt::test::mouseEventAt (editor->content, at, mods, start));
    }
    void releaseAt (juce::Point<float> at) { editor->mouseUp (vt::test::mouseEventAt (editor->content, at, vt::test::leftButton(), start)); }

    // The reach as a signed share of the knob's travel, from -1 to 1, for the group chosen in the
    // constructor.
    float reach() const { return processor->getParamMorph (cutoffRow, 2); }

    static constexpr int cutoffRow = row::wind (0, 23);
    const juce::Point<float> start { 520.0f, 420.0f };
    juce::Slider* knob = nullptr;
};

// Up is positive: 80 units give 80 / 160 = 0.5, and with shift 400 units give 400 / 800 = 0.5,
// five times finer. The drags replace each other instead of adding up, since 80 down after these
// gives -0.5 and not 0.
TEST_F (MorphReach, EightyUnitsUpIsHalfTheKnobAndFourHundredWithShift)
{
    const int count = editor->gestureCount;
    pressAt (start);
    EXPECT_EQ (editor->morphDragKnob, knob);
    EXPECT_EQ (editor->gestureCount, count);   // a morph drag is not a gesture

    dragTo (start.translated (0, -80));
    EXPECT_NEAR (reach(), 0.5f, 1.0e-6f);
    const auto name = vuro::torvella::getParamSpec (cutoffRow).name;
    EXPECT_EQ (editor->statusText, "MORPH 3  |  " + name + "  |  REACH +50% OF THE KNOB");

    dragTo (start.translated (0, -400), vt::test::shiftLeft());
    EXPECT_NEAR (reach(), 0.5f, 1.0e-6f);

    dragTo (start.translated (0, 80));
    EXPECT_NEAR (reach(), -0.5f, 1.0e-6f);
    EXPECT_EQ (editor->statusText, "MORPH 3  |  " + name + "  |  REACH -50% OF THE KNOB");

    // 1000 / 160 is 6.25, far past the end, so the reach must stop at -1 or 1.
    dragTo (start.translated (0, 1000));
    EXPECT_FLOAT_EQ (reach(), -1.0f);
    dragTo (start.translated (0, -1000));
    EXPECT_FLOAT_EQ (reach(), 1.0f);
    EXPECT_TRUE (editor->morphButtons[2].getToggleState());

    releaseAt (start.translated (0, -1000));
    EXPECT_EQ (editor->morphDragKnob, nullptr);
    // Five drag events must end as one step. The assertion guards the next line, which reads that
    // step's name.
    ASSERT_EQ (processor->undoManager.getUndoDescriptions().size(), 1);
    EXPECT_EQ (vuro::torvella::HistoryNames::labelOf (processor->undoManager.getUndoDescription()), "MORPH 3  " + name);

    processor->undoManager.undo();
    EXPECT_FLOAT_EQ (reach(), 0.0f);   // one step takes the whole drag back
}

TEST_F (MorphReach, ADragBackToWhereItBeganLeavesNoStep)
{
    pressAt (start);
    // 40 units up is a reach of 0.25, so there is a real change for the next drag to take back.
    dragTo (start.translated (0, -40));
    dragTo (start);
    // Zero is written without a sign, unlike "+50%" and "-50%".
    EXPECT_EQ (editor->statusText.fromLastOccurrenceOf ("REACH ", false, false), "0% OF THE KNOB");
    releaseAt (start);
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), 0);
}

TEST_F (MorphReach, NoDragOutsideTheKnobsOnTheTorvellaPageOrWithMorphEditOff)
{
    // Each of the presses below breaks one condition and keeps the others, so a null morphDragKnob
    // has a single cause. This point lies outside the knob's square, which spans 500 to 540 and
    // 400 to 440.
    pressAt ({ 300, 250 });   // beside every knob
    EXPECT_EQ (editor->morphDragKnob, nullptr);
    editor->mouseUp (vt::test::mouseEventAt (editor->content, { 300, 250 }));

    editor->morphEdit = false;
    pressAt (start);
    EXPECT_EQ (editor->morphDragKnob, nullptr);
    editor->mouseUp (vt::test::mouseEventAt (editor->content, start));

    editor->morphEdit = true;
    pressAt (start, vt::test::rightButton());   // a popup click never starts one
    EXPECT_EQ (editor->morphDragKnob, nullptr);
}
} // namespace
