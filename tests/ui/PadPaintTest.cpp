#include "ui/PadPanelRig.h"

#include "pad/Drive.h"
#include "ui/look/Skin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vt::test
{
namespace
{
using namespace vuro::torvella;
using vuro::pad::Panel;
using vuro::pad::PadSquare;

const juce::Colour backdrop { 0xff808080 };

/** The panel painted in the editor's style of the current skin, on a set pad. */
class PadPaint : public PadPanelTest
{
protected:
    /** THE MELT with the dot at (0.3, 0.6), Z half way, W a quarter, a short trail. */
    void setAxes()
    {
        engine().applyTemplate (engine().setup.templates.front(), false);
        setValue (row::cutoff, 0.3f);
        setValue (row::resonance, 0.6f);
        const float values[] = { 0.3f, 0.6f, 0.5f, 0.25f };
        for (int i = 0; i < 4; ++i)
            setAxis (i, values[i]);
        open();
        for (int step = 0; step < 6; ++step)
        {
            setAxis (0, 0.1f + 0.04f * (float) step);
            panel->timerCallback();
        }
        setAxis (0, 0.3f);
        panel->timerCallback();
    }

    /** INTO THE MELT, one corner pulling down, the dot at (0.7, 0.35), DRIVE on in SQUARE. */
    void setCorners()
    {
        engine().applyTemplate (engine().setup.templates[8], true);
        engine().set ("d3", true);
        engine().set ("shape", (int) vuro::pad::square);
        setAxis (0, 0.7f);
        setAxis (1, 0.35f);
        engine().setDrive (true);
        open();
        panel->timerCallback();
    }

    juce::Image paint() { return paintOnto (*panel, backdrop); }

    /** A point of the pad well far from every line, label and the dot. */
    juce::Point<int> quietSpot() { return pointOf (0.62f, 0.38f).toInt(); }
};

class PadPaintSkins : public PadPaint, public ::testing::WithParamInterface<Skin>
{
protected:
    PadPaintSkins() { useSkin (GetParam()); }
};

TEST_P (PadPaintSkins, AxesLooksAsItsReference)
{
    setAxes();
    EXPECT_TRUE (matchesReference (paint(), "pad-axes-" + skinName (GetParam()).toLowerCase()));
}

TEST_P (PadPaintSkins, CornersLooksAsItsReference)
{
    setCorners();
    EXPECT_TRUE (matchesReference (paint(), "pad-corners-" + skinName (GetParam()).toLowerCase()));
}

TEST_P (PadPaintSkins, WellGridDotAndVeilInTheSkinsColours)
{
    setAxes();
    const auto& style = panel->getStyle();
    auto image = paint();
    const auto square = PadSquare::of (panel->padArea);

    EXPECT_TRUE (colourNear (pixel (image, quietSpot().x, quietSpot().y), style.well));
    const auto dot = pointOf (0.3f, 0.6f).toInt();
    EXPECT_TRUE (colourNear (pixel (image, dot.x, dot.y), style.ink));
    const int gridX = (int) (square.left + square.width * 3.0f / 4.0f);
    EXPECT_TRUE (colourNear (pixel (image, gridX, (int) pointOf (0.0f, 0.45f).y), over (style.dim.withAlpha ((juce::uint8) 0x80), style.well)));

    // The hand on the dot turns it to the accent.
    engine().handOn = true;
    image = paint();
    EXPECT_TRUE (colourNear (pixel (image, dot.x, dot.y), style.accent));
    engine().handOn = false;

    // Off: the veil covers the pad, the dot included.
    engine().set ("on", false);
    image = paint();
    const auto veil = style.window.withAlpha ((juce::uint8) 0xb2);
    EXPECT_TRUE (colourNear (pixel (image, quietSpot().x, quietSpot().y), over (veil, style.well)));
    EXPECT_TRUE (colourNear (pixel (image, dot.x, dot.y), over (veil, style.ink)));
}

INSTANTIATE_SKIN_TESTS (PadPaintSkins);

TEST_F (PadPaint, DrivePathOnlyWithDriveOnAndDriftDrawsTheCircle)
{
    setAxes();
    const auto off = paint();
    engine().setDrive (true);
    const auto circle = paint();
    EXPECT_FALSE (sameImage (off, circle));

    engine().set ("shape", (int) vuro::pad::drift);
    EXPECT_TRUE (sameImage (paint(), circle));
    engine().set ("shape", (int) vuro::pad::square);
    EXPECT_FALSE (sameImage (paint(), circle));

    // Two paints of one state are the same picture.
    EXPECT_TRUE (sameImage (paint(), paint()));
}

TEST_F (PadPaint, TrailPointsFadeWithAge)
{
    setAxes();
    const auto& accent = panel->getStyle().accent;
    const auto spot = pointOf (0.62f, 0.38f);
    panel->trail = {};
    panel->trail[0] = { 0.62f, 0.38f, 0.0f };
    const auto fresh = pixel (paint(), (int) spot.x, (int) spot.y);
    panel->trail[0].age = 0.8f;
    const auto old = pixel (paint(), (int) spot.x, (int) spot.y);
    panel->trail[0].age = 1.0f;
    const auto gone = pixel (paint(), (int) spot.x, (int) spot.y);

    const auto well = panel->getStyle().well;
    EXPECT_TRUE (colourNear (fresh, over (accent.withAlpha (0.35f), well), 3));
    EXPECT_GT (channelDistance (fresh, well), channelDistance (old, well));
    EXPECT_TRUE (colourNear (gone, well));
}

TEST_F (PadPaint, WithoutAFrameFunctionTheFallbackOutlineIsDrawn)
{
    engine().applyTemplate (engine().setup.templates.front(), false);
    auto style = VuroTorvellaEditor::padStyle();
    style.panel = nullptr;
    Panel plain (engine(), style, {}, {});
    plain.setBounds (0, 0, 700, 300);
    const auto image = paintOnto (plain, backdrop);
    EXPECT_TRUE (colourNear (pixel (image, 0, 150), style.dim));
    EXPECT_TRUE (colourNear (pixel (image, 350, 299), style.dim));
}

//==============================================================================
TEST_F (PadPaint, HintCornerLabelsAndReadoutTexts)
{
    EXPECT_EQ (Panel::hintLine (""), "DRAG X / Y   MIDDLE-DRAG Z   SHIFT-DRAG W   RIGHT-CLICK: MIDI LEARN");
    EXPECT_EQ (Panel::hintLine ("THE MELT"), "THE MELT   DRAG X / Y   MIDDLE-DRAG Z   SHIFT-DRAG W   RIGHT-CLICK: MIDI LEARN");

    setCorners();
    EXPECT_EQ (panel->cornerLabel (0), "W + CUTOFF");
    EXPECT_EQ (panel->cornerLabel (3), "Z - HEAT AMOUNT");
    engine().set ("c1", "noSuchId");
    EXPECT_EQ (panel->cornerLabel (1), "X + -");

    engine().applyTemplate (engine().setup.templates.front(), false);
    setValue (row::cutoff, 0.0f);
    const auto cutoffText = engine().valueText (indexOf (row::cutoff), 0.0f);
    const auto resText = engine().valueText (indexOf (row::resonance), value (row::resonance));
    EXPECT_EQ (panel->readoutText(), "CUTOFF " + cutoffText + "   RESONANCE " + resText);
    engine().set ("t0", "");
    EXPECT_EQ (panel->readoutText(), "   RESONANCE " + resText);
    engine().set ("t1", "");
    EXPECT_EQ (panel->readoutText(), "");
}

TEST (PadReadout, SitsBesideTheDotInsideTheSquare)
{
    const auto square = PadSquare::of ({ 218, 42, 332, 246 });   // left 226, top 50, 316 x 230; labels 230 .. 538
    struct Case
    {
        juce::Point<float> dot;
        juce::Rectangle<int> box;
        bool right;
    } cases[] = {
        { { 300.0f, 200.0f }, { 326, 166, 212, 12 }, false },   // left half: to the right of the dot, up to the labels' edge
        { { 500.0f, 200.0f }, { 238, 166, 236, 12 }, true },    // right half: to its left
        { { 300.0f, 60.0f }, { 326, 64, 212, 12 }, false },     // near the top: held 14 below it
        { { 300.0f, 290.0f }, { 326, 250, 212, 12 }, false },   // below: at most the bottom - 30
        { { 240.0f, 200.0f }, { 266, 166, 236, 12 }, false },   // near the left edge: room for the whole box
        { { 390.0f, 200.0f }, { 230, 166, 134, 12 }, true },    // just right of the middle: from the labels' edge
        { { 530.0f, 200.0f }, { 268, 166, 236, 12 }, true },
    };
    for (const auto& c : cases)
    {
        const auto r = vuro::pad::readoutBox (square, c.dot);
        EXPECT_EQ (r.box, c.box) << c.dot.toString();
        EXPECT_EQ (r.justification, c.right ? juce::Justification::centredRight : juce::Justification::centredLeft);
    }
}

TEST_F (PadPaint, TheReadoutIsShortenedInsideTheSquareNotWrittenOverThePanel)
{
    // The two candidates with the longest names on X and Y: a readout wider than half the square.
    setAxes();
    std::vector<std::pair<int, juce::String>> byLength;
    for (const auto* candidate : engine().setup.params)
        byLength.emplace_back (candidate->getName (40).length(), candidate->getParameterID());
    std::sort (byLength.rbegin(), byLength.rend());
    engine().set ("t0", byLength[0].second);
    engine().set ("t1", byLength[1].second);

    // Two places of the dot left of the middle: what lies right of the square along the
    // readout's line is the same in both.
    std::vector<juce::Image> images;
    juce::Rectangle<int> line;
    for (const float x : { 0.40f, 0.48f })
    {
        setAxis (0, x);
        panel->timerCallback();
        const auto square = PadSquare::of (panel->padArea);
        const auto box = vuro::pad::readoutBox (square, pointOf (x, 0.6f)).box;
        const float wide = VuroTorvellaEditor::padStyle().makeFont (10.5f).getStringWidthFloat (panel->readoutText());
        ASSERT_GT ((float) box.getX() + wide, (float) square.labelArea().getRight() + 20.0f) << "the readout would not reach past the square";
        line = juce::Rectangle<int> (square.labelArea().getRight() + 1, box.getY() - 2, panel->getWidth(), box.getHeight() + 4)
                   .withRight (panel->getWidth());
        images.push_back (paint());
    }
    EXPECT_TRUE (sameImage (images[0].getClippedImage (line), images[1].getClippedImage (line)));
}
} // namespace
} // namespace vt::test
