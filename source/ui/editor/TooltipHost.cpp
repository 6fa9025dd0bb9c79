#include "ui/editor/TooltipHost.h"

namespace vuro::torvella::ui
{
TooltipHost::TooltipHost (juce::Component& ownerToServe, int delay) : owner (ownerToServe), delayMs (delay)
{
    owner.addMouseListener (this, true);
}

TooltipHost::~TooltipHost()
{
    owner.removeMouseListener (this);
}

void TooltipHost::makeWindow()
{
    if (tips != nullptr)
        return;
    // Added hidden: it shows itself when a tip is due (made visible now, the framework would
    // take it for a tip already showing and give the first one at once). It keeps itself
    // above the owner's other children.
    tips = std::make_unique<juce::TooltipWindow> (&owner, delayMs);
}

void TooltipHost::mouseEnter (const juce::MouseEvent&)
{
    makeWindow();
}

void TooltipHost::mouseMove (const juce::MouseEvent&)
{
    // A pointer that was over the owner before the window could be made (the owner just
    // shown under it) brings it with its first move.
    makeWindow();
}

void TooltipHost::mouseExit (const juce::MouseEvent& e)
{
    // The component the pointer went to is already the source's: when it is neither the owner
    // nor inside it, the pointer has left. The window is a listener of the desktop, whose
    // listeners have had this event before the owner's.
    auto* now = e.source.getComponentUnderMouse();
    if (now == &owner || owner.isParentOf (now))
        return;
    tips = nullptr;
}
} // namespace vuro::torvella::ui
