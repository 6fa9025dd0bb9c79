// build/tools/vt_ladder_resonance [--rate HOST_HZ]: the 4 POLE ladder's resonant peak against
// its cutoff, as a Markdown table (docs/ladder-resonance.md is its output at 48 kHz).
//
// Each entry is measured from the filter's own response: an impulse small enough to keep the
// saturating stages linear goes through the program's filter code (the per-call settings, then
// the ladder's per-sample steps, at the internal rate of twice the host rate), and the FFT of
// what comes out gives the gain at every frequency. The peak is read in dB above the gain at
// 0 Hz, with the frequency where it lies. A response that does not die away but keeps ringing
// by itself is "rings", with the pitch it rings at.
//
// Two forms of the resonance feedback are measured side by side: the program's, −4.16 ·
// RESONANCE divided by (1 − g), and the plain constant −4.16 · RESONANCE, which this tool
// alone sets in the settings before the run.

#include "dsp/Fft.h"
#include "engine/VoiceFilter.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace row = vuro::torvella::row;
using vuro::torvella::Engine;
using vuro::torvella::FilterSetup;

constexpr int lengthLog2 = 18;        // 2.7 s at 96 kHz: the slowest peak measured has died away
constexpr float impulse = 1.0e-4f;    // far below where the stages saturate

enum class Feedback
{
    program,    // −4.16 · RESONANCE / (1 − g)
    constant    // −4.16 · RESONANCE
};

struct Peak
{
    bool rings = false;
    double db = 0.0;   // above the gain at 0 Hz
    double hz = 0.0;   // where the peak lies, or the pitch it rings at
};

FilterSetup ladderSetup (float cutoff, float resonance, Feedback feedback, double internalRate)
{
    auto values = vuro::torvella::makeDefaultParamSet();
    values[row::cutoff] = cutoff;
    values[row::resonance] = resonance;
    values[row::poles] = 1.0f;
    values[row::filterDrive] = 0.0f;
    values[row::envAmount] = 0.0f;
    values[row::keyTrack] = 0.0f;
    values[row::split] = 0.0f;
    values[row::slop] = 0.0f;
    values[row::fbOn] = 0.0f;
    auto setup = vuro::torvella::makeFilterSetup (values, 60, 60.0f, 0.0f, 1.0f, 0.0f, internalRate, 0);
    if (feedback == Feedback::constant)
        for (auto& k : setup.ladderFeedback)
            k = -4.16f * resonance;
    return setup;
}

/** The left channel's impulse response, `count` samples at the internal rate. */
std::vector<float> impulseResponse (const FilterSetup& setup, int count)
{
    Engine::Voice voice;
    std::vector<float> out ((size_t) count);
    std::vector<float> pairs (2 * (size_t) vuro::torvella::laneRunLength);
    for (int done = 0; done < count; done += vuro::torvella::laneRunLength)
    {
        const int n = std::min (vuro::torvella::laneRunLength, count - done);
        std::fill (pairs.begin(), pairs.end(), 0.0f);
        if (done == 0)
            pairs[0] = pairs[1] = impulse;
        vuro::torvella::QuadFilter filter;
        filter.add (voice, setup);
        filter.runOne (pairs.data(), n);
        for (int i = 0; i < n; ++i)
            out[(size_t) (done + i)] = pairs[2 * (size_t) i];
    }
    return out;
}

double rmsOf (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * (double) x[i];
    return std::sqrt (sum / (double) std::max<size_t> (1, to - from));
}

/** The pitch of a steady ring: the mean period between upward zero crossings. */
double ringPitch (const std::vector<float>& x, size_t from, double rate)
{
    double first = -1.0, last = -1.0;
    int periods = -1;
    for (size_t i = from + 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double at = (double) (i - 1) + (double) x[i - 1] / (double) (x[i - 1] - x[i]);
            if (first < 0.0)
                first = at;
            last = at;
            ++periods;
        }
    return periods > 0 ? rate * periods / (last - first) : 0.0;
}

Peak measure (float cutoff, float resonance, Feedback feedback, double internalRate)
{
    const int count = 1 << lengthLog2;
    const auto h = impulseResponse (ladderSetup (cutoff, resonance, feedback, internalRate), count);

    // Ringing by itself: the last quarter second as loud as the first, or louder.
    const auto quarter = (size_t) (0.25 * internalRate);
    Peak peak;
    if (rmsOf (h, h.size() - quarter, h.size()) > 0.5 * rmsOf (h, 0, quarter))
    {
        peak.rings = true;
        peak.hz = ringPitch (h, h.size() - quarter, internalRate);
        return peak;
    }

    std::vector<std::complex<double>> spectrum (h.begin(), h.end());
    vuro::fft (spectrum, false);
    const double atZero = std::abs (spectrum[0]);
    size_t best = 0;
    for (size_t k = 1; k < spectrum.size() / 2; ++k)
        if (std::abs (spectrum[k]) > std::abs (spectrum[best]))
            best = k;
    peak.db = 20.0 * std::log10 (std::abs (spectrum[best]) / atZero);
    peak.hz = (double) best * internalRate / (double) count;
    return peak;
}

std::string cell (const Peak& p)
{
    char text[64];
    if (p.rings)
        std::snprintf (text, sizeof text, "rings at %.0f Hz", p.hz);
    else if (p.db < 0.05)
        std::snprintf (text, sizeof text, "no peak");
    else
        std::snprintf (text, sizeof text, "+%.1f dB at %.0f Hz", p.db, p.hz);
    return text;
}
} // namespace

int main (int argc, char** argv)
{
    double hostRate = 48000.0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp (argv[i], "--rate") == 0)
            hostRate = std::atof (argv[i + 1]);
    if (! (hostRate >= 8000.0 && hostRate <= 192000.0))
    {
        std::fprintf (stderr, "usage: vt_ladder_resonance [--rate HOST_HZ]   (8000 .. 192000)\n");
        return 2;
    }
    const double internalRate = 2.0 * hostRate;

    const float cutoffs[] = { 125.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 3000.0f, 4000.0f, 6000.0f, 8000.0f };
    const float resonances[] = { 0.5f, 0.8f, 1.0f };

    std::printf ("Host rate %.0f Hz (the filter runs at %.0f Hz). Peak: dB above the gain at 0 Hz, and where.\n\n",
                 hostRate, internalRate);
    std::printf ("| CUTOFF | RESONANCE | feedback −4.16 · RESONANCE / (1 − g) | feedback −4.16 · RESONANCE |\n");
    std::printf ("|---:|---:|---|---|\n");
    for (const float resonance : resonances)
        for (const float cutoff : cutoffs)
            std::printf ("| %.0f Hz | %.1f | %s | %s |\n", cutoff, resonance,
                         cell (measure (cutoff, resonance, Feedback::program, internalRate)).c_str(),
                         cell (measure (cutoff, resonance, Feedback::constant, internalRate)).c_str());
    return 0;
}
