/*
 * Paints small widgets and look-and-feel parts into images and probes single pixels against the
 * palette of the skin under test. Icons and the scope's trace are painted at four times their
 * size, so their probe points are multiplied by the same factor. Translucent colours are compared
 * after laying them over the background they sit on. The scope is also tested by its points and by
 * its repaint requests, where earlier pushes stay in its history and the order of the steps
 * matters.
 */
#include "support/gui/GuiHarness.h"
#include "ui/look/IconKey.h"
#include "ui/look/LfoScope.h"
#include "ui/look/SkinButton.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vt::test;
using vuro::torvella::ui::IconKey;
using vuro::torvella::ui::LfoScope;

namespace
{
constexpr int zoom = 4;   // icons are drawn with lines of 1.3 px: probe them four times larger

class IconPaint : public SkinTest
{
protected:
    juce::Image paint (IconKey& key, bool highlighted = false, bool down = false)
    {
        // The key is 28 x 28 in its own units and the image 112 x 112, so thin lines become wide
        // enough to hit with one pixel.
        return paintWith (28, 28, palette().panel, [&] (juce::Graphics& g) { key.paintButton (g, highlighted, down); }, zoom);
    }

    // Takes a point in the key's own units and cuts it down to a whole pixel: y 19.45 becomes 77.8
    // and reads row 77.
    juce::Colour at (const juce::Image& image, float x, float y) { return pixel (image, (int) (x * zoom), (int) (y * zoom)); }
};

TEST_P (IconPaint, EachIconIsDrawnWhereItsShapeLies)
{
    const auto& p = palette();
    // A point well inside a solid part of each icon, on a 28 x 28 key (icon box from (7, 7)).
    const struct
    {
        int icon;
        float x, y;
    } marks[] = {
        { IconKey::random, 14.0f, 14.0f },   // the middle pip
        { IconKey::undo, 7.0f, 17.5f },      // the arrow head, at the left
        { IconKey::redo, 21.0f, 17.5f },     // mirrored, at the right
        { IconKey::history, 14.0f, 12.0f },  // the hand to twelve
        { IconKey::reset, 9.0f, 19.45f },    // the dot outside the dial
        { IconKey::midi, 14.0f, 18.0f },     // the bottom pin
        { IconKey::midi, 14.0f, 8.6f },      // the key notch
        { IconKey::pad, 16.24f, 12.04f },    // the puck
    };
    for (const auto& m : marks)
    {
        IconKey key ("KEY", m.icon);
        key.setSize (28, 28);
        // A key that is off, enabled and not hovered draws its icon in the dim text colour.
        EXPECT_TRUE (colourNear (at (paint (key), m.x, m.y), p.dimText)) << "icon " << m.icon;
    }

    // UNDO's head is not where REDO's is.
    IconKey undo ("UNDO", IconKey::undo);
    undo.setSize (28, 28);
    // REDO's head was found at this very point, so finding bare panel here shows that the two
    // arrows are mirrored and not one symmetrical shape.
    EXPECT_TRUE (colourNear (at (paint (undo), 21.0f, 17.5f), p.panel));
}

TEST_P (IconPaint, ColourFollowsStateAndOnKeysSitOnAFaintPill)
{
    const auto& p = palette();
    IconKey key ("RANDOM", IconKey::random);
    key.setSize (28, 28);

    EXPECT_TRUE (colourNear (at (paint (key, true), 14, 14), p.ink));
    // At x 4.5 the probe lies left of the icon box, which starts at 7, so only the pill could
    // change the colour here.
    EXPECT_TRUE (colourNear (at (paint (key), 4.5f, 14), p.panel));   // no pill while off and up

    // The pill is the accent at 0x24 of 255, about 14 %, on NOCHE and at 0x33, 20 %, on the other
    // skins, blended with the panel behind it.
    const auto pill = over (p.accent.withAlpha ((juce::uint8) (p.isNoche ? 0x24 : 0x33)), p.panel);
    EXPECT_TRUE (colourNear (at (paint (key, false, true), 4.5f, 14), pill));   // pressed

    // From here on the key stays on, so the pill is also behind the icon in the disabled check
    // that follows.
    key.setToggleState (true, juce::dontSendNotification);
    const auto on = paint (key);
    EXPECT_TRUE (colourNear (at (on, 14, 14), p.accent));
    EXPECT_TRUE (colourNear (at (on, 4.5f, 14), pill));

    key.setEnabled (false);   // faint whatever its state
    // The highlight is passed as true and the key is on, yet neither ink nor accent may show: the
    // disabled look wins, with dim text at 0x59 of 255, about 35 %.
    EXPECT_TRUE (colourNear (at (paint (key, true), 14, 14), over (p.dimText.withAlpha ((juce::uint8) 0x59), pill)));
}

TEST_P (IconPaint, AnIndexWithoutADrawingDrawsOnlyTheBackground)
{
    const auto& p = palette();
    for (const int icon : { 6, 8, 42, -1 })
    {
        IconKey key ("KEY", icon);
        key.setSize (28, 28);
        // With a tolerance of 0, all 112 x 112 = 12544 pixels must be the panel colour, even
        // though the key is painted as highlighted.
        EXPECT_EQ (countNear (paint (key, true), { 0, 0, 28 * zoom, 28 * zoom }, p.panel, 0), 28 * 28 * zoom * zoom) << icon;

        key.setToggleState (true, juce::dontSendNotification);
        const auto pill = over (p.accent.withAlpha ((juce::uint8) (p.isNoche ? 0x24 : 0x33)), p.panel);
        // Probed at the centre, where an icon would cover the pill.
        EXPECT_TRUE (colourNear (at (paint (key), 14, 14), pill)) << icon;
    }
}

TEST_P (IconPaint, TheSkinButtonIsACircleWithItsRightHalfFilled)
{
    const auto& p = palette();
    vuro::torvella::ui::SkinButton skin;
    skin.setSize (28, 28);
    EXPECT_EQ (skin.getName(), "skin");
    const auto image = [&] (bool highlighted) {
        return paintWith (28, 28, p.panel, [&] (juce::Graphics& g) { skin.paintButton (g, highlighted, false); }, zoom);
    };
    // The circle is centred on x 14, so 17.5 lies in the filled right half and 10.5 in the open
    // left half.
    EXPECT_TRUE (colourNear (at (image (false), 17.5f, 14), p.dimText));
    EXPECT_TRUE (colourNear (at (image (false), 10.5f, 14), p.panel));
    EXPECT_TRUE (colourNear (at (image (true), 17.5f, 14), p.ink));
    EXPECT_TRUE (colourNear (at (image (false), 7.0f, 14), p.dimText));   // the outline on the left
}

INSTANTIATE_SKIN_TESTS (IconPaint);

class ScopePaint : public SkinTest
{
protected:
    // The scope's callback returns lfoOn and notes the row in askedRow, so both are declared, and
    // therefore initialised, before the scope.
    float lfoOn = 1.0f;
    int askedRow = -1;
    LfoScope scope { 2, [this] (int row) { askedRow = row; return lfoOn; } };
};

TEST_P (ScopePaint, TheTraceRunsOldestToNewestOverACentreLine)
{
    const auto& p = palette();
    scope.setSize (120, 40);   // plot 110 x 32 from x 5, centre line at 20
    // Both start as true, so the false expected below must have been written by the call.
    bool clicks = true, childClicks = true;
    scope.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);

    // Fills the whole history, so the trace is flat along the top and every probe on it has a
    // known height.
    for (int i = 0; i < LfoScope::historySize; ++i)
        scope.push (1.0f);
    const auto points = scope.tracePoints();
    // The points span the plot from its left edge to its right one, 5 + 110 = 115.
    EXPECT_FLOAT_EQ (points.front().x, 5.0f);
    EXPECT_FLOAT_EQ (points.back().x, 115.0f);
    EXPECT_FLOAT_EQ (points.front().y, 4.0f);   // a value of 1 touches the top

    const auto lit = paintOnto (scope, p.panel, zoom);
    // The scope was made with index 2, and rows of one kind lie 5 apart: 389 + 10 = 399.
    EXPECT_EQ (askedRow, 389 + 5 * 2);   // LFO 3's ON row
    EXPECT_TRUE (colourNear (pixel (lit, 60 * zoom, 20 * zoom + 2), p.dim));
    // The lit trace is the accent at 230 of 255, about 90 %, over the well.
    EXPECT_TRUE (colourNear (pixel (lit, 60 * zoom, 4 * zoom), over (p.accent.withAlpha ((juce::uint8) 230), p.well)));
    // Six zoomed pixels are 1.5 px below the end of the trace, away from its middle line, where
    // the dot must still cover the well.
    EXPECT_TRUE (colourNear (pixel (lit, 115 * zoom, 4 * zoom + 6), over (p.accent.withAlpha ((juce::uint8) 230), p.well)));   // the newest dot

    lfoOn = 0.5f;   // off at 0.5 and below: the same trace, dim
    const auto off = paintOnto (scope, p.panel, zoom);
    // Off, the trace takes the dim text colour at 115 of 255, about 45 %.
    EXPECT_TRUE (colourNear (pixel (off, 60 * zoom, 4 * zoom), over (p.dimText.withAlpha ((juce::uint8) 115), p.well)));
}

TEST_P (ScopePaint, NewValuesEnterAtTheRightAndTinyScopesFlatten)
{
    scope.setSize (120, 40);
    scope.push (-1.0f);
    auto points = scope.tracePoints();
    // A value v lies at 20 - 16 * v in this plot: -1 gives 36, 0 gives 20 and 0.5 gives 12.
    EXPECT_FLOAT_EQ (points.back().y, 36.0f);   // the newest, at the bottom
    EXPECT_FLOAT_EQ (points[58].y, 20.0f);      // the rest still at the centre

    // One push fewer than the history holds, so the -1 moves to the oldest place without dropping
    // out.
    for (int i = 0; i < LfoScope::historySize - 1; ++i)
        scope.push (0.5f);
    points = scope.tracePoints();
    EXPECT_FLOAT_EQ (points.front().y, 36.0f);  // the -1 is now the oldest
    scope.push (0.0f);
    // One more push drops the -1, and the oldest value is now a 0.5.
    EXPECT_FLOAT_EQ (scope.tracePoints().front().y, 12.0f);

    // The margins use up 10 px of width and 8 px of height, so the plot has no area and each point
    // falls on its corner at (5, 4).
    scope.setSize (10, 8);
    for (const auto& pt : scope.tracePoints())
    {
        EXPECT_FLOAT_EQ (pt.x, 5.0f);
        EXPECT_FLOAT_EQ (pt.y, 4.0f);
    }
    const auto image = paintOnto (scope, palette().panel);   // no centre line and nothing out of place
    EXPECT_EQ (image.getWidth(), 10);
}

INSTANTIATE_SKIN_TESTS (ScopePaint);

class ScopeRepaint : public GuiFixture
{
protected:
    float lfoOn = 0.0f;
    LfoScope scope { 0, [this] (int) { return lfoOn; } };
};

TEST_F (ScopeRepaint, APushRepaintsOnlyWhenTheTraceOrItsColourChanges)
{
    scope.setSize (120, 40);
    // JUCE ignores repaint calls on a component that is not visible, so without this the recorder
    // would have nothing to see.
    scope.setVisible (true);
    auto& recorder = recordRepaints (scope);

    // In order, from a fresh scope (all zeros, the LFO off).
    const struct
    {
        // Filling the history with 0.3 still repaints, because the zeros move along the trace as
        // they leave; once all values are equal, a further push shifts nothing. The value that is
        // not a number comes last, as it would stay in the history for later steps.
        const char* what;
        float on, value;
        int pushes;
        bool repaints;
    } steps[] = {
        { "a still LFO at rest", 0.0f, 0.0f, 5, false },
        { "a new value", 0.0f, 0.3f, 1, true },
        { "the same value until it fills the history", 0.0f, 0.3f, LfoScope::historySize - 1, true },
        { "a history of one value, pushed again", 0.0f, 0.3f, 3, false },
        { "the LFO turned on: the trace brightens", 1.0f, 0.3f, 1, true },
        { "on, still", 1.0f, 0.3f, 2, false },
        { "a value that is not a number", 1.0f, std::nanf (""), 1, true },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // Set before the pushes: the scope is not told of the change and can learn of it only by
        // asking its callback.
        lfoOn = step.on;
        // Drops the requests of the step before, so the count below belongs to this step alone.
        recorder.clear();
        for (int i = 0; i < step.pushes; ++i)
            scope.push (step.value);
        EXPECT_EQ (recorder.requests > 0, step.repaints);
    }
}

class FrameworkPaint : public SkinTest
{
};

TEST_P (FrameworkPaint, MenusAndTooltipsSitOnTheWellWithAnInkEdge)
{
    const auto& p = palette();
    const auto menu = paintWith (200, 100, p.panel, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackground (g, 200, 100); });
    EXPECT_TRUE (colourNear (pixel (menu, 100, 50), p.well));
    // The leftmost column is the edge: ink at 0x4c of 255, about 30 %, over the well.
    EXPECT_TRUE (colourNear (pixel (menu, 0, 50), over (p.ink.withAlpha ((juce::uint8) 0x4c), p.well)));
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 15.0f);
    EXPECT_EQ (lookAndFeel.getPopupMenuBorderSize(), 4);

    const auto tip = paintWith (200, 60, p.panel, [&] (juce::Graphics& g) { lookAndFeel.drawTooltip (g, "UNDO", 200, 60); });
    EXPECT_TRUE (colourNear (pixel (tip, 6, 30), p.well));
    // The tooltip's edge is stronger than the menu's, with ink at 0x66 of 255, 40 %.
    EXPECT_TRUE (colourNear (pixel (tip, 1, 30), over (p.ink.withAlpha ((juce::uint8) 0x66), p.well)));
    // Thin letters are mostly blended with the well, hence the wide tolerance and the demand for
    // just one matching pixel.
    EXPECT_GT (countNear (tip, { 11, 8, 60, 24 }, p.ink, 60), 0);   // the text, in ink

    // Bounds from the laid-out text, beside the mouse.
    const auto bounds = lookAndFeel.getTooltipBounds ("UNDO", { 100, 100 }, { 0, 0, 1000, 800 });
    // The tip stands 16 px right of the mouse and 20 px below it: (100, 100) gives (116, 120).
    EXPECT_EQ (bounds.getPosition(), juce::Point<int> (116, 120));
    const auto layout = vuro::torvella::LookAndFeel::tooltipLayout ("UNDO", 300.0f);
    // The text size is rounded up so that its last partial pixel fits, then gets 11 px on both
    // sides; the height below gets 8 px above and below in the same way.
    EXPECT_EQ (bounds.getWidth(), (int) std::ceil (layout.getWidth()) + 22);
    EXPECT_EQ (bounds.getHeight(), (int) std::ceil (layout.getHeight()) + 16);
}

TEST_P (FrameworkPaint, TheFieldBoxBrightensWhenHovered)
{
    const auto& p = palette();
    const auto field = [&] (bool hovered) {
        return paintWith (100, 30, p.panel, [&] (juce::Graphics& g) {
            vuro::torvella::LookAndFeel::drawField (g, { 5, 5, 90, 20 }, hovered);
        });
    };
    const auto rest = field (false), hover = field (true);
    EXPECT_TRUE (colourNear (pixel (rest, 50, 15), p.well));
    if (p.isAcero)
    {
        EXPECT_TRUE (colourNear (pixel (hover, 50, 15), p.well));   // the highlight under the box shows it
        // The box covers y 5 to 24, so row 25 is the first one beneath it, where the hovered
        // highlight has to be lighter.
        EXPECT_GT (lightness (pixel (hover, 50, 25)), lightness (pixel (rest, 50, 25)));
    }
    else
    {
        // On the other skins hovering changes the fill itself, from the well to a slightly
        // brighter button colour.
        EXPECT_TRUE (colourNear (pixel (hover, 50, 15), p.button.brighter (0.06f)));
    }
}

INSTANTIATE_SKIN_TESTS (FrameworkPaint);
} // namespace
