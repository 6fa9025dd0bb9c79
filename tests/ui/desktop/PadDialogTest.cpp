#include "../EditorFixture.h"

#include "pad/Engine.h"
#include "support/gui/DesktopWait.h"
#include "support/gui/MouseDriver.h"

#include <gtest/gtest.h>

// The SAVE THE PAD dialog on the desktop: what SAVE and CANCEL do with the typed name, the keys
// typed into it, a name that one of the user's templates has already, the keyboard back in the
// window once it is gone, and a panel closed while its dialog is open.

namespace
{
using namespace vt::test;

class PadDialog : public EditorFixture
{
protected:
    PadDialog()
    {
        editor = openEditor();
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        editor->processor.pad->stopTimer();
        editor->toggleVuroPad();
    }

    ~PadDialog() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pump (50);
        editor.reset();
    }

    static juce::AlertWindow* dialog()
    {
        auto* modal = juce::ModalComponentManager::getInstance();
        return modal->getNumModalComponents() > 0 ? dynamic_cast<juce::AlertWindow*> (modal->getModalComponent (0)) : nullptr;
    }

    juce::AlertWindow* openDialog()
    {
        editor->padPanel->askTemplateName();
        EXPECT_TRUE (waitFor ([] { return dialog() != nullptr; }));
        return dialog();
    }

    std::vector<vuro::pad::Template> saved() { return editor->processor.pad->userTemplates(); }

    /** Types `text` and then presses Return on the dialog's window, as its keyboard would, a
        moment after the dialog showed (the framework sets its name field's text once more, from
        a message of its own, when the loop first runs). */
    static void typeInto (juce::AlertWindow& window, const juce::String& text)
    {
        pump (100);
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        for (auto c : text)
            peer->handleKeyPress (juce::KeyPress ((int) c, {}, c));
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    }

    std::unique_ptr<VuroTorvellaEditor> editor;
};

TEST_F (PadDialog, SaveTakesTheTypedNameTrimmedInCapitalsCancelSavesNothing)
{
    auto* window = openDialog();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "SAVE THE PAD");
    ASSERT_NE (window->getTextEditor ("name"), nullptr);
    EXPECT_EQ (window->getTextEditorContents ("name"), "MY PAD");

    window->getTextEditor ("name")->setText ("  night drive ");
    window->exitModalState (1);
    EXPECT_TRUE (waitFor ([&] { return saved().size() == 1; }));
    EXPECT_EQ (saved()[0].name, "NIGHT DRIVE");
    EXPECT_EQ (editor->processor.pad->templateName(), "NIGHT DRIVE");
    EXPECT_EQ (editor->statusText, "PAD  |  SAVED AS NIGHT DRIVE");

    window = openDialog();
    ASSERT_NE (window, nullptr);
    window->getTextEditor ("name")->setText ("OTHER");
    window->exitModalState (0);
    pump (200);
    EXPECT_EQ (saved().size(), 1u);

    window = openDialog();
    ASSERT_NE (window, nullptr);
    window->getTextEditor ("name")->setText ("   ");
    window->exitModalState (1);
    pump (200);
    EXPECT_EQ (saved().size(), 1u);
}

TEST_F (PadDialog, TheNameTakesTheKeysAtOnceAndAnExistingNameIsReplaced)
{
    ASSERT_TRUE (takeFocus (*editor));

    // Typed as soon as it opens: the name field has the keys, its text is selected and replaced.
    auto* window = openDialog();
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (waitFor ([window] { return window->getTextEditor ("name")->hasKeyboardFocus (false); }));
    typeInto (*window, "night");
    ASSERT_TRUE (waitFor ([&] { return saved().size() == 1; }));
    EXPECT_EQ (saved()[0].name, "NIGHT");

    // Once the dialog is gone the window has the keyboard again, with or without a window
    // manager to hand it back.
    EXPECT_TRUE (waitFor ([&] { return editor->getPeer()->isFocused() && editor->hasKeyboardFocus (true); }));

    // The same name again, in other letters: saved at once in place of the first, with no
    // other dialog on the way. The new one takes the name's place, once, last.
    editor->processor.pad->set ("corners", true);
    window = openDialog();
    ASSERT_NE (window, nullptr);
    window->getTextEditor ("name")->setText ("OTHER");
    window->exitModalState (1);
    ASSERT_TRUE (waitFor ([&] { return saved().size() == 2; }));
    window = openDialog();
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (waitFor ([window] { return window->getTextEditor ("name")->hasKeyboardFocus (false); }));
    typeInto (*window, "Night");
    ASSERT_TRUE (waitFor ([&] { return saved().size() == 2 && saved()[1].name == "NIGHT"; }));
    EXPECT_TRUE (waitFor ([] { return dialog() == nullptr; }));
    EXPECT_EQ (saved()[0].name, "OTHER");
    EXPECT_TRUE (saved()[1].corners);
    EXPECT_EQ (editor->statusText, "PAD  |  SAVED AS NIGHT");
}

TEST_F (PadDialog, APanelClosedWhileItsDialogIsOpenTakesTheDialogAlong)
{
    ASSERT_NE (openDialog(), nullptr);
    editor->toggleVuroPad();
    ASSERT_EQ (editor->padPanel, nullptr);
    EXPECT_TRUE (waitFor ([] { return dialog() == nullptr; }));
    pump (100);
    EXPECT_TRUE (saved().empty());
    EXPECT_EQ (editor->statusText, "");
}
TEST_F (PadDialog, OpeningTheTemplatesSetsARefusedFileAsideAndSaysSo)
{
    const auto file = editor->processor.pad->setup.userTemplatesFile;
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("<PADTEMPLATES><TEMPL"));

    MouseDriver mouse (*editor);
    auto& button = editor->padPanel->templatesButton;
    mouse.click (button, button.getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE (waitFor ([] { return openMenuWindow() != nullptr; }));

    EXPECT_EQ (editor->statusText, "PAD  |  PAD TEMPLATES.XML COULD NOT BE READ  |  IT IS KEPT AS PAD TEMPLATES.XML.REFUSED");
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (file.getSiblingFile ("Pad Templates.xml.refused").loadFileAsString(), "<PADTEMPLATES><TEMPL");

    juce::PopupMenu::dismissAllActiveMenus();
    pump (50);
}
} // namespace
