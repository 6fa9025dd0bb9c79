/*
 * Turns a mouse release into a call of `onClick`, unless it is a popup click, lands outside the
 * bounds or finds no callback set.
 */
#include "ui/look/NameSpot.h"

#include "platform/PopupClick.h"

namespace vuro::thanks
{
NameSpot::NameSpot()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip ("THANK YOU: the people behind this");
}

NameSpot::~NameSpot()
{
    onClick = nullptr;
}

void NameSpot::mouseUp (const juce::MouseEvent& e)
{
    if (compat::isPopupClick (e.mods))
        return;
    if (getLocalBounds().toFloat().contains (e.position) && onClick)
        onClick();
}
} // namespace vuro::thanks
