#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vuro::torvella::ui
{
/** A button drawn as one of the top bar's vector icons, in a 14 x 14 box at its centre, in
    the current palette: the icon dim, bright while hovered, in the accent while on (on a faint
    accent fill that also shows while pressed), faint when disabled. */
class IconKey : public juce::Button
{
public:
    enum Icon
    {
        random = 0,   // a die
        undo = 1,     // an arrow over the top, pointing left
        redo = 2,     // its mirror image
        history = 3,  // a clock
        reset = 4,    // a dial turned back to its start
        midi = 5,     // a five-pin socket
        pad = 7       // a square with crossed lines and a puck
    };

    /** The text is the button's name and its tooltip. An index with no drawing (6, or one
        outside 0..7) draws the background alone. */
    IconKey (const juce::String& text, int icon);

    int getIcon() const noexcept { return icon; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** The icon alone, drawn in the current colour of `g` inside the 14 x 14 box whose top-left
        corner is `origin`. */
    static void drawIcon (juce::Graphics& g, int icon, juce::Point<float> origin);

private:
    int icon = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconKey)
};
} // namespace vuro::torvella::ui
