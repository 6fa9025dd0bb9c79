#include "ParallelRenders.h"

#include "audition/Audition.h"
#include "presets/FactoryBank.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace tv = vuro::torvella;
namespace au = vuro::audition;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kSeconds = 2.0;

struct Heard
{
    au::Measures measures;
    au::Fingerprint print;
};

/** Every main sound played with its category's phrase through the processor, rendered once
    for the whole test, by factory index. */
std::vector<Heard> renderMainSounds()
{
    const auto sounds = au::mainSounds();
    std::vector<Heard> heard ((size_t) tv::kNumMainSounds);
    vt::test::forEachInParallel (sounds.size(), [&] (size_t i)
    {
        const auto& sound = sounds[i];
        const auto audio = au::render (sound, au::phraseFor (sound.category, kSeconds), kRate);
        heard[(size_t) sound.preset] = { au::measure (audio, kRate), au::fingerprint (audio, kRate) };
    });
    return heard;
}
} // namespace

// One test renders the bank once (a couple of seconds per sound) and checks what a listener
// would: every sound plays, none clips past the soft clip, each category sits at one level,
// each sound has its category's shape, and no two sounds are the same sound.
TEST (FactoryBankRender, EverySoundPlaysItsPartAndStandsApart)
{
    const vt::test::TempHome home;
    au::keepFreedMemory();
    const auto& bank = tv::getFactoryPresets();
    const auto heard = renderMainSounds();

    std::map<std::string, std::pair<double, double>> spans;
    for (int i = 1; i < tv::kNumMainSounds; ++i)
    {
        const auto& p = bank[(size_t) i];
        const auto& m = heard[(size_t) i].measures;
        const std::string where = p.name.toStdString();
        const std::string category = p.category.toStdString();

        ASSERT_TRUE (m.finite) << where;
        EXPECT_LE (m.peak, 1.0) << where << ": past the soft clip";
        EXPECT_LE (m.peak, 0.95) << where << ": deep into the soft clip";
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
        if (category == "PLUCK")
        {
            EXPECT_LE (m.attackMs, 20.0) << where;
            EXPECT_LE (m.decayMs, 400.0) << where;
        }
        if (category == "PAD")
        {
            EXPECT_GE (m.attackMs, 150.0) << where << ": a pad swells in";
        }
    }

    for (const auto& [category, span] : spans)
        EXPECT_LE (span.second - span.first, 6.0) << category << " spans " << span.first << " .. " << span.second << " dB";

    double closest = 1.0e9;
    int a = 0, b = 0;
    for (int i = 1; i < tv::kNumMainSounds; ++i)
        for (int j = i + 1; j < tv::kNumMainSounds; ++j)
        {
            const double d = au::distance (heard[(size_t) i].print, heard[(size_t) j].print);
            if (d < closest)
            {
                closest = d;
                a = i;
                b = j;
            }
        }

    const auto pair = bank[(size_t) a].name + " / " + bank[(size_t) b].name;
    ::testing::Test::RecordProperty ("closestPair", pair.toStdString());
    std::printf ("closest pair: %s, %.2f dB apart\n", pair.toRawUTF8(), closest);
    EXPECT_GT (closest, 1.5) << pair << " render nearly the same";
}
