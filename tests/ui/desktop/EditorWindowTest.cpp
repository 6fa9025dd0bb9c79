#include "../EditorFixture.h"

#include "params/MainParams.h"
#include "support/gui/DesktopWait.h"
#include "support/gui/MouseDriver.h"
#include "ui/editor/ComponentProperties.h"
#include "ui/look/ControlProperties.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vt::test;
namespace property = vuro::torvella::property;
namespace heard = vuro::torvella::ui::heard;

namespace
{
class EditorWindow : public EditorFixture
{
protected:
    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
};

TEST_F (EditorWindow, OpensOnTheDesktopShowsItsControlsAndClosesManyTimesInARow)
{
    for (int round = 0; round < 4; ++round)
    {
        auto editor = openEditor();
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        pump (50);
        ASSERT_NE (editor->getPeer(), nullptr);
        EXPECT_TRUE (editor->osc1Pitch.isShowing());
        EXPECT_TRUE (editor->presetButton.isShowing());
        EXPECT_FALSE (editor->fronts[0].knobs[0].isShowing());   // a wind page's control
        if (round % 2 == 1)
            editor->toggleRandomDock();
        editor->timerCallback();
        editor->removeFromDesktop();
    }
    EXPECT_FALSE (processor->onNotice);
}

// The tick asks whether the window shows without a round trip to the window system each time;
// its answer is isShowing()'s in every state of the editor and its parents.
TEST_F (EditorWindow, TheTicksShowingIsIsShowingInEveryState)
{
    auto editor = openEditor();
    juce::Component frame;
    frame.setSize (editor->getWidth(), editor->getHeight());
    auto same = [&editor] (const char* state) {
        for (int tick = 0; tick < 2 * VuroTorvellaEditor::minimisedAskTicks; ++tick)
            ASSERT_EQ (editor->windowShowing(), editor->isShowing()) << state << " tick " << tick;
    };

    same ("on no window");
    EXPECT_FALSE (editor->windowShowing());
    editor->addToDesktop (0);
    editor->setVisible (true);
    pump (30);
    same ("on its own window");
    EXPECT_TRUE (editor->windowShowing());
    editor->setVisible (false);
    same ("hidden");
    editor->setVisible (true);
    same ("shown again");
    editor->removeFromDesktop();
    same ("its window gone");

    frame.addAndMakeVisible (*editor);
    frame.addToDesktop (0);
    frame.setVisible (true);
    pump (30);
    same ("inside a window");
    EXPECT_TRUE (editor->windowShowing());
    frame.setVisible (false);
    same ("inside a hidden window");
    EXPECT_FALSE (editor->windowShowing());
    frame.setVisible (true);
    same ("inside a window shown again");
    frame.removeChildComponent (editor.get());
    frame.removeFromDesktop();
}

TEST_F (EditorWindow, ADoubleClickOrAnAltClickOnAKnobSetsItsRowsDefault)
{
    auto editor = openEditor();
    MouseDriver mouse (*editor);
    pump (30);

    const struct
    {
        VuroTorvellaEditor::Knob* knob;
        int row;
    } knobs[] = { { &editor->osc1Pitch, 289 }, { &editor->wave3Scan, 306 }, { &editor->osc2Level, 298 } };

    // The right click's MIDI menu is recorded here instead of opening over the next clicks.
    std::vector<int> menuTargets;
    editor->openMidiMenu = [&] (int target, juce::Component*) { menuTargets.push_back (target); };

    for (const auto& k : knobs)
    {
        const float def = vuro::torvella::getParamSpec (k.row).def;
        const auto centre = k.knob->getLocalBounds().getCentre().toFloat();

        setPlain (k.row, processor->params[(size_t) k.row]->convertFrom0to1 (0.9f));
        ASSERT_GT (std::abs (plain (k.row) - def), 1e-3f) << k.row;
        mouse.doubleClick (*k.knob, centre);
        EXPECT_NEAR (plain (k.row), def, 1e-4f) << k.row;

        setPlain (k.row, processor->params[(size_t) k.row]->convertFrom0to1 (0.1f));
        mouse.click (*k.knob, centre, juce::ModifierKeys (juce::ModifierKeys::altModifier));
        EXPECT_NEAR (plain (k.row), def, 1e-4f) << k.row;

        // A right click leaves the knob to the menus.
        setPlain (k.row, processor->params[(size_t) k.row]->convertFrom0to1 (0.1f));
        const float before = plain (k.row);
        menuTargets.clear();
        mouse.drag (*k.knob, centre, centre + juce::Point<float> (0.0f, -30.0f), MouseDriver::rightButton());
        EXPECT_FLOAT_EQ (plain (k.row), before) << k.row;
        EXPECT_EQ (menuTargets, std::vector<int> { k.row });
    }
}

// The mouse comes to rest on a knob: its help appears in the editor's own tooltip window after
// 650 ms, not before, at any size of the window. The tooltip window is there only while the
// pointer is over the editor: a live one polls the pointer several times a second.
TEST_F (EditorWindow, AControlsTooltipShowsWhenTheMouseHasRestedOnIt)
{
    for (const int width : { 1020, 1200 })
    {
        auto editor = openEditor();
        editor->setSize (width, width * 1124 / 1200);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_TRUE (vt::test::takeFocus (*editor));   // the application is in front: tooltips are for the front application only
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);

        const auto moveTo = [peer] (juce::Point<int> screen) {
            juce::Desktop::setMousePosition (screen);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (screen.toFloat()), {},
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        };
        // The pointer starts outside the editor.
        moveTo (editor->getScreenBounds().getBottomRight() + juce::Point<int> (40, 40));
        pump (30);
        EXPECT_EQ (editor->tooltips.window(), nullptr) << width;

        auto tipShown = [&editor] {
            const auto* tips = editor->tooltips.window();
            return tips != nullptr && tips->isVisible() && ! tips->getBounds().isEmpty();
        };
        const auto target = editor->osc1Level.localPointToGlobal (juce::Point<int> (17, 17));
        moveTo (target);
        const auto rested = juce::Time::getMillisecondCounter();
        ASSERT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), &editor->osc1Level);
        ASSERT_NE (editor->tooltips.window(), nullptr) << width;
        EXPECT_EQ (editor->tooltips.window()->getParentComponent(), editor.get());

        while (juce::Time::getMillisecondCounter() - rested < 450)
            pump (20);
        EXPECT_FALSE (tipShown()) << width;

        while (! tipShown() && juce::Time::getMillisecondCounter() - rested < 10000)
            pump (20);
        EXPECT_TRUE (tipShown()) << width;
        EXPECT_GE (juce::Time::getMillisecondCounter() - rested, 650u) << width;
        // Beside the knob, inside the window.
        ASSERT_NE (editor->tooltips.window(), nullptr) << width;
        EXPECT_TRUE (editor->getLocalBounds().contains (editor->tooltips.window()->getBounds())) << width;
        EXPECT_EQ (editor->tooltips.window()->getParentComponent(), editor.get());

        // From knob to knob the window stays; out of the editor it goes, and comes back with
        // the pointer.
        const auto* tips = editor->tooltips.window();
        moveTo (editor->osc1Pitch.localPointToGlobal (juce::Point<int> (17, 17)));
        EXPECT_EQ (editor->tooltips.window(), tips) << width;
        moveTo (editor->getScreenBounds().getBottomRight() + juce::Point<int> (40, 40));
        EXPECT_EQ (editor->tooltips.window(), nullptr) << width;
        for (auto* child : editor->getChildren())
            EXPECT_EQ (dynamic_cast<juce::TooltipWindow*> (child), nullptr) << width;
        moveTo (target);
        EXPECT_NE (editor->tooltips.window(), nullptr) << width;
        editor->removeFromDesktop();
    }
}

TEST_F (EditorWindow, HeardMarksFollowWhatTheLastBlockPlayedAndGoWhenItIsStale)
{
    auto editor = openEditor();
    editor->addToDesktop (0);
    editor->setVisible (true);
    pump (30);
    auto& e = *editor;

    const int knobRow = 291;    // OSC 1 WAVE
    const int comboRow = 305;   // WAVE 3 TABLE
    const int toggleRow = 413 + 43;   // NORTE's ARP, not showing on this page: toggles are marked all the same
    setPlain (knobRow, 0.0f);
    setPlain (comboRow, 1.0f);
    setPlain (toggleRow, 0.0f);
    const auto ownText = heard::shownComboText (e.wave3Table);
    ASSERT_EQ (ownText, e.wave3Table.getItemText (1));

    auto play = [this] (int row, float value) { processor->shownValues[(size_t) row].store (value); };
    for (int row = 0; row < VuroTorvellaProcessor::numParams; ++row)
        play (row, plain (row));
    play (knobRow, 2.0f);
    play (comboRow, 4.0f);
    play (toggleRow, 1.0f);
    processor->shownAtMs.store (juce::Time::getMillisecondCounter());

    e.writeHeard();
    const auto mark = heard::knobMarkOf (e.osc1Wave);
    ASSERT_TRUE (mark.has_value());
    EXPECT_NEAR (*mark, processor->params[(size_t) knobRow]->convertTo0to1 (2.0f), 1e-6);
    EXPECT_FALSE (e.osc1Pitch.getProperties().contains (property::heard));   // heard as it stands
    EXPECT_EQ (heard::toggleMarkOf (e.fronts[0].arp), true);
    EXPECT_TRUE (vuro::torvella::LookAndFeel::shownOn (e.fronts[0].arp));
    EXPECT_FALSE (e.fronts[0].arp.getToggleState());

    // The combo shows the heard table's name; its selection and the parameter stay.
    EXPECT_TRUE (property::heardDiffers (e.wave3Table));
    EXPECT_EQ (heard::shownComboText (e.wave3Table), e.wave3Table.getItemText (4));
    EXPECT_EQ ((int) e.wave3Table.getSelectedIdAsValue().getValue(), 2);
    EXPECT_FLOAT_EQ (plain (comboRow), 1.0f);
    EXPECT_FALSE (property::heardDiffers (e.wave4Table));

    // A combo not showing is left alone.
    EXPECT_FALSE (e.fronts[0].combos[0].getProperties().contains (property::heard));

    // The audio stops: within one tick every mark is gone and the combo names its own choice.
    processor->shownAtMs.store (juce::Time::getMillisecondCounter() - 1000);
    e.writeHeard();
    EXPECT_FALSE (e.osc1Wave.getProperties().contains (property::heard));
    EXPECT_FALSE (e.fronts[0].arp.getProperties().contains (property::heard));
    EXPECT_FALSE (property::heardDiffers (e.wave3Table));
    EXPECT_EQ (heard::shownComboText (e.wave3Table), ownText);
    EXPECT_EQ (e.wave3Table.getSelectedId(), 2);

    editor->removeFromDesktop();
}
// The tick passes over the heard marks only when what a pass reads has moved (and on the tick
// after): after every kind of change, two ticks leave the marks a whole pass would write.
TEST_F (EditorWindow, TheTicksHeardMarksAreAWholePassesAfterEveryKindOfChange)
{
    auto editor = openEditor();
    editor->addToDesktop (0);
    editor->setVisible (true);
    pump (30);
    auto& e = *editor;

    auto play = [this] (int row, float value) { processor->shownValues[(size_t) row].store (value); };
    for (int row = 0; row < VuroTorvellaProcessor::numParams; ++row)
        play (row, plain (row));
    processor->shownAtMs.store (juce::Time::getMillisecondCounter());

    const auto marks = [&e] {
        juce::StringArray all;
        const auto of = [] (const juce::Component& c) { return c.getProperties()[property::heard].toString() + "|"; };
        for (auto [c, row] : e.heardKnobs)
            all.add (of (*c));
        for (auto [c, row] : e.heardToggles)
            all.add (of (*c));
        for (auto [c, row] : e.heardCombos)
            all.add (of (*c) + heard::shownComboText (*c));
        return all;
    };
    // The shown values go stale 399 ms after their stamp by the real clock: a case that means
    // the audio to be fresh stamps it again right before its ticks, so a slow machine cannot
    // let it go stale between the ticks and the whole pass.
    bool audioFresh = true;
    const auto stampIfFresh = [&] {
        if (audioFresh)
            processor->shownAtMs.store (juce::Time::getMillisecondCounter());
    };
    const auto ticksThenWholePass = [&] (const char* change) {
        stampIfFresh();
        e.timerCallback();
        e.timerCallback();
        const auto ticked = marks();
        e.writeHeard (e.isShowing());
        EXPECT_EQ (ticked, marks()) << change;
    };

    const int knobRow = 291, comboRow = 305, toggleRow = 413 + 43;
    // Knobs marked only while they show: a FRONT knob of NORTE and a lane 3 knob.
    const auto rowOf = [&e] (const juce::Component& knob) {
        for (auto [c, row] : e.heardKnobs)
            if (c == &knob)
                return row;
        return -1;
    };
    const int frontRow = rowOf (e.fronts[0].knobs[0]), laneRow = rowOf (e.lanes[2].amount);
    ASSERT_GE (frontRow, 0);
    ASSERT_GE (laneRow, 0);
    const auto elsewhere = [this] (int row) {
        const auto* p = processor->params[(size_t) row];
        return p->convertFrom0to1 (p->getValue() < 0.5f ? 0.9f : 0.1f);
    };
    const int oscMode = 413 + 6;   // NORTE's OSC MODE: its FRONT's wave names follow it
    const struct
    {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        { "nothing", [] {} },
        { "knobs heard otherwise", [&] { play (knobRow, 2.0f); play (frontRow, elsewhere (frontRow)); play (laneRow, elsewhere (laneRow)); } },
        { "a combo and a toggle heard otherwise", [&] { play (comboRow, 4.0f); play (toggleRow, 1.0f); } },
        { "the knob set to what was heard", [&] { setPlain (knobRow, 2.0f); } },
        { "the audio stale", [&] { audioFresh = false; processor->shownAtMs.store (juce::Time::getMillisecondCounter() - 1000); } },
        { "the audio fresh again", [&] { audioFresh = true; } },
        { "another lane", [&] { e.showLane (2); } },
        { "a wind page", [&] { e.showPage (0); } },
        { "its OSC MODE", [&] { setPlain (oscMode, 2.0f); play (oscMode, 2.0f); } },
        { "DI RAZUR", [&] { e.showRack (true); } },
        { "THE TORVELLA again", [&] { e.showRack (false); e.showPage (-1); } },
        { "hidden", [&] { e.setVisible (false); } },
        { "shown", [&] { e.setVisible (true); } },
    };
    for (const auto& c : changes)
    {
        c.make();
        ticksThenWholePass (c.change);
    }

    // Unchanged ticks read no control at all: a mark taken away stays away until a change.
    play (knobRow, 3.0f);
    ticksThenWholePass ("a knob heard otherwise again");
    ASSERT_TRUE (e.osc1Wave.getProperties().contains (property::heard));
    e.osc1Wave.getProperties().remove (property::heard);
    stampIfFresh();
    e.timerCallback();
    EXPECT_FALSE (e.osc1Wave.getProperties().contains (property::heard));
    play (knobRow, 3.5f);
    stampIfFresh();
    e.timerCallback();
    EXPECT_TRUE (e.osc1Wave.getProperties().contains (property::heard));

    editor->removeFromDesktop();
}
} // namespace
