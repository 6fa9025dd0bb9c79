#include "audition/Audition.h"
#include "presets/FactoryBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cmath>
#include <map>
#include <string>
#include <thread>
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

/** Every main sound played with its category's phrase, rendered once for the whole test. */
std::vector<Heard> renderMainSounds()
{
    const auto& bank = tv::getFactoryPresets();
    std::vector<Heard> heard ((size_t) tv::kNumMainSounds);
    std::atomic<int> next { 1 };

    auto work = [&]
    {
        for (int i = next++; i < tv::kNumMainSounds; i = next++)
        {
            const auto& p = bank[(size_t) i];
            const auto audio = au::render (p.values, au::phraseFor (p.category, kSeconds), kRate);
            heard[(size_t) i] = { au::measure (audio, kRate), au::fingerprint (audio, kRate) };
        }
    };

    std::vector<std::thread> threads;
    const unsigned workers = std::clamp (std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned t = 0; t < workers; ++t)
        threads.emplace_back (work);
    for (auto& t : threads)
        t.join();
    return heard;
}
} // namespace

// One test renders the bank once (a couple of seconds per sound) and checks what a listener
// would: every sound plays, none clips past the soft clip, each category sits at one level,
// each sound has its category's shape, and no two sounds are the same sound.
TEST (FactoryBankRender, EverySoundPlaysItsPartAndStandsApart)
{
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
