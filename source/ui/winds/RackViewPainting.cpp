/*
 * Draws the rack from the processor's state and the view's own. The layers go down in a fixed
 * order, floor, modules, cables, help line, so each covers the ones before it. Modules and cables
 * take their places from the same box and jack helpers, which keeps cable ends on their jacks.
 * paintModule hands each knob to paintKnob, which draws it as a field, a lamp or a dial. The
 * hover, hint and drag fields are set by the mouse code and only read here.
 */
#include "ui/winds/RackView.h"

#include "params/LayerParams.h"
#include "params/MainRows.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/TextFit.h"
#include "ui/winds/RackColours.h"

#include <cmath>

// How DI RAZUR looks: the floor and its snow, the modules with their jacks and knobs, the
// cables over them, the cable being drawn, and the help line along the bottom of what the
// viewport shows. Everything is read afresh at each paint but the faces' layouts, which depend
// only on their texts; what lies outside the area being repainted is skipped.

namespace vuro::tolvane::ui
{
namespace
{
namespace colours = rackColours;
using vuro::torvella::LookAndFeel;

constexpr float kPi = juce::MathConstants<float>::pi;
constexpr float kScaleStart = 1.2f * kPi;   // a knob's scale runs clockwise from lower left
constexpr float kScaleSpan = 1.6f * kPi;    // to lower right; its top, 2 pi, is the middle
constexpr float kKnobRadius = 11.0f;
constexpr float kReachRadius = 14.0f;
constexpr float kSmallestReach = 0.001f;
constexpr int kSnowSeed = 77;
constexpr int kSnowSpecks = 160;
constexpr float kHelpLineHeight = 18.0f;

// Position 0 gives 1.2 pi, 0.5 gives 2 pi, straight up, and 1 gives 2.8 pi. Values beyond 0 to 1
// would leave the scale, so callers limit a sum before passing it.
float angleOf (float position)
{
    return kScaleStart + kScaleSpan * position;
}

juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    // Angles run clockwise from the top, and y grows downwards: angle 0 gives (0, -radius), a
    // quarter turn gives (radius, 0). JUCE's arcs use the same convention, so one angle serves
    // both the arc and the pointer.
    return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
}

void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    // Butt ends stop at the given angles; round caps would run past the value being shown.
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

/** One text of a module's face, laid out at the box's origin, drawn where the box stands. */
void drawFaceText (juce::Graphics& g, const FaceText& text, const juce::Font& font, juce::Point<float> origin)
{
    // The layout knows nothing of where the module stands, so moving a module needs only another
    // origin.
    vuro::torvella::textfit::drawLine (g, text.line, font, text.area + origin, text.justification);
}

/** The area being painted, a little wider: under a scale the clip's whole pixels stand for
    fractions of the view's, which an edge of what is skipped could still touch. */
juce::Rectangle<float> clipOf (const juce::Graphics& g)
{
    return g.getClipBounds().toFloat().expanded (2.0f);
}

/** Each channel c becomes the integer part of 255 - (255 - c) / 1.06; alpha stays. */
juce::Colour brightened (juce::Colour c)
{
    // Dark channels gain most and full ones stay: 0 becomes 14, 100 becomes 108, 255 remains 255.
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) (255.0 - (255.0 - v) / 1.06); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}
} // namespace

void RackView::paint (juce::Graphics& g)
{
    // A tick mostly repaints a jack or a knob: what lies wholly outside the clip is not drawn.
    const auto clip = clipOf (g);
    paintFloor (g);

    // Read once, so that all modules in this paint show the same group. A negative number means no
    // group is being edited and no reach arcs are drawn.
    const int morph = group();
    for (const auto& m : patch().modules)
        if (moduleExtent (m).intersects (clip))
            paintModule (g, m, morph);

    paintCables (g);
    paintHelpLine (g);
}

void RackView::paintFloor (juce::Graphics& g) const
{
    using namespace rackFloor;
    g.fillAll (vuro::torvella::currentPalette().floor);

    g.setColour (juce::Colour (colours::kGrid));
    for (int k = 1; k < columns; ++k)
        g.fillRect (cellWidth * (float) k, 0.0f, 1.0f, height);
    // Rows include the line under the last one, while the column lines stand only between columns.
    for (int k = 1; k <= rows; ++k)
        g.fillRect (0.0f, cellHeight * (float) k, (float) getWidth(), 1.0f);

    // The same specks at every paint: the generator starts from its seed each time.
    const auto clip = clipOf (g);
    juce::Random snow (kSnowSeed);
    for (int i = 0; i < kSnowSpecks; ++i)
    {
        const float alpha = 0.02f + 0.04f * snow.nextFloat();
        const float x = snow.nextFloat() * (float) getWidth();
        const float y = snow.nextFloat() * (float) getHeight();
        // The test comes after all three random numbers are drawn. Skipping earlier would shift
        // the sequence, and the remaining specks would jump about with the repainted area. The
        // corner alone is enough to test, as a speck is 1.4 wide and the clip has been widened by
        // 2.
        if (! clip.contains (x, y))
            continue;
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.fillEllipse (x, y, 1.4f, 1.4f);
    }
}

float RackView::outputActivity (int moduleId) const
{
    const int wind = juce::jlimit (0, kNumLayers - 1, layer);
    // The count comes from the audio side: never index past the record's rows.
    const int count = juce::jlimit (0, kMaxModules, display.moduleCounts[wind]);

    float activity = 0.0f;
    // Rows are matched by module id, so their order need not follow the patch's. A module with no
    // row counts as silent.
    for (int i = 0; i < count; ++i)
    {
        if (display.moduleIds[wind][i] != moduleId)
            continue;
        const float level = display.moduleLevels[wind][i];
        // The sign is dropped and the size held at 1, so -1.7 reads as 1. A NaN would pass through
        // std::min into the alpha, so it becomes 0 first.
        activity = std::isnan (level) ? 0.0f : std::min (std::abs (level), 1.0f);
    }

    return activity;
}

juce::uint8 RackView::litAlpha (int moduleId) const
{
    // A silent jack keeps a quarter of its light and a full level gives all of it; 0.4 gives 0.55.
    return colours::alphaOf (0.25f + 0.75f * outputActivity (moduleId));
}

void RackView::paintModule (juce::Graphics& g, const Module& m, int morph) const
{
    const auto& palette = vuro::torvella::currentPalette();
    const auto& spec = getModuleSpec (m.type);
    const auto box = moduleBox (m);
    const float w = box.getWidth();
    const auto titleColour = colours::category (spec.category);

    g.setColour (juce::Colour (colours::kBody));
    g.fillRoundedRectangle (box, 3.0f);

    g.setColour (m.id == hoverModule ? palette.ink.withAlpha ((juce::uint8) 0x80) : juce::Colour (colours::kOutline));
    // The half pixel inset centres the one pixel outline on whole pixels, just inside the body's
    // edge.
    g.drawRoundedRectangle ({ box.getX() + 0.5f, box.getY() + 0.5f, std::max (w - 1.0f, 0.0f), 95.0f }, 3.0f, 1.0f);

    // Only the title bar's top corners are round. One shape filled once: a rounded bar with
    // a square strip over its lower half would lay the translucent colour twice there.
    juce::Path title;
    title.addRoundedRectangle (box.getX(), box.getY(), w, rackFloor::titleHeight, 3.0f, 3.0f, true, true, false, false);
    g.setColour (titleColour.withAlpha ((juce::uint8) 0xE6));
    g.fillPath (title);

    const juce::Rectangle<float> titleArea { box.getX() + 6.0f, box.getY(), std::max (w - 12.0f, 0.0f), rackFloor::titleHeight };
    g.setColour (juce::Colour (colours::kTitleText));
    g.setFont (LookAndFeel::font (11.5f));
    g.drawText (nameOf (m), titleArea, juce::Justification::centredLeft, true);
    // The mark shares the title's strip and sits at its right end, for modules that hold a role.
    if (m.role >= 0)
    {
        g.setFont (LookAndFeel::data (8.0f));
        g.drawText ("FRONT", titleArea, juce::Justification::centredRight, true);
    }

    const auto& face = faceOf (m);
    const auto textFont = LookAndFeel::data (moduleFace::textHeight);
    const auto nameColour = palette.ink.withAlpha ((juce::uint8) 0xB2);
    for (int i = 0; i < spec.numInputs; ++i)
    {
        // The ring is built around the same centre paintCables uses for a cable's end, so the two
        // meet in its middle.
        const auto hole = inputJackCentre (box, i);
        const juce::Rectangle<float> ring { hole.x - 5.0f, hole.y - 5.0f, 10.0f, 10.0f };
        g.setColour (juce::Colour (colours::kJackHole));
        g.fillEllipse (ring);
        g.setColour (colours::signal (spec.inputs[(size_t) i].kind));
        g.drawEllipse (ring, 1.5f);
        g.setColour (nameColour);
        drawFaceText (g, face.inputNames[(size_t) i], textFont, box.getTopLeft());
    }

    for (int o = 0; o < spec.numOutputs; ++o)
    {
        const auto hole = outputJackCentre (box, o);
        const juce::Rectangle<float> ring { hole.x - 5.0f, hole.y - 5.0f, 10.0f, 10.0f };
        const auto kind = colours::signal (spec.outputs[(size_t) o].kind);
        // The display record holds one level per module, and it lights the first output. Further
        // outputs stay at the resting quarter.
        g.setColour (kind.withAlpha (o == 0 ? litAlpha (m.id) : colours::alphaOf (0.25f)));
        g.fillEllipse (ring);
        g.setColour (kind);
        g.drawEllipse (ring, 1.5f);
        g.setColour (nameColour);
        drawFaceText (g, face.outputNames[(size_t) o], textFont, box.getTopLeft());
    }

    for (int k = 0; k < spec.numParams; ++k)
    {
        paintKnob (g, m, k, knobCentre (box, k), morph);

        // The caption brightens on the same condition as the knob, so both answer to the hover
        // together.
        const bool hovered = m.id == hoverModule && k == hoverKnob;
        g.setColour (hovered ? palette.ink : palette.ink.withAlpha ((juce::uint8) 0x8C));
        drawFaceText (g, face.captions[(size_t) k], textFont, box.getTopLeft());
    }
}

void RackView::paintKnob (juce::Graphics& g, const Module& m, int k, juce::Point<float> c, int morph) const
{
    const auto& palette = vuro::torvella::currentPalette();
    const auto& param = knobParam (m, k);
    // The top left corner of the 22 pixel square around the knob's centre. The offsets below
    // centre each shape on c: the 28 wide field starts 3 to the left, as 11 + 3 is half of 28, and
    // the 14 wide lamp starts 4 to the right.
    const juce::Point<float> tl { c.x - kKnobRadius, c.y - kKnobRadius };
    const bool hovered = m.id == hoverModule && k == hoverKnob;
    const bool bound = boundRow (m, k) >= 0;

    const auto look = knobLook (m, k);
    if (look == KnobLook::field)
    {
        const juce::Rectangle<float> field { tl.x - 3.0f, tl.y + 4.5f, 28.0f, 13.0f };
        g.setColour (juce::Colour (hovered ? colours::kFieldHovered : colours::kField));
        g.fillRoundedRectangle (field, 2.0f);
        g.setColour (bound ? palette.glow.withAlpha ((juce::uint8) 0x99) : juce::Colour (colours::kFieldOutline));
        g.drawRoundedRectangle (field, 2.0f, 0.8f);
        g.setColour (palette.ink);
        g.setFont (LookAndFeel::data (7.5f));
        // Fitted text takes whole pixels, hence the rounding. A long value stays on one line and
        // may be squeezed to half its width.
        g.drawFittedText (valueText (m, k), { juce::roundToInt (field.getX()), juce::roundToInt (field.getY()), 28, 13 },
                          juce::Justification::centred, 1, 0.5f);
    }
    else if (look == KnobLook::lamp)
    {
        const juce::Rectangle<float> lamp { tl.x + 4.0f, tl.y + 6.0f, 14.0f, 10.0f };
        // The same threshold as in flipSwitch, so the lamp shows the state the next press will
        // reverse.
        const bool on = processor.getModuleValue (layer, m.id, k) >= 0.5f;
        g.setColour (on ? palette.ink : juce::Colour (colours::kField));
        g.fillRoundedRectangle (lamp, 2.0f);
        g.setColour (juce::Colour (colours::kSwitchOutline));
        g.drawRoundedRectangle (lamp, 2.0f, 0.8f);
    }
    else
    {
        const float p = knobOf (m, k);
        const float v = angleOf (p);
        // A range that crosses zero fills from the top of the dial, any other from the lower left.
        // A minimum of exactly 0 belongs to the second case.
        const float zero = param.min < 0.0f && param.max > 0.0f ? 2.0f * kPi : kScaleStart;

        g.setColour (juce::Colour (colours::kKnobTrack));
        strokeArc (g, c, kKnobRadius, kScaleStart, kScaleStart + kScaleSpan, 2.0f);
        g.setColour (bound ? palette.ink : colours::category (getModuleSpec (m.type).category));
        // The arc is always drawn clockwise, so its ends are sorted. On a dial filled from the
        // top, position 0.25 lies at 1.6 pi and the arc runs from there up to 2 pi.
        strokeArc (g, c, kKnobRadius, std::min (zero, v), std::max (zero, v), 2.4f);

        g.setColour (juce::Colour (colours::kKnobBody));
        g.fillEllipse (tl.x + 4.0f, tl.y + 4.0f, 14.0f, 14.0f);
        g.setColour (palette.ink);
        // The pointer ends at radius 7, the edge of the 14 pixel body drawn just before it.
        g.drawLine ({ onCircle (c, 0.4f, v), onCircle (c, 7.0f, v) }, 1.4f);

        if (morph >= 0)
        {
            const float reach = reachOf (m.id, k, morph);
            if (std::abs (reach) > kSmallestReach)
            {
                // The outer arc runs from the knob's position to where the full reach would take
                // it, held to the scale: position 0.8 with a reach of 0.5 ends at 1, not 1.3.
                // Sorting the ends lets a negative reach run backwards.
                const float u = angleOf (juce::jlimit (0.0f, 1.0f, p + reach));
                g.setColour (palette.glow);
                strokeArc (g, c, kReachRadius, std::min (u, v), std::max (u, v), 2.0f);
            }
        }
    }
}

void RackView::paintCables (juce::Graphics& g) const
{
    const auto& shown = patch();
    const int wind = juce::jlimit (0, kNumLayers - 1, layer);
    namespace row = vuro::torvella::row;
    // The parameter is stored as a float, and the cast makes it comparable with a cable's front
    // number below.
    const int lfoDest = (int) processor.raw[(size_t) row::wind (wind, rowLfoDest)]->load();
    const bool lfoOn = processor.raw[(size_t) row::wind (wind, rowLfoAmount)]->load() > 0.0f;

    const auto outputColour = [] (const Module& source, int port)
    { return colours::signal (getModuleSpec (source.type).outputs[(size_t) juce::jlimit (0, kMaxPorts - 1, port)].kind); };

    for (const auto& cable : shown.cables)
    {
        const auto* source = findModule (shown, cable.a);
        const auto* dest = findModule (shown, cable.b);
        // A cable is drawn only if both its modules are in the shown patch, since each end is
        // worked out from a module's box.
        if (source == nullptr || dest == nullptr)
            continue;

        const auto from = outputJackCentre (moduleBox (*source), cable.ap);
        const auto to = inputJackCentre (moduleBox (*dest), cable.bp);
        const auto kind = outputColour (*source, cable.ap);

        // Ordinary cables show their amount as thickness, from 1.2 at 0 to 2.5 at 1 or beyond,
        // whatever the sign: -0.5 gives 1.85. Muting fades the colour but keeps the thickness.
        if (cable.front < 0)
        {
            drawCable (g, from, to, cable.muted ? kind.withAlpha ((juce::uint8) 0x40) : kind,
                       1.2f + 1.3f * std::min (std::abs (cable.amount), 1.0f), false);
        }
        else
        {
            // Cables with a front number are dashed and faint, and light up only while the LFO
            // points at that number with an amount above 0.
            const bool lit = cable.front == lfoDest && lfoOn;
            drawCable (g, from, to, kind.withAlpha ((juce::uint8) (lit ? 0xD9 : 0x29)), 1.2f, true);
        }
    }

    // The cable in the hand goes on top of the others and ends at the pointer. It vanishes with
    // the release, since mouseUp clears dragMode before asking for a repaint.
    if (dragMode == cableGesture)
        if (const auto* source = findModule (shown, dragModule))
            drawCable (g, outputJackCentre (moduleBox (*source), dragPort), dragPoint,
                       outputColour (*source, dragPort).withAlpha ((juce::uint8) 0xCC), 2.0f, false);
}

void RackView::paintHelpLine (juce::Graphics& g) const
{
    // The strip stays along the bottom of what the viewport shows while the floor scrolls.
    auto area = getLocalBounds();
    // The visible area is given in the viewed component's coordinates and has to be converted to
    // this view's. Without a viewport the strip lies along the bottom of the whole view.
    if (auto* viewport = findParentComponentOfClass<juce::Viewport>())
        if (auto* viewed = viewport->getViewedComponent())
            area = getLocalArea (viewed, viewport->getViewArea());

    const auto& palette = vuro::torvella::currentPalette();
    const float s = std::min ((float) area.getHeight(), kHelpLineHeight);
    const juce::Rectangle<float> strip { (float) area.getX(), (float) area.getBottom() - s, (float) area.getWidth(), s };
    // The strip is the last layer, so leaving it out when the clip misses it uncovers nothing.
    if (! clipOf (g).intersects (strip))
        return;

    g.setColour (brightened (palette.floor));
    g.fillRect (strip);

    g.setColour (palette.ink.withAlpha ((juce::uint8) 0xBF));
    g.setFont (LookAndFeel::font (11.5f));
    g.drawText (hint.isNotEmpty() ? hint : juce::String (defaultHint),
                juce::Rectangle<float> { strip.getX() + 8.0f, strip.getY(), std::max (strip.getWidth() - 16.0f, 0.0f), s },
                juce::Justification::centredLeft, true);
}

void RackView::drawCable (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Colour colour, float thickness,
                          bool dashed) const
{
    const float d = a.getDistanceFrom (b);
    // Both curve handles move inwards by reach and down by sag, so the cable hangs. Reach stops
    // growing at 40 while sag does not: ends 100 apart give 40 and 30, ends 50 apart give 25.5 and
    // 20.
    const float reach = std::min (0.35f * d + 8.0f, 40.0f);
    const float sag = 0.2f * d + 10.0f;

    // The curve stays inside the hull of its four points: a cable wholly outside the clip is
    // not drawn.
    const auto hull = juce::Rectangle<float> (a, b)
                          .getUnion (juce::Rectangle<float> ({ a.x + reach, a.y + sag }, { b.x - reach, b.y + sag }))
                          .expanded (thickness + 2.0f);
    // The margin of thickness + 2 exceeds half the widest stroke, the shadow's thickness / 2 +
    // 0.8, so a visible edge is not cut off.
    if (! clipOf (g).intersects (hull))
        return;

    juce::Path path;
    path.startNewSubPath (a);
    path.cubicTo (a.x + reach, a.y + sag, b.x - reach, b.y + sag, b.x, b.y);

    if (dashed)
    {
        const float dashes[] { 4.0f, 4.0f };
        juce::Path outline;
        // The dashes, 4 on and 4 off, come back as a closed outline, which is why it is filled
        // rather than stroked. Dashed cables return here and get no shadow.
        juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createDashedStroke (outline, path, dashes, 2);
        g.setColour (colour);
        g.fillPath (outline);
        return;
    }

    // The shadow goes first and is 1.6 wider, so 0.8 shows on either side of the coloured line and
    // sets crossing cables apart.
    g.setColour (juce::Colours::black.withAlpha (colours::kCableShadowAlpha));
    g.strokePath (path, juce::PathStrokeType (thickness + 1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace vuro::tolvane::ui
