// Keeps the factory bank's sound while the engines change underneath: renders every sound of
// both banks (THE TORVELLA's and the winds') with its category's phrase and with the held
// chord, as raw 32-bit floats, and either writes them into a folder or compares them with what
// an earlier build wrote there, sample by sample.
//
//   vt_compare_renders FOLDER --write     (on the build to compare against)
//   vt_compare_renders FOLDER             (on the build under test)
//
// The comparison prints, for each sound that differs, the largest difference of any sample
// (in dB below full scale) and how many samples differ, then how many sounds are bit for bit
// the same. It exits with 1 when a render is missing or of another length.

#include "audition/Audition.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

struct Render
{
    juce::String file;
    vuro::audition::Sound sound;
    vuro::audition::Phrase phrase;
};

struct Difference
{
    bool missing = false;
    double largest = 0.0;
    juce::int64 differing = 0;
};

std::vector<Render> everyRender()
{
    std::vector<Render> renders;
    const auto addBank = [&] (const char* prefix, const std::vector<vuro::audition::Sound>& sounds)
    {
        for (const auto& s : sounds)
        {
            const auto base = juce::String (prefix) + juce::String (s.number).paddedLeft ('0', 3);
            renders.push_back ({ base + " phrase.f32", s,
                                 vuro::audition::phraseFor (s.category, vuro::audition::kListeningSeconds) });
            renders.push_back ({ base + " chord.f32", s, vuro::audition::heldChord (vuro::audition::kListeningSeconds) });
        }
    };
    addBank ("main ", vuro::audition::mainSounds());
    addBank ("winds ", vuro::audition::windSounds());
    return renders;
}

/** The two channels one after the other. */
juce::MemoryBlock rawOf (const juce::AudioBuffer<float>& audio)
{
    juce::MemoryBlock raw;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        raw.append (audio.getReadPointer (c), sizeof (float) * (size_t) audio.getNumSamples());
    return raw;
}

Difference compare (const juce::MemoryBlock& now, const juce::File& file)
{
    Difference d;
    juce::MemoryBlock before;
    if (! file.loadFileAsData (before) || before.getSize() != now.getSize())
    {
        d.missing = true;
        return d;
    }
    const size_t n = now.getSize() / sizeof (float);
    const auto* a = static_cast<const float*> (now.getData());
    const auto* b = static_cast<const float*> (before.getData());
    for (size_t i = 0; i < n; ++i)
    {
        if (std::memcmp (a + i, b + i, sizeof (float)) != 0)
        {
            ++d.differing;
            d.largest = std::max (d.largest, std::abs ((double) a[i] - (double) b[i]));
        }
    }
    return d;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: vt_compare_renders FOLDER [--write]\n");
        return 2;
    }
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const bool write = argc > 2 && std::strcmp (argv[2], "--write") == 0;
    if (write && ! folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    vuro::audition::keepFreedMemory();
    const auto renders = everyRender();

    std::vector<Difference> differences (renders.size());
    std::atomic<size_t> next { 0 };
    std::atomic<bool> failedWrite { false };
    auto work = [&]
    {
        for (size_t i = next++; i < renders.size(); i = next++)
        {
            const auto raw = rawOf (vuro::audition::render (renders[i].sound, renders[i].phrase, kRate));
            const auto file = folder.getChildFile (renders[i].file);
            if (write)
            {
                if (! file.replaceWithData (raw.getData(), raw.getSize()))
                    failedWrite = true;
            }
            else
                differences[i] = compare (raw, file);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::clamp (std::thread::hardware_concurrency() / 2, 1u, 4u); ++t)
        threads.emplace_back (work);
    for (auto& t : threads)
        t.join();

    if (write)
    {
        std::printf ("%zu renders written to %s\n", renders.size(), folder.getFullPathName().toRawUTF8());
        return failedWrite ? 1 : 0;
    }

    int same = 0;
    bool missing = false;
    double worst = 0.0;
    for (size_t i = 0; i < renders.size(); ++i)
    {
        const auto& d = differences[i];
        if (d.missing)
        {
            missing = true;
            std::printf ("%-20s %-24s missing or of another length\n", renders[i].file.toRawUTF8(),
                         renders[i].sound.name.toRawUTF8());
        }
        else if (d.differing == 0)
            ++same;
        else
        {
            worst = std::max (worst, d.largest);
            std::printf ("%-20s %-24s largest difference %7.1f dBFS, %lld samples differ\n",
                         renders[i].file.toRawUTF8(), renders[i].sound.name.toRawUTF8(),
                         20.0 * std::log10 (d.largest), (long long) d.differing);
        }
    }
    std::printf ("%d of %zu renders bit for bit the same", same, renders.size());
    if (worst > 0.0)
        std::printf ("; the largest difference %.1f dBFS", 20.0 * std::log10 (worst));
    std::printf ("\n");
    return missing ? 1 : 0;
}
