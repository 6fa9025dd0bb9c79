#pragma once

#include "ui/look/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vuro::torvella
{
/** How a button's face and text are drawn, from its "style" property. */
enum class ButtonStyle
{
    pill,     // plain on/off and action buttons; also a missing or unknown style
    tab,      // page tabs and layer chips: a bar under the active one
    preset,   // the preset name: no face
    icon,     // the preset arrows: a faint fill while hovered
    light,    // layer, morph and variation lights: the glow colour
    roll      // section on-lights: the accent colour
};

ButtonStyle buttonStyleNamed (const juce::String& word);

/** The style in the button's "style" property; "pill" when absent or not a known word. */
ButtonStyle buttonStyleOf (const juce::Component& button);

/** The colour a face lights in: glow for "light", accent for "roll", ink otherwise. */
juce::Colour buttonAccent (ButtonStyle style, const Palette& palette);

/** How far the text keeps right of the lamp or dot: 10 (ACERO) or 6 for "roll" and "light",
    10 for "pill" on ACERO, else 0; never more than the button's width. */
float buttonTextInset (ButtonStyle style, float width, bool acero);

/** The arrow an "icon" button draws for its text "<" or ">" (the glyph itself is a few pixels
    in the body font): a chevron pointing that way, centred in `area`, as tall as 0.46 of the
    area's height but at most 12 px and at most twice the area's width, half as wide as it is
    tall. Nothing (an empty path) for any other text. Stroke it 1.8 px wide. */
juce::Path iconArrow (const juce::String& text, juce::Rectangle<float> area);

/** What the text colour of a button depends on. */
struct ButtonTextState
{
    bool toggled = false;       // the button's own toggle state
    bool shownOn = false;       // the state the face shows ("heard" when present)
    bool highlighted = false;
    bool enabled = true;        // false when it or any parent is disabled
};

/** The text colour of a button of this style in this state on this palette. A disabled
    button's text is dim text mixed 35 % toward the panel colour, raised to a contrast of at
    least 3 against the panel; secondary text reaches 5. */
juce::Colour buttonTextColour (ButtonStyle style, const Palette& palette, ButtonTextState state);
} // namespace vuro::torvella
