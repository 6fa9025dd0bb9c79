#include "../EditorFixture.h"

#include "support/gui/DesktopWait.h"
#include "ui/editor/EditorSettings.h"

#include <gtest/gtest.h>

// The editor in a window of its own, as the application shows it, on a 1600 x 1200 screen:
// a size larger than the screen never takes the window, its title bar, keys or close button
// off it, and the next start opens a window that fits.

namespace
{
using namespace vt::test;
namespace settings = vuro::torvella::ui::settings;

/** A window around the editor as the application's: its own title bar, a close button. */
struct EditorInAWindow
{
    explicit EditorInAWindow (VuroTorvellaEditor& editor)
        : window ("VURO TORVELLA", juce::Colours::black, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
    {
        window.setContentNonOwned (&editor, true);
        window.setTopLeftPosition (60, 40);
        window.setVisible (true);
        pump (50);
    }
    ~EditorInAWindow() { window.clearContentComponent(); }

    juce::Button* closeButton() const
    {
        for (auto* child : window.getChildren())
            if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getName() == "close")
                return b;
        return nullptr;
    }

    juce::DocumentWindow window;
};

class WindowFitDesktop : public EditorFixture
{
protected:
    static juce::Rectangle<int> workArea() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea; }
};

TEST_F (WindowFitDesktop, TheLargestSizeOnASmallerScreenKeepsTheWindowAndItsKeysOnIt)
{
    ASSERT_LT (workArea().getHeight(), 2001) << "the screen holds the largest window: nothing to see";

    auto editor = openEditor();
    EditorInAWindow shown (*editor);
    ASSERT_NE (shown.closeButton(), nullptr);

    for (const int id : { 16, 15, 13 })   // 175 %, 150 %, 115 % from the view menu
    {
        SCOPED_TRACE (id);
        editor->viewMenuChosen (id);
        pump (50);
        const auto window = shown.window.getScreenBounds();
        EXPECT_TRUE (workArea().contains (window)) << window.toString();
        EXPECT_TRUE (workArea().contains (editor->skinButton.getScreenBounds())) << editor->skinButton.getScreenBounds().toString();
        EXPECT_TRUE (workArea().contains (editor->undoKey.getScreenBounds()));
        EXPECT_TRUE (workArea().contains (shown.closeButton()->getScreenBounds()));
        EXPECT_EQ (shown.window.getHeight(), workArea().getHeight()) << "the largest that fits";
        // What it got is what is kept.
        EXPECT_NEAR (storedSetting ("scale").getDoubleValue(), (double) editor->getWidth() / settings::canvasWidth, 1.0e-3);
    }

    // A size that fits is as asked, where the window stands.
    editor->viewMenuChosen (11);   // 85 %
    pump (50);
    EXPECT_EQ (editor->getWidth(), 1020);
    EXPECT_EQ (editor->getHeight(), 955);
    EXPECT_TRUE (workArea().contains (shown.window.getScreenBounds()));
}

TEST_F (WindowFitDesktop, DraggingTheCornerStopsWhereTheWindowFillsTheScreen)
{
    auto editor = openEditor();
    EditorInAWindow shown (*editor);
    auto* corner = [&]() -> juce::ResizableCornerComponent* {
        for (auto* child : editor->getChildren())
            if (auto* c = dynamic_cast<juce::ResizableCornerComponent*> (child))
                return c;
        return nullptr;
    }();
    ASSERT_NE (corner, nullptr);

    // As the corner asks while it is dragged: far right and down, then only to the right (the
    // shape kept, the bottom would follow past the screen).
    for (const auto asked : { juce::Point<int> (3000, 2800), juce::Point<int> (1540, 955) })
    {
        SCOPED_TRACE (asked.toString());
        editor->getConstrainer()->setBoundsForComponent (editor.get(), editor->getBounds().withSize (asked.x, asked.y), false, false, true, true);
        pump (50);
        EXPECT_TRUE (workArea().contains (shown.window.getScreenBounds())) << shown.window.getScreenBounds().toString();
        EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 1200.0 / 1124.0, 0.002);
        // As large as the screen lets it be below and right of where the window stands.
        EXPECT_GE (shown.window.getScreenBounds().getBottom(), workArea().getBottom() - 1);
    }
}

TEST_F (WindowFitDesktop, AStoredSizeLargerThanTheScreenOpensAtTheLargestThatFits)
{
    storeSettings ({ { "scale", "1.75" } });
    auto editor = openEditor();
    EXPECT_EQ (editor->getWidth(), 2100);   // no window yet: as stored

    EditorInAWindow shown (*editor);
    editor->fitWindow();
    pump (50);
    EXPECT_TRUE (workArea().contains (shown.window.getScreenBounds())) << shown.window.getScreenBounds().toString();
    EXPECT_TRUE (workArea().contains (shown.closeButton()->getScreenBounds()));
    EXPECT_LT (editor->getWidth(), 2100);
    EXPECT_EQ (storedSetting ("scale"), "1.75");   // opening writes nothing
}
} // namespace
