#pragma once

#include "rack/LayerEngine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VuroTorvellaProcessor;

namespace vuro::torvella::ui
{
/** LA TOLVANE, the winds' front picture on a wind page: the four winds' landings, the sun and
    the ice, played by touch.

    For now it stands as a plain well; its callbacks are those the editor installs, each called
    only when set. Message thread only. */
class TolvaneView : public juce::Component
{
public:
    explicit TolvaneView (VuroTorvellaProcessor& processorToShow);

    /** Shows DI RAZUR for the page's wind. */
    std::function<void()> openRack;
    /** One line for the status line. */
    std::function<void (const juce::String&)> status;
    /** Opens the MIDI menu of a main parameter row at a component. */
    std::function<void (int row, juce::Component* anchor)> midiMenu;

    /** The wind the page shows, 0..3; written by the editor's page switch. */
    int layer = 0;
    /** The winds' display block, copied in by the editor's timer. */
    vuro::tolvane::Engine::Display display {};

    void paint (juce::Graphics& g) override;

private:
    VuroTorvellaProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolvaneView)
};
} // namespace vuro::torvella::ui
