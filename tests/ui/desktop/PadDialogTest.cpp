#include "../EditorFixture.h"

#include "pad/Engine.h"
#include "support/gui/DesktopWait.h"
#include "support/gui/MouseDriver.h"

#include <gtest/gtest.h>

// The SAVE THE PAD dialog on the desktop: what SAVE and CANCEL do with the typed name, and a
// panel closed while its dialog is open.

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
