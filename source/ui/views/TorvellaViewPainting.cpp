#include "ui/views/TorvellaView.h"

#include "dsp/SignalGuards.h"
#include "params/Destinations.h"
#include "params/MainRows.h"
#include "params/NoteValues.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/look/AnimationRepaint.h"
#include "ui/look/ClipWithin.h"
#include "ui/look/FieldInParts.h"
#include "ui/look/LevelRuns.h"
#include "ui/look/Legible.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Noise.h"
#include "ui/look/Plates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// The view's picture: the melt glowing with the voice's trails and torn by its faults, its
// captions, and the four lanes with their steps, acts, lengths and live positions.

namespace vuro::torvella::ui
{
namespace
{
constexpr int numBands = 24;
constexpr std::uint32_t bandPickOffset = 0xa9728941u;
constexpr std::uint32_t bandSizeOffset = 0x91c35f65u;
constexpr int numFrames = 9;
constexpr int scopeSize = 1024;
constexpr int scopeStride = 3;

/** Each channel moved `p` of the way toward white, truncated; the alpha kept. */
juce::Colour towardWhite (juce::Colour c, float p)
{
    const auto move = [p] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * (1.0f - p)); };
    return juce::Colour (move (c.getRed()), move (c.getGreen()), move (c.getBlue()), c.getAlpha());
}

juce::Colour withAlphaByte (juce::Colour c, float alpha)
{
    return c.withAlpha ((juce::uint8) std::clamp (std::lround (alpha), 0L, 255L));
}

/** The values the lanes show: what the last audio block heard while it is fresh, the
    parameters' own values otherwise. */
struct ShownValues
{
    explicit ShownValues (const VuroTorvellaProcessor& p) : processor (p), fresh (p.shownIsFresh()) {}

    float operator() (int row) const { return finiteOr (processor.shownOrOwn (row, fresh), 0.0f); }

    const VuroTorvellaProcessor& processor;
    const bool fresh;
};

/** The colours of one frame. */
struct Colours
{
    explicit Colours (const Palette& p, float glow)
        : palette (p),
          base (p.isAcero ? p.accent : juce::Colour (0xff3c9c8cu)),
          hot (p.isAcero ? juce::Colour (0xffffb02au) : juce::Colour (0xffd86a3cu)),
          meltColour (base.interpolatedWith (hot, std::clamp (glow * 1.2f, 0.0f, 1.0f))),
          well (p.well.withAlpha (1.0f)),
          wander (p.isAcero ? juce::Colour (0xccffb02au) : juce::Colour (0xccd86a3cu)),
          ink (well, p.ink.withAlpha (1.0f), hot, base)
    {
    }

    const Palette& palette;
    juce::Colour base, hot, meltColour, well, wander;
    vuro::anima::Ink ink;
};

/** The running clock, "mm:ss:ff" (minutes up to 99, frames of 1/30 s), written at once: it
    is made on every tick. */
juce::String clockText (double seconds)
{
    const auto whole = (juce::int64) seconds;
    const int parts[] = { (int) std::min<juce::int64> (whole / 60, 99), (int) (whole % 60),
                          std::min (29, (int) ((seconds - (double) whole) * 30.0)) };
    char text[9];
    for (int i = 0; i < 3; ++i)
    {
        text[3 * i] = (char) ('0' + parts[i] / 10);
        text[3 * i + 1] = (char) ('0' + parts[i] % 10);
        text[3 * i + 2] = i < 2 ? ':' : '\0';
    }
    return juce::String (text);
}

/** Whether every sample of a trail frame is +0 (a -0 or any other bit set says no), in one
    pass the compiler widens. */
bool allZeroBits (const std::array<float, 1024>& frame) noexcept
{
    std::uint32_t bits = 0;
    for (const float v : frame)
    {
        std::uint32_t b;
        std::memcpy (&b, &v, sizeof b);
        bits |= b;
    }
    return bits == 0;
}

/** What one paint of the lanes reads, worked out once. */
struct Frame
{
    const TorvellaView::Geometry& geo;
    const Colours& colours;
    const TorvellaView::LaneFacts& facts;
};

juce::Colour laneColourOf (const Palette& palette, bool isShown, bool active)
{
    const juce::Colour laneBase = isShown ? palette.ink : palette.dimText;
    return withAlphaByte (laneBase, (float) laneBase.getAlpha() * (active ? 1.0f : 0.45f));
}

/** Where step `s` of lane `lane` may leave a mark: its bar or segments and column, its wander
    tick, its act mark and its beat tick. */
juce::Rectangle<float> stepReach (const TorvellaView::Geometry& geo, int lane, int s)
{
    return { geo.stepX (s) - 1.0f, geo.rowTop (lane) - 1.0f, geo.stepW + 2.0f, std::max (geo.rowH, geo.drawH + 12.0f) + 1.0f };
}

void paintStep (juce::Graphics& g, const Frame& f, int lane, int s, int len, bool active, float v, int act)
{
    const auto& geo = f.geo;
    const auto& palette = f.colours.palette;
    const auto& facts = f.facts.lanes[(size_t) lane];
    const bool isShown = lane == f.facts.shownLane;
    const bool inLength = s < len;
    const float half = active ? 1.0f : 0.5f;

    const juce::Colour laneBase = isShown ? palette.ink : palette.dimText;
    const juce::Colour laneColour = laneColourOf (palette, isShown, active);

    const float top = geo.rowTop (lane);
    const float baseline = geo.baseline (lane);
    const float x = geo.stepX (s);
    const float barW = std::max (1.0f, geo.stepW - 2.0f);
    const float barH = std::max (geo.drawH * std::clamp (v, 0.0f, 1.0f), 1.0f);
    const juce::Rectangle<float> bar (x + 1.0f, baseline - barH, barW, barH);
    const bool playing = f.facts.clockRunning && inLength && s == facts.step;
    const float output = facts.flash;
    const juce::Colour playingColour =
        withAlphaByte (towardWhite (f.colours.base, 0.375f), std::min (255.0f, 255.0f * (0.4f + 0.6f * std::max (0.4f, output))));

    if (palette.isAcero)
    {
        g.setColour (palette.accent.withAlpha ((juce::uint8) 0x0f));
        g.fillRect (juce::Rectangle<float> (x + 1.0f, top, barW, geo.drawH));

        float alpha = ! inLength ? 0x12 : act == 1 ? 0x2e : isShown ? 0xcc : 0x80;
        juce::Colour segment = withAlphaByte (palette.accent, alpha * half);
        if (playing)
            segment = towardWhite (palette.accent, 1.0f / 3.0f);
        g.setColour (segment);
        for (float y = baseline - 2.0f; y >= baseline - barH - 0.5f; y -= 3.0f)
            g.fillRect (juce::Rectangle<float> (x + 1.0f, y, barW, 2.0f));
    }
    else
    {
        juce::Colour colour = inLength ? withAlphaByte (laneBase, (isShown ? 0x9e : 0xb2) * half)
                                       : withAlphaByte (palette.dim, 0x99 * half);
        if (playing)
            colour = playingColour;
        if (act == 1)
        {
            g.setColour (colour.withMultipliedAlpha (0.5f));
            g.drawRect (bar, 0.6f);
        }
        else
        {
            g.setColour (colour);
            g.fillRect (bar);
        }
    }

    // How far the step has wandered from its drawn value.
    const float wander = facts.mutation[(size_t) s];
    if (inLength && std::abs (wander) > 0.004f && geo.stepW > 2.0f)
    {
        g.setColour (f.colours.wander);
        g.fillRect (juce::Rectangle<float> (x + 1.0f, std::round (baseline - std::clamp (v + wander, 0.0f, 1.0f) * geo.drawH),
                                            geo.stepW - 2.0f, 1.0f));
    }

    // The act's mark in the strip under the drawing.
    const float t = top + geo.drawH + 1.0f;
    g.setColour ((inLength ? laneColour : palette.dim).withMultipliedAlpha (0.9f));
    switch (act)
    {
        case 1: g.drawRect (juce::Rectangle<float> (x + (geo.stepW - 4.0f) / 2.0f, t + 2.0f, 4.0f, 4.0f), 0.7f); break;
        case 2: g.drawLine (x + 2.0f, t + 7.0f, x + geo.stepW - 1.0f, t + 1.0f, 0.9f); break;
        case 3:
        case 4:
        case 5:
            for (int j = 1; j <= act - 1; ++j)
                g.fillEllipse (x + (float) j * geo.stepW / (float) act - 1.0f, t + 3.0f, 2.0f, 2.0f);
            break;
        case 6:
            g.setFont (LookAndFeel::data (8.0f));
            g.drawText ("?", juce::Rectangle<float> (x, t, geo.stepW, 8.0f), juce::Justification::centred, false);
            break;
        case 7: g.fillRect (juce::Rectangle<float> (x, std::round (t + 4.0f), geo.stepW, 1.0f)); break;
        default: break;
    }

    if (s % 4 == 0 && geo.drawH > 0.0f)
    {
        g.setColour (palette.dim.withAlpha ((juce::uint8) 0x80));
        g.fillRect (juce::Rectangle<float> (std::round (x), top, 1.0f, geo.drawH));
    }
}


void paintLane (juce::Graphics& g, const Frame& f, int lane)
{
    const auto& geo = f.geo;
    const auto& colours = f.colours;
    const auto& palette = colours.palette;
    const auto& facts = f.facts.lanes[(size_t) lane];

    const bool isShown = lane == f.facts.shownLane;
    const int len = std::clamp ((int) std::clamp (facts.length, 1.0f, 32.0f), 1, row::numSteps);
    const int dest = (int) std::clamp (facts.dest, -1.0f, (float) kNumDests);
    const bool active = f.facts.seqOn > 0.5f && dest > 0;

    const juce::Colour laneBase = isShown ? palette.ink : palette.dimText;
    const juce::Colour laneColour = laneColourOf (palette, isShown, active);

    const float top = geo.rowTop (lane);
    const float rowHeight = geo.rowH - 3.0f;
    const float baseline = geo.baseline (lane);
    const float actTop = top + geo.drawH;

    // The label column: the number, then the destination's name.
    const auto& destination = kDests[(size_t) std::clamp (dest, 0, kNumDests - 1)];
    if (vuro::anima::mayShowIn (g, { 0.0f, top, 31.0f, std::max (0.0f, rowHeight) }))
    {
        if (isShown)
        {
            g.setColour (palette.ink.withAlpha ((juce::uint8) 0x1f));
            g.fillRect (juce::Rectangle<float> (0.0f, top, 30.0f, rowHeight));
        }
        g.setColour (laneColour);
        g.setFont (LookAndFeel::heading (15.0f));
        g.drawText (juce::String (lane + 1), juce::Rectangle<float> (0.0f, top, 30.0f, 0.6f * rowHeight), juce::Justification::centred,
                    true);
        g.setFont (LookAndFeel::data (7.0f));
        g.drawFittedText (destination.name,
                          juce::Rectangle<float> (0.0f, top + 0.55f * rowHeight, 30.0f, 0.45f * rowHeight).toNearestInt(),
                          juce::Justification::centred, 2, 0.6f);
    }

    if (geo.drawW > 0.0f)
    {
        g.setColour (palette.dim);
        g.fillRect (juce::Rectangle<float> (32.0f, std::round (baseline), geo.drawW, 1.0f));
    }

    // A tick repaints a step or two of a lane: the others' marks would all be clipped away.
    for (int s = 0; s < row::numSteps; ++s)
        if (vuro::anima::mayShowIn (g, stepReach (geo, lane, s)))
            paintStep (g, f, lane, s, len, active, facts.values[(size_t) s], (int) facts.acts[(size_t) s]);

    // The length bracket after the last step.
    {
        const float endX = 32.0f + (float) len * geo.stepW;
        juce::Path bracket;
        bracket.startNewSubPath (endX + 3.0f, top);
        bracket.lineTo (endX, top);
        bracket.lineTo (endX, actTop + 9.0f);
        bracket.lineTo (endX + 3.0f, actTop + 9.0f);
        g.setColour (laneBase);
        g.strokePath (bracket, juce::PathStrokeType (1.2f));
    }

    // The caption on its plate, over the steps: the plate keeps it legible over the bars.
    if (vuro::anima::mayShowIn (g, { 33.0f, top + 1.0f, std::max (0.0f, geo.drawW) + 10.0f, 15.0f }))
    {
        juce::String text;
        juce::Font font = LookAndFeel::font (13.0f).boldened();
        juce::Colour textColour;
        if (dest > 0)
        {
            const float amount = facts.amount;
            const int rate = (int) facts.rate;
            const juce::String rateText = rate >= 0 && rate < (int) vuro::tolvane::kNoteValueWords.size()
                                              ? juce::String (vuro::tolvane::kNoteValueWords[(size_t) rate])
                                              : juce::String();
            text = juce::String (destination.name) + "   " + (amount >= 0.0f ? "+" : "") + juce::String (std::lround (amount * 100.0f))
                   + "%   " + rateText + "   " + juce::String (len) + " STEPS";
            textColour = (palette.isAcero ? palette.accent : palette.ink).withAlpha ((juce::uint8) (isShown ? 0xf2 : 0xb2));
        }
        else
        {
            text = "OFF  -  RIGHT-CLICK A KNOB: SEND TO LANE " + juce::String (lane + 1);
            font = LookAndFeel::font (11.0f).boldened();
            textColour = isShown ? vuro::legible::reach (palette.dimText, palette.panel, 5.0f)
                                 : vuro::legible::reach (palette.dimText.interpolatedWith (palette.panel, 0.35f), palette.panel, 3.0f);
        }
        g.setColour (palette.isAcero ? juce::Colours::black.withAlpha ((juce::uint8) 0xf0) : colours.well.withAlpha ((juce::uint8) 0xf0));
        g.fillRect (juce::Rectangle<float> (33.0f, top + 1.0f, std::min (font.getStringWidthFloat (text), std::max (0.0f, geo.drawW)) + 10.0f, 15.0f));
        g.setColour (textColour);
        g.setFont (font);
        vuro::anima::drawTextInClip (g, text, juce::Rectangle<float> (36.0f, top + 1.0f, std::max (0.0f, geo.drawW), 15.0f),
                                     juce::Justification::centredLeft, true);
    }

    if (active)
    {
        const float v = std::clamp (facts.output, 0.0f, 1.0f);
        g.setColour (towardWhite (colours.base, 0.286f));
        g.fillEllipse (geo.width - 9.0f, baseline - geo.drawH * v - 2.5f, 5.0f, 5.0f);
    }
}

} // namespace

void TorvellaView::paint (juce::Graphics& g)
{
    const auto geo = geometry();
    const Colours colours (currentPalette(), std::isfinite (view.glow) ? view.glow : 0.0f);

    // The melt lies on its own layer, painted over this: a repaint of the melt alone leaves
    // nothing here to show.
    if (vuro::anima::clipWithin (g, meltBand()))
        return;
    vuro::anima::drawFieldInParts (g, getLocalBounds().toFloat());

    const auto facts = laneFacts();
    const Frame frame { geo, colours, facts };
    for (int lane = 0; lane < row::numLanes; ++lane)
    {
        // A lane's marks reach a few pixels above its row (the output dot) and below it. Its
        // marks are painted through that part of the clip alone: every shape is cut to the
        // clip's rectangles, and a tick's clip holds the other lanes' too.
        const auto reach = juce::Rectangle<float> (0.0f, geo.rowTop (lane) - 4.0f, geo.width, geo.rowH + 8.0f);
        juce::Graphics::ScopedSaveState saved (g);
        if (g.reduceClipRegion (reach.getSmallestIntegerContainer()))
            paintLane (g, frame, lane);
    }
}

TorvellaView::GlowKey TorvellaView::glowKey (float physicalScale) const
{
    const Colours colours (currentPalette(), std::isfinite (view.glow) ? view.glow : 0.0f);
    return { physicalScale, colours.well.getARGB(), colours.meltColour.getARGB(), colours.ink.onLight };
}

const juce::RectangleList<int>& TorvellaView::composeGlow (float physicalScale)
{
    const auto geo = geometry();
    const Colours colours (currentPalette(), std::isfinite (view.glow) ? view.glow : 0.0f);

    light.glowAmount = 0.45f;
    light.ground = colours.well;   // the layer's own fill, and nothing else, lies under the glow
    const float k = light.begin (physicalScale, geo.meltArea());

    // While quiet ticks hold the glow, a paint composes the picture held, not the state's.
    const GlowClock clock = holding ? composedClock : GlowClock { phase, faults.ticks };
    composedClock = clock;
    composedKey = glowKey (physicalScale);
    composedQuiet = glowQuiet();

    std::array<float, numBands> shifts {};
    const float tear = vuro::anima::noise::tearing (faults.strength, faults.flash);
    for (int b = 0; b < numBands; ++b)
        shifts[(size_t) b] = vuro::anima::noise::bandShift (b, clock.faultTicks, tear, bandPickOffset, bandSizeOffset);

    // A colour's channels as floats, once for every segment it draws.
    struct Rgb
    {
        explicit Rgb (juce::Colour c) : r (c.getFloatRed()), g (c.getFloatGreen()), b (c.getFloatBlue()) {}
        float r, g, b;
    };
    const Rgb ink (colours.palette.ink), melt (colours.meltColour);

    const auto shiftAt = [&] (float y) { return shifts[(size_t) vuro::anima::noise::bandOf (y, 2.0f, geo.meltH, numBands)]; };
    const auto addLine = [&] (float x0, float y0, float x1, float y1, const Rgb& c, float scale, float intensity) {
        const float shift = shiftAt (y0);
        light.line ((x0 + shift - 2.0f) * k, (y0 - 2.0f) * k, (x1 + shift - 2.0f) * k, (y1 - 2.0f) * k, c.r * scale, c.g * scale,
                    c.b * scale, intensity);
    };

    // The ridge: an arc from the top left to the top right, sagging to about 62 % of the melt.
    const auto ridge = [&geo] (int i) {
        const float t = (float) i / 40.0f;
        return juce::Point<float> (12.0f + t * (geo.meltW - 20.0f), 10.0f + 2.0f * t * (1.0f - t) * (1.25f * geo.meltH - 8.0f));
    };
    for (int i = 0; i < 40; ++i)
    {
        const auto a = ridge (i), b = ridge (i + 1);
        addLine (a.x, a.y, b.x, b.y, ink, 0.18f, 0.18f);
    }

    // The trails, oldest first; quiet output drawn larger, loud output normalised.
    const float peak = std::isfinite (view.scopePeak) ? view.scopePeak : 0.0f;
    const float gain = peak > 0.08f ? std::clamp (0.42f / peak, 0.5f, 6.0f) : 5.25f;
    const float middle = 2.0f + geo.meltH / 2.0f;
    const float reach = geo.meltH / 2.0f - 6.0f;
    const auto columnAt = [&] (int s) { return 8.0f + (float) s * (geo.meltW - 12.0f) / 1023.0f; };
    constexpr int numPoints = scopeSize / scopeStride + 1;
    // The inner points of a level trail that fall on a whole column, for the torn band's shift
    // they were found for: every silent trail of a band shares them.
    std::array<short, numPoints> joints {};
    int numJoints = 0;
    std::optional<float> jointsShift;
    for (int i = 0; i < numFrames; ++i)
    {
        const auto& frame = trails[(size_t) ((trailIndex + i) % numFrames)];
        const float age = (float) (8 - i) / 8.0f;
        const float intensity = 0.1f + 0.75f * (1.0f - age) * (1.0f - age);
        const float sway = std::sin (clock.phase + (float) i) * 3.0f * age;
        const auto pointAt = [&] (int s) {
            const float sample = std::isfinite (frame[(size_t) s]) ? frame[(size_t) s] : 0.0f;
            return juce::Point<float> (columnAt (s), middle - std::clamp (sample * gain, -1.0f, 1.0f) * reach + sway);
        };

        const bool underline = i == numFrames - 1;   // the newest trail is drawn doubled, a pixel lower
        const auto segment = [&] (juce::Point<float> a, juce::Point<float> b) {
            addLine (a.x, a.y, b.x, b.y, melt, intensity, intensity);
            if (underline)
                addLine (a.x, a.y + 1.0f, b.x, b.y + 1.0f, melt, 0.6f * intensity, 0.6f * intensity);
        };
        const auto mayJoin = [&] (float y) { return ! underline || shiftAt (y) == shiftAt (y + 1.0f); };
        auto onWholeColumn = [&, runY = std::numeric_limits<float>::quiet_NaN(), runShift = 0.0f] (juce::Point<float> p) mutable {
            if (p.y != runY)   // a run's points share their y, and so their torn band
                runY = p.y, runShift = shiftAt (p.y);
            const float column = (p.x + runShift - 2.0f) * k;
            return column == std::floor (column);
        };

        // A silent trail (most of a quiet melt's) is one level run: the segments the trace
        // below would draw, its whole-column joints found once for its band.
        const auto first = pointAt (0);
        if (allZeroBits (frame) && mayJoin (first.y))
        {
            const float shift = shiftAt (first.y);
            if (jointsShift != shift)
            {
                numJoints = 0;
                for (int p = 1; p + 1 < numPoints; ++p)
                    if (onWholeColumn (juce::Point<float> (columnAt (p * scopeStride), first.y)))
                        joints[(size_t) numJoints++] = (short) p;
                jointsShift = shift;
            }
            segment (first, pointAt ((numPoints - 1) * scopeStride));
            for (int j = 0; j < numJoints; ++j)
            {
                const auto joint = pointAt (joints[(size_t) j] * scopeStride);
                segment (joint, joint);
            }
            continue;
        }

        // A quiet trail is a few long level runs. The underline may join a run only where it
        // lies in the run's torn band: both lines then cover the same columns.
        vuro::anima::traceLevelRuns (numPoints, [&] (int p) { return pointAt (p * scopeStride); }, mayJoin, onWholeColumn, segment);
    }

    return light.compose (colours.well, faults.crack > 0.5f, colours.ink.onLight);
}

void TorvellaView::paintMelt (juce::Graphics& g)
{
    const auto geo = geometry();
    const Colours colours (currentPalette(), std::isfinite (view.glow) ? view.glow : 0.0f);
    layerScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The tick has mostly composed the glow already.
    if (composed != glowKey (layerScale))
        composeGlow (layerScale);
    composed.reset();

    // The layer is opaque to its last pixel; the view's field beneath is the same well. The
    // glow lays its own opaque pixels over its band: the well goes only around it.
    const auto meltPixels = geo.meltArea().getSmallestIntegerContainer();
    {
        juce::Graphics::ScopedSaveState saved (g);
        if (const auto covered = light.getCoveredArea(); ! covered.isEmpty())
            g.excludeClipRegion (covered.getIntersection (meltPixels));
        g.fillAll (colours.well);
    }

    // The glow and the faults, inside the melt.
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (meltPixels);
        light.draw (g);

        g.setOrigin (2, 2);
        faults.paintOver (g, { 0.0f, 0.0f, geo.meltW, geo.meltH }, colours.ink);
    }

    // The melt's captions: the readout, the voices and HOLD; the running clock; the drag's readout or the hint.
    const auto captions = meltCaptions();
    const auto& fonts = captionFonts();
    vuro::anima::plates::corners (g, geo.meltArea(), colours.ink, fonts.data, fonts.strong, captions.topLeft, captions.clock,
                                  captions.bottomRight, captions.touchText);
    vuro::anima::plates::plate (g, captions.hover, 2.0f + geo.meltW - 12.0f, 20.0f, fonts.data, colours.ink, true, false, true);
}

const TorvellaView::CaptionFonts& TorvellaView::captionFonts()
{
    if (! madeCaptionFonts.has_value())
    {
        // Their typefaces found now go with every copy a plate raises to its own height.
        madeCaptionFonts = CaptionFonts { LookAndFeel::data (10.0f), LookAndFeel::font (12.0f) };
        madeCaptionFonts->data.getTypefacePtr();
        madeCaptionFonts->strong.getTypefacePtr();
    }
    return *madeCaptionFonts;
}

TorvellaView::MeltCaptions TorvellaView::meltCaptions() const
{
    MeltCaptions captions;
    captions.topLeft = meltText ? meltText() : juce::String();
    if (view.activeVoices > 0)
        captions.topLeft << "   " << view.activeVoices << (view.activeVoices == 1 ? " VOICE" : " VOICES");
    if (view.hold)
        captions.topLeft << "   HOLD";

    const double seconds = std::isfinite (runningTime) ? std::max (0.0, (double) runningTime) : 0.0;
    captions.clock = clockText (seconds);

    if (pointerZone == melt && touch.text.isEmpty())
        captions.bottomRight = touch.hover != nullptr ? touch.hover->hint : juce::String();
    captions.touchText = touch.text;
    if (pointerZone != melt && touch.active == nullptr)
        captions.hover = hoverText;
    return captions;
}

TorvellaView::MeltLook TorvellaView::meltLook() const
{
    const Colours colours (currentPalette(), 0.0f);
    return { meltCaptions(), colours.well.getARGB(), colours.ink.plate.getARGB(), colours.ink.text.getARGB(), faults.tearsShow() };
}

void TorvellaView::repaintMelt (juce::Rectangle<float> area)
{
    // Grown past the pixels an edge or a nearest-pixel copy may reach.
    const auto pixels = area.expanded (2.0f).getSmallestIntegerContainer().getIntersection (meltLayer.getBounds());
    if (! pixels.isEmpty())
        meltLayer.repaint (pixels - meltLayer.getPosition());
}

void TorvellaView::repaintMoved()
{
    // The melt's layer holds no control: its repaints are frames of its picture.
    const vuro::anima::AnimationRepaint frame;
    auto look = meltLook();
    const bool whole = layerScale <= 0.0f || ! tickedLook.has_value() || look.ground != tickedLook->ground
                       || look.plate != tickedLook->plate || look.text != tickedLook->text || look.tears || tickedLook->tears;

    if (layerScale > 0.0f)
    {
        // A quiet melt only sways: half its ticks hold the glow as it stands, which costs
        // nothing, and repaint only what else moved. Only a glow composed quiet is held: its
        // trails are the silence they still are, and a paint composes it again unchanged.
        const auto key = glowKey (layerScale);
        if (! whole && glowQuiet() && composedQuiet && composedKey == key && heldTicks + 1 < quietGlowTicks)
        {
            ++heldTicks;
            holding = true;
            composed = key;
        }
        else
        {
            heldTicks = 0;
            holding = false;
            const auto& moved = composeGlow (layerScale);
            composed = key;
            if (! whole)
                for (const auto& r : moved)
                    repaintMelt (light.toArea (r));
        }
    }

    if (whole)
        meltLayer.repaint();
    else if (look.captions != tickedLook->captions)
    {
        const auto geo = geometry();
        const auto& before = tickedLook->captions;
        const auto& now = look.captions;
        const auto& fonts = captionFonts();
        const auto& data = fonts.data;
        for (const auto& change : vuro::anima::plates::cornerChanges (geo.meltArea(), data, fonts.strong,
                                                                      { before.topLeft, before.clock, before.bottomRight, before.touchText },
                                                                      { now.topLeft, now.clock, now.bottomRight, now.touchText }))
            if (! change.isEmpty())
                repaintMelt (change);
        if (before.hover != now.hover)
        {
            const auto hoverArea = [&] (const juce::String& text) {
                return vuro::anima::plates::plateArea (text, 2.0f + geo.meltW - 12.0f, 20.0f, data, true, true);
            };
            repaintMelt (hoverArea (before.hover).getUnion (hoverArea (now.hover)));
        }
    }
    tickedLook = std::move (look);
}

TorvellaView::LaneFacts TorvellaView::laneFacts() const
{
    const ShownValues value (processor);
    LaneFacts facts;
    for (int lane = 0; lane < row::numLanes; ++lane)
    {
        auto& f = facts.lanes[(size_t) lane];
        f.length = value (row::laneLength (lane));
        f.dest = value (row::laneDest (lane));
        f.amount = value (row::laneAmount (lane));
        f.rate = value (row::laneRate (lane));
        for (int s = 0; s < row::numSteps; ++s)
        {
            f.values[(size_t) s] = value (row::stepValue (lane, s));
            f.acts[(size_t) s] = value (row::stepAct (lane, s));
            f.mutation[(size_t) s] = finiteOr (view.mutation[lane][s], 0.0f);
        }
        f.step = view.step[lane];
        f.flash = finiteOr (view.flash[lane], 0.0f);
        f.output = finiteOr (view.value[lane], 0.0f);
    }
    facts.seqOn = value (row::seqOn);
    facts.clockRunning = view.clockRunning;
    facts.shownLane = shownLane;
    return facts;
}

} // namespace vuro::torvella::ui
