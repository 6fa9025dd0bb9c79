/*
 * Keeps the engine reference, style and callbacks it is given, and paints a rounded background
 * first so that the style's own painter, when set, draws over it.
 */
#include "pad/panel/Panel.h"

#include "pad/Engine.h"

namespace vuro::pad
{
Panel::Panel (Engine& engineToShow, Style panelStyle, MidiLearn learn, Status statusLine)
    : engine (engineToShow), style (std::move (panelStyle)), midiLearn (std::move (learn)), status (std::move (statusLine))
{
    juce::ignoreUnused (engine);
    setWantsKeyboardFocus (true);
}

void Panel::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (style.window);
    g.fillRoundedRectangle (area, 3.0f);
    if (style.panel)
        style.panel (g, area, style.name);
}
} // namespace vuro::pad
