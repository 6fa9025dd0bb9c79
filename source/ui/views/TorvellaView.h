#pragma once

#include "engine/Engine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VuroTorvellaProcessor;

namespace vuro::torvella::ui
{
/** THE TORVELLA's picture on the main page: the melt, played by touch, and the four lanes of
    DID ADURO drawn and edited with the mouse.

    For now it stands as a plain well that shows the melt's readout line; its callbacks are
    those the editor installs, each called only when set. Message thread only. */
class TorvellaView : public juce::Component
{
public:
    explicit TorvellaView (VuroTorvellaProcessor& processorToShow);

    /** Called with the lane (0..3) after the view has taken it as shown. */
    std::function<void (int lane)> onLane;
    /** The readout line drawn in the melt; asked while painting. */
    std::function<juce::String()> meltText;
    /** Opens the MIDI menu of a main parameter row at a component. */
    std::function<void (int row, juce::Component* anchor)> midiMenu;

    /** Takes `lane` (clamped to 0..3) as the shown lane, tells `onLane`, repaints. */
    void pickLane (int lane);

    int getShownLane() const noexcept { return shownLane; }

    void paint (juce::Graphics& g) override;

    /** The main engine's snapshot, written by the editor's timer. */
    View view;

private:
    VuroTorvellaProcessor& processor;
    int shownLane = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvellaView)
};
} // namespace vuro::torvella::ui
