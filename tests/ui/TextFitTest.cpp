/*
 * Checks how text is fitted into limited room: one line against a width, then a row of captions
 * against their neighbours and the row's ends. The first three tests are tables of cases that pass
 * plain numbers, and for single lines a made-up letter width, so each expected result can be
 * worked out by hand without a real font. Besides the exact result, each case also checks general
 * limits, such as staying inside the room given. The last test measures real faces, because a cut
 * line ends in an ellipsis.
 */
#include "support/gui/GuiHarness.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/TextFit.h"

#include <gtest/gtest.h>

namespace textfit = vuro::torvella::textfit;
using namespace vt::test;

namespace
{
const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);

/** Every character 5 px wide, as a monospaced face would be. */
float fivePerLetter (const juce::String& text)
{
    // The ellipsis is one character, so it costs 5 px like a letter and counts towards the width
    // of a cut line.
    return 5.0f * (float) text.length();
}

TEST (TextFit, ALineIsNarrowedThenCutAfterItsLastWholeWord)
{
    // The scale is the width given over the width of the shown text, ellipsis included. CHOIR OF
    // RUST is 65 px: 29 / 65 is under 0.6, so the last word goes, and nine characters of 45 px fit
    // at 29 / 45 = 0.644. In SUSTAINED HOOVER even the first word is too long, so it loses
    // letters: six characters fit at 20 / 30, while seven would need 20 / 35 = 0.571.
    const struct
    {
        const char* what;
        const char* text;
        float width, minScale;
        juce::String shown;
        // Stays 1 when nothing is shown, even at width 0, where a plain division would give 0.
        float scale;
    } cases[] = {
        { "fits as it is", "CAVE BASS", 60, 0.6f, "CAVE BASS", 1.0f },
        { "narrowed to fit", "CAVE BASS", 30, 0.6f, "CAVE BASS", 30.0f / 45.0f },
        { "near the smallest scale", "CAVE BASS", 28, 0.6f, "CAVE BASS", 28.0f / 45.0f },
        { "after the last whole word", "CHOIR OF RUST", 29, 0.6f, "CHOIR OF" + ellipsis, 29.0f / 45.0f },
        { "after the first word", "CHOIR OF RUST", 22, 0.6f, "CHOIR" + ellipsis, 22.0f / 30.0f },
        { "a first word too long: its letters", "SUSTAINED HOOVER", 20, 0.6f, "SUSTA" + ellipsis, 20.0f / 30.0f },
        { "without narrowing", "CUTOFF 86 Hz   RESONANCE 60%", 100, 1.0f, "CUTOFF 86 Hz" + ellipsis, 1.0f },
        { "blanks and separators before the cut go", "LANE 1  -  ROUTE", 45, 1.0f, "LANE 1" + ellipsis, 1.0f },
        { "only the ellipsis fits", "ABC", 5, 1.0f, ellipsis, 1.0f },
        { "nothing fits", "ABC", 4, 1.0f, {}, 1.0f },
        { "no room at all", "ABC", 0, 0.6f, {}, 1.0f },
        { "an empty text", "", 10, 0.6f, {}, 1.0f },
    };
    for (const auto& c : cases)
    {
        const auto line = textfit::fitLine (c.text, c.width, fivePerLetter, c.minScale);
        EXPECT_EQ (line.text, c.shown) << c.what;
        EXPECT_NEAR (line.scale, c.scale, 1e-5f) << c.what;
        EXPECT_LE (fivePerLetter (line.text) * line.scale, c.width + 1e-3f) << c.what;
    }
}

TEST (TextFit, ARowOfCaptionsSharesTheRoomBetweenItsControls)
{
    // Captions stay centred here, with 3 px between them. In the second case centres 28 px apart
    // leave 25 px for two half widths that ask for 11 + 22 = 33, so all three shrink by 25 / 33.
    // In the third, the row's start is 7 px from the first centre, which allows 14; its neighbour
    // then has 25 - 3 - 7 = 15 px on that side, so 30.
    const struct
    {
        const char* what;
        std::vector<float> centres, natural;
        float left, right;
        std::vector<float> widths;
    } cases[] = {
        { "room enough: each its own width", { 0, 30, 60 }, { 20, 20, 20 }, -100, 100, { 20, 20, 20 } },
        { "a long one between short ones: narrowed alike", { 40, 68, 96 }, { 22, 44, 22 }, 13, 123, { 50.0f / 3.0f, 100.0f / 3.0f, 50.0f / 3.0f } },
        { "held by the row's end, its neighbour takes the rest", { 20, 45 }, { 30, 40 }, 13, 200, { 14, 30 } },
        { "both ends hold", { 20 }, { 60 }, 13, 30, { 14 } },
        { "no room between two at one place", { 10, 10 }, { 20, 20 }, 0, 100, { 0, 0 } },
        { "a caption of no width", { 0, 20 }, { 0, 40 }, -100, 100, { 0, 34 } },
        { "more centres than captions", { 0, 30, 60 }, { 20, 20 }, -100, 100, { 20, 20 } },
    };
    for (const auto& c : cases)
    {
        const auto widths = textfit::shareRow (c.centres, c.natural, c.left, c.right, 3.0f);
        // Stops the test on a wrong count, since the loop indexes both lists with k. The count
        // follows the captions, not the centres.
        ASSERT_EQ (widths.size(), c.widths.size()) << c.what;
        for (size_t k = 0; k < widths.size(); ++k)
        {
            EXPECT_NEAR (widths[k], c.widths[k], 1e-3f) << c.what << ", caption " << k;
            EXPECT_LE (widths[k], c.natural[k] + 1e-3f) << c.what << ", caption " << k;
            EXPECT_GE (c.centres[k] - widths[k] / 2.0f, c.left - 1e-3f) << c.what << ", caption " << k;
            EXPECT_LE (c.centres[k] + widths[k] / 2.0f, c.right + 1e-3f) << c.what << ", caption " << k;
            if (k + 1 < widths.size())
            {
                // Two captions on one spot can't be 3 px apart, so the gap asked for is never more
                // than the distance between their centres.
                EXPECT_GE (c.centres[k + 1] - widths[k + 1] / 2.0f - (c.centres[k] + widths[k] / 2.0f),
                           std::min (3.0f, c.centres[k + 1] - c.centres[k]) - 1e-3f)
                    << c.what << ", after caption " << k;
            }
        }
    }
}

TEST (TextFit, ARowOfCaptionsLeansIntoTheRoomItsShortNeighboursLeave)
{
    // Here a span may shift as long as its centre stays inside it. Held at 25, a 40 px caption and
    // a 4 px gap would start the next one at 69, past its centre 68, so both shrink by 39 / 40.
    // Two of 100 px would need 51 / 100, under 0.6, so each gets its share of 28 - 4 = 24 instead.
    const struct
    {
        const char* what;
        std::vector<float> centres, natural;
        float left, right;
        std::vector<float> xs, widths;   // the spans laid out
    } cases[] = {
        { "room enough: each centred", { 40, 68, 96 }, { 20, 10, 10 }, 13, 123, { 30, 63, 91 }, { 20, 10, 10 } },
        // Two that would come within 4 px of each other share the shortfall, both still over their centres.
        { "neighbours part evenly", { 40, 68 }, { 28, 24 }, 13, 123, { 25, 57 }, { 28, 24 } },
        { "long ones lean apart into the room", { 40, 68 }, { 40, 40 }, 13, 123, { 13, 57 }, { 40, 40 } },
        // No place at their own widths keeps both over their knobs: narrowed alike until one does.
        { "held by the row's start", { 40, 68 }, { 40, 20 }, 25, 123, { 25, 68 }, { 39, 19.5f } },
        { "narrowed alike", { 40, 68 }, { 60, 60 }, 13, 123, { 13, 68 }, { 51, 51 } },
        // Not even at the smallest scale: centred in their shares, to be cut there.
        { "cut in their shares", { 40, 68 }, { 100, 100 }, 13, 123, { 28, 56 }, { 24, 24 } },
    };
    for (const auto& c : cases)
    {
        const auto spans = textfit::packRow (c.centres, c.natural, c.left, c.right, 4.0f, 0.6f);
        ASSERT_EQ (spans.size(), c.xs.size()) << c.what;
        for (size_t k = 0; k < spans.size(); ++k)
        {
            EXPECT_NEAR (spans[k].x, c.xs[k], 0.05f) << c.what << ", caption " << k;
            EXPECT_NEAR (spans[k].width, c.widths[k], 0.05f) << c.what << ", caption " << k;
            EXPECT_GE (spans[k].x, c.left - 1e-3f) << c.what;
            EXPECT_LE (spans[k].x + spans[k].width, c.right + 1e-3f) << c.what;
            if (k + 1 < spans.size())
                EXPECT_GE (spans[k + 1].x - (spans[k].x + spans[k].width), 4.0f - 1e-3f) << c.what << ", after caption " << k;
        }
    }
}

class TextFitFaces : public GuiFixture
{
};

TEST_F (TextFitFaces, EveryFaceDrawsTheEllipsisAsOneNarrowGlyph)
{
    for (const auto& font : { vuro::torvella::LookAndFeel::data (8.5f), vuro::torvella::LookAndFeel::font (10.5f) })
    {
        const float one = font.getStringWidthFloat (ellipsis);
        EXPECT_GT (one, 0.0f) << font.getTypefaceName();
        // The small allowance lets a face pass whose ellipsis is exactly as wide as three dots.
        EXPECT_LT (one, font.getStringWidthFloat ("...") + 0.01f) << font.getTypefaceName();
    }
}
} // namespace
