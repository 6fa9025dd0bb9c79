#include "BankListening.h"

#include "audition/Audition.h"
#include "params/LayerParams.h"
#include "params/MainRows.h"
#include "presets/FactoryBank.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <vector>

namespace tv = vuro::torvella;
namespace au = vuro::audition;

namespace
{
constexpr double kRate = 48000.0;

/** Every sound of the winds' bank but INIT: the converted presets as the factory bank loads
    them, and the two FM sounds, which it leaves out, with the values the conversion would give
    them. */
const std::vector<au::Sound>& windSounds()
{
    static const std::vector<au::Sound> sounds = au::windSounds();
    return sounds;
}

au::Measures measureWinds (const au::Sound& sound, const au::Phrase& phrase)
{
    return au::measure (au::render (sound, phrase, kRate), kRate);
}

/** "Doblez" is fixed value by value (LayerBank.DoblezRowByRow), its level with the rest, so it
    cannot be levelled: it stays louder than the other PATCH sounds, and its folded chord bends
    in the soft clip. */
const vt::test::SparedList& spared()
{
    static const vt::test::SparedList list { { "Doblez", "fixed value by value: louder than PATCH, its folded chord "
                                                          "bends in the soft clip" } };
    return list;
}

const au::Sound& soundNamed (const char* name)
{
    for (const auto& s : windSounds())
        if (s.name == name)
            return s;
    ADD_FAILURE() << "no sound " << name;
    return windSounds().front();
}
} // namespace

// Each sound played with its category's phrase and with a held chord, measured as a listener
// would judge it: it plays, it stays clear of the output's soft clip, its category sits at one
// loudness on both and near the other categories, it has its category's shape, and no two
// sounds are the same sound. "Doblez" is spared the knee and PATCH's band (see `spared`).
TEST (FactoryBankWindsRender, EverySoundPlaysItsPartAndStandsApart)
{
    const vt::test::TempHome home;
    au::keepFreedMemory();
    const auto& sounds = windSounds();
    ASSERT_EQ (sounds.size(), 41u);

    vt::test::expectBankSoundsRight (sounds, vt::test::hearBank (sounds, kRate), 0.9, spared());
}

// Every sound holding the chord for twenty seconds, checked as the short chord is: what swells
// or builds up over a long hold stays clear of the soft clip and with its category.
TEST (FactoryBankWindsRender, ChordsHeldLongStayLevel)
{
    const vt::test::TempHome home;
    au::keepFreedMemory();
    const auto& sounds = windSounds();
    vt::test::expectLongHoldsRight (sounds, vt::test::hearLongHolds (sounds, kRate), spared());
}

// A converted preset is the winds alone: with its winds switched off nothing sounds, though
// its keys reach THE TORVELLA too; and OUT is the 0 dB that the winds' sounds leave it at.
TEST (FactoryBankWindsRender, ConvertedPresetsPlayTheWindsAlone)
{
    const vt::test::TempHome home;
    au::keepFreedMemory();
    const auto& bank = tv::getFactoryPresets();
    const size_t first = (size_t) tv::kNumMainSounds;
    ASSERT_EQ (bank.size(), first + 39);

    std::vector<au::Measures> mainVoice (bank.size() - first);
    vt::test::forEachInParallel (mainVoice.size(), [&] (size_t i)
    {
        const auto& p = bank[first + i];
        auto windsOff = au::soundOf (p.values, p.rack);
        for (int w = 0; w < 4; ++w)
            windsOff.values[(size_t) tv::row::wind (w, vuro::tolvane::rowOn)] = 0.0f;
        mainVoice[i] = au::measure (au::render (windsOff, au::phraseFor (p.category, 1.0), kRate), kRate);
    });

    for (size_t i = 0; i < mainVoice.size(); ++i)
    {
        const auto& p = bank[first + i];
        EXPECT_TRUE (mainVoice[i].finite) << p.name;
        EXPECT_LT (mainVoice[i].peak, 1.0e-6) << p.name << ": THE TORVELLA sounds";
        EXPECT_EQ (p.values[(size_t) tv::row::output], 0.0f) << p.name;
    }
}

// The MORPH sounds move with the hand: their chord brightens as the wheel and the pressure
// rise. "Cuatro Vientos" lets its silent east and west winds in with the wheel, and they stand
// at the sides.
TEST (FactoryBankWindsRender, MorphsFollowTheHand)
{
    const vt::test::TempHome home;
    struct Case
    {
        const char* name;
        bool wheel;
        bool pressure;
    };
    const Case cases[] = { { "Mano Que Abre", true, false }, { "Presion", false, true }, { "Cuatro Vientos", true, false } };

    for (const auto& c : cases)
    {
        const auto& sound = soundNamed (c.name);
        au::Phrase still;
        still.seconds = 1.2;
        for (int note : { 48, 60, 67 })
            still.keys.push_back ({ 0.0, 1.1, note, 0.75f });
        auto moved = still;
        moved.moves.push_back ({ 0.0, 127, ! c.wheel && c.pressure });
        auto other = still;
        other.moves.push_back ({ 0.0, 127, c.wheel });   // the other hand does nothing

        const auto rest = measureWinds (sound, still);
        const auto hand = measureWinds (sound, moved);
        const auto wrong = measureWinds (sound, other);

        if (sound.name == "Cuatro Vientos")
        {
            EXPECT_LT (rest.sideShare, 0.01) << c.name << ": north and south in the middle";
            EXPECT_GT (hand.sideShare, 0.03) << c.name << ": east and west at the sides";
            EXPECT_GT (hand.lufs, rest.lufs + 1.0) << c.name;
        }
        else
        {
            EXPECT_GT (hand.centroidHz, rest.centroidHz * 1.5) << c.name;
        }
        EXPECT_NEAR (wrong.centroidHz, rest.centroidHz, rest.centroidHz * 0.02) << c.name;
    }
}

// The FM sounds are made by FM: with the modulator's depth at 0 the carrier is a plain sine,
// far darker than the sound itself.
TEST (FactoryBankWindsRender, FmSoundsAreMadeByFm)
{
    const vt::test::TempHome home;
    for (const char* name : { "FM Bajo Seco", "FM Hierro" })
    {
        const auto& sound = soundNamed (name);
        ASSERT_EQ (sound.preset, -1) << name << ": the factory bank leaves FM sounds out";
        auto plain = sound;
        plain.values[(size_t) tv::row::wind (0, vuro::tolvane::rowOscMod)] = 0.0f;
        const auto phrase = au::phraseFor (sound.category, 1.0);
        const auto fm = measureWinds (sound, phrase);
        const auto sine = measureWinds (plain, phrase);
        EXPECT_GT (fm.centroidHz, sine.centroidHz * 1.3) << name;
    }
}
