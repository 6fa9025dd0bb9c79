#include "audition/Audition.h"
#include "presets/FactoryBank.h"
#include "presets/LayerBank.h"
#include "presets/WindConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace tv = vuro::torvella;
namespace tl = vuro::tolvane;
namespace au = vuro::audition;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kSeconds = 2.0;
constexpr int kOutput = 376;

/** A sound of the winds' bank as the main bank plays it. */
struct Sound
{
    juce::String name;
    juce::String category;
    tv::ParamSet values {};
    tl::Rack rack;
};

/** Every sound of the winds' bank but INIT: the converted presets from the main bank itself,
    and the two FM sounds, which the main bank leaves out, with the values the conversion
    would give them. */
const std::vector<Sound>& windSounds()
{
    static const std::vector<Sound> sounds = []
    {
        std::vector<Sound> list;
        const auto& mainBank = tv::getFactoryPresets();
        size_t converted = (size_t) tv::kNumMainSounds;
        for (const auto& wind : tl::getFactoryPresets())
        {
            if (wind.category == "INIT")
                continue;
            if (wind.category == "FM")
                list.push_back ({ wind.name, wind.category, tv::windValues (wind), wind.rack });
            else
            {
                const auto& p = mainBank[converted++];
                list.push_back ({ p.name, p.category, p.values, p.rack });
            }
        }
        return list;
    }();
    return sounds;
}

/** Runs `job` for 0..n-1 on a few threads. */
void forEach (size_t n, const std::function<void (size_t)>& job)
{
    std::atomic<size_t> next { 0 };
    auto work = [&]
    {
        for (size_t i = next++; i < n; i = next++)
            job (i);
    };
    std::vector<std::thread> threads;
    const unsigned workers = std::clamp (std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned t = 0; t < workers; ++t)
        threads.emplace_back (work);
    for (auto& t : threads)
        t.join();
}

struct Heard
{
    au::Measures measures;
    au::Fingerprint print;
};

au::Measures measureWinds (const Sound& sound, const au::Phrase& phrase)
{
    return au::measure (au::renderWinds (sound.values, sound.rack, phrase, kRate), kRate);
}

const Sound& soundNamed (const char* name)
{
    for (const auto& s : windSounds())
        if (s.name == name)
            return s;
    ADD_FAILURE() << "no sound " << name;
    return windSounds().front();
}
} // namespace

// Each sound played with its category's phrase, measured as a listener would judge it: it
// plays, it stays clear of the output's soft clip, its category sits at one level, it has its
// category's shape, and no two sounds are the same sound.
TEST (FactoryBankWindsRender, EverySoundPlaysItsPartAndStandsApart)
{
    const auto& sounds = windSounds();
    ASSERT_EQ (sounds.size(), 41u);

    std::vector<Heard> heard (sounds.size());
    forEach (sounds.size(), [&] (size_t i)
    {
        const auto audio = au::renderWinds (sounds[i].values, sounds[i].rack, au::phraseFor (sounds[i].category, kSeconds), kRate);
        heard[i] = { au::measure (audio, kRate), au::fingerprint (audio, kRate) };
    });

    std::map<std::string, std::pair<double, double>> spans;
    for (size_t i = 0; i < sounds.size(); ++i)
    {
        const auto& m = heard[i].measures;
        const std::string where = sounds[i].name.toStdString();
        const std::string category = sounds[i].category.toStdString();

        ASSERT_TRUE (m.finite) << where;
        EXPECT_LE (m.peak, 0.9) << where << ": into the soft clip";
        EXPECT_GT (m.peak, 0.05) << where;
        EXPECT_GT (m.loudnessDb, -30.0) << where << ": barely audible";

        auto [span, fresh] = spans.try_emplace (category, m.loudnessDb, m.loudnessDb);
        span->second.first = std::min (span->second.first, m.loudnessDb);
        span->second.second = std::max (span->second.second, m.loudnessDb);

        if (category == "BASS")
        {
            EXPECT_GE (m.lowShare, 0.5) << where << ": most of a bass lies below 150 Hz";
            EXPECT_LT (m.centroidHz, 250.0) << where;
        }
        if (category == "PERC")
        {
            EXPECT_LE (m.attackMs, 20.0) << where << ": the hit comes at once";
            EXPECT_LE (m.decayMs, 250.0) << where << ": and falls away";
        }
        if (category == "KEYS")
        {
            EXPECT_LE (m.attackMs, 40.0) << where << ": a key speaks when struck";
        }
        if (category == "PAD")
        {
            EXPECT_GE (m.attackMs, 150.0) << where << ": a pad swells in";
        }
    }

    for (const auto& [category, span] : spans)
        EXPECT_LE (span.second - span.first, 4.0) << category << " spans " << span.first << " .. " << span.second << " dB";

    double closest = 1.0e9;
    size_t a = 0, b = 0;
    for (size_t i = 0; i < sounds.size(); ++i)
        for (size_t j = i + 1; j < sounds.size(); ++j)
        {
            const double d = au::distance (heard[i].print, heard[j].print);
            if (d < closest)
            {
                closest = d;
                a = i;
                b = j;
            }
        }
    const auto pair = sounds[a].name + " / " + sounds[b].name;
    std::printf ("closest pair: %s, %.2f dB apart\n", pair.toRawUTF8(), closest);
    EXPECT_GT (closest, 1.5) << pair << " render nearly the same";
}

// A converted preset is the winds alone: THE TORVELLA, given the keys too, stays silent, and
// OUT is the 0 dB that the winds' sounds leave it at.
TEST (FactoryBankWindsRender, ConvertedPresetsPlayTheWindsAlone)
{
    const auto& bank = tv::getFactoryPresets();
    const size_t first = (size_t) tv::kNumMainSounds;
    ASSERT_EQ (bank.size(), first + 39);

    std::vector<au::Measures> mainVoice (bank.size() - first);
    forEach (mainVoice.size(), [&] (size_t i)
    {
        const auto& p = bank[first + i];
        mainVoice[i] = au::measure (au::render (p.values, au::phraseFor (p.category, 1.0), kRate), kRate);
    });

    for (size_t i = 0; i < mainVoice.size(); ++i)
    {
        const auto& p = bank[first + i];
        EXPECT_TRUE (mainVoice[i].finite) << p.name;
        EXPECT_LT (mainVoice[i].peak, 1.0e-6) << p.name << ": THE TORVELLA sounds";
        EXPECT_EQ (p.values[kOutput], 0.0f) << p.name;
    }
}

// The MORPH sounds move with the hand: their chord brightens as the wheel and the pressure
// rise. "Cuatro Vientos" lets its silent east and west winds in with the wheel, and they stand
// at the sides.
TEST (FactoryBankWindsRender, MorphsFollowTheHand)
{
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
            EXPECT_GT (hand.loudnessDb, rest.loudnessDb + 1.0) << c.name;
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
    constexpr int kNorteOscMod = 413 + 18;
    for (const char* name : { "FM Bajo Seco", "FM Hierro" })
    {
        const auto& sound = soundNamed (name);
        auto plain = sound;
        plain.values[kNorteOscMod] = 0.0f;
        const auto phrase = au::phraseFor (sound.category, 1.0);
        const auto fm = measureWinds (sound, phrase);
        const auto sine = measureWinds (plain, phrase);
        EXPECT_GT (fm.centroidHz, sine.centroidHz * 1.3) << name;
    }
}
