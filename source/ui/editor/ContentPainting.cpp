#include "ui/editor/VuroTorvellaEditor.h"

#include "ui/editor/CanvasPanels.h"
#include "ui/editor/CaptionPlace.h"
#include "ui/look/ClipWithin.h"
#include "ui/look/Legible.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The canvas's own painting, beneath every control: the background and its texture, the title,
// the status line, the preset field, the numbered panels, the captions and small labels, the
// ring of a recording lane, and on ACERO the wooden cheeks. Nothing here keeps state: the
// textures are seeded afresh on every paint, so every paint of one state is the same.

using vuro::torvella::LookAndFeel;
namespace canvas = vuro::torvella::ui::canvas;
namespace captionPlace = vuro::torvella::ui::captions;

namespace
{
constexpr float canvasWidth = 1200.0f, canvasHeight = 1124.0f;
const juce::Colour titleOrange (0xffd86a3cu);

/** The next float of `random`, kept below 1. */
float next (juce::Random& random)
{
    return std::min (random.nextFloat(), 0.99999994f);
}

/** Whether a mark within `area` (grown by a pixel for anti-aliasing) can show in the area
    being painted. The canvas is painted for every repaint beneath the views, mostly for small
    areas: what lies elsewhere is skipped, not drawn to be clipped away. */
bool shows (const juce::Rectangle<int>& clip, juce::Rectangle<float> area)
{
    return clip.toFloat().intersects (area.expanded (1.0f));
}

void paintBackground (juce::Graphics& g, const vuro::torvella::Palette& palette)
{
    const auto clip = g.getClipBounds();
    const auto base = palette.window;
    const bool acero = palette.isAcero;
    g.setGradientFill (juce::ColourGradient (base.brighter (acero ? 0.12f : 0.06f), 0.0f, 0.0f, base.darker (acero ? 0.3f : 0.25f),
                                             0.0f, canvasHeight, false));
    g.fillRect (0.0f, 0.0f, canvasWidth, canvasHeight);

    if (acero)
    {
        // Brushed metal: thin streaks, light and dark.
        juce::Random random (1977);
        for (int i = 0; i < 2600; ++i)
        {
            const float y = next (random) * canvasHeight;
            const float x = next (random) * canvasWidth;
            const float length = 40.0f + 260.0f * next (random);
            const auto colour = random.nextBool() ? juce::Colours::white : juce::Colours::black;
            const float alpha = 0.018f + 0.03f * next (random);
            if (! shows (clip, { x, y, length, 0.7f }))
                continue;
            g.setColour (colour.withAlpha (alpha));
            g.fillRect (x, y, length, 0.7f);
        }
    }
    else
    {
        juce::Random random (2026);
        for (int i = 0; i < 140; ++i)
        {
            const float x = next (random) * canvasWidth;
            const float y = next (random) * canvasHeight;
            const float d = 0.6f + 1.3f * next (random);
            const float alpha = 0.03f + 0.05f * next (random);
            if (! shows (clip, { x, y, d, d }))
                continue;
            g.setColour (palette.ink.withAlpha (alpha));
            g.fillEllipse (x, y, d, d);
        }
    }
}

/** One wooden cheek `left` .. `left` + 16 with its grain, seeded `seed`, and its dark edge. */
void paintCheek (juce::Graphics& g, float left, juce::int64 seed, float edgeX)
{
    if (! shows (g.getClipBounds(), juce::Rectangle<float> (left, 0.0f, 16.0f, canvasHeight).getUnion ({ edgeX, 0.0f, 2.0f, canvasHeight })))
        return;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a3520u), left, 0.0f, juce::Colour (0xff2e1a0eu), left + 16.0f, 0.0f, false));
    g.fillRect (left, 0.0f, 16.0f, canvasHeight);

    juce::Random random (seed);
    for (int line = 0; line < 26; ++line)
    {
        float x = left + 1.0f + 14.0f * next (random);
        juce::Path grain;
        grain.startNewSubPath (x, 0.0f);
        for (int y = 40; y <= 1160; y += 40)
        {
            x = std::clamp (x + (next (random) - 0.5f) * 2.2f, left + 0.5f, left + 15.5f);
            grain.lineTo (x, (float) y);
        }
        const auto colour = random.nextBool() ? juce::Colour (0xff1c0f07u) : juce::Colour (0xff7a4a2cu);
        const float alpha = 0.25f + 0.3f * next (random);
        const float thickness = 0.5f + next (random);
        g.setColour (colour.withAlpha (alpha));
        g.strokePath (grain, juce::PathStrokeType (thickness));
    }

    g.setColour (juce::Colour (0x8c000000u));
    g.fillRect (edgeX, 0.0f, 2.0f, canvasHeight);
}

/** The panels of the page shown: a wind page's own and the three every page shares, or THE
    TORVELLA page's fourteen. */
std::vector<juce::Rectangle<int>> panelsShown (int page, const std::array<juce::Rectangle<int>, 14>& sections,
                                               const std::array<juce::Rectangle<int>, 13>& windSections)
{
    if (page < 0)
        return { sections.begin(), sections.end() };
    std::vector<juce::Rectangle<int>> panels (windSections.begin(), windSections.end());
    panels.insert (panels.end(), sections.begin() + 9, sections.begin() + 12);
    return panels;
}

/** `text` centred in the 11 px box one pixel under `control`, as wide as it. */
void captionUnder (juce::Graphics& g, const juce::Component& control, const juce::String& text)
{
    g.drawText (text, juce::Rectangle<int> (control.getX(), control.getBottom() + 1, control.getWidth(), 11), juce::Justification::centred,
                true);
}
} // namespace

void VuroTorvellaEditor::paintContent (juce::Graphics& g)
{
    // A tick that repaints THE TORVELLA's melt alone asks for the pixels its opaque layer
    // covers: nothing painted here would show.
    if (torvellaView.isVisible() && vuro::anima::clipWithin (g, torvellaView.meltBand() + torvellaView.getPosition()))
        return;

    const auto& palette = vuro::torvella::currentPalette();
    const auto rawLit = [this] (int row) { return processor.raw[(size_t) row]->load(); };
    const auto drawPanel = [&] (int index) {
        // A panel's title tab or badge may run past a narrow panel's right edge.
        const auto area = sections[(size_t) index].toFloat();
        if (! shows (g.getClipBounds(), area.getUnion ({ area.getX(), area.getY() - 1.0f, 340.0f, 26.0f })))
            return;
        LookAndFeel::drawPanel (g, sections[(size_t) index].toFloat(), juce::String::fromUTF8 (canvas::panels[(size_t) index].title),
                                canvas::panelLit (index, rawLit));
    };

    paintBackground (g, palette);

    // The title: "VURO", then "TORVELLA" warming with the voice's glow.
    {
        const auto font = LookAndFeel::heading (24.0f);
        g.setFont (font);
        const int w = (int) font.getStringWidthFloat ("VURO");
        const int gap = (int) (0.45f * font.getHeight());
        const float glow = std::isfinite (view.glow) ? std::clamp (view.glow, 0.0f, 1.0f) : 0.0f;
        g.setColour (palette.dimText);
        g.drawText ("VURO", juce::Rectangle<int> (24, 12, 120, 32), juce::Justification::centredLeft, true);
        g.setColour (palette.ink.interpolatedWith (titleOrange, glow * 0.5f));
        g.drawText ("TORVELLA", juce::Rectangle<int> (24 + w + gap, 12, 260, 32), juce::Justification::centredLeft, true);
    }

    if (statusText.isNotEmpty())
    {
        g.setFont (LookAndFeel::font (11.0f));
        g.setColour (palette.ink.withAlpha ((juce::uint8) 217));
        g.drawFittedText (statusText, juce::Rectangle<int> (240, 49, 720, 13), juce::Justification::centred, 1, 0.7f);
    }

    // The preset field takes in the arrows on either side of the name.
    {
        const auto name = presetButton.getBounds();
        LookAndFeel::drawField (g, name.withX (name.getX() - 26).withWidth (name.getWidth() + 52).toFloat(), false);
        if (palette.isAcero)
        {
            g.setColour (palette.accent.withAlpha ((juce::uint8) 15));
            g.fillRect (juce::Rectangle<int> (name.getX() + 4, name.getY() + 6, std::max (0, name.getWidth() - 8),
                                              std::max (0, name.getHeight() - 12)));
        }
    }

    for (int index : { 9, 10, 11 })   // ECHO · SPACE, THE MIXER and BALUNDA stand on every page
        drawPanel (index);

    paintLayers (g);

    if (page >= 0)
    {
        paintCheeks (g);
        paintCaptions (g);
        return;
    }

    for (int index : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13 })
        drawPanel (index);
    paintCheeks (g);

    // The LFO columns' dividers.
    {
        const auto& lfo = sections[12];
        const int top = lfo.getY() + 30, bottom = lfo.getBottom() - 12;
        g.setColour (palette.dim);
        if (bottom > top)
            for (int x : { 292, 580, 868 })
                g.fillRect (lfo.getX() + x, top, 1, bottom - top);
    }

    if (hintText.isNotEmpty())
    {
        const auto& s1 = sections[0];
        g.setFont (LookAndFeel::font (11.0f));
        g.setColour (palette.warn);
        g.drawText (hintText, juce::Rectangle<int> (s1.getX() + 150, s1.getY() + 8, s1.getWidth() - 164, 14), juce::Justification::centredRight,
                    true);
    }

    paintCaptions (g);

    g.setFont (LookAndFeel::heading (16.0f));
    g.setColour (palette.ink.withAlpha ((juce::uint8) 204));
    g.drawText ("V" + juce::String (shownLane + 1), juce::Rectangle<int> (sections[0].getX() + 14, torvellaView.getBottom() + 10, 40, 28),
                juce::Justification::centredLeft, true);

    paintTorvellaLabels (g);

    if (processor.recLane >= 0)
    {
        g.setColour (juce::Colour (0xccd86a3cu));
        g.drawRoundedRectangle (recButton.getBounds().expanded (3).toFloat(), 5.0f, 2.0f);
    }
}

void VuroTorvellaEditor::paintCaptions (juce::Graphics& g)
{
    const auto& palette = vuro::torvella::currentPalette();
    const auto font = LookAndFeel::font (10.5f);
    g.setFont (font);
    g.setColour (vuro::legible::reach (palette.dimText, palette.panel, 5.0f));
    const auto clip = g.getClipBounds();
    const auto panels = panelsShown (page, sections, windSections);
    for (const auto& [component, caption] : captions)
    {
        if (component == nullptr || ! component->isVisible())
            continue;
        const int width = (int) std::ceil (font.getStringWidthFloat (caption));
        const auto place = captionPlace::place (component->getBounds(), panels, font.getAscent(), width);
        if (shows (clip, place.box.toFloat()))
            g.drawText (caption, place.box, place.justification, true);
    }
}

void VuroTorvellaEditor::paintTorvellaLabels (juce::Graphics& g)
{
    const auto& palette = vuro::torvella::currentPalette();
    const auto secondary = vuro::legible::reach (palette.dimText, palette.panel, 5.0f);
    g.setColour (secondary);

    // The lane settings (the shown lane's stand in the one place) and the two lane-wide selectors.
    g.setFont (LookAndFeel::data (9.0f));
    const auto& lane = lanes[(size_t) juce::jlimit (0, 3, shownLane)];
    captionUnder (g, lane.dest, "DEST");
    captionUnder (g, lane.rate, "RATE");
    captionUnder (g, lane.direction, "DIRECTION");
    captionUnder (g, trig, "TRIG");
    captionUnder (g, scale, "SCALE");

    // The oscillators' row numbers.
    g.setFont (LookAndFeel::heading (13.0f));
    const int oscX = sections[1].getX() + 14, wavesX = sections[2].getX() + 14;
    g.drawText ("1", juce::Rectangle<int> (oscX, osc1Pitch.getY(), 20, 34), juce::Justification::centredLeft, true);
    g.drawText ("2", juce::Rectangle<int> (oscX, osc2Pitch.getY(), 20, 34), juce::Justification::centredLeft, true);
    g.drawText ("3", juce::Rectangle<int> (wavesX, wave3Table.getY(), 20, 22), juce::Justification::centredLeft, true);
    g.drawText ("4", juce::Rectangle<int> (wavesX, wave4Table.getY(), 20, 22), juce::Justification::centredLeft, true);

    g.setFont (LookAndFeel::data (9.0f));
    const char* envelopeNames[] = { "1  FILTER", "2  AMP", "3  ANYWHERE" };
    for (size_t e = 0; e < envelopes.size(); ++e)
        g.drawText (envelopeNames[e], juce::Rectangle<int> (sections[6].getX() + 14, envelopes[e][0].getY() + 6, 84, 14),
                    juce::Justification::centredLeft, true);

    captionUnder (g, poles, "POLES");

    // TEMPO's caption moves beside its knob where the panel's border would cut it: the note
    // then follows it on the same line.
    const auto captionFont = LookAndFeel::font (10.5f);
    const auto tempoEntry = std::find_if (captions.begin(), captions.end(), [this] (const auto& c) { return c.first == &tempo; });
    const auto tempoText = tempoEntry != captions.end() ? tempoEntry->second : juce::String();
    const auto tempoCaption = captionPlace::place (tempo.getBounds(), panelsShown (page, sections, windSections), captionFont.getAscent(),
                                                   (int) std::ceil (captionFont.getStringWidthFloat (tempoText)));
    const int noteX = tempoCaption.beside ? tempoCaption.box.getRight() + 8 : tempo.getRight() + 6;
    g.drawText ("THE APP'S OWN CLOCK", juce::Rectangle<int> (noteX, tempo.getY() + 8, 110, 12), juce::Justification::centredLeft, true);

    if (balundaPos.isVisible())
        g.drawText ("FROM A TO THE LAST SHORE", juce::Rectangle<int> (balundaPos.getRight() + 16, balundaTideShape.getY() + 6, 150, 12),
                    juce::Justification::centredLeft, true);
    else
        g.drawText (juce::String::fromUTF8 ("PAD X  \xc2\xb7  PAD Y   RIGHT-CLICK: MIDI LEARN"),
                    juce::Rectangle<int> (balundaPadX.getX(), balundaPadX.getBottom() + 1, 240, 11), juce::Justification::centredLeft, true);
}

void VuroTorvellaEditor::paintCheeks (juce::Graphics& g)
{
    if (! vuro::torvella::currentPalette().isAcero)
        return;
    paintCheek (g, 0.0f, 31, 16.0f);
    paintCheek (g, 1184.0f, 47, 1182.0f);
}
