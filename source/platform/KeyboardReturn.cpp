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

    if (attemptsLeft > 0)
    {
        // Once the window has the keyboard again, keepInside sees to where the keys go inside
        // it; asking on would take the keyboard back from a program the user has just clicked.
        attemptsLeft = giveBack (target) ? 0 : attemptsLeft - 1;
        return;
    }
    keepInside (target);
}

void KeyboardReturn::keepInside (juce::Component& target)
{
    // Looked at in this order so that a tick with the keys where they belong asks nothing of
    // the window system.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == &target || target.isParentOf (focused))
        return;
    if (! juce::Process::isForegroundProcess())
        return;   // another program has the keyboard: the user's doing
    auto* peer = target.getPeer();
    if (peer == nullptr || (focused != nullptr && focused->getPeer() != peer))
        return;   // a window of the program's own took the keys on purpose
    if (target.isShowing() && peer->isFocused())
        target.grabKeyboardFocus();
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
