#include "params/LayerParams.h"
#include "params/MainParams.h"
#include "presets/FactoryBank.h"
#include "presets/LayerBank.h"
#include "presets/LayerBuilder.h"
#include "presets/WindConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace tv = vuro::torvella;
namespace tl = vuro::tolvane;

namespace
{
struct Entry
{
    const char* name;
    const char* category;
};

// The winds' sounds as the main bank lists them, from index 112 on.
const Entry kConverted[] = {
    { "Nieve Sobre Volcan", "PAD" },
    { "Cuarto Frio", "PAD" },
    { "Ventisca Lenta", "PAD" },
    { "Hielo Negro", "PAD" },
    { "Alba Gris", "PAD" },
    { "Cueva Del Viento", "BASS" },
    { "Subsuelo", "BASS" },
    { "Motor Bajo", "BASS" },
    { "Hoover Bajo", "BASS" },
    { "Pulso Bajo Di Razur", "BASS" },
    { "Linterna", "LEAD" },
    { "Grito Lejano", "LEAD" },
    { "Hilo De Cobre", "LEAD" },
    { "Piano De Escarcha", "KEYS" },
    { "Teclas De Ceniza", "KEYS" },
    { "Organo Hueco", "KEYS" },
    { "Escalera Fria", "ARP" },
    { "Copos", "ARP" },
    { "Molino", "ARP" },
    { "Respiracion", "TEXTURE" },
    { "Estatica Blanca", "TEXTURE" },
    { "Granizo", "TEXTURE" },
    { "Volcan Dormido", "DRONE" },
    { "Zumbido Ddi Razur", "DRONE" },
    { "Golpe De Hielo", "PERC" },
    { "Hielo Partido", "PERC" },
    { "Seis Pasos", "PATCH" },
    { "Doblez", "PATCH" },
    { "Voz Del Viento", "PATCH" },
    { "Bits Viejos", "PATCH" },
    { "Rueda", "PATCH" },
    { "Eco Corto", "PATCH" },
    { "Logica", "PATCH" },
    { "Cada Nota Su Viento", "PATCH" },
    { "Dos Vientos", "WINDS" },
    { "Cuatro Vientos", "WINDS" },
    { "Norte Y Sur", "WINDS" },
    { "Mano Que Abre", "MORPH" },
    { "Presion", "MORPH" },
};

constexpr int kTorvellaOn = 409;
constexpr int kOutput = 376;
constexpr int kVoiceMode = 347;

/** The main row a layer row is played through. */
int mainRowOf (int layerRow)
{
    if (layerRow <= 201)
        return 413 + layerRow;   // the winds, the macros, the morph sources
    if (layerRow == 202)
        return 352;              // HOLD
    if (layerRow == 203)
        return 388;              // TEMPO
    if (layerRow <= 213)
        return layerRow + 160;   // ECHO, SPACE
    return layerRow + 161;       // WIDTH, OUT, MIX LOCK, the ferry and its pad
}

float clamped (int mainRow, float value)
{
    const auto& spec = tv::getParamSpec (mainRow);
    return std::isnan (value) ? spec.def : std::clamp (value, spec.min, spec.max);
}

/** What a converted preset must hold, worked out row by row. */
tv::ParamSet expectedValues (const tl::Preset& wind)
{
    auto values = tv::makeDefaultParamSet();
    for (int i = 0; i < tl::kNumParams; ++i)
        values[(size_t) mainRowOf (i)] = clamped (mainRowOf (i), wind.params[(size_t) i]);

    values[kTorvellaOn] = 0.0f;
    values[5] = 0.0f;
    values[6] = 0.5f;
    for (int row = 33; row <= 64; ++row)
        values[(size_t) row] = 0.0f;
    return values;
}

void expectSameValues (const tv::ParamSet& actual, const tv::ParamSet& expected, const std::string& where)
{
    for (int k = 0; k < tv::kNumParams; ++k)
        EXPECT_EQ (actual[(size_t) k], expected[(size_t) k]) << where << ", row " << k << " (" << tv::getParamSpec (k).id << ")";
}

//==============================================================================
TEST (FactoryBankWinds, ConvertedSoundsFollowTheMainSounds)
{
    const auto& bank = tv::getFactoryPresets();
    ASSERT_EQ (bank.size(), (size_t) tv::kNumMainSounds + std::size (kConverted));

    for (size_t j = 0; j < std::size (kConverted); ++j)
    {
        const auto& p = bank[(size_t) tv::kNumMainSounds + j];
        EXPECT_EQ (p.name, juce::String (kConverted[j].name)) << "index " << tv::kNumMainSounds + (int) j;
        EXPECT_EQ (p.category, juce::String (kConverted[j].category)) << kConverted[j].name;
    }

    for (size_t i = 0; i < bank.size(); ++i)
        EXPECT_EQ (bank[i].fromWind, (int) i >= tv::kNumMainSounds) << bank[i].name;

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

        ASSERT_LT (next, bank.size());
        const auto& p = bank[next++];
        const std::string where = p.name.toStdString();

        EXPECT_EQ (p.name, wind.name == "Cave Bass" ? juce::String ("Cueva Del Viento") : wind.name);
        EXPECT_EQ (p.category, wind.category);
        expectSameValues (p.values, expectedValues (wind), where);
        EXPECT_EQ (p.rack, wind.rack) << where;
        EXPECT_TRUE (p.fromWind);

        // The passes ran before: VOICES stays POLY 32 and OUT is the wind sound's own.
        EXPECT_EQ (p.values[kVoiceMode], 6.0f) << where;
        EXPECT_EQ (p.values[kOutput], clamped (kOutput, wind.params[215])) << where;
        EXPECT_EQ (p.values[kTorvellaOn], 0.0f) << where;
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ (p.values[(size_t) (389 + 5 * n)], 0.0f) << where << ", LFO " << n + 1;
    }
    EXPECT_EQ (next, bank.size());
}

TEST (FactoryBankWinds, CuevaDelViento)
{
    const auto& p = tv::getFactoryPresets()[117];
    ASSERT_EQ (p.name, "Cueva Del Viento");
    EXPECT_EQ (p.category, "BASS");
    EXPECT_EQ (p.values[413], 1.0f);      // NORTE on, as the winds' table starts it
    EXPECT_EQ (p.values[436], 180.0f);    // NORTE's CUTOFF
    EXPECT_EQ (p.values[416], -1.0f);     // NORTE's OCTAVE
    EXPECT_EQ (p.values[369], 0.0f);      // SPACE off
    EXPECT_EQ (p.values[kTorvellaOn], 0.0f);
    EXPECT_EQ (p.values[5], 0.0f);
    EXPECT_EQ (p.values[kVoiceMode], 6.0f);   // a BASS here does not start MONO

    ASSERT_EQ (p.rack.morphs.size(), 1u);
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
    b.layer = 2;
    b.add (tl::typeRing, 4, 4);
    ASSERT_EQ (b.misses, 0);

    const auto p = tv::convertWindPreset (b);
    ASSERT_TRUE (p.has_value());
    EXPECT_EQ (p->name, "Cueva Del Viento");
    EXPECT_EQ (p->category, "BASS");
    EXPECT_TRUE (p->fromWind);
    EXPECT_EQ (p->rack, b.rack);

    EXPECT_EQ (p->values[436], tv::getParamSpec (436).max);
    EXPECT_EQ (p->values[414], 0.0f);
    EXPECT_EQ (p->values[388], 240.0f);
    EXPECT_EQ (p->values[kOutput], 12.0f);
    EXPECT_EQ (p->values[463], -1.0f);
    EXPECT_EQ (p->values[372], tv::getParamSpec (372).def);
    EXPECT_EQ (p->values[352], 1.0f);
    EXPECT_EQ (p->values[364], 1.0f);
    EXPECT_EQ (p->values[375], 1.5f);
    EXPECT_EQ (p->values[387], 0.25f);
    EXPECT_EQ (p->values[509], 1.0f);

    // THE TORVELLA: off, lane 1 silent, POLY 32 whatever the category, every other row at rest.
    auto expected = tv::makeDefaultParamSet();
    expected[kTorvellaOn] = 0.0f;
    expected[5] = 0.0f;
    expected[6] = 0.5f;
    for (int row = 33; row <= 64; ++row)
        expected[(size_t) row] = 0.0f;
    for (int row = 0; row <= 412; ++row)
    {
        const bool shared = row == 352 || (row >= 364 && row <= 373) || (row >= 375 && row <= 388);
        if (! shared)
        {
            EXPECT_EQ (p->values[(size_t) row], expected[(size_t) row]) << "row " << row;
        }
    }
    EXPECT_EQ (p->values[374], tv::getParamSpec (374).def);   // SPREAD has no wind row
}

TEST (FactoryBankWinds, OtherNamesAreKept)
{
    tl::B b ("Cave Bass 2", "BASS");
    EXPECT_EQ (tv::convertWindPreset (b)->name, "Cave Bass 2");
    tl::B c ("cave bass", "BASS");
    EXPECT_EQ (tv::convertWindPreset (c)->name, "cave bass");
}
} // namespace
