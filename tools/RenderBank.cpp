// Renders every sound of THE TORVELLA's factory bank with the phrase of its category, with
// the held chord, and with the same chord held long, writes each render as a WAV file into a
// chosen folder, and prints what a sound designer reads from them: for all three, the
// integrated loudness (LUFS) and true peak by libebur128 (with the loudness range of the
// phrase and the short chord); the chords' samples past the soft clip's knee; and from the
// category's phrase its peak, spectral centroid, attack and decay, the share of power below
// 150 Hz and in the side signal. Then each category's loudness span on all three, how far
// apart the categories' middles lie, and the closest pair of sounds.
//
//   vt_render_bank [folder] [--winds] [--seconds S] [--hold S] [--keys N,N...] [--only TEXT]
//                  [--set ID=VALUE]... [--rate HZ]
//
// Without a folder nothing is written. --seconds sets the length of the phrase and the short
// chord (4 s), --hold that of the long chord (20 s; 0 leaves it out). --keys holds those MIDI
// notes in both chords instead of C3, G3 and C4 (--keys 60: a single held middle C). --only
// renders the sounds whose name holds TEXT. --set plays every rendered sound with the parameter of that
// id (as preset files name it: "cutoff", "env2Decay", "l1Level") at that value instead, for
// trying a change before writing it into the bank. --winds renders the winds' own bank instead (every sound but
// INIT, the FM sounds that the main bank leaves out included), numbered by its place in that
// bank. Every sound plays through the program's audio processor, as a host would play it;
// HOME points at a scratch folder meanwhile, so that the user's own MIDI map or files neither
// colour the renders nor receive anything.

#include "audition/Audition.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "presets/RowIds.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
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

/** A parameter played at another value than the sound's own. */
struct Change
{
    int row = -1;
    float value = 0.0f;
};

/** "ID=VALUE" read as a change of the main row of that id, its value limited to the row's
    range; nothing when no row has that id. */
std::optional<Change> changeOf (const juce::String& text)
{
    static const vuro::RowIds ids (vuro::torvella::kNumParams, vuro::torvella::getParamSpec);
    const int row = ids.find (text.upToFirstOccurrenceOf ("=", false, false).trim().toRawUTF8());
    if (row < 0 || ! text.containsChar ('='))
        return std::nullopt;
    const auto& spec = vuro::torvella::getParamSpec (row);
    const float value = text.fromFirstOccurrenceOf ("=", false, false).trim().getFloatValue();
    return Change { row, juce::jlimit (spec.min, spec.max, value) };
}

juce::String fileNameFor (int index, const juce::String& name, const char* suffix = "")
{
    return juce::String (index).paddedLeft ('0', 3) + " " + juce::File::createLegalFileName (name) + suffix + ".wav";
}

void printSpans (const juce::String& title, const std::vector<vuro::audition::Sound>& items,
                 const std::vector<vuro::audition::Heard>& heard)
{
    std::printf ("\n%s (LUFS: quietest .. median .. loudest, the widest distance from the median):\n", title.toRawUTF8());
    const auto spans = vuro::audition::loudnessSpans (items, heard);
    for (const auto& [category, span] : spans)
        std::printf ("  %-8s %6.1f .. %6.1f .. %6.1f   %4.1f LU\n", category.toRawUTF8(), span.quietest, span.median,
                     span.loudest, std::max (span.loudest - span.median, span.median - span.quietest));
    const auto spread = vuro::audition::medianSpread (spans);
    std::printf ("  the middles span %.1f LU, %s to %s\n", spread.lu, spread.quietest.toRawUTF8(), spread.loudest.toRawUTF8());
}

} // namespace

int main (int argc, char** argv)
{
    juce::File folder;
    double seconds = vuro::audition::kListeningSeconds;
    double hold = vuro::audition::kLongHoldSeconds;
    double rate = 48000.0;
    juce::String only;
    bool winds = false;
    std::vector<Change> changes;
    std::vector<int> keys = vuro::audition::kHeldChordNotes;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--seconds" && i + 1 < argc)
            seconds = juce::jlimit (0.5, 60.0, juce::String (argv[++i]).getDoubleValue());
        else if (arg == "--hold" && i + 1 < argc)
            hold = juce::jlimit (0.0, 60.0, juce::String (argv[++i]).getDoubleValue());
        else if (arg == "--keys" && i + 1 < argc)
        {
            keys.clear();
            for (const auto& note : juce::StringArray::fromTokens (argv[++i], ",", ""))
                keys.push_back (juce::jlimit (0, 127, note.trim().getIntValue()));
        }
        else if (arg == "--rate" && i + 1 < argc)
            rate = juce::jlimit (22050.0, 192000.0, juce::String (argv[++i]).getDoubleValue());
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg == "--set" && i + 1 < argc)
        {
            const auto change = changeOf (argv[++i]);
            if (! change)
            {
                std::fprintf (stderr, "no parameter in \"%s\" (ID=VALUE)\n", argv[i]);
                return 2;
            }
            changes.push_back (*change);
        }
        else if (arg == "--winds")
            winds = true;
        else if (arg.startsWith ("--"))
        {
            std::fprintf (stderr, "usage: vt_render_bank [folder] [--winds] [--seconds S] [--hold S] [--keys N,N...] [--only TEXT] "
                          "[--set ID=VALUE]... [--rate HZ]\n");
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

    // A changed sound is played as its values set directly, as the program plays a sound it
    // made itself.
    if (! changes.empty())
        for (auto& item : items)
        {
            for (const auto& change : changes)
                item.values[(size_t) change.row] = change.value;
            item.preset = -1;
        }

    std::vector<vuro::audition::Heard> results (items.size());
    std::vector<vuro::audition::Heard> chords (items.size());
    std::vector<vuro::audition::Heard> held (items.size());
    const bool withHold = hold > 0.0;
    std::atomic<size_t> next { 0 };
    std::atomic<bool> failedWrite { false };

    auto work = [&]
    {
        for (size_t i = next++; i < items.size(); i = next++)
        {
            const auto& item = items[i];
            const auto audio = vuro::audition::render (item, vuro::audition::phraseFor (item.category, seconds), rate);
            const auto chord = vuro::audition::render (item, vuro::audition::heldChord (seconds, keys), rate);
            results[i] = vuro::audition::hear (audio, rate);
            chords[i] = vuro::audition::hear (chord, rate);
            juce::AudioBuffer<float> longChord;
            if (withHold)
            {
                longChord = vuro::audition::render (item, vuro::audition::heldChord (hold, keys), rate);
                held[i] = vuro::audition::hear (longChord, rate);
            }

            if (folder != juce::File()
                && ! (vuro::audition::writeWav (folder.getChildFile (fileNameFor (item.number, item.name)), audio, rate)
                      && vuro::audition::writeWav (folder.getChildFile (fileNameFor (item.number, item.name, " chord")),
                                                   chord, rate)
                      && (! withHold
                          || vuro::audition::writeWav (folder.getChildFile (fileNameFor (item.number, item.name, " held")),
                                                       longChord, rate))))
                failedWrite = true;
        }
    };

    std::vector<std::thread> threads;
    const unsigned workers = std::max (1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < workers; ++t)
        threads.emplace_back (work);
    for (auto& t : threads)
        t.join();

    std::printf ("%3s  %-20s %-8s %5s | %6s %4s %5s %5s | %6s %4s %5s %4s | %6s %5s %5s | %6s %6s %6s %4s %4s\n", "",
                 "", "", "", "phrase", "", "", "", "chord", "", "", "", "held", "", "", "", "", "", "", "");
    std::printf ("%3s  %-20s %-8s %5s | %6s %4s %5s %5s | %6s %4s %5s %4s | %6s %5s %5s | %6s %6s %6s %4s %4s\n", "#",
                 "name", "category", "trim", "LUFS", "LRA", "dBTP", "peak", "LUFS", "LRA", "dBTP", ">kn", "LUFS", "dBTP",
                 ">kn", "centre", "attack", "decay", "<150", "side");
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& p = items[i];
        const auto& m = results[i].measures;
        const auto& c = chords[i].measures;
        const auto& h = held[i].measures;
        std::printf ("%3d  %-20s %-8s %+5.1f | %6.1f %4.1f %+5.1f %5.3f | %6.1f %4.1f %+5.1f %4d | %6.1f %+5.1f %5d | %6.0f "
                     "%6.0f %6.0f %3.0f%% %3.0f%%%s\n",
                     p.number, p.name.toRawUTF8(), p.category.toRawUTF8(), (double) p.values[vuro::torvella::row::output],
                     m.lufs, m.lra, m.truePeakDb, m.peak, c.lufs, c.lra, c.truePeakDb, c.pastKnee, h.lufs, h.truePeakDb,
                     h.pastKnee, m.centroidHz, m.attackMs, m.decayMs, 100.0 * m.lowShare, 100.0 * m.sideShare,
                     m.finite && c.finite && h.finite ? "" : "  NOT FINITE");
    }

    printSpans ("loudness by category, each category's phrase", items, results);
    printSpans ("loudness by category, the held chord", items, chords);
    if (withHold)
        printSpans ("loudness by category, the chord held " + juce::String (hold, 1) + " s", items, held);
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
