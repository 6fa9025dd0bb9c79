/*
 * Pins the arithmetic between rack cells and pixels: where boxes, jacks and knobs stand, what lies
 * under a point, and which free cell or role a new module gets. The tests build small patches in
 * memory and compare plain function results with hand-worked numbers, without a view or a
 * processor. The hit scans are probed at points taken from the centre functions, which earlier
 * tests tie to literal pixels, so a layout error shows up there first. The order of modules inside
 * a patch counts too, since it settles which of two overlapping ones answers.
 */
#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/RackModel.h"
#include "ui/winds/RackGeometry.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace vuro::tolvane;
using namespace vuro::tolvane::ui;

namespace
{
// Fills a bare module without a patch, so a test can give it a fractional position or a type
// number past the catalogue.
Module at (int type, float column, float row, int id = 1)
{
    Module m;
    m.id = id;
    m.type = type;
    m.x = column;
    m.y = row;
    return m;
}

/** A patch with one-column modules (a VCA each) standing on the given cells. */
Patch standing (std::initializer_list<Cell> cells)
{
    Patch p;
    // The modules are appended one at a time because makeModule is handed the patch as it stands.
    // The search tests rely on the first one getting id 1.
    for (const auto c : cells)
        p.modules.push_back (makeModule (p, typeVca, (float) c.x, (float) c.y, roleNone));
    return p;
}

juce::String describe (std::optional<Cell> cell)
{
    // A missing cell becomes "none", so a table row can state either outcome as text.
    return cell ? juce::String (cell->x) + "," + juce::String (cell->y) : juce::String ("none");
}
} // namespace

TEST (RackGeometry, BoxesStandOnTheirCellsAndTakeTheirTypesWidth)
{
    struct Case
    {
        int type;
        float column, row;
        juce::Rectangle<float> box;
    };
    // A cell is 144 by 104 px and a box starts 4 px inside it: the LFO on (7, 3) stands at 7 * 144
    // + 4 = 1012 and 3 * 104 + 4 = 316. A box is 8 px narrower than its columns, so 136 px for one
    // and 288 - 8 = 280 px for two.
    const Case cases[] = {
        { typeVca, 0, 0, { 4, 4, 136, 96 } },
        { typeLfo, 7, 3, { 1012, 316, 136, 96 } },
        { typeOsc, 1, 0, { 148, 4, 280, 96 } },          // two columns: OSC, STEPS, FILTER
        { typeSteps, 3, 1, { 436, 108, 280, 96 } },
        { typeFilter, 6, 2, { 868, 212, 280, 96 } },
        { typeVca, 2.5f, 0.5f, { 364, 56, 136, 96 } },   // fractional while it is being moved
        { 99, 0, 0, { 4, 4, 136, 96 } },                  // a type past the catalogue reads as OUT
    };
    for (const auto& c : cases)
        EXPECT_EQ (moduleBox (at (c.type, c.column, c.row)), c.box) << "type " << c.type << " at " << c.column << "," << c.row;
}

TEST (RackGeometry, JacksRunDownBothSidesSeventeenPixelsApart)
{
    // Jack centres lie 6 px inside the side edge, the first 26 px below the top. The second output
    // of the wide box is therefore at x 436 + 280 - 6 = 710 and y 108 + 26 + 17 = 151.
    const juce::Rectangle<float> one { 4, 4, 136, 96 }, two { 436, 108, 280, 96 };
    EXPECT_EQ (inputJackCentre (one, 0), juce::Point<float> (10, 30));
    EXPECT_EQ (inputJackCentre (one, 2), juce::Point<float> (10, 64));
    EXPECT_EQ (outputJackCentre (one, 0), juce::Point<float> (134, 30));
    EXPECT_EQ (outputJackCentre (two, 1), juce::Point<float> (710, 151));
    EXPECT_EQ (inputJackCentre (two, 3), juce::Point<float> (442, 185));
}

TEST (RackGeometry, KnobGridHoldsThreeAcrossOneColumnAndEightAcrossTwo)
{
    const juce::Rectangle<float> one { 4, 4, 136, 96 }, two { 4, 4, 280, 96 };
    EXPECT_EQ (knobColumns (one), 3);
    EXPECT_EQ (knobColumns (two), 8);
    EXPECT_EQ (knobColumns ({ 0, 0, 60, 96 }), 1);   // never fewer than one

    struct Case
    {
        juce::Rectangle<float> box;
        int knob;
        juce::Point<float> centre;
    };
    // With 26 px kept free at each side, one column shares 136 - 52 = 84 px among three knobs, 28
    // px each, and two columns share 228 px among eight, 28.5 px each. The first centre is half a
    // share further in: 4 + 26 + 14 = 44, or 44.25 in the wide box.
    const Case cases[] = {
        { one, 0, { 44, 38 } },   { one, 2, { 100, 38 } }, { one, 3, { 44, 76 } },
        { one, 5, { 100, 76 } },  { one, 6, { 44, 114 } },   // a seventh knob hangs below the box
        { two, 0, { 44.25f, 38 } }, { two, 7, { 243.75f, 38 } }, { two, 8, { 44.25f, 76 } },
    };
    for (const auto& c : cases)
    {
        // Knobs fill a row before the next begins, 38 px lower: knob 5 of the narrow box has 5 / 3
        // = row 1 and 5 % 3 = column 2, which is (100, 76).
        const auto centre = knobCentre (c.box, c.knob);
        EXPECT_FLOAT_EQ (centre.x, c.centre.x) << "knob " << c.knob;
        EXPECT_FLOAT_EQ (centre.y, c.centre.y) << "knob " << c.knob;
    }
}

TEST (RackGeometry, HitEdgesFollowTheirRules)
{
    // The distance has to be strictly below 8 px, tried on both axes.
    const juce::Point<float> jack { 100, 100 };
    EXPECT_FALSE (onJack (jack, { 108, 100 }));   // exactly 8 px away is off the jack
    EXPECT_TRUE (onJack (jack, { 107.9f, 100 }));
    EXPECT_FALSE (onJack (jack, { 100, 92 }));
    EXPECT_TRUE (onJack (jack, { 100, 92.1f }));

    const juce::Point<float> knob { 44, 38 };
    struct Case
    {
        juce::Point<float> point;
        bool inside;
    };
    // The hit box is 30 by 26 px around the centre and half open: x runs from 44 - 15 = 29 up to,
    // but not including, 59, and y from 25 up to 51.
    const Case cases[] = {
        { { 29, 38 }, true },       // left edge inside
        { { 59, 38 }, false },      // right edge outside
        { { 58.9f, 38 }, true },
        { { 44, 25 }, true },       // top edge inside
        { { 44, 51 }, false },      // bottom edge outside
        { { 44, 50.9f }, true },
        { { 28.9f, 24.9f }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (inKnobHitBox (knob, c.point), c.inside) << c.point.x << "," << c.point.y;
}

TEST (RackGeometry, CellUnderAPointIsTheIntegerPartOfItsFloorPosition)
{
    // Cells tile the floor without gaps, so the margins around a box belong to its cell as well.
    // For (700, 300) the quotients are 700 / 144 = 4.86 and 300 / 104 = 2.88, cut to (4, 2).
    EXPECT_EQ (cellAt ({ 0, 0 }), Cell (0, 0));
    EXPECT_EQ (cellAt ({ 143.9f, 103.9f }), Cell (0, 0));
    EXPECT_EQ (cellAt ({ 144, 104 }), Cell (1, 1));
    EXPECT_EQ (cellAt ({ 1151, 415 }), Cell (7, 3));
    EXPECT_EQ (cellAt ({ 700, 300 }), Cell (4, 2));
}

TEST (RackGeometry, OverlappingModulesGiveJacksAndKnobsToTheEarlierAndTheBoxToTheLater)
{
    // Two VCAs on one cell, the second dragged there: the later one is drawn on top.
    Patch p;
    // makeModule keeps the position it is given even when the cell is taken, which is what lets
    // two modules be stacked here.
    p.modules.push_back (makeModule (p, typeVca, 2, 0, roleNone));
    p.modules.push_back (makeModule (p, typeVca, 2, 0, roleNone));
    const int first = p.modules[0].id, second = p.modules[1].id;
    const auto box = moduleBox (p.modules[0]);

    // Jack and knob scans answer with the first match in patch order and the module scan with the
    // last, so the same knob centre gives the first module's knob but the second module's box.
    EXPECT_EQ (inputAt (p, inputJackCentre (box, 1)), (Jack { first, 1 }));
    EXPECT_EQ (outputAt (p, outputJackCentre (box, 0)), (Jack { first, 0 }));
    EXPECT_EQ (knobAt (p, knobCentre (box, 1)), (KnobRef { first, 1 }));
    EXPECT_EQ (moduleAt (p, knobCentre (box, 1)), second);

    // Half a cell apart: the overlap still belongs to the later box.
    p.modules[1].x = 2.5f;
    // The boxes now span x 292 to 428 and 364 to 500, so x 400 is in both and x 300 in the first
    // alone.
    EXPECT_EQ (moduleAt (p, { 400, 60 }), second);
    EXPECT_EQ (moduleAt (p, { 300, 60 }), first);
    EXPECT_EQ (moduleAt (p, { 300, 100 }), std::nullopt);   // the box is [y, y + 96)
    EXPECT_EQ (moduleAt (p, { 300, 99.9f }), first);
    EXPECT_EQ (moduleAt (p, { 700, 60 }), std::nullopt);
}

TEST (RackGeometry, InputsAndOutputsAreSeparateScans)
{
    Patch p;
    p.modules.push_back (makeModule (p, typeVca, 0, 0, roleNone));
    const auto box = moduleBox (p.modules[0]);

    EXPECT_EQ (inputAt (p, inputJackCentre (box, 0)), (Jack { 1, 0 }));
    EXPECT_EQ (outputAt (p, inputJackCentre (box, 0)), std::nullopt);
    EXPECT_EQ (inputAt (p, outputJackCentre (box, 0)), std::nullopt);
    // Only the ports the type has: a VCA has three inputs and one output.
    EXPECT_EQ (inputAt (p, inputJackCentre (box, 3)), std::nullopt);
    // The centre functions give a place even for a port the type lacks, so the scan itself has to
    // stop at the type's count.
    EXPECT_EQ (outputAt (p, outputJackCentre (box, 1)), std::nullopt);
    EXPECT_EQ (knobAt (p, knobCentre (box, 2)), std::nullopt);   // two knobs
}

TEST (RackGeometry, NewModulesTakeTheirFrontRoleWhileItIsFree)
{
    struct Case
    {
        const char* what;
        int type;
        std::initializer_list<int> rolesHeld;
        int role;
    };
    const Case cases[] = {
        { "OSC", typeOsc, {}, roleOsc },
        { "NOISE", typeNoise, {}, roleNoise },
        { "KEYBOARD", typeKeyboard, {}, roleKeyboard },
        { "LFO", typeLfo, {}, roleLfo },
        { "FILTER", typeFilter, {}, roleFilter },
        { "VCA", typeVca, {}, roleVca },
        { "OUT", typeOut, {}, roleOut },
        { "STEPS has no role", typeSteps, {}, roleNone },
        { "SINE has no role", typeSine, {}, roleNone },
        { "OSC taken", typeOsc, { roleOsc }, roleNone },
        { "OSC with another role taken", typeOsc, { roleFilter }, roleOsc },
        { "ENV, neither", typeEnv, {}, roleAmpEnv },
        { "ENV, AMP ENV taken", typeEnv, { roleAmpEnv }, roleFilterEnv },
        { "ENV, FILTER ENV taken", typeEnv, { roleFilterEnv }, roleAmpEnv },
        { "ENV, both taken", typeEnv, { roleAmpEnv, roleFilterEnv }, roleNone },
    };
    for (const auto& c : cases)
    {
        Patch p;
        // The roles are put on MIX modules to show that a role is taken whatever type of module
        // holds it.
        for (const int role : c.rolesHeld)
            p.modules.push_back (makeModule (p, typeMix, 0, 0, (Role) role));
        // A module of the same type without a role blocks nothing.
        p.modules.push_back (makeModule (p, (ModuleType) c.type, 4, 3, roleNone));
        EXPECT_EQ (roleFor (c.type, p), c.role) << c.what;
    }
}

TEST (RackGeometry, FreeCellSearchWalksItsRingsInOrder)
{
    struct Case
    {
        const char* what;
        Patch patch;
        Cell start;
        int width;
        // Id of a module the search treats as absent, so that a moved module does not block its
        // own cell; -1 matches none.
        int ignore;
        const char* found;
    };
    // Fills the 8 by 4 floor row by row, so modules[9] stands on row 1, column 1. Ignoring it
    // makes (1, 1) the one free cell.
    Patch full;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            full.modules.push_back (makeModule (full, typeVca, (float) c, (float) r, roleNone));

    Patch twoWide;
    twoWide.modules.push_back (makeModule (twoWide, typeFilter, 3, 1, roleNone));

    Patch halves;
    halves.modules.push_back (makeModule (halves, typeVca, 2.5f, 0, roleNone));   // counts as column 2
    halves.modules.push_back (makeModule (halves, typeVca, 3.5f, 1, roleNone));   // counts as column 4
    halves.modules.push_back (makeModule (halves, typeVca, 6, 2.5f, roleNone));   // counts as row 2

    // The search tries the start cell, then square rings around it, each read row by row from its
    // top left, skipping cells off the floor. Ring 2 around (3, 1) would begin on row -1, so its
    // first usable cell is (1, 0).
    const Case cases[] = {
        { "the start cell when free", {}, { 3, 1 }, 1, -1, "3,1" },
        { "ring 1 begins top left", standing ({ { 3, 1 } }), { 3, 1 }, 1, -1, "2,0" },
        { "then along the top row", standing ({ { 3, 1 }, { 2, 0 } }), { 3, 1 }, 1, -1, "3,0" },
        { "then the left side", standing ({ { 3, 1 }, { 2, 0 }, { 3, 0 }, { 4, 0 } }), { 3, 1 }, 1, -1, "2,1" },
        { "then the right side", standing ({ { 3, 1 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 2, 1 } }), { 3, 1 }, 1, -1, "4,1" },
        { "then the bottom row", standing ({ { 3, 1 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 2, 1 }, { 4, 1 } }), { 3, 1 }, 1, -1, "2,2" },
        { "ring 2 when ring 1 is full",
          standing ({ { 3, 1 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 2, 1 }, { 4, 1 }, { 2, 2 }, { 3, 2 }, { 4, 2 } }),
          { 3, 1 }, 1, -1, "1,0" },
        { "a module ignores itself", standing ({ { 3, 1 } }), { 3, 1 }, 1, 1, "3,1" },
        { "two columns never start in column 7", {}, { 7, 0 }, 2, -1, "6,0" },
        { "off the left edge is skipped", standing ({ { 0, 1 } }), { 0, 1 }, 1, -1, "0,0" },
        { "no row below the floor", standing ({ { 3, 3 }, { 2, 2 }, { 3, 2 }, { 4, 2 }, { 2, 3 }, { 4, 3 } }),
          { 3, 3 }, 1, -1, "1,1" },
        { "a two-column module blocks both its columns", twoWide, { 4, 1 }, 1, -1, "3,0" },
        { "a one-column search beside it", twoWide, { 5, 1 }, 1, -1, "5,1" },
        { "a two-column search overlapping it", twoWide, { 2, 1 }, 2, -1, "1,0" },
        { "x 2.5 stands on column 2", halves, { 2, 0 }, 1, -1, "1,0" },
        { "x 2.5 leaves column 3", halves, { 3, 0 }, 1, -1, "3,0" },
        { "x 3.5 stands on column 4", halves, { 4, 1 }, 1, -1, "3,0" },
        { "x 3.5 leaves column 3", halves, { 3, 1 }, 1, -1, "3,1" },
        { "y 2.5 stands on row 2", halves, { 6, 2 }, 1, -1, "5,1" },
        { "every cell taken", full, { 3, 1 }, 1, -1, "none" },
        { "every other cell taken", full, { 3, 1 }, 1, full.modules[9].id, "1,1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (describe (findFreeCell (c.patch, c.start.x, c.start.y, c.width, c.ignore)), juce::String (c.found)) << c.what;
}

TEST (RackGeometry, HalvesGoToTheEvenNeighbour)
{
    // The result is the nearest whole number, and only exact halves are drawn to the even one: 2.5
    // gives 2, but 2.51 gives 3.
    const std::pair<double, int> cases[] = { { 0.5, 0 }, { 1.5, 2 }, { 2.5, 2 }, { 3.5, 4 }, { -0.5, 0 }, { -1.5, -2 }, { 2.49, 2 }, { 2.51, 3 } };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ (nearestEven (value), expected) << value;
}
