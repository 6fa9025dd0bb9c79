// Renders every sound of THE TORVELLA's factory bank with the phrase of its category, writes
// each render as a WAV file into a chosen folder, and prints what a sound designer reads from
// it: peak, loudness over the sounding part, spectral centroid, attack and decay, the share
// of power below 150 Hz; then each category's loudness span and the closest pair of sounds.
//
//   vt_render_bank [folder] [--seconds S] [--only TEXT] [--rate HZ]
//
// Without a folder nothing is written. --only renders the sounds whose name holds TEXT.

#include "audition/Audition.h"
#include "params/MainRows.h"
#include "presets/FactoryBank.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

namespace
{
struct Result
{
    int index = 0;
    vuro::audition::Measures measures;
    vuro::audition::Fingerprint print;
    bool rendered = false;
};

juce::String fileNameFor (int index, const juce::String& name)
{
    return juce::String (index).paddedLeft ('0', 3) + " " + juce::File::createLegalFileName (name) + ".wav";
}
} // namespace

int main (int argc, char** argv)
{
    juce::File folder;
    double seconds = 4.0;
    double rate = 48000.0;
    juce::String only;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--seconds" && i + 1 < argc)
            seconds = juce::jlimit (0.5, 60.0, juce::String (argv[++i]).getDoubleValue());
        else if (arg == "--rate" && i + 1 < argc)
            rate = juce::jlimit (22050.0, 192000.0, juce::String (argv[++i]).getDoubleValue());
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg.startsWith ("--"))
        {
            std::fprintf (stderr, "usage: vt_render_bank [folder] [--seconds S] [--only TEXT] [--rate HZ]\n");
            return 2;
        }
        else
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
    }

    if (folder != juce::File() && ! folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    const auto& bank = vuro::torvella::getFactoryPresets();
    std::vector<Result> results ((size_t) vuro::torvella::kNumMainSounds);
    std::atomic<int> next { 1 };
    std::atomic<bool> failedWrite { false };

    auto work = [&]
    {
        for (int i = next++; i < vuro::torvella::kNumMainSounds; i = next++)
        {
            const auto& preset = bank[(size_t) i];
            if (only.isNotEmpty() && ! preset.name.containsIgnoreCase (only))
                continue;

            const auto phrase = vuro::audition::phraseFor (preset.category, seconds);
            const auto audio = vuro::audition::render (preset.values, phrase, rate);
            auto& r = results[(size_t) i];
            r.index = i;
            r.measures = vuro::audition::measure (audio, rate);
            r.print = vuro::audition::fingerprint (audio, rate);
            r.rendered = true;

            if (folder != juce::File()
                && ! vuro::audition::writeWav (folder.getChildFile (fileNameFor (i, preset.name)), audio, rate))
                failedWrite = true;
        }
    };

    std::vector<std::thread> threads;
    const unsigned workers = std::max (1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < workers; ++t)
        threads.emplace_back (work);
    for (auto& t : threads)
        t.join();

    std::printf ("%3s  %-20s %-8s %6s  %6s %7s %7s %6s %7s %5s\n", "#", "name", "category", "trim", "peak", "loud",
                 "centre", "attack", "decay", "<150");
    std::map<juce::String, std::pair<double, double>> spans;
    for (const auto& r : results)
    {
        if (! r.rendered)
            continue;
        const auto& p = bank[(size_t) r.index];
        const auto& m = r.measures;
        std::printf ("%3d  %-20s %-8s %+6.1f  %6.3f %7.1f %7.0f %6.0f %7.0f %4.0f%%%s\n", r.index, p.name.toRawUTF8(),
                     p.category.toRawUTF8(), (double) p.values[vuro::torvella::row::output], m.peak, m.loudnessDb, m.centroidHz, m.attackMs,
                     m.decayMs, 100.0 * m.lowShare, m.finite ? "" : "  NOT FINITE");

        auto [it, fresh] = spans.try_emplace (p.category, m.loudnessDb, m.loudnessDb);
        it->second.first = std::min (it->second.first, m.loudnessDb);
        it->second.second = std::max (it->second.second, m.loudnessDb);
    }

    std::printf ("\nloudness by category (dB): ");
    for (const auto& [category, span] : spans)
        std::printf ("%s %.1f..%.1f (%.1f)  ", category.toRawUTF8(), span.first, span.second, span.second - span.first);
    std::printf ("\n");

    double closest = 1.0e9;
    int a = -1, b = -1;
    for (size_t i = 0; i < results.size(); ++i)
        for (size_t j = i + 1; j < results.size(); ++j)
            if (results[i].rendered && results[j].rendered)
            {
                const double d = vuro::audition::distance (results[i].print, results[j].print);
                if (d < closest)
                {
                    closest = d;
                    a = (int) i;
                    b = (int) j;
                }
            }
    if (a >= 0)
        std::printf ("closest pair: \"%s\" and \"%s\", %.2f dB apart\n", bank[(size_t) a].name.toRawUTF8(),
                     bank[(size_t) b].name.toRawUTF8(), closest);

    if (failedWrite)
    {
        std::fprintf (stderr, "some WAV files could not be written into %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}
