#pragma once

#include "pad/panel/Style.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vuro::pad
{
class Engine;

/** The PAD panel: the overlay that shows the XYZW pad and its controls. It owns no pad state:
    every setting lives in the pad engine.

    For now it stands as a titled panel in its style; its close request is the callback the
    editor installs, called only when set. Message thread only. */
class Panel : public juce::Component
{
public:
    /** Opens the MIDI menu for one or more pad axes at a component. */
    using MidiLearn = std::function<void (std::vector<int> axes, const juce::String& name, juce::Component* anchor)>;
    /** Writes one line to the status line. */
    using Status = std::function<void (const juce::String& text)>;

    Panel (Engine& engineToShow, Style panelStyle, MidiLearn learn, Status statusLine);

    /** The panel asks to be closed. */
    std::function<void()> onClose;

    const Style& getStyle() const noexcept { return style; }

    void paint (juce::Graphics& g) override;

private:
    Engine& engine;
    Style style;
    MidiLearn midiLearn;
    Status status;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};
} // namespace vuro::pad
