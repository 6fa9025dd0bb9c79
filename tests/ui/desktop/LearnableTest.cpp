/*
 * Checks that a popup press on a control wrapped in Learnable leaves its value alone yet still
 * reaches a listener on the parent window, while left drags, left clicks and double clicks work as
 * usual. The fixture puts a wrapped knob, a plain knob and two wrapped buttons in one window,
 * where a catcher records popup presses. The driver sends events to a control, and the tests
 * compare its state with the catcher's list.
 */
#include "support/gui/GuiHarness.h"
#include "support/gui/MouseDriver.h"
#include "platform/PopupClick.h"
#include "ui/look/IconKey.h"
#include "ui/look/Learnable.h"

#include <gtest/gtest.h>

using namespace vt::test;
using vuro::torvella::ui::IconKey;
using vuro::torvella::ui::Learnable;

namespace
{
/** Stands in for the editor: it listens to the mouse of every child and counts the popup
    presses that reach it, as the editor does to open a control's MIDI menu. */
struct PopupCatcher : juce::MouseListener
{
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (vuro::compat::isPopupClick (e.mods))
            caught.push_back (e.eventComponent);
    }
    // Non-owning pointers in press order; the tests that count presses clear the list first.
    std::vector<juce::Component*> caught;
};

class Learnables : public GuiFixture
{
protected:
    Learnables()
    {
        window.setSize (420, 120);
        // The casts give the list one element type, so both knobs get the same style, range and
        // starting value of 0.5.
        for (auto* knob : { static_cast<juce::Slider*> (&learnableKnob), &plainKnob })
        {
            knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            knob->setRange (0.0, 1.0);
            knob->setValue (0.5, juce::dontSendNotification);
        }
        learnableKnob.setBounds (10, 10, 60, 60);
        plainKnob.setBounds (90, 10, 60, 60);
        toggle.setClickingTogglesState (true);
        toggle.setBounds (170, 10, 80, 24);
        key.setClickingTogglesState (true);
        key.setBounds (270, 10, 28, 28);
        for (auto* c : std::initializer_list<juce::Component*> { &learnableKnob, &plainKnob, &toggle, &key })
            window.addAndMakeVisible (c);
        // The `true` extends listening to nested children; without it only events on the window
        // itself would arrive.
        window.addMouseListener (&catcher, true);
    }

    ~Learnables() override { window.removeMouseListener (&catcher); }

    // Declared first, so it outlives the controls and the driver that is built from it.
    juce::Component window;
    Learnable<juce::Slider> learnableKnob;
    juce::Slider plainKnob;
    Learnable<juce::TextButton> toggle { "ON" };
    Learnable<IconKey> key { "RANDOM", IconKey::random };
    PopupCatcher catcher;
    MouseDriver mouse { window };
};

// Local to the 60 by 60 knob: from its middle to 40 pixels higher, past its top edge.
const juce::Point<float> centre (30, 30), above (30, -10);

TEST_F (Learnables, ALeftDragTurnsALearnableKnob)
{
    mouse.drag (learnableKnob, centre, above);
    // With JUCE's default of 250 pixels for the full range, 40 pixels up add 0.16, so 0.5 becomes
    // about 0.66.
    EXPECT_GT (learnableKnob.getValue(), 0.55);
    EXPECT_TRUE (catcher.caught.empty());
}

TEST_F (Learnables, PopupDragsLeaveALearnableKnobAndReachTheListener)
{
    const struct
    {
        const char* name;
        juce::ModifierKeys mods;
    } popups[] = {
        { "right button", MouseDriver::rightButton() },
        { "ctrl and left button", MouseDriver::ctrlLeft() },
        { "ctrl and right button", juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::rightButtonModifier) },
    };
    for (const auto& popup : popups)
    {
        SCOPED_TRACE (popup.name);
        catcher.caught.clear();
        mouse.drag (learnableKnob, centre, above, popup.mods);
        EXPECT_DOUBLE_EQ (learnableKnob.getValue(), 0.5);
        ASSERT_EQ (catcher.caught.size(), 1u);
        EXPECT_EQ (catcher.caught[0], &learnableKnob);

        // The framework's own knob moves on the same drag: what the wrapper is for.
        plainKnob.setValue (0.5, juce::dontSendNotification);
        // The catcher hears this press too, so the list has to be cleared at the top of each
        // round.
        mouse.drag (plainKnob, centre, above, popup.mods);
        EXPECT_NE (plainKnob.getValue(), 0.5);
    }
}

TEST_F (Learnables, LearnableButtonsToggleOnALeftClickOnly)
{
    for (auto* button : { static_cast<juce::Button*> (&toggle), static_cast<juce::Button*> (&key) })
    {
        SCOPED_TRACE (button->getName());
        // Inside both buttons, which measure 80 by 24 and 28 by 28.
        const juce::Point<float> middle (12, 12);
        catcher.caught.clear();

        mouse.click (*button, middle, MouseDriver::rightButton());
        mouse.click (*button, middle, MouseDriver::ctrlLeft());
        EXPECT_FALSE (button->getToggleState());
        EXPECT_EQ (catcher.caught.size(), 2u);

        mouse.click (*button, middle);
        EXPECT_TRUE (button->getToggleState());
        mouse.click (*button, middle);
        EXPECT_FALSE (button->getToggleState());
        EXPECT_EQ (catcher.caught.size(), 2u);
    }
}

TEST_F (Learnables, OtherMouseEventsStayTheControls)
{
    // A double click still reaches the knob: it returns to its double-click value.
    learnableKnob.setDoubleClickReturnValue (true, 0.25);
    // Starts away from 0.25, so an ignored double click would leave 0.8 and fail the check.
    learnableKnob.setValue (0.8, juce::dontSendNotification);
    mouse.doubleClick (learnableKnob, centre);
    EXPECT_DOUBLE_EQ (learnableKnob.getValue(), 0.25);
}
} // namespace
