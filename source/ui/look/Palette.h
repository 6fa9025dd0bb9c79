#pragma once

#include "ui/look/Skin.h"

#include <juce_graphics/juce_graphics.h>

namespace vuro::torvella
{
/** The colours of one skin. Nothing stores a colour: every paint asks the current skin's
    palette, so a skin change needs nothing but a repaint. */
struct Palette
{
    juce::Colour window;    // the editor's fill and the framework's window background
    juce::Colour panel;     // section panels, alert windows; secondary text is made legible on it
    juce::Colour outline;   // panel and field outlines, bubble outline, the knob body's rim
    juce::Colour well;      // fields, menus, tooltips, knob bodies, grooves; text on a lit face
    juce::Colour button;    // button face, the hovered field
    juce::Colour dim;       // unlit ring segments, slider track, text editor outline, scope centre line
    juce::Colour dimText;   // secondary text, menu section headers, the base of disabled text
    juce::Colour ink;       // main text and lines
    juce::Colour accent;    // "roll" accent, slider fill, ACERO lamps and combo text, scope trace
    juce::Colour glow;      // "light" accent and the "heard" marks
    juce::Colour warn;      // the hint line
    bool isNoche = false;   // headings in the display face, smaller tab text, square-ish icon fills
    bool isAcero = false;   // machined buttons, knobs, fields and panels
    bool isRojo = false;    // the winds' picture uses fixed colours of its own
    juce::Colour floor;     // the rack editor's floor
};

/** The palette of a skin: NOCHE, ACERO and ROJO by their numbers, VURO for any other value.
    The four palettes are built once and live to the end of the program. */
const Palette& getPalette (Skin skin);

/** The palette of the current skin: what every paint routine asks for. */
inline const Palette& currentPalette()
{
    return getPalette (currentSkin());
}
} // namespace vuro::torvella
