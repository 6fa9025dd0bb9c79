#include "support/gui/GuiHarness.h"
#include "ui/look/ButtonStyle.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
/** A text-less button (so no glyph lands on a probe) of 100 x 24 in a style and state. */
struct Key
{
    explicit Key (const char* style, bool toggled = false)
    {
        button.setSize (100, 24);
        if (style != nullptr)
            button.getProperties().set ("style", style);
        button.setToggleState (toggled, juce::dontSendNotification);
    }

    Key& heard (bool state)
    {
        button.getProperties().set ("heard", state);
        return *this;
    }

    juce::TextButton button;
};

class ButtonPaint : public SkinTest
{
protected:
    /** The face as the look-and-feel draws it, on the panel colour. */
    juce::Image face (juce::Button& b, bool highlighted = false, bool down = false)
    {
        return paintWith (b.getWidth(), b.getHeight(), palette().panel, [&] (juce::Graphics& g) {
            lookAndFeel.drawButtonBackground (g, b, {}, highlighted, down);
        });
    }

    juce::Colour centre (juce::Button& b) { return pixel (face (b), 50, 12); }
};

TEST_P (ButtonPaint, ALitKeyIsFilledWithItsAccentAndBrighterThanAnUnlitOne)
{
    const auto& p = palette();
    for (const char* style : { "pill", "roll", "light" })
    {
        SCOPED_TRACE (style);
        Key lit (style, true), unlit (style, false);
        const auto litCentre = centre (lit.button), unlitCentre = centre (unlit.button);
        // ACERO's faces are alike: its lamp, centred at (8, 12), is what lights.
        const int x = p.isAcero ? 7 : 50, y = p.isAcero ? 11 : 12;
        EXPECT_GT (lightness (pixel (face (lit.button), x, y)), lightness (pixel (face (unlit.button), x, y)));

        if (! p.isAcero)
        {
            const auto accent = vuro::torvella::buttonAccent (vuro::torvella::buttonStyleNamed (style), p);
            EXPECT_TRUE (colourNear (litCentre, over (accent.withAlpha ((juce::uint8) 0xd9), p.panel)));
            EXPECT_TRUE (colourNear (unlitCentre, p.well));   // the field box
        }
    }
}

TEST_P (ButtonPaint, TheLampOrDotShowsTheState)
{
    const auto& p = palette();
    for (const char* style : { "roll", "light" })
    {
        SCOPED_TRACE (style);
        Key lit (style, true), unlit (style, false);
        const auto accent = vuro::torvella::buttonAccent (vuro::torvella::buttonStyleNamed (style), p);
        if (p.isAcero)
        {
            // The lamp, centred at (8, 12), is the accent whatever the style.
            EXPECT_TRUE (colourNear (pixel (face (lit.button), 7, 11), p.accent));
            EXPECT_TRUE (colourNear (pixel (face (unlit.button), 7, 11), juce::Colour (0xff3a1612)));
        }
        else
        {
            // The dot, centred at (6.5, 12): dark on the lit face, a faint accent on the field.
            EXPECT_TRUE (colourNear (pixel (face (lit.button), 6, 11), p.well));
            EXPECT_TRUE (colourNear (pixel (face (unlit.button), 6, 11), over (accent.withAlpha ((juce::uint8) 0x73), p.well)));
        }
    }

    // A pill has a lamp on ACERO and no dot elsewhere.
    Key pill ("pill", true);
    if (p.isAcero)
        EXPECT_TRUE (colourNear (pixel (face (pill.button), 7, 11), p.accent));
    else
        EXPECT_TRUE (colourNear (pixel (face (pill.button), 6, 11), over (p.ink.withAlpha ((juce::uint8) 0xd9), p.panel)));
}

TEST_P (ButtonPaint, HeardDrawsTheKeyInTheHeardStateWithAMarkOnlyWhenItDiffers)
{
    for (const char* style : { "pill", "roll", "light" })
    {
        SCOPED_TRACE (style);
        Key on (style, true), heardOn (style, false), heardSame (style, true);
        heardOn.heard (true);
        heardSame.heard (true);

        const auto plain = face (on.button), marked = face (heardOn.button), same = face (heardSame.button);
        EXPECT_TRUE (sameImage (plain, same));   // heard equal to the state: no mark

        // Drawn lit, as the heard state says, with the mark along the edge.
        EXPECT_TRUE (colourNear (pixel (marked, 50, 12), pixel (plain, 50, 12)));
        const auto& p = palette();
        const auto accent = vuro::torvella::buttonAccent (vuro::torvella::buttonStyleNamed (style), p);
        const auto markColour = accent == p.glow ? p.ink : p.glow;
        EXPECT_LT (channelDistance (pixel (marked, 50, 1), markColour), channelDistance (pixel (plain, 50, 1), markColour));
    }
}

TEST_P (ButtonPaint, TabsPresetsAndIconsDrawTheirOwnFaces)
{
    const auto& p = palette();
    Key activeTab ("tab", true), idleTab ("tab", false);
    idleTab.heard (true);   // a tab ignores heard
    EXPECT_TRUE (colourNear (pixel (face (activeTab.button), 50, 22), p.ink));
    EXPECT_TRUE (colourNear (pixel (face (idleTab.button), 50, 22), p.panel));
    EXPECT_TRUE (colourNear (pixel (face (idleTab.button), 50, 12), p.panel));

    Key preset ("preset", true);
    EXPECT_EQ (countNear (face (preset.button, true, true), { 0, 0, 100, 24 }, p.panel, 0), 100 * 24);

    Key icon ("icon");
    EXPECT_TRUE (colourNear (pixel (face (icon.button), 50, 12), p.panel));
    EXPECT_TRUE (colourNear (pixel (face (icon.button, true), 50, 12), over (p.ink.withAlpha ((juce::uint8) 0x14), p.panel)));
    EXPECT_TRUE (colourNear (pixel (face (icon.button, false, true), 50, 12), over (p.ink.withAlpha ((juce::uint8) 0x14), p.panel)));
}

TEST_P (ButtonPaint, AMissingOrUnknownStyleIsAPill)
{
    for (const bool toggled : { false, true })
    {
        Key pill ("pill", toggled), none (nullptr, toggled), unknown ("glitter", toggled);
        const auto reference = face (pill.button, true);
        EXPECT_TRUE (sameImage (face (none.button, true), reference));
        EXPECT_TRUE (sameImage (face (unknown.button, true), reference));
    }
}

TEST_P (ButtonPaint, TwoPaintsOfOneStateAreIdentical)
{
    Key key ("roll", true);
    key.button.setButtonText ("ECHO");
    const auto a = paintOnto (key.button, palette().panel);
    const auto b = paintOnto (key.button, palette().panel);
    EXPECT_TRUE (sameImage (a, b));
}

TEST_P (ButtonPaint, TextSitsRightOfTheLampAndFadesWhenDisabled)
{
    const auto& p = palette();
    Key key ("roll", false);
    key.button.setButtonText ("IIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIII");   // fills the width
    const auto image = paintOnto (key.button, p.panel);
    const int inset = p.isAcero ? 10 : 6;
    // Nothing of the text left of the inset but the lamp or dot.
    const auto textColour = vuro::torvella::buttonTextColour (vuro::torvella::ButtonStyle::roll, p, {});
    EXPECT_EQ (countNear (image, { 0, 2, 4, 4 }, textColour, 8), 0);
    EXPECT_GT (countNear (image, { inset, 0, 100 - inset, 24 }, textColour, 40), 0);

    key.button.setEnabled (false);
    const auto faded = paintOnto (key.button, p.panel);
    EXPECT_FALSE (sameImage (image, faded));
}

TEST_P (ButtonPaint, ThePresetArrowsAreDrawnLargeEnoughToSee)
{
    // The text "<" and ">" in a 24 x 26 "icon" key, on the preset field's well: the lit
    // pixels reach across at least 5 x 10.
    for (const char* text : { "<", ">" })
    {
        juce::TextButton key (text);
        key.setSize (24, 26);
        key.getProperties().set ("style", "icon");
        const auto image = paintWith (24, 26, palette().well, [&] (juce::Graphics& g) { lookAndFeel.drawButtonText (g, key, false, false); });

        juce::Rectangle<int> lit;
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 24; ++x)
                if (channelDistance (pixel (image, x, y), palette().well) > 48)
                    lit = lit.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : lit.getUnion ({ x, y, 1, 1 });
        EXPECT_GE (lit.getWidth(), 5) << text;
        EXPECT_GE (lit.getHeight(), 10) << text;
        EXPECT_NEAR (lit.getCentreX(), 12, 1) << text;
        EXPECT_NEAR (lit.getCentreY(), 13, 1) << text;
    }
}

INSTANTIATE_SKIN_TESTS (ButtonPaint);
} // namespace
