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
    // again, hands the keys to whatever inside the window had them before, which may be outside
    // `target`.
    if (attemptsLeft > 0)
    {
        --attemptsLeft;
        giveBack (target);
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
