#include "platform/KeyboardReturn.h"

namespace vuro::compat
{
void KeyboardReturn::watch (juce::Component& target)
{
    const auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating();
    const bool open = modal != nullptr && modal->getNumModalComponents() > 0;
    const bool closed = modalWasOpen && ! open;
    modalWasOpen = open;

    if (closed)
        giveBack (target);
}

void KeyboardReturn::giveBack (juce::Component& target)
{
    // Another program holds the keyboard: it is the user's to give back, by a click.
    if (! juce::Process::isForegroundProcess() || ! target.isShowing())
        return;

    auto* peer = target.getPeer();
    if (peer == nullptr)
        return;

    if (! peer->isFocused())
        peer->grabFocus();

    if (peer->isFocused() && ! target.hasKeyboardFocus (true))
        target.grabKeyboardFocus();
}
} // namespace vuro::compat
