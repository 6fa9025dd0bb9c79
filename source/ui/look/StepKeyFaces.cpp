/*
 * Lays out a strip of keys, finds the key under a point, converts parameter values to steps and
 * acts, and draws the strip. The caller fills a Shown, faces() turns it into one Face per key, and
 * paint() draws those. Hit testing and layout share the same column constants, so a click lands on
 * the key seen there. keysMoved() and paint() both measure a key by reach(), so the area repainted
 * matches the area drawn. Nothing is remembered here between calls.
 */
#include "ui/look/StepKeyFaces.h"

#include "params/ChoiceWords.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "ui/look/ClipWithin.h"
#include "ui/look/LookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace vuro::torvella::ui::steps
{
namespace
{
constexpr float keyTop = 16.0f;
// The last lane key ends at 4 + 3 * 44 + 40 = 176, short of the page key at 186, which ends at
// 242.
constexpr float laneKeyPitch = 44.0f, laneKeyLeft = 4.0f, laneKeyWidth = 40.0f;
constexpr float pageKeyLeft = 186.0f, pageKeyWidth = 56.0f;
constexpr float stepLeft = 264.0f;

float stepPitch (float width)
{
    // 268 is stepLeft plus 4. A strip 908 wide gives a pitch of 40, keys 36 wide, and a last key
    // ending at 900.
    return (width - 268.0f) / (float) stepsPerPage;
}

/** Where a key paints: its column, its beat line 3 to the left, and the playing lamp's glow,
    which may reach 5 past a narrow key's body. */
juce::Rectangle<float> reach (const Face& k, float height)
{
    // A key 12 wide gets 3 more on each side; from 24 wide on the extra is 0.
    const float glow = std::max (0.0f, 6.0f - k.width / 4.0f);
    return { k.x - 4.0f - glow, 0.0f, k.width + 5.0f + 2.0f * glow, height };
}
} // namespace

juce::String actName (int act)
{
    static_assert (kActWords.size() == (size_t) numActs);
    return act >= 0 && act < numActs ? juce::String (kActWords[(size_t) act]) : juce::String();
}

int keyAt (juce::Point<float> p, float width, float height)
{
    // Written as a negated range test so that a y that is not a number also gives -1.
    if (! (p.y >= keyTop && p.y < height - 2.0f))
        return -1;

    for (int i = 0; i < numLaneKeys; ++i)
    {
        const float x = laneKeyLeft + laneKeyPitch * (float) i;
        if (p.x >= x && p.x < x + laneKeyWidth)
            return i;
    }

    if (p.x >= pageKeyLeft && p.x < pageKeyLeft + pageKeyWidth)
        return pageKey;

    const float q = stepPitch (width);
    for (int j = 0; j < stepsPerPage; ++j)
    {
        const float x = stepLeft + (float) j * q;
        // The last 4 of each pitch are the gap. In a strip so narrow that the pitch is 4 or less,
        // no step key can be hit.
        if (p.x >= x && p.x < x + q - 4.0f)
            return firstStepKey + j;
    }
    return -1;
}

int stepOf (int key, int page)
{
    // Key 7 on page 1 is step 7 - 5 + 16 = 18, counted from 0.
    return key - firstStepKey + stepsPerPage * page;
}

int actRow (int lane, int step)
{
    return row::stepAct (juce::jlimit (0, row::numLanes - 1, lane), juce::jlimit (0, row::numSteps - 1, step));
}

int lengthRow (int lane)
{
    return row::laneLength (juce::jlimit (0, row::numLanes - 1, lane));
}

int shownLength (float lengthValue)
{
    // Infinity also ends here, giving 1 and not the longest length.
    if (! std::isfinite (lengthValue))
        return 1;
    // Limited while still a float, so the cast cannot overflow: 16.9 gives 16, 500 gives 32.
    return (int) juce::jlimit (1.0f, (float) row::numSteps, std::trunc (lengthValue));
}

int actOf (float actValue)
{
    // Casting a float beyond int's range is undefined, so huge values become -1 too. A small
    // negative such as -0.5 truncates to 0, which is actOn.
    if (! std::isfinite (actValue) || std::abs (actValue) > 1.0e6f)
        return -1;
    return (int) actValue;
}

int flippedAct (int act)
{
    return act == actRest ? actOn : actRest;
}

juce::String actEntry (int act)
{
    // A tip without ": " leaves the help part empty.
    const auto tip = getActTip (act);
    return actName (act) + "   " + tip.fromFirstOccurrenceOf (": ", false, false);
}

juce::PopupMenu actMenu (int lane, int step, int currentAct)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("LANE " + juce::String (lane + 1) + "  STEP " + juce::String (step + 1));
    // Ids start at 1 because JUCE reports a dismissed menu as 0; whoever reads the result
    // subtracts 1.
    for (int act = 0; act < numActs; ++act)
        menu.addItem (act + 1, actEntry (act), true, act == currentAct);
    return menu;
}

juce::String actStepName (int lane, int step, int act)
{
    return "VETA " + juce::String (lane + 1) + "  STEP " + juce::String (step + 1) + "  " + actName (act);
}

std::array<Face, numKeys> faces (const Shown& shown, float width)
{
    std::array<Face, numKeys> keys;

    for (int i = 0; i < numLaneKeys; ++i)
    {
        auto& k = keys[(size_t) i];
        k.label = "LANE " + juce::String (i + 1);
        k.x = laneKeyLeft + laneKeyPitch * (float) i;
        k.width = laneKeyWidth;
        k.lit = i == shown.lane;
    }

    auto& page = keys[(size_t) pageKey];
    page.label = shown.page == 0 ? "1 - 16" : "17 - 32";
    page.x = pageKeyLeft;
    page.width = pageKeyWidth;
    page.lit = shown.page == 1;

    const float q = stepPitch (width);
    for (int j = 0; j < stepsPerPage; ++j)
    {
        auto& k = keys[(size_t) (firstStepKey + j)];
        // On page 1, j = 2 is step 18, labelled "19".
        const int s = j + stepsPerPage * shown.page;
        const int act = shown.acts[(size_t) j];
        k.x = stepLeft + (float) j * q;
        k.width = q - 4.0f;
        k.label = juce::String (s + 1);
        k.beatLine = j % 4 == 0;

        // Steps past the lane's length keep their place, number and beat line, but are neither
        // lit, dimmed nor playing, and show no act name.
        if (s < shown.length)
        {
            k.lit = act != actRest;
            k.dim = act == actRest;
            k.playing = shown.clockRunning && shown.playingStep == s;
            // Acts 0 and 1 are told apart by lamp and dimming alone. An act of -1 is lit but stays
            // unnamed.
            if (act >= 2 && act < numActs)
                k.label << "  " << actName (act);
        }
    }
    return keys;
}

// Hover and press are not part of a Face, so a change in either adds no area here. Both sets of
// faces use one width, so a resize needs a full repaint.
juce::RectangleList<int> keysMoved (const Shown& before, const Shown& after, float width, float height)
{
    const auto was = faces (before, width), now = faces (after, width);
    juce::RectangleList<int> areas;
    for (size_t key = 0; key < was.size(); ++key)
    {
        const auto& a = was[key];
        const auto& b = now[key];
        if (a == b)
            continue;
        for (const auto& k : { a, b })
            areas.add (reach (k, height).getSmallestIntegerContainer());
    }
    return areas;
}

void paintKey (juce::Graphics& g, const Face& k, int key, float height, int hover, int pressed, StandingParts* parts)
{
    const auto& p = currentPalette();
    if (key >= firstStepKey && k.beatLine)
    {
        g.setColour (p.ink.withAlpha ((juce::uint8) 0x59));
        g.fillRect (juce::Rectangle<float> (k.x - 3.0f, 4.0f, 1.0f, juce::jmax (0.0f, height - 6.0f)));
    }

    g.setColour (p.ink.withAlpha ((juce::uint8) (key >= firstStepKey && k.dim ? 0x80 : 0xd9)));
    g.drawText (k.label, juce::Rectangle<float> (k.x, 3.0f, juce::jmax (0.0f, k.width), 12.0f), juce::Justification::centred, true);

    // The floors at 0 keep a tiny strip from giving a negative size. At height 60 the body runs
    // from y 17 to 57.
    const juce::Rectangle<float> body (k.x + 1.0f, 17.0f, juce::jmax (0.0f, k.width - 2.0f), juce::jmax (0.0f, height - 20.0f));

    const auto paintBody = [&] {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
        g.fillRoundedRectangle (body.translated (0.0f, 1.5f), 4.0f);

        const auto top = key == pressed ? p.button : p.button.brighter (0.18f);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, body.getY(), p.button.darker (0.4f), 0.0f, body.getBottom(), false));
        g.fillRoundedRectangle (body, 4.0f);

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (key == hover ? 0x38 : 0x17)));
        g.drawRoundedRectangle (body, 4.0f, 0.8f);
    };
    // The shadow, body and rim stand still while the lamps change: kept where the parts are.
    if (parts != nullptr)
    {
        // A float holds whole numbers exactly only up to 2^24, so the 32-bit colour goes into the
        // look as two 16-bit halves.
        const auto button = p.button.getARGB();
        // The look must carry whatever changes paintBody's result, or a stale body could be
        // copied. The area joins the body with its shadow 1.5 lower, plus 1 around for the rim's
        // stroke and soft edges.
        parts->paint (g, body.getUnion (body.translated (0.0f, 1.5f)).expanded (1.0f),
                      { 2.0f, key == pressed ? 1.0f : 0.0f, key == hover ? 1.0f : 0.0f, body.getWidth(), body.getHeight(),
                        (float) (button >> 16), (float) (button & 0xffffu) },
                      paintBody);
    }
    else
    {
        paintBody();
    }

    const juce::Rectangle<float> lamp (body.getX() + body.getWidth() / 4.0f, 23.5f, body.getWidth() / 2.0f, 5.0f);
    if (k.playing || k.lit)
    {
        // Playing wins over lit, so a resting step still glows as the clock passes it. The glow
        // goes down before the lamp, which covers its middle.
        g.setColour (p.accent.withAlpha ((juce::uint8) (k.playing ? 0x80 : 0x38)));
        g.fillRoundedRectangle (lamp.expanded (k.playing ? 5.0f : 3.0f), 4.0f);
    }
    g.setColour (k.playing ? p.accent.brighter (0.5f) : k.lit ? p.accent : p.accent.withAlpha ((juce::uint8) 0x1f));
    g.fillRoundedRectangle (lamp, 2.0f);
}

void paint (juce::Graphics& g, const std::array<Face, numKeys>& keys, float height, int hover, int pressed, StandingParts* parts)
{
    g.setFont (LookAndFeel::font (10.5f));
    const auto clipBounds = g.getClipBounds();
    for (int key = 0; key < numKeys; ++key)
    {
        // A tick repaints the keys whose lamps changed: the others are skipped, and the one
        // painted lays its paths out over its own pixels alone.
        const auto keyReach = reach (keys[(size_t) key], height);
        if (! vuro::anima::mayShow (clipBounds, keyReach))
            continue;
        // Restores the clip after each key; clips only ever narrow, so without it the next key
        // would be cut by this one's column.
        juce::Graphics::ScopedSaveState keyOnly (g);
        if (vuro::anima::clipToMark (g, keyReach))
            paintKey (g, keys[(size_t) key], key, height, hover, pressed, parts);
    }
}
} // namespace vuro::torvella::ui::steps
