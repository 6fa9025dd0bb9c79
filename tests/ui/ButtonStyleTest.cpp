/*
 * Checks the functions that decide how a styled button looks: which style its property selects,
 * how far its text is inset, its accent and text colours, and the arrow drawn on a step key. Only
 * the style lookup needs a real button, because the style is read from the button's properties;
 * the other functions take a style, palette, state, size or text directly. The tests share no
 * state, so they can run in any order. Results are compared with exact values, except for disabled
 * and secondary text, which must reach a minimum contrast on every skin.
 */
#include "support/gui/GuiHarness.h"
#include "ui/look/ButtonStyle.h"
#include "ui/look/Legible.h"

#include <gtest/gtest.h>

using namespace vuro::torvella;

namespace
{
TEST (ButtonStyles, TheStylePropertyPicksTheFaceAndAnythingElseIsAPill)
{
    // The match is exact and case-sensitive: "ROLL" and the number 3 fall back to pill just as the
    // unknown word "shiny" does.
    const struct
    {
        juce::var value;
        ButtonStyle style;
    } cases[] = {
        { juce::var(), ButtonStyle::pill },     { "pill", ButtonStyle::pill },     { "tab", ButtonStyle::tab },
        { "preset", ButtonStyle::preset },     { "icon", ButtonStyle::icon },     { "light", ButtonStyle::light },
        { "roll", ButtonStyle::roll },         { "ROLL", ButtonStyle::pill },     { "shiny", ButtonStyle::pill },
        { 3, ButtonStyle::pill },
    };
    for (const auto& c : cases)
    {
        juce::TextButton button;
        // A void value leaves the property unset, so the first row covers a button that was never
        // given a style.
        if (! c.value.isVoid())
            button.getProperties().set ("style", c.value);
        EXPECT_EQ (buttonStyleOf (button), c.style) << c.value.toString();
    }
}

TEST (ButtonStyles, TheTextKeepsClearOfTheLampOrDot)
{
    // The inset never exceeds the width: a roll button 4 wide on ACERO gets 4 instead of 10, and a
    // width of -5 gives 0. A pill is inset on ACERO only, while tab, preset and icon stay at 0
    // even there.
    const struct
    {
        ButtonStyle style;
        float width;
        bool acero;
        float inset;
    } cases[] = {
        { ButtonStyle::roll, 80, false, 6 },  { ButtonStyle::roll, 80, true, 10 },  { ButtonStyle::light, 80, false, 6 },
        { ButtonStyle::light, 80, true, 10 }, { ButtonStyle::pill, 80, true, 10 },  { ButtonStyle::pill, 80, false, 0 },
        { ButtonStyle::tab, 80, true, 0 },    { ButtonStyle::preset, 80, true, 0 }, { ButtonStyle::icon, 80, true, 0 },
        { ButtonStyle::roll, 4, true, 4 },    { ButtonStyle::light, 3, false, 3 },  { ButtonStyle::pill, 0, true, 0 },
        { ButtonStyle::roll, -5, true, 0 },   // narrower than nothing: a zero-width text area
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (buttonTextInset (c.style, c.width, c.acero), c.inset) << (int) c.style << " " << c.width;
}

TEST (ButtonStyles, AccentsByStyle)
{
    const auto& p = getPalette (Skin::vuro);
    EXPECT_EQ (buttonAccent (ButtonStyle::light, p), p.glow);
    EXPECT_EQ (buttonAccent (ButtonStyle::roll, p), p.accent);
    EXPECT_EQ (buttonAccent (ButtonStyle::pill, p), p.ink);
}

TEST (ButtonStyles, TextColoursByStyleStateAndSkin)
{
    // This local does not hide the namespace in vuro::legible below, because a name before :: is
    // looked up among namespaces and types, not variables.
    const auto& vuro = getPalette (Skin::vuro);
    const auto& acero = getPalette (Skin::acero);
    const auto secondary = vuro::legible::reach (vuro.dimText, vuro.panel, 5.0f);
    // The cast picks the withAlpha overload that takes 0 to 255; the other one takes a float from
    // 0 to 1.
    const auto ink = [] (const Palette& p, int alpha) { return p.ink.withAlpha ((juce::uint8) alpha); };

    const struct
    {
        const Palette& p;
        ButtonStyle style;
        // The braces fill toggled first and shownOn second, and a false in last place means
        // disabled. Tab follows toggled and ignores shownOn; light and pill do the reverse, so a
        // pill that is toggled but not shown on keeps the secondary colour.
        ButtonTextState state;
        juce::Colour expected;
    } cases[] = {
        // tab: its own toggle state, never "heard"
        { vuro, ButtonStyle::tab, { true, false, false, true }, vuro.ink },
        { vuro, ButtonStyle::tab, { false, true, false, true }, secondary },
        { vuro, ButtonStyle::tab, { false, false, true, true }, ink (vuro, 0xcc) },
        // icon
        { vuro, ButtonStyle::icon, { false, false, true, true }, vuro.ink },
        { vuro, ButtonStyle::icon, { true, true, false, true }, secondary },
        // preset
        { acero, ButtonStyle::preset, { false, false, false, true }, acero.accent },
        { vuro, ButtonStyle::preset, { false, false, false, true }, ink (vuro, 0xe6) },
        { vuro, ButtonStyle::preset, { false, false, true, true }, vuro.ink },
        // the keys on ACERO: ink whatever the state
        { acero, ButtonStyle::roll, { true, true, false, true }, ink (acero, 0xe0) },
        { acero, ButtonStyle::pill, { false, false, true, true }, acero.ink },
        // the keys elsewhere: dark text on a lit face, shown by "heard" when present
        { vuro, ButtonStyle::light, { false, true, false, true }, vuro.well },
        { vuro, ButtonStyle::pill, { true, false, false, true }, secondary },
        { vuro, ButtonStyle::roll, { false, false, true, true }, vuro.ink },
    };
    for (const auto& c : cases)
        EXPECT_EQ (buttonTextColour (c.style, c.p, c.state), c.expected)
            << (int) c.style << " toggled " << c.state.toggled << " shown " << c.state.shownOn;
}

TEST (ButtonStyles, DisabledAndSecondaryTextReadOnThePanelOfEverySkin)
{
    // The cast below relies on the skins being numbered from 0 without gaps.
    for (int s = 0; s < kNumSkins; ++s)
    {
        const auto& p = getPalette (static_cast<Skin> (s));
        for (const auto style : { ButtonStyle::pill, ButtonStyle::tab, ButtonStyle::preset, ButtonStyle::icon,
                                  ButtonStyle::light, ButtonStyle::roll })
        {
            // Every flag but the last is set, so this also shows that being disabled wins over the
            // toggled and shown states.
            const auto disabled = buttonTextColour (style, p, { true, true, true, false });
            EXPECT_GE (vuro::legible::contrast (disabled, p.panel), 3.0) << s << " " << (int) style;
            // Translucent text would blend with the panel and read weaker than the contrast
            // measured above, so the colour must be opaque.
            EXPECT_EQ (disabled.getAlpha(), 0xff);
        }
        const auto secondary = buttonTextColour (ButtonStyle::tab, p, {});
        EXPECT_GE (vuro::legible::contrast (secondary, p.panel), 5.0) << s;
    }
}
TEST (ButtonStyles, TheStepArrowsAreChevronsAsLargeAsTheirKeyAllows)
{
    // The height is 0.46 of the key's height, at most 12 and at most twice the key's width; the
    // arrow is half as wide as it is high and centred. For 24 x 26 that gives 11.96 high and 5.98
    // wide, at x = (24 - 5.98) / 2 = 9.01 and y = 7.02. Any text other than a single "<" or ">"
    // gives an empty path.
    const struct
    {
        const char* text;
        juce::Rectangle<float> area;
        juce::Rectangle<float> bounds;   // empty: no arrow
    } cases[] = {
        { "<", { 0, 0, 24, 26 }, { 9.01f, 7.02f, 5.98f, 11.96f } },   // the preset keys: 0.46 of 26 high
        { ">", { 0, 0, 24, 26 }, { 9.01f, 7.02f, 5.98f, 11.96f } },
        { ">", { 0, 0, 30, 40 }, { 12, 14, 6, 12 } },                // at most 12 high
        { "<", { 10, 20, 40, 10 }, { 28.85f, 22.7f, 2.3f, 4.6f } },   // a low key: 0.46 of its height
        { ">", { 0, 0, 2, 40 }, { 0, 18, 2, 4 } },             // a narrow one: twice its width
        { "<", { 0, 0, 0, 0 }, {} },
        { "<<", { 0, 0, 24, 26 }, {} },
        { "NEXT", { 0, 0, 24, 26 }, {} },
    };
    for (const auto& c : cases)
    {
        const auto arrow = iconArrow (c.text, c.area);
        const auto b = arrow.getBounds();
        SCOPED_TRACE (juce::String (c.text) + " in " + c.area.toString());
        EXPECT_NEAR (b.getX(), c.bounds.getX(), 1e-3f);
        EXPECT_NEAR (b.getY(), c.bounds.getY(), 1e-3f);
        EXPECT_NEAR (b.getWidth(), c.bounds.getWidth(), 1e-3f);
        EXPECT_NEAR (b.getHeight(), c.bounds.getHeight(), 1e-3f);
    }

    // Which way it points: the tip is the point at the middle height.
    const auto tipX = [] (const char* text) {
        // Both arrows have the same bounds, so the table above cannot tell them apart; only the
        // order of the points can.
        const auto arrow = iconArrow (text, { 0, 0, 24, 26 });
        juce::Path::Iterator i (arrow);
        // The first step reads the start of the path and the second the line to the tip, whose end
        // is left in x1. It must be the left edge, 9.01, for "<" and the right edge, 9.01 + 5.98 =
        // 14.99, for ">".
        i.next();
        i.next();
        return i.x1;
    };
    EXPECT_NEAR (tipX ("<"), 9.01f, 1e-3f);
    EXPECT_NEAR (tipX (">"), 14.99f, 1e-3f);
}
} // namespace
