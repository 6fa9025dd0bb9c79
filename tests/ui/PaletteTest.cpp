/*
 * Pins down the colours of each skin at two levels: what getPalette returns, and what reaches the
 * framework's colour ids. The expected values stand in a table here and are not read from the code
 * under test, so a changed colour has to be changed in both places to pass. The lookup tests need
 * no look and feel, while the colour id test takes its palette and lookAndFeel from the SkinTest
 * harness.
 */
#include "support/gui/GuiHarness.h"
#include "ui/look/Palette.h"

#include <gtest/gtest.h>

using vuro::torvella::getPalette;
using vuro::torvella::Palette;
using vuro::torvella::Skin;

namespace
{
// Rows are filled by position, so the field order must match the initialisers below: eleven
// colours, three flags, then floor. Swapping two neighbouring colours would still compile and show
// up only as failed comparisons.
struct PaletteRow
{
    Skin skin;
    juce::uint32 window, panel, outline, well, button, dim, dimText, ink, accent, glow, warn;
    bool isNoche, isAcero, isRojo;
    juce::uint32 floor;
};

// The four palettes as the design gives them, written out again here by hand.
const PaletteRow palettes[] = {
    { Skin::vuro, 0xff1a1917, 0xff1f1e1b, 0xff35342f, 0xff131211, 0xff242320, 0xff2e2d29, 0xff77756b, 0xffe4e2da,
      0xff9fb8bf, 0xffd2b77a, 0xffc9a35a, false, false, false, 0xff111214 },
    { Skin::noche, 0xff151a21, 0xff1b2129, 0xff2f3946, 0xff10141a, 0xff222a34, 0xff2a3340, 0xff7d8b99, 0xffdfe4e8,
      0xff9cc4d0, 0xffdcc58e, 0xffc7a25e, true, false, false, 0xff111214 },
    { Skin::acero, 0xff27292c, 0xff313438, 0xffc9ccd0, 0xff0a0a0b, 0xff3b3e43, 0xff4a4e54, 0xffa9adb3, 0xfff1f0ec,
      0xffff3b26, 0xffffb02a, 0xffffb02a, false, true, false, 0xff111214 },
    { Skin::rojo, 0xffb5121b, 0xffa20f17, 0xff7c0a10, 0xff161012, 0xff221a1b, 0xff8c1016, 0xfff2c9c4, 0xfffbf6f2,
      0xffffffff, 0xffbfe4ee, 0xffffd27a, false, false, true, 0xff141112 },
};

TEST (Palettes, EveryColourOfEverySkin)
{
    for (const auto& row : palettes)
    {
        const auto& p = getPalette (row.skin);
        // The same lines run for each row, so this names the skin in a failure message.
        SCOPED_TRACE (vuro::torvella::skinName (row.skin));
        EXPECT_EQ (p.window.getARGB(), row.window);
        EXPECT_EQ (p.panel.getARGB(), row.panel);
        EXPECT_EQ (p.outline.getARGB(), row.outline);
        EXPECT_EQ (p.well.getARGB(), row.well);
        EXPECT_EQ (p.button.getARGB(), row.button);
        EXPECT_EQ (p.dim.getARGB(), row.dim);
        EXPECT_EQ (p.dimText.getARGB(), row.dimText);
        EXPECT_EQ (p.ink.getARGB(), row.ink);
        EXPECT_EQ (p.accent.getARGB(), row.accent);
        EXPECT_EQ (p.glow.getARGB(), row.glow);
        EXPECT_EQ (p.warn.getARGB(), row.warn);
        EXPECT_EQ (p.isNoche, row.isNoche);
        EXPECT_EQ (p.isAcero, row.isAcero);
        EXPECT_EQ (p.isRojo, row.isRojo);
        EXPECT_EQ (p.floor.getARGB(), row.floor);
    }
}

TEST (Palettes, UnknownSkinsGetVuroAndTheReferenceLasts)
{
    const auto& vuro = getPalette (Skin::vuro);
    // Comparing addresses and not colours demands vuro's own object for an unknown value; a
    // fallback that returned an equal copy would fail.
    for (const int n : { 4, -1, 99, -2147483647 })
        EXPECT_EQ (&getPalette (static_cast<Skin> (n)), &vuro) << n;

    // The same object on every call: callers may hold the reference.
    EXPECT_EQ (&getPalette (Skin::rojo), &getPalette (Skin::rojo));
}

TEST (Palettes, TheSkinAtStartIsAceroAndNamesAreTheUsers)
{
    // Reads shared state, so this passes only if no test run earlier in the same process leaves
    // another skin set.
    EXPECT_EQ (vuro::torvella::currentSkin(), Skin::acero);
    const struct
    {
        Skin skin;
        const char* name;
    } names[] = { { Skin::vuro, "VURO" }, { Skin::noche, "NOCHE" }, { Skin::acero, "ACERO" },
                  { Skin::rojo, "ROJO" }, { static_cast<Skin> (7), "VURO" } };
    // The last row casts 7, which is none of the four skins, so the name has to fall back to VURO
    // just as the palette does.
    for (const auto& n : names)
        EXPECT_EQ (vuro::torvella::skinName (n.skin), n.name);
}

// The framework's own components follow the skin through these colour ids.
class ColourIds : public vt::test::SkinTest
{
};

TEST_P (ColourIds, ApplyColoursWritesThePaletteIntoTheFrameworkIds)
{
    const auto& p = palette();
    // The expected colours come from the palette itself, so this checks which id gets which entry,
    // not the values. The one derived entry is the popup highlight, ink at alpha 0xd9: 217 of 255,
    // about 85 percent opaque.
    const struct
    {
        int id;
        juce::Colour colour;
    } ids[] = {
        { juce::ResizableWindow::backgroundColourId, p.window },
        { juce::PopupMenu::backgroundColourId, p.well },
        { juce::PopupMenu::textColourId, p.ink },
        { juce::PopupMenu::headerTextColourId, p.dimText },
        { juce::PopupMenu::highlightedBackgroundColourId, p.ink.withAlpha ((juce::uint8) 0xd9) },
        { juce::PopupMenu::highlightedTextColourId, p.well },
        { juce::TooltipWindow::backgroundColourId, p.well },
        { juce::TooltipWindow::textColourId, p.ink },
        { juce::AlertWindow::backgroundColourId, p.panel },
        { juce::AlertWindow::textColourId, p.ink },
        { juce::TextEditor::backgroundColourId, p.well },
        { juce::TextEditor::textColourId, p.ink },
        { juce::TextEditor::outlineColourId, p.dim },
        { juce::TextEditor::focusedOutlineColourId, p.ink },
        { juce::TextButton::buttonColourId, p.button },
        { juce::TextButton::textColourOffId, p.ink },
        { juce::BubbleComponent::backgroundColourId, p.well },
        { juce::BubbleComponent::outlineColourId, p.outline },
    };
    for (const auto& entry : ids)
        EXPECT_EQ (lookAndFeel.findColour (entry.id), entry.colour) << "colour id 0x" << juce::String::toHexString (entry.id);

    // Every other id keeps the framework's default scheme.
    const juce::LookAndFeel_V4 plain;
    // A fresh LookAndFeel_V4 supplies the defaults for two ids absent from the table, taken as
    // samples.
    EXPECT_EQ (lookAndFeel.findColour (juce::Slider::thumbColourId), plain.findColour (juce::Slider::thumbColourId));
    EXPECT_EQ (lookAndFeel.findColour (juce::ScrollBar::thumbColourId), plain.findColour (juce::ScrollBar::thumbColourId));
}

// A TEST_P body runs only for the values its suite is instantiated with; without this line the
// check above would run for no skin.
INSTANTIATE_SKIN_TESTS (ColourIds);
} // namespace
