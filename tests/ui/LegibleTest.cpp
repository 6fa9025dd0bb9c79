/*
 * Pins down how `reach` turns a foreground into one that reads on a given background. The first
 * test fixes `luminance` and `contrast` against known values, because the later tests measure the
 * result of `reach` with those same two functions. The rest cover a colour that needs no change, a
 * ratio that can't be met, the direction of the step and its size.
 */
#include "ui/look/Legible.h"
#include "ui/look/Palette.h"

#include <gtest/gtest.h>

using vuro::legible::contrast;
using vuro::legible::luminance;
using vuro::legible::reach;

namespace
{
juce::Colour grey (int v)
{
    return juce::Colour ((juce::uint8) v, (juce::uint8) v, (juce::uint8) v);
}

TEST (Legible, LuminanceAndContrastFollowTheWcagFormula)
{
    EXPECT_DOUBLE_EQ (luminance (juce::Colours::black), 0.0);
    EXPECT_DOUBLE_EQ (luminance (juce::Colours::white), 1.0);
    EXPECT_NEAR (luminance (juce::Colour (0xffff0000)), 0.2126, 1e-12);
    EXPECT_NEAR (luminance (juce::Colour (0xff00ff00)), 0.7152, 1e-12);
    EXPECT_NEAR (luminance (grey (128)), 0.2158605, 1e-6);
    EXPECT_NEAR (luminance (grey (10)), 10.0 / 255.0 / 12.92, 1e-12);   // the linear toe
    EXPECT_DOUBLE_EQ (luminance (juce::Colour (0x00ffffff)), 1.0);     // alpha is ignored

    // (1.0 + 0.05) / (0.0 + 0.05) = 21 is the largest contrast there is, and swapping the two
    // colours must not change it.
    EXPECT_DOUBLE_EQ (contrast (juce::Colours::white, juce::Colours::black), 21.0);
    EXPECT_DOUBLE_EQ (contrast (juce::Colours::black, juce::Colours::white), 21.0);
    EXPECT_DOUBLE_EQ (contrast (grey (77), grey (77)), 1.0);
}

TEST (Legible, AForegroundThatAlreadyReadsComesBackOpaqueAndOtherwiseUnchanged)
{
    const struct
    {
        juce::Colour fg, bg;
        float ratio;
    } cases[] = {
        { juce::Colour (0xffe4e2da), juce::Colour (0xff1f1e1b), 5.0f },
        { juce::Colour (0x80e4e2da), juce::Colour (0xff1f1e1b), 5.0f },   // half transparent: alpha FF
        { juce::Colour (0xff35342f), juce::Colour (0xff1f1e1b), 1.0f },   // ratio 1 always holds
        { juce::Colour (0x10000000), juce::Colour (0xff000000), 0.5f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (reach (c.fg, c.bg, c.ratio), c.fg.withAlpha ((juce::uint8) 0xff)) << c.fg.toDisplayString (true);
}

// No pair of colours gets past 21, so a ratio of 22 drives the search to its end: white on the
// dark background, black on the light one.
TEST (Legible, AnUnreachableRatioEndsInWhiteOrBlack)
{
    EXPECT_EQ (reach (juce::Colour (0xff77756b), juce::Colour (0xff1f1e1b), 22.0f), juce::Colour (0xffffffff));
    EXPECT_EQ (reach (juce::Colour (0xff77756b), juce::Colour (0xfff1f0ec), 22.0f), juce::Colour (0xff000000));
}

TEST (Legible, TheStepGoesTowardWhiteOnDarkAndTowardBlackOnLightWithTheBoundaryAt018)
{
    // Grey 117 lies just below a luminance of 0.18, grey 118 just above.
    ASSERT_LT (luminance (grey (117)), 0.18);
    ASSERT_GE (luminance (grey (118)), 0.18);
    // Grey 120 has almost no contrast with either background, so a ratio of 3 forces a move and
    // only its direction differs.
    const auto fg = grey (120);
    EXPECT_GT (luminance (reach (fg, grey (117), 3.0f)), luminance (fg));
    EXPECT_LT (luminance (reach (fg, grey (118), 3.0f)), luminance (fg));
}

TEST (Legible, TheReachedColourKeepsItsHueAndIsTheLeastStepThatReads)
{
    // In the last case the text starts darker than its panel, yet the panel's luminance of about
    // 0.08 counts as dark, so the text must pass the panel's own lightness on its way up.
    const struct
    {
        juce::Colour fg, bg;
        float ratio;
    } cases[] = {
        { juce::Colour (0xff77756b), juce::Colour (0xff1f1e1b), 5.0f },   // VURO dim text on its panel
        { juce::Colour (0xff7d8b99), juce::Colour (0xff1b2129), 5.0f },   // NOCHE
        { juce::Colour (0xff606060), juce::Colour (0xff202020), 7.0f },   // grey stays grey
        { juce::Colour (0xffd04040), juce::Colour (0xffe0e0e0), 4.5f },   // light background
        { juce::Colour (0xff8c1016), juce::Colour (0xffa20f17), 3.0f },   // ROJO dim on panel
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fg.toDisplayString (true) + " on " + c.bg.toDisplayString (true));
        const auto got = reach (c.fg, c.bg, c.ratio);
        EXPECT_EQ (got.getAlpha(), 0xff);
        EXPECT_GE (contrast (got, c.bg), c.ratio);
        // A grey has no hue to compare, so equal channels stand in for it.
        if (c.fg.getSaturation() < 1e-6f)
        {
            EXPECT_EQ (got.getRed(), got.getGreen());
            EXPECT_EQ (got.getGreen(), got.getBlue());
        }
        else
        {
            EXPECT_NEAR (got.getHue(), c.fg.getHue(), 0.02f);
        }

        // One step less in lightness would not read: the least change at 1 % resolution.
        const bool darkBackground = luminance (c.bg) < 0.18;
        const float l0 = c.fg.getLightness(), l = got.getLightness();
        // A step is a hundredth of the way from the starting lightness to white or black. For
        // 0xff606060 on dark, l0 is 0.376, so one step is about 0.0062.
        const float oneStepBack = darkBackground ? l - (1.0f - l0) / 100.0f : l + l0 / 100.0f;
        // The 0.05 leaves room for rounding to 8-bit channels.
        EXPECT_LT (contrast (juce::Colour::fromHSL (got.getHue(), got.getSaturationHSL(), oneStepBack, 1.0f), c.bg),
                   c.ratio + 0.05);
    }
}
} // namespace
