/*
 * Opens MIDI menus as real popup windows, walks them with key presses and checks what reaches the
 * processor and the status text. A menu and its effects arrive through the message loop, so the
 * tests poll with waitFor instead of looking once. The fixture supplies a window, the component a
 * menu is anchored to and a list for the messages a menu reports.
 */
#include "support/gui/DesktopWait.h"
#include "ui/EditorFixture.h"

#include "params/Destinations.h"
#include "params/MainRows.h"
#include "processor/MidiMap.h"
#include "ui/editor/MidiMenu.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vt::test;
namespace row = vuro::torvella::row;

namespace
{
/** The MIDI menu shown for real at a component of a window, and picked with the keyboard. */
class MidiMenuDesktop : public EditorFixture
{
protected:
    MidiMenuDesktop()
    {
        window.setBounds (100, 100, 300, 200);
        anchor->setBounds (20, 20, 40, 40);
        window.addAndMakeVisible (*anchor);
        window.addToDesktop (0);
        window.setVisible (true);
        for (int lane = 0; lane < row::numLanes; ++lane)
            setPlain (row::laneDest (lane), 0.0f);
    }

    ~MidiMenuDesktop() override
    {
        // Runs before the members are destroyed, so a menu left open by a failed assertion, or by
        // the test that only opens one, is dismissed while the window still exists.
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
    }

    /** Walks the open menu down `steps` items and picks that one. */
    static void pick (juce::Component& menu, int steps)
    {
        // No item is highlighted at first, so the first down key lands on item one: `steps` counts
        // from 1.
        for (int i = 0; i < steps; ++i)
            menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    juce::Component window;
    // Held by pointer so that a test can destroy it while the menu is still open.
    std::unique_ptr<juce::Component> anchor = std::make_unique<juce::Component>();
    juce::StringArray said;
};

TEST_F (MidiMenuDesktop, TheFirstItemOfAKnobsMenuSendsItToLaneOne)
{
    vuro::torvella::ui::showMidiMenu (*processor, row::cutoff, anchor.get(), [this] (const juce::String& s) { said.add (s); });

    juce::Component* menu = nullptr;
    ASSERT_TRUE (waitFor ([&] { return (menu = openMenuWindow()) != nullptr; }));
    pick (*menu, 1);

    EXPECT_TRUE (waitFor ([&] { return (int) plain (row::laneDest (0)) == vuro::torvella::findDest ("CUTOFF"); }));
}

TEST_F (MidiMenuDesktop, AChoiceAfterTheControlIsGoneDoesNothing)
{
    vuro::torvella::ui::showMidiMenu (*processor, row::hold, anchor.get(), [this] (const juce::String& s) { said.add (s); });

    juce::Component* menu = nullptr;
    ASSERT_TRUE (waitFor ([&] { return (menu = openMenuWindow()) != nullptr; }));
    anchor.reset();
    pick (*menu, 1);   // MIDI LEARN

    EXPECT_TRUE (waitFor ([] { return openMenuWindow() == nullptr; }));
    // Gives a late callback time to run before the checks that nothing changed; -1 means that no
    // row is being learned.
    pump (100);
    EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);
    EXPECT_TRUE (said.isEmpty());
}

TEST_F (MidiMenuDesktop, ThePadHookOffersTheFourAxes)
{
    auto editor = openEditor();
    editor->padMidiMenu ({ 2, 0 }, "WXYZ", anchor.get());

    juce::Component* menu = nullptr;
    ASSERT_TRUE (waitFor ([&] { return (menu = openMenuWindow()) != nullptr; }));
    pick (*menu, 2);   // MIDI LEARN WXYZ X, the second axis handed over

    // The status text is read below with no wait of its own, so it has to be in place by the time
    // the learn target shows.
    EXPECT_TRUE (waitFor ([&] { return processor->midiMap->learnTarget.load() == 615; }));
    EXPECT_EQ (editor->statusText, "MIDI LEARN  |  WXYZ X  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER");
}
TEST_F (MidiMenuDesktop, EveryMidiMenuTheEditorHandsOutLearnsItsRow)
{
    auto editor = openEditor();
    auto say = [this] (const juce::String& s) { said.add (s); };
    const struct
    {
        const char* who;
        std::function<void()> open;
    } callers[] = {
        { "THE TORVELLA's page", [&] { editor->torvellaView.midiMenu (row::hold, anchor.get()); } },
        { "a wind's front picture", [&] { editor->tolvaneView.midiMenu (row::hold, anchor.get()); } },
        { "DI RAZUR", [&] { editor->rackView.midiMenu (row::hold, anchor.get(), say); } },
        { "the editor's own right click", [&] { editor->openMidiMenu (row::hold, anchor.get()); } },
    };

    for (const auto& caller : callers)
    {
        // The callers all ask for the same row, so without this reset the value left by one pass
        // would satisfy the next pass's wait at once.
        processor->midiMap->learnTarget.store (-1);
        caller.open();

        juce::Component* menu = nullptr;
        ASSERT_TRUE (waitFor ([&] { return (menu = openMenuWindow()) != nullptr; })) << caller.who;
        pick (*menu, 1);   // MIDI LEARN

        EXPECT_TRUE (waitFor ([&] { return processor->midiMap->learnTarget.load() == row::hold; })) << caller.who;
        // The old menu must be gone before the next pass, or openMenuWindow could return it in
        // place of the new one.
        EXPECT_TRUE (waitFor ([] { return openMenuWindow() == nullptr; })) << caller.who;
    }
}

TEST_F (MidiMenuDesktop, AVariationButtonsMenuOpens)
{
    auto editor = openEditor();
    editor->openVariationMenu (1);
    EXPECT_TRUE (waitFor ([] { return openMenuWindow() != nullptr; }));
}
} // namespace
