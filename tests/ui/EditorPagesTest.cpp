/*
 * Checks which components the editor shows on each page and how page, lane, rack mode and
 * oscillator mode change that. The fixture works out the expected set from rules of its own and
 * compares it with the visibility of each direct child of the content component. Pages are
 * numbered -1 for THE TORVELLA page and 0 to 3 for the winds. The tests set parameters through the
 * processor, call the editor's show or refresh methods and then read its public state. Further
 * tests cover the morph lamps and the status line.
 */
#include "EditorFixture.h"

#include "rackmodel/ModuleCatalogue.h"
#include "ui/look/ControlProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace vt::test;
namespace property = vuro::torvella::property;

namespace
{
constexpr int balundaPadRow = 385;
constexpr int oscModeK = 12;
constexpr int sampleMode = 2;

// Each wind takes 48 rows from 413 on, so wind 1 has its OSC MODE at 413 + 48 + 12 = 473. The row
// after it is OSC WAVE.
int oscModeRow (int wind) { return 413 + 48 * wind + oscModeK; }

// Builds and compares sets of component addresses, so a set is valid only for the editor it was
// made from.
class EditorPages : public EditorFixture
{
protected:
    using Set = std::set<const juce::Component*>;

    /** What stays on every page: the name spot, the top bar, ECHO, SPACE, THE MIXER, BALUNDA,
        KEEP and the ferry strip. */
    static Set everyPage (VuroTorvellaEditor& e)
    {
        return { &e.nameSpot,    &e.prevPresetButton, &e.nextPresetButton, &e.presetButton,    &e.saveButton,       &e.midiButton,
                 &e.skinButton,  &e.randomKey,        &e.undoKey,          &e.redoKey,         &e.historyKey,       &e.resetKey,
                 &e.padKey,      &e.echoOn,           &e.echoType,         &e.echoTime,        &e.echoFeedback,     &e.echoLevel,
                 &e.spaceOn,     &e.spaceType,        &e.spaceSize,        &e.spaceDecay,      &e.spaceLevel,       &e.spread,
                 &e.width,       &e.output,           &e.mixLock,          &e.balundaOn,       &e.balundaRoute,     &e.balundaCrossing,
                 &e.balundaTide, &e.balundaTideRate,  &e.balundaTideShape, &e.balundaPad,      &e.balundaPadX,      &e.balundaPadY,
                 &e.balundaPos,  &e.keepButton,       &e.balundaStrip };
    }

    /** BALUNDA's controls that only one face shows. */
    static bool hiddenByFace (VuroTorvellaEditor& e, const juce::Component* c, bool padFace)
    {
        // The pad face hides the route and position controls; the other face hides pad X and pad
        // Y. Both pairs are also in everyPage, so this test has to win over that set.
        if (padFace)
            return c == &e.balundaRoute || c == &e.balundaPos;
        return c == &e.balundaPadX || c == &e.balundaPadY;
    }

    static Set laneControls (VuroTorvellaEditor& e, int lane)
    {
        Set set;
        for (auto* c : e.lanes[(size_t) lane].all())
            set.insert (c);
        return set;
    }

    /** The components that stand on any wind page. */
    static Set windPage (VuroTorvellaEditor& e)
    {
        // Gathers the parts of all four winds, not just one page's. expectedShown uses it to rule
        // all of them out on THE TORVELLA page.
        Set set { &e.frontTab, &e.rackTab, &e.keysStrip, &e.morphEditButton, &e.morphClearButton, &e.macroKnobs[0], &e.macroKnobs[1],
                  &e.tolvaneView, &e.rackViewport };
        for (size_t g = 0; g < 8; ++g)
            set.insert ({ &e.morphButtons[g], &e.sourceBoxes[g], &e.variationButtons[g] });
        for (int w = 0; w < 4; ++w)
        {
            for (auto* c : e.fronts[(size_t) w].all)
                set.insert (c);
            auto& card = e.windCards[(size_t) w];
            set.insert ({ &card.pan, &card.octave, &card.keyLow, &card.keyHigh });
        }
        return set;
    }

    /** What a page shows, from the design: `page` -1 or a wind, in DI RAZUR or not. */
    static Set expectedShown (VuroTorvellaEditor& e, int page, bool rack, bool padFace, bool sample)
    {
        // Must run after the editor has been switched, because it reads shownLane. On THE TORVELLA
        // page it works by exclusion: a child counts as expected unless it is a wind page's,
        // another lane's or hidden by the face. A control newly added to the content is therefore
        // expected there until one of the sets names it.
        const auto stay = everyPage (e);
        const auto wind = windPage (e);
        Set set;
        // The layer chips stand on each page, as they are how a page is chosen and shown as
        // chosen.
        for (auto& chip : e.layerChips)
            set.insert ({ &chip.chip, &chip.on, &chip.level });
        for (auto* c : e.content.getChildren())
        {
            // Comes before the look into `stay`, which holds these controls too and would
            // otherwise let them in.
            if (hiddenByFace (e, c, padFace))
                continue;
            if (stay.count (c) != 0)
                set.insert (c);
            else if (page < 0 && wind.count (c) == 0)
            {
                bool otherLane = false;
                // Tests against the lanes that are not shown; a control of the shown lane falls
                // through and is expected.
                for (int l = 0; l < 4; ++l)
                    otherLane = otherLane || (l != e.shownLane && laneControls (e, l).count (c) != 0);
                if (! otherLane)
                    set.insert (c);
            }
        }
        // Wind pages are listed outright. The tabs, keys strip, morph, source, variation and macro
        // controls stand in both modes; after them comes either the rack viewport alone or the
        // wind's own view, card and FRONT panel.
        if (page >= 0)
        {
            set.insert ({ &e.frontTab, &e.rackTab, &e.keysStrip, &e.morphEditButton, &e.morphClearButton, &e.macroKnobs[0], &e.macroKnobs[1] });
            for (size_t g = 0; g < 8; ++g)
                set.insert ({ &e.morphButtons[g], &e.sourceBoxes[g], &e.variationButtons[g] });
            if (rack)
                set.insert (&e.rackViewport);
            else
            {
                set.insert (&e.tolvaneView);
                auto& card = e.windCards[(size_t) page];
                set.insert ({ &card.pan, &card.octave, &card.keyLow, &card.keyHigh });
                auto& panel = e.fronts[(size_t) page];
                // LOAD and SNOW belong to the panel but only serve the SAMPLE mode, so they are
                // left out for the others.
                for (auto* c : panel.all)
                    if (sample || (c != &panel.load && c != &panel.snow))
                        set.insert (c);
            }
        }
        return set;
    }

    // Walks the children and not the expected set, so a surplus component fails as surely as a
    // missing one. An expected component that is not a direct child of the content is not looked
    // at.
    void expectShownExactly (VuroTorvellaEditor& e, const Set& expected, const std::string& what)
    {
        int shownCount = 0;
        for (auto* c : e.content.getChildren())
        {
            const bool want = expected.count (c) != 0;
            EXPECT_EQ (c->isVisible(), want) << what << ": child " << e.content.getIndexOfChildComponent (c) << " "
                                              << c->getBounds().toString() << " midiTarget "
                                              << c->getProperties()[property::midiTarget].toString();
            shownCount += c->isVisible() ? 1 : 0;
        }
        // Keeps the check from passing on an empty or almost empty page.
        EXPECT_GT (shownCount, 30) << what;
    }
};

// Each page shows exactly its own components: THE TORVELLA page with one lane's controls, a
// wind's FRONT (LOAD and SNOW only on SAMPLE) or its DI RAZUR; BALUNDA's face decides four.
TEST_F (EditorPages, EachPageShowsExactlyItsComponents)
{
    // Runs the cases in one editor, so each also has to undo what the case before it left visible.
    auto editor = openEditor();
    auto& e = *editor;

    struct Case
    {
        int page;
        bool rack;
        bool padFace;
        int lane;
        bool sample;
    };
    // The rows include rack mode asked for on page -1, where the rack must stay hidden, and both
    // faces on both kinds of page.
    const Case cases[] = {
        { -1, false, false, 0, false }, { -1, false, true, 2, false }, { -1, true, false, 3, false }, { 0, false, false, 1, false },
        { 1, false, true, 0, true },    { 2, true, false, 0, true },   { 3, false, false, 2, false },
    };
    for (const auto& c : cases)
    {
        const std::string what = "page " + std::to_string (c.page) + (c.rack ? " rack" : "") + (c.padFace ? " pad" : "") + " lane "
                                 + std::to_string (c.lane) + (c.sample ? " sample" : "");
        // The parameters are set before the page is shown, so the switch below meets the face and
        // the modes of this case.
        setPlain (balundaPadRow, c.padFace ? 1.0f : 0.0f);
        // All four winds get the same mode, so only the page can decide whose LOAD and SNOW
        // appear.
        for (int w = 0; w < 4; ++w)
            setPlain (oscModeRow (w), c.sample ? (float) sampleMode : 0.0f);
        // Lane and rack mode are chosen from THE TORVELLA page, which leaves it to the last call
        // to bring both into the page under test.
        e.showPage (-1);
        e.showLane (c.lane);
        e.showRack (c.rack);
        e.showPage (c.page);

        EXPECT_EQ (e.page, c.page) << what;
        EXPECT_EQ (e.processor.shownPage, c.page) << what;
        // Chip 0 stands for page -1 and chips 1 to 4 for the winds, so page 2 lights chip 3 and no
        // other.
        for (int chip = 0; chip < 5; ++chip)
            EXPECT_EQ (e.layerChips[(size_t) chip].chip.getToggleState(), chip == c.page + 1) << what;
        if (c.page >= 0)
        {
            EXPECT_EQ (e.frontTab.getToggleState(), ! c.rack) << what;
            EXPECT_EQ (e.rackTab.getToggleState(), c.rack) << what;
            EXPECT_EQ (e.tolvaneView.layer, c.page) << what;
            EXPECT_EQ (e.rackView.layer, c.page) << what;
            EXPECT_EQ (e.processor.focusLayer, c.page) << what;
        }
        expectShownExactly (e, expectedShown (e, c.page, c.rack, c.padFace, c.sample), what);
    }
}

TEST_F (EditorPages, PagesAreClampedAndRackModeOutlivesAPageChange)
{
    auto editor = openEditor();
    auto& e = *editor;

    e.showPage (1);
    // The page is held to -1 to 3: 7 becomes 3 and -5 becomes -1.
    e.showPage (7);
    EXPECT_EQ (e.page, 3);
    EXPECT_EQ (processor->focusLayer, 3);
    e.showPage (-5);
    EXPECT_EQ (e.page, -1);
    EXPECT_EQ (processor->shownPage, -1);
    EXPECT_EQ (processor->focusLayer, 3);   // THE TORVELLA page leaves the focus where it was

    // DI RAZUR asked for on THE TORVELLA page shows nothing and says nothing ...
    e.say ({});
    // The line was emptied just before, so any text found now would come from this call.
    e.showRack (true);
    EXPECT_TRUE (e.rackMode);
    EXPECT_FALSE (e.rackViewport.isVisible());
    EXPECT_TRUE (e.statusText.isEmpty());
    // ... and the next wind page opens in it, also after a visit to THE TORVELLA page.
    e.showPage (2);
    EXPECT_TRUE (e.rackViewport.isVisible());
    EXPECT_FALSE (e.tolvaneView.isVisible());
    e.showPage (-1);
    e.showPage (0);
    EXPECT_TRUE (e.rackViewport.isVisible());

    // Rack mode is already on here; asking again on a wind page still writes the help line.
    e.showRack (true);
    EXPECT_EQ (e.statusText, "DI RAZUR  |  NORTE  |  RIGHT-CLICK THE FLOOR TO ADD A MODULE, DRAG AN OUTPUT TO AN INPUT");
    e.say ("KEPT");
    e.showRack (false);
    EXPECT_EQ (e.statusText, "KEPT");   // leaving says nothing
    EXPECT_TRUE (e.tolvaneView.isVisible());
}

TEST_F (EditorPages, ShowingTheTorvellaPageEndsMorphEditThroughTheButtonsOwnAction)
{
    auto editor = openEditor();
    auto& e = *editor;
    int clicks = 0;
    e.morphEditButton.setClickingTogglesState (true);
    // Takes the place of the editor's own handler, and here morphEdit follows the button through
    // it. The count therefore tells whether the page change went through the button.
    e.morphEditButton.onClick = [&] {
        ++clicks;
        e.morphEdit = e.morphEditButton.getToggleState();
    };

    e.showPage (1);
    // The synchronous notification runs onClick before the call returns, so the next line can rely
    // on it.
    e.morphEditButton.setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (e.morphEdit);
    e.showPage (2);
    EXPECT_TRUE (e.morphEdit);   // a wind page keeps it
    e.showPage (-1);
    EXPECT_FALSE (e.morphEdit);
    EXPECT_FALSE (e.morphEditButton.getToggleState());
    // One click is the test's own, the other comes from showing page -1; the move to page 2 must
    // add none.
    EXPECT_EQ (clicks, 2);
}

// One lane's seven controls at a time, and none on a wind page; the page view and the step
// keys follow.
TEST_F (EditorPages, OneLaneIsShownAtATime)
{
    auto editor = openEditor();
    auto& e = *editor;

    struct Case
    {
        int asked;
        int shown;
    };
    // Lanes are held to 0 to 3: 9 becomes 3 and -1 becomes 0.
    for (const auto& c : { Case { 2, 2 }, Case { 9, 3 }, Case { -1, 0 }, Case { 1, 1 } })
    {
        e.showLane (c.asked);
        EXPECT_EQ (e.shownLane, c.shown);
        EXPECT_EQ (e.torvellaView.getShownLane(), c.shown);
        EXPECT_EQ (e.stepKeys.lane, c.shown);
        for (int l = 0; l < 4; ++l)
            for (auto* control : e.lanes[(size_t) l].all())
                EXPECT_EQ (control->isVisible(), l == c.shown) << c.asked << " lane " << l;
    }

    // The processor's lane hook (SEND TO LANE) goes the same way.
    ASSERT_TRUE (processor->onShowLane);
    // The hook is checked first because calling an empty std::function throws.
    processor->onShowLane (3);
    EXPECT_EQ (e.shownLane, 3);

    // On a wind page the choice is only remembered; the controls appear once page -1 is back.
    e.showPage (2);
    e.showLane (0);
    EXPECT_EQ (e.shownLane, 0);
    for (int l = 0; l < 4; ++l)
        for (auto* control : e.lanes[(size_t) l].all())
            EXPECT_FALSE (control->isVisible()) << l;
    e.showPage (-1);
    for (auto* control : e.lanes[0].all())
        EXPECT_TRUE (control->isVisible());
}

// A wind's FRONT takes its wave names and its SHAPE and MOD captions from its OSC MODE.
TEST_F (EditorPages, TheFrontFollowsItsOscMode)
{
    auto editor = openEditor();
    auto& e = *editor;
    const int wind = 1;
    auto& panel = e.fronts[(size_t) wind];
    auto& waves = panel.combos[1];
    // Looks a knob's caption up in the editor's list; "(none)" makes a missing caption readable in
    // a failure.
    auto caption = [&e] (const juce::Component* knob) {
        for (const auto& [c, text] : e.captions)
            if (c == knob)
                return text;
        return juce::String ("(none)");
    };

    struct Case
    {
        int mode;
        const char* shape;
        const char* mod;
    };
    // Mode 0 comes last, so each refresh meets a mode unlike the one before. A repeated mode would
    // be skipped and check nothing.
    const Case cases[] = { { 1, "SCAN", "WARP" }, { 2, "START", "LENGTH" }, { 3, "FEEDBACK", "DEPTH" }, { 0, "SHAPE", "SYNC" } };
    e.showPage (wind);
    for (const auto& c : cases)
    {
        setPlain (oscModeRow (wind), (float) c.mode);
        // The parameter counts from 0, so 2 selects names[2], the item with id 3.
        setPlain (oscModeRow (wind) + 1, 2.0f);   // OSC WAVE: the third name
        e.refreshWaveNames (wind);

        const auto names = vuro::tolvane::getOscWaveNames (c.mode);
        // An assertion, because names[2] is read further down.
        ASSERT_GE (names.size(), 3) << c.mode;
        for (int i = 0; i < names.size() && i < 8; ++i)
        {
            // Ids start at 1, since a JUCE combo box keeps 0 for no selection.
            EXPECT_EQ (waves.getItemId (i), i + 1) << c.mode;
            EXPECT_EQ (waves.getItemText (i), names[i]) << c.mode;
        }
        EXPECT_EQ (waves.getText(), names[2]) << c.mode;
        EXPECT_EQ (caption (&panel.knobs[2]), c.shape) << c.mode;
        EXPECT_EQ (caption (&panel.knobs[4]), c.mod) << c.mode;
        EXPECT_EQ (panel.load.isVisible(), c.mode == sampleMode) << c.mode;
        EXPECT_EQ (panel.snow.isVisible(), c.mode == sampleMode) << c.mode;
        EXPECT_EQ (panel.lastOscMode, c.mode);
    }

    // An unchanged mode does no work.
    for (auto& [c, text] : e.captions)
        if (c == &panel.knobs[2])
            text = "MARK";
    // The mode is still 0 from the last case, so a refresh that did its work again would write
    // "SHAPE" over the mark.
    e.refreshWaveNames (wind);
    EXPECT_EQ (caption (&panel.knobs[2]), "MARK");

    // SAMPLE on a wind that is not shown, or in DI RAZUR, keeps LOAD and SNOW hidden.
    setPlain (oscModeRow (2), (float) sampleMode);
    // Page 1 is showing, so wind 2 may take the mode in but must not put its buttons on the
    // canvas.
    e.refreshWaveNames (2);
    EXPECT_FALSE (e.fronts[2].load.isVisible());
    // No refresh is called after this; leaving DI RAZUR has to bring LOAD back by the mode as it
    // now stands.
    setPlain (oscModeRow (wind), (float) sampleMode);
    e.showRack (true);
    EXPECT_FALSE (panel.load.isVisible());
    e.showRack (false);
    EXPECT_TRUE (panel.load.isVisible());

    // A wind outside 0..3 is the nearest one, in every step.
    setPlain (oscModeRow (3), 1.0f);
    // 7 counts as wind 3 throughout, so both the remembered mode and the caption must land there.
    e.refreshWaveNames (7);
    EXPECT_EQ (e.fronts[3].lastOscMode, 1);
    EXPECT_EQ (caption (&e.fronts[3].knobs[2]), "SCAN");
}

TEST_F (EditorPages, TheMorphLampsFollowTheRack)
{
    auto editor = openEditor();
    auto& e = *editor;

    vuro::tolvane::MorphTarget target {};
    target.layer = 3;
    target.group = 5;
    // The list takes a copy, so the same object can be changed and added again below.
    processor->rack.morphs = { target };
    target.layer = 0;
    target.group = 1;
    processor->rack.morphs.push_back (target);
    e.showPage (0);
    // The rack is edited directly here, so the lamps are brought up to date by hand.
    e.showMorph();
    // The target in group 5 belongs to layer 3 while page 0 is showing, so a lamp lights for a
    // group used by any layer.
    for (int g = 0; g < 8; ++g)
        EXPECT_EQ (e.morphButtons[(size_t) g].getToggleState(), g == 5 || g == 1) << g;

    processor->rack.morphs.clear();
    e.showMorph();
    for (int g = 0; g < 8; ++g)
        EXPECT_FALSE (e.morphButtons[(size_t) g].getToggleState()) << g;
}

TEST_F (EditorPages, TheStatusLineTakesTheNewestTextAndItsTime)
{
    auto editor = openEditor();
    auto& e = *editor;

    e.say ("PRESET  |  ONE");
    const auto first = e.statusAtMs;
    // Lets the clock move on, so the second text must carry a time at least 5 ms later.
    juce::Thread::sleep (5);
    e.say ("PRESET  |  TWO");
    EXPECT_EQ (e.statusText, "PRESET  |  TWO");
    EXPECT_GE (e.statusAtMs, first + 5);

    // The processor's notices and the ferry strip speak through it.
    processor->onNotice ("MIDI  |  LEARNED");
    EXPECT_EQ (e.statusText, "MIDI  |  LEARNED");
}
} // namespace
