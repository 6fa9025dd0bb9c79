#include "support/gui/DesktopWait.h"
#include "support/gui/MouseDriver.h"
#include "ui/ProcessorRig.h"
#include "params/MainRows.h"
#include "ui/look/StepKeys.h"

#include <gtest/gtest.h>

using namespace vt::test;
using vuro::torvella::ui::StepKeys;
namespace row = vuro::torvella::row;

namespace
{
/** The step keys in a window of their own, their act menu opened by a real right click. */
class StepKeysMenu : public ProcessorUiTest
{
protected:
    StepKeysMenu()
    {
        window.setBounds (100, 100, 1124, 54);
        keys->setBounds (window.getLocalBounds());
        window.addAndMakeVisible (*keys);
    }

    /** Walks the open menu down `steps` items and picks that one, as the keyboard would. */
    static void pick (juce::Component& menu, int steps)
    {
        for (int i = 0; i < steps; ++i)
            menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    static juce::Point<float> stepKey (int j) { return { 264.0f + 53.5f * (float) j + 24.0f, 34.0f }; }

    /** A popup click on step key j with the pointer itself there, as a user's would be: the
        menu opens at the pointer, with no item under it. */
    void popupClick (MouseDriver& mouse, int j, juce::ModifierKeys mods)
    {
        juce::Desktop::setMousePosition (keys->localPointToGlobal (stepKey (j)).roundToInt());
        mouse.click (*keys, stepKey (j), mods);
    }

    juce::Component window;
    std::unique_ptr<StepKeys<VuroTorvellaProcessor>> keys = std::make_unique<StepKeys<VuroTorvellaProcessor>> (*processor);
};

TEST_F (StepKeysMenu, ARightClickOnAStepOpensItsActMenuAndTheChoiceIsOneStep)
{
    MouseDriver mouse (window);
    keys->lane = 1;
    popupClick (mouse, 2, MouseDriver::rightButton());

    juce::Component* menu = nullptr;
    ASSERT_TRUE (waitFor ([&] { return (menu = openMenuWindow()) != nullptr; }));
    EXPECT_EQ (plain (row::stepAct (1, 2)), 0.0f);   // the click itself changes nothing
    EXPECT_TRUE (gestures.begun.empty());

    pick (*menu, 4);   // ON, REST, SLIDE, x2
    ASSERT_TRUE (waitFor ([&] { return plain (row::stepAct (1, 2)) == 3.0f; }));
    const auto stepsNow = undoSteps();
    ASSERT_EQ (stepsNow.size(), 1);
    EXPECT_EQ (stepsNow[0], "VETA 2  STEP 3  x2");
    EXPECT_TRUE (waitFor ([] { return openMenuWindow() == nullptr; }));
}

TEST_F (StepKeysMenu, AChoiceThatArrivesAfterTheStripIsGoneDoesNothing)
{
    MouseDriver mouse (window);
    popupClick (mouse, 0, MouseDriver::ctrlLeft());

    juce::Component* menu = nullptr;
    ASSERT_TRUE (waitFor ([&] { return (menu = openMenuWindow()) != nullptr; }));
    keys.reset();

    pick (*menu, 2);
    EXPECT_TRUE (waitFor ([] { return openMenuWindow() == nullptr; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (plain (row::stepAct (0, 0)), 0.0f);
    EXPECT_TRUE (undoSteps().isEmpty());
}
} // namespace
