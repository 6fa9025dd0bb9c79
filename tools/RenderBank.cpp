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
// main bank leaves out included), numbered by its place in that bank. Every sound plays
// through the program's audio processor, as a host would play it; HOME points at a scratch
// folder meanwhile, so that the user's own MIDI map or files neither colour the renders nor
// receive anything.

#include "audition/Audition.h"
#include "params/MainRows.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
/** HOME (and the XDG folders JUCE reads) pointed at a fresh folder while the object lives;
    the folder goes with it. */
class ScratchHome
{
public:
    ScratchHome()
    {
        folder.createDirectory();
        if (const char* old = std::getenv ("HOME"))
        {
            hadHome = true;
            oldHome = old;
        }
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        unsetenv ("XDG_MUSIC_DIR");
    }

    ~ScratchHome()
    {
        if (hadHome)
            setenv ("HOME", oldHome.toRawUTF8(), 1);
        else
            unsetenv ("HOME");
        folder.deleteRecursively();
    }

private:
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("vt-render-home", {}, false);
    juce::String oldHome;
    bool hadHome = false;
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

    // The processor runs headless: a message manager, whose messages never need to run.
    const ScratchHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    vuro::audition::keepFreedMemory();

    auto items = winds ? vuro::audition::windSounds() : vuro::audition::mainSounds();
    if (only.isNotEmpty())
        items.erase (std::remove_if (items.begin(), items.end(),
                                     [&] (const vuro::audition::Sound& item) { return ! item.name.containsIgnoreCase (only); }),
                     items.end());

    std::vector<vuro::audition::Heard> results (items.size());
    std::atomic<size_t> next { 0 };
    std::atomic<bool> failedWrite { false };

    auto work = [&]
    {
        for (size_t i = next++; i < items.size(); i = next++)
        {
            const auto& item = items[i];
            const auto audio = vuro::audition::render (item, vuro::audition::phraseFor (item.category, seconds), rate);
            results[i] = vuro::audition::hear (audio, rate);

            if (folder != juce::File()
                && ! vuro::audition::writeWav (folder.getChildFile (fileNameFor (item.number, item.name)), audio, rate))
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
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& p = items[i];
        const auto& m = results[i].measures;
        std::printf ("%3d  %-20s %-8s %+6.1f  %6.3f %7.1f %7.0f %6.0f %7.0f %4.0f%% %4.0f%%%s\n", p.number,
                     p.name.toRawUTF8(), p.category.toRawUTF8(), (double) p.values[vuro::torvella::row::output], m.peak, m.loudnessDb,
                     m.centroidHz, m.attackMs, m.decayMs, 100.0 * m.lowShare, 100.0 * m.sideShare,
                     m.finite ? "" : "  NOT FINITE");
    }

    std::printf ("\nloudness by category (dB): ");
    for (const auto& [category, span] : vuro::audition::loudnessSpans (items, results))
        std::printf ("%s %.1f..%.1f (%.1f)  ", category.toRawUTF8(), span.quietest, span.loudest,
                     span.loudest - span.quietest);
    std::printf ("\n");

    if (const auto closest = vuro::audition::closestPair (results); closest.a >= 0)
        std::printf ("closest pair: \"%s\" and \"%s\", %.2f dB apart\n", items[(size_t) closest.a].name.toRawUTF8(),
                     items[(size_t) closest.b].name.toRawUTF8(), closest.distance);

    if (failedWrite)
    {
        std::fprintf (stderr, "some WAV files could not be written into %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}
