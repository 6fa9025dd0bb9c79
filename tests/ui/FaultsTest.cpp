#include "support/gui/GuiHarness.h"
#include "ui/look/Faults.h"
#include "ui/look/Legible.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Plates.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

using vuro::anima::Faults;
using vuro::anima::Ink;
namespace plates = vuro::anima::plates;
using namespace vt::test;

namespace
{
constexpr float dt = 0.033f;

TEST (FaultsUpdate, FlashesFollowJumpsAndDecay)
{
    const struct
    {
        const char* what;
        float strength;
        std::vector<float> levels;
        float dt;
        float flash, level;
    } cases[] = {
        { "silence to full at 0.35", 0.35f, { 1.0f }, dt, 0.56f - 2.5f * dt, 0.099f },
        { "silence to full at 0.4", 0.4f, { 1.0f }, dt, 0.64f - 2.5f * dt, 0.099f },
        { "a strong owner reaches full", 1.0f, { 1.0f }, dt, 1.0f - 2.5f * dt, 0.099f },
        { "a half jump flashes less", 1.0f, { 0.5f }, dt, 0.75f - 2.5f * dt, 0.0495f },
        { "then it falls 0.0825 a step", 0.35f, { 1.0f, 0.0f, 0.0f }, dt, 0.56f - 3.0f * 2.5f * dt, 0.0 },
        { "no time given counts as 1/30 s", 0.35f, { 1.0f }, 0.0f, 0.56f - 2.5f / 30.0f, 0.1f },
        { "a negative time too", 0.35f, { 1.0f }, -1.0f, 0.56f - 2.5f / 30.0f, 0.1f },
        { "a long gap counts as 0.2 s", 0.35f, { 1.0f }, 1.0f, 0.06f, 0.6f },
        { "levels above 1 are clamped", 0.35f, { 7.0f }, dt, 0.56f - 2.5f * dt, 0.099f },
        { "a level that is no number is silence", 0.35f, { std::numeric_limits<float>::quiet_NaN() }, dt, 0.0f, 0.0f },
        { "a silent owner never flashes", 0.0f, { 1.0f }, dt, 0.0f, 0.099f },
    };

    for (const auto& c : cases)
    {
        Faults f;
        f.strength = c.strength;
        for (const float level : c.levels)
            f.update (level, c.dt);
        EXPECT_NEAR (f.flash, c.flash, 1.0e-5f) << c.what;
        if (c.levels.size() == 1)
        {
            EXPECT_NEAR (f.level, c.level, 1.0e-5f) << c.what;
        }
        EXPECT_EQ (f.ticks, (int) c.levels.size()) << c.what;
    }

    // One tick of a full fault at the strengths the two views use: THE TORVELLA's page 0.35,
    // the winds' 0.4.
    Faults page, winds;
    page.strength = 0.35f;
    winds.strength = 0.4f;
    page.update (1.0f, dt);
    winds.update (1.0f, dt);
    EXPECT_NEAR (page.flash, 0.4775f, 1.0e-5f);
    EXPECT_NEAR (winds.flash, 0.5575f, 1.0e-5f);
}

TEST (FaultsUpdate, ASteadyLevelSettlesAndNeverFlashesAgain)
{
    Faults f;
    for (int i = 0; i < 120; ++i)
        f.update (0.5f, dt);
    EXPECT_NEAR (f.level, 0.5f, 1.0e-3f);
    EXPECT_EQ (f.flash, 0.0f);

    for (int i = 0; i < 60; ++i)
    {
        f.update (0.5f, dt);
        ASSERT_EQ (f.flash, 0.0f) << i;
    }

    // A rise smaller than the jump rule's margin is no jump either.
    f.update (0.6f, dt);
    EXPECT_EQ (f.flash, 0.0f);
}

TEST (FaultsUpdate, CracksComeByChanceAndAreGoneAfterThreeSteps)
{
    Faults sure;
    sure.strength = 8.0f;   // 0.25 x 8 x h is at least 1: every jump cracks
    sure.update (1.0f, dt);
    EXPECT_NEAR (sure.crack, 1.0f - 12.0f * dt, 1.0e-5f);
    sure.update (0.0f, dt);
    EXPECT_GT (sure.crack, 0.0f);
    sure.update (0.0f, dt);
    EXPECT_EQ (sure.crack, 0.0f);

    Faults never;
    never.strength = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        never.update (i % 2 == 0 ? 1.0f : 0.0f, 0.2f);   // a jump every other step
        ASSERT_EQ (never.crack, 0.0f);
    }

    // At the page's strength about one jump in twelve cracks; the seed makes it repeatable.
    const auto count = [] {
        Faults f;
        f.strength = 0.35f;
        int cracks = 0;
        for (int i = 0; i < 1000; ++i)
        {
            f.update (1.0f, dt);
            cracks += f.crack > 0.0f ? 1 : 0;
            f.update (0.0f, 0.2f);   // silence long enough for the next step to jump again
            EXPECT_EQ (f.crack, 0.0f);
        }
        return cracks;
    };
    const int cracks = count();
    EXPECT_GT (cracks, 40);
    EXPECT_LT (cracks, 140);
    EXPECT_EQ (cracks, count());
}

TEST (FaultsTears, RowsAreAHashOfTheTickInThrees)
{
    // Worked out apart from the program, in 32-bit unsigned arithmetic.
    const struct
    {
        int ticks;
        float height;
        std::array<float, 3> rows;
    } cases[] = {
        { 0, 200.0f, { 93.0f, 27.0f, 182.0f } },
        { 2, 200.0f, { 93.0f, 27.0f, 182.0f } },
        { 3, 200.0f, { 106.0f, 103.0f, 120.0f } },
        { 7, 200.0f, { 147.0f, 74.0f, 42.0f } },
        { 300, 200.0f, { 17.0f, 32.0f, 76.0f } },
        { 7, 100.0f, { 74.0f, 37.0f, 21.0f } },
        { 300, 100.0f, { 8.0f, 16.0f, 38.0f } },
    };
    for (const auto& c : cases)
    {
        Faults f;
        f.ticks = c.ticks;
        EXPECT_EQ (f.tearRows (c.height), c.rows) << c.ticks << " " << c.height;
    }
}

class FaultsPaint : public GuiFixture
{
protected:
    juce::Image paint (const Faults& f, const Ink& ink)
    {
        return paintWith (200, 200, juce::Colours::black, [&] (juce::Graphics& g) { f.paintOver (g, { 0.0f, 0.0f, 200.0f, 200.0f }, ink); });
    }

    static bool blank (const juce::Image& image) { return countNear (image, image.getBounds(), juce::Colours::black, 0) == 200 * 200; }

    Ink dark { juce::Colour (0xff101010), juce::Colours::white, juce::Colours::orange, juce::Colours::cyan };
};

TEST_F (FaultsPaint, StrongFlashesDrawTearPairsAtTheHashedRows)
{
    Faults f;
    f.strength = 1.0f;
    f.update (1.0f, 0.01f);   // flash 0.975
    ASSERT_GT (f.flash, 0.6f);

    const auto image = paint (f, dark);
    for (const float y : f.tearRows (200.0f))
    {
        const auto a = pixel (image, 100, (int) y - 1), b = pixel (image, 100, (int) y + 1);
        EXPECT_GT (a.getRed(), a.getBlue()) << y;      // the red line above
        EXPECT_GT (b.getBlue(), b.getRed()) << y;      // the cyan line below
        EXPECT_TRUE (colourNear (pixel (image, 100, (int) y), juce::Colours::black, 0)) << y;
    }
    // Everything else stays as it was.
    const auto rows = f.tearRows (200.0f);
    int lit = 0;
    for (int y = 0; y < 200; ++y)
        lit += pixel (image, 50, y) != juce::Colours::black ? 1 : 0;
    EXPECT_EQ (lit, 6) << rows[0] << " " << rows[1] << " " << rows[2];
}

TEST_F (FaultsPaint, WeakFlashesAndQuietOwnersDrawNothing)
{
    Faults weak;
    weak.strength = 0.35f;
    weak.update (1.0f, dt);   // 0.4775: below the tear threshold
    EXPECT_TRUE (blank (paint (weak, dark)));

    Faults quiet;
    quiet.strength = 0.02f;
    quiet.flash = 1.0f;
    EXPECT_TRUE (blank (paint (quiet, dark)));
}

TEST (InkTest, TearColoursFollowThePlatesBrightness)
{
    const struct
    {
        juce::Colour plate;
        bool onLight;
    } cases[] = {
        { juce::Colour (0xff000000), false },
        { juce::Colour (0xff7f7f7f), false },   // brightness 0.498
        { juce::Colour (0xff808080), true },    // 0.502
        { juce::Colour (0xffffffff), true },
        { juce::Colour (0xff00c000), true },    // green weighs most
        { juce::Colour (0xff0000ff), false },   // blue least
    };
    for (const auto& c : cases)
    {
        const Ink ink (c.plate, juce::Colours::white, juce::Colours::orange, juce::Colours::cyan);
        EXPECT_EQ (ink.onLight, c.onLight) << c.plate.toDisplayString (true);
        EXPECT_EQ (ink.tearA, c.onLight ? juce::Colour (196, 46, 38) : juce::Colour (255, 58, 74));
        EXPECT_EQ (ink.tearB, c.onLight ? juce::Colour (20, 120, 150) : juce::Colour (58, 230, 255));
        EXPECT_EQ (ink.plate, c.plate);
        EXPECT_EQ (ink.accent, juce::Colours::cyan);
    }
}

class PlatesPaint : public SkinTest
{
protected:
    Ink ink() const { return { palette().well.withAlpha ((juce::uint8) 0xff), palette().ink, palette().glow, palette().accent }; }

    juce::Image paint (const std::function<void (juce::Graphics&)>& draw) { return paintWith (300, 120, background, draw); }

    const juce::Colour background { 0xff5a7a3c };   // a green nothing in the palettes is
};

TEST_P (PlatesPaint, APlateStandsWhereItsTextDoes)
{
    const auto font = vuro::torvella::LookAndFeel::data (10.0f);
    const auto plateColour = over (ink().plate.withAlpha ((juce::uint8) 0xbf), background);

    const auto left = paint ([&] (juce::Graphics& g) { plates::plate (g, "MELT 42", 100.0f, 60.0f, font, ink(), false, false, true); });
    EXPECT_TRUE (colourNear (pixel (left, 96, 58), plateColour));     // from 4 left of x
    EXPECT_TRUE (colourNear (pixel (left, 95, 58), background, 0));
    EXPECT_TRUE (colourNear (pixel (left, 97, 63), plateColour));     // down to y + 4
    EXPECT_TRUE (colourNear (pixel (left, 97, 64), background, 0));
    EXPECT_TRUE (colourNear (pixel (left, 97, 51), plateColour));     // up from y - h + 1
    EXPECT_TRUE (colourNear (pixel (left, 97, 50), background, 0));

    const auto right = paint ([&] (juce::Graphics& g) { plates::plate (g, "MELT 42", 100.0f, 60.0f, font, ink(), true, false, true); });
    EXPECT_TRUE (colourNear (pixel (right, 103, 58), plateColour));   // to 4 right of x
    EXPECT_TRUE (colourNear (pixel (right, 105, 58), background, 0));
    EXPECT_TRUE (colourNear (pixel (right, 120, 58), background, 0));

    // Text of at least the least height: ten pixels even when asked for less, 14 unless small.
    const auto plateHeight = [&] (bool small) {
        const auto image = paint ([&] (juce::Graphics& g) { plates::plate (g, "X", 100.0f, 60.0f, juce::Font (6.0f), ink(), false, false, small); });
        int h = 0;
        for (int y = 0; y < 120; ++y)
            h += colourNear (pixel (image, 97, y), plateColour) ? 1 : 0;
        return h;
    };
    EXPECT_EQ (plateHeight (true), 13);
    EXPECT_EQ (plateHeight (false), 17);
}

TEST_P (PlatesPaint, EmptyTextsDrawNothingAndTextColoursStayReadable)
{
    const auto font = vuro::torvella::LookAndFeel::data (10.0f);
    const auto blank = paint ([] (juce::Graphics&) {});
    EXPECT_TRUE (sameImage (blank, paint ([&] (juce::Graphics& g) { plates::plate (g, {}, 100.0f, 60.0f, font, ink(), false, false, false); })));

    const auto ground = ink().plate;
    const auto strong = vuro::legible::reach (ink().text, ground, 5.0f);
    const auto dim = vuro::legible::faded (ink().text, ground);
    const auto text = [&] (bool dimmed) {
        return paint ([&] (juce::Graphics& g) { plates::plate (g, "HHHH", 100.0f, 60.0f, juce::Font (20.0f), ink(), false, dimmed, false); });
    };
    const juce::Rectangle<int> box (100, 40, 40, 20);
    const auto bright = text (false), faint = text (true);
    EXPECT_GT (countNear (bright, box, strong, 8), 10);
    EXPECT_GT (countNear (bright, box, strong, 8), countNear (faint, box, strong, 8));
    EXPECT_GT (countNear (faint, box, dim, 8), 10);
    EXPECT_GT (countNear (faint, box, dim, 8), countNear (bright, box, dim, 8));
    EXPECT_GE (vuro::legible::contrast (dim, ground), 3.0);
}

TEST_P (PlatesPaint, ATextColourFollowsItsPlateFromOnePaintToTheNext)
{
    // A caption painted on one plate and then on another takes the second plate's legible
    // colour, strong and dim alike.
    const std::array<juce::Colour, 2> grounds { juce::Colour (0xff000000), juce::Colour (0xffffffff) };
    const auto inkOn = [&] (juce::Colour ground) { return Ink (ground, juce::Colour (0xff303030), palette().glow, palette().accent); };
    for (const bool dimmed : { false, true })
    {
        const auto colourOn = [&] (juce::Colour ground) {
            const auto text = inkOn (ground).text;
            return dimmed ? vuro::legible::faded (text, ground) : vuro::legible::reach (text, ground, 5.0f);
        };
        ASSERT_NE (colourOn (grounds[0]), colourOn (grounds[1]));   // else the test tells nothing
        const auto paintOn = [&] (juce::Colour ground) {
            return paint ([&] (juce::Graphics& g) {
                plates::plate (g, "HHHH", 100.0f, 60.0f, juce::Font (20.0f), inkOn (ground), false, dimmed, false);
            });
        };
        // The glyphs' stems cover whole pixels: those hold the text's colour itself.
        const juce::Rectangle<int> box (100, 40, 40, 20);
        for (int i = 0; i < 4; ++i)
        {
            const auto ground = grounds[(size_t) (i % 2)];
            EXPECT_GT (countNear (paintOn (ground), box, colourOn (ground), 1), 10) << "paint " << i << ", dim " << dimmed;
        }
    }
}

TEST_P (PlatesPaint, CornersShowTheStrongTextInPlaceOfTheDimOne)
{
    const auto font = vuro::torvella::LookAndFeel::data (10.0f);
    const auto strongFont = vuro::torvella::LookAndFeel::font (12.0f);
    const juce::Rectangle<float> area (10.0f, 10.0f, 280.0f, 100.0f);

    const auto both = paint ([&] (juce::Graphics& g) { plates::corners (g, area, ink(), font, strongFont, "TOP", "LEFT", "DIM", "STRONG"); });
    const auto strongOnly = paint ([&] (juce::Graphics& g) { plates::corners (g, area, ink(), font, strongFont, "TOP", "LEFT", {}, "STRONG"); });
    const auto dimOnly = paint ([&] (juce::Graphics& g) { plates::corners (g, area, ink(), font, strongFont, "TOP", "LEFT", "DIM", {}); });
    EXPECT_TRUE (sameImage (both, strongOnly));
    EXPECT_FALSE (sameImage (both, dimOnly));

    // The three corners: 12 in from the sides, 18 below the top, 8 above the bottom.
    const auto plateColour = over (ink().plate.withAlpha ((juce::uint8) 0xbf), background);
    EXPECT_TRUE (colourNear (pixel (both, 19, 27), plateColour));     // top left, from x 18
    EXPECT_TRUE (colourNear (pixel (both, 19, 101), plateColour));    // bottom left, down to y 106
    EXPECT_TRUE (colourNear (pixel (both, 281, 101), plateColour));   // bottom right, to x 282
    EXPECT_TRUE (colourNear (pixel (both, 150, 60), background, 0));

    const auto none = paint ([&] (juce::Graphics& g) { plates::corners (g, area, ink(), font, strongFont, {}, {}, {}, {}); });
    EXPECT_TRUE (sameImage (none, paint ([] (juce::Graphics&) {})));
}

TEST_P (PlatesPaint, ThroughAClipOfManyThinRectanglesAPlateLeavesWhatAWholePaintLeavesThere)
{
    // A moving picture repaints in many thin bands; a caption drawn through them must leave, in
    // each band, the pixels a whole paint leaves, and nothing outside them: at scales where
    // its edges fall between pixels, in its own font and a larger one, left and right aligned.
    juce::RectangleList<int> bands;
    for (int y = 0; y < 120; y += 5)
        bands.addWithoutMerging ({ (y * 7) % 40, y, 300, 2 });
    for (const float scale : { 1.0f, 0.85f, 1.5f })
        for (const auto& font : { vuro::torvella::LookAndFeel::data (10.0f), juce::Font (22.0f) })
            for (const bool right : { false, true })
            {
                const auto draw = [&] (juce::Graphics& g) {
                    g.addTransform (juce::AffineTransform::scale (scale));
                    plates::plate (g, "00:14:27", 100.0f, 60.0f, font, ink(), right, false, true);
                };
                const auto whole = paint (draw);
                const auto banded = paint ([&] (juce::Graphics& g) {
                    g.reduceClipRegion (bands);
                    draw (g);
                });
                int lit = 0;
                for (int y = 0; y < 120; ++y)
                    for (int x = 0; x < 300; ++x)
                    {
                        // Where a band's edge cuts a glyph, its cover may round one step differently.
                        const bool inBand = bands.containsPoint ({ x, y });
                        ASSERT_TRUE (colourNear (banded.getPixelAt (x, y), inBand ? whole.getPixelAt (x, y) : background, inBand ? 1 : 0))
                            << x << ", " << y << ", scale " << scale << ", right " << right;
                        lit += inBand && whole.getPixelAt (x, y) != background ? 1 : 0;
                    }
                EXPECT_GT (lit, 50) << "scale " << scale;
            }
}

TEST_P (PlatesPaint, ACornerCaptionRepaintedWhereItChangedShowsItsNewText)
{
    // The corners painted with the texts before, then repainted with the texts after through
    // the areas their change names alone, must leave what a whole paint of the texts after
    // leaves: the same pixels outside those areas, within a step where an area's edge cuts a
    // glyph inside. A clock's last digit moving names a small part of its plate.
    const auto font = vuro::torvella::LookAndFeel::data (10.0f);
    const auto strongFont = vuro::torvella::LookAndFeel::font (12.0f);
    const juce::Rectangle<float> area (10.0f, 10.0f, 280.0f, 100.0f);
    struct Change
    {
        plates::CornerTexts before, after;
    };
    const Change changes[] = {
        { { "CUTOFF  1.40 kHz", "00:14:27", "", "" }, { "CUTOFF  1.40 kHz", "00:14:28", "", "" } },
        { { "CUTOFF  1.40 kHz", "00:14:29", "", "" }, { "CUTOFF  1.40 kHz", "00:15:00", "", "" } },
        { { "", "00:59:29", "HINT", "" }, { "", "01:00:00", "HINT", "" } },
        { { "", "9:59", "", "" }, { "", "10:00", "", "" } },
        { { "CUTOFF  1.40 kHz", "00:00:01", "", "" }, { "CUTOFF  2.10 kHz", "00:00:01", "", "" } },
        { { "", "", "DIM", "" }, { "", "", "DIM", "STRONG" } },
        { { "", "", "DIM", "STRONG" }, { "", "", "", "" } },
        { { "TOP", "00:00:01", "DIM", "" }, { "TOP", "00:00:01", "DIM", "" } },
    };
    for (const float scale : { 1.0f, 0.85f, 1.5f })
        for (const auto& c : changes)
        {
            const auto draw = [&] (const plates::CornerTexts& t) {
                return [&, t] (juce::Graphics& g) {
                    g.addTransform (juce::AffineTransform::scale (scale));
                    plates::corners (g, area, ink(), font, strongFont, t[0], t[1], t[2], t[3]);
                };
            };
            juce::RectangleList<int> asked;
            for (const auto& r : plates::cornerChanges (area, font, strongFont, c.before, c.after))
                if (! r.isEmpty())
                    asked.add ((r * scale).getSmallestIntegerContainer());

            auto screen = paint (draw (c.before));
            {
                juce::Graphics g (screen);
                g.reduceClipRegion (asked);
                g.fillAll (background);
                draw (c.after) (g);
            }
            const auto whole = paint (draw (c.after));
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 300; ++x)
                    ASSERT_TRUE (colourNear (screen.getPixelAt (x, y), whole.getPixelAt (x, y), asked.containsPoint ({ x, y }) ? 1 : 0))
                        << x << ", " << y << ", scale " << scale << ", " << c.after[1];
            if (c.before == c.after)
                EXPECT_TRUE (asked.isEmpty());
        }

    // One digit of the clock: a part of its plate, not the whole.
    const auto clock = plates::cornerChanges (area, font, strongFont, { "", "00:14:27", "", "" }, { "", "00:14:28", "", "" })[1];
    const auto plate = plates::plateArea ("00:14:27", 22.0f, 102.0f, font, false, true);
    EXPECT_FALSE (clock.isEmpty());
    EXPECT_LT (clock.getWidth(), plate.getWidth() * 0.6f);
    EXPECT_TRUE (plate.contains (clock));
}

INSTANTIATE_SKIN_TESTS (PlatesPaint);
} // namespace
