/*
 * Checks where a control's caption goes: normally centred below the control, but to its right when
 * the bottom border of its panel would cut the letters. The first test gives the placement
 * function fixed rectangles; the second paints the real editor on each skin with and without
 * TEMPO's caption and compares the pixels.
 */
#include "EditorFixture.h"
#include "ui/editor/CaptionPlace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace vt::test;
namespace captions = vuro::torvella::ui::captions;

namespace
{
TEST (CaptionPlace, UnderItsControlUnlessThePanelsBorderWouldCutIt)
{
    // A caption below starts 1 px under its control and reaches 18 px past it on both sides; one
    // beside starts 6 px to the right and takes the width passed last, 30. For ENV 3's A the top
    // at 671 plus the ascent of 11 gives 682, which still fits above the panel's bottom at 684;
    // one pixel lower gives 683 and the caption moves. The flag in each place is true when it is
    // beside.
    const std::vector<juce::Rectangle<int>> torvella { { 24, 112, 716, 420 }, { 956, 540, 220, 144 }, { 492, 540, 456, 144 } };
    const struct
    {
        const char* what;
        juce::Rectangle<int> control;
        float ascent;
        captions::Place place;
    } cases[] = {
        { "TEMPO, 6 px above the VOICES panel's bottom: beside it", { 972, 652, 26, 26 }, 10.5f,
          { { 1004, 652, 30, 26 }, juce::Justification::centredLeft, true } },
        { "SWING, its letters inside panel 01", { 456, 484, 30, 30 }, 10.5f, { { 438, 515, 66, 15 }, juce::Justification::centredTop, false } },
        { "ENV 3's A, just inside panel 07", { 598, 644, 26, 26 }, 11.0f, { { 580, 671, 62, 15 }, juce::Justification::centredTop, false } },
        { "the same a pixel lower: beside", { 598, 645, 26, 26 }, 11.0f, { { 630, 645, 30, 26 }, juce::Justification::centredLeft, true } },
        { "a control in no panel keeps its place", { 1180, 10, 10, 10 }, 50.0f, { { 1162, 21, 46, 15 }, juce::Justification::centredTop, false } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (captions::place (c.control, torvella, c.ascent, 30), c.place) << c.what;
}

class CaptionOnCanvas : public EditorFixture, public ::testing::WithParamInterface<vuro::torvella::Skin>
{
};

TEST_P (CaptionOnCanvas, NoCaptionOfThePageCrossesItsPanelsBottomBorder)
{
    // What lies just under the VOICES panel's bottom border is the canvas alone: the same with
    // TEMPO's caption as without it.
    auto editor = openEditor();
    editor->applySkin (GetParam());
    editor->setSize (1200, 1124);
    editor->showPage (-1);
    // Sections are found by index, so this must stay the position of the VOICES panel.
    const auto voices = editor->sections[7];
    const juce::Rectangle<int> under (voices.getX(), voices.getBottom() + 1, voices.getWidth(), 8);

    const auto withCaption = paintOnto (editor->content, palette().window).getClippedImage (under);
    // Taken by reference, so that emptying the caption below changes what the editor itself
    // paints.
    auto& entry = *std::find_if (editor->captions.begin(), editor->captions.end(), [&] (const auto& c) { return c.first == &editor->tempo; });
    const auto caption = entry.second;
    entry.second = {};
    const auto without = paintOnto (editor->content, palette().window).getClippedImage (under);
    // Put back before the next paints, which need the caption again.
    entry.second = caption;
    EXPECT_TRUE (sameImage (withCaption, without));

    // The caption is still written, beside the knob, inside the panel, before the clock's note.
    const auto tempo = editor->tempo.getBounds();
    // For the TEMPO bounds in the first test this strip spans x 1000 to 1040, which holds the
    // whole caption at 1004 to 1034.
    const juce::Rectangle<int> beside (tempo.getRight() + 2, tempo.getY(), 40, tempo.getHeight());
    const auto image = paintOnto (editor->content, palette().window);
    entry.second = {};
    const auto bare = paintOnto (editor->content, palette().window);
    entry.second = caption;
    // Without this check the test would also pass if the caption were not drawn at all.
    EXPECT_FALSE (sameImage (image.getClippedImage (beside), bare.getClippedImage (beside)));
}

INSTANTIATE_SKIN_TESTS (CaptionOnCanvas);
} // namespace
