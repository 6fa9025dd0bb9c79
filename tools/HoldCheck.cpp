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
//   RECORDER | vt_hold_check watch RECORDING [--rate HZ] [--skip S] [--longest MS]
//                                            [--priority P] [--tolerance MS]
//       records standard input (raw float stereo, as parecord writes it) into RECORDING while
//       a control runs beside it: a real-time thread per core at FIFO P (default 41), each
//       waking every millisecond and noting how late it woke. The recording's gaps are then set
//       beside the control's stalls on one clock; exits 1 unless the recording is finite and
//       sounds, the control ran real-time, and every gap longer than MS milliseconds had a
//       stall of the control's at least half as long within TOLERANCE ms (default 100): the
//       machine's own stalls (a host taking its virtual processors away) are not the program's
//
// The pitch is read by the cumulative mean normalised difference (the YIN method) on frames
// of the mono sum, the median over frames: a measure independent of how the program makes its
// notes. A recording is a server's monitor of what the application played, in the same form.

#include "processor/VuroTorvellaProcessor.h"
#include "stall/StallWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <unistd.h>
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
    int priority = 41;
    double tolerance = 0.1;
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
        else if (args[i] == "--priority") o.priority = (int) value();
        else if (args[i] == "--tolerance") o.tolerance = value() / 1000.0;
        else o.files.add (args[i]);
    }
    o.rate = juce::jlimit (8000.0, 192000.0, o.rate);
    o.seconds = juce::jlimit (0.1, 600.0, o.seconds);
    o.priority = juce::jlimit (1, 99, o.priority);
    o.tolerance = juce::jlimit (0.0, 1.0, o.tolerance);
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
/** A recording of raw float stereo frames, as read from its file. */
struct Frames
{
    juce::MemoryBlock data;
    const float* samples = nullptr;
    size_t count = 0;

    bool load (const juce::File& file)
    {
        if (! file.loadFileAsData (data))
            return false;
        samples = static_cast<const float*> (data.getData());
        count = data.getSize() / (2 * sizeof (float));
        return true;
    }
};

/** A run of silence: its first frame and its length in frames. */
struct Run
{
    size_t first = 0;
    size_t frames = 0;
};

/** The runs of silence of a millisecond or more from frame `from` on, in a recording of a
    sound that never rests: each is a drop-out, where the player fell behind and the server
    played nothing in its place. */
std::vector<Run> silentRuns (const Frames& rec, size_t from, double rate)
{
    constexpr float kQuiet = 1.0e-4f;   // -80 dBFS: a held sound is never this quiet for long
    const auto shortest = (size_t) std::lround (rate / 1000.0);   // a millisecond
    std::vector<Run> runs;
    size_t run = 0;
    for (size_t i = std::min (from, rec.count); i <= rec.count; ++i)
    {
        if (i < rec.count && std::abs (rec.samples[2 * i]) < kQuiet && std::abs (rec.samples[2 * i + 1]) < kQuiet)
        {
            ++run;
            continue;
        }
        if (run >= shortest)
            runs.push_back ({ i - run, run });
        run = 0;
    }
    return runs;
}

const Run* longestOf (const std::vector<Run>& runs)
{
    const auto most = std::max_element (runs.begin(), runs.end(), [] (const Run& a, const Run& b) { return a.frames < b.frames; });
    return most == runs.end() ? nullptr : &*most;
}

double msOf (size_t frames, double rate)
{
    return 1000.0 * (double) frames / rate;
}

/** The recording measured (and printed) and read whole, with the first frame judged: the
    skip leaves the recorder's own start out. Not copied: the frames point into their block. */
struct Judged
{
    Measure rec;
    Frames frames;
    size_t first = 0;
};

/** Fills `j` from the recording; false when it could not be read. */
bool judge (const juce::File& recording, const Options& o, Judged& j)
{
    j.rec = measure (recording, o);
    print ("recording", j.rec);
    if (! j.rec.read || ! j.frames.load (recording))
        return false;
    j.first = std::min (j.frames.count, (size_t) std::lround (o.skip * o.rate));
    return true;
}

int gaps (const juce::File& recording, const Options& o)
{
    Judged judged;
    if (! judge (recording, o, judged))
        return std::printf ("the recording could not be read\n"), 1;
    const auto& rec = judged.rec;
    const auto& frames = judged.frames;
    const auto first = judged.first;
    const auto runs = silentRuns (frames, first, o.rate);
    const auto* longest = longestOf (runs);
    const double longestMs = longest != nullptr ? msOf (longest->frames, o.rate) : 0.0;
    std::printf ("gaps: %d of a millisecond or more in %.1f s, the longest %.1f ms", (int) runs.size(),
                 (double) (frames.count - first) / o.rate, longestMs);
    if (longest != nullptr)
        std::printf (" (ending at %.2f s)", (double) (longest->first + longest->frames) / o.rate);
    std::printf ("\n");
    return rec.finite && rec.levelDb > -60.0 && longestMs <= o.longest ? 0 : 1;
}

/** Standard input (a recorder's raw output) copied to `file`, each piece's arrival noted. */
bool recordInput (const juce::File& file, double rate, vuro::stall::RecordingClock& clock)
{
    std::FILE* out = std::fopen (file.getFullPathName().toRawUTF8(), "wb");
    if (out == nullptr)
        return false;
    std::vector<char> piece (1 << 14);
    long long bytes = 0;
    bool ok = true;
    for (;;)
    {
        const auto got = ::read (0, piece.data(), piece.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        const double at = vuro::stall::monotonicNow();
        bytes += got;
        clock.arrived (at, bytes / (long long) (2 * sizeof (float)), rate);
        ok = ok && std::fwrite (piece.data(), 1, (size_t) got, out) == (size_t) got;
    }
    return (std::fclose (out) == 0) && ok && bytes > 0;
}

/** The recording from standard input, its silent gaps set beside the machine's own stalls
    measured at the same time: a gap that no stall explains is the program's. */
int watch (const juce::File& recording, const Options& o)
{
    vuro::stall::RecordingClock clock;
    bool recorded = false;
    std::vector<vuro::stall::Stall> stalls;
    int threads = 0, realtime = 0;
    {
        vuro::stall::StallWatch control (o.priority);
        recorded = recordInput (recording, o.rate, clock);
        threads = control.threads(), realtime = control.realtimeThreads();
        stalls = control.stop();
    }
    if (! recorded)
        return std::printf ("nothing recorded\n"), 1;

    Judged judged;
    if (! judge (recording, o, judged))
        return std::printf ("the recording could not be read\n"), 1;
    const auto& rec = judged.rec;
    const auto& frames = judged.frames;
    const auto first = judged.first;
    const double start = clock.start();
    const auto secondsIn = [&] (double at) { return at - start; };
    // Stalls before the first frame judged, or after the last, stand beside nothing.
    const double judgedFrom = start + (double) first / o.rate - o.tolerance, judgedTo = start + (double) frames.count / o.rate + o.tolerance;
    stalls.erase (std::remove_if (stalls.begin(), stalls.end(),
                                  [&] (const vuro::stall::Stall& s) { return s.due + s.lateMs / 1000.0 < judgedFrom || s.due > judgedTo; }),
                  stalls.end());

    const auto runs = silentRuns (frames, first, o.rate);
    const auto* longest = longestOf (runs);
    std::printf ("the application: %d gaps of a millisecond or more in %.1f s, the longest %.1f ms", (int) runs.size(),
                 (double) (frames.count - first) / o.rate, longest != nullptr ? msOf (longest->frames, o.rate) : 0.0);
    if (longest != nullptr)
        std::printf (" (at %.2f s)", (double) longest->first / o.rate);
    std::printf ("\n");

    const auto worst = std::max_element (stalls.begin(), stalls.end(),
                                         [] (const vuro::stall::Stall& a, const vuro::stall::Stall& b) { return a.lateMs < b.lateMs; });
    const auto over = [&stalls] (double ms) {
        return (int) std::count_if (stalls.begin(), stalls.end(), [ms] (const vuro::stall::Stall& s) { return s.lateMs > ms; });
    };
    std::printf ("the control (%d of %d threads real-time at FIFO %d, one per core, each waking every millisecond): %d wakes a "
                 "millisecond or more late, %d over 5 ms, %d over 20 ms, the longest %.1f ms",
                 realtime, threads, o.priority, (int) stalls.size(), over (5.0), over (20.0), worst != stalls.end() ? worst->lateMs : 0.0);
    if (worst != stalls.end())
        std::printf (" (at %.2f s, core %d)", secondsIn (worst->due), worst->cpu);
    std::printf ("; the recording's clock drifted %.1f ms\n", clock.lastThirdDriftMs (o.rate));

    int unexplained = 0;
    double unexplainedMs = 0.0;
    for (const auto& run : runs)
    {
        const vuro::stall::Gap gap { start + (double) run.first / o.rate, msOf (run.frames, o.rate) };
        const auto* beside = vuro::stall::stallBeside (gap, stalls, o.tolerance);
        if (gap.ms > o.longest)
        {
            std::printf ("  a gap of %.1f ms at %.2f s: ", gap.ms, secondsIn (gap.start));
            if (beside != nullptr)
                std::printf ("the control's core %d woke %.1f ms late at %.2f s\n", beside->cpu, beside->lateMs, secondsIn (beside->due));
            else
                std::printf ("no stall of the control's beside it\n");
        }
        if (beside == nullptr)
            ++unexplained, unexplainedMs = std::max (unexplainedMs, gap.ms);
    }
    std::printf ("gaps the control did not have within %.0f ms: %d, the longest %.1f ms (allowed %.1f)\n", 1000.0 * o.tolerance,
                 unexplained, unexplainedMs, o.longest);
    if (realtime < threads)
        std::printf ("the control did not run real-time on every core: not judged\n");
    return rec.finite && rec.levelDb > -60.0 && unexplainedMs <= o.longest && realtime == threads ? 0 : 1;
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
    if (command == "watch" && o.files.size() == 1)
        return watch (file (0), o);
    std::fprintf (stderr, "usage: vt_hold_check render|measure|compare|silent|gaps|watch FILE... (see the source's top)\n");
    return 2;
}
