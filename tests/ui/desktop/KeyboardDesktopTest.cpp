#include "../EditorFixture.h"

#include "params/MainRows.h"
#include "presets/FactoryBank.h"
#include "presets/UserPresets.h"
#include "processor/MidiMap.h"
#include "support/gui/DesktopWait.h"
#include "support/gui/MenuPick.h"
#include "support/gui/MouseDriver.h"
#include "ui/look/Skin.h"

#include <gtest/gtest.h>

// Where the keys go on a desktop without a window manager (this one): after a menu or a panel
// comes and goes, the window still hears them.
namespace
{
using namespace vt::test;
using vuro::torvella::Skin;

class KeyboardDesktop : public EditorFixture
{
protected:
    void SetUp() override
    {
        editor = openEditor();
        mouse = std::make_unique<MouseDriver> (*editor);   // in a window of its own, which has the keyboard
        pump (30);
        editor->grabKeyboardFocus();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        mouse.reset();
        editor.reset();
    }

    /** The window has the keyboard, and the editor or something inside it has the keys. */
    bool keysReachTheEditor() const { return editor->getPeer()->isFocused() && editor->hasKeyboardFocus (true); }

    /** A key pressed on the window's keyboard. */
    void press (const juce::KeyPress& key) const { editor->getPeer()->handleKeyPress (key); }

    /** Picks the item `text` of the open menu with the mouse, as a hand would: onto it, a
        moment there, press and release. */
    static void pickWithTheMouse (juce::Component& menu, const juce::String& text)
    {
        auto* item = findMenuItem (menu, text);
        ASSERT_NE (item, nullptr) << text;

        auto* peer = menu.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = peer->globalToLocal (item->getScreenBounds().getCentre().toFloat());
        const auto send = [peer, at] (juce::ModifierKeys mods) {
            juce::ModifierKeys::currentModifiers = mods;   // the menu reads the buttons from here, as from a real pointer
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        };
        send ({});
        pump (300);   // a menu takes no release in the first moments after it opened
        send (juce::ModifierKeys::leftButtonModifier);
        pump (30);
        send ({});
    }

    /** Opens the view menu on the screen, picks the skin `text` with the mouse and waits until
        the menu is gone and the skin is `skin`. */
    void pickSkin (const juce::String& text, Skin skin)
    {
        editor->showViewMenu();
        juce::Component* menu = nullptr;
        ASSERT_TRUE (waitFor ([&] { return (menu = openMenuWindow()) != nullptr && menu->getWidth() > 0; }));
        pickWithTheMouse (*menu, text);
        ASSERT_TRUE (waitFor ([&] { return vuro::torvella::currentSkin() == skin && openMenuWindow() == nullptr; }));
    }

    /** A window of its own that takes the keys and closes on Escape, launched as the audio
        device dialog is; `content` is what it holds. */
    static juce::DialogWindow* launchDeviceDialog (juce::Component*& content)
    {
        content = new juce::Component();
        content->setWantsKeyboardFocus (true);
        content->setSize (300, 200);
        juce::DialogWindow::LaunchOptions options;
        options.content.setOwned (content);
        options.dialogTitle = "Audio/MIDI Settings";
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = false;
        return options.launchAsync();
    }

    /** Waits until `dialog` has the keyboard, gives `content` the keys, presses Escape there and
        waits until no dialog is open. */
    static void escapeFrom (juce::Component& dialog, juce::Component& content)
    {
        ASSERT_TRUE (waitFor ([&] { return dialog.getPeer() != nullptr && dialog.getPeer()->isFocused(); }));
        content.grabKeyboardFocus();
        pump (100);
        dialog.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (waitFor ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    }

    std::unique_ptr<VuroTorvellaEditor> editor;
    std::unique_ptr<MouseDriver> mouse;
};

TEST_F (KeyboardDesktop, HistoryOpensWithoutTakingTheKeysAndEscapeClosesIt)
{
    ASSERT_TRUE (waitFor ([&] { return keysReachTheEditor(); }));
    ASSERT_TRUE (editor->hasKeyboardFocus (false));

    editor->toggleHistory();
    ASSERT_NE (editor->historyPanel, nullptr);
    EXPECT_FALSE (editor->historyPanel->hasKeyboardFocus (true));
    EXPECT_TRUE (editor->hasKeyboardFocus (false));

    press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (waitFor ([&] { return editor->historyPanel == nullptr; }));
}

TEST_F (KeyboardDesktop, AfterAMenuItemIsPickedTheKeysComeBackToTheWindow)
{
    ASSERT_TRUE (waitFor ([&] { return keysReachTheEditor(); }));

    pickSkin ("NOCHE", Skin::noche);
    ASSERT_EQ (vuro::torvella::currentSkin(), Skin::noche);

    EXPECT_TRUE (waitFor ([&] { return keysReachTheEditor(); }));
    press (juce::KeyPress ('2', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ (editor->page, 1);
}

TEST_F (KeyboardDesktop, AfterADialogClosesTheKeysComeBackToTheWindow)
{
    editor->toggleVuroPad();
    ASSERT_NE (editor->padPanel, nullptr);
    ASSERT_TRUE (waitFor ([&] { return keysReachTheEditor(); }));

    editor->padPanel->askTemplateName();
    juce::Component* dialog = nullptr;
    ASSERT_TRUE (waitFor ([&] { return (dialog = juce::Component::getCurrentlyModalComponent()) != nullptr; }));
    ASSERT_TRUE (waitFor ([&] { return dialog->getPeer() != nullptr && dialog->getPeer()->isFocused(); }));
    pump (100);
    dialog->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));   // CANCEL
    ASSERT_TRUE (waitFor ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));

    EXPECT_TRUE (waitFor ([&] { return keysReachTheEditor(); }));
    press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (waitFor ([&] { return editor->padPanel == nullptr; }));
}

TEST_F (KeyboardDesktop, AfterASkinPickedFromTheMenuWithThePadOpenEscapeAndTheControlKeysStillWork)
{
    editor->toggleVuroPad();
    ASSERT_NE (editor->padPanel, nullptr);
    ASSERT_TRUE (waitFor ([&] { return keysReachTheEditor(); }));

    pickSkin ("ROJO", Skin::rojo);
    ASSERT_EQ (vuro::torvella::currentSkin(), Skin::rojo);
    ASSERT_NE (editor->padPanel, nullptr);   // made again in the new skin

    EXPECT_TRUE (waitFor ([&] { return keysReachTheEditor(); }));
    press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (waitFor ([&] { return editor->padPanel == nullptr; }));

    press (juce::KeyPress ('2', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ (editor->page, 1);
    press (juce::KeyPress ('0', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ (editor->page, -1);
}

TEST_F (KeyboardDesktop, EscapeWithALearnArmedCancelsOnlyTheLearnAndASecondEscapeClosesThePanelThatHasTheKeys)
{
    ASSERT_NE (processor->midiMap, nullptr);
    const struct
    {
        const char* name;
        juce::Button& key;
        std::function<juce::Component*()> panel;
    } panels[] = {
        { "RANDOM", editor->randomKey, [this] { return editor->randomDock.get(); } },
        { "RESET", editor->resetKey, [this] { return editor->resetPanel.get(); } },
        { "PAD", editor->padKey, [this] { return editor->padPanel.get(); } },
    };

    for (const auto& p : panels)
    {
        SCOPED_TRACE (p.name);
        mouse->click (p.key, p.key.getLocalBounds().getCentre().toFloat());
        ASSERT_NE (p.panel(), nullptr);
        ASSERT_TRUE (waitFor ([&] { return keysReachTheEditor() && p.panel()->hasKeyboardFocus (true); }));

        processor->midiMap->learnTarget.store (vuro::torvella::row::cutoff);
        press (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);
        pump (100);
        ASSERT_NE (p.panel(), nullptr) << "the first Escape cancels only the learn";

        press (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_TRUE (waitFor ([&] { return p.panel() == nullptr; }));
    }
}

TEST_F (KeyboardDesktop, AfterAPickFromASubmenuCtrlZUndoesIt)
{
    ASSERT_TRUE (waitFor ([&] { return keysReachTheEditor(); }));
    vuro::compat::flushParameterState (processor->apvts);
    processor->undoManager.clearUndoHistory();

    // SHORE B > A FACTORY PRESET > the last category > its last sound.
    const auto& last = vuro::torvella::getFactoryPresets().back();
    const auto category = vuro::torvella::presets::categoryTitle (last.category);
    ASSERT_NE (category, last.name);
    editor->balundaStrip.showShoreMenu (1);
    ASSERT_TRUE (pickFromMenus ({ "A FACTORY PRESET", category, last.name }));
    ASSERT_TRUE (waitFor ([&] { return openMenuWindows().isEmpty() && processor->undoManager.canUndo(); }))
        << openMenuWindows().size() << " menus open, shore B " << (processor->shores[1].has_value() ? processor->shores[1]->name : "empty");

    EXPECT_TRUE (waitFor ([&] { return keysReachTheEditor(); }));
    press (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_TRUE (processor->undoManager.canRedo());
}

TEST_F (KeyboardDesktop, AfterADialogThatHadTheKeysClosesWithEscapeTheWindowHasThemAgain)
{
    ASSERT_TRUE (waitFor ([&] { return keysReachTheEditor(); }));

    juce::Component* content = nullptr;
    auto* dialog = launchDeviceDialog (content);
    ASSERT_NE (dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE (escapeFrom (*dialog, *content));

    EXPECT_TRUE (waitFor ([&] { return keysReachTheEditor(); }));
    press (juce::KeyPress ('2', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ (editor->page, 1);
}

// The application's window holds the editor beside a button of its own (Options) that opens the
// device dialog. When the dialog has closed, the window's focus-in comes when the window system
// gets to it, later under load than on a quiet machine, and hands the keys back to that button,
// which had them before: the keys still reach the editor.
TEST_F (KeyboardDesktop, AKeyFocusInThatComesLateAfterTheDialogClosedLeavesTheKeysWithTheEditor)
{
    mouse.reset();
    juce::Component window;
    juce::TextButton options ("Options");
    window.addAndMakeVisible (options);
    window.addAndMakeVisible (*editor);
    options.setBounds (0, 0, 80, 24);
    editor->setTopLeftPosition (0, 30);
    window.setSize (editor->getWidth(), editor->getBottom());
    mouse = std::make_unique<MouseDriver> (window);
    pump (30);
    editor->grabKeyboardFocus();
    ASSERT_TRUE (waitFor ([&] { return keysReachTheEditor(); }));

    juce::Component* content = nullptr;
    options.onClick = [&] { launchDeviceDialog (content); };
    mouse->click (options, options.getLocalBounds().getCentre().toFloat());
    ASSERT_NE (content, nullptr);
    ASSERT_NO_FATAL_FAILURE (escapeFrom (*content->getTopLevelComponent(), *content));
    ASSERT_TRUE (waitFor ([&] { return keysReachTheEditor(); }));

    // The late focus-in: the window hands the keys to what had them before the dialog opened.
    pump (1000);
    options.grabKeyboardFocus();
    EXPECT_TRUE (waitFor ([&] { return keysReachTheEditor(); }));
    press (juce::KeyPress ('2', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ (editor->page, 1);

    mouse.reset();
    window.removeChildComponent (editor.get());
}
} // namespace
