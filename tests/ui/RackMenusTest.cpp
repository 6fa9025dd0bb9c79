/*
 * Exercises the rack view's pop-up menus: module, input, add and choice. A menu is checked as
 * built, by reading its lines and ids back, and then as answered, by handing one of those ids to
 * its handler or to the callback kept in view->menus. That second path lets the rack change, or
 * the view go, between opening and answering. An accepted choice should leave one named undo step,
 * and undoing it should restore the earlier state; a refused or stale choice should leave the rack
 * as it was. Tests that go through several cases call restart() in between, so step counts and
 * rack comparisons start afresh.
 */
#include "RackFixture.h"

using namespace vt::test;
using namespace vt::test::rack;

namespace
{

// Adds menu and layer helpers to the shared fixture. They work on the live rack in the processor,
// so a pointer or reference taken through them should not be kept across a call that adds or
// removes modules.
class RackMenus : public RackFixture
{
protected:
    const Module* find (int id) const { return ui::findModule (shown(), id); }

    /** The texts of a menu's lines at every depth, headers and separators included. */
    static juce::StringArray lines (const juce::PopupMenu& menu)
    {
        // Flattens the menu into strings that one comparison can cover: two spaces per depth, then
        // the text or "----", then " *" if ticked and " (off)" if disabled. A ticked amount one
        // level down reads "  AMOUNT 100% *".
        juce::StringArray texts;
        for (const auto& line : inspectMenu (menu))
            texts.add (juce::String::repeatedString ("  ", line.depth) + (line.separator ? "----" : line.text)
                       + (line.ticked ? " *" : "") + (line.enabled ? "" : " (off)"));
        return texts;
    }

    int cablesInto (int id, int input) const { return (int) view->cablesInto (id, input).size(); }

    // Tops the first layer up to `count` modules; those already there are counted, so fill (32)
    // adds only the difference. The new ones all sit on cell (7, 3), which fills the layer by
    // number while other cells stay free. They are written straight into the rack instead of
    // through changeRack(), so the tests can still expect zero undo steps.
    void fill (int count)
    {
        auto& p = processor->rack.patches[0];
        for (int i = (int) p.modules.size(); i < count; ++i)
            p.modules.push_back (makeModule (p, typeVca, 7, 3, roleNone));
        processor->publish();
    }
};
} // namespace

//==============================================================================
// The module menu.

TEST_F (RackMenus, TheModuleMenuNamesTheModuleAndWhatRemovingItDoesToTheFront)
{
    EXPECT_EQ (lines (view->moduleMenu (ampEnvId)),
               juce::StringArray ("AMP ENV", "DUPLICATE", "RESET KNOBS  (back to the start)",
                                  "REMOVE  (the front's AMP ENV goes dark until one comes back)"));
    // Index 3 is the REMOVE line, after the header, DUPLICATE and RESET KNOBS.
    EXPECT_EQ (lines (view->moduleMenu (vcaId))[3], "REMOVE  (the front's VCA goes dark until one comes back)");

    // A placed module holds no role, so its REMOVE line carries no warning about the front.
    const int mix = place (typeMix, 2, 2);
    EXPECT_EQ (lines (view->moduleMenu (mix)), juce::StringArray ("MIX", "DUPLICATE", "RESET KNOBS  (back to the start)", "REMOVE"));
    // No module has id 77. The menu must be wholly empty, without even a header.
    EXPECT_TRUE (inspectMenu (view->moduleMenu (77)).empty());

    // The ids the handler answers.
    const auto items = inspectMenu (view->moduleMenu (mix));
    // Index 0 is the header, so the items start at 1. The other tests pass these same numbers to
    // moduleMenuChosen(): 1 duplicates, 2 resets, 3 removes.
    EXPECT_EQ (items[1].id, 1);
    EXPECT_EQ (items[2].id, 2);
    EXPECT_EQ (items[3].id, 3);
}

TEST_F (RackMenus, RemoveTakesTheModuleItsCablesAndItsMorphTargetsOnThisWind)
{
    // The first number is the layer and the second the module. Only the first entry matches both
    // the shown layer and AMP ENV; the second has the same module id on another layer, the third
    // another module on this layer.
    processor->rack.morphs = { { 0, ampEnvId, 0, 1, 0.5f }, { 1, ampEnvId, 0, 1, 0.5f }, { 0, vcaId, 0, 2, 0.3f } };
    processor->publish();
    const auto before = processor->rack;

    view->moduleMenuChosen (ampEnvId, 3);

    EXPECT_EQ (find (ampEnvId), nullptr);
    for (const auto& c : shown().cables)
        EXPECT_TRUE (c.a != ampEnvId && c.b != ampEnvId);
    // One cable touches AMP ENV in the default patch, the one into the VCA's CTRL, so the count
    // drops by exactly one.
    EXPECT_EQ (shown().cables.size(), before.patches[0].cables.size() - 1);
    // ASSERT rather than EXPECT, because the next two lines index the vector and would read past
    // its end if too many entries had gone.
    ASSERT_EQ (processor->rack.morphs.size(), 2u);
    EXPECT_EQ (processor->rack.morphs[0].layer, 1);   // another wind's module 7 stays
    EXPECT_EQ (processor->rack.morphs[1].module, vcaId);
    EXPECT_TRUE (processor->rack.patches[1] == before.patches[1]);

    EXPECT_EQ (lastStep(), "REMOVE  AMP ENV");
    EXPECT_EQ (statusLines.joinIntoString ("/"), "REMOVE  |  AMP ENV  |  UNDO BRINGS IT BACK, CABLES AND ALL");
    EXPECT_TRUE (publishedIsCurrent());

    // A single undo has to restore module, cable and morph target together, hence the comparison
    // of the whole rack.
    ASSERT_TRUE (undo());
    EXPECT_TRUE (processor->rack == before);
    EXPECT_TRUE (publishedIsCurrent());
}

TEST_F (RackMenus, DuplicatePlacesACopyWithoutRoleOrCablesPlayingWhatTheModulePlays)
{
    // The front rows are moved away from their defaults so that a copy which took the knob values
    // stored in the module, and not the ones the front plays, would be caught below.
    processor->setParameterPlain (frontRow (rowCutoff), 5000.0f);
    processor->setParameterPlain (frontRow (rowResonance), 0.7f);
    // Counted after the two front changes, so that only the duplicates add to it.
    const int steps0 = steps();

    struct Case
    {
        int id;
        juce::Point<float> cell;
    };
    // The VCA at (5, 0): ring 1 left and right are taken, its bottom row's first free cell is
    // (4, 1). The FILTER at (3, 0) is two wide: ring 1 is full, ring 2 finds (1, 2).
    const Case cases[] = { { vcaId, { 4, 1 } }, { filterId, { 1, 2 } } };
    for (const auto& c : cases)
    {
        // Held by value: duplicating appends to the vector this module lives in, which may move
        // its storage and leave a reference dangling.
        const auto original = module (c.id);
        view->moduleMenuChosen (c.id, 1);
        const auto& copy = shown().modules.back();
        EXPECT_EQ (copy.type, original.type);
        EXPECT_EQ (copy.role, roleNone);
        EXPECT_EQ (juce::Point<float> (copy.x, copy.y), c.cell);
        // Compares all the knob slots, not just those the type uses, with the value the processor
        // reports for the original.
        for (int k = 0; k < kMaxModuleParams; ++k)
            EXPECT_FLOAT_EQ (copy.p[(size_t) k], processor->getModuleValue (0, c.id, k)) << "knob " << k;
        for (const auto& cable : shown().cables)
            EXPECT_TRUE (cable.a != copy.id && cable.b != copy.id);
        EXPECT_EQ (lastStep(), "DUPLICATE  " + RackView::nameOf (original));
    }
    // The FILTER was the last case, so back() is its copy; knobs 1 and 2 are cutoff and resonance.
    // The tolerances leave room for rounding in the front parameter's conversion.
    EXPECT_NEAR (shown().modules.back().p[1], 5000.0f, 0.5f);   // a bound knob copies its front value
    EXPECT_NEAR (shown().modules.back().p[2], 0.7f, 1.0e-4f);
    EXPECT_EQ (steps(), steps0 + 2);
    EXPECT_TRUE (statusLines.isEmpty());
    EXPECT_TRUE (publishedIsCurrent());
}

TEST_F (RackMenus, DuplicateOnAFullLayerOrFloorSaysSoAndChangesNothing)
{
    // 32 modules is the limit of a layer, so the refusal here comes from the count, whatever room
    // the floor has.
    fill (32);
    auto before = processor->rack;
    view->moduleMenuChosen (vcaId, 1);
    EXPECT_TRUE (processor->rack == before);
    EXPECT_EQ (statusLines.joinIntoString ("/"), "DI RAZUR  |  THE LAYER IS FULL");
    EXPECT_EQ (steps(), 0);

    // Sixteen two-wide modules cover the floor with room left in the layer.
    restart();
    // Sixteen modules are only half of the 32 a layer may hold, so the count check passes and it
    // is the search for a free cell that fails.
    before = floorOfFilters();
    view->moduleMenuChosen (shown().modules[5].id, 1);
    EXPECT_TRUE (processor->rack == before);
    EXPECT_EQ (statusLines.joinIntoString ("/"), "DI RAZUR  |  NO ROOM LEFT ON THE FLOOR");
    EXPECT_EQ (steps(), 0);
}

TEST_F (RackMenus, ResetKnobsOfAModuleOffTheFrontIsOneRackStep)
{
    const int sine = place (typeSine, 2, 2);
    // A reference into the live rack, used only for the set-up. Later checks look the module up
    // again through module().
    auto& m = *ui::findModule (processor->rack.patches[0], sine);
    m.p = { 12.0f, -40.0f, 0.0f, 0.9f, 0.1f };
    processor->publish();
    // Taken after the knobs were moved, so the undo below must bring back these values and not the
    // defaults.
    const auto before = processor->rack;

    view->moduleMenuChosen (sine, 2);

    const auto& spec = getModuleSpec (typeSine);
    for (int k = 0; k < spec.numParams; ++k)
        EXPECT_EQ (module (sine).p[(size_t) k], spec.params[(size_t) k].def) << k;
    EXPECT_EQ (lastStep(), "RESET KNOBS  SINE");
    EXPECT_TRUE (statusLines.isEmpty());
    EXPECT_TRUE (publishedIsCurrent());
    ASSERT_TRUE (undo());
    EXPECT_TRUE (processor->rack == before);
}

// A front module's knobs live in two places: some are front parameters, the others are stored in
// the rack. The cases cover a module with only front rows (FILTER), one with only its own knobs
// (VCA) and two with both, and one undo must cover both places.
TEST_F (RackMenus, ResetKnobsOfAFrontModuleSendsItsFrontRowsAndItsOwnKnobsBackInOneStep)
{
    struct Case
    {
        int id;
        std::vector<int> frontKeys;     // the front rows it moves
        std::vector<int> ownKnobs;      // knobs without a front row
        const char* step;
    };
    const Case cases[] = {
        { filterId, { rowFilterType, rowCutoff, rowResonance, rowFilterDrive, rowFilterEnv, rowFilterKey, rowFilterVel }, {},
          "RESET KNOBS  FILTER" },
        { filterEnvId, { rowFilterAttack, rowFilterRelease }, { 4 }, "RESET KNOBS  FILTER ENV" },
        { vcaId, {}, { 0, 1 }, "RESET KNOBS  VCA" },
        { lfoId, { rowLfoRate, rowLfoAmount }, { 4, 5 }, "RESET KNOBS  LFO" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        restart();
        // Each listed row goes to its maximum, and the module's own knobs do the same below, so
        // that the reset has something to move.
        for (const int key : c.frontKeys)
        {
            const auto& spec = vuro::torvella::getParamSpec (frontRow (key));
            processor->setParameterPlain (frontRow (key), spec.max);
        }
        for (const int k : c.ownKnobs)
            ui::findModule (processor->rack.patches[0], c.id)->p[(size_t) k] = getModuleSpec (module (c.id).type).params[(size_t) k].max;
        processor->publish();
        // Rack and front are recorded separately, because the front values are parameters and
        // comparing racks would not show whether undo restored them.
        const auto rackBefore = processor->rack;
        std::vector<float> frontBefore;
        for (const int key : c.frontKeys)
            frontBefore.push_back (plain (frontRow (key)));
        // The set-up may have left steps of its own, so the test measures the difference.
        const int stepsBefore = steps();

        view->moduleMenuChosen (c.id, 2);

        for (const int key : c.frontKeys)
        {
            const auto& spec = vuro::torvella::getParamSpec (frontRow (key));
            // Front values pass through a parameter's range, so the tolerance scales with it: a
            // row from 0 to 1 is allowed 0.00001, one spanning 20000 is allowed 0.2. The module's
            // own knobs are plain floats and must match exactly.
            EXPECT_NEAR (plain (frontRow (key)), spec.def, (spec.max - spec.min) * 1.0e-5f) << key;
        }
        for (const int k : c.ownKnobs)
            EXPECT_EQ (module (c.id).p[(size_t) k], getModuleSpec (module (c.id).type).params[(size_t) k].def) << k;
        EXPECT_EQ (steps(), stepsBefore + 1);
        EXPECT_EQ (lastStep(), c.step);
        EXPECT_TRUE (publishedIsCurrent());

        ASSERT_TRUE (undo());
        EXPECT_TRUE (processor->rack == rackBefore);
        for (size_t i = 0; i < c.frontKeys.size(); ++i)
            EXPECT_FLOAT_EQ (plain (frontRow (c.frontKeys[i])), frontBefore[i]);
    }

    // Already at the start: no step.
    restart();
    // With every row and knob at its default nothing would change, and an empty entry in the undo
    // history would make an undo appear to do nothing.
    view->moduleMenuChosen (filterId, 2);
    EXPECT_EQ (steps(), 0);
}

TEST_F (RackMenus, TheModuleMenuAnswersOnlyWhileItsModuleAndViewAreThere)
{
    view->showModuleMenu (vcaId);
    ASSERT_EQ (view->menus.size(), 1u);
    // A copy of the callback, so it can be called after the menu list, or the view that owns it,
    // has gone.
    auto answer = lastMenu().chosen;

    const auto before = processor->rack;
    answer (0);   // dismissed
    EXPECT_TRUE (processor->rack == before);

    auto rack = processor->rack;
    // Relies on the default patch numbering its modules from 1 in order: id n sits at index n - 1.
    rack.patches[0].modules.erase (rack.patches[0].modules.begin() + vcaId - 1);
    processor->changeRack (rack, "ELSEWHERE");
    answer (3);   // the module went meanwhile
    // Had the late answer done anything, its own step would be on top of "ELSEWHERE".
    EXPECT_EQ (lastStep(), "ELSEWHERE");

    view->showModuleMenu (outId);
    answer = lastMenu().chosen;
    // Destroys the view while its answer is pending. The callback must notice and must neither
    // touch the view nor remove the module.
    view.reset();
    answer (3);   // the view went
    EXPECT_NE (ui::findModule (processor->rack.patches[0], outId), nullptr);

    restart();
    view->showModuleMenu (77);
    EXPECT_TRUE (view->menus.empty());
}

//==============================================================================
// The input menu.

TEST_F (RackMenus, TheInputMenuListsEveryCableIntoTheInputWithItsAmounts)
{
    EXPECT_EQ (lines (view->inputMenu (vcaId, 1)),
               juce::StringArray ({ "VCA  CTRL", "FROM AMP ENV ENV   100%", "  AMOUNT 400%", "  AMOUNT 200%", "  AMOUNT 100% *",
                                    "  AMOUNT 75%", "  AMOUNT 50%", "  AMOUNT 25%", "  AMOUNT 10%", "  AMOUNT -25%", "  AMOUNT -50%",
                                    "  AMOUNT -100%", "  ----", "  MUTE  (it stays, silent)", "  PULL IT OUT" }));

    // Two cables: ids 1000 and 2000 apart; a front cable says so.
    const auto filterIn = inspectMenu (view->inputMenu (filterId, 0));
    EXPECT_EQ (findItem (view->inputMenu (filterId, 0), "FROM OSC OUT   100%").has_value(), true);
    EXPECT_EQ (findItem (view->inputMenu (filterId, 0), "FROM NOISE OUT   100%").has_value(), true);
    int pulls = 0;
    for (const auto& line : filterIn)
    {
        if (line.text == "PULL IT OUT")
        {
            // A cable's ids start at 1000 times its place in the list, counted from 1, and pulling
            // adds 101. The two cables here give 1101 and 2101.
            EXPECT_EQ (line.id, 1000 * ++pulls + 101);
        }
    }
    EXPECT_EQ (pulls, 2);
    EXPECT_TRUE (findItem (view->inputMenu (vcaId, 2), "FROM LFO OUT   100%  (THE FRONT LFO'S DEST)").has_value());

    EXPECT_EQ (lines (view->inputMenu (oscId, 1)), juce::StringArray ("OSC  MOD", "NO CABLES: DRAG AN OUTPUT HERE (off)"));
    // The hint is a disabled line. Its id of -1 is outside the ids a cable can have, so the
    // handler ignores it.
    EXPECT_EQ (inspectMenu (view->inputMenu (oscId, 1))[1].id, -1);

    // An amount set elsewhere ticks nothing; a muted cable says so before its front note.
    auto& cables = processor->rack.patches[0].cables;
    // Edited in place without publish(). The menus are still expected to show the change, so they
    // have to read the rack itself and not its published copy.
    for (auto& c : cables)
    {
        // 30% is not among the offered amounts, so the title shows it but no line may be ticked.
        if (c.b == vcaId && c.bp == 1)
            c.amount = 0.3f;
        if (c.b == vcaId && c.bp == 2)
            c.muted = true;
    }
    const auto ctrl = lines (view->inputMenu (vcaId, 1));
    EXPECT_EQ (ctrl[1], "FROM AMP ENV ENV   30%");
    for (const auto& text : ctrl)
        EXPECT_FALSE (text.endsWith (" *")) << text;
    EXPECT_TRUE (findItem (view->inputMenu (vcaId, 2), "FROM LFO OUT   100%  MUTED  (THE FRONT LFO'S DEST)").has_value());
    EXPECT_TRUE (findItem (view->inputMenu (vcaId, 2), "UNMUTE").has_value());
}

TEST_F (RackMenus, InputMenuChoicesSetAmountsMuteAndPull)
{
    struct Case
    {
        // The result is 1000 times the cable's place plus the choice. Choices 0 to 9 are the
        // amounts in menu order, 400% first, 100 toggles mute and 101 pulls. So 1008 is the first
        // cable's ninth amount, -50%, and 2101 pulls the second cable.
        int id, input, result;
        const char* step;
        std::function<void (const std::vector<Cable>&)> check;
    };
    const Case cases[] = {
        { vcaId, 1, 1000 + 8, "CABLE AMOUNT -50%",
          [] (const std::vector<Cable>& into) { ASSERT_EQ (into.size(), 1u); EXPECT_EQ (into[0].amount, -0.5f); } },
        { vcaId, 1, 1000 + 3, "CABLE AMOUNT 75%", [] (const std::vector<Cable>& into) { EXPECT_EQ (into[0].amount, 0.75f); } },
        { vcaId, 1, 1000, "CABLE AMOUNT 400%", [] (const std::vector<Cable>& into) { EXPECT_EQ (into[0].amount, 4.0f); } },
        { vcaId, 1, 1000 + 100, "CABLE MUTED", [] (const std::vector<Cable>& into) { EXPECT_TRUE (into[0].muted); } },
        { vcaId, 2, 1000 + 100, "CABLE MUTED",   // a front cable stays one
          [] (const std::vector<Cable>& into)
          {
              ASSERT_EQ (into.size(), 1u);
              EXPECT_TRUE (into[0].muted);
              // Muting must keep the cable's front link; without it the cable would turn into an
              // ordinary one and no longer follow the front.
              EXPECT_EQ (into[0].front, frontAmp);
          } },
        { filterId, 0, 2000 + 101, "CABLE PULLED",
          [] (const std::vector<Cable>& into)
          {
              ASSERT_EQ (into.size(), 1u);
              EXPECT_EQ (into[0].a, oscId);   // the second one went
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        restart();
        const auto before = processor->rack;
        // The handler receives the cables as the menu listed them, since the result only counts
        // places in that list.
        view->inputMenuChosen (view->cablesInto (c.id, c.input), c.result);
        // Read again after the choice, because the check is about the rack as it is now.
        c.check (view->cablesInto (c.id, c.input));
        EXPECT_EQ (lastStep(), c.step);
        EXPECT_EQ (statusLines.joinIntoString ("/"), juce::String (c.step) + "  |  UNDO TAKES IT BACK");
        EXPECT_TRUE (publishedIsCurrent());
        ASSERT_TRUE (undo());
        EXPECT_TRUE (processor->rack == before);
    }

    // Unmuting.
    restart();
    // 1100 toggles the first cable's mute. The list is fetched anew for the second call: one from
    // before the first call would still describe an unmuted cable and be ignored as stale.
    view->inputMenuChosen (view->cablesInto (vcaId, 1), 1100);
    view->inputMenuChosen (view->cablesInto (vcaId, 1), 1100);
    EXPECT_EQ (lastStep(), "CABLE UNMUTED");
    EXPECT_FALSE (view->cablesInto (vcaId, 1)[0].muted);
}

TEST_F (RackMenus, AnInputMenuChoiceFindsItsCableAgainOrDoesNothing)
{
    // A copy of what the menu showed, kept while the rack moves on underneath it.
    const auto shownCables = view->cablesInto (vcaId, 1);
    const auto before = processor->rack;

    // In turn: dismissed, the id of a disabled line, just below the first cable's range, a third
    // cable where only one is listed, and a gap between the amounts (0 to 9) and mute (100).
    for (const int result : { 0, -1, 999, 3000 + 101, 1000 + 50 })
        view->inputMenuChosen (shownCables, result);
    EXPECT_TRUE (processor->rack == before);
    EXPECT_TRUE (statusLines.isEmpty());

    // The cable changed meanwhile (its amount set by another menu): left alone.
    view->inputMenuChosen (shownCables, 1000 + 4);
    // Choice 4 has just set the amount to 50%, so the kept copy, still at 100%, no longer matches
    // a cable in the rack. The status line that choice wrote is cleared so that the check below
    // sees only the stale answer.
    statusLines.clear();
    const auto changed = processor->rack;
    view->inputMenuChosen (shownCables, 1000 + 101);
    EXPECT_TRUE (processor->rack == changed);
    EXPECT_TRUE (statusLines.isEmpty());

    // The view gone before the answer.
    view->showInputMenu (vcaId, 1);
    const auto answer = lastMenu().chosen;
    view.reset();
    answer (1000 + 101);
    EXPECT_TRUE (processor->rack == changed);
}

//==============================================================================
// The add menu.

TEST_F (RackMenus, TheAddMenuListsEveryTypeByCategoryAndTheRolesItWouldTake)
{
    const auto menu = view->addMenu();
    const auto all = inspectMenu (menu);
    ASSERT_FALSE (all.empty());
    EXPECT_EQ (headerOf (menu), "ADD A MODULE  (NORTE)");
    EXPECT_EQ (itemTexts (menu, 0).size(), 0);   // only submenus at the top

    juce::StringArray titles;
    std::vector<int> ids;
    for (const auto& line : all)
    {
        if (line.hasSubMenu)
            titles.add (line.text);
        // Types sit one level down, inside the category submenus, so depth 1 picks out exactly the
        // lines that add a module.
        if (line.depth == 1)
            ids.push_back (line.id);
    }
    EXPECT_EQ (titles, juce::StringArray ("SOURCES", "MODULATION", "FILTERS", "SHAPERS", "LOGIC", "IN / OUT"));
    ASSERT_EQ ((int) ids.size(), kNumModuleTypes);
    // An item's id is its type plus 1, since 0 is what a dismissed menu returns. Sorted, the ids
    // must run from 1 to kNumModuleTypes, which proves that no type is missing or listed twice.
    std::vector<int> sorted = ids;
    std::sort (sorted.begin(), sorted.end());
    for (int t = 0; t < kNumModuleTypes; ++t)
        EXPECT_EQ (sorted[(size_t) t], t + 1);
    // Within each category the catalogue's order.
    for (size_t i = 1; i < ids.size(); ++i)
    {
        // Neighbours are compared only within one category; from one submenu to the next the ids
        // may go down.
        if (getModuleSpec (ids[i] - 1).category == getModuleSpec (ids[i - 1] - 1).category)
        {
            EXPECT_GT (ids[i], ids[i - 1]);
        }
    }

    // Every role of the default patch is held: no item promises one.
    for (const auto& line : all)
        EXPECT_FALSE (line.text.contains ("BACK ON THE FRONT")) << line.text;

    // Without an AMP ENV, an ENV would take its place; without an OSC, an OSC.
    auto rack = processor->rack;
    auto& modules = rack.patches[0].modules;
    modules.erase (std::remove_if (modules.begin(), modules.end(),
                                   [] (const Module& m) { return m.id == ampEnvId || m.id == oscId; }),
                   modules.end());
    processor->setRackLive (rack);
    EXPECT_TRUE (findItem (view->addMenu(), "ENV   (BACK ON THE FRONT AS AMP ENV)").has_value());
    EXPECT_TRUE (findItem (view->addMenu(), "OSC   (BACK ON THE FRONT AS OSC)").has_value());
    EXPECT_TRUE (findItem (view->addMenu(), "MIX").has_value());

    // The title follows the layer the view shows: index 0 was NORTE, index 3 is PONIENTE.
    view->layer = 3;
    EXPECT_EQ (headerOf (view->addMenu()), "ADD A MODULE  (PONIENTE)");
}

TEST_F (RackMenus, AddingAModuleTakesAFreeCellAndAFreeRole)
{
    auto rack = processor->rack;
    auto& modules = rack.patches[0].modules;
    modules.erase (modules.begin() + ampEnvId - 1);
    processor->changeRack (rack, "AMP ENV GONE");
    statusLines.clear();
    // Taken after the removal, which is a step of its own. The two undos at the end take back just
    // the two adds and must stop here.
    const auto before = processor->rack;

    view->addMenuChosen ({ 5, 1 }, typeEnv + 1);   // its old cell is free again
    const auto& env = shown().modules.back();
    EXPECT_EQ (env.type, typeEnv);
    EXPECT_EQ (env.role, roleAmpEnv);
    EXPECT_EQ (juce::Point<float> (env.x, env.y), juce::Point<float> (5, 1));
    // The new module takes the patch's next free id, not the one the removed AMP ENV had.
    EXPECT_EQ (env.id, before.patches[0].next);
    EXPECT_EQ (env.p[0], getModuleSpec (typeEnv).params[0].def);
    EXPECT_EQ (lastStep(), "ADD  ENV");
    EXPECT_EQ (statusLines.joinIntoString ("/"), "ADD  |  ENV  |  THE FRONT'S AMP ENV AGAIN");
    EXPECT_TRUE (publishedIsCurrent());

    statusLines.clear();
    view->addMenuChosen ({ 5, 1 }, typeMix + 1);   // taken now: the rings find the next cell
    // A new lookup: this add may have moved the vector's storage, so `env` must not be read from
    // here on.
    const auto& mix = shown().modules.back();
    EXPECT_EQ (mix.role, roleNone);
    EXPECT_EQ (juce::Point<float> (mix.x, mix.y), juce::Point<float> (4, 1));
    EXPECT_EQ (lastStep(), "ADD  MIX");
    EXPECT_EQ (statusLines.joinIntoString ("/"), "ADD  |  MIX  |  PATCH IT IN");

    ASSERT_TRUE (undo());
    ASSERT_TRUE (undo());
    EXPECT_TRUE (processor->rack == before);
}

TEST_F (RackMenus, AddingChecksTheLayerAndTheFloorAgainWhenTheChoiceArrives)
{
    // The menu opened with room; the layer filled while it was open.
    click ({ 700, 300 }, rightButton());
    ASSERT_EQ (view->menus.size(), 1u);
    // The menu was built while there was room, so the handler has to check the limit again itself
    // and cannot rely on what held when the menu opened.
    fill (32);
    const auto before = processor->rack;
    lastMenu().chosen (typeMix + 1);
    EXPECT_TRUE (processor->rack == before);
    EXPECT_EQ (statusLines.joinIntoString ("/"), "DI RAZUR  |  32 MODULES IS THE MOST A LAYER HOLDS");

    restart();
    const auto full = floorOfFilters();
    view->addMenuChosen ({ 2, 2 }, typeVca + 1);
    EXPECT_TRUE (processor->rack == full);
    EXPECT_EQ (statusLines.joinIntoString ("/"), "DI RAZUR  |  NO ROOM LEFT ON THE FLOOR");

    // Valid results run from 1 to kNumModuleTypes. These are a dismissal, a negative number and
    // one past the last type, which would otherwise index outside the catalogue.
    for (const int result : { 0, -4, kNumModuleTypes + 1 })
        view->addMenuChosen ({ 2, 2 }, result);
    EXPECT_TRUE (processor->rack == full);
    EXPECT_EQ (steps(), 0);
}

TEST_F (RackMenus, TheAddMenuOpensAtTheClickedPoint)
{
    juce::Component parent;
    parent.addAndMakeVisible (*view);
    view->setTopLeftPosition (20, 30);
    view->showAddMenu ({ 700.7f, 300.2f });
    ASSERT_EQ (view->menus.size(), 1u);
    const auto& options = lastMenu().options;
    // The point loses its fraction before the view's position is added: 700 + 20 = 720 and 300 +
    // 30 = 330. Rounding 700.7 would have given 721. The parent is not on the desktop, so its own
    // coordinates serve as the screen's.
    EXPECT_EQ (options.getTargetScreenArea(), juce::Rectangle<int> (720, 330, 1, 1));
    // The fixture owns the view, so it is detached before the parent goes out of scope.
    parent.removeChildComponent (view.get());
}

//==============================================================================
// The choice menu.

TEST_F (RackMenus, TheChoiceMenuListsTheKnobsNamesAndTicksTheCurrentOne)
{
    EXPECT_EQ (lines (view->choiceMenu (lfoId, 0)),
               juce::StringArray ({ "LFO  WAVE", "SINE *", "TRIANGLE", "SAW", "RAMP", "SQUARE", "S&H", "DRIFT" }));

    // The OSC's WAVE lists the waves of the front's mode.
    processor->setParameterPlain (frontRow (rowOscMode), 3.0f);
    // Choice values count from 0, so 2 ticks the third entry, "1 : 1.5".
    processor->setParameterPlain (frontRow (rowOscWave), 2.0f);
    EXPECT_EQ (lines (view->choiceMenu (oscId, 1)),
               juce::StringArray ({ "OSC  WAVE", "1 : 0.5", "1 : 1", "1 : 1.5 *", "1 : 2", "1 : 3", "1 : 4", "1 : 7", "1 : 9" }));
    EXPECT_EQ (inspectMenu (view->choiceMenu (oscId, 1))[4].id, 4);
    EXPECT_TRUE (inspectMenu (view->choiceMenu (77, 0)).empty());
}

TEST_F (RackMenus, AChoiceSetsTheFrontRowOrTheRackInOneNamedStep)
{
    // The front's OSC: its WAVE is the front row.
    view->choiceMenuChosen (oscId, 1, 4);
    // Id 4 stands for value 3; in the same way id 5 below sets 4 and id 7 sets 6.
    EXPECT_EQ (plain (frontRow (rowOscWave)), 3.0f);
    EXPECT_EQ (lastStep(), "OSC  WAVE");
    // The value went to the front parameter alone. The rack, with the OSC's stored knob in it, is
    // still the default one.
    EXPECT_TRUE (processor->rack == makeDefaultRack());

    view->choiceMenuChosen (filterId, 0, 5);
    EXPECT_EQ (plain (frontRow (rowFilterType)), 4.0f);
    EXPECT_EQ (lastStep(), "FILTER  TYPE");
    EXPECT_EQ (steps(), 2);

    // A module off the front: its own knob.
    const int lfo = place (typeLfo, 2, 2);
    view->choiceMenuChosen (lfo, 2, 7);
    EXPECT_EQ (module (lfo).p[2], 6.0f);
    EXPECT_EQ (lastStep(), "LFO  SYNC");
    EXPECT_TRUE (publishedIsCurrent());
    EXPECT_TRUE (statusLines.isEmpty());

    // The undos run backwards through the three choices: the LFO's own knob, then the filter type,
    // then the oscillator's wave. Parameter and rack changes therefore share one history.
    ASSERT_TRUE (undo());
    EXPECT_EQ (module (lfo).p[2], 0.0f);
    ASSERT_TRUE (undo());
    EXPECT_EQ (plain (frontRow (rowFilterType)), vuro::torvella::getParamSpec (frontRow (rowFilterType)).def);
    ASSERT_TRUE (undo());
    EXPECT_EQ (plain (frontRow (rowOscWave)), vuro::torvella::getParamSpec (frontRow (rowOscWave)).def);

    // A dismissal, a negative result and an unknown module must all leave the knob at the value
    // undo gave it.
    for (const int result : { 0, -1 })
        view->choiceMenuChosen (lfo, 2, result);
    view->choiceMenuChosen (77, 2, 3);
    EXPECT_EQ (module (lfo).p[2], 0.0f);
}
