/*
 * Paints the backdrop of the editor's pages in one pass, from the layer strip down to the picture
 * curves. paintLayers draws the strip first and stops there on a page below 0; on a wind page it
 * goes on to the header, calls paintFront unless the rack face is up, and then draws the lower
 * panels. Lights and most texts read the set values in processor.raw, the pictures read their
 * knobs through shownValue, and meters read view and windSnapshot. Positions come from
 * windSections, whose fixed indices tie each panel to its place: 0 the header, 2 the card, 3 to 9
 * the FRONT panels, 10 to 12 the lower ones.
 */
#include "ui/editor/VuroTorvellaEditor.h"

#include "params/MainRows.h"
#include "processor/VuroTorvellaProcessor.h"
#include "rackmodel/ModuleCatalogue.h"
#include "ui/editor/ComponentProperties.h"
#include "ui/editor/WindPictures.h"
#include "ui/editor/WindRows.h"
#include "ui/look/ClipWithin.h"
#include "ui/look/Legible.h"

#include <algorithm>

// Beneath the controls: the layer strip on every page; on a wind page the header row, the
// wind's card, the seven FRONT panels with pictures of its envelopes, filter and LFO, notes
// on missing modules, and the MORPH, THE KEYS and VARIATIONS panels with their meters and
// marks. Lights and texts follow the knobs; pictures follow what was heard.

namespace pictures = vuro::torvella::ui::windpictures;
namespace row = vuro::torvella::row;
using vuro::torvella::LookAndFeel;
namespace key = vuro::torvella::ui::windrows::key;
using vuro::torvella::ui::windrows::hasRole;

namespace
{

// The alphas are out of 255, so 230 is about 0.9 and 102 is 0.4. The uint8 cast matters: JUCE's
// withAlpha also has a float form that takes 0..1.
void strokeCurve (juce::Graphics& g, const juce::Path& path, bool lit, juce::Colour litColour)
{
    const auto& palette = vuro::torvella::currentPalette();
    g.setColour (lit ? litColour.withAlpha ((juce::uint8) 230) : palette.dimText.withAlpha ((juce::uint8) 102));
    g.strokePath (path, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Reads points[0] unconditionally, so n must be at least 1. The size is a template parameter
// because the filter picture has 81 points and the LFO picture 97.
template <size_t n>
juce::Path joined (const std::array<juce::Point<float>, n>& points)
{
    juce::Path path;
    path.startNewSubPath (points[0]);
    for (size_t i = 1; i < n; ++i)
        path.lineTo (points[i]);
    return path;
}
} // namespace

// Takes an absolute row, so a wind's key must go through row::wind first. Freshness is asked for
// again on each call, not once per paint.
float VuroTorvellaEditor::shownValue (int row) const
{
    return processor.shownOrOwn (row, processor.shownIsFresh());
}

void VuroTorvellaEditor::paintLayers (juce::Graphics& g)
{
    const auto& palette = vuro::torvella::currentPalette();
    const auto lit = palette.isAcero ? palette.accent : palette.ink;
    // Dereferences the row's pointer without a check, so raw must be filled for every row read
    // here before the first paint.
    const auto raw = [this] (int r) { return processor.raw[(size_t) r]->load(); };

    // The layer strip: each chip lit by its ON, the shown page outlined, a level meter.
    for (int c = 0; c < (int) chipAreas.size(); ++c)
    {
        const auto area = chipAreas[(size_t) c].toFloat();
        if (! vuro::anima::mayShowIn (g, area))
            continue;
        // Chip 0 is the main voice and chip c is wind c - 1, the same numbering as page: chip 2
        // reads the ON row of wind 1 and is outlined when page is 1.
        const int onRow = c == 0 ? row::torvellaOn : row::wind (c - 1, key::on);
        LookAndFeel::drawPanel (g, area, {}, raw (onRow) >= 0.5f);
        // The page's outline and the meter are laid out over the chip's pixels and the well's
        // rather than over the bounds of everything the tick repaints: a moving meter repaints
        // its well alone.
        if (page == c - 1)
        {
            // The saved state ends with this block, so the chip's clip is lifted before the meter
            // sets its own.
            juce::Graphics::ScopedSaveState chipOnly (g);
            if (vuro::anima::clipToMark (g, area))
            {
                g.setColour (lit.withAlpha ((juce::uint8) 217));
                g.drawRoundedRectangle (area.reduced (1.0f), 4.0f, 1.6f);
            }
        }
        const auto well = pictures::meterWell (area);
        // Restored at the end of each pass, also when the continue below is taken. Without it this
        // well's clip would stay in force and cut away the chips that follow.
        juce::Graphics::ScopedSaveState wellOnly (g);
        if (! vuro::anima::clipToMark (g, well))
            continue;
        g.setColour (palette.well);
        g.fillRoundedRectangle (well, 2.0f);
        // The branch also guards the index: c - 1 would be -1 for the main voice.
        const float fill = c == 0 ? pictures::torvellaMeter (view.level) : pictures::windMeter (windSnapshot.peaks[c - 1]);
        g.setColour (lit.withAlpha ((juce::uint8) 217));
        // withTop keeps the bottom edge, so the bar grows upwards: a fill of 0.25 in a 20 pixel
        // well covers its lowest 5 pixels.
        g.fillRoundedRectangle (well.withTop (well.getBottom() - fill * well.getHeight()), 2.0f);
    }

    // Must come before anything below, since page indexes the patches, the wind rows and the
    // snapshot from here on.
    if (page < 0)
        return;

    const int w = page;
    const auto& patch = processor.rack.patches[(size_t) w];
    const auto windRow = [w] (int k) { return row::wind (w, k); };
    const bool on = raw (windRow (key::on)) > 0.5f;
    const auto header = windSections[0];

    pictures::Header words;
    words.wind = w;
    words.on = raw (windRow (key::on));
    words.oscMode = raw (windRow (key::oscMode));
    words.samplePath = patch.sample;
    // The cache is asked only about a non-empty path. With an empty one headerText names the
    // built-in sound and does not look at sampleLoaded.
    words.sampleLoaded = patch.sample.isNotEmpty() && processor.samples.holds (patch.sample);
    words.modules = (int) patch.modules.size();
    g.setFont (LookAndFeel::font (12.0f));
    g.setColour (palette.ink.withAlpha ((juce::uint8) 217));
    g.drawText (pictures::headerText (words), juce::Rectangle<int> (228, header.getY() + 2, 620, 22), juce::Justification::centredLeft, true);

    if (hintText.isNotEmpty())
    {
        g.setFont (LookAndFeel::font (11.5f));
        g.setColour (palette.warn);
        g.drawText (hintText, juce::Rectangle<int> (640, header.getY() + 2, 536, 22), juce::Justification::centredRight, true);
    }

    if (! rackMode)
        paintFront (g, w, on);

    // Shown on both faces: MORPH, THE KEYS, VARIATIONS.
    const auto& morphs = processor.rack.morphs;
    // Counts over the whole rack without testing the wind, so the number is the same on every wind
    // page. It lights the MORPH panel and is written in the group line below.
    const int held = (int) std::count_if (morphs.begin(), morphs.end(), [this] (const vuro::tolvane::MorphTarget& m) { return m.group == morphGroup; });
    LookAndFeel::drawPanel (g, windSections[10].toFloat(), "09  MORPH", morphEdit || held > 0);
    LookAndFeel::drawPanel (g, windSections[11].toFloat(), "13  THE KEYS", true);
    LookAndFeel::drawPanel (g, windSections[12].toFloat(), "14  VARIATIONS", true);

    for (int group = 0; group < (int) morphButtons.size(); ++group)
    {
        const auto b = morphButtons[(size_t) group].getBounds().toFloat();
        g.setColour (palette.well);
        g.fillRect (juce::Rectangle<float> (b.getX(), b.getY() + 48.0f, b.getWidth(), 3.0f));
        // The snapshot must hold a morph value for each button.
        const float m = windSnapshot.morph[group];
        g.setColour (palette.glow);
        // The finite check comes before the clamp because jlimit lets NaN through, as both its
        // comparisons fail. A non-finite value draws an empty bar; 0.25 on an 80 pixel button
        // draws 20 pixels.
        g.fillRect (juce::Rectangle<float> (b.getX(), b.getY() + 48.0f, b.getWidth() * juce::jlimit (0.0f, 1.0f, std::isfinite (m) ? m : 0.0f), 3.0f));
        if (group == morphGroup)
        {
            g.setColour (palette.ink);
            g.drawRoundedRectangle (b.expanded (2.0f), 4.0f, 1.4f);
        }
    }

    const auto morphArea = windSections[10];
    g.setFont (LookAndFeel::font (10.5f));
    g.setColour (vuro::legible::reach (palette.dimText, palette.panel, 5.0f));
    g.drawText (pictures::groupLine (morphGroup, held), juce::Rectangle<int> (morphArea.getX() + 14, morphArea.getY() + 190, 200, 14),
                juce::Justification::centredLeft, true);

    // A stored variation's mark would lie beneath its opaque button: the button paints it.
}

// Draws the FRONT face of wind w, which must be a valid wind index. The on flag affects only the
// card, its panel light and the strength of the name; an OFF wind's other panels and curves stay
// lit according to its modules and rows.
void VuroTorvellaEditor::paintFront (juce::Graphics& g, int w, bool on)
{
    const auto& palette = vuro::torvella::currentPalette();
    const auto lit = palette.isAcero ? palette.accent : palette.ink;
    const auto& patch = processor.rack.patches[(size_t) w];
    const auto windRow = [w] (int k) { return row::wind (w, k); };
    const auto raw = [this] (int r) { return processor.raw[(size_t) r]->load(); };
    // Takes a key within the wind, whereas raw takes an absolute row. Use shown for what the
    // pictures draw and raw for what is written or lit as set.
    const auto shown = [this, &windRow] (int k) { return shownValue (windRow (k)); };
    const auto secondary = vuro::legible::reach (palette.dimText, palette.panel, 5.0f);

    // The card: the name large, then voices, keys and ARP.
    const auto card = windSections[2];
    const auto name = juce::String (vuro::tolvane::kWindNames[(size_t) w]);
    LookAndFeel::drawPanel (g, card.toFloat(), name, on);
    g.setFont (LookAndFeel::heading (26.0f));
    g.setColour (palette.ink.withAlpha (on ? 0.9f : 0.4f));
    g.drawText (name, juce::Rectangle<int> (card.getX() + 16, card.getY() + 30, card.getWidth() - 32, 34), juce::Justification::centredLeft, true);
    g.setFont (LookAndFeel::data (9.5f));
    g.setColour (secondary);
    g.drawText (pictures::cardLine (windSnapshot.voices[w], raw (windRow (key::keyLow)), raw (windRow (key::keyHigh)), raw (windRow (key::arpOn))),
                juce::Rectangle<int> (card.getX() + 16, card.getY() + 66, card.getWidth() - 32, 14), juce::Justification::centredLeft, true);

    // The seven panels, lit by the modules the patch holds.
    const bool osc = hasRole (patch, vuro::tolvane::roleOsc), filter = hasRole (patch, vuro::tolvane::roleFilter),
               filterEnv = hasRole (patch, vuro::tolvane::roleFilterEnv), ampEnv = hasRole (patch, vuro::tolvane::roleAmpEnv),
               lfo = hasRole (patch, vuro::tolvane::roleLfo);
    // needsModule separates the two reasons for an unlit panel. ARP is unlit when its switch is
    // off, which must not bring up the missing-module note, and VOICE belongs to no module and is
    // always lit.
    const struct { int section; const char* title; bool lit; bool needsModule; } panels[] = {
        { 3, "OSC", osc, true },          { 4, "FILTER", filter, true }, { 5, "VOICE", true, false },
        { 6, "FILTER ENV", filterEnv, true }, { 7, "AMP ENV", ampEnv, true }, { 8, "LFO", lfo, true },
        { 9, "ARP", raw (windRow (key::arpOn)) > 0.5f, false },
    };
    for (const auto& p : panels)
        LookAndFeel::drawPanel (g, windSections[(size_t) p.section].toFloat(), p.title, p.lit);

    // The notes have their own loop after the last drawPanel, so one font and one colour setting
    // serves them all.
    g.setFont (LookAndFeel::font (10.5f));
    g.setColour (palette.warn);
    for (const auto& p : panels)
        if (p.needsModule && ! p.lit)
        {
            const auto a = windSections[(size_t) p.section];
            g.drawText (pictures::missingNote, juce::Rectangle<int> (a.getX() + 12, a.getBottom() - 20, a.getWidth() - 24, 14),
                        juce::Justification::centredLeft, true);
        }

    // The pictures: the two envelopes, the filter's response, the LFO.
    const auto envelope = [&] (juce::Rectangle<int> a, int k, bool exists) {
        LookAndFeel::drawField (g, pictures::envelopeWell (a).toFloat(), false);
        const auto corners = pictures::envelopeCorners (a, shown (k), shown (k + 1), shown (k + 2), shown (k + 3));
        strokeCurve (g, pictures::envelopePath (corners), exists, lit);
    };
    envelope (windSections[6], key::filterEnv, filterEnv);
    envelope (windSections[7], key::ampEnv, ampEnv);

    const auto filterArea = windSections[4];
    LookAndFeel::drawField (g, pictures::filterWell (filterArea).toFloat(), false);
    // The type is a float row, so it is rounded: a value of 2.9999 picks type 3, where a plain
    // cast would give 2.
    strokeCurve (g, joined (pictures::filterPoints (filterArea, juce::roundToInt (shown (key::filterType)), shown (key::cutoff), shown (key::res))),
                 filter, lit);

    const auto lfoArea = windSections[8];
    LookAndFeel::drawField (g, pictures::lfoWell (lfoArea).toFloat(), false);
    // The curve is bright only with a module present, a depth above 0 and a destination other than
    // 0. The light is needed to show a depth of 0, because lfoPoints still draws that with a small
    // swing.
    const bool moving = lfo && shown (key::lfoAmount) > 0.0f && juce::roundToInt (shown (key::lfoDest)) != 0;
    strokeCurve (g, joined (pictures::lfoPoints (lfoArea, juce::roundToInt (shown (key::lfoWave)), shown (key::lfoAmount))), moving, lit);

    // Truncated, not rounded, as headerText does with the same row, so 3.7 still counts as mode 3.
    if (std::trunc (raw (windRow (key::oscMode))) == 3.0f)
    {
        const auto a = windSections[3];
        g.setFont (LookAndFeel::font (10.5f));
        g.setColour (secondary);
        g.drawText (pictures::fmNote, juce::Rectangle<int> (a.getX() + 14, a.getBottom() - 20, a.getWidth() - 28, 14),
                    juce::Justification::centredLeft, true);
    }
}
