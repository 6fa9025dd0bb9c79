#include "support/gui/DesktopWait.h"
#include "support/gui/GuiHarness.h"
#include "ui/look/Learnable.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
class DesktopLook : public GuiFixture
{
};

// A menu the framework shows on the desktop is drawn by the program's look-and-feel, in the
// current skin, with its items in the body font.
TEST_F (DesktopLook, APopupMenuOnTheDesktopWearsTheSkin)
{
    for (const auto skin : { vuro::torvella::Skin::rojo, vuro::torvella::Skin::acero })
    {
        useSkin (skin);
        juce::PopupMenu menu;
        menu.addSectionHeader ("SKIN");
        menu.addItem (1, "ACERO", true, true);
        menu.addItem (2, "ROJO");
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 100, 100, 10, 10 }));

        juce::Component* window = nullptr;
        ASSERT_TRUE (waitFor ([&] { return (window = openMenuWindow()) != nullptr && window->getWidth() > 0; }));
        const auto image = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
        EXPECT_TRUE (colourNear (pixel (image, window->getWidth() / 2, window->getHeight() - 3), palette().well));
        EXPECT_TRUE (colourNear (pixel (image, 0, window->getHeight() / 2),
                                 over (palette().ink.withAlpha ((juce::uint8) 0x4c), palette().well)));

        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (waitFor ([] { return openMenuWindow() == nullptr; }));
    }
}

// The road of a real ctrl-click: the X server reports the ctrl key, the framework turns it into
// the event's modifiers, and a learnable knob leaves the press to the listener.
TEST_F (DesktopLook, ARealCtrlClickFromTheServerIsAPopupClick)
{
    if (juce::File ("/usr/bin/xdotool").existsAsFile() == false)
        GTEST_SKIP() << "xdotool is not installed";

    struct Catcher : juce::MouseListener
    {
        void mouseDown (const juce::MouseEvent& e) override { popup = vuro::compat::isPopupClick (e.mods); ++presses; }
        bool popup = false;
        int presses = 0;
    } catcher;

    juce::Component window;
    vuro::torvella::ui::Learnable<juce::Slider> knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.5, juce::dontSendNotification);
    knob.setBounds (20, 20, 80, 80);
    window.addAndMakeVisible (knob);
    window.setBounds (200, 200, 120, 120);
    window.addMouseListener (&catcher, true);
    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (true);
    ASSERT_TRUE (waitFor ([&] { return window.isShowing() && window.getScreenPosition() == juce::Point<int> (200, 200); }));
    pump (200);   // let the window map

    const auto at = knob.localPointToGlobal (juce::Point<int> (40, 40));
    juce::ChildProcess xdotool;
    ASSERT_TRUE (xdotool.start (juce::StringArray { "xdotool", "mousemove", juce::String (at.x), juce::String (at.y),
                                                   "keydown", "ctrl", "mousedown", "1", "mousemove", juce::String (at.x),
                                                   juce::String (at.y - 40), "mouseup", "1", "keyup", "ctrl" }));
    ASSERT_TRUE (xdotool.waitForProcessToFinish (5000));
    EXPECT_TRUE (waitFor ([&] { return catcher.presses > 0; }));
    pump (200);   // the drag and the release

    EXPECT_TRUE (catcher.popup);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
    window.removeMouseListener (&catcher);
}
} // namespace
