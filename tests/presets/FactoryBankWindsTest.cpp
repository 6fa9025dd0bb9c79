/*
 * Checks the part of the main factory bank that is converted from the winds' sounds, both as the
 * bank holds it and through tv::convertWindPreset itself. Expected values are rebuilt here: every
 * wind row is copied to its main row and brought inside that row's range, then THE TORVELLA is
 * turned off and its lane 1 silenced. The bank tests compare names, categories, rows and racks
 * against that model in bank order. The remaining tests build small sounds with tl::B to show
 * which ones convert, how out of range values land and which name changes.
 */
#include "params/LayerBlock.h"
#include "params/LayerParams.h"
#include "params/MainParams.h"
#include "presets/FactoryBank.h"
#include "presets/LayerBank.h"
#include "presets/LayerBuilder.h"
#include "presets/WindConversion.h"

#include "PresetChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tv = vuro::torvella;
namespace tl = vuro::tolvane;

namespace
{
namespace row = tv::row;

/** The winds' sounds as the main bank lists them, from index 112 on: all but INIT and the FM
    sounds, with Cave Bass renamed (the main bank has a Cave Bass of its own). */
std::vector<vt::test::SoundEntry> convertedSounds()
{
    std::vector<vt::test::SoundEntry> list;
    for (const auto& e : vt::test::kWindSounds)
    {
        const std::string_view category (e.category);
        // Of the 42 wind sounds one is INIT and two are FM, which leaves the 39 the bank tests
        // expect.
        if (category == "INIT" || category == "FM")
            continue;
        list.push_back ({ std::string_view (e.name) == "Cave Bass" ? "Cueva Del Viento" : e.name, e.category });
    }
    return list;
}

float clamped (int mainRow, float value)
{
    const auto& spec = tv::getParamSpec (mainRow);
    // NaN has to be caught first: it compares false against both limits, so std::clamp would hand
    // it back unchanged. Infinities need no such care; minus infinity on a pan row gives that
    // row's minimum, -1.
    return std::isnan (value) ? spec.def : std::clamp (value, spec.min, spec.max);
}

/** What a converted preset must hold, worked out row by row. */
tv::ParamSet expectedValues (const tl::Preset& wind)
{
    // Main rows that no wind row maps to keep these defaults, so an unexpected write to one of
    // them shows as a difference.
    auto values = tv::makeDefaultParamSet();
    for (int i = 0; i < tl::kNumParams; ++i)
    {
        const int mainRow = tv::kLayerParamIndex[(size_t) i];
        values[(size_t) mainRow] = clamped (mainRow, wind.params[(size_t) i]);
    }

    values[row::torvellaOn] = 0.0f;
    vt::test::silenceLaneOne (values);
    return values;
}

void expectSameValues (const tv::ParamSet& actual, const tv::ParamSet& expected, const std::string& where)
{
    vt::test::expectSameRows (actual, expected, tv::getParamSpec, where, true);
}

//==============================================================================
TEST (FactoryBankWinds, ConvertedSoundsFollowTheMainSounds)
{
    const auto& bank = tv::getFactoryPresets();
    const auto kConverted = convertedSounds();
    ASSERT_EQ (kConverted.size(), 39u);
    ASSERT_EQ (bank.size(), (size_t) tv::kNumMainSounds + std::size (kConverted));

    for (size_t j = 0; j < std::size (kConverted); ++j)
    {
        const auto& p = bank[(size_t) tv::kNumMainSounds + j];
        EXPECT_EQ (p.name, juce::String (kConverted[j].name)) << "index " << tv::kNumMainSounds + (int) j;
        EXPECT_EQ (p.category, juce::String (kConverted[j].category)) << kConverted[j].name;
    }

    // The flag must flip exactly at kNumMainSounds: false for each sound below it, true from there
    // on.
    for (size_t i = 0; i < bank.size(); ++i)
        EXPECT_EQ (bank[i].fromWind, (int) i >= tv::kNumMainSounds) << bank[i].name;

    // Counts over the whole bank prove each name occurs once. Cueva Del Viento sits at 117 because
    // Cave Bass is index 6 in the winds' bank, becomes 5 once INIT is dropped, and 112 + 5 = 117.
    int caveBass = 0, cueva = 0;
    for (size_t i = 0; i < bank.size(); ++i)
    {
        caveBass += bank[i].name == "Cave Bass" ? 1 : 0;
        if (bank[i].name == "Cueva Del Viento")
        {
            ++cueva;
            EXPECT_EQ (i, 117u);
        }
    }
    EXPECT_EQ (caveBass, 1);
    EXPECT_EQ (bank[1].name, "Cave Bass");
    EXPECT_EQ (cueva, 1);
}

TEST (FactoryBankWinds, EveryConvertedSoundIsItsWindSoundRowByRow)
{
    // The winds' bank in order, less INIT and the FM sounds, lines up with indices 112..150.
    const auto& bank = tv::getFactoryPresets();
    size_t next = (size_t) tv::kNumMainSounds;

    for (const auto& wind : tl::getFactoryPresets())
    {
        if (wind.category == "INIT" || wind.category == "FM")
            continue;

        // Stops before the index below could run past the end when the bank is shorter than the
        // winds' list.
        ASSERT_LT (next, bank.size());
        const auto& p = bank[next++];
        const std::string where = p.name.toStdString();

        EXPECT_EQ (p.name, wind.name == "Cave Bass" ? juce::String ("Cueva Del Viento") : wind.name);
        EXPECT_EQ (p.category, wind.category);
        expectSameValues (p.values, expectedValues (wind), where);
        EXPECT_EQ (p.rack, wind.rack) << where;
        EXPECT_TRUE (p.fromWind);

        // The passes ran before: VOICES stays POLY 32 and OUT is the wind sound's own.
        EXPECT_EQ (p.values[row::voiceMode], 6.0f) << where;
        // Row 215 belongs to the wind table, so its value is clamped to the main table's OUT range
        // before comparing.
        EXPECT_EQ (p.values[row::output], clamped (row::output, wind.params[215])) << where;
        EXPECT_EQ (p.values[row::torvellaOn], 0.0f) << where;
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ (p.values[(size_t) row::lfoOn (n)], 0.0f) << where << ", LFO " << n + 1;
    }
    // Ending exactly at the bank's size shows that no extra sound follows the converted ones.
    EXPECT_EQ (next, bank.size());
}

TEST (FactoryBankWinds, CuevaDelViento)
{
    const auto& p = tv::getFactoryPresets()[117];
    ASSERT_EQ (p.name, "Cueva Del Viento");
    EXPECT_EQ (p.category, "BASS");
    EXPECT_EQ (p.values[row::wind (0, tl::rowOn)], 1.0f);   // NORTE on, as the winds' table starts it
    EXPECT_EQ (p.values[row::wind (0, tl::rowCutoff)], 180.0f);
    EXPECT_EQ (p.values[row::wind (0, tl::rowOctave)], -1.0f);
    EXPECT_EQ (p.values[row::spaceOn], 0.0f);
    EXPECT_EQ (p.values[row::torvellaOn], 0.0f);
    EXPECT_EQ (p.values[row::laneDest (0)], 0.0f);
    EXPECT_EQ (p.values[row::voiceMode], 6.0f);   // a BASS here does not start MONO

    ASSERT_EQ (p.rack.morphs.size(), 1u);
    // The fields run wind, module id, parameter, morph, range. Here morph index 1 moves parameter
    // 4 of NORTE's module 6, the filter, by a range of 0.2.
    const tl::MorphTarget target { 0, 6, 4, 1, 0.2f };
    EXPECT_EQ (p.rack.morphs[0], target);
    for (int l = 0; l < tl::kNumLayers; ++l)
        EXPECT_EQ (p.rack.patches[(size_t) l], tl::makeDefaultPatch()) << "wind " << l;
}

//==============================================================================
struct SkipCase
{
    const char* what;
    const char* category;
    std::function<void (tl::B&)> write;
    bool converted;
};

// A sound is left out when its category is exactly INIT or FM, or when a wind that is on plays in
// FM. On means at least 0.5, and the mode is cut to a whole number, so 3.7 is FM (3) and 2.99 is
// not (2). NORTE starts on, which is why several cases set only its mode.
TEST (FactoryBankWinds, WhichSoundsConvert)
{
    const SkipCase cases[] = {
        { "a plain PAD", "PAD", [] (tl::B&) {}, true },
        { "INIT", "INIT", [] (tl::B&) {}, false },
        { "the FM category without FM", "FM", [] (tl::B& b) { b.set ("l1OscMode", 0); }, false },
        { "NORTE on in FM", "BASS", [] (tl::B& b) { b.set ("l1OscMode", 3); }, false },
        { "NORTE off, SUR on in FM", "PAD", [] (tl::B& b) { b.set ("l1On", 0).set ("l2On", 1).set ("l2OscMode", 3); }, false },
        { "PONIENTE on in FM", "WINDS", [] (tl::B& b) { b.set ("l4On", 1).set ("l4OscMode", 3); }, false },
        { "the only FM wind off", "PAD", [] (tl::B& b) { b.set ("l2On", 0).set ("l2OscMode", 3); }, true },
        { "NORTE off in FM", "PAD", [] (tl::B& b) { b.set ("l1On", 0).set ("l1OscMode", 3); }, true },
        { "ON at one half counts as on", "PAD", [] (tl::B& b) { b.set ("l3On", 0.5f).set ("l3OscMode", 3); }, false },
        { "ON just under one half", "PAD", [] (tl::B& b) { b.set ("l3On", 0.49f).set ("l3OscMode", 3); }, true },
        { "the mode truncated to FM", "PAD", [] (tl::B& b) { b.set ("l1OscMode", 3.7f); }, false },
        { "the mode truncated to SAMPLE", "PAD", [] (tl::B& b) { b.set ("l1OscMode", 2.99f); }, true },
        { "lower case category", "fm", [] (tl::B&) {}, true },
    };

    for (const auto& c : cases)
    {
        tl::B b ("Sound", c.category);
        c.write (b);
        // A mistyped id would leave the default in place and let a case pass for the wrong reason.
        ASSERT_EQ (b.misses, 0) << c.what;
        const auto converted = tv::convertWindPreset (b);
        EXPECT_EQ (converted.has_value(), c.converted) << c.what;
    }
}

TEST (FactoryBankWinds, AConvertedSoundPlaysTheWindsAlone)
{
    // A BASS wind sound with values off every range: each lands inside its main row.
    tl::B b ("Cave Bass", "BASS");
    b.set ("l1Cutoff", 99999.0f).set ("l1Level", -3.0f).set ("tempo", 500.0f).set ("output", 40.0f);
    b.set ("l2Pan", -std::numeric_limits<float>::infinity()).set ("spaceDecay", std::numeric_limits<float>::quiet_NaN());
    b.set ("hold", 1.0f).set ("echoOn", 1.0f).set ("width", 1.5f).set ("balundaPadY", 0.25f).set ("l3On", 1.0f);
    // The added module gives the rack something to carry over; a default rack would compare equal
    // even if the conversion dropped it.
    b.layer = 2;
    b.add (tl::typeRing, 4, 4);
    ASSERT_EQ (b.misses, 0);

    const auto p = tv::convertWindPreset (b);
    ASSERT_TRUE (p.has_value());
    EXPECT_EQ (p->name, "Cueva Del Viento");
    EXPECT_EQ (p->category, "BASS");
    EXPECT_TRUE (p->fromWind);
    EXPECT_EQ (p->rack, b.rack);

    EXPECT_EQ (p->values[row::wind (0, tl::rowCutoff)], tv::getParamSpec (row::wind (0, tl::rowCutoff)).max);
    EXPECT_EQ (p->values[row::wind (0, tl::rowLevel)], 0.0f);
    EXPECT_EQ (p->values[row::tempo], 240.0f);
    EXPECT_EQ (p->values[row::output], 12.0f);
    EXPECT_EQ (p->values[row::wind (1, tl::rowPan)], -1.0f);
    EXPECT_EQ (p->values[row::spaceDecay], tv::getParamSpec (row::spaceDecay).def);
    EXPECT_EQ (p->values[row::hold], 1.0f);
    EXPECT_EQ (p->values[row::echoOn], 1.0f);
    EXPECT_EQ (p->values[row::width], 1.5f);
    EXPECT_EQ (p->values[row::balundaPadY], 0.25f);
    EXPECT_EQ (p->values[row::wind (2, tl::rowOn)], 1.0f);

    // THE TORVELLA: off, lane 1 silent, POLY 32 whatever the category, every other row at rest.
    auto expected = tv::makeDefaultParamSet();
    expected[row::torvellaOn] = 0.0f;
    vt::test::silenceLaneOne (expected);
    // Walks the rows ahead of the winds. Those the winds also write, HOLD, ECHO to SPACE and WIDTH
    // to TEMPO, are skipped; the others must hold their defaults apart from the two changes above.
    for (int r = 0; r < row::firstWind; ++r)
    {
        const bool shared = r == row::hold || (r >= row::echoOn && r <= row::spaceLevel) || (r >= row::width && r <= row::tempo);
        if (! shared)
        {
            EXPECT_EQ (p->values[(size_t) r], expected[(size_t) r]) << "row " << r;
        }
    }
    EXPECT_EQ (p->values[row::spread], tv::getParamSpec (row::spread).def);   // SPREAD has no wind row
}

// The rename matches the whole name with its case, so a longer name or a lower case one passes
// through as it is.
TEST (FactoryBankWinds, OtherNamesAreKept)
{
    tl::B b ("Cave Bass 2", "BASS");
    EXPECT_EQ (tv::convertWindPreset (b)->name, "Cave Bass 2");
    tl::B c ("cave bass", "BASS");
    EXPECT_EQ (tv::convertWindPreset (c)->name, "cave bass");
}
} // namespace
