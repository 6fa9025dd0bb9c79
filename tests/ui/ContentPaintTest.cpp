/*
 * Checks the canvas the editor paints beneath its controls: panel titles and lights, status and
 * hint lines, the REC ring, captions, the cheeks and the title's glow. A plain test first reads
 * the panel table and its lighting rule with no editor; the rest open an editor, set one piece of
 * state, and compare paints taken before and after. Whole-image comparison is used where nothing
 * may change, and mean colours or pixel counts where only one area matters. Painting calls
 * paintContent directly, so the controls themselves are not in the pictures.
 */
#include "EditorFixture.h"
#include "params/MainRows.h"
#include "ui/editor/CanvasPanels.h"

#include <gtest/gtest.h>

#include <map>

using vuro::torvella::Skin;
namespace canvas = vuro::torvella::ui::canvas;
namespace row = vuro::torvella::row;
using namespace vt::test;

namespace
{
TEST (CanvasPanels, TitlesAndTheRowsThatLightThem)
{
    // One panel, its expected title, and the raw row values under which it should or should not be
    // lit.
    struct Case
    {
        int panel;
        const char* title;
        std::map<int, float> raw;   // rows not named are 0
        bool lit;
    };
    // Panel indices count from 0 while the titles count from 01. Panels such as 02 OSC are lit
    // with every row at 0; 10 lights by either of two rows, and 13 by the switches of LFO 2 (394)
    // or LFO 4 (404). Row 323 lights 05 but must leave its neighbour 06 dark.
    const Case cases[] = {
        { 0, "01  LA FUNDICI\xc3\x93N", {}, true },
        { 1, "02  OSC", {}, true },
        { 2, "03  WAVES", {}, false },
        { 2, "03  WAVES", { { 302, 0.5f } }, false },   // exactly 0.5 is off
        { 2, "03  WAVES", { { 302, 0.51f } }, true },
        { 3, "04  FILTER", {}, true },
        { 4, "05  FEEDBACK", { { 323, 1.0f } }, true },
        { 5, "06  HEAT", { { 327, 1.0f } }, true },
        { 5, "06  HEAT", { { 323, 1.0f } }, false },
        { 6, "07  ENVELOPES", {}, true },
        { 7, "08  VOICES", {}, true },
        { 8, "09  TAPS", { { 355, 1.0f } }, true },
        { 9, "10  ECHO \xc2\xb7 SPACE", {}, false },
        { 9, "10  ECHO \xc2\xb7 SPACE", { { 364, 1.0f } }, true },
        { 9, "10  ECHO \xc2\xb7 SPACE", { { 369, 1.0f } }, true },
        { 10, "11  THE MIXER", {}, true },
        { 11, "12  BALUNDA", { { 378, 1.0f } }, true },
        { 12, "13  LFO", {}, false },
        { 12, "13  LFO", { { 404, 1.0f } }, true },
        { 12, "13  LFO", { { 394, 0.9f } }, true },
        { 13, "14  STEPS", { { 0, 1.0f } }, true },
        { 13, "14  STEPS", {}, false },
    };
    for (const auto& c : cases)
    {
        // Both texts hold UTF-8 bytes (an accented O, a middle dot), so they are decoded before
        // being compared.
        EXPECT_EQ (juce::String::fromUTF8 (canvas::panels[(size_t) c.panel].title), juce::String::fromUTF8 (c.title));
        // Stands in for the parameters: a row the case does not name reads as 0.
        const auto raw = [&c] (int r) {
            const auto it = c.raw.find (r);
            return it == c.raw.end() ? 0.0f : it->second;
        };
        EXPECT_EQ (canvas::panelLit (c.panel, raw), c.lit) << c.title;
    }
}

/** The canvas painted beneath its children, per skin. */
class ContentPaint : public EditorFixture, public ::testing::WithParamInterface<Skin>
{
protected:
    // The skin is shared state, not the editor's own, and it is set after the editor opens;
    // applyColours then brings the new skin's colours in. Page -1 is THE TORVELLA page.
    ContentPaint()
    {
        editor = openEditor();
        vuro::torvella::currentSkin() = GetParam();
        editor->lookAndFeel.applyColours();
        editor->showPage (-1);
    }

    juce::Image paint()
    {
        // The size is the whole canvas at scale 1, so the coordinates in the tests are canvas
        // coordinates.
        return paintWith (1200, 1124, juce::Colours::black, [this] (juce::Graphics& g) { editor->paintContent (g); });
    }

    // As a member of the derived class it is destroyed before the base fixture's processor, which
    // it works on.
    std::unique_ptr<VuroTorvellaEditor> editor;
};

TEST_P (ContentPaint, TwoPaintsOfOneStateAreTheSame)
{
    // Both lines are filled so that the repeated paint covers the text as well.
    editor->say ("MIDI LEARN  |  CANCELLED");
    editor->hintText = "A HINT";
    EXPECT_TRUE (sameImage (paint(), paint()));
}

TEST_P (ContentPaint, AWindPageKeepsOnlyTheSharedPanelsTitleAndStatus)
{
    // A lane records so that the ring is there to be lost when the page changes.
    processor->recLane = 1;
    editor->say ("A STATUS");
    const auto torvella = paint();
    editor->showPage (2);
    const auto wind = paint();

    // Takes the index from 0, so 9 is the panel titled 10 and 11 is the one titled 12.
    const auto areaOf = [this] (int panel) { return editor->sections[(size_t) panel]; };

    // Panels 10, 11, 12, the title and the status line stand on both pages (12 carries a
    // caption of THE TORVELLA page's own, so only its title row is compared).
    for (int panel : { 9, 10 })
        EXPECT_EQ (meanColour (torvella, areaOf (panel)), meanColour (wind, areaOf (panel))) << panel;
    // Only the top 26 px, the title row.
    EXPECT_EQ (meanColour (torvella, areaOf (11).withHeight (26)), meanColour (wind, areaOf (11).withHeight (26)));
    EXPECT_EQ (meanColour (torvella, { 20, 10, 360, 36 }), meanColour (wind, { 20, 10, 360, 36 }));
    EXPECT_EQ (meanColour (torvella, { 240, 48, 720, 16 }), meanColour (wind, { 240, 48, 720, 16 }));

    // The page's own panels and the REC ring do not.
    for (int panel : { 4, 8, 13 })
        EXPECT_FALSE (sameImage (torvella.getClippedImage (areaOf (panel)), wind.getClippedImage (areaOf (panel)))) << panel;
    // The ring lies 3 px outside the button, so its left edge is sampled there, halfway down.
    const auto ring = editor->recButton.getBounds().expanded (3);
    EXPECT_NE (pixel (torvella, ring.getX(), ring.getCentreY()), pixel (wind, ring.getX(), ring.getCentreY()));
}

TEST_P (ContentPaint, TheRecRingShowsWhileALaneRecords)
{
    const auto ring = editor->recButton.getBounds().expanded (3);
    const int x = ring.getX(), y = ring.getCentreY();   // the ring's left side, 2 px wide
    const auto idle = paint();
    // Lane 0 is a real lane, the first one; a stopped recorder holds -1. A test for non-zero would
    // miss it.
    processor->recLane = 0;
    const auto recording = paint();
    const auto background = pixel (idle, x, y);
    EXPECT_TRUE (colourNear (pixel (recording, x, y), over (juce::Colour (0xccd86a3cu), background), 24));
    // Without this a background already close to the ring's colour would let the check above pass
    // with no ring drawn. The ring is the orange at 0xcc, or 80%.
    EXPECT_FALSE (colourNear (background, over (juce::Colour (0xccd86a3cu), background), 24));
}

TEST_P (ContentPaint, EmptyLinesDrawNothingAndTheStatusIsInk)
{
    const auto quiet = paint();
    editor->say ("PAD  |  RESET  |  THE DOT IN THE MIDDLE, Z / W AT 0, DRIVE OFF");
    const auto status = paint();
    const juce::Rectangle<int> strip (240, 48, 720, 16);
    EXPECT_NE (meanColour (quiet, strip), meanColour (status, strip));
    // An empty status must bring back the quiet picture exactly, with nothing of the old line
    // left.
    editor->say ({});
    EXPECT_TRUE (sameImage (quiet, paint()));

    // A line far too long for its strip is squeezed, then cut: it never leaves the strip.
    editor->say (juce::String::repeatedString ("A VERY LONG STATUS LINE  |  ", 20));
    // The line is 28 x 20 = 560 characters for a strip 720 px wide, under 1.3 px each, so
    // squeezing alone cannot fit it. The areas compared next lie just below the strip, from y =
    // 64, and to its left, up to x = 239.
    const auto longLine = paint();
    EXPECT_EQ (meanColour (quiet, { 0, 64, 1200, 20 }), meanColour (longLine, { 0, 64, 1200, 20 }));
    EXPECT_EQ (meanColour (quiet, { 0, 46, 239, 18 }), meanColour (longLine, { 0, 46, 239, 18 }));

    editor->hintText = "DRAG: THE LANE'S LENGTH";
    const auto hint = paint();
    const auto& s1 = editor->sections[0];
    // The hint shares the first panel's title row: it starts 150 px in, past the title, and ends
    // 14 px before the panel's right edge.
    const juce::Rectangle<int> hintArea (s1.getX() + 150, s1.getY() + 8, s1.getWidth() - 164, 14);
    EXPECT_NE (meanColour (quiet, hintArea), meanColour (hint, hintArea));
}

TEST_P (ContentPaint, APanelLightsWithItsSwitch)
{
    const auto area = editor->sections[2];   // 03 WAVES
    // Set to 0 outright, so the test does not lean on the row's default.
    setPlain (row::wavesOn, 0.0f);
    const auto off = paint();
    setPlain (row::wavesOn, 1.0f);
    const auto on = paint();
    EXPECT_FALSE (sameImage (off, on));
    // A band starting 4 px below the panel and 4 px wider on each side, cut to the canvas.
    // Lighting the panel must not change it.
    const auto outside = juce::Rectangle<int> (0, 0, 1200, 1124).getIntersection (area.expanded (4).withY (area.getBottom() + 4));
    EXPECT_EQ (meanColour (off, outside), meanColour (on, outside));
}

TEST_P (ContentPaint, OnlyAceroHasWoodenCheeks)
{
    const auto image = paint();
    const auto cheek = meanColour (image, { 2, 200, 12, 700 });
    // Wood is judged by its hue: red over green by more than 20, and green over blue. A grey or
    // dark margin fails this, so the test needs no exact colour.
    const bool wooden = cheek.getRed() > cheek.getGreen() + 20 && cheek.getGreen() > cheek.getBlue();
    EXPECT_EQ (wooden, GetParam() == Skin::acero);
    if (GetParam() == Skin::acero)
    {
        EXPECT_LT (pixel (image, 16, 600).getPerceivedBrightness(), cheek.getPerceivedBrightness());   // the dark edge
    }
}

TEST_P (ContentPaint, HiddenCaptionsAreNotDrawn)
{
    ASSERT_FALSE (editor->captions.empty());
    // Ends up as the last control in the list that is visible and has a caption; which one it is
    // does not matter.
    juce::Component* shown = nullptr;
    for (const auto& [component, caption] : editor->captions)
        if (component->isVisible() && caption.isNotEmpty())
            shown = component;
    ASSERT_NE (shown, nullptr);

    // Where the caption stands: 15 px high from just under the control, and 18 px wider on each
    // side because a caption may be wider than its control.
    const juce::Rectangle<int> under (shown->getX() - 18, shown->getBottom() + 1, shown->getWidth() + 36, 15);
    const auto withCaption = paint();
    // The control is not part of the picture, so the change beneath it can only come from its
    // caption.
    shown->setVisible (false);
    const auto without = paint();
    EXPECT_NE (meanColour (withCaption, under), meanColour (without, under));
}

TEST_P (ContentPaint, TheTitleWarmsWithTheGlow)
{
    // The second word's solid pixels: plain ink at glow 0, halfway to the orange at glow 1.
    const juce::Rectangle<int> word (100, 14, 280, 28);
    const auto ink = palette().ink;
    // The title takes on only half of the orange even at full glow.
    const auto halfway = ink.interpolatedWith (juce::Colour (0xffd86a3cu), 0.5f);
    editor->view.glow = 0.0f;
    const auto cold = paint();
    editor->view.glow = 1.0f;
    const auto warm = paint();
    // Checked both ways: the ink pixels must become fewer and the halfway ones more, so a title
    // that merely faded or vanished would fail.
    EXPECT_GT (countNear (cold, word, ink, 6), countNear (warm, word, ink, 6));
    EXPECT_GT (countNear (warm, word, halfway, 6), countNear (cold, word, halfway, 6));
}

// Each ContentPaint test runs once per skin listed here; a new skin is covered only once it is
// added.
INSTANTIATE_TEST_SUITE_P (Skins, ContentPaint, ::testing::Values (Skin::vuro, Skin::noche, Skin::acero, Skin::rojo),
                          vt::test::skinTestName);
} // namespace
