/*
 * Paints a button in two passes, face first and text second; both look up the style and the
 * current palette again, so nothing is handed from one to the other. The face pass finishes tabs,
 * the preset name and icons itself, and gives the remaining styles an accent and the shown state.
 * ACERO's key is then painted through standingParts, while the other skins' key is drawn directly.
 * Both keys add an outline when the button's own toggle state differs from the state shown.
 */
#include "ui/look/ButtonStyle.h"
#include "ui/look/LookAndFeel.h"

namespace vuro::torvella
{
namespace
{
juce::Rectangle<float> box (float x, float y, float w, float h)
{
    // A button smaller than its margins gives an empty box: a width of 1 less 2 would otherwise be
    // -1.
    return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
}

/** The heard mark's colour: glow, or ink when the face itself lights in glow. */
juce::Colour heardMarkColour (juce::Colour faceAccent, const Palette& p)
{
    // With buttonAccent's choices, a "light" key gets the ink mark, because a glow outline would
    // vanish against its glow fill.
    return faceAccent == p.glow ? p.ink : p.glow;
}

/** ACERO's machined key: shadow, brushed face, rim, a lamp at the left and the heard mark. */
void drawMachinedKey (juce::Graphics& g, const juce::Button& button, juce::Colour accent, bool on,
                      bool highlighted, bool down)
{
    const auto& p = currentPalette();
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto face = box (1.0f, 1.0f, w - 2.0f, h - 2.0f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    // Painted before the face and 1.2 lower, so that it shows as a strip below: at a height of 20
    // the face ends at 19 and the shadow at 20.2.
    g.fillRoundedRectangle (box (1.0f, 2.2f, w - 2.0f, h - 2.0f), 3.0f);

    // Pressing removes only the brightening at the top; the lower end of the gradient stays the
    // same.
    g.setGradientFill (juce::ColourGradient (down ? p.button : p.button.brighter (0.15f), 0.0f, 1.0f,
                                             p.button.darker (0.35f), 0.0f, h - 1.0f, false));
    g.fillRoundedRectangle (face, 3.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (highlighted ? 0x33 : 0x14)));
    g.drawRoundedRectangle (face, 3.0f, 0.8f);

    const juce::Point<float> lamp (8.0f, h / 2.0f);
    // The halo has to go down before the lamp, which is filled after the branches in whichever
    // colour they leave set. The lamp takes the palette's accent, not the accent passed in, which
    // here decides only the heard mark's colour.
    if (on)
    {
        g.setColour (p.accent.withAlpha ((juce::uint8) 0x59));
        g.fillEllipse (juce::Rectangle<float> (11.0f, 11.0f).withCentre (lamp));
        g.setColour (p.accent);
    }
    else
    {
        g.setColour (juce::Colour (0xff3a1612));
    }
    g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (lamp));

    // The caller passes the shown state as `on`, so a mismatch with the toggle state means that
    // what is heard is not what the button is set to.
    if (button.getToggleState() != on)
    {
        g.setColour (heardMarkColour (accent, p));
        g.drawRoundedRectangle (box (1.5f, 1.5f, w - 3.0f, h - 3.0f), 3.0f, 1.2f);
    }
}

/** The other skins' key: a lit fill or the field box, a dot for the lights, the heard mark. */
void drawFlatKey (juce::Graphics& g, const juce::Button& button, ButtonStyle style, juce::Colour accent, bool on,
                  bool highlighted)
{
    const auto& p = currentPalette();
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto r = box (0.5f, 0.5f, w - 1.0f, h - 1.0f);

    if (on)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0xd9));
        g.fillRoundedRectangle (r, 3.0f);
    }
    else
    {
        LookAndFeel::drawField (g, r, highlighted);
    }

    if (style == ButtonStyle::roll || style == ButtonStyle::light)
    {
        // On a lit face the dot takes the well colour, as the text does in buttonTextColour;
        // unlit, it is a dim hint of the accent.
        g.setColour (on ? p.well : accent.withAlpha ((juce::uint8) 0x73));
        g.fillEllipse (4.5f, h / 2.0f - 2.0f, 4.0f, 4.0f);
    }

    if (button.getToggleState() != on)
    {
        g.setColour (heardMarkColour (accent, p));
        g.drawRoundedRectangle (box (1.0f, 1.0f, w - 2.0f, h - 2.0f), 3.0f, 1.4f);
    }
}

juce::Font buttonFont (ButtonStyle style, const Palette& p)
{
    switch (style)
    {
        case ButtonStyle::tab: return LookAndFeel::heading (p.isNoche ? 11.0f : 14.0f);
        case ButtonStyle::preset: return p.isAcero ? LookAndFeel::data (16.0f).boldened() : LookAndFeel::font (15.5f);
        case ButtonStyle::icon: return LookAndFeel::font (16.0f);
        default: return LookAndFeel::font (12.0f);
    }
}
} // namespace

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool highlighted, bool down)
{
    const auto& p = currentPalette();
    const auto style = buttonStyleOf (button);
    const float w = (float) button.getWidth(), h = (float) button.getHeight();

    switch (style)
    {
        case ButtonStyle::tab:
            // Tabs follow their own toggle state, not the shown one. The bar is 20 wide and
            // centred: on a tab 60 wide it runs from 20 to 40.
            if (button.getToggleState())
            {
                g.setColour (p.ink);
                g.fillRect (juce::Rectangle<float> (w / 2.0f - 10.0f, h - 2.5f, 20.0f, 2.0f));
            }
            return;
        case ButtonStyle::preset:
            return;
        case ButtonStyle::icon:
            if (highlighted || down)
            {
                g.setColour (p.ink.withAlpha ((juce::uint8) 0x14));
                g.fillRect (box (0.5f, 0.5f, w - 1.0f, h - 1.0f));
            }
            return;
        default:
            break;
    }

    // Only "pill", "light" and "roll" get this far.
    const auto accent = buttonAccent (style, p);
    const bool on = shownOn (button);
    if (p.isAcero)
    {
        // The key stands still but for its states: kept whole for each, where the parts are. Its
        // colours are its skin's palette's; the heard mark's follows the accent.
        const bool heard = button.getToggleState() != on;
        // One bit for each thing that changes the drawing: a lit "light" key under the mouse, with
        // nothing different heard, gives 2 + 4 + 16 = 22. Whatever else drawMachinedKey comes to
        // depend on must also enter the look, or a kept drawing could be shown for the wrong
        // state.
        const int states = (down ? 1 : 0) | (highlighted ? 2 : 0) | (on ? 4 : 0) | (heard ? 8 : 0) | (accent == p.glow ? 16 : 0);
        const StandingParts::Look look { 3.0f, w, h, (float) states, (float) currentSkin() };
        standingParts.paint (g, button.getLocalBounds().toFloat(), look, [&] { drawMachinedKey (g, button, accent, on, highlighted, down); });
    }
    else
        drawFlatKey (g, button, style, accent, on, highlighted);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const auto& p = currentPalette();
    const auto style = buttonStyleOf (button);
    const ButtonTextState state { button.getToggleState(), shownOn (button), highlighted, button.isEnabled() };
    const int inset = (int) buttonTextInset (style, (float) button.getWidth(), p.isAcero);

    // Set before the arrow branch because the stroke and the text both use it.
    g.setColour (buttonTextColour (style, p, state));

    // The step arrows' glyphs are a few pixels in the body font: drawn as arrows their size.
    if (style == ButtonStyle::icon)
    {
        const auto arrow = iconArrow (button.getButtonText(), button.getLocalBounds().toFloat());
        // An icon button with any other text gets an empty path and falls through to ordinary
        // text.
        if (! arrow.isEmpty())
        {
            g.strokePath (arrow, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            return;
        }
    }

    g.setFont (buttonFont (style, p));
    // Centred in what is left beside the inset, so the text moves right by half of it: at a width
    // of 60 and an inset of 10 its centre is at 35. It stays on one line and may be squeezed to
    // 0.75 of its width.
    g.drawFittedText (button.getButtonText(),
                      juce::Rectangle<int> (inset, 0, juce::jmax (0, button.getWidth() - inset), button.getHeight()),
                      juce::Justification::centred, 1, 0.75f);
}
} // namespace vuro::torvella
