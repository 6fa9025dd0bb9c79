/*
 * Paints the strip as a ferry line or as a square pad, and lets the pointer move the ferry or the
 * puck. Painting and hit testing both ask showsPad() for the face and share the ferry geometry,
 * fed with the strip's own size. A press sets ferryDrag or puckDrag, opens an undo step and a
 * gesture, and writes the first value; mouseDrag() writes only while a flag is set, and mouseUp()
 * or the destructor closes the gesture. Repaints come from the pointer work and from tick(), which
 * compares snapshots of what the faces show.
 */
#include "ui/views/BalundaStrip.h"

#include "platform/JuceAdapter.h"
#include "platform/PopupClick.h"
#include "platform/TextCase.h"
#include "processor/HistoryNames.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/look/Legible.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/TextFit.h"
#include "ui/views/FerryGeometry.h"

// The strip's pointer work and its two faces. It writes only the three position parameters,
// each inside a change gesture of a named step, and reads back what the audio thread played.

namespace vuro::torvella::ui
{
namespace
{
namespace row = vuro::torvella::row;

// The clamp keeps an amount outside 0..255 from wrapping in the cast to a byte.
juce::Colour alpha (juce::Colour colour, int a)
{
    return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, a));
}

// Turns a share of 1 into an alpha byte, so 0.55 becomes 140. Only the top is capped here; a
// negative share is caught by the clamp in alpha().
int alphaOf (float share)
{
    return vuro::compat::roundHalfAway (255.0 * std::min ((double) share, 1.0));
}

/** The pad's letters for corners W, X, Y, Z. */
const char* const kCornerLetters[] = { "W", "X", "Y", "Z" };

/** A shore's name in its box: narrowed down to `minScale`, then cut after its last whole word
    that fits, so that a long name keeps words a reader knows rather than its first letters. */
void drawShoreName (juce::Graphics& g, const juce::String& name, juce::Rectangle<int> area, juce::Justification justification, float minScale)
{
    const auto font = LookAndFeel::data (8.5f);
    textfit::drawLine (g, textfit::fitLine (name, (float) area.getWidth(), textfit::widthIn (font), minScale), font, area.toFloat(), justification);
}
} // namespace

// Only a reference is kept, and the destructor may still close gestures through it, so the
// processor has to outlive the strip.
BalundaStrip::BalundaStrip (VuroTorvellaProcessor& processorToShow) : processor (processorToShow)
{
    setTooltip ("THE SHORES. A is always the knobs. Click B .. H to take a preset (or the knobs as they are now) as a shore. "
                "Drag along the line to send the ferry between them: the sound crosses, the knobs never move. Shores live "
                "in the song, not in presets");
}

BalundaStrip::~BalundaStrip()
{
    // A drag cut short by the strip going still closes the gestures it opened.
    if (puckDrag)
        for (int r : { row::balundaPadX, row::balundaPadY })
            processor.params[(size_t) r]->endChangeGesture();
    if (ferryDrag)
        processor.params[(size_t) row::balundaPos]->endChangeGesture();
}

// Read afresh at each call, so the face can change in the middle of a drag. That is why
// mouseDrag() and mouseUp() go by the drag flags and not by this.
bool BalundaStrip::showsPad() const
{
    return rawValue (row::balundaPad) > 0.5f;
}

BalundaStrip::Facts BalundaStrip::facts() const
{
    // The order only has to be the same from one snapshot to the next. A further parameter that a
    // face is painted from belongs in this list, or tick() will miss its changes.
    constexpr std::array<int, 8> rows { row::balundaPad,  row::balundaOn,   row::balundaRoute, row::balundaPos,
                                        row::balundaPadX, row::balundaPadY, row::balundaTide,  row::balundaTideShape };
    Facts f;
    for (size_t i = 0; i < rows.size(); ++i)
        f.rows[i] = rawValue (rows[i]);
    // Relaxed order is enough, as this one number is used alone and vouches for no other data.
    f.heardPos = processor.ferry.shownPos.load (std::memory_order_relaxed);
    const auto puck = processor.ferry.shownPuck();
    f.heardX = puck.x;
    f.heardY = puck.y;
    // Stops at the shorter of the two lists. An empty slot stays without a value, which keeps it
    // distinct from a shore whose name is empty.
    for (size_t i = 0; i < f.shores.size() && i < processor.shores.size(); ++i)
        if (processor.shores[i].has_value())
            f.shores[i] = processor.shores[i]->name;
    return f;
}

void BalundaStrip::tick()
{
    auto now = facts();
    // Before the first tick there is no snapshot, which equals nothing, so that tick repaints.
    if (ticked == now)
        return;
    ticked = std::move (now);
    repaint();
}

// Gives the value in the parameter's own units, not 0..1: the tide shape, for one, is read as
// 0..3. The row is not checked, so it must have an entry in the table.
float BalundaStrip::rawValue (int r) const
{
    return processor.raw[(size_t) r]->load (std::memory_order_relaxed);
}

void BalundaStrip::setPosition (int r, float value)
{
    // The clamp works in the parameter's units, and the conversion then gives the normalised value
    // the host call expects. Callers open the change gesture first.
    auto* parameter = processor.params[(size_t) r];
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (juce::jlimit (0.0f, 1.0f, value)));
}

void BalundaStrip::say (const juce::String& text)
{
    if (status)
        status (text);
}

//==============================================================================
void BalundaStrip::mouseDown (const juce::MouseEvent& e)
{
    // Leaving before a flag is set also keeps the drag and release that follow from doing anything
    // here.
    if (vuro::compat::isPopupClick (e.mods))
        return;   // the editor's menus take it

    const auto w = (float) getWidth();
    const auto press = ferry::pressAt (showsPad(), w, (float) getHeight(), e.position);

    // The flush comes before the new transaction so that earlier parameter changes are not counted
    // into this step. What follows is grouped under the new name until another transaction begins.
    const auto beginStep = [this] (const char* what)
    {
        processor.flushParameterChanges();
        processor.undoManager.beginNewTransaction (HistoryNames::name (juce::String ("BALUNDA  ") + what));
    };

    switch (press.kind)
    {
        case ferry::Press::puckDrag:
        {
            // The order matters: flag, undo step, both gestures, then the first values. The puck
            // jumps to the pointer on the press itself, so even a click without a drag is a full
            // step.
            puckDrag = true;
            beginStep ("THE PUCK");
            processor.params[(size_t) row::balundaPadX]->beginChangeGesture();
            processor.params[(size_t) row::balundaPadY]->beginChangeGesture();
            // The pad's side comes from the height alone, here as in paintPad(), so the pointer
            // and the drawn square agree.
            const auto value = ferry::padValue (ferry::padSide ((float) getHeight()), e.position);
            setPosition (row::balundaPadX, value.x);
            setPosition (row::balundaPadY, value.y);
            repaint();
            break;
        }
        case ferry::Press::ferryDrag:
            ferryDrag = true;
            beginStep ("THE FERRY");
            processor.params[(size_t) row::balundaPos]->beginChangeGesture();
            // The pointer is measured against the route in force, so the same x can mean another
            // position once the route ends at another shore.
            setPosition (row::balundaPos, ferry::ferryPosition (w, ferry::routeEnd (rawValue (row::balundaRoute)), e.position.x));
            repaint();
            break;
        case ferry::Press::knobs:
            // The first slot holds no stored shore and so has no menu; a press on it only explains
            // itself on the status line.
            say (showsPad() ? "CORNER W  |  ALWAYS THE KNOBS  |  TURN A KNOB AND W CHANGES"
                            : "SHORE A  |  ALWAYS THE KNOBS  |  TURN A KNOB AND SHORE A CHANGES");
            break;
        case ferry::Press::shoreMenu: showShoreMenu (press.slot); break;
        case ferry::Press::nothing: break;
    }
}

void BalundaStrip::mouseDrag (const juce::MouseEvent& e)
{
    if (puckDrag)
    {
        // The pointer may leave the strip during a drag; setPosition() holds the result at the
        // edge.
        const auto value = ferry::padValue (ferry::padSide ((float) getHeight()), e.position);
        setPosition (row::balundaPadX, value.x);
        setPosition (row::balundaPadY, value.y);
    }
    else if (ferryDrag)
    {
        setPosition (row::balundaPos,
                     ferry::ferryPosition ((float) getWidth(), ferry::routeEnd (rawValue (row::balundaRoute)), e.position.x));
    }
    else
    {
        // A press that began no drag changes nothing, so it skips the repaint too.
        return;
    }
    repaint();
}

void BalundaStrip::mouseUp (const juce::MouseEvent&)
{
    // Read up front for the closing message. The drag has moved the parameter either way; being
    // off only adds the hint.
    const bool off = rawValue (row::balundaOn) < 0.5f;

    if (puckDrag)
    {
        // Cleared before the gestures close, so the destructor cannot close them a second time.
        puckDrag = false;
        processor.params[(size_t) row::balundaPadX]->endChangeGesture();
        processor.params[(size_t) row::balundaPadY]->endChangeGesture();
        if (off)
            say ("BALUNDA IS OFF  |  TURN IT ON TO HEAR THE PAD");
    }
    else if (ferryDrag)
    {
        ferryDrag = false;
        processor.params[(size_t) row::balundaPos]->endChangeGesture();
        if (off)
            say ("BALUNDA IS OFF  |  TURN IT ON TO HEAR THE CROSSING");
    }
}

//==============================================================================
void BalundaStrip::paint (juce::Graphics& g)
{
    if (showsPad())
        paintPad (g);
    else
        paintFerry (g);
}

void BalundaStrip::paintFerry (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    const auto dimText = vuro::legible::faded (palette.dimText, palette.panel);
    const bool on = rawValue (row::balundaOn) > 0.5f;
    const auto w = (float) getWidth();
    // The width of one cell, from which the cells, the route line and its dots are all placed.
    const float c = w / (float) ferry::numCells;
    const int end = ferry::routeEnd (rawValue (row::balundaRoute));

    for (int i = 0; i < ferry::numCells; ++i)
    {
        const auto cell = ferry::cellArea (w, i);
        // Slot 0 is the knobs and counts as stored without a look at the shores list. The same
        // test guards the reading of the name further down.
        const bool stored = i == 0 || processor.shores[(size_t) i].has_value();
        const bool onRoute = i <= end;
        const float left = (float) i * c;

        LookAndFeel::drawField (g, cell, false);

        if (stored && onRoute && on)
        {
            g.setColour (alpha (palette.accent, 0x2E));
            // The tint sits 3 pixels inside the cell on either side; the floor of 0 covers cells
            // narrower than 6 pixels.
            g.fillRoundedRectangle ({ left + 3.0f, 1.0f, std::max (c - 6.0f, 0.0f), 28.0f }, 3.0f);
        }

        g.setColour (onRoute ? palette.ink : dimText);
        g.setFont (LookAndFeel::heading (11.0f));
        g.drawText (juce::String::charToString ((juce::juce_wchar) ('A' + i)), juce::Rectangle<float> { left + 2.0f, 2.0f, c - 4.0f, 14.0f },
                    juce::Justification::centred, true);

        const juce::String name = i == 0 ? juce::String ("KNOBS")
                                         : stored ? vuro::compat::upperCase (processor.shores[(size_t) i]->name) : juce::String ("+");
        // Full strength needs both a shore and a place on the route, so a stored shore beyond the
        // route's end is dimmed like an empty one.
        g.setColour (stored && onRoute ? alpha (palette.ink, 0xCC) : dimText);
        drawShoreName (g, name, { juce::roundToInt (left + 5.0f), 15, juce::roundToInt (std::max (c - 10.0f, 0.0f)), 15 },
                       juce::Justification::centred, 0.6f);
    }

    // The line from A to the route's last shore, a dot on each shore it visits.
    g.setColour (palette.dim.brighter (0.3f));
    // Runs from the centre of the first cell to the centre of the route's last: with cells 100
    // wide and end 3, from 50 to 350.
    g.fillRect (juce::Rectangle<float> { c * 0.5f, ferry::lineY - 0.5f, (float) end * c, 1.0f });
    for (int j = 0; j <= end; ++j)
        g.fillEllipse (((float) j + 0.5f) * c - 2.0f, 41.0f, 4.0f, 4.0f);

    // The open ring is the parameter's position and the filled dot the heard one. Both are centred
    // on y 43 by plain numbers, like the shore dots, so they do not follow a change of
    // ferry::lineY.
    const float knob = juce::jlimit (0.0f, 1.0f, rawValue (row::balundaPos));
    g.setColour (palette.dimText);
    g.drawEllipse (ferry::ferryX (w, end, knob) - 5.0f, 38.0f, 10.0f, 10.0f, 1.0f);

    // With BALUNDA off the dot falls back to the parameter and sits inside the ring.
    const float heard = on ? processor.ferry.shownPos.load (std::memory_order_relaxed) : knob;
    g.setColour (on ? palette.accent : palette.dimText);
    g.fillEllipse (ferry::ferryX (w, end, juce::jlimit (0.0f, 1.0f, heard)) - 4.0f, 39.0f, 8.0f, 8.0f);
}

void BalundaStrip::paintPad (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    const auto dimText = vuro::legible::faded (palette.dimText, palette.panel);
    const bool on = rawValue (row::balundaOn) > 0.5f;
    const auto w = (float) getWidth();
    const float side = ferry::padSide ((float) getHeight());
    const juce::Rectangle<float> square { 0.5f, 0.5f, side, side };

    const juce::Point<float> knob { juce::jlimit (0.0f, 1.0f, rawValue (row::balundaPadX)),
                                    juce::jlimit (0.0f, 1.0f, rawValue (row::balundaPadY)) };
    // Two positions are kept apart from here on: knob is what the parameters say, heard is what
    // the audio thread last used. They are the same while BALUNDA is off.
    juce::Point<float> heard = knob;
    if (on)
    {
        const auto shown = processor.ferry.shownPuck();
        heard = { juce::jlimit (0.0f, 1.0f, shown.x), juce::jlimit (0.0f, 1.0f, shown.y) };
    }
    // Taken from the heard position, so the glows and row bars follow the sound and not the hand.
    const auto weights = ferry::cornerWeights (heard);
    const float strength = on ? 1.0f : 0.4f;
    const auto at = ferry::padPoint (side, heard);
    const auto stored = [this] (int slot) { return slot == 0 || processor.shores[(size_t) slot].has_value(); };

    g.setColour (palette.well.darker (0.4f));
    g.fillRect (square);

    g.setColour (alpha (palette.ink, 0x12));
    // Seven lines cut the square into eight parts; a side of 160 puts the first at 20.5.
    for (int k = 1; k <= 7; ++k)
    {
        const float step = 0.5f + (float) k * side / 8.0f;
        g.fillRect (juce::Rectangle<float> { step, 0.5f, 0.6f, side });
        g.fillRect (juce::Rectangle<float> { 0.5f, step, side, 0.6f });
    }

    g.setColour (alpha (palette.ink, 0x59));
    g.drawRect (square, 0.8f);

    for (int i = 0; i < 4; ++i)
    {
        const auto corner = ferry::corner (i);
        const auto point = ferry::padPoint (side, corner);
        const float glow = weights[(size_t) i] * strength;
        if (glow > 0.01f)
        {
            // Weight 0.5 gives an alpha of 70 when on and 28 when off, as strength then takes it
            // down to 0.4.
            const auto centre = alpha (palette.accent, alphaOf (glow * 0.55f));
            // A radial fade to the same colour at alpha 0, so only the strength changes on the way
            // out. The second point just sets the radius, 0.6 of the side, and may lie outside the
            // square.
            g.setGradientFill (juce::ColourGradient (centre, point, palette.accent.withAlpha (0.0f),
                                                     point + juce::Point<float> { 0.6f * side, 0.0f }, true));
            g.fillRect (square);
        }

        // Moves the letter from the corner towards the middle. Values of y grow upwards on the pad
        // while pixels grow downwards, hence the minus for the lower corners.
        const juce::Point<float> inward { corner.x < 0.5f ? 10.0f : -10.0f, corner.y < 0.5f ? -9.0f : 9.0f };
        g.setColour (i == 0 || stored (i) ? palette.ink : vuro::legible::reach (palette.dimText, palette.panel, 5.0f));
        g.setFont (LookAndFeel::heading (11.0f));
        g.drawText (kCornerLetters[i], juce::Rectangle<float> (16.0f, 14.0f).withCentre (point + inward), juce::Justification::centred,
                    false);
    }

    if (rawValue (row::balundaTide) > 0.5f)
    {
        // Clamped before rounding down, so the shape is a whole number from 0 to 3; 2.7 gives 2.
        const int shape = (int) std::floor (juce::jlimit (0.0f, 3.0f, rawValue (row::balundaTideShape)));
        juce::Path orbit;
        // Built around the parameter's position, so the curve stays put while the heard puck
        // moves.
        const auto points = ferry::tideOrbit (shape, knob);
        for (size_t k = 0; k < points.size(); ++k)
        {
            const auto p = ferry::padPoint (side, points[k]);
            if (k == 0)
                orbit.startNewSubPath (p);
            else
                orbit.lineTo (p);
        }
        g.setColour (alpha (palette.accent, 0x59));
        g.strokePath (orbit, juce::PathStrokeType (0.8f));
    }

    // The crosshair passes through the heard position, the same point as the filled puck drawn
    // below.
    g.setColour (alpha (palette.ink, 0x40));
    g.fillRect (juce::Rectangle<float> { 0.5f, at.y, side, 0.6f });
    g.fillRect (juce::Rectangle<float> { at.x, 0.5f, 0.6f, side });

    g.setColour (palette.dimText);
    g.drawEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (ferry::padPoint (side, knob)), 1.0f);

    g.setColour (on ? palette.accent : palette.dimText);
    g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (at));

    for (int i = 0; i < 4; ++i)
    {
        const auto rowArea = ferry::cornerRow (w, i);
        const float top = rowArea.getY();
        const float weight = weights[(size_t) i];
        LookAndFeel::drawField (g, rowArea, false);

        if (on && stored (i))
        {
            g.setColour (alpha (palette.accent, alphaOf (0.35f * weight + 0.1f)));
            // The bar starts at 8% so that a corner of weight 0 still shows. On a strip 462 wide,
            // weight 0.25 gives 0.31 of 300, which is 93 pixels.
            g.fillRect (juce::Rectangle<float> { 161.0f, top + 1.0f, std::max ((0.08f + 0.92f * weight) * (w - 162.0f), 0.0f), 17.0f });
        }

        g.setColour (palette.ink);
        g.setFont (LookAndFeel::heading (10.5f));
        g.drawText (kCornerLetters[i], juce::Rectangle<float> { ferry::rowsLeft, top, 20.0f, ferry::rowHeight },
                    juce::Justification::centred, false);

        // The stored test comes first, so the last branch reads a name only from a slot that has
        // one.
        const juce::String name = ! stored (i) ? juce::String ("+  A PRESET")
                                  : i == 0     ? juce::String ("THE KNOBS")
                                               : vuro::compat::upperCase (processor.shores[(size_t) i]->name);
        g.setColour (stored (i) ? alpha (palette.ink, 0xCC) : dimText);
        // The box ends 2 pixels before the strip's right edge and shrinks to nothing on a strip
        // too narrow for it.
        drawShoreName (g, name, { 184, (int) top, std::max ((int) w - 186, 0), 19 }, juce::Justification::centredLeft, 0.7f);
    }
}
} // namespace vuro::torvella::ui
