/*
 * Builds one frame from back to front out of a single Scene taken at the start. The sky, the sun
 * and the body of the ice are filled straight into the graphics, while the ice grid and the wind
 * strands are gathered as lines in the shared light and blended over them in one go. The ice step
 * therefore has to run after the light has begun, since it takes its column count from it, and
 * before the light is shown, so that the lines lie over the ice body. Movement comes from the
 * view's clock, the winds' peaks and the faults, which are read here and advanced elsewhere.
 */
#include "ui/winds/TolvaneView.h"

#include "params/MainRows.h"
#include "ui/look/ExactFill.h"
#include "ui/look/Ink.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Palette.h"
#include "ui/look/Plates.h"
#include "ui/look/Noise.h"

#include <cmath>

// The winds' picture: a dark sky over a sheet of ice that scrolls toward the viewer, the page
// wind's banded sun on the horizon, the ice as glowing grid lines that rise where loud winds
// land and crack by chance, each wind that is on as a bundle of glowing strands from its
// compass point to its landing, the faults' flashes, the name plates and the corner captions.
// Painting changes nothing the user hears; it keeps the cracks it drew for the next press.

namespace vuro::torvella::ui
{
namespace
{
namespace noise = vuro::anima::noise;

// Each use of the noise has an offset of its own.
inline constexpr std::uint32_t iceNoise = 0x1CE5u, crackNoise = 0xC4AC4u, glitchBand = 0x61175u, glitchShiftNoise = 0x5A1F7u,
                               strandPlace = 0x57A4Du, strandAlong = 0xA10A6u, strandAcross = 0xAC055u, strandBright = 0xB41647u;

// The formulas below write these sizes out as 12, 39 (icePoints - 1) and 15 (strandPoints - 1), so
// a changed count has to be changed there too.
inline constexpr int iceRows = 12;
inline constexpr int icePoints = 40;
// At this speed a row needs 1 / 0.12, about 8.3 seconds, to reach the place of the row in front of
// it.
inline constexpr float iceSpeed = 0.12f;   // rows per second toward the viewer
inline constexpr int strandPoints = 16;

/** The colours of one painting, all opaque. ROJO's ink and glow are the picture's own. */
struct Colours
{
    juce::Colour well, ink, glow, accent, edge;
    bool lightBackground = false;

    static Colours now()
    {
        const auto& p = currentPalette();
        Colours c;
        c.well = p.well.withAlpha (1.0f);
        c.ink = p.isRojo ? juce::Colour (0xFFF4F7F8) : p.ink.withAlpha (1.0f);
        c.glow = p.isRojo ? juce::Colour (0xFFFFD27A) : p.glow.withAlpha (1.0f);
        c.accent = p.accent.withAlpha (1.0f);
        c.edge = p.dim.withAlpha (1.0f);
        c.lightBackground = vuro::anima::Ink::brightness (c.well) > 0.5f;
        return c;
    }
};

/** A line into the light in view pixels, its colour scaled by its alpha. */
void addLine (vuro::anima::Light& light, float scale, juce::Point<float> a, juce::Point<float> b, juce::Colour colour, float alpha)
{
    // The light's origin is the view's point (1, 1), so that is taken off before scaling: x = 11
    // at scale 2 lands on light pixel 20.
    light.line ((a.x - 1.0f) * scale, (a.y - 1.0f) * scale, (b.x - 1.0f) * scale, (b.y - 1.0f) * scale, colour.getFloatRed() * alpha,
                colour.getFloatGreen() * alpha, colour.getFloatBlue() * alpha, alpha);
}

/** Turns the light into its image and draws it. The light lies over a sky, a sun and ice, no
    one colour: its image keeps its transparency and is blended over them, at full opacity.
    Where it lands a pixel to a pixel, its rows are blended straight into the window's (when
    `direct`); else the light draws itself. True when it was blended straight in. */
bool showLight (juce::Graphics& g, vuro::anima::Light& light, float scale, bool direct, const Colours& colours, bool tint)
{
    juce::Graphics::ScopedSaveState whole (g);
    g.setOpacity (1.0f);
    light.compose (colours.well, tint, colours.lightBackground);
    // This undoes the mapping in addLine: image pixels shrink back to view units, then move to the
    // corner of the light's area.
    const auto at = juce::AffineTransform::scale (1.0f / scale).translated (light.getArea().getPosition());
    if (direct && vuro::anima::exact::drawImage (g, light.getImage(), at))
        return true;
    light.draw (g);
    return false;
}

// Cubic Bézier point: t = 0 gives p0 and t = 1 gives p3, while c1 and c2 only pull the curve; at t
// = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
juce::Point<float> bezier (juce::Point<float> p0, juce::Point<float> c1, juce::Point<float> c2, juce::Point<float> p3, float t)
{
    const float u = 1.0f - t;
    return p0 * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + p3 * (t * t * t);
}
} // namespace

float TolvaneView::glitchShift (float y, float innerHeight) const noexcept
{
    // The height counts only through its band, one of 24, so within a frame lines that start in
    // the same band tear sideways together. Callers shift a whole segment by its start point,
    // which keeps its slope where it crosses into another band.
    return noise::bandShift (noise::bandOf (y, 1.0f, innerHeight, 24), faults.ticks, noise::tearing (faults.strength, faults.flash),
                             glitchBand, glitchShiftNoise);
}

void TolvaneView::paint (juce::Graphics& g)
{
    const auto colours = Colours::now();
    // One snapshot serves the whole frame. Values heard by the audio can change between two reads,
    // and the strands, the lifted ice and the name plates have to agree on which winds are on and
    // where they land.
    const auto s = scene();
    const float w = s.innerWidth(), h = s.innerHeight();
    const juce::Rectangle<float> inner { 1.0f, 1.0f, w, h };

    g.setColour (colours.well);
    g.fillRoundedRectangle (inner, 3.0f);

    {
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (inner.getSmallestIntegerContainer());

        paintSky (g, s);
        paintSun (g, s);

        light.glowAmount = 0.5f;
        const float scale = light.begin (g, inner);
        paintIce (g, s, scale);
        paintWinds (s, scale);
        if (showLight (g, light, scale, blendsLight, colours, faults.crack > 0.5f))
            ++lightsBlended;

        // The faults are given a rectangle that starts at 0, hence the moved origin. Both saved
        // states end with this block, so the captions and the edge are drawn in view coordinates
        // again, without the clip and on top of the flashes.
        juce::Graphics::ScopedSaveState moved (g);
        g.setOrigin (1, 1);
        faults.paintOver (g, { 0.0f, 0.0f, w, h }, vuro::anima::Ink (colours.well, colours.ink, colours.glow, colours.accent));
    }

    paintCaptions (g, s);

    g.setColour (colours.edge);
    g.drawRoundedRectangle (inner, 3.0f, 1.0f);
}

void TolvaneView::paintSky (juce::Graphics& g, const tolvane::Scene& s) const
{
    const auto colours = Colours::now();
    const float ice = s.iceLine();
    const auto low = colours.well.interpolatedWith (colours.ink, 0.13f);
    const juce::Rectangle<float> sky (1.0f, 1.0f, s.innerWidth(), ice - 1.0f);
    const auto paintIt = [&] {
        g.setGradientFill (juce::ColourGradient (colours.well, 0.0f, 1.0f, low, 0.0f, ice, false));
        g.fillRect (sky);
    };

    // The sky stands still from frame to frame: painted once and copied after.
    auto* look = dynamic_cast<LookAndFeel*> (&getLookAndFeel());
    // Without the plugin's own look there is no store of standing parts, so the sky is painted
    // afresh in each frame.
    if (look == nullptr)
    {
        paintIt();
        return;
    }
    // A float holds 24 bits exactly, too few for a 32-bit colour, so each colour goes into the key
    // as two 16-bit halves: 0xFFF4F7F8 becomes 65524 and 63480. The key has to carry both gradient
    // colours, or a palette change could leave the old sky standing.
    const auto high = colours.well.getARGB(), horizon = low.getARGB();
    look->standingParts.paint (g, sky,
                               { 1.0f, (float) (high >> 16), (float) (high & 0xffffu), (float) (horizon >> 16), (float) (horizon & 0xffffu) },
                               paintIt);
}

void TolvaneView::paintSun (juce::Graphics& g, const tolvane::Scene& s) const
{
    const auto colours = Colours::now();
    const auto sun = s.sunBounds();
    const float r = sun.getWidth() / 2.0f;
    const auto c = sun.getCentre();
    const juce::Rectangle<float> sky { 1.0f, 1.0f, s.innerWidth(), s.iceLine() - 1.0f };
    // A sun without size has nothing to draw, and the band movement below would take a remainder
    // by zero.
    if (r <= 0.0f)
        return;

    juce::Graphics::ScopedSaveState inSky (g);
    g.reduceClipRegion (sky.getSmallestIntegerContainer());

    {
        juce::Graphics::ScopedSaveState halfDisk (g);
        juce::Path top;
        // JUCE measures these angles clockwise from twelve o'clock, so minus to plus a quarter
        // turn is the upper half of the disk.
        top.addPieSegment (sun, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, 0.0f);
        g.reduceClipRegion (top);

        const auto bright = (juce::uint8) (faults.crack > 0.5f ? 128 : 224);
        g.setGradientFill (juce::ColourGradient (colours.glow.withAlpha (bright), 0.0f, c.y - r, colours.glow.withAlpha ((juce::uint8) 64), 0.0f,
                                                 c.y, false));
        g.fillRect (sun.withBottom (c.y));

        // Nine dark bands that sink 3 px a second and come round again.
        g.setColour (colours.well);
        // The bands lie 0.62 r / 8 = 0.0775 r apart, and the sinking wraps at nearly the same
        // distance, so each band jumps back just as it reaches the next one's place and the
        // movement looks endless. With r = 40 that is about 3.1 px, roughly once a second.
        const float sink = std::fmod (3.0f * (float) clock, 0.078f * r);
        for (int k = 0; k < 9; ++k)
        {
            const float top = c.y - 0.62f * r + 0.62f * r * (float) k / 8.0f + sink;
            // Lower bands are thicker: with r = 45, band 4 is 0.8 + 4 * 45 / 180 = 1.8 px high.
            // The cut at the sun's centre leaves no height for a band that has sunk past it, and
            // the test below drops it.
            const float bottom = juce::jmin (top + 0.8f + (float) k * r / 180.0f, c.y);
            if (bottom > top)
                g.fillRect (juce::Rectangle<float> (c.x - r, top, 2.0f * r, bottom - top));
        }
    }

    // RES as thin lines across the sun's square, one per tenth.
    const int lines = (int) std::round (10.0f * juce::jlimit (0.0f, 1.0f, fresh (row::wind (pageWind(), 24))));
    g.setColour (colours.well);
    // A RES of 0.37 rounds to four lines, at 6, 12, 18 and 24 percent of the square's height; ten
    // lines reach down to 60 percent. They are drawn outside the half disk's clip but still inside
    // the sky's.
    for (int k = 1; k <= lines; ++k)
        g.fillRect (juce::Rectangle<float> (sun.getX(), sun.getY() + 0.06f * (float) k * sun.getHeight(), sun.getWidth(), 0.8f));
}

void TolvaneView::paintIce (juce::Graphics& g, const tolvane::Scene& s, float scale)
{
    const auto colours = Colours::now();
    const float w = s.innerWidth(), h = s.innerHeight(), ice = s.iceLine();
    const float travelled = (float) clock * iceSpeed;
    // The whole part counts rows gone by and the fraction slides the grid: at 20 s, 2.4 rows give
    // passed = 2 and f = 0.4. When f wraps to 0, row i + 1 takes over the place of row i and,
    // because passed grew by one, its noise and cracks too, so the scroll shows no jump in shape.
    const float passed = std::floor (travelled);
    const float f = travelled - passed;

    // The grid, every point lifted by the noise of its row and by the winds landing loud.
    std::array<std::array<juce::Point<float>, icePoints>, iceRows> grid;
    std::array<float, tolvane::numWinds> push {};
    for (int wind = 0; wind < tolvane::numWinds; ++wind)
    {
        const float peak = display.peaks[wind];
        // A peak of 0.2 pushes with 0.6, and from a third upward the push is full. A peak that is
        // not finite counts as silence, which keeps NaN out of the grid.
        push[(size_t) wind] = s.winds[(size_t) wind].on ? juce::jlimit (0.0f, 1.0f, 3.0f * (std::isfinite (peak) ? peak : 0.0f)) : 0.0f;
    }
    for (int i = 0; i < iceRows; ++i)
    {
        const float u = (f + (float) i) / (float) iceRows;
        const float z = ((float) i - passed) * 0.3f;
        // Squaring u gives the perspective: rows crowd at the horizon and spread toward the
        // viewer. Halfway in u is a quarter of the way down, and the nearest rows run past the
        // bottom edge by up to 24 px.
        const float rowY = ice + (h + 1.0f - ice + 24.0f) * u * u;
        for (int j = 0; j < icePoints; ++j)
        {
            const float x = (1.0f + w / 2.0f) + ((float) j / 39.0f - 0.5f) * w * (0.9f + 1.4f * u);
            const float e = w > 0.0f ? juce::jmin (std::abs (2.0f * (x - 1.0f) / w - 1.0f), 1.0f) : 0.0f;
            const float n = noise::fractal (4.0f * (float) j / 39.0f, z, 3, iceNoise);
            // e is 0 in the middle and 1 at the sides, so the ice stays nearly flat in the centre
            // and rises to ridges left and right.
            float height = (1.2f * std::pow (e, 1.8f) + 0.05f) * std::pow (n, 1.7f);
            for (int wind = 0; wind < tolvane::numWinds; ++wind)
            {
                if (push[(size_t) wind] <= 0.0f || w <= 0.0f)
                    continue;
                const float d = (x - s.landing (wind).x) / (0.08f * w);
                // A bell curve around the landing, 8 percent of the width wide. At its centre a
                // full push at u = 0.5 adds 0.35 * 0.65 = 0.2275, which the line below turns into
                // about 6.6 px of lift.
                height += std::exp (-d * d) * 0.35f * push[(size_t) wind] * (0.7f * u + 0.3f);
            }
            grid[(size_t) i][(size_t) j] = { x, rowY - height * (6.0f + 46.0f * u) };
        }
    }

    // Nearest rows first; each hides what lies below its ridge from the rows behind it.
    const int columns = light.getWidth();
    // One height per light column, in light pixels, where smaller means higher up. It starts below
    // the image, so the first row drawn is hidden by nothing.
    occlusion.assign ((size_t) columns, (float) light.getHeight() + 1.0f);
    light.occlusion = occlusion;
    cracks.clear();

    const auto shifted = [] (juce::Point<float> p, float shift) { return p.translated (shift, 0.0f); };
    const auto crackColour = colours.accent.interpolatedWith (colours.ink, 0.4f);
    for (int i = iceRows - 1; i >= 0; --i)
    {
        const float a = 0.42f * (float) i / 12.0f + 0.12f;
        const int identity = i - (int) passed;
        const auto& points = grid[(size_t) i];
        for (int j = 1; j < icePoints; ++j)
        {
            const auto from = points[(size_t) j - 1], to = points[(size_t) j];
            const float shift = glitchShift (from.y, h);
            // Four neighbouring segments share one draw, so a crack is a run rather than a speck,
            // and rows 0 to 3 near the horizon have none. Hashing the row's lasting identity keeps
            // a crack on its piece of ice while it scrolls.
            const bool crack = (float) i / 12.0f > 0.3f && noise::hash (identity, j / 4, crackNoise) < 0.05f;
            if (crack)
            {
                addLine (light, scale, shifted (from, shift), shifted (to, shift), crackColour, juce::jmin (1.8f * a, 0.9f));
                cracks.emplace_back (from, to);
            }
            else
            {
                addLine (light, scale, shifted (from, shift), shifted (to, shift), colours.ink, a);
            }
        }

        // The ridge is raised after the row's own lines are drawn, so a row does not hide itself,
        // and before the lines running back from it, so those vanish behind it.
        for (int j = 1; j < icePoints; ++j)
        {
            const auto from = points[(size_t) j - 1], to = points[(size_t) j];
            const float x0 = (from.x - 1.0f) * scale, x1 = (to.x - 1.0f) * scale;
            const float y0 = (from.y - 1.0f) * scale, y1 = (to.y - 1.0f) * scale;
            // Rows reach beyond the view on both sides, so the columns are clamped to the array
            // before it is written.
            const int c0 = juce::jmax (0, (int) std::ceil (juce::jmin (x0, x1)));
            const int c1 = juce::jmin (columns - 1, (int) std::floor (juce::jmax (x0, x1)));
            for (int c = c0; c <= c1; ++c)
            {
                const float t = x1 != x0 ? ((float) c - x0) / (x1 - x0) : 0.0f;
                auto& o = occlusion[(size_t) c];
                o = juce::jmin (o, y0 + (y1 - y0) * t);
            }
        }

        // Each fourth point is joined to the same point one row back; row 0 has no row behind it.
        if (i >= 1)
            for (int j = 0; j < icePoints; j += 4)
            {
                const auto from = points[(size_t) j], to = grid[(size_t) i - 1][(size_t) j];
                const float shift = glitchShift (from.y, h);
                addLine (light, scale, shifted (from, shift), shifted (to, shift), colours.ink, 0.6f * a);
            }
    }

    // The ice body below the nearest ridges, so the sun and the sky never show through it.
    light.occlusion = {};
    juce::Path body;
    const float floorY = h + 41.0f;
    body.startNewSubPath (1.0f, floorY);
    // Light pixels go back to view units, with the body half a unit below the ridge. Columns are
    // capped at the floor, which lies below the clip, so the outline closes out of sight.
    for (int c = 0; c < columns; c += 2)
        body.lineTo ((float) c / scale + 1.0f, juce::jmin (occlusion[(size_t) c] / scale + 1.5f, floorY));
    body.lineTo (w + 1.0f, floorY);
    body.closeSubPath();
    g.setColour (colours.well);
    g.fillPath (body);
}

void TolvaneView::paintWinds (const tolvane::Scene& s, float scale)
{
    const auto colours = Colours::now();
    const float w = s.innerWidth(), h = s.innerHeight();
    const float t0 = (float) clock;

    for (int wind = 0; wind < tolvane::numWinds; ++wind)
    {
        const auto& state = s.winds[(size_t) wind];
        if (! state.on)
            continue;
        const float v = juce::jlimit (0.0f, 1.0f, state.level);
        const float peak = display.peaks[wind];
        const float p = juce::jlimit (0.0f, 1.0f, 3.0f * (std::isfinite (peak) ? peak : 0.0f));
        const auto land = s.landing (wind);
        // Between 4 and 20 strands: a LEVEL of 0.5 gives 12.
        const int count = (int) std::round (4.0f + 16.0f * v);
        const auto colour = wind == 0 ? colours.ink
                          : wind == 1 ? colours.glow.interpolatedWith (colours.ink, 0.5f)
                                      : colours.ink.interpolatedWith (colours.accent, 0.25f);
        const float bright = (0.4f * v + 0.16f) * (wind == pageWind() || wind == pressedWind ? 1.2f : 0.85f);
        const float spread = 12.0f * v + 4.0f + 8.0f * p;

        for (int k = 0; k < count; ++k)
        {
            // With at most 20 strands to a wind, steps of 64 keep the numbers of different winds
            // apart, and strand k keeps its own noise when LEVEL changes the count.
            const int strand = 64 * wind + k;
            const float centre = ((float) k + 0.5f) / (float) count;
            const float q = juce::jlimit (0.0f, 1.0f, centre + 0.05f * (noise::value ((float) strand, 0.3f * t0, strandPlace) - 0.5f));
            // The strands land side by side over 34 px at full LEVEL and meet in one point at
            // zero.
            const juce::Point<float> p3 { land.x + 34.0f * v * (centre - 0.5f), land.y };
            const float y1 = 1.0f + h * (0.06f + 0.5f * q);
            juce::Point<float> p0, c1, c2;
            switch (wind)
            {
                // Wind 0 enters from the top edge, 1 from the bottom, 2 from the right and 3, the
                // default, from the left. The default also makes sure the points are set for any
                // index.
                case 0:
                    p0 = { 1.0f + w * (0.18f + 0.64f * q), 1.0f };
                    c1 = { p0.x + 30.0f, 1.0f };
                    c2 = { land.x - 20.0f, land.y - 40.0f };
                    break;
                case 1:
                    p0 = { 1.0f + w * (0.12f + 0.76f * q), h + 1.0f };
                    c1 = { p0.x, h + 1.0f - 0.8f * (h + 1.0f - land.y) };
                    c2 = { land.x, land.y + 26.0f };
                    break;
                case 2:
                    p0 = { w + 1.0f, y1 };
                    c1 = { 1.0f + 0.65f * w, y1 + 10.0f };
                    c2 = { land.x + 60.0f, land.y - 30.0f };
                    break;
                default:
                    p0 = { 1.0f, y1 };
                    c1 = { 1.0f + 0.35f * w, y1 + 10.0f };
                    c2 = { land.x - 60.0f, land.y - 30.0f };
                    break;
            }

            const float alpha = bright * (0.55f + 0.45f * noise::hash (strand, wind, strandBright));
            juce::Point<float> previous;
            for (int m = 0; m < strandPoints; ++m)
            {
                const float t = (float) m / 15.0f;
                // The sine is zero at both ends, so the strand stays fixed to its edge and its
                // landing and sways most in the middle.
                const float swell = spread * std::sin (juce::MathConstants<float>::pi * t);
                // Time is subtracted here, so the waves run from the edge toward the landing, and
                // faster with LEVEL: 1.8 / 3 = 0.6 of the curve's parameter a second at full,
                // about 0.27 at zero. The sideways noise below adds time and runs the other way.
                const float nA = noise::fractal (3.0f * t - (v + 0.8f) * t0, (float) strand, 2, strandAlong);
                const float nB = noise::value (2.5f * t + 0.6f * t0, (float) strand, strandAcross);
                const auto point = bezier (p0, c1, c2, p3, t) + juce::Point<float> (swell * (nB - 0.5f), 2.0f * swell * (nA - 0.5f));
                if (m > 0)
                {
                    const float shift = glitchShift (previous.y, h);
                    addLine (light, scale, previous.translated (shift, 0.0f), point.translated (shift, 0.0f), colour, alpha);
                }
                // The point is kept without its shift, so tearing does not add up along the
                // strand.
                previous = point;
            }
        }
    }
}

void TolvaneView::paintCaptions (juce::Graphics& g, const tolvane::Scene& s) const
{
    const auto colours = Colours::now();
    const vuro::anima::Ink ink (colours.well, colours.ink, colours.glow, colours.accent);
    const float w = s.innerWidth(), h = s.innerHeight();
    const auto plateFont = LookAndFeel::data (10.0f);

    const std::array<juce::Point<float>, tolvane::numWinds> at { { { w / 2.0f - 19.0f, 39.0f },
                                                                    { w / 2.0f - 13.0f, h - 21.0f },
                                                                    { w - 9.0f, 0.31f * h + 7.0f },
                                                                    { 11.0f, 0.31f * h + 7.0f } } };
    for (int wind = 0; wind < tolvane::numWinds; ++wind)
        if (s.winds[(size_t) wind].on)
            vuro::anima::plates::plate (g, tolvane::windName (wind), at[(size_t) wind].x, at[(size_t) wind].y, plateFont, ink, wind == 2,
                                        wind != pageWind(), true);

    // Nothing is hovered at times, and the hint is then empty.
    const auto hint = touch.hover != nullptr ? touch.hover->hint : juce::String();
    // HOLD is read as set, not as last heard, so the caption does not wait for an audio block.
    vuro::anima::plates::corners (g, { 1.0f, 1.0f, w, h }, ink, plateFont, LookAndFeel::font (12.0f),
                                  tolvane::topCaption (s, live (row::hold) > 0.5f), tolvane::clockText (clock), hint, touch.text);
}
} // namespace vuro::torvella::ui
