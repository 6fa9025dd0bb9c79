#include "platform/KeyboardReturn.h"

namespace vuro::compat
{
void KeyboardReturn::watch (juce::Component& target)
{
    const auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating();
    const bool open = modal != nullptr && modal->getNumModalComponents() > 0;

    if (open)
    {
        modalWasOpen = true;
        keysWereOurs = juce::Process::isForegroundProcess();
        attemptsLeft = 0;
        return;
    }

    if (modalWasOpen)
    {
        modalWasOpen = false;
        attemptsLeft = keysWereOurs ? attempts : 0;
    }

    // Not only once: the window's own focus-in, which comes a moment after it has the keyboard
    // again, hands the keys to whatever inside the window had them before (the window's own
    // Options button, for the device dialog), which is not the editor.
    if (attemptsLeft > 0)
    {
        --attemptsLeft;
        giveBack (target);
    }
}

bool KeyboardReturn::giveBack (juce::Component& target)
{
    if (! target.isShowing())
        return false;

    auto* peer = target.getPeer();
    if (peer == nullptr)
        return false;

    if (! peer->isFocused())
        peer->grabFocus();

    if (! peer->isFocused())
        return false;

    if (! target.hasKeyboardFocus (true))
        target.grabKeyboardFocus();
    return true;
}
} // namespace vuro::compat
