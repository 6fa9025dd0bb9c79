/*
 * Checks the view menu, which picks a skin or a window size, through its sketched lines and
 * through viewMenuChosen. The current skin is one global value that these tests also write
 * directly, while the chosen skin and scale are stored as settings. The tests for lasting choices
 * therefore close the editor and open another, which must come up with the stored skin or size.
 */
#include "EditorFixture.h"
#include "MenuSketch.h"

#include <gtest/gtest.h>

using namespace vt::test;
using vuro::torvella::Skin;

namespace
{
class ViewMenu : public EditorFixture
{
};

TEST_F (ViewMenu, SkinsAndSizesWithTheCurrentOnesTicked)
{
    auto editor = openEditor();

    // The tick follows the width over 1200: 1020 / 1200 = 0.85 ticks 85 %, 1212 / 1200 = 1.01 is
    // 0.01 from 100 % and ticks it, and 1500 / 1200 = 1.25 is 0.05 from the nearest size, 130 %,
    // so no size is ticked. The skin items are listed out of id order, with ids 3 and 4 first.
    const struct
    {
        Skin skin;
        juce::Point<int> size;
        juce::StringArray lines;
    } cases[] = {
        { Skin::acero, { 1020, 955 },
          { "## SKIN", "[3] ACERO (v)", "[4] ROJO", "[1] NOCHE", "[2] VURO", "## SIZE  (or drag the bottom-right corner)", "[10] 70 %",
            "[11] 85 % (v)", "[12] 100 %", "[13] 115 %", "[14] 130 %", "[15] 150 %", "[16] 175 %" } },
        // Dragged to 101 %: within 0.02 of 100 %.
        { Skin::vuro, { 1212, 1135 },
          { "## SKIN", "[3] ACERO", "[4] ROJO", "[1] NOCHE", "[2] VURO (v)", "## SIZE  (or drag the bottom-right corner)", "[10] 70 %",
            "[11] 85 %", "[12] 100 % (v)", "[13] 115 %", "[14] 130 %", "[15] 150 %", "[16] 175 %" } },
        // Between two sizes: none ticked.
        { Skin::rojo, { 1500, 1405 },
          { "## SKIN", "[3] ACERO", "[4] ROJO (v)", "[1] NOCHE", "[2] VURO", "## SIZE  (or drag the bottom-right corner)", "[10] 70 %",
            "[11] 85 %", "[12] 100 %", "[13] 115 %", "[14] 130 %", "[15] 150 %", "[16] 175 %" } },
    };

    for (const auto& c : cases)
    {
        // Written through the returned reference, so the menu is tested without the steps that
        // viewMenuChosen takes.
        vuro::torvella::currentSkin() = c.skin;
        editor->setSize (c.size.x, c.size.y);
        EXPECT_EQ (sketchMenu (editor->buildViewMenu()), c.lines) << vuro::torvella::skinName (c.skin);
    }
}

TEST_F (ViewMenu, ASkinChangeGivesEveryComboBoxsTextTheNewSkinsColourAtOnce)
{
    // Made on ACERO, the combo boxes lay their text out in ACERO's red; NOCHE's ink must
    // replace it at the first paint after the change, without a resize.
    auto editor = openEditor();
    const auto& acero = vuro::torvella::getPalette (Skin::acero);
    const auto& noche = vuro::torvella::getPalette (Skin::noche);
    // Leaves out 16 px on the right and then 4 px on each side: a box 100 px wide is probed from x
    // 4 over 76 px.
    const auto textArea = [] (const juce::ComboBox& box) { return box.getLocalBounds().withTrimmedRight (16).reduced (4, 4); };
    // Proves that the old red can be found in this area before the change; without that, finding
    // none of it later would show nothing.
    ASSERT_GT (countNear (paintOnto (editor->poles, acero.well), textArea (editor->poles), acero.accent, 40), 4);

    editor->viewMenuChosen (1);
    ASSERT_EQ (vuro::torvella::currentSkin(), Skin::noche);
    for (auto* box : { &editor->poles, &editor->voiceMode, &editor->lfoWave[0] })
    {
        const auto image = paintOnto (*box, noche.well);
        // The old colour is searched with a wider tolerance, 60, than the new one's 40, so blended
        // remains of the red at the edges of letters count as a failure too.
        EXPECT_EQ (countNear (image, textArea (*box), acero.accent, 60), 0) << box->getText();
        EXPECT_GT (countNear (image, textArea (*box), noche.ink, 40), 4) << box->getText();
    }
}

TEST_F (ViewMenu, EachSkinIsAppliedEverywhereAndKeptForTheNextEditor)
{
    // The menu id and the stored text are separate numberings: VURO is item 2 but is stored as
    // "0", and ACERO is item 3 but is stored as "2".
    const struct
    {
        int id;
        Skin skin;
        const char* stored;
    } cases[] = { { 3, Skin::acero, "2" }, { 4, Skin::rojo, "3" }, { 1, Skin::noche, "1" }, { 2, Skin::vuro, "0" } };

    for (const auto& c : cases)
    {
        auto editor = openEditor();
        editor->viewMenuChosen (c.id);

        EXPECT_EQ (vuro::torvella::currentSkin(), c.skin) << c.id;
        // Read while the editor is still open, so the setting has to be written by the choice and
        // not on closing.
        EXPECT_EQ (storedSetting ("skin"), c.stored) << c.id;

        // Every palette colour the look-and-feel hands the framework is the new skin's: the
        // same as a look-and-feel made fresh under it.
        const vuro::torvella::LookAndFeel fresh;
        for (const int colourId : { (int) juce::ResizableWindow::backgroundColourId, (int) juce::PopupMenu::backgroundColourId,
                                    (int) juce::PopupMenu::textColourId, (int) juce::PopupMenu::headerTextColourId, (int) juce::AlertWindow::backgroundColourId,
                                    (int) juce::TextEditor::outlineColourId, (int) juce::TextButton::buttonColourId,
                                    (int) juce::BubbleComponent::outlineColourId })
            EXPECT_EQ (editor->lookAndFeel.findColour (colourId), fresh.findColour (colourId)) << c.id << ", colour " << colourId;
        // Comparing two look-and-feels would pass if both were wrong in the same way; this ties
        // one colour to the palette itself.
        EXPECT_EQ (editor->lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId),
                   vuro::torvella::getPalette (c.skin).window)
            << c.id;

        // The next editor starts in it, whatever the skin is meanwhile.
        editor.reset();
        // Picks a skin that differs from the case's own, ROJO for VURO and VURO for the others, so
        // the next editor cannot pass by leaving the global as it finds it.
        vuro::torvella::currentSkin() = c.skin == Skin::vuro ? Skin::rojo : Skin::vuro;
        auto next = openEditor();
        EXPECT_EQ (vuro::torvella::currentSkin(), c.skin) << c.id;
    }
}

TEST_F (ViewMenu, EachSizeResizesAndIsKeptForTheNextEditor)
{
    // Width and height are the scale times 1200 x 1124, rounded: 0.7 gives 840 and 786.8, so 787,
    // while 0.85 gives 1020 and 955.4, so 955.
    const struct
    {
        int id;
        int width, height;
        double scale;
    } cases[] = {
        { 10, 840, 787, 0.7 },     { 11, 1020, 955, 0.85 },  { 12, 1200, 1124, 1.0 }, { 13, 1380, 1293, 1.15 },
        { 14, 1560, 1461, 1.3 },   { 15, 1800, 1686, 1.5 },  { 16, 2100, 1967, 1.75 },
    };

    for (const auto& c : cases)
    {
        auto editor = openEditor();
        // Matches none of the menu's sizes, so even the 100 % item has to resize.
        editor->setSize (1212, 1135);   // dragged a little
        editor->viewMenuChosen (c.id);

        EXPECT_EQ (editor->getWidth(), c.width) << c.id;
        EXPECT_EQ (editor->getHeight(), c.height) << c.id;
        // The scale is stored as text, so it is parsed and compared with a small tolerance.
        EXPECT_NEAR (storedSetting ("scale").getDoubleValue(), c.scale, 1.0e-9) << c.id;
        // The content keeps a layout 1200 px wide and is scaled as a whole: a width of 840 gives a
        // factor of 0.7.
        EXPECT_EQ (editor->content.getTransform(), juce::AffineTransform::scale ((float) c.width / 1200.0f)) << c.id;

        editor.reset();
        auto next = openEditor();
        EXPECT_EQ (next->getWidth(), c.width) << c.id;
        EXPECT_EQ (next->getHeight(), c.height) << c.id;
    }
}

TEST_F (ViewMenu, ASkinChangeRebuildsAnOpenPadPanelInTheNewColours)
{
    // A panel made before the change carries a mark; one made again does not (a new panel may
    // well land at the old one's address).
    auto mark = [] (juce::Component& panel) { panel.getProperties().set ("madeBefore", true); };
    auto marked = [] (juce::Component& panel) { return panel.getProperties().contains ("madeBefore"); };

    auto editor = openEditor();
    editor->toggleVuroPad();
    // Stops here if no panel opened, since the next line dereferences it.
    ASSERT_NE (editor->padPanel, nullptr);
    mark (*editor->padPanel);

    editor->viewMenuChosen (1);   // NOCHE

    ASSERT_NE (editor->padPanel, nullptr);
    EXPECT_FALSE (marked (*editor->padPanel));
    EXPECT_EQ (editor->padPanel->getStyle().window, vuro::torvella::getPalette (Skin::noche).window);
    // The key must still show the panel as open, although the panel was replaced in between.
    EXPECT_TRUE (editor->padKey.getToggleState());
    // As a child of content, the new panel is scaled along with the rest of the window.
    EXPECT_EQ (editor->padPanel->getParentComponent(), &editor->content);

    // The same skin again still does every step: the panel is made once more.
    mark (*editor->padPanel);
    editor->viewMenuChosen (1);
    ASSERT_NE (editor->padPanel, nullptr);
    EXPECT_FALSE (marked (*editor->padPanel));
    EXPECT_EQ (vuro::torvella::currentSkin(), Skin::noche);
}

TEST_F (ViewMenu, OtherChoicesChangeNothing)
{
    auto editor = openEditor();
    const auto size = editor->getBounds();
    const auto skin = vuro::torvella::currentSkin();

    // Ids around the two ranges in use, 1 to 4 and 10 to 16, plus 0 for a dismissed menu and a
    // negative one.
    for (const int id : { 0, 5, 9, 17, -1 })
        editor->viewMenuChosen (id);

    EXPECT_EQ (editor->getBounds(), size);
    EXPECT_EQ (vuro::torvella::currentSkin(), skin);
}
} // namespace
