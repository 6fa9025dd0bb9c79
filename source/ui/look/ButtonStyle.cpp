/*
 * Turns a button's "style" property into an enum value, and from that value works out the accent,
 * text inset and text colour that the drawing code asks for while painting. The functions keep no
 * state, so the result follows from the arguments alone. Styles without a case of their own share
 * the default branches.
 */
#include "ui/look/ButtonStyle.h"

#include "ui/look/ControlProperties.h"
#include "ui/look/Legible.h"

namespace vuro::torvella
{
ButtonStyle buttonStyleNamed (const juce::String& word)
{
    if (word == "tab") return ButtonStyle::tab;
    if (word == "preset") return ButtonStyle::preset;
    if (word == "icon") return ButtonStyle::icon;
    if (word == "light") return ButtonStyle::light;
    if (word == "roll") return ButtonStyle::roll;
    // "pill" needs no test of its own, since it ends here with the unknown words; the comparison
    // is case-sensitive, so "Tab" does too.
    return ButtonStyle::pill;
}

ButtonStyle buttonStyleOf (const juce::Component& button)
{
    return buttonStyleNamed (button.getProperties()[juce::Identifier (property::style)].toString());
}

juce::Colour buttonAccent (ButtonStyle style, const Palette& palette)
{
    switch (style)
    {
        case ButtonStyle::light: return palette.glow;
        case ButtonStyle::roll: return palette.accent;
        default: return palette.ink;
    }
}

float buttonTextInset (ButtonStyle style, float width, bool acero)
{
    const float w = juce::jmax (0.0f, width);
    switch (style)
    {
        case ButtonStyle::roll:
        case ButtonStyle::light: return juce::jmin (w, acero ? 10.0f : 6.0f);
        case ButtonStyle::pill: return acero ? juce::jmin (w, 10.0f) : 0.0f;
        default: return 0.0f;
    }
}

juce::Path iconArrow (const juce::String& text, juce::Rectangle<float> area)
{
    juce::Path arrow;
    if (text != "<" && text != ">")
        return arrow;

    // An area 24 wide and 20 high gives 9.2, one 30 high stops at 12. The last limit keeps the
    // chevron, half as wide as it is tall, from being wider than the area.
    const float h = juce::jmin (0.46f * area.getHeight(), 12.0f, 2.0f * area.getWidth());
    if (h <= 0.0f)
        return arrow;
    const float w = h / 2.0f;
    const auto c = area.getCentre();
    const float tip = text == "<" ? c.x - w / 2.0f : c.x + w / 2.0f;
    const float back = text == "<" ? c.x + w / 2.0f : c.x - w / 2.0f;
    arrow.startNewSubPath (back, c.y - h / 2.0f);
    arrow.lineTo (tip, c.y);
    arrow.lineTo (back, c.y + h / 2.0f);
    return arrow;
}

juce::Colour buttonTextColour (ButtonStyle style, const Palette& p, ButtonTextState state)
{
    // Tested first, so a disabled button looks the same whatever its style, toggle or hover state.
    if (! state.enabled)
        return legible::faded (p.dimText, p.panel);

    // A lambda, so the contrast is worked out only in the cases that use it.
    const auto secondary = [&p] { return legible::reach (p.dimText, p.panel, 5.0f); };

    switch (style)
    {
        case ButtonStyle::tab:
            return state.toggled ? p.ink : state.highlighted ? p.ink.withAlpha ((juce::uint8) 0xcc) : secondary();
        case ButtonStyle::icon:
            return state.highlighted ? p.ink : secondary();
        case ButtonStyle::preset:
            if (p.isAcero)
                return p.accent;
            return state.highlighted ? p.ink : p.ink.withAlpha ((juce::uint8) 0xe6);
        default:
            // ACERO's lamp tells on from off, so the text ignores the shown state and answers only
            // to hovering.
            if (p.isAcero)
                return state.highlighted ? p.ink : p.ink.withAlpha ((juce::uint8) 0xe0);
            return state.shownOn ? p.well : state.highlighted ? p.ink : secondary();
    }
}
} // namespace vuro::torvella
