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

    static bool waitFor (const std::function<bool()>& done)
    {
        for (int i = 0; i < 100 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return done();
    }

    static juce::Component* openMenu()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible() && c->getName() == "menu")
                return c;
        return nullptr;
    }

    /** Walks the open menu down `steps` items and picks that one, as the keyboard would. */
    static void pick (juce::Component& menu, int steps)
    {
        for (int i = 0; i < steps; ++i)
            menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    static juce::Point<float> stepKey (int j) { return { 264.0f + 53.5f * (float) j + 24.0f, 34.0f }; }

    juce::Component window;
    std::unique_ptr<StepKeys<VuroTorvellaProcessor>> keys = std::make_unique<StepKeys<VuroTorvellaProcessor>> (*processor);
};

TEST_F (StepKeysMenu, ARightClickOnAStepOpensItsActMenuAndTheChoiceIsOneStep)
{
    MouseDriver mouse (window);
    keys->lane = 1;
    mouse.click (*keys, stepKey (2), MouseDriver::rightButton());

    juce::Component* menu = nullptr;
    ASSERT_TRUE (waitFor ([&] { return (menu = openMenu()) != nullptr; }));
    EXPECT_EQ (plain (row::stepAct (1, 2)), 0.0f);   // the click itself changes nothing
    EXPECT_TRUE (gestures.begun.empty());

    pick (*menu, 4);   // ON, REST, SLIDE, x2
    ASSERT_TRUE (waitFor ([&] { return plain (row::stepAct (1, 2)) == 3.0f; }));
    const auto stepsNow = undoSteps();
    ASSERT_EQ (stepsNow.size(), 1);
    EXPECT_EQ (stepsNow[0], "VETA 2  STEP 3  x2");
    EXPECT_TRUE (waitFor ([] { return openMenu() == nullptr; }));
}

TEST_F (StepKeysMenu, AChoiceThatArrivesAfterTheStripIsGoneDoesNothing)
{
    MouseDriver mouse (window);
    mouse.click (*keys, stepKey (0), MouseDriver::ctrlLeft());

    juce::Component* menu = nullptr;
    ASSERT_TRUE (waitFor ([&] { return (menu = openMenu()) != nullptr; }));
    keys.reset();

    pick (*menu, 2);
    EXPECT_TRUE (waitFor ([] { return openMenu() == nullptr; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (plain (row::stepAct (0, 0)), 0.0f);
    EXPECT_TRUE (undoSteps().isEmpty());
}
} // namespace
