/*
 * Checks how the editor's views are joined to its canvas and to each other: parent, place,
 * stacking order, visibility and callbacks. The tests call a view's callback or method directly,
 * as the view itself would, and read the effect in the editor or in another view. showPage (-1) is
 * the main page and 0 upwards are the wind pages, on which showRack() swaps the front controls for
 * the rack. The last test needs no editor: it builds a RandomDock alone and checks the state text
 * it gives and takes.
 */
#include "EditorFixture.h"

#include <gtest/gtest.h>

using namespace vt::test;
using vuro::torvella::ui::RandomDock;

namespace
{
class EditorViews : public EditorFixture
{
};

TEST_F (EditorViews, EachViewIsMadeOnTheProcessorAndJoinsTheCanvasWhereItBelongs)
{
    auto editor = openEditor();
    auto& e = *editor;

    EXPECT_EQ (e.torvellaView.getParentComponent(), &e.content);
    EXPECT_TRUE (e.torvellaView.isVisible());
    EXPECT_EQ (e.balundaStrip.getParentComponent(), &e.content);
    EXPECT_TRUE (e.balundaStrip.isVisible());
    EXPECT_EQ (e.balundaStrip.getTooltip(),
               "THE SHORES. A is always the knobs. Click B .. H to take a preset (or the knobs as they are now) as a shore. Drag along "
               "the line to send the ferry between them: the sound crosses, the knobs never move. Shores live in the song, not in "
               "presets");

    // The scopes join after the controls bound before them and never take a click.
    for (int i = 0; i < 4; ++i)
    {
        auto& scope = e.lfoScopes[(size_t) i];
        EXPECT_EQ (scope.getLfo(), i);
        EXPECT_EQ (scope.getParentComponent(), &e.content);
        // The child index is the stacking order, and a higher index lies in front. The same
        // comparison further down puts the wind pages' controls after the last scope.
        EXPECT_GT (e.content.getIndexOfChildComponent (&scope), e.content.getIndexOfChildComponent (&e.wave4Level));
        // Both start as true, so a false can only have been written by the scope.
        bool self = true, children = true;
        scope.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        // The hit test at the middle of a scope finds the canvas itself: the scope lets the click
        // through, and no other control lies at that point.
        EXPECT_EQ (e.content.getComponentAt (scope.getBounds().getCentre()), &e.content);
    }

    // The wind pages' views join hidden on THE TORVELLA page.
    EXPECT_EQ (e.tolvaneView.getParentComponent(), &e.content);
    EXPECT_FALSE (e.tolvaneView.isVisible());
    EXPECT_FALSE (e.rackViewport.isVisible());
    EXPECT_GT (e.content.getIndexOfChildComponent (&e.fronts[0].combos[0]), e.content.getIndexOfChildComponent (&e.lfoScopes[3]));
}

TEST_F (EditorViews, TheViewsCallbacksReachTheEditor)
{
    auto editor = openEditor();
    auto& e = *editor;

    // A lane picked in the page view is the lane shown everywhere.
    e.torvellaView.pickLane (2);
    EXPECT_EQ (e.shownLane, 2);
    e.showLane (1);
    EXPECT_EQ (e.torvellaView.getShownLane(), 1);
    // A lane below the range is clamped to the first one, so -4 shows lane 0.
    e.torvellaView.pickLane (-4);
    EXPECT_EQ (e.shownLane, 0);

    // Calling an empty std::function throws, so the test stops here with a clear failure if the
    // editor has not set it.
    ASSERT_TRUE (e.balundaStrip.status);
    e.balundaStrip.status ("BALUNDA  |  SHORE B TAKEN");
    EXPECT_EQ (e.statusText, "BALUNDA  |  SHORE B TAKEN");

    // A view's callbacks that nobody set are skipped.
    vuro::torvella::ui::TorvellaView alone (*processor);
    alone.setSize (200, 100);
    alone.pickLane (3);
    EXPECT_EQ (alone.getShownLane(), 3);
    const auto image = paintOnto (alone, juce::Colours::black);
    EXPECT_EQ (image.getWidth(), 200);

    // The text is asked for while painting. Nothing else changes between the two images, so a
    // difference between them shows that the callback was used.
    alone.meltText = [] { return juce::String ("POLY 8   2.0 kHz   RES 30%   4 POLE"); };
    const auto withText = paintOnto (alone, juce::Colours::black);
    EXPECT_FALSE (sameImage (image, withText));
}

TEST_F (EditorViews, TheStepKeysFollowTheShownLaneAndPickIt)
{
    auto editor = openEditor();
    auto& e = *editor;
    EXPECT_EQ (e.stepKeys.getParentComponent(), &e.content);
    EXPECT_TRUE (e.stepKeys.isVisible());
    // In the canvas's own units, 1200 by 1124, whatever the scale of the window. The strip ends at
    // 38 + 1124 = 1162, which leaves the same 38 on the right as on the left.
    EXPECT_EQ (e.stepKeys.getBounds(), juce::Rectangle<int> (38, 1054, 1124, 54));

    // A lane key and a lane label of the page view do the same: that lane is shown everywhere.
    ASSERT_TRUE (e.stepKeys.onLane);
    e.stepKeys.onLane (3);
    EXPECT_EQ (e.shownLane, 3);
    EXPECT_EQ (e.torvellaView.getShownLane(), 3);
    EXPECT_EQ (e.stepKeys.lane, 3);
    e.torvellaView.pickLane (1);
    EXPECT_EQ (e.stepKeys.lane, 1);
    // The third way in: the processor asks for a lane, and the keys follow as they do for a pick
    // made in a view.
    processor->onShowLane (2);
    EXPECT_EQ (e.stepKeys.lane, 2);
}

TEST_F (EditorViews, TheKeysStripStandsOnTheWindPagesAndSpeaksOnTheStatusLine)
{
    auto editor = openEditor();
    auto& e = *editor;
    EXPECT_EQ (e.keysStrip.getParentComponent(), &e.content);
    EXPECT_FALSE (e.keysStrip.isVisible());
    EXPECT_EQ (e.keysStrip.getBounds(), juce::Rectangle<int> (38, 950, 1124, 68));
    e.showPage (0);
    EXPECT_TRUE (e.keysStrip.isVisible());
    ASSERT_TRUE (e.keysStrip.onStatus);
    e.keysStrip.onStatus ("THE KEYS  |  NORTE  KEY HIGH  |  C5");
    EXPECT_EQ (e.statusText, "THE KEYS  |  NORTE  KEY HIGH  |  C5");
    e.showPage (-1);
    EXPECT_FALSE (e.keysStrip.isVisible());
}

TEST_F (EditorViews, TheNameSpotOpensTheThanksPageOverTheWholeCanvas)
{
    auto editor = openEditor();
    auto& e = *editor;
    EXPECT_EQ (e.nameSpot.getParentComponent(), &e.content);
    EXPECT_TRUE (e.nameSpot.isVisible());
    EXPECT_EQ (e.nameSpot.getTooltip(), "THANK YOU: the people behind this");
    EXPECT_EQ (e.nameSpot.getX(), 20);
    EXPECT_EQ (e.nameSpot.getY(), 12);
    EXPECT_EQ (e.nameSpot.getHeight(), 32);
    // The spot's width is not fixed; its right edge is tied to the preset row and stays 10 units
    // short of it. Moving that row moves this edge too.
    EXPECT_EQ (e.nameSpot.getRight(), e.prevPresetButton.getX() - 10);   // the preset row follows the title
    EXPECT_EQ (e.thanksPage.title, "VURO TORVELLA");
    // The page exists from the start but joins the canvas only at the first click.
    EXPECT_EQ (e.thanksPage.getParentComponent(), nullptr);

    // Two rounds, because they start differently: the first click has to add the page to the
    // canvas, while the second finds it there, hidden, and has to bring it back.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (e.nameSpot.onClick);
        e.nameSpot.onClick();
        EXPECT_EQ (e.thanksPage.getParentComponent(), &e.content);
        EXPECT_TRUE (e.thanksPage.isVisible());
        EXPECT_EQ (e.thanksPage.getBounds(), juce::Rectangle<int> (0, 0, 1200, 1124));
        // The last child is the one in front, so the page covers every other control.
        EXPECT_EQ (e.content.getChildComponent (e.content.getNumChildComponents() - 1), &e.thanksPage);
        EXPECT_TRUE (e.thanksPage.isTimerRunning());
        ASSERT_TRUE (e.thanksPage.onClose);
        e.thanksPage.onClose();   // closed: hidden, kept for the next time
        EXPECT_FALSE (e.thanksPage.isVisible());
        EXPECT_EQ (e.thanksPage.getParentComponent(), &e.content);
    }
}

TEST_F (EditorViews, ShowingARackPageSaysSoAndShowsTheViewport)
{
    auto editor = openEditor();
    auto& e = *editor;
    // The wind is chosen first, because the rack shows the wind of the current page: page 1
    // becomes layer 1 and is named SUR on the status line.
    e.showPage (1);
    e.showRack (true);
    EXPECT_TRUE (e.rackMode);
    EXPECT_TRUE (e.rackViewport.isVisible());
    EXPECT_FALSE (e.tolvaneView.isVisible());
    EXPECT_FALSE (e.fronts[1].knobs[0].isVisible());
    EXPECT_TRUE (e.rackTab.getToggleState());
    EXPECT_EQ (e.rackView.layer, 1);
    EXPECT_EQ (e.statusText, "DI RAZUR  |  SUR  |  RIGHT-CLICK THE FLOOR TO ADD A MODULE, DRAG AN OUTPUT TO AN INPUT");

    // DI RAZUR speaks on the status line and reads the chosen MORPH group only while EDIT is on.
    ASSERT_TRUE (e.rackView.status);
    e.rackView.status ("DI RAZUR  |  CABLE MADE");
    EXPECT_EQ (e.statusText, "DI RAZUR  |  CABLE MADE");
    ASSERT_TRUE (e.rackView.morphGroup);
    // The group is set while EDIT is off, and the callback still gives -1. It looks at the editor
    // anew on each call, so turning EDIT on is enough to make it give 5.
    e.morphGroup = 5;
    EXPECT_EQ (e.rackView.morphGroup(), -1);
    e.morphEdit = true;
    EXPECT_EQ (e.rackView.morphGroup(), 5);
    e.morphEdit = false;

    // Leaving the rack brings back the controls of the wind still chosen, wind 1, and not those of
    // the first.
    e.showRack (false);
    EXPECT_TRUE (e.fronts[1].knobs[0].isVisible());
    EXPECT_FALSE (e.fronts[0].knobs[0].isVisible());
    EXPECT_TRUE (e.frontTab.getToggleState());
    e.showPage (-1);
    EXPECT_FALSE (e.fronts[1].knobs[0].isVisible());
    EXPECT_TRUE (e.osc1Pitch.isVisible());
}

TEST (RandomDockState, TheStateTextRoundTrips)
{
    // There is no fixture here to start JUCE's GUI, so the test does it. It is declared before the
    // dock so that it is destroyed after it.
    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<RandomDock::Chip> chips { { "VETAS", "" }, { "OSC", "" }, { "FILTER", "" } };
    // VETAS is the chip chosen at the start, and a new dock's amount is 60. The chosen names must
    // match keys in the chip list to count.
    RandomDock dock (chips, {}, { "VETAS" }, {});
    EXPECT_EQ (dock.getNumChips(), 3);
    EXPECT_EQ (dock.getState(), "60|VETAS");

    // The rows share one dock and depend on their order: "no bar" is ignored and so still shows
    // the "42|" of the row before. The amount is held between 0 and 100, and one that is no number
    // reads as 0. A key given twice counts once, and an unknown one such as NONE is dropped.
    const struct
    {
        const char* text;
        const char* state;
    } cases[] = {
        { "35|OSC FILTER", "35|OSC FILTER" }, { "250|VETAS", "100|VETAS" }, { "|OSC", "0|OSC" },     { "x|FILTER", "0|FILTER" },
        { "-5|OSC", "0|OSC" },                { "  42|", "42|" },           { "no bar", "42|" },     { "7|OSC OSC  NONE", "7|OSC" },
        { "0000000000050|VETAS", "50|VETAS" },
    };
    for (const auto& c : cases)
    {
        dock.setState (c.text);
        EXPECT_EQ (dock.getState(), c.state) << c.text;
    }

    juce::StringArray rolled;
    float amount = -1.0f;
    dock.onRoll = [&] (const juce::StringArray& keys, float a) { rolled = keys; amount = a; };
    dock.setState ("25|FILTER VETAS");
    dock.roll();
    // The keys come in the order of the chips, not of the text: "FILTER VETAS" is handed over as
    // VETAS, FILTER. The amount goes out as a fraction, 25 as 0.25.
    EXPECT_EQ (rolled, juce::StringArray ({ "VETAS", "FILTER" }));
    EXPECT_FLOAT_EQ (amount, 0.25f);
    dock.setState ("25|");
    // Emptied first, so that the keys of the roll before cannot be taken for this one's.
    rolled.clear();
    dock.roll();
    EXPECT_TRUE (rolled.isEmpty());
}
} // namespace
