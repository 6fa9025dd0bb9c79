// What the application plays with HOLD on and nothing else, rendered offline, and the
// measures that compare it with a recording of the running application:
//
//   vt_hold_check render FILE [--seconds S] [--rate HZ]
//       renders a fresh program with HOLD on as raw 32-bit float stereo, interleaved
//   vt_hold_check measure FILE [--rate HZ] [--skip S]
//       prints the level (RMS, dBFS), the pitch (Hz) and whether every sample is finite
//   vt_hold_check compare REFERENCE RECORDING [--rate HZ] [--skip S] [--cents C] [--db D]
//       both measured; exits 1 unless the recording is finite, not silent, and its pitch and
//       level lie within C cents (default 25) and D dB (default 3) of the reference's
//   vt_hold_check silent RECORDING [--rate HZ] [--skip S] [--below DB]
//       exits 1 unless the recording is finite and its level is under DB dBFS (default -60)
//   vt_hold_check gaps RECORDING [--rate HZ] [--skip S] [--longest MS]
//       prints the silent gaps of a held sound's recording (every channel under -80 dBFS for
//       a millisecond or more: a drop-out); exits 1 unless the recording is finite, sounds,
//       and no gap is longer than MS milliseconds (default 5)
//
// The pitch is read by the cumulative mean normalised difference (the YIN method) on frames
// of the mono sum, the median over frames: a measure independent of how the program makes its
// notes. A recording is a server's monitor of what the application played, in the same form.

#include "processor/VuroTorvellaProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kBlock = 512;
constexpr double kSilent = -200.0;

struct Options
{
    double rate = 44100.0;
    double seconds = 4.0;
    double skip = 1.0;
    double cents = 25.0;
    double db = 3.0;
    double below = -60.0;
    double longest = 5.0;
    juce::StringArray files;
};

Options parse (const juce::StringArray& args)
{
    Options o;
    for (int i = 1; i < args.size(); ++i)
    {
        const auto value = [&] { return i + 1 < args.size() ? args[++i].getDoubleValue() : 0.0; };
        if (args[i] == "--rate") o.rate = value();
        else if (args[i] == "--seconds") o.seconds = value();
        else if (args[i] == "--skip") o.skip = value();
        else if (args[i] == "--cents") o.cents = value();
        else if (args[i] == "--db") o.db = value();
        else if (args[i] == "--below") o.below = value();
        else if (args[i] == "--longest") o.longest = value();
        else o.files.add (args[i]);
    }
    o.rate = juce::jlimit (8000.0, 192000.0, o.rate);
    o.seconds = juce::jlimit (0.1, 600.0, o.seconds);
    return o;
}

bool setParameter (juce::AudioProcessor& processor, const juce::String& id, float normalised)
{
    for (auto* p : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p); withId != nullptr && withId->paramID == id)
        {
            p->setValueNotifyingHost (normalised);
            return true;
        }
    return false;
}

bool render (const juce::File& file, const Options& o)
{
    VuroTorvellaProcessor processor;
    if (! setParameter (processor, "hold", 1.0f))
    {
        std::fprintf (stderr, "no parameter \"hold\"\n");
        return false;
    }
    processor.setRateAndBufferSizeDetails (o.rate, kBlock);
    processor.prepareToPlay (o.rate, kBlock);

    const auto total = (int) std::lround (o.seconds * o.rate);
    std::vector<float> interleaved;
    interleaved.reserve ((size_t) total * 2);
    juce::AudioBuffer<float> block (2, kBlock);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += kBlock)
    {
        const int n = std::min (kBlock, total - start);
        block.setSize (2, n, false, false, true);
        block.clear();
        midi.clear();
        processor.processBlock (block, midi);
        for (int i = 0; i < n; ++i)
        {
            interleaved.push_back (block.getSample (0, i));
            interleaved.push_back (block.getSample (1, i));
        }
    }
    processor.releaseResources();

    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && out.write (interleaved.data(), interleaved.size() * sizeof (float)) && (out.flush(), out.getStatus().wasOk());
}

struct Measure
{
    bool read = false;
    bool finite = true;
    double seconds = 0.0;
    double levelDb = kSilent;
    double pitchHz = 0.0;
};

/** The mono sum of a raw float stereo file, or nothing when it cannot be read. */
std::vector<float> readMono (const juce::File& file, bool& finite)
{
    juce::MemoryBlock data;
    finite = true;
    if (! file.loadFileAsData (data))
        return {};
    const auto* samples = static_cast<const float*> (data.getData());
    const size_t frames = data.getSize() / (2 * sizeof (float));
    std::vector<float> mono (frames);
    for (size_t i = 0; i < frames; ++i)
    {
        const float l = samples[2 * i], r = samples[2 * i + 1];
        finite = finite && std::isfinite (l) && std::isfinite (r);
        mono[i] = std::isfinite (l) && std::isfinite (r) ? 0.5f * (l + r) : 0.0f;
    }
    return mono;
}

/** The period in samples of one frame by the cumulative mean normalised difference; 0 when
    no lag falls under the threshold (noise, silence). */
double framePeriod (const float* x, int size, int minLag, int maxLag)
{
    std::vector<double> d ((size_t) maxLag + 2, 0.0);
    const int span = size - maxLag - 2;
    for (int lag = 1; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0;
        for (int i = 0; i < span; ++i)
        {
            const double diff = (double) x[i] - (double) x[i + lag];
            sum += diff * diff;
        }
        d[(size_t) lag] = sum;
    }
    std::vector<double> normalised (d.size(), 1.0);
    double running = 0.0;
    for (size_t lag = 1; lag < d.size(); ++lag)
    {
        running += d[lag];
        normalised[lag] = running > 0.0 ? d[lag] * (double) lag / running : 1.0;
    }
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        if (normalised[(size_t) lag] >= 0.15)
            continue;
        while (lag + 1 <= maxLag && normalised[(size_t) lag + 1] < normalised[(size_t) lag])
            ++lag;
        const double a = normalised[(size_t) lag - 1], b = normalised[(size_t) lag], c = normalised[(size_t) lag + 1];
        const double bend = a - 2.0 * b + c;
        return lag + (bend > 0.0 ? 0.5 * (a - c) / bend : 0.0);
    }
    return 0.0;
}

Measure measure (const juce::File& file, const Options& o)
{
    Measure m;
    const auto mono = readMono (file, m.finite);
    m.read = ! mono.empty();
    m.seconds = (double) mono.size() / o.rate;
    const auto first = std::min (mono.size(), (size_t) std::lround (o.skip * o.rate));
    if (mono.size() - first < 2048)
        return m;

    double power = 0.0;
    for (size_t i = first; i < mono.size(); ++i)
        power += (double) mono[i] * mono[i];
    power /= (double) (mono.size() - first);
    m.levelDb = power > 0.0 ? 10.0 * std::log10 (power) : kSilent;

    const int frame = 4096;
    const int minLag = (int) (o.rate / 2000.0), maxLag = (int) (o.rate / 30.0);
    std::vector<double> periods;
    for (size_t at = first; at + (size_t) frame <= mono.size() && periods.size() < 40; at += (size_t) frame)
        if (const auto p = framePeriod (mono.data() + at, frame, minLag, std::min (maxLag, frame / 2)); p > 0.0)
            periods.push_back (p);
    if (! periods.empty())
    {
        std::nth_element (periods.begin(), periods.begin() + (long) periods.size() / 2, periods.end());
        m.pitchHz = o.rate / periods[periods.size() / 2];
    }
    return m;
}

void print (const char* what, const Measure& m)
{
    std::printf ("%s: %.2f s, level %.1f dBFS, pitch %.2f Hz, %s\n", what, m.seconds, m.levelDb, m.pitchHz,
                 m.finite ? "finite" : "NOT FINITE");
}

int compare (const juce::File& reference, const juce::File& recording, const Options& o)
{
    const auto ref = measure (reference, o), rec = measure (recording, o);
    print ("reference", ref);
    print ("recording", rec);
    if (! ref.read || ! rec.read)
        return std::printf ("a file could not be read\n"), 1;
    const double cents = ref.pitchHz > 0.0 && rec.pitchHz > 0.0 ? 1200.0 * std::log2 (rec.pitchHz / ref.pitchHz) : 1e9;
    const double db = rec.levelDb - ref.levelDb;
    std::printf ("difference: pitch %+.1f cents (within %.0f), level %+.2f dB (within %.1f)\n", cents, o.cents, db, o.db);
    const bool ok = rec.finite && ref.finite && rec.levelDb > o.below && std::abs (cents) <= o.cents && std::abs (db) <= o.db;
    return ok ? 0 : 1;
}

int silent (const juce::File& recording, const Options& o)
{
    const auto rec = measure (recording, o);
    print ("recording", rec);
    return rec.read && rec.finite && rec.levelDb < o.below ? 0 : 1;
}
/** The runs of silence in a raw float stereo recording of a sound that never rests: a run is
    a drop-out where the player fell behind and the server played nothing in its place. */
int gaps (const juce::File& recording, const Options& o)
{
    constexpr float kQuiet = 1.0e-4f;   // -80 dBFS: a held sound is never this quiet for long
    const auto rec = measure (recording, o);
    print ("recording", rec);
    juce::MemoryBlock data;
    if (! rec.read || ! recording.loadFileAsData (data))
        return std::printf ("the recording could not be read\n"), 1;

    const auto* samples = static_cast<const float*> (data.getData());
    const size_t frames = data.getSize() / (2 * sizeof (float));
    const auto first = std::min (frames, (size_t) std::lround (o.skip * o.rate));
    const auto shortest = (size_t) std::lround (o.rate / 1000.0);   // a millisecond
    size_t run = 0, longest = 0, longestEnd = 0;
    int count = 0;
    for (size_t i = first; i <= frames; ++i)
    {
        if (i < frames && std::abs (samples[2 * i]) < kQuiet && std::abs (samples[2 * i + 1]) < kQuiet)
        {
            ++run;
            continue;
        }
        if (run >= shortest)
            ++count;
        if (run > longest)
            longest = run, longestEnd = i;
        run = 0;
    }

    const double longestMs = 1000.0 * (double) longest / o.rate;
    std::printf ("gaps: %d of a millisecond or more in %.1f s, the longest %.1f ms", count, (double) (frames - first) / o.rate, longestMs);
    if (longest >= shortest)
        std::printf (" (ending at %.2f s)", (double) longestEnd / o.rate);
    std::printf ("\n");
    return rec.finite && rec.levelDb > -60.0 && longestMs <= o.longest ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    const auto o = parse (args);
    const auto command = args[0];
    const auto file = [&] (int i) { return juce::File::getCurrentWorkingDirectory().getChildFile (o.files[i]); };

    if (command == "render" && o.files.size() == 1)
        return render (file (0), o) ? 0 : 1;
    if (command == "measure" && o.files.size() == 1)
        return print ("measure", measure (file (0), o)), 0;
    if (command == "compare" && o.files.size() == 2)
        return compare (file (0), file (1), o);
    if (command == "silent" && o.files.size() == 1)
        return silent (file (0), o);
    if (command == "gaps" && o.files.size() == 1)
        return gaps (file (0), o);
    std::fprintf (stderr, "usage: vt_hold_check render|measure|compare|silent|gaps FILE... (see the source's top)\n");
    return 2;
}
