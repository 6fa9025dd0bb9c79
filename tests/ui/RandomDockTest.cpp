/*
 * Tests the dock where the user ticks chips, sets an amount and rolls. The layout and the amount's
 * wording are checked as plain functions, with no dock built. The behaviour tests then drive one
 * dock through clicks, keys and direct calls, and record what its callbacks receive. Button clicks
 * arrive through the message queue, so each one is followed by a short run of the dispatch loop
 * before the result is read. The last test paints a random and a reset dock in each skin and
 * compares them with reference images.
 */
#include "support/gui/GuiHarness.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Palette.h"
#include "ui/views/RandomDock.h"

// The tick-and-apply dock: its geometry as tables, what its chips, quick buttons, keys and
// ORIGINAL toggle do, and its face in every skin.
namespace
{
using vt::test::GuiFixture;
using vt::test::matchesReference;
using vt::test::paintOnto;
using vt::test::SkinTest;
using vuro::torvella::ui::RandomDock;
using Rect = juce::Rectangle<int>;

// Each chip's tooltip is derived from its key, so OSC must show "OSC tip" and a tip on the wrong
// chip is noticed.
std::vector<RandomDock::Chip> chipsNamed (const juce::StringArray& keys)
{
    std::vector<RandomDock::Chip> chips;
    for (const auto& key : keys)
        chips.push_back ({ key, key + " tip" });
    return chips;
}

const juce::StringArray threeKeys { "VETAS", "OSC", "FILTER" };

// The bottom row is built from the right edge: at 716 wide the action starts at 716 - 16 - 88 =
// 612, CLOSE at 612 - 6 - 76 = 530 and ORIGINAL at 530 - 6 - 92 = 432. Its top is the height less
// 36, so 176 gives 140.
TEST (RandomDockLayout, ChipsQuicksAmountAndTheBottomRow)
{
    // Chips share the width inside 16 px margins with 6 px gaps, rounded down: at 400 wide, four
    // get (368 - 18) / 4 = 87 px, a step of 93. The expected quick buttons are their text plus 22
    // px, with a floor of 66 on the wide dock and 56 on the narrow one: a text of 80 gives 102,
    // while 30 gives 66.
    const struct
    {
        int width, height, chips;
        // One entry for each quick button; an empty list means the dock has none, and AMOUNT moves
        // left into their place.
        std::vector<int> textWidths;
        // True for the longer BACK TO RANDOM text, which takes 128 px instead of 92; the right
        // edge stays put, so ORIGINAL's left moves from 432 to 396.
        bool wide;
        std::vector<Rect> someChips;   // the first, the last of the first row, the last
        std::vector<Rect> quicks;
        Rect amount, roll, close, original;
        bool label;
    } cases[] = {
        // The editor's dock: eight 80 px chips to a row, two rows.
        { 716, 176, 15, { 30, 80 }, false, { { 16, 38, 80, 24 }, { 16 + 7 * 86, 38, 80, 24 }, { 16 + 6 * 86, 68, 80, 24 } },
          { { 16, 102, 66, 24 }, { 88, 102, 102, 24 } }, { 266, 102, 160, 24 }, { 612, 140, 88, 24 }, { 530, 140, 76, 24 },
          { 432, 140, 92, 24 }, true },
        // BACK TO RANDOM widens the toggle.
        { 716, 176, 15, {}, true, { { 16, 38, 80, 24 }, { 16 + 7 * 86, 38, 80, 24 }, { 16 + 6 * 86, 68, 80, 24 } }, {},
          { 86, 102, 160, 24 }, { 612, 140, 88, 24 }, { 530, 140, 76, 24 }, { 396, 140, 128, 24 }, true },
        // Narrow: four chips a row, 56 px quick buttons, no AMOUNT word.
        { 400, 200, 5, { 10 }, false, { { 16, 38, 87, 24 }, { 16 + 3 * 93, 38, 87, 24 }, { 16, 68, 87, 24 } },
          { { 16, 102, 56, 24 } }, { 82, 102, 160, 24 }, { 296, 164, 88, 24 }, { 214, 164, 76, 24 }, { 116, 164, 92, 24 },
          false },
        // Exactly 540 has the word; the slider shrinks to leave 96 px at the right.
        { 540, 150, 3, { 200, 200 }, false, { { 16, 38, 165, 24 }, { 16 + 2 * 171, 38, 165, 24 }, { 16 + 2 * 171, 38, 165, 24 } },
          { { 16, 72, 222, 24 }, { 244, 72, 222, 24 } }, { 542, 72, 0, 24 }, { 436, 114, 88, 24 }, { 354, 114, 76, 24 },
          { 256, 114, 92, 24 }, true },
        // A quick button never reaches past the right margin; one chip a row when none fits.
        { 100, 120, 2, { 200, 200 }, false, { { 16, 38, 68, 24 }, { 16, 38, 68, 24 }, { 16, 68, 68, 24 } },
          { { 16, 102, 68, 24 }, { 90, 102, 0, 24 } }, { 100, 102, 0, 24 }, { -4, 84, 88, 24 }, { -86, 84, 76, 24 },
          { -184, 84, 92, 24 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto layout = RandomDock::layOut (c.width, c.height, c.chips, c.textWidths, c.wide);
        ASSERT_EQ ((int) layout.chips.size(), c.chips);
        // Works out the chips in a row from the expected boxes: with x = 16 + 7 * 86 and a step of
        // 86, that is 602 / 86 + 1 = 8. The last chip of the first row is then index 7.
        const int perRow = c.someChips[1].getY() == c.someChips[0].getY()
                               ? (c.someChips[1].getX() - 16) / juce::jmax (1, c.someChips[0].getWidth() + 6) + 1
                               : 1;
        EXPECT_EQ (layout.chips.front(), c.someChips[0]);
        EXPECT_EQ (layout.chips[(size_t) juce::jmin (perRow, c.chips) - 1], c.someChips[1]);
        EXPECT_EQ (layout.chips.back(), c.someChips[2]);
        EXPECT_EQ (layout.quicks, c.quicks);
        EXPECT_EQ (layout.amount, c.amount);
        EXPECT_EQ (layout.roll, c.roll);
        EXPECT_EQ (layout.close, c.close);
        EXPECT_EQ (layout.original, c.original);
        EXPECT_EQ (layout.amountLabel, c.label);
    }
}

TEST (RandomDockWords, TheAmountsWordAndValue)
{
    // Both sides of each change of word are listed: 24 and 25, 49 and 50, 79 and 80. The lower
    // bound belongs to the new word.
    const std::pair<int, const char*> cases[] = { { 0, "SUBTLE  0%" }, { 24, "SUBTLE  24%" }, { 25, "MILD  25%" },
                                                  { 49, "MILD  49%" },  { 50, "BOLD  50%" },   { 60, "BOLD  60%" },
                                                  { 79, "BOLD  79%" },  { 80, "WILD  80%" },   { 100, "WILD  100%" } };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ (RandomDock::amountText (amount), text);
}

class RandomDockParts : public GuiFixture
{
protected:
    // Two quick buttons are given, one with part of the keys and one with all of them, because
    // their tooltips differ. VETAS starts ticked, so the action is enabled from the start.
    RandomDock dock { chipsNamed (threeKeys), { { "FIRST TWO", { "VETAS", "OSC" } }, { "ALL", threeKeys } }, { "VETAS" }, {} };
    std::vector<std::pair<juce::StringArray, float>> rolls;
    int closes = 0;

    RandomDockParts()
    {
        // Rolls are recorded instead of carried out; a test reads the keys and the amount from the
        // list.
        dock.onRoll = [this] (const juce::StringArray& keys, float amount) { rolls.emplace_back (keys, amount); };
        dock.setSize (716, 176);
    }
};

TEST_F (RandomDockParts, ChipsQuickButtonsAndTheActionFollowTheTicks)
{
    EXPECT_EQ (dock.tickedKeys(), juce::StringArray { "VETAS" });
    EXPECT_TRUE (dock.rollButton.isEnabled());
    EXPECT_EQ (dock.chips[1]->getTooltip(), "OSC tip");
    EXPECT_EQ (dock.chips[1]->getProperties()["style"].toString(), "pill");
    // A quick button that covers part of the chips names them; one that covers them all says so
    // instead.
    EXPECT_EQ (dock.quicks[0].first->getTooltip(), "Tick VETAS, OSC");
    EXPECT_EQ (dock.quicks[1].first->getTooltip(), "Tick everything");

    // VETAS is the only tick, so this click leaves none. The action must go grey, and a direct
    // call to roll() must not reach the callback either.
    dock.chips[0]->triggerClick();   // the last ticked chip goes out
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (dock.tickedKeys().isEmpty());
    EXPECT_FALSE (dock.rollButton.isEnabled());
    dock.roll();
    EXPECT_TRUE (rolls.empty());

    dock.chips[2]->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (dock.rollButton.isEnabled());

    // A quick button replaces the ticks instead of adding to them: FILTER was on and goes out.
    dock.quicks[0].first->triggerClick();   // unticks FILTER, which it does not list
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (dock.tickedKeys(), (juce::StringArray { "VETAS", "OSC" }));

    // FILTER is passed first, yet the roll reports VETAS first, because the keys are read back in
    // the order of the chips.
    dock.pick ({ "FILTER", "VETAS", "filter" });   // chip order, exact case
    dock.amountSlider.setValue (35);
    dock.roll();
    ASSERT_EQ (rolls.size(), 1u);
    EXPECT_EQ (rolls[0].first, (juce::StringArray { "VETAS", "FILTER" }));
    // The slider counts in percent and the callback gets a fraction, so 35 arrives as 0.35. The
    // state text keeps the 35, followed by a bar and the ticked keys.
    EXPECT_FLOAT_EQ (rolls[0].second, 0.35f);
    EXPECT_EQ (dock.getState(), "35|VETAS FILTER");
}

TEST_F (RandomDockParts, EscapeAndReturnWithoutModifiersOnly)
{
    using K = juce::KeyPress;
    EXPECT_TRUE (dock.keyPressed (K (K::escapeKey)));   // consumed with no one to ask
    dock.onClose = [this] { ++closes; };

    // Each row gives the expected return value and the number of closes and rolls from that one
    // key press. A key with a modifier must come back unconsumed and do nothing.
    const struct
    {
        K key;
        bool consumed;
        int closes, rolls;
    } cases[] = {
        { K (K::escapeKey), true, 1, 0 },
        { K (K::escapeKey, juce::ModifierKeys::shiftModifier, 0), false, 0, 0 },
        { K (K::escapeKey, juce::ModifierKeys::ctrlModifier, 0), false, 0, 0 },
        { K (K::escapeKey, juce::ModifierKeys::altModifier, 0), false, 0, 0 },
        { K (K::returnKey), true, 0, 1 },
        { K (K::returnKey, juce::ModifierKeys::ctrlModifier, 0), false, 0, 0 },
        { K ('r'), false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription());
        // Both records are cleared for each row, so the counts do not add up from row to row.
        closes = 0;
        rolls.clear();
        EXPECT_EQ (dock.keyPressed (c.key), c.consumed);
        EXPECT_EQ (closes, c.closes);
        EXPECT_EQ ((int) rolls.size(), c.rolls);
    }

    // Return is still consumed with no ticks, although no roll follows.
    dock.pick ({});
    rolls.clear();
    EXPECT_TRUE (dock.keyPressed (K (K::returnKey)));   // nothing ticked: consumed, nothing rolled
    EXPECT_TRUE (rolls.empty());
}

// The first flag of setOriginal shows the toggle, and the second switches it on and changes its
// text, tooltip and width.
TEST_F (RandomDockParts, TheOriginalToggle)
{
    EXPECT_FALSE (dock.originalButton.isVisible());
    EXPECT_EQ (dock.originalState, 0);

    dock.setOriginal (true, false);
    EXPECT_TRUE (dock.originalButton.isVisible());
    EXPECT_EQ (dock.originalButton.getButtonText(), "ORIGINAL");
    EXPECT_EQ (dock.originalButton.getWidth(), 92);
    EXPECT_TRUE (dock.originalButton.getTooltip().startsWith ("ORIGINAL: the sound you had"));

    dock.setOriginal (true, true);
    EXPECT_EQ (dock.originalButton.getButtonText(), "BACK TO RANDOM");
    EXPECT_TRUE (dock.originalButton.getToggleState());
    EXPECT_EQ (dock.originalButton.getWidth(), 128);
    // The wider button grows to the left and keeps its 6 px gap to CLOSE: 396 + 128 = 524 = 530 -
    // 6.
    EXPECT_EQ (dock.originalButton.getRight(), dock.closeButton.getX() - 6);
    EXPECT_EQ (dock.originalButton.getTooltip(), "BACK TO RANDOM: the last roll again (one undo step)");

    // The same state again lays nothing out.
    dock.originalButton.setBounds (0, 0, 5, 5);
    dock.setOriginal (true, true);
    EXPECT_EQ (dock.originalButton.getBounds(), Rect (0, 0, 5, 5));

    int flips = 0;
    // The callback holds a reference to a local counter, so it must not be called after this
    // test's body ends.
    dock.onOriginal = [&flips] { ++flips; };
    dock.originalButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (flips, 1);
}

TEST_F (RandomDockParts, TheAmountSliderAndTheNarrowDock)
{
    EXPECT_TRUE (dock.amountSlider.isVisible());
    EXPECT_TRUE (dock.amountSlider.isDoubleClickReturnEnabled());
    EXPECT_EQ (dock.amountSlider.getDoubleClickReturnValue(), 60.0);
    EXPECT_TRUE (dock.showAmountLabel);

    // 500 is below the 540 px from which the AMOUNT word is shown.
    dock.setSize (500, 176);
    EXPECT_FALSE (dock.showAmountLabel);

    // With the amount turned off the slider is hidden, and with no chip ticked at the start the
    // action is disabled.
    RandomDock::Words words;
    words.amount = false;
    RandomDock reset (chipsNamed (threeKeys), {}, {}, words);
    EXPECT_FALSE (reset.amountSlider.isVisible());
    EXPECT_FALSE (reset.rollButton.isEnabled());
}

//==============================================================================
class RandomDockFace : public SkinTest
{
};

// Runs once for each skin given to the suite, and the skin's name in lower case picks the pair of
// reference images.
TEST_P (RandomDockFace, TheRandomAndResetDocksOnEachSkin)
{
    const juce::StringArray keys { "VETAS", "OSC",  "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES",
                                   "TAPS",  "ECHO", "SPACE", "MIXER",  "LFO",      "WINDS", "RACK" };
    RandomDock random (chipsNamed (keys), { { "THE VETAS", { "VETAS" } }, { "THE SOUND", { "OSC", "FILTER" } }, { "ALL", keys } },
                       { "VETAS", "FILTER", "WINDS" }, {});
    random.setSize (716, 176);
    // Brings the toggle into the picture, switched off.
    random.setOriginal (true, false);
    // Set directly, so the image includes a message without a roll having run.
    random.message = "RANDOM  VETAS FILTER WINDS";

    // The same class serves as the reset panel: only its words change and the amount is left out.
    RandomDock::Words words;
    words.title = "RESET";
    words.action = "RESET";
    words.close = "CANCEL";
    words.hint = "EVERYTHING ELSE STAYS. UNDO TAKES IT BACK.";
    words.amount = false;
    RandomDock reset (chipsNamed (keys), { { "EVERYTHING", keys } }, { "OSC" }, words);
    reset.setSize (716, 176);

    const auto skin = vuro::torvella::skinName (GetParam()).toLowerCase();
    EXPECT_TRUE (matchesReference (paintOnto (random, juce::Colours::black), "random-dock-" + skin));
    EXPECT_TRUE (matchesReference (paintOnto (reset, juce::Colours::black), "reset-panel-" + skin));
}

// A TEST_P suite has no tests to run until it is instantiated with its parameters.
INSTANTIATE_SKIN_TESTS (RandomDockFace);
} // namespace
