#include "ui/editor/VuroTorvellaEditor.h"

#include "ui/editor/CanvasGround.h"
#include "ui/editor/CanvasPanels.h"
#include "ui/editor/CaptionPlace.h"
#include "ui/look/ClipWithin.h"
#include "ui/look/Legible.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// The canvas's own painting, beneath every control: the background and its texture, the title,
// the status line, the preset field, the numbered panels, the captions and small labels, the
// ring of a recording lane, and on ACERO the wooden cheeks. Nothing here keeps state: the
// textures are seeded afresh on every paint, so every paint of one state is the same.

using vuro::torvella::LookAndFeel;
namespace canvas = vuro::torvella::ui::canvas;
namespace captionPlace = vuro::torvella::ui::captions;

using vuro::anima::mayShow;

namespace
{
const juce::Colour titleOrange (0xffd86a3cu);

/** The panels whose fills the canvas's ground holds: every panel the canvas paints, in the
    order it paints them (see paintContent, paintLayers and paintFront). */
vuro::torvella::ui::CanvasGround::Panels groundPanels (const VuroTorvellaEditor& e)
{
    vuro::torvella::ui::CanvasGround::Panels panels;
    const auto add = [&panels] (juce::Rectangle<int> r) { panels.push_back (r.toFloat()); };
    for (int index : { 9, 10, 11 })
        add (e.sections[(size_t) index]);
    for (const auto& chip : e.chipAreas)
        add (chip);
    if (e.page >= 0)
    {
        if (! e.rackMode)
            for (int index : { 2, 3, 4, 5, 6, 7, 8, 9 })   // the card, then FRONT's seven panels
                add (e.windSections[(size_t) index]);
        for (int index : { 10, 11, 12 })
            add (e.windSections[(size_t) index]);
    }
    else
    {
        for (int index : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13 })
            add (e.sections[(size_t) index]);
    }
    return panels;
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

/** `g.drawText (text, box, justification, true)` where it can show: a tick's few small repaints
    far apart leave most labels out, and one that is not looked at by itself is laid out glyph by
    glyph to be clipped away. A glyph may overhang its box by half the font's height and its
    anti-aliasing a pixel more. */
void label (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, juce::Justification justification)
{
    if (vuro::anima::mayShowIn (g, box.toFloat().expanded (0.5f * g.getCurrentFont().getHeight() + 2.0f)))
        g.drawText (text, box, justification, true);
}

/** `text` centred in the 11 px box one pixel under `control`, as wide as it. */
void captionUnder (juce::Graphics& g, const juce::Component& control, const juce::String& text)
{
    label (g, text, juce::Rectangle<int> (control.getX(), control.getBottom() + 1, control.getWidth(), 11), juce::Justification::centred);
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
        if (! vuro::anima::mayShowIn (g, area.getUnion ({ area.getX(), area.getY() - 1.0f, 340.0f, 26.0f })))
            return;
        LookAndFeel::drawPanel (g, sections[(size_t) index].toFloat(), juce::String::fromUTF8 (canvas::panels[(size_t) index].title),
                                canvas::panelLit (index, rawLit));
    };

    // The ground: the gradient and texture, and when it is copied whole the panels' fills and the
    // cheeks too, which the panels and cheeks below then leave out.
    const auto panels = groundPanels (*this);
    const bool groundCopied = ground.paint (g, panels);
    std::optional<LookAndFeel::PanelFillsHeld> fillsHeld;
    if (groundCopied)
        fillsHeld.emplace (panels);

    // The title: "VURO", then "TORVELLA" warming with the voice's glow.
    if (vuro::anima::mayShowIn (g, { 24.0f, 12.0f, 420.0f, 32.0f }))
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
    if (const auto name = presetButton.getBounds(); vuro::anima::mayShowIn (g, name.expanded (26, 0).toFloat()))
    {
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
        if (! groundCopied)
            paintCheeks (g);
        paintCaptions (g);
        return;
    }

    for (int index : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13 })
        drawPanel (index);
    if (! groundCopied)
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
        label (g, hintText, juce::Rectangle<int> (s1.getX() + 150, s1.getY() + 8, s1.getWidth() - 164, 14), juce::Justification::centredRight);
    }

    paintCaptions (g);

    g.setFont (LookAndFeel::heading (16.0f));
    g.setColour (palette.ink.withAlpha ((juce::uint8) 204));
    label (g, "V" + juce::String (shownLane + 1), juce::Rectangle<int> (sections[0].getX() + 14, torvellaView.getBottom() + 10, 40, 28),
           juce::Justification::centredLeft);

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
    const float ascent = font.getAscent();
    for (const auto& [component, caption] : captions)
    {
        if (component == nullptr || ! component->isVisible())
            continue;
        // A caption beside its control is as wide as its text, under it the width does not
        // matter: one as wide as the clip reaches tells, without measuring, whether it may show.
        if (! mayShow (clip, captionPlace::place (component->getBounds(), panels, ascent, std::max (0, clip.getRight())).box.toFloat()))
            continue;
        const int width = (int) std::ceil (font.getStringWidthFloat (caption));
        const auto place = captionPlace::place (component->getBounds(), panels, ascent, width);
        if (mayShow (clip, place.box.toFloat()) && vuro::anima::mayShowIn (g, place.box.toFloat()))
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
    label (g, "1", juce::Rectangle<int> (oscX, osc1Pitch.getY(), 20, 34), juce::Justification::centredLeft);
    label (g, "2", juce::Rectangle<int> (oscX, osc2Pitch.getY(), 20, 34), juce::Justification::centredLeft);
    label (g, "3", juce::Rectangle<int> (wavesX, wave3Table.getY(), 20, 22), juce::Justification::centredLeft);
    label (g, "4", juce::Rectangle<int> (wavesX, wave4Table.getY(), 20, 22), juce::Justification::centredLeft);

    g.setFont (LookAndFeel::data (9.0f));
    const char* envelopeNames[] = { "1  FILTER", "2  AMP", "3  ANYWHERE" };
    for (size_t e = 0; e < envelopes.size(); ++e)
        label (g, envelopeNames[e], juce::Rectangle<int> (sections[6].getX() + 14, envelopes[e][0].getY() + 6, 84, 14),
               juce::Justification::centredLeft);

    captionUnder (g, poles, "POLES");

    // TEMPO's caption moves beside its knob where the panel's border would cut it: the note
    // then follows it on the same line.
    const auto captionFont = LookAndFeel::font (10.5f);
    const auto tempoEntry = std::find_if (captions.begin(), captions.end(), [this] (const auto& c) { return c.first == &tempo; });
    const auto tempoText = tempoEntry != captions.end() ? tempoEntry->second : juce::String();
    const auto tempoCaption = captionPlace::place (tempo.getBounds(), panelsShown (page, sections, windSections), captionFont.getAscent(),
                                                   (int) std::ceil (captionFont.getStringWidthFloat (tempoText)));
    const int noteX = tempoCaption.beside ? tempoCaption.box.getRight() + 8 : tempo.getRight() + 6;
    label (g, "THE APP'S OWN CLOCK", juce::Rectangle<int> (noteX, tempo.getY() + 8, 110, 12), juce::Justification::centredLeft);

    if (balundaPos.isVisible())
        label (g, "FROM A TO THE LAST SHORE", juce::Rectangle<int> (balundaPos.getRight() + 16, balundaTideShape.getY() + 6, 150, 12),
               juce::Justification::centredLeft);
    else
        label (g, juce::String::fromUTF8 ("PAD X  \xc2\xb7  PAD Y   RIGHT-CLICK: MIDI LEARN"),
               juce::Rectangle<int> (balundaPadX.getX(), balundaPadX.getBottom() + 1, 240, 11), juce::Justification::centredLeft);
}

void VuroTorvellaEditor::paintCheeks (juce::Graphics& g)
{
    vuro::torvella::ui::CanvasGround::paintCheeks (g);
}
