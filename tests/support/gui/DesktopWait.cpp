/*
 * Waits for desktop states by alternating a check with short runs of the message loop, through
 * which window events arrive.
 */
#include "support/gui/DesktopWait.h"

namespace vt::test
{
bool waitFor (const std::function<bool()>& done)
{
    // 500 rounds of 20 ms make the ten seconds. The condition is asked many times, so it must bear
    // repeated calls.
    for (int i = 0; i < 500 && ! done(); ++i)
        pump (20);
    return done();
}

void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

bool takeFocus (juce::Component& window)
{
    auto* peer = window.getPeer();
    // 150 rounds of 20 ms, about three seconds.
    for (int i = 0; peer != nullptr && i < 150 && ! peer->isFocused(); ++i)
    {
        peer->grabFocus();   // only takes once the window is mapped, a moment after it is shown
        pump (20);
    }
    return peer != nullptr && peer->isFocused();
}

juce::Component* openMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible() && c->getName() == "menu")
            return c;
    return nullptr;
}
} // namespace vt::test
