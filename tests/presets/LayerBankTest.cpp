/*
 * Pins down the winds' factory bank and the builder that writes it. Two sounds are rebuilt by
 * hand, rows and rack, and compared whole; the builder's steps are tried one at a time; other
 * tests walk the finished bank and hold each sound to the rows, modules, cables and morph targets
 * its kind may touch. Name sets list which sounds patch, which morph and which play SUR, and
 * several tests share them, so a sound that starts doing one of these needs its name there. The
 * bank's totals of rack changes and morph targets are fixed too.
 */
#include "params/LayerParams.h"
#include "presets/LayerBank.h"
#include "presets/LayerBuilder.h"
#include "presets/LayerSounds.h"
#include "rack/RackChecks.h"

#include "PresetChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace tl = vuro::tolvane;

namespace
{
const auto& kExpected = vt::test::kWindSounds;

/** The layer table's defaults with the listed rows written, each row's id checked on the way. */
tl::ParamSet listing (std::initializer_list<vt::test::SpotRow> rows)
{
    // Rows not listed stay at their defaults, so a comparison against the result also catches a
    // sound that writes a row it was not meant to.
    return vt::test::withRows (tl::makeDefaultParamSet(), tl::getParamSpec, rows);
}

void expectSameParams (const tl::ParamSet& actual, const tl::ParamSet& expected, const std::string& where)
{
    vt::test::expectSameRows (actual, expected, tl::getParamSpec, where);
}

const tl::Preset& presetAt (int index)
{
    // Indices count from INIT at 0. Each caller asserts the name before it compares the rest, so a
    // reordered bank fails on the name first.
    return tl::getFactoryPresets()[(size_t) index];
}

tl::Cable cable (int a, int ap, int b, int bp, float amount, int front = tl::frontNone)
{
    tl::Cable c;
    c.a = a;
    c.ap = ap;
    c.b = b;
    c.bp = bp;
    c.amount = amount;
    c.front = front;
    return c;
}

bool sameCable (const tl::Cable& l, const tl::Cable& r)
{
    // Every field has to match, the amount exactly, so a cable laid again with another amount
    // counts as a different cable. stepsOf relies on this.
    return l.a == r.a && l.ap == r.ap && l.b == r.b && l.bp == r.bp && l.amount == r.amount && l.muted == r.muted
        && l.front == r.front;
}

//==============================================================================
TEST (LayerBank, OrderNamesAndCategories)
{
    const auto& bank = tl::getFactoryPresets();
    ASSERT_EQ (bank.size(), std::size (kExpected));
    EXPECT_EQ (bank.size(), 42u);

    std::set<juce::String> names;
    for (size_t i = 0; i < bank.size(); ++i)
    {
        EXPECT_EQ (bank[i].name, juce::String (kExpected[i].name)) << "index " << i;
        EXPECT_EQ (bank[i].category, juce::String (kExpected[i].category)) << kExpected[i].name;
        EXPECT_TRUE (names.insert (bank[i].name).second) << bank[i].name;
    }
    // Both calls must return the same object, since presetAt hands out references into it.
    EXPECT_EQ (&tl::getFactoryPresets(), &bank);
}

TEST (LayerBank, InitIsTheTableAtRest)
{
    const auto& init = presetAt (0);
    ASSERT_EQ (init.name, "INIT");
    expectSameParams (init.params, tl::makeDefaultParamSet(), "INIT");
    EXPECT_EQ (init.rack, tl::makeDefaultRack());
    for (int l = 0; l < tl::kNumLayers; ++l)
        EXPECT_EQ (init.rack.patches[(size_t) l].next, 10);

    // NORTE on, the other winds off.
    EXPECT_EQ (init.params[0], 1.0f);
    // Each wind takes 48 rows and starts with its ON row, so the four stand at 0, 48, 96 and 144.
    EXPECT_EQ (init.params[48], 0.0f);
    EXPECT_EQ (init.params[96], 0.0f);
    EXPECT_EQ (init.params[144], 0.0f);
}

TEST (LayerBank, DoblezRowByRow)
{
    const auto expected = listing ({
        { 12, "l1OscMode", 0.0f }, { 13, "l1OscWave", 3.0f }, { 14, "l1OscPitch", 0.0f }, { 16, "l1OscShape", 0.5f },
        { 17, "l1OscDetune", 0.0f }, { 18, "l1OscMod", 0.0f }, { 22, "l1FltType", 1.0f }, { 23, "l1Cutoff", 2400.0f },
        { 24, "l1Res", 0.2f }, { 25, "l1FltDrive", 0.0f }, { 26, "l1FltEnv", 0.2f }, { 27, "l1FltKey", 0.5f },
        { 33, "l1AA", 10.0f }, { 34, "l1AD", 900.0f }, { 35, "l1AS", 0.8f }, { 36, "l1AR", 700.0f },
        { 37, "l1AVel", 0.4f }, { 38, "l1LfoWave", 1.0f }, { 39, "l1LfoRate", 0.25f }, { 40, "l1LfoSync", 0.0f },
        { 41, "l1LfoDest", 0.0f }, { 42, "l1LfoAmount", 0.6f }, { 209, "spaceOn", 1.0f }, { 210, "spaceType", 2.0f },
        { 211, "spaceSize", 0.5f }, { 212, "spaceDecay", 2.5f }, { 213, "spaceLevel", 0.2f },
    });

    // A FOLD between OSC and FILTER, its second input fed by the LFO, its FOLD on MORPH 1.
    auto rack = tl::makeDefaultRack();
    auto& norte = rack.patches[0];
    // makeModule takes the patch's next free id: the default modules hold 1 to 9, so FOLD becomes
    // 10 and next moves to 11.
    auto fold = tl::makeModule (norte, tl::typeFold, 2.0f, 2.0f, tl::roleNone);
    ASSERT_EQ (fold.id, 10);
    fold.p[0] = 3.0f;
    fold.p[1] = 0.1f;
    norte.modules.push_back (fold);
    // Makes sure the cable at position 1 is the one from OSC into FILTER before it is erased by
    // position; a reordered default patch would otherwise lose another cable.
    ASSERT_TRUE (sameCable (norte.cables[1], cable (3, 0, 6, 0, 1.0f)));
    norte.cables.erase (norte.cables.begin() + 1);
    norte.cables.push_back (cable (3, 0, 10, 0, 1.0f));
    norte.cables.push_back (cable (10, 0, 6, 0, 1.0f));
    norte.cables.push_back (cable (2, 0, 10, 1, 0.8f));
    rack.morphs.push_back ({ 0, 10, 0, 0, 0.4f });

    const auto& p = presetAt (28);
    ASSERT_EQ (p.name, "Doblez");
    EXPECT_EQ (p.category, "PATCH");
    expectSameParams (p.params, expected, "Doblez");
    EXPECT_EQ (p.rack, rack);

    const auto& built = p.rack.patches[0];
    // The counts follow from the steps above: 9 modules and 1 added make 10, and 12 cables less 1
    // plus 3 make 14.
    EXPECT_EQ (built.modules.size(), 10u);
    EXPECT_EQ (built.next, 11);
    EXPECT_EQ (built.cables.size(), 14u);
    for (const auto& c : built.cables)
        EXPECT_FALSE (c.a == 3 && c.b == 6 && c.front < 0) << "OSC still wired into FILTER";
    for (int l = 1; l < tl::kNumLayers; ++l)
        EXPECT_EQ (p.rack.patches[(size_t) l], tl::makeDefaultPatch());
}

TEST (LayerBank, CaveBassRowByRow)
{
    const auto expected = listing ({
        { 1, "l1Level", 0.85f }, { 2, "l1Pan", 0.0f }, { 3, "l1Octave", -1.0f }, { 6, "l1VoiceMode", 1.0f },
        { 7, "l1Voices", 1.0f }, { 8, "l1Unison", 1.0f }, { 9, "l1UniDetune", 0.2f }, { 10, "l1Glide", 40.0f },
        { 12, "l1OscMode", 0.0f }, { 13, "l1OscWave", 0.0f }, { 14, "l1OscPitch", 0.0f }, { 16, "l1OscShape", 0.5f },
        { 17, "l1OscDetune", 0.15f }, { 18, "l1OscMod", 0.0f }, { 22, "l1FltType", 2.0f }, { 23, "l1Cutoff", 180.0f },
        { 24, "l1Res", 0.35f }, { 25, "l1FltDrive", 0.5f }, { 26, "l1FltEnv", 0.45f }, { 27, "l1FltKey", 0.3f },
        { 29, "l1FA", 2.0f }, { 30, "l1FD", 260.0f }, { 31, "l1FS", 0.15f }, { 32, "l1FR", 220.0f },
        { 33, "l1AA", 2.0f }, { 34, "l1AD", 500.0f }, { 35, "l1AS", 0.85f }, { 36, "l1AR", 180.0f },
        { 37, "l1AVel", 0.3f }, { 38, "l1LfoWave", 0.0f }, { 39, "l1LfoRate", 5.0f }, { 40, "l1LfoSync", 0.0f },
        { 41, "l1LfoDest", 0.0f }, { 42, "l1LfoAmount", 0.0f }, { 209, "spaceOn", 0.0f },
    });

    auto rack = tl::makeDefaultRack();
    // In the default patch a module's id is its position plus one, so position 5 is id 6, the
    // filter that the morph target below names. That target is the sound's only change to the
    // rack.
    ASSERT_EQ (rack.patches[0].modules[5].role, tl::roleFilter);
    ASSERT_EQ (rack.patches[0].modules[5].id, 6);
    rack.morphs.push_back ({ 0, 6, 4, 1, 0.2f });

    const auto& p = presetAt (6);
    ASSERT_EQ (p.name, "Cave Bass");
    EXPECT_EQ (p.category, "BASS");
    expectSameParams (p.params, expected, "Cave Bass");
    EXPECT_EQ (p.rack, rack);
}

//==============================================================================
TEST (LayerBank, BuilderStart)
{
    const tl::B b ("Name", "KEYS");
    EXPECT_EQ (b.name, "Name");
    EXPECT_EQ (b.category, "KEYS");
    expectSameParams (b.params, tl::makeDefaultParamSet(), "start");
    EXPECT_EQ (b.rack, tl::makeDefaultRack());
    // Steps land in wind 0, NORTE, until a sound sets layer; misses counts the steps that found
    // nothing to write to.
    EXPECT_EQ (b.layer, 0);
    EXPECT_EQ (b.misses, 0);
}

// Each wind numbers its own modules, so a sound has to set layer before it adds, and the id from
// add is good only within that wind. RING and DELAY take 10 and 11 in NORTE, then COMB starts
// again at 10 in SUR.
TEST (LayerBank, BuilderIdsCountPerWind)
{
    tl::B b ("x", "PATCH");
    EXPECT_EQ (b.add (tl::typeRing, 1, 1), 10);
    EXPECT_EQ (b.add (tl::typeDelay, 2, 1), 11);
    b.layer = 1;
    EXPECT_EQ (b.add (tl::typeComb, 3, 3), 10);

    const auto& sur = b.rack.patches[1];
    ASSERT_EQ (sur.modules.size(), 10u);
    const auto& comb = sur.modules.back();
    EXPECT_EQ (comb.type, tl::typeComb);
    EXPECT_EQ (comb.role, tl::roleNone);
    EXPECT_EQ (comb.x, 3.0f);
    EXPECT_EQ (comb.y, 3.0f);
    const auto& spec = tl::getModuleSpec (tl::typeComb);
    for (int k = 0; k < spec.numParams; ++k)
        EXPECT_EQ (comb.p[(size_t) k], spec.params[(size_t) k].def);
    EXPECT_EQ (sur.next, 11);
    EXPECT_EQ (b.rack.patches[0].next, 12);
    EXPECT_EQ (b.rack.patches[2].next, 10);
}

TEST (LayerBank, BuilderWiresWithoutChecking)
{
    tl::B b ("x", "PATCH");
    b.layer = 3;
    b.wire (99, 7, 1, 9, -2.5f);   // no such module or ports: laid all the same
    const auto& cables = b.rack.patches[3].cables;
    // The default patch holds 12 cables, so 13 shows that one was laid although module 99 does not
    // exist. Keeping cables on real modules and ports falls to the whole-bank tests below.
    ASSERT_EQ (cables.size(), 13u);
    EXPECT_TRUE (sameCable (cables.back(), cable (99, 7, 1, 9, -2.5f)));
    EXPECT_FALSE (cables.back().muted);
    EXPECT_EQ (b.rack.patches[0], tl::makeDefaultPatch());
}

TEST (LayerBank, BuilderUnwiresOnlyOrdinaryCables)
{
    tl::B b ("x", "PATCH");
    // The LFO already reaches OSC input 0 through the PITCH front cable; add an ordinary one
    // between the same ports, twice, around another cable.
    b.wire (2, 0, 3, 0, 0.5f).wire (5, 0, 8, 2, 1.0f).wire (2, 0, 3, 0, 0.25f);
    // unwire matches modules and ports, not the amount, so both the 0.5 and the 0.25 cable go in
    // one call.
    b.unwire (2, 0, 3, 0);

    auto expected = tl::makeDefaultPatch();
    expected.cables.push_back (cable (5, 0, 8, 2, 1.0f));
    EXPECT_EQ (b.rack.patches[0], expected);
    EXPECT_TRUE (sameCable (b.rack.patches[0].cables[7], cable (2, 0, 3, 0, 1.0f, tl::frontPitch)));

    // A pair that matches nothing changes nothing; a port must match too.
    b.unwire (3, 0, 6, 1).unwire (1, 0, 3, 1);
    EXPECT_EQ (b.rack.patches[0], expected);
    // Finding nothing to remove is not a miss, unlike a row id or parameter that is not there.
    EXPECT_EQ (b.misses, 0);
}

TEST (LayerBank, BuilderSetsModuleParameters)
{
    tl::B b ("x", "PATCH");
    b.setParam (9, 0, 0.0f);
    EXPECT_EQ (b.rack.patches[0].modules[8].p[0], 0.0f);

    const auto held = b.rack;
    b.setParam (42, 0, 1.0f);   // no module 42
    b.setParam (9, 12, 1.0f);   // no parameter 12
    b.setParam (9, -1, 1.0f);
    EXPECT_EQ (b.rack, held);
    EXPECT_EQ (b.misses, 3);
}

TEST (LayerBank, BuilderMorphTargets)
{
    tl::B b ("x", "MORPH");
    b.layer = 2;
    // morphM takes morph, module, parameter and range, while the target puts the wind first and
    // the morph fourth: 7, 55, 11, -1 becomes 2, 55, 11, 7, -1.
    b.morphM (7, 55, 11, -1.0f);   // not checked
    // morphRole finds the module in the current wind by its role, here id 7 for the amp envelope,
    // then stores the same kind of target.
    b.morphRole (tl::roleAmpEnv, 3, 2, 0.5f);
    ASSERT_EQ (b.rack.morphs.size(), 2u);
    EXPECT_EQ (b.rack.morphs[0], (tl::MorphTarget { 2, 55, 11, 7, -1.0f }));
    EXPECT_EQ (b.rack.morphs[1], (tl::MorphTarget { 2, 7, 2, 3, 0.5f }));
    EXPECT_EQ (b.misses, 0);

    // A wind without the role gets no target.
    b.layer = 1;
    auto& modules = b.rack.patches[1].modules;
    // Stripping the LFO role from SUR leaves nothing for morphRole to find: no target is added and
    // misses goes up by one. NORTE's LFO still has its role, so this also shows that the search
    // stays within one wind.
    for (auto& m : modules)
        if (m.role == tl::roleLfo)
            m.role = tl::roleNone;
    b.morphRole (tl::roleLfo, 0, 1, 0.3f);
    EXPECT_EQ (b.rack.morphs.size(), 2u);
    EXPECT_EQ (b.misses, 1);
}

TEST (LayerBank, BuilderWritesRowsById)
{
    tl::B b ("x", "PAD");
    b.set ("l2Cutoff", 500.0f).set ("echoLevel", 0.1f);
    EXPECT_EQ (b.params[48 + 23], 500.0f);
    EXPECT_EQ (b.params[208], 0.1f);

    const auto held = b.params;
    b.set ("l5Cutoff", 1.0f).set ("cutoff", 1.0f);   // the main table's ids are not layer rows
    expectSameParams (b.params, held, "unknown ids");
    EXPECT_EQ (b.misses, 2);
}

//==============================================================================
const std::set<juce::String> kRackEdits { "Granizo", "Zumbido Ddi Razur", "Hielo Partido", "Seis Pasos", "Doblez",
                                          "Voz Del Viento", "Bits Viejos", "Rueda", "Eco Corto", "Logica",
                                          "Cada Nota Su Viento" };
// These sounds must have at least one morph target and every other sound none; a name spelt unlike
// the bank's turns up as a failure on the real sound.
const std::set<juce::String> kMorphs { "Nieve Sobre Volcan", "Cave Bass", "Linterna", "Grito Lejano", "Doblez",
                                       "Voz Del Viento", "Bits Viejos", "Rueda", "Cuatro Vientos", "Mano Que Abre",
                                       "Presion" };
// SUR must be on in exactly these sounds, and only they may change its rows, 48 to 95.
const std::set<juce::String> kSur { "Nieve Sobre Volcan", "Ventisca Lenta", "Volcan Dormido", "Dos Vientos",
                                    "Norte Y Sur", "Cuatro Vientos" };

// Leaves p out, so a default module can still be recognised by id, type, place and role after its
// parameters were changed.
bool sameModuleButKnobs (const tl::Module& a, const tl::Module& b)
{
    return a.id == b.id && a.type == b.type && a.x == b.x && a.y == b.y && a.role == b.role;
}

// Runs each sound's writing function on a fresh builder and reads the misses it gathered. An
// unknown row id, module, parameter or role shows up here; morphM counts none for a module that is
// not there, so its targets are checked separately further down.
TEST (LayerBank, EverySoundResolvesEveryStep)
{
    for (const auto& sound : tl::getLayerSounds())
    {
        tl::B b (sound.name, sound.category);
        sound.voice (b);
        EXPECT_EQ (b.misses, 0) << sound.name;
    }
}

TEST (LayerBank, EveryRackIsSound)
{
    // Every cable joins ports its modules have; knobs, ids, roles and morph targets are valid.
    for (const auto& p : tl::getFactoryPresets())
    {
        vt::test::expectValidRack (p.rack, p.name.toStdString());
        for (const auto& patch : p.rack.patches)
        {
            EXPECT_LE (patch.modules.size(), 14u) << p.name;
            EXPECT_TRUE (patch.sample.isEmpty()) << p.name;
        }
    }
}

TEST (LayerBank, SoundsWriteOnlyWhatTheirKindAllows)
{
    const auto defaults = tl::makeDefaultParamSet();
    const auto defaultPatch = tl::makeDefaultPatch();

    for (const auto& p : tl::getFactoryPresets())
    {
        const std::string where = p.name.toStdString();
        const bool isInit = p.category == "INIT";

        for (int k = 0; k < tl::kNumParams; ++k)
        {
            if (p.params[(size_t) k] == defaults[(size_t) k])
                continue;

            // A changed row is refused unless a branch below lets it through, so rows outside
            // them, such as 203 or 214, must stay at their defaults in every sound. NORTE's range
            // starts at 1 because its ON row, 0, may not change either.
            bool allowed = false;
            if (k >= 1 && k < 48)
                allowed = ! isInit;                              // NORTE, ON left as it starts
            else if (k >= 48 && k < 96)
                allowed = kSur.count (p.name) == 1;              // SUR
            else if (k >= 96 && k < 192)
                allowed = p.name == "Cuatro Vientos";            // ORIENTE, PONIENTE
            else if (k == 202)
                allowed = p.name == "Granizo";                   // HOLD
            else if (k >= 204 && k <= 213)
                allowed = ! isInit;                              // ECHO, SPACE
            EXPECT_TRUE (allowed) << where << " writes " << tl::getParamSpec (k).id;
        }

        for (int l = 0; l < tl::kNumLayers; ++l)
        {
            const auto& patch = p.rack.patches[(size_t) l];
            const std::string in = where + ", wind " + std::to_string (l);

            // FM only in the FM sounds, whether from the front row or an added oscillator.
            if (p.category != "FM")
            {
                EXPECT_NE ((int) p.params[(size_t) (tl::kRowsPerWind * l + tl::rowOscMode)], 3) << in;
                for (const auto& m : patch.modules)
                    EXPECT_FALSE (m.type == tl::typeOsc && (int) m.p[0] == 3) << in << ", module " << m.id;
            }

            if (kRackEdits.count (p.name) == 0)
            {
                ASSERT_EQ (patch.modules.size(), defaultPatch.modules.size()) << in;
                for (size_t i = 0; i < patch.modules.size(); ++i)
                {
                    EXPECT_TRUE (sameModuleButKnobs (patch.modules[i], defaultPatch.modules[i])) << in;
                    // This sound turns down the OUT level of two winds, so its knobs are checked
                    // in TheWindsEachSoundPlays instead.
                    if (p.name != "Cuatro Vientos")
                    {
                        EXPECT_EQ (patch.modules[i].p, defaultPatch.modules[i].p) << in << ", module " << i + 1;
                    }
                }
                // Two patches given nothing but cables let the patch comparison judge the wiring
                // alone; whole patches would also compare the knobs, which differ in Cuatro
                // Vientos.
                tl::Patch cablesOnly, defaultCables;
                cablesOnly.cables = patch.cables;
                defaultCables.cables = defaultPatch.cables;
                EXPECT_EQ (cablesOnly, defaultCables) << in;
            }
        }

        if (kMorphs.count (p.name) == 0)
        {
            EXPECT_TRUE (p.rack.morphs.empty()) << where;
        }
    }
}

//==============================================================================
/** What a sound did to the default rack, read back from the finished preset: modules added,
    cables laid and removed, module parameters set away from where they started. */
struct RackSteps
{
    int additions = 0;
    int cables = 0;
    // Counts ordinary default cables only; a missing front cable is a failure, not a removal.
    int removals = 0;
    int settings = 0;
};

// Compares a patch with the default one and counts the differences, so a step that leaves things
// as they were, such as setting a knob to its default, is not counted. For Doblez's NORTE it gives
// 1 addition, 3 cables and 1 removal; an untouched wind gives zeros.
RackSteps stepsOf (const tl::Patch& patch, const std::string& where)
{
    const auto start = tl::makeDefaultPatch();
    RackSteps steps;

    // The default modules stay first, in place; the rest were added.
    EXPECT_GE (patch.modules.size(), start.modules.size()) << where;
    for (size_t i = 0; i < patch.modules.size(); ++i)
    {
        const auto& m = patch.modules[i];
        if (i < start.modules.size())
        {
            EXPECT_TRUE (sameModuleButKnobs (m, start.modules[i])) << where;
            for (size_t k = 0; k < m.p.size(); ++k)
                steps.settings += m.p[k] != start.modules[i].p[k] ? 1 : 0;
        }
        else
        {
            ++steps.additions;
            EXPECT_EQ (m.role, tl::roleNone) << where << ", module " << m.id;
            // An added module has no counterpart in the default patch, so its knobs are measured
            // against the defaults in its spec instead.
            const auto& spec = tl::getModuleSpec (m.type);
            for (int k = 0; k < spec.numParams; ++k)
                steps.settings += m.p[(size_t) k] != spec.params[(size_t) k].def ? 1 : 0;
        }
    }

    // Whole cables are compared through sameCable: a default cable whose amount was changed would
    // count as one removal and one new cable.
    const auto has = [] (const tl::Patch& p, const tl::Cable& c)
    { return std::any_of (p.cables.begin(), p.cables.end(), [&c] (const tl::Cable& x) { return sameCable (x, c); }); };
    for (const auto& c : start.cables)
    {
        if (c.front >= 0)
        {
            EXPECT_TRUE (has (patch, c)) << where << ": a front cable went";
        }
        else if (! has (patch, c))
            ++steps.removals;
    }
    for (const auto& c : patch.cables)
        if (! has (start, c))
        {
            EXPECT_EQ (c.front, tl::frontNone) << where;
            ++steps.cables;
        }
    return steps;
}

TEST (LayerBank, TheRackStepsAddUp)
{
    RackSteps total;
    int morphs = 0;

    for (const auto& p : tl::getFactoryPresets())
    {
        RackSteps sound;
        for (int l = 0; l < tl::kNumLayers; ++l)
        {
            const auto s = stepsOf (p.rack.patches[(size_t) l], p.name.toStdString() + ", wind " + std::to_string (l));
            sound.additions += s.additions;
            sound.cables += s.cables;
            sound.removals += s.removals;
            sound.settings += s.settings;
        }
        total.additions += sound.additions;
        total.cables += sound.cables;
        total.removals += sound.removals;
        total.settings += sound.settings;
        morphs += (int) p.rack.morphs.size();

        // The sounds that patch do patch: each adds a module and lays a cable.
        if (kRackEdits.count (p.name) == 1)
        {
            EXPECT_GE (sound.additions, 1) << p.name;
            EXPECT_GE (sound.cables, 1) << p.name;
        }
        if (kMorphs.count (p.name) == 1)
        {
            EXPECT_GE (p.rack.morphs.size(), 1u) << p.name;
        }
    }

    // Totals over all the sounds and their four winds. One more module in any sound makes the
    // first 24, so a deliberate change to a patch has to change these numbers with it.
    EXPECT_EQ (total.additions, 23);
    EXPECT_EQ (total.cables, 38);
    EXPECT_EQ (total.removals, 10);
    EXPECT_EQ (total.settings, 49);
    EXPECT_EQ (morphs, 19);
}

TEST (LayerBank, EveryCableIsOneTheRackWouldLay)
{
    // Each ordinary cable, taken out and offered again, passes the rack's own connection rule:
    // both modules there, ports within their counts, no twin.
    for (const auto& p : tl::getFactoryPresets())
        for (int l = 0; l < tl::kNumLayers; ++l)
        {
            const auto& patch = p.rack.patches[(size_t) l];
            for (size_t i = 0; i < patch.cables.size(); ++i)
            {
                const auto& c = patch.cables[i];
                if (c.front >= 0)
                    continue;
                // Works on a copy with the one cable taken out: left in, it would be its own twin
                // and be refused. Erasing by position keeps a real duplicate in place, and that
                // one then makes canConnect refuse.
                auto without = patch;
                without.cables.erase (without.cables.begin() + (long) i);
                EXPECT_TRUE (tl::canConnect (without, c.a, c.ap, c.b, c.bp))
                    << p.name << ", wind " << l << ": " << c.a << ":" << c.ap << " > " << c.b << ":" << c.bp;
            }
        }
}

TEST (LayerBank, MorphTargetsMoveParametersTheirModulesHave)
{
    for (const auto& p : tl::getFactoryPresets())
        for (const auto& t : p.rack.morphs)
        {
            const auto* module = vt::test::findModule (p.rack.patches[(size_t) t.layer], t.module);
            ASSERT_NE (module, nullptr) << p.name;
            EXPECT_LT (t.param, tl::getModuleSpec (module->type).numParams) << p.name << ", module " << t.module;
        }
}

TEST (LayerBank, TheWindsEachSoundPlays)
{
    for (const auto& p : tl::getFactoryPresets())
    {
        const auto on = [&p] (int wind) { return p.params[(size_t) (tl::kRowsPerWind * wind)] >= 0.5f; };
        EXPECT_TRUE (on (0)) << p.name << ": NORTE plays in every sound";
        EXPECT_EQ (on (1), kSur.count (p.name) == 1) << p.name;
        EXPECT_EQ (on (2), p.name == "Cuatro Vientos") << p.name;
        EXPECT_EQ (on (3), p.name == "Cuatro Vientos") << p.name;
    }

    // "Cuatro Vientos" sets one knob: the OUT level of ORIENTE and PONIENTE, at 0 until the
    // morphs bring them in.
    const auto& cuatro = presetAt (36);
    ASSERT_EQ (cuatro.name, "Cuatro Vientos");
    for (int l = 0; l < tl::kNumLayers; ++l)
    {
        auto expected = tl::makeDefaultPatch();
        // These are winds 2 and 3, ORIENTE and PONIENTE; module 9 is at position 8 and its
        // parameter 0 is the level.
        if (l >= 2)
            expected.modules[8].p[0] = 0.0f;
        EXPECT_EQ (cuatro.rack.patches[(size_t) l], expected) << "wind " << l;
    }
    for (const auto& t : cuatro.rack.morphs)
    {
        EXPECT_GE (t.layer, 2);
        EXPECT_EQ (t.module, 9);
        EXPECT_EQ (t.param, 0);
        // With the level starting at 0, only a positive range lets the morph bring the wind in.
        EXPECT_GT (t.range, 0.0f);
    }
}

TEST (LayerBank, FmOnlyWhereItBelongs)
{
    // The FM sounds play a wind in OSC MODE FM with depth; no other sound does (the other
    // test of each sound's writes checks every wind and every added oscillator).
    int fmSounds = 0;
    for (const auto& p : tl::getFactoryPresets())
    {
        if (p.category != "FM")
            continue;
        ++fmSounds;
        bool fm = false;
        for (int l = 0; l < tl::kNumLayers; ++l)
        {
            // Points at the wind's first row, so the same offsets serve each wind: 0 is ON, 12 is
            // OSC MODE and 18 is the modulation depth.
            const float* wind = p.params.data() + tl::kRowsPerWind * l;
            fm = fm || (wind[0] >= 0.5f && (int) wind[12] == 3 && wind[18] > 0.0f && wind[19] > 0.0f);
        }
        EXPECT_TRUE (fm) << p.name;
    }
    // Without this count the test would also pass on a bank that had no FM sounds at all.
    EXPECT_EQ (fmSounds, 2);
}
} // namespace
