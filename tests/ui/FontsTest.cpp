/*
 * Checks the fonts that LookAndFeel hands out for body text, headings and data, and how it breaks
 * a tooltip into lines. The body and data checks ask for sizes on both sides of a floor and
 * compare the height and letter spacing that come back. Headings also depend on the skin, which is
 * global state: a test sets it first, and the next heading call picks it up.
 */
#include "support/gui/GuiHarness.h"

#include <gtest/gtest.h>

using vuro::torvella::LookAndFeel;
using vuro::torvella::Skin;

namespace
{
class Fonts : public vt::test::GuiFixture
{
};

TEST_F (Fonts, TheBodyFontIsTheEmbeddedCondensedFaceNeverBelow14Pixels)
{
    ASSERT_TRUE (lookAndFeel.hasCondensedFace());
    const struct
    {
        // A size under 14, zero and negatives included, comes back as 14, and a larger one passes
        // through unchanged: 12.5 gives 14, 15.5 stays 15.5.
        float asked, height;
    } cases[] = { { 0.0f, 14.0f }, { -3.0f, 14.0f }, { 12.0f, 14.0f }, { 12.5f, 14.0f }, { 13.5f, 14.0f },
                  { 14.0f, 14.0f }, { 15.5f, 15.5f }, { 20.0f, 20.0f } };
    for (const auto& c : cases)
    {
        const auto f = LookAndFeel::font (c.asked);
        EXPECT_FLOAT_EQ (f.getHeight(), c.height) << c.asked;
        EXPECT_FLOAT_EQ (f.getExtraKerningFactor(), 0.06f);
        EXPECT_FALSE (f.isBold());
    }
    EXPECT_EQ (LookAndFeel::font (14.0f).getTypefacePtr()->getName(), "Saira Condensed");

    // The framework's own components reach the face through the default sans-serif name.
    EXPECT_EQ (juce::Font (16.0f).getTypefacePtr()->getName(), "Saira Condensed");
    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getTypefacePtr()->getName(), "Saira Condensed");
}

TEST_F (Fonts, HeadingsGrowBelow16AndTakeTheDisplayFaceOnNoche)
{
    // On acero and vuro a size below 16 is multiplied by 1.3 and then held to at least 14: 11
    // gives 14.3. At 16 the factor drops away, so a heading asked at 15.9 is taller (20.67) than
    // one asked at 16. Noche multiplies by 0.72 with a floor near 8.66: 20 gives 14.4, while 11
    // gives 7.92 and is raised.
    const struct
    {
        Skin skin;
        float asked, height, kerning;
        const char* face;
    } cases[] = {
        { Skin::acero, 10.5f, 14.0f, 0.06f, "Saira Condensed" },    // 13.65, then the 14 floor
        { Skin::acero, 14.0f, 18.2f, 0.06f, "Saira Condensed" },
        { Skin::acero, 15.9f, 20.67f, 0.06f, "Saira Condensed" },
        { Skin::acero, 16.0f, 16.0f, 0.06f, "Saira Condensed" },    // the enlargement stops at 16
        { Skin::vuro, 11.0f, 14.3f, 0.06f, "Saira Condensed" },
        { Skin::noche, 10.0f, 8.658009f, 0.2f, "Syncopate" },       // 7.2 is below the floor
        { Skin::noche, 20.0f, 14.4f, 0.2f, "Syncopate" },
        { Skin::noche, 11.0f, 8.658009f, 0.2f, "Syncopate" },
    };
    for (const auto& c : cases)
    {
        // The skin has to be set before the call, because heading takes only a size.
        useSkin (c.skin);
        const auto f = LookAndFeel::heading (c.asked);
        SCOPED_TRACE (vuro::torvella::skinName (c.skin) + " " + juce::String (c.asked));
        EXPECT_NEAR (f.getHeight(), c.height, 1e-4f);
        EXPECT_FLOAT_EQ (f.getExtraKerningFactor(), c.kerning);
        EXPECT_EQ (f.getTypefacePtr()->getName(), c.face);
    }
}

TEST_F (Fonts, SwitchingSkinsChangesTheNextHeadingWithNoOtherStep)
{
    useSkin (Skin::noche);
    const auto noche = LookAndFeel::heading (14.0f);
    vuro::torvella::currentSkin() = Skin::vuro;   // the skin number alone, no applyColours
    const auto vuro = LookAndFeel::heading (14.0f);
    EXPECT_EQ (noche.getTypefacePtr()->getName(), "Syncopate");
    EXPECT_EQ (vuro.getTypefacePtr()->getName(), "Saira Condensed");
}

TEST_F (Fonts, TheDataFontIsThePlainMonospacedFaceAndItsBoldIsARealFace)
{
    const struct
    {
        float asked, height;
    } cases[] = { { 6.0f, 10.0f }, { 10.0f, 10.0f }, { 16.0f, 16.0f } };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (LookAndFeel::data (c.asked).getHeight(), c.height);
        EXPECT_FLOAT_EQ (LookAndFeel::data (c.asked).getExtraKerningFactor(), 0.04f);
    }

    const auto plain = LookAndFeel::data (16.0f);
    const auto bold = plain.boldened();
    // Narrow and wide letters taking the same width is what makes the face monospaced; the letter
    // spacing adds equally to both strings.
    EXPECT_FLOAT_EQ (plain.getStringWidthFloat ("iiii"), plain.getStringWidthFloat ("WWWW"));
    EXPECT_FALSE (plain.getTypefacePtr()->getStyle().containsIgnoreCase ("bold"));
    EXPECT_FALSE (plain.getTypefacePtr()->getStyle().containsIgnoreCase ("oblique"));
    // The style is read from the typeface itself, so this fails if boldened falls back on the
    // plain face.
    EXPECT_TRUE (bold.getTypefacePtr()->getStyle().containsIgnoreCase ("bold"));
    EXPECT_EQ (plain.getTypefacePtr()->getName(), bold.getTypefacePtr()->getName());
}

TEST_F (Fonts, TooltipLayoutWrapsIntoLinesOfSimilarLengthInInk)
{
    const juce::String text = "THE SHORES. A is always the knobs. Click B .. H to take a preset (or the knobs as they "
                              "are now) as a shore. Drag along the line to send the ferry between them";
    const auto layout = LookAndFeel::tooltipLayout (text, 300.0f);
    // Stops the test here if nothing wrapped, since the balance check below means nothing for a
    // single line.
    ASSERT_GE (layout.getNumLines(), 2);
    EXPECT_LE (layout.getWidth(), 300.0f);

    float shortest = 1.0e9f, longest = 0.0f;
    for (int i = 0; i < layout.getNumLines(); ++i)
    {
        const float w = layout.getLine (i).getLineBoundsX().getLength();
        shortest = juce::jmin (shortest, w);
        longest = juce::jmax (longest, w);
    }
    EXPECT_GT (shortest, 0.6f * longest);   // balanced: no long line and a short rest

    const auto& run = *layout.getLine (0).runs.getFirst();
    EXPECT_EQ (run.colour, palette().ink);
    EXPECT_FLOAT_EQ (run.font.getHeight(), 14.0f);

    // A short text stays one line.
    EXPECT_EQ (LookAndFeel::tooltipLayout ("UNDO", 300.0f).getNumLines(), 1);
}
} // namespace
