/*
 * Paints combo boxes and panel frames through the look and feel into off-screen images, then
 * checks single pixels, pixel counts or whole images against colours worked out from the skin's
 * palette. Expected colours are blended with the same alpha the drawing should use, so a changed
 * opacity shows as well as a changed hue. The combo and panel tests are parameterised by skin and
 * branch on isAcero where the layouts differ; the last fixture picks ACERO itself. Sample
 * positions are tied to the fixed sizes in the fixtures, so a change to either needs the other.
 */
#include "support/gui/GuiHarness.h"
#include "ui/look/Legible.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vt::test;

namespace
{
// The box is 120 x 24, so (60, 12) is the middle of the field, (110, 11) is on the arrow and (60,
// 1) is on the top edge.
class ComboPaint : public SkinTest
{
protected:
    ComboPaint() { box.setSize (120, 24); }
    juce::Image paint() { return paintOnto (box, palette().panel); }
    juce::ComboBox box;
};

TEST_P (ComboPaint, AFieldWithAnArrowAndAHeardOutlineOnlyForTrue)
{
    const auto& p = palette();
    const auto plain = paint();
    EXPECT_TRUE (colourNear (pixel (plain, 60, 12), p.well));
    // 0x99 is 153 of 255: the arrow is ink at 60% over the well, not a solid colour.
    EXPECT_TRUE (colourNear (pixel (plain, 110, 11), over (p.ink.withAlpha ((juce::uint8) 0x99), p.well)));   // the arrow

    box.getProperties().set ("heard", true);
    const auto heard = paint();
    // The outline is only required to move the edge pixel towards the glow colour, so its exact
    // blend may differ between skins.
    EXPECT_LT (channelDistance (pixel (heard, 60, 1), p.glow), channelDistance (pixel (plain, 60, 1), p.glow));

    // 1, "true" and 0.5 would all become true in a plain cast to bool. The mark must hold a real
    // boolean true, or the box paints exactly as without it.
    for (const auto& other : { juce::var (1), juce::var ("true"), juce::var (false), juce::var (0.5) })
    {
        box.getProperties().set ("heard", other);
        EXPECT_TRUE (sameImage (paint(), plain)) << other.toString();
    }

    // The mark goes first, so that the disabled state alone accounts for the arrow's fainter
    // colour: dim text at 0x66, or 40%.
    box.getProperties().remove ("heard");
    box.setEnabled (false);
    EXPECT_TRUE (colourNear (pixel (paint(), 110, 11), over (p.dimText.withAlpha ((juce::uint8) 0x66), p.well)));
}

TEST_P (ComboPaint, TheTextIsLaidOutLeftInTheBodyFontAndSkinColour)
{
    const auto& p = palette();
    box.addItem ("SAW", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    // JUCE's combo box holds its text in a child Label; the assertion below stops the test before
    // a failed cast is dereferenced.
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    lookAndFeel.positionComboBoxText (box, *label);
    // The label ends at 4 + 104 = 108, which leaves the last 12 px of the 120 to the arrow sampled
    // at x = 110 above.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (4, 0, 104, 24));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 14.0f);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), p.isAcero ? p.accent : p.ink);
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centredLeft);
}

INSTANTIATE_SKIN_TESTS (ComboPaint);

class PanelPaint : public SkinTest
{
protected:
    // Paints one panel on a window-coloured 400 x 160 image. The default area spans x 10 to 310
    // and y 10 to 130, and the sample points below count on it.
    juce::Image panel (const juce::String& title, bool lit, juce::Rectangle<float> area = { 10, 10, 300, 120 })
    {
        return paintWith (400, 160, palette().window,
                          [&] (juce::Graphics& g) { vuro::torvella::LookAndFeel::drawPanel (g, area, title, lit); });
    }
};

TEST_P (PanelPaint, TheBoxAndTheNumberBadgeOrTitleTab)
{
    const auto& p = palette();
    const auto lit = panel ("01 OSC", true), unlit = panel ("01 OSC", false), bare = panel ("", true);

    if (p.isAcero)
    {
        // A point far from the title shows the bare fill: black at 0x1f, about 12%, over the
        // window. The tab's expected colours are then blended over this fill, not over the window.
        const auto fill = over (juce::Colours::black.withAlpha ((juce::uint8) 0x1f), p.window);
        EXPECT_TRUE (colourNear (pixel (lit, 150, 80), fill));
        // The tab from (20, 9), 16 high, in ink; fainter when unlit; absent without a title.
        EXPECT_TRUE (colourNear (pixel (lit, 22, 17), p.ink));
        EXPECT_TRUE (colourNear (pixel (unlit, 22, 17), over (p.ink.withAlpha ((juce::uint8) 0x8c), fill)));
        EXPECT_TRUE (colourNear (pixel (bare, 22, 17), fill));
        EXPECT_TRUE (colourNear (pixel (lit, 22, 9), p.ink));   // it rises a pixel above the box
        // ACERO has a tab in place of the badge, so the badge checks below are for the other
        // skins.
        return;
    }

    const auto fill = over (p.panel.withAlpha ((juce::uint8) 0xdb), p.window);
    EXPECT_TRUE (colourNear (pixel (lit, 150, 80), fill));
    // The badge (22, 20, 20, 13): ink when lit, dim text when not; its left margin is clear of the number.
    EXPECT_TRUE (colourNear (pixel (lit, 23, 26), over (p.ink.withAlpha ((juce::uint8) 0xd1), fill)));
    EXPECT_TRUE (colourNear (pixel (unlit, 23, 26), over (p.dimText.withAlpha ((juce::uint8) 0x99), fill)));
    EXPECT_TRUE (colourNear (pixel (bare, 23, 26), fill));
    // Compares the two states directly, so they must differ in the right direction even if both
    // fall within the colour tolerance.
    EXPECT_GT (lightness (pixel (lit, 23, 26)), lightness (pixel (unlit, 23, 26)));
}

TEST_P (PanelPaint, TitlesWithoutANumberDrawNoBadge)
{
    const auto& p = palette();
    if (p.isAcero)
        GTEST_SKIP() << "ACERO shows the whole title on its tab";

    // A badge fills most of its 20 x 13 rectangle; the name's letters, which start there when
    // there is no number, fill far less of it.
    const auto fill = over (p.panel.withAlpha ((juce::uint8) 0xdb), p.window);
    // The lit badge's colour, counted within a tolerance of 6. The rectangle holds 20 x 13 = 260
    // pixels: over 150 means a badge with digits cut into it, under 100 means letters only.
    const auto badge = over (p.ink.withAlpha ((juce::uint8) 0xd1), fill);
    const juce::Rectangle<int> badgeArea (22, 20, 20, 13);
    // A digit followed by a letter, a space before the digits, and no digits at all: none of these
    // counts as a panel number.
    for (const char* title : { "0A OSC", " 05 OSC", "OSC" })
        EXPECT_LT (countNear (panel (title, true), badgeArea, badge, 6), 100) << title;
    EXPECT_GT (countNear (panel ("01 OSC", true), badgeArea, badge, 6), 150);

    // Digits alone: the badge and no name.
    const auto digits = panel ("03", true);
    EXPECT_GT (countNear (digits, badgeArea, badge, 6), 150);
    // Right of the badge, which ends at x = 42, all 200 x 15 = 3000 pixels must be plain fill, so
    // one stray mark of a name fails.
    EXPECT_EQ (countNear (digits, { 44, 19, 200, 15 }, fill), 200 * 15);
}

// A tick repaints a few small areas: each edge of a panel's frame and its title, crossing one of
// them alone, is painted there as in a whole paint; an area inside the panel asks for nothing more.
TEST_P (PanelPaint, AFewSmallAreasShowTheFrameAndTitleThatCrossThem)
{
    const juce::Rectangle<float> area { 10, 10, 300, 120 };
    // Paints the panel on a transparent image, whole when the clip is empty. 520 x 280 holds the
    // panel at the largest scale: its far corner (310, 130) lands on (465, 195) at 1.5.
    const auto paintAt = [&] (float scale, const juce::RectangleList<int>& clip) {
        juce::Image image (juce::Image::ARGB, 520, 280, true);
        juce::Graphics g (image);
        if (! clip.isEmpty())
            g.reduceClipRegion (clip);
        // The transform comes after the clip because the clip is given in device pixels; the other
        // way round it would be scaled too.
        g.addTransform (juce::AffineTransform::scale (scale));
        vuro::torvella::LookAndFeel::drawPanel (g, area, "01 OSC", true);
        return image;
    };
    // At 0.85 the frame's edges fall between pixels (10 becomes 8.5), where a careless bounds test
    // could drop an edge. The spots are the top, bottom, left and right edges, then the title.
    for (const float scale : { 0.85f, 1.5f })
        for (const auto spot : { juce::Point<float> (160, 10), juce::Point<float> (160, 130), juce::Point<float> (10, 70),
                                 juce::Point<float> (310, 70), juce::Point<float> (60, 17) })
        {
            SCOPED_TRACE ("the spot at " + spot.toString() + " at " + juce::String (scale));
            const auto device = (spot * scale).toInt();
            juce::RectangleList<int> spots;
            spots.add ({ device.x - 2, device.y - 2, 5, 5 });
            // With a second, separate rectangle the clip's bounding box is much larger than the
            // areas it really holds.
            spots.add ({ (int) (160 * scale), (int) (70 * scale), 4, 4 });   // inside, far from the rest
            const auto whole = paintAt (scale, {}), part = paintAt (scale, spots);
            int differ = 0, drawn = 0;
            for (const auto& r : spots)
                for (int y = r.getY(); y < r.getBottom(); ++y)
                    for (int x = r.getX(); x < r.getRight(); ++x)
                    {
                        // Counts painted pixels in the whole image, since two blank images would
                        // also agree.
                        drawn += whole.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
                        const auto a = whole.getPixelAt (x, y), b = part.getPixelAt (x, y);
                        // Differences of up to 4 levels in alpha or red pass as rounding.
                        differ += std::abs ((int) a.getAlpha() - (int) b.getAlpha()) > 4 || std::abs ((int) a.getRed() - (int) b.getRed()) > 4 ? 1 : 0;
                    }
            EXPECT_GT (drawn, 0);
            EXPECT_EQ (differ, 0);
        }
}

INSTANTIATE_SKIN_TESTS (PanelPaint);

// Not parameterised, since the growing tab is ACERO's alone.
class AceroPanel : public GuiFixture
{
};

TEST_F (AceroPanel, TheTitleTabGrowsWithItsTitleBeyondThePanel)
{
    useSkin (vuro::torvella::Skin::acero);
    const auto& p = palette();
    const juce::String title = "07 A VERY LONG TITLE THAT DOES NOT FIT";
    const auto image = paintWith (400, 160, p.window, [&] (juce::Graphics& g) {
        vuro::torvella::LookAndFeel::drawPanel (g, { 10, 10, 100, 120 }, title, true);
    });
    const float tw = vuro::torvella::LookAndFeel::font (12.5f).boldened().getStringWidthFloat (title);
    // The tab starts at x = 20 and is the bold title's width plus 16 px of margin.
    const int right = (int) (20.0f + tw + 16.0f);
    ASSERT_LT (right, 400);
    // The panel ends at 10 + 100 = 110. A font narrow enough to keep the tab inside it would leave
    // the test proving nothing, so that stops it here.
    ASSERT_GT (right, 110);
    EXPECT_TRUE (colourNear (pixel (image, right - 3, 17), p.ink));   // the tab's right margin
    // The wide tolerance of 40 makes this check stricter: the pixel past the tab must be clearly
    // different from ink.
    EXPECT_FALSE (colourNear (pixel (image, right + 2, 17), p.ink, 40));
}
} // namespace
