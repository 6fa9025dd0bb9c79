#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vuro::torvella::ui
{
/** The top bar's skin button: a small circle with its right half filled, dim, bright while
    hovered. Its click opens the view menu (the editor's). Named "skin". */
class SkinButton : public juce::Button
{
public:
    SkinButton();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinButton)
};
} // namespace vuro::torvella::ui
