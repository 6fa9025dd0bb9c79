/*
 * Clicks the editor's save button, finds the file chooser among the modal components, enters the
 * name of a file that is already there and confirms with the chooser's own button. It then checks
 * the file's new content, the status text, the held preset name and that nothing modal is left.
 * The helpers search the component tree by type or by button text to reach the controls inside the
 * dialog.
 */
#include "../EditorFixture.h"

#include "support/gui/DesktopWait.h"

#include <gtest/gtest.h>

// SAVE's file dialog on the desktop, where the framework's own dialog stands in for a platform
// one: saving under the name of a preset there is replaces it, and only the dialog may ask.

namespace
{
using namespace vt::test;

class SaveDialog : public EditorFixture
{
protected:
    SaveDialog()
    {
        editor = openEditor();
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
    }

    ~SaveDialog() override
    {
        // The order matters: an open dialog is cancelled first, the loop then runs so that its
        // closing is dealt with, and only after that does the editor go.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pump (50);
        editor.reset();
    }

    // Gives null both when nothing is modal and when the component found is not a `Kind`, so it
    // can be polled until the dialog shows.
    template <typename Kind>
    static Kind* topModal()
    {
        auto* modal = juce::ModalComponentManager::getInstance();
        const int count = modal->getNumModalComponents();
        return count > 0 ? dynamic_cast<Kind*> (modal->getModalComponent (count - 1)) : nullptr;
    }

    // Searches depth first and returns the first match, or null; `parent` itself is not tested.
    template <typename Kind>
    static Kind* childOf (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<Kind*> (child))
                return found;
            if (auto* deeper = childOf<Kind> (*child))
                return deeper;
        }
        return nullptr;
    }

    static juce::TextButton* buttonOf (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                return button;
            if (auto* deeper = buttonOf (*child, text))
                return deeper;
        }
        return nullptr;
    }

    std::unique_ptr<VuroTorvellaEditor> editor;
};

TEST_F (SaveDialog, APresetOfThatNameIsReplacedWithNoQuestionBesidesTheDialogsOwn)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the platform's own dialog runs here, outside the program";

    const auto folder = VuroTorvellaProcessor::getUserPresetFolder();
    ASSERT_TRUE (folder.createDirectory());
    const auto kept = folder.getChildFile ("Kept.torvella");
    // The file starts with content that is no XML, so the later check for "<?xml" can pass only
    // once it has been overwritten.
    ASSERT_TRUE (kept.replaceWithText ("old"));

    editor->saveButton.triggerClick();
    ASSERT_TRUE (waitFor ([] { return topModal<juce::FileChooserDialogBox>() != nullptr; }));
    auto* box = topModal<juce::FileChooserDialogBox>();
    auto* browser = childOf<juce::FileBrowserComponent> (*box);
    ASSERT_NE (browser, nullptr);
    EXPECT_TRUE (browser->isSaveMode());

    browser->setFileName ("Kept.torvella");
    // Only a name was entered, so a full path equal to `kept` also shows that the dialog opened in
    // the user preset folder.
    ASSERT_EQ (browser->getSelectedFile (0), kept);
    auto* save = buttonOf (*box, browser->getActionVerb());
    ASSERT_NE (save, nullptr);
    save->triggerClick();

    // Written at once: no "already exists" question on the way, from the dialog or the program.
    EXPECT_TRUE (waitFor ([&] { return kept.loadFileAsString().startsWith ("<?xml"); }));
    // Leaves time for a late question to appear before the modal components are counted.
    pump (200);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    // The status shows the name in capitals, while the held preset name keeps its letters and
    // drops the extension.
    EXPECT_EQ (editor->statusText, "SAVED  |  KEPT  |  MY PRESETS");
    EXPECT_EQ (editor->processor.held.presetName, "Kept");
}
} // namespace
