/*
 * Pins the layer engine's parameter table and the two mappings around it: wind rows to rack module
 * knobs, and main-table rows to the flat block the layers read. Expected rows are written out by
 * hand, so moving, renaming or redefaulting one fails here until the expectation is changed too.
 * NORTE's rows are checked in detail and the other winds are compared with them. The binding tests
 * then tie those rows to the default patch, and the block tests follow values from a main set
 * through the index map into layer order.
 */
#include "params/LayerBlock.h"
#include "params/LayerParams.h"
#include "params/MainParams.h"
#include "params/ModuleBindings.h"
#include "params/ModuleKnobs.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/RackModel.h"
#include "support/Allocations.h"

#include <gtest/gtest.h>

#include "TableChecks.h"

#include <cmath>
#include <set>

using namespace vuro::tolvane;

namespace
{
using Kind = ParamSpec::Kind;

using vt::test::ChoiceCase;
using vt::test::Spot;
using vt::test::words;

// NORTE serves as the pattern: its id and name are stripped of the wind part, then rebuilt for
// winds 1 to 3 and compared. Row 23 of wind 2 sits at 2 * 48 + 23 = 119 and must be "l3Cutoff".
TEST (LayerTable, WindRowsAreTheSameInEveryWindButForOn)
{
    for (int k = 0; k < kRowsPerWind; ++k)
    {
        const auto& norte = getParamSpec (k);
        // The prefixes are asserted, since the cuts below would give a meaningless key or label
        // without them.
        ASSERT_TRUE (norte.id.startsWith ("l1")) << k;
        ASSERT_TRUE (norte.name.startsWith ("NORTE ")) << k;
        const auto key = norte.id.substring (2);
        // Cuts at the first space, so a label of several words stays whole: "NORTE KEY LOW" gives
        // "KEY LOW".
        const auto label = norte.name.fromFirstOccurrenceOf (" ", false, false);

        for (int wind = 1; wind < kNumWinds; ++wind)
        {
            const auto& row = getParamSpec (wind * kRowsPerWind + k);
            EXPECT_EQ (row.id, "l" + juce::String (wind + 1) + key) << k;
            EXPECT_EQ (row.name, juce::String (kWindNames[(size_t) wind]) + " " + label) << k;
            EXPECT_EQ (row.kind, norte.kind) << row.id;
            EXPECT_EQ (row.min, norte.min) << row.id;
            EXPECT_EQ (row.max, norte.max) << row.id;
            EXPECT_EQ (row.centre, norte.centre) << row.id;
            EXPECT_EQ (row.unit, norte.unit) << row.id;
            EXPECT_EQ (row.choices, norte.choices) << row.id;
            // Offset 0 is the ON row, the one default that differs: NORTE starts on and the other
            // winds off.
            EXPECT_EQ (row.def, k == 0 ? 0.0f : norte.def) << row.id;
        }
    }
    EXPECT_EQ (getParamSpec (0).def, 1.0f);
}

// One wind's rows in full (NORTE, so the ON row starts on), then the shared rows.
const Spot spots[] = {
    { 0, "l1On", "NORTE ON", Kind::toggle, 0, 1, 1, 0, "" },
    { 1, "l1Level", "NORTE LEVEL", Kind::continuous, 0, 1, 0.8f, 0, "" },
    { 2, "l1Pan", "NORTE PAN", Kind::continuous, -1, 1, 0, 0, "" },
    { 3, "l1Octave", "NORTE OCTAVE", Kind::integer, -3, 3, 0, 0, "oct" },
    { 4, "l1KeyLow", "NORTE KEY LOW", Kind::integer, 0, 127, 0, 0, "" },
    { 5, "l1KeyHigh", "NORTE KEY HIGH", Kind::integer, 0, 127, 127, 0, "" },
    { 6, "l1VoiceMode", "NORTE VOICE", Kind::choice, 0, 2, 0, 0, "" },
    { 7, "l1Voices", "NORTE VOICES", Kind::integer, 1, 16, 8, 0, "" },
    { 8, "l1Unison", "NORTE UNISON", Kind::integer, 1, 4, 1, 0, "" },
    { 9, "l1UniDetune", "NORTE UNISON DETUNE", Kind::continuous, 0, 1, 0.25f, 0, "" },
    { 10, "l1Glide", "NORTE GLIDE", Kind::continuous, 0, 2000, 0, 250, "ms" },
    { 11, "l1Bend", "NORTE BEND", Kind::integer, 0, 24, 2, 0, "st" },
    { 12, "l1OscMode", "NORTE OSC MODE", Kind::choice, 0, 3, 0, 0, "" },
    { 13, "l1OscWave", "NORTE OSC WAVE", Kind::integer, 0, 7, 0, 0, "" },
    { 14, "l1OscPitch", "NORTE OSC PITCH", Kind::continuous, -36, 36, 0, 0, "st" },
    { 15, "l1OscFine", "NORTE OSC FINE", Kind::continuous, -100, 100, 0, 0, "ct" },
    { 16, "l1OscShape", "NORTE OSC SHAPE", Kind::continuous, 0, 1, 0.5f, 0, "" },
    { 17, "l1OscDetune", "NORTE OSC DETUNE", Kind::continuous, 0, 1, 0, 0, "" },
    { 18, "l1OscMod", "NORTE OSC MOD", Kind::continuous, 0, 1, 0, 0, "" },
    { 19, "l1OscLevel", "NORTE OSC LEVEL", Kind::continuous, 0, 1, 0.8f, 0, "" },
    { 20, "l1NoiseColour", "NORTE NOISE COLOUR", Kind::continuous, 0, 1, 0.3f, 0, "" },
    { 21, "l1NoiseLevel", "NORTE NOISE", Kind::continuous, 0, 1, 0, 0, "" },
    { 22, "l1FltType", "NORTE FILTER TYPE", Kind::choice, 0, 5, 1, 0, "" },
    { 23, "l1Cutoff", "NORTE CUTOFF", Kind::continuous, 20, 20000, 2400, 900, "Hz" },
    { 24, "l1Res", "NORTE RESONANCE", Kind::continuous, 0, 1, 0.2f, 0, "" },
    { 25, "l1FltDrive", "NORTE FILTER DRIVE", Kind::continuous, 0, 1, 0, 0, "" },
    { 26, "l1FltEnv", "NORTE FILTER ENV", Kind::continuous, -1, 1, 0.3f, 0, "" },
    { 27, "l1FltKey", "NORTE FILTER KEY", Kind::continuous, 0, 1, 0.5f, 0, "" },
    { 28, "l1FltVel", "NORTE FILTER VEL", Kind::continuous, 0, 1, 0.2f, 0, "" },
    { 29, "l1FA", "NORTE FILTER ATTACK", Kind::continuous, 0.5f, 20000, 2, 300, "ms" },
    { 30, "l1FD", "NORTE FILTER DECAY", Kind::continuous, 1, 20000, 500, 600, "ms" },
    { 31, "l1FS", "NORTE FILTER SUSTAIN", Kind::continuous, 0, 1, 0.3f, 0, "" },
    { 32, "l1FR", "NORTE FILTER RELEASE", Kind::continuous, 1, 20000, 400, 700, "ms" },
    { 33, "l1AA", "NORTE AMP ATTACK", Kind::continuous, 0.5f, 20000, 3, 300, "ms" },
    { 34, "l1AD", "NORTE AMP DECAY", Kind::continuous, 1, 20000, 600, 600, "ms" },
    { 35, "l1AS", "NORTE AMP SUSTAIN", Kind::continuous, 0, 1, 0.8f, 0, "" },
    { 36, "l1AR", "NORTE AMP RELEASE", Kind::continuous, 1, 20000, 350, 700, "ms" },
    { 37, "l1AVel", "NORTE AMP VEL", Kind::continuous, 0, 1, 0.4f, 0, "" },
    { 38, "l1LfoWave", "NORTE LFO WAVE", Kind::choice, 0, 6, 0, 0, "" },
    { 39, "l1LfoRate", "NORTE LFO RATE", Kind::continuous, 0.02f, 50, 2, 2, "Hz" },
    { 40, "l1LfoSync", "NORTE LFO SYNC", Kind::choice, 0, 11, 0, 0, "" },
    { 41, "l1LfoDest", "NORTE LFO DEST", Kind::choice, 0, 5, 1, 0, "" },
    { 42, "l1LfoAmount", "NORTE LFO AMOUNT", Kind::continuous, 0, 1, 0, 0, "" },
    { 43, "l1ArpOn", "NORTE ARP", Kind::toggle, 0, 1, 0, 0, "" },
    { 44, "l1ArpMode", "NORTE ARP MODE", Kind::choice, 0, 4, 0, 0, "" },
    { 45, "l1ArpRate", "NORTE ARP RATE", Kind::choice, 0, 5, 3, 0, "" },
    { 46, "l1ArpOct", "NORTE ARP OCTAVES", Kind::integer, 1, 4, 1, 0, "" },
    { 47, "l1ArpGate", "NORTE ARP GATE", Kind::continuous, 0.05f, 1, 0.5f, 0, "" },
    { 48, "l2On", "SUR ON", Kind::toggle, 0, 1, 0, 0, "" },
    { 96, "l3On", "ORIENTE ON", Kind::toggle, 0, 1, 0, 0, "" },
    { 144, "l4On", "PONIENTE ON", Kind::toggle, 0, 1, 0, 0, "" },
    { 191, "l4ArpGate", "PONIENTE ARP GATE", Kind::continuous, 0.05f, 1, 0.5f, 0, "" },
    { 192, "macro1", "MACRO 1", Kind::continuous, 0, 1, 0, 0, "" },
    { 193, "macro2", "MACRO 2", Kind::continuous, 0, 1, 0, 0, "" },
    { 194, "morph1Source", "MORPH 1 SOURCE", Kind::choice, 0, 7, 0, 0, "" },
    { 201, "morph8Source", "MORPH 8 SOURCE", Kind::choice, 0, 7, 7, 0, "" },
    { 202, "hold", "HOLD", Kind::toggle, 0, 1, 0, 0, "" },
    { 203, "tempo", "TEMPO", Kind::continuous, 40, 240, 110, 110, "BPM" },
    { 204, "echoOn", "ECHO", Kind::toggle, 0, 1, 0, 0, "" },
    { 205, "echoType", "ECHO TYPE", Kind::choice, 0, 3, 0, 0, "" },
    { 206, "echoTime", "ECHO TIME", Kind::choice, 0, 12, 8, 0, "" },
    { 207, "echoFeedback", "ECHO FEEDBACK", Kind::continuous, 0, 1, 0.45f, 0, "" },
    { 208, "echoLevel", "ECHO LEVEL", Kind::continuous, 0, 1, 0.3f, 0, "" },
    { 209, "spaceOn", "SPACE", Kind::toggle, 0, 1, 1, 0, "" },
    { 210, "spaceType", "SPACE TYPE", Kind::choice, 0, 5, 0, 0, "" },
    { 211, "spaceSize", "SPACE SIZE", Kind::continuous, 0, 1, 0.6f, 0, "" },
    { 212, "spaceDecay", "SPACE DECAY", Kind::continuous, 0.2f, 30, 3, 3, "s" },
    { 213, "spaceLevel", "SPACE LEVEL", Kind::continuous, 0, 1, 0.2f, 0, "" },
    { 214, "width", "WIDTH", Kind::continuous, 0, 2, 1, 0, "" },
    { 215, "output", "OUT", Kind::continuous, -24, 12, 0, 0, "dB" },
    { 216, "mixLock", "MIX LOCK", Kind::toggle, 0, 1, 0, 0, "" },
    { 217, "balundaOn", "BALUNDA", Kind::toggle, 0, 1, 0, 0, "" },
    { 218, "balundaPos", "BALUNDA POSITION", Kind::continuous, 0, 1, 0, 0, "" },
    { 219, "balundaRoute", "ROUTE", Kind::choice, 0, 6, 0, 0, "" },
    { 220, "balundaTide", "TIDE", Kind::toggle, 0, 1, 0, 0, "" },
    { 221, "balundaTideRate", "TIDE RATE", Kind::choice, 0, 8, 4, 0, "" },
    { 222, "balundaTideShape", "TIDE SHAPE", Kind::choice, 0, 3, 0, 0, "" },
    { 223, "balundaCrossing", "CROSSING", Kind::choice, 0, 8, 4, 0, "" },
    { 224, "balundaPad", "PAD", Kind::toggle, 0, 1, 0, 0, "" },
    { 225, "balundaPadX", "PAD X", Kind::continuous, 0, 1, 0, 0, "" },
    { 226, "balundaPadY", "PAD Y", Kind::continuous, 0, 1, 0, 0, "" },
};

// Each Spot reads index, id, name, kind, min, max, default, centre, unit, with a centre of 0 for
// rows that have none. Besides NORTE's 48 rows, 48, 96 and 144 catch a wrong stride between winds,
// and 191 = 3 * 48 + 47 pins the last wind row just before the shared rows start at 192.
TEST (LayerTable, SpotRows)
{
    vt::test::expectSpotRows (spots, getParamSpec);
}

// A choice row stores the position in its word list, so order matters as much as spelling: ECHO
// TIME's default of 8 means "1/8D", and a word put in before it would silently turn that default
// into "1/8".
TEST (LayerTable, ChoiceWords)
{
    const juce::StringArray morphSources = words ({ "WHEEL", "VELOCITY", "PRESSURE", "EXPRESSION", "MACRO 1", "MACRO 2", "KEY", "SUSTAIN" });
    const ChoiceCase cases[] = {
        { 6, words ({ "POLY", "MONO", "LEGATO" }) },
        { 12, words ({ "ANALOG", "TABLE", "SAMPLE", "FM" }) },
        { 22, words ({ "LP 12", "LP 24", "LADDER", "BP", "HP", "NOTCH" }) },
        { 38, words ({ "SINE", "TRIANGLE", "SAW", "RAMP", "SQUARE", "S&H", "DRIFT" }) },
        { 40, words ({ "FREE", "4 BAR", "2 BAR", "1 BAR", "1/2", "1/4", "1/8", "1/16", "1/32", "1/4T", "1/8T", "1/16T" }) },
        { 41, words ({ "OFF", "PITCH", "CUTOFF", "SHAPE", "AMP", "PAN" }) },
        { 44, words ({ "UP", "DOWN", "UP DOWN", "RANDOM", "AS PLAYED" }) },
        { 45, words ({ "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32" }) },
        { 194, morphSources },
        { 201, morphSources },
        { 205, words ({ "TAPE", "DIGITAL", "BUCKET", "REVERSE" }) },
        { 206, words ({ "1/64", "1/32T", "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8", "1/8D", "1/4T", "1/4", "1/2", "1 BAR" }) },
        { 210, words ({ "HALL", "ROOM", "PLATE", "SPRING", "SHIMMER", "CLOUD" }) },
        { 219, words ({ "2 SHORES", "3 SHORES", "4 SHORES", "5 SHORES", "6 SHORES", "7 SHORES", "8 SHORES" }) },
        { 221, words ({ "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS", "32 BARS", "64 BARS" }) },
        { 222, words ({ "SINE", "RAMP", "STEP", "HOLD" }) },
        { 223, words ({ "CUT", "1/16", "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS" }) },
    };

    vt::test::expectChoiceWords (cases, getParamSpec);

    // Each morph group starts on its own source.
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ (getParamSpec (194 + n).def, (float) n) << n;
}

// Describes the 48 bindings as runs in which the role stays the same and the parameter climbs by
// one per row. A role of -1 marks a run with no module behind it.
TEST (ModuleBindings, RunsOfRoleAndParameter)
{
    struct Run
    {
        int first, last, role, firstParam;
    };
    // The LFO is split: rows 38 to 40 take parameters 0 to 2 of role 7, LFO DEST at 41 is unbound,
    // and row 42 carries on with parameter 3.
    const Run runs[] = {
        { 0, 11, -1, -1 }, { 12, 19, 1, 0 }, { 20, 21, 2, 0 }, { 22, 28, 3, 0 }, { 29, 32, 4, 0 },
        { 33, 37, 5, 0 },  { 38, 40, 7, 0 }, { 41, 41, -1, -1 }, { 42, 42, 7, 3 }, { 43, 47, -1, -1 },
    };

    int covered = 0, bound = 0;
    for (const auto& run : runs)
        for (int k = run.first; k <= run.last; ++k, ++covered)
        {
            EXPECT_EQ (kBindings[(size_t) k].role, run.role) << k;
            EXPECT_EQ (kBindings[(size_t) k].param, run.role < 0 ? -1 : run.firstParam + k - run.first) << k;
            bound += run.role < 0 ? 0 : 1;
        }
    EXPECT_EQ (covered, kRowsPerWind);
    EXPECT_EQ (bound, 30);

    // A role and parameter pair may appear once only, otherwise the way back from a module knob to
    // its row would have two answers. Unbound rows share -1 and are passed over.
    std::set<std::pair<int, int>> seen;
    for (const auto& b : kBindings)
    {
        if (b.role >= 0)
        {
            EXPECT_TRUE (seen.insert ({ b.role, b.param }).second) << b.role << "/" << b.param;
        }
    }
}

// Pairs without a row must answer -1. The pair -1, -1 matters most: unbound rows hold just those
// values in kBindings, so a plain search for them would find row 0 instead of reporting nothing.
TEST (ModuleBindings, WayBackFromModuleToRow)
{
    const struct
    {
        int role, param, row;
    } cases[] = {
        { 3, 1, 23 },   // FILTER CUTOFF
        { 7, 3, 42 },   // LFO AMOUNT
        { 1, 0, 12 },   // OSC MODE
        { 5, 4, 37 },   // AMP ENV VEL
        { 4, 4, -1 },   // FILTER ENV VEL has no row
        { 7, 4, -1 },   // LFO KEY RESET
        { 7, 5, -1 },   // LFO PHASE
        { 0, 0, -1 },   // KEYBOARD
        { 6, 0, -1 },   // VCA
        { 8, 0, -1 },   // OUT
        { -1, -1, -1 }, // no role
        { 3, -1, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (findBoundRow (c.role, c.param), c.row) << c.role << "/" << c.param;

    // Keeps findBoundRow usable in constant expressions; giving up constexpr would break the build
    // here.
    static_assert (findBoundRow (3, 1) == 23);

    for (int k = 0; k < kRowsPerWind; ++k)
    {
        if (kBindings[(size_t) k].role >= 0)
        {
            EXPECT_EQ (findBoundRow (kBindings[(size_t) k].role, kBindings[(size_t) k].param), k);
        }
    }
}

// Takes the first module with the role, or nullptr when the patch has none. The pointer leads into
// patch.modules, so the patch has to outlive it and its module list must not change meanwhile.
const Module* moduleWithRole (const Patch& patch, int role)
{
    for (const auto& m : patch.modules)
        if (m.role == role)
            return &m;
    return nullptr;
}

// Compares each bound row with the knob it stands for, in the four winds. Range, centre, unit and
// kind come from the module's catalogue spec, while the default comes from the module as the
// default patch sets it up.
TEST (ModuleBindings, BoundRowsAreTheirModulesKnob)
{
    const auto patch = makeDefaultPatch();

    for (int k = 0; k < kRowsPerWind; ++k)
    {
        const auto& b = kBindings[(size_t) k];
        if (b.role < 0)
            continue;

        const auto* module = moduleWithRole (patch, b.role);
        ASSERT_NE (module, nullptr) << k;
        const auto& spec = getModuleSpec (module->type).params[(size_t) b.param];

        for (int wind = 0; wind < kNumWinds; ++wind)
        {
            const auto& row = getParamSpec (wind * kRowsPerWind + k);
            EXPECT_EQ (row.min, spec.min) << row.id;
            EXPECT_EQ (row.max, spec.max) << row.id;
            EXPECT_EQ (row.centre, spec.centre) << row.id;
            EXPECT_EQ (row.unit, spec.unit) << row.id;
            EXPECT_EQ (row.def, module->p[(size_t) b.param]) << row.id;
            EXPECT_EQ (row.choices, getChoices (module->type, b.param)) << row.id;

            // ModuleParam kinds are translated to ParamSpec kinds by name, so nothing here relies
            // on the two having the same numbers. A kind that is none of the three named falls to
            // continuous.
            const int expectedKind = spec.kind == ModuleParam::choice    ? Kind::choice
                                   : spec.kind == ModuleParam::integer   ? Kind::integer
                                   : spec.kind == ModuleParam::toggle    ? Kind::toggle
                                                                         : Kind::continuous;
            EXPECT_EQ (row.kind, expectedKind) << row.id;

            // Turning the front knob and the module's knob is the same turn.
            if (row.kind == Kind::continuous)
            {
                // Spreads test values over the row's range, both ends included. For CUTOFF, p =
                // 0.1 gives 20 + 19980 * 0.1 = 2018 Hz, and both conversions must place it at the
                // same knob position.
                for (float p : { 0.0f, 0.1f, 0.37f, 0.5f, 0.81f, 1.0f })
                {
                    const float v = row.min + (row.max - row.min) * p;
                    EXPECT_NEAR (toKnob (wind * kRowsPerWind + k, v), modToKnob (module->type, b.param, v), 1.0e-6f)
                        << row.id << " at " << p;
                }
            }
        }
    }
}

// Guards the source of the envelope defaults. If the rows were filled from the catalogue spec,
// DECAY at row 30 would read 400 in place of 500 and SUSTAIN at 31 would read 0.7 in place of 0.3.
TEST (ModuleBindings, EnvelopeRowsStartFromTheDefaultPatchNotTheCatalogue)
{
    const auto& env = getModuleSpec (typeEnv);

    // FILTER ENV 2, 500, 0.3, 400 and AMP ENV 3, 600, 0.8, 350, 0.4, where a fresh ENV module
    // would start at 2, 400, 0.7, 300, 0.3.
    const struct
    {
        int row;
        float def;
    } cases[] = { { 29, 2 }, { 30, 500 }, { 31, 0.3f }, { 32, 400 }, { 33, 3 },
                  { 34, 600 }, { 35, 0.8f }, { 36, 350 }, { 37, 0.4f } };

    for (const auto& c : cases)
        EXPECT_EQ (getParamSpec (c.row).def, c.def) << c.row;

    // Shows that patch and catalogue really disagree; if they matched, the cases above would prove
    // nothing about which one was read.
    EXPECT_NE (getParamSpec (30).def, env.params[1].def);
    EXPECT_NE (getParamSpec (31).def, env.params[2].def);
    EXPECT_EQ (getParamSpec (30).centre, 600.0f);
    EXPECT_EQ (getParamSpec (34).centre, 600.0f);
}

// Follows the index map from layer row to main row and requires the same id, name and shape on
// both sides. Unit and default are left out since they may differ: ECHO FEEDBACK has "%" in the
// main table and no unit in the layer one, and SPACE DECAY starts at 4 there and at 3 here.
TEST (LayerBlock, EachLayerRowReadsTheMainRowOfItsId)
{
    using vuro::torvella::kLayerParamIndex;
    std::set<int> used;

    for (int i = 0; i < kNumParams; ++i)
    {
        const int m = kLayerParamIndex[(size_t) i];
        ASSERT_GE (m, 0) << i;
        ASSERT_LT (m, vuro::torvella::kNumParams) << i;
        // A main row met twice would mean two layer rows fed from the same value.
        EXPECT_TRUE (used.insert (m).second) << i;

        const auto& layer = getParamSpec (i);
        const auto& main = vuro::torvella::getParamSpec (m);
        EXPECT_EQ (main.id, layer.id) << i;
        EXPECT_EQ (main.name, layer.name) << i;
        EXPECT_EQ (main.kind, layer.kind) << i;
        EXPECT_EQ (main.min, layer.min) << i;
        EXPECT_EQ (main.max, layer.max) << i;
        EXPECT_EQ (main.centre, layer.centre) << i;
        EXPECT_EQ (main.choices, layer.choices) << i;
    }

    EXPECT_EQ (used.count (374), 0u);   // SPREAD is THE TORVELLA's alone
    // The shared rows don't sit at one fixed distance: 213 to 373 is 160 apart, 214 to 375 is 161
    // because SPREAD at 374 is stepped over, and TEMPO at 203 goes to 388, past PAD Y at 387.
    EXPECT_EQ (kLayerParamIndex[202], 352);
    EXPECT_EQ (kLayerParamIndex[203], 388);
    EXPECT_EQ (kLayerParamIndex[213], 373);
    EXPECT_EQ (kLayerParamIndex[214], 375);
    EXPECT_EQ (kLayerParamIndex[226], 387);
}

// Builds a block from the main defaults and compares it slot by slot with the layer engine's own
// defaults. The rows in differ are skipped by the loop and pinned on both sides afterwards, so a
// change to either table's value is noticed.
TEST (LayerBlock, DefaultSetGivesTheLayerDefaultsBarTheOnesTheTablesDisagreeOn)
{
    const auto block = vuro::torvella::makeLayerBlock (vuro::torvella::makeDefaultParamSet());
    const auto layerDefaults = makeDefaultParamSet();

    // NORTE starts off in the main set; SPACE starts off, with a longer decay and more level.
    const std::set<int> differ { 0, 209, 212, 213 };
    for (int i = 0; i < kNumParams; ++i)
    {
        if (differ.count (i) == 0)
        {
            EXPECT_EQ (block[(size_t) i], layerDefaults[(size_t) i]) << getParamSpec (i).id;
        }
    }

    EXPECT_EQ (block[0], 0.0f);
    EXPECT_EQ (layerDefaults[0], 1.0f);
    EXPECT_EQ (block[209], 0.0f);
    EXPECT_EQ (layerDefaults[209], 1.0f);
    EXPECT_EQ (block[212], 4.0f);
    EXPECT_EQ (layerDefaults[212], 3.0f);
    EXPECT_EQ (block[213], 0.3f);
    EXPECT_EQ (layerDefaults[213], 0.2f);
}

// Main rows are written and then read back at their layer slots: 413 + 23 = 436 arrives at slot
// 23, 614 at 201 and 376 at 215. Limits aren't applied on the way, so 99999 gets past CUTOFF's
// maximum of 20000 unchanged.
TEST (LayerBlock, CopiesPlainValuesWithoutClamping)
{
    auto values = vuro::torvella::makeDefaultParamSet();
    values[352] = 1.0f;       // HOLD
    values[376] = -7.5f;      // OUT
    values[377] = 1.0f;       // MIX LOCK
    values[374] = 0.123f;     // SPREAD, not part of the block
    values[413 + 23] = 99999.0f;   // out of range on purpose: the block carries it as it is
    values[614] = 3.0f;

    const auto block = vuro::torvella::makeLayerBlock (values);
    EXPECT_EQ (block[202], 1.0f);
    EXPECT_EQ (block[215], -7.5f);
    EXPECT_EQ (block[216], 1.0f);
    EXPECT_EQ (block[23], 99999.0f);
    EXPECT_EQ (block[201], 3.0f);
    // 0.123 is written to SPREAD alone, so finding it in a slot would mean the map had picked up
    // row 374.
    for (float v : block)
        EXPECT_NE (v, 0.123f);
}

// A hundred assemblies after the warm-up call must not touch the heap. The default set is also
// made before the counter exists, so its own allocations don't count.
TEST (LayerBlock, AssemblingItAllocatesNothing)
{
    const auto values = vuro::torvella::makeDefaultParamSet();
    vuro::torvella::makeLayerBlock (values);   // tables built before counting

    vt::test::AllocationCounter counter;
    // Reading a different slot each round and checking the sum afterwards keeps the results in
    // use, so the calls can't simply be optimised away.
    float sum = 0.0f;
    for (int i = 0; i < 100; ++i)
        sum += vuro::torvella::makeLayerBlock (values)[(size_t) (i % kNumParams)];
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_TRUE (std::isfinite (sum));
}
} // namespace
