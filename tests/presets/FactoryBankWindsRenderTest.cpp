#include "WindAudition.h"

#include "presets/FactoryBank.h"
#include "presets/LayerBank.h"
#include "presets/WindConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace tv = vuro::torvella;
namespace tl = vuro::tolvane;
namespace wa = vt::test::winds;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kSeconds = 2.0;

struct Heard
{
    juce::String name;
    juce::String category;
    float out = 0.0f;
    wa::Measures measures;
    wa::Fingerprint print;
};

/** Every sound of the winds' bank but INIT, as the main bank plays it: the converted presets
    from the main bank itself, the two FM sounds (which the main bank leaves out) from the
    values the conversion would give them. Rendered once for the whole file. */
const std::vector<Heard>& heardWinds()
{
    static const std::vector<Heard> heard = []
    {
        const auto& layerBank = tl::getFactoryPresets();
        const auto& mainBank = tv::getFactoryPresets();

        struct Job
        {
            juce::String name, category;
            tv::ParamSet values;
            const tl::Rack* rack;
        };
        std::vector<Job> jobs;
        size_t converted = (size_t) tv::kNumMainSounds;
        for (const auto& wind : layerBank)
        {
            if (wind.category == "INIT")
                continue;
            if (wind.category == "FM")
                jobs.push_back ({ wind.name, wind.category, tv::windValues (wind), &wind.rack });
            else
            {
                const auto& p = mainBank[converted++];
                jobs.push_back ({ p.name, p.category, p.values, &p.rack });
            }
        }

        std::vector<Heard> result (jobs.size());
        std::atomic<size_t> next { 0 };
        auto work = [&]
        {
            for (size_t i = next++; i < jobs.size(); i = next++)
            {
                const auto& job = jobs[i];
                const auto audio = wa::render (job.values, *job.rack, wa::phraseFor (job.category, kSeconds), kRate);
                result[i] = { job.name, job.category, job.values[376], wa::measure (audio, kRate),
                              wa::fingerprint (audio, kRate) };
            }
        };

        std::vector<std::thread> threads;
        const unsigned workers = std::clamp (std::thread::hardware_concurrency(), 1u, 4u);
        for (unsigned t = 0; t < workers; ++t)
            threads.emplace_back (work);
        for (auto& t : threads)
            t.join();
        return result;
    }();
    return heard;
}

void printTable (const std::vector<Heard>& heard)
{
    std::printf ("%-22s %-8s %5s %6s %7s %7s %6s %7s %5s %5s\n", "name", "category", "out", "peak", "loud", "centre",
                 "attack", "decay", "<150", "side");
    for (const auto& h : heard)
    {
        const auto& m = h.measures;
        std::printf ("%-22s %-8s %+5.1f %6.3f %7.1f %7.0f %6.0f %7.0f %4.0f%% %4.0f%%%s\n", h.name.toRawUTF8(),
                     h.category.toRawUTF8(), (double) h.out, m.peak, m.loudnessDb, m.centroidHz, m.attackMs, m.decayMs,
                     100.0 * m.lowShare, 100.0 * m.side, m.finite ? "" : "  NOT FINITE");
    }
}
} // namespace

TEST (FactoryBankWindsRender, EverySoundPlaysItsPartAndStandsApart)
{
    const auto& heard = heardWinds();
    printTable (heard);
    ASSERT_EQ (heard.size(), 41u);

    std::map<std::string, std::pair<double, double>> spans;
    for (const auto& h : heard)
    {
        const auto& m = h.measures;
        const std::string where = h.name.toStdString();
        const std::string category = h.category.toStdString();

        ASSERT_TRUE (m.finite) << where;
        EXPECT_LE (m.peak, 0.95) << where << ": deep into the soft clip";
        EXPECT_GT (m.peak, 0.05) << where;
        EXPECT_GT (m.loudnessDb, -30.0) << where << ": barely audible";

        auto [span, fresh] = spans.try_emplace (category, m.loudnessDb, m.loudnessDb);
        span->second.first = std::min (span->second.first, m.loudnessDb);
        span->second.second = std::max (span->second.second, m.loudnessDb);
    }

    for (const auto& [category, span] : spans)
        EXPECT_LE (span.second - span.first, 4.0) << category << " spans " << span.first << " .. " << span.second << " dB";

    double closest = 1.0e9;
    size_t a = 0, b = 0;
    for (size_t i = 0; i < heard.size(); ++i)
        for (size_t j = i + 1; j < heard.size(); ++j)
        {
            const double d = wa::distance (heard[i].print, heard[j].print);
            if (d < closest)
            {
                closest = d;
                a = i;
                b = j;
            }
        }
    const auto pair = heard[a].name + " / " + heard[b].name;
    std::printf ("closest pair: %s, %.2f dB apart\n", pair.toRawUTF8(), closest);
    EXPECT_GT (closest, 1.5) << pair << " render nearly the same";
}
