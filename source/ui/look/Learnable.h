#pragma once

#include "platform/PopupClick.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace vuro::torvella::ui
{
/** A framework control that leaves popup clicks (the right button, or ctrl with any button)
    to the menus: such a press, drag or release is ignored here, so a knob does not move and a
    button does not toggle, while the editor, which listens to the mouse of every child, still
    sees the click and answers it with the control's MIDI menu. Every other mouse event is the
    control's own. Used as Learnable<juce::Slider>, Learnable<juce::TextButton> and
    Learnable<IconKey>. */
template <typename Control>
class Learnable : public Control
{
public:
    template <typename... Args>
    explicit Learnable (Args&&... args) : Control (std::forward<Args> (args)...)
    {
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! compat::isPopupClick (e.mods))
            Control::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! compat::isPopupClick (e.mods))
            Control::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! compat::isPopupClick (e.mods))
            Control::mouseUp (e);
    }
};
} // namespace vuro::torvella::ui
