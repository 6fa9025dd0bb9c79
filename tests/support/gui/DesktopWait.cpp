#include "support/gui/DesktopWait.h"

namespace vt::test
{
bool waitFor (const std::function<bool()>& done)
{
    for (int i = 0; i < 500 && ! done(); ++i)
        pump (20);
    return done();
}

void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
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
