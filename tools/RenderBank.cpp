// Renders every sound of THE TORVELLA's factory bank with the phrase of its category, writes
// each render as a WAV file into a chosen folder, and prints what a sound designer reads from
// it: peak, loudness over the sounding part, spectral centroid, attack and decay, the share
// of power below 150 Hz and in the side signal; then each category's loudness span and the
// closest pair of sounds.
//
//   vt_render_bank [folder] [--winds] [--seconds S] [--only TEXT] [--rate HZ]
//
// Without a folder nothing is written. --only renders the sounds whose name holds TEXT.
// --winds renders the winds' own bank instead (every sound but INIT, the FM sounds that the
// main bank leaves out included), through the layer engine and the main chain, numbered by
// its place in that bank.

#include "audition/Audition.h"
#include "params/MainRows.h"
#include "presets/FactoryBank.h"
#include "presets/LayerBank.h"
#include "presets/WindConversion.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

namespace
{
/** One sound to render: the main set that plays it and, for the winds, their rack. */
struct Item
{
    int index = 0;
    juce::String name;
    juce::String category;
    vuro::torvella::ParamSet values {};
    const vuro::tolvane::Rack* rack = nullptr;   // null: a main sound, played by THE TORVELLA
};

struct Result
{
    vuro::audition::Measures measures;
    vuro::audition::Fingerprint print;
    bool rendered = false;
};

juce::String fileNameFor (int index, const juce::String& name)
{
    return juce::String (index).paddedLeft ('0', 3) + " " + juce::File::createLegalFileName (name) + ".wav";
}

std::vector<Item> itemsOf (bool winds)
{
    std::vector<Item> items;
    if (winds)
    {
        const auto& bank = vuro::tolvane::getFactoryPresets();
        for (size_t i = 1; i < bank.size(); ++i)
            items.push_back ({ (int) i, bank[i].name, bank[i].category, vuro::torvella::windValues (bank[i]), &bank[i].rack });
    }
    else
    {
        const auto& bank = vuro::torvella::getFactoryPresets();
        for (int i = 1; i < vuro::torvella::kNumMainSounds; ++i)
            items.push_back ({ i, bank[(size_t) i].name, bank[(size_t) i].category, bank[(size_t) i].values, nullptr });
    }
    return items;
}
} // namespace

int main (int argc, char** argv)
{
    juce::File folder;
    double seconds = 4.0;
    double rate = 48000.0;
    juce::String only;
    bool winds = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--seconds" && i + 1 < argc)
            seconds = juce::jlimit (0.5, 60.0, juce::String (argv[++i]).getDoubleValue());
        else if (arg == "--rate" && i + 1 < argc)
            rate = juce::jlimit (22050.0, 192000.0, juce::String (argv[++i]).getDoubleValue());
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg == "--winds")
            winds = true;
        else if (arg.startsWith ("--"))
        {
            std::fprintf (stderr, "usage: vt_render_bank [folder] [--winds] [--seconds S] [--only TEXT] [--rate HZ]\n");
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

    const auto items = itemsOf (winds);
    std::vector<Result> results (items.size());
    std::atomic<size_t> next { 0 };
    std::atomic<bool> failedWrite { false };

    auto work = [&]
    {
        for (size_t i = next++; i < items.size(); i = next++)
        {
            const auto& item = items[i];
            if (only.isNotEmpty() && ! item.name.containsIgnoreCase (only))
                continue;

            const auto phrase = vuro::audition::phraseFor (item.category, seconds);
            const auto audio = item.rack != nullptr ? vuro::audition::renderWinds (item.values, *item.rack, phrase, rate)
                                                    : vuro::audition::render (item.values, phrase, rate);
            auto& r = results[i];
            r.measures = vuro::audition::measure (audio, rate);
            r.print = vuro::audition::fingerprint (audio, rate);
            r.rendered = true;

            if (folder != juce::File()
                && ! vuro::audition::writeWav (folder.getChildFile (fileNameFor (item.index, item.name)), audio, rate))
                failedWrite = true;
        }
    };

    std::vector<std::thread> threads;
    const unsigned workers = std::max (1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < workers; ++t)
        threads.emplace_back (work);
    for (auto& t : threads)
        t.join();

    std::printf ("%3s  %-20s %-8s %6s  %6s %7s %7s %6s %7s %5s %5s\n", "#", "name", "category", "trim", "peak", "loud",
                 "centre", "attack", "decay", "<150", "side");
    std::map<juce::String, std::pair<double, double>> spans;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& r = results[i];
        if (! r.rendered)
            continue;
        const auto& p = items[i];
        const auto& m = r.measures;
        std::printf ("%3d  %-20s %-8s %+6.1f  %6.3f %7.1f %7.0f %6.0f %7.0f %4.0f%% %4.0f%%%s\n", p.index,
                     p.name.toRawUTF8(), p.category.toRawUTF8(), (double) p.values[vuro::torvella::row::output], m.peak, m.loudnessDb,
                     m.centroidHz, m.attackMs, m.decayMs, 100.0 * m.lowShare, 100.0 * m.sideShare,
                     m.finite ? "" : "  NOT FINITE");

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
        std::printf ("closest pair: \"%s\" and \"%s\", %.2f dB apart\n", items[(size_t) a].name.toRawUTF8(),
                     items[(size_t) b].name.toRawUTF8(), closest);

    if (failedWrite)
    {
        std::fprintf (stderr, "some WAV files could not be written into %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}
