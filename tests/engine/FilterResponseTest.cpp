#include "VoiceRig.h"

#include "engine/VoiceFilter.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace vt::test;

// The voice filters and the FEEDBACK comb measured from rendered voices. A filter's response
// is read as the ratio of each harmonic of a low saw through it to the same harmonic with the
// filter wide open: the oscillator is identical in both renders, so the ratio is the filter's
// gain at that frequency.
namespace
{
constexpr int lowNote = 36;
const double lowHz = 440.0 * std::pow (2.0, (lowNote - 69) / 12.0);   // 65.4 Hz

struct Response
{
    std::vector<double> hz, db;   // per harmonic

    /** Gain in dB at f, interpolated between harmonics in log frequency. */
    double at (double f) const
    {
        for (size_t k = 1; k < hz.size(); ++k)
            if (hz[k] >= f)
            {
                const double t = std::log2 (f / hz[k - 1]) / std::log2 (hz[k] / hz[k - 1]);
                return db[k - 1] + (db[k] - db[k - 1]) * t;
            }
        return db.back();
    }

    /** The first frequency at which the gain falls to `level` dB. */
    double crossing (double level) const
    {
        for (size_t k = 1; k < hz.size(); ++k)
            if (db[k] <= level && db[k - 1] > level)
            {
                const double t = (db[k - 1] - level) / (db[k - 1] - db[k]);
                return hz[k - 1] * std::pow (hz[k] / hz[k - 1], t);
            }
        return 0.0;
    }
};

/** Renders the low saw (quietly, so that the saturating stages stay linear) through the
    filters as `values` set them, and with the filters open: the left and right responses. */
std::array<Response, 2> measure (const vuro::torvella::ParamSet& values, int note = lowNote, double topHz = 9000.0)
{
    auto render = [&] (bool open) {
        VoiceRig rig;
        rig.values = values;
        rig.values[rows::osc1Level] = 0.02f;
        if (open)
        {
            rig.values[rows::cutoff] = 16000.0f;
            rig.values[rows::envAmount] = 1.0f;   // ENV 1 holds it at the top limit, 0.3 of the internal rate
            rig.values[rows::keyTrack] = 0.0f;
            rig.values[rows::split] = 0.0f;
        }
        rig.noteOn (note);
        const auto out = rig.render (0.6);
        return std::array<std::vector<float>, 2> { window (out.left, rig.hostRate, 0.1, 0.5),
                                                   window (out.right, rig.hostRate, 0.1, 0.5) };
    };

    const auto filtered = render (false);
    const auto open = render (true);
    const double f0 = 440.0 * std::pow (2.0, (note - 69) / 12.0);

    std::array<Response, 2> sides;
    for (size_t side = 0; side < 2; ++side)
        for (int k = 1; k * f0 < topHz; ++k)
        {
            const auto& a = filtered[side];
            const auto& b = open[side];
            sides[side].hz.push_back (k * f0);
            sides[side].db.push_back (toDb (toneLevel (a.data(), a.size(), k * f0, 48000.0)
                                            / toneLevel (b.data(), b.size(), k * f0, 48000.0)));
        }
    return sides;
}

vuro::torvella::ParamSet filterSet (float cutoff, int poles)
{
    VoiceRig rig;   // its plain sound: no slop, no key tracking, drive and resonance 0
    auto v = rig.values;
    v[rows::cutoff] = cutoff;
    v[rows::poles] = (float) poles;
    v[rows::envAmount] = 0.0f;
    return v;
}
} // namespace

TEST (FilterResponse, FourPoleFallsTwentyFourAndTwoPoleTwelveDecibelsPerOctave)
{
    // Cutoff on the 8th harmonic; slopes read over the octaves 4..8 and 8..16 times the cutoff.
    // Four one-pole stages, each 3 dB down at the cutoff, give 23.3 and 23.9 dB there (12 dB
    // down at the cutoff); the state-variable filter, two poles at the cutoff, 11.6 and 11.9
    // dB (6 dB down at the cutoff).
    const double fc = 8.0 * lowHz;
    struct Case
    {
        int poles;
        double slope, atCutoff;
    };
    for (const Case c : { Case { 1, 24.0, -12.04 }, Case { 0, 12.0, -6.02 } })
    {
        const auto r = measure (filterSet ((float) fc, c.poles), lowNote, 17.0 * fc)[0];
        const double atCutoff = r.at (fc);
        const double slopeLow = r.at (4.0 * fc) - r.at (8.0 * fc);
        const double slopeHigh = r.at (8.0 * fc) - r.at (16.0 * fc);
        std::printf ("POLES %d: %.2f dB at the cutoff, %.2f and %.2f dB per octave\n", c.poles, atCutoff, slopeLow, slopeHigh);

        EXPECT_NEAR (atCutoff, c.atCutoff, 0.3) << "POLES " << c.poles;
        EXPECT_NEAR (slopeLow, c.slope, 0.1 * c.slope) << "POLES " << c.poles;
        EXPECT_NEAR (slopeHigh, c.slope, 0.1 * c.slope) << "POLES " << c.poles;
        EXPECT_NEAR (r.at (lowHz), 0.0, 0.5) << "POLES " << c.poles << ": the pass band";
    }
}

TEST (FilterResponse, CutoffFollowsEnvelopeKeyAndSplitInOctaves)
{
    // Where each side's response is 12 dB down (the 4 POLE's cutoff) for settings that move
    // the cutoff: ENV AMOUNT adds 7 octaves at full ENV 1 (held at 1 here), KEY moves it by
    // the note's octaves from note 60, SPLIT sets the right side above the left.
    struct Case
    {
        float cutoff, envAmount, keyTrack, split;
        int note;
        double left, right;   // Hz
    };
    const Case cases[] = {
        { 500.0f, 0.0f, 0.0f, 0.0f, lowNote, 500.0, 500.0 },
        { 30.0f, 1.0f, 0.0f, 0.0f, lowNote, 3840.0, 3840.0 },
        { 4000.0f, -0.5f, 0.0f, 0.0f, lowNote, 4000.0 / std::pow (2.0, 3.5), 4000.0 / std::pow (2.0, 3.5) },
        { 500.0f, 0.0f, 1.0f, 0.0f, 48, 250.0, 250.0 },
        { 2000.0f, 0.0f, 0.5f, 0.0f, lowNote, 1000.0, 1000.0 },
        { 1000.0f, 0.0f, 0.0f, 2.0f, lowNote, 500.0, 2000.0 },
        { 1000.0f, 0.0f, 0.0f, -1.0f, lowNote, 1000.0 * std::sqrt (2.0), 1000.0 / std::sqrt (2.0) },
        { 10.0f, 0.0f, 0.0f, 0.0f, 48, 20.0, 20.0 },   // below 20 Hz counts as 20: nothing passes
    };

    for (const auto& c : cases)
    {
        auto values = filterSet (c.cutoff, 1);
        values[rows::envAmount] = c.envAmount;
        values[rows::keyTrack] = c.keyTrack;
        values[rows::split] = c.split;

        const auto responses = measure (values, c.note);
        for (bool right : { false, true })
        {
            const auto& r = responses[right ? 1 : 0];
            const double expected = right ? c.right : c.left;
            const char* side = right ? "right" : "left";
            if (expected < r.hz.front())
            {
                // Far below the lowest harmonic: four poles keep it about 24 dB per octave down.
                EXPECT_LT (r.db.front(), -22.0 * std::log2 (r.hz.front() / expected)) << "cutoff " << c.cutoff << ", " << side;
                continue;
            }
            EXPECT_NEAR (std::log2 (r.crossing (-12.04) / expected), 0.0, 0.04)
                << "cutoff " << c.cutoff << " env " << c.envAmount << " key " << c.keyTrack << " split " << c.split
                << ", " << side << ": " << r.crossing (-12.04) << " Hz";
        }
    }
}

TEST (FilterResponse, FullResonanceMakesTheLadderSingAtItsCutoff)
{
    // A burst of noise into the 4 POLE ladder, then silence: at full resonance it goes on
    // ringing by itself near the cutoff, through the musical range of cutoffs; at 0.9 the
    // ring dies away.
    for (float cutoff : { 150.0f, 1000.0f, 4000.0f })
        for (float resonance : { 1.0f, 0.9f })
        {
            VoiceRig rig;
            rig.values = filterSet (cutoff, 1);
            rig.values[rows::resonance] = resonance;
            rig.values[rows::osc1Level] = 0.0f;
            rig.values[rows::noise] = 0.2f;
            rig.beforeSlice = [&rig] (int slice) {
                if (slice == 30)
                    rig.values[rows::noise] = 0.0f;   // 10 ms of noise
            };
            rig.noteOn (60);
            const auto tail = window (rig.render (1.5).mono(), rig.hostRate, 1.0, 0.5);
            const double level = rms (tail.data(), tail.size());

            if (resonance == 1.0f)
            {
                const double hz = estimatePitch (tail.data(), tail.size(), rig.hostRate, 50.0, 8000.0);
                std::printf ("full resonance at a cutoff of %.0f Hz rings at %.1f Hz, %.1f dB\n", cutoff, hz, toDb (level));
                EXPECT_GT (level, 0.01) << "cutoff " << cutoff;
                EXPECT_NEAR (std::log2 (hz / cutoff), 0.0, 0.25) << "cutoff " << cutoff;
            }
            else
            {
                EXPECT_LT (level, 1.0e-4) << "cutoff " << cutoff;
            }
        }
}

TEST (FilterResponse, TheLadderAloneRingsAtItsCutoffAtFullResonanceUpToAboutFourKilohertz)
{
    // The 4 POLE filter by itself at the internal rate of a 48 kHz host, at full RESONANCE: an
    // impulse, then silence. Its feedback is raised by 1 / (1 − g) against what the sampled
    // loop loses, so that it keeps ringing by itself near the cutoff up to about 4 kHz (with
    // −4.16 alone the ring stops near 600 Hz).
    const double rate = 96000.0;
    const int length = (int) (1.5 * rate);
    for (const float cutoff : { 60.0f, 125.0f, 250.0f, 500.0f, 1000.0f, 1500.0f, 2000.0f, 3000.0f, 4000.0f })
    {
        auto values = filterSet (cutoff, 1);
        values[rows::resonance] = 1.0f;
        const auto setup = vuro::torvella::makeFilterSetup (values, 60, 60.0f, 0.0f, 1.0f, 0.0f, rate, 0);

        vuro::torvella::Engine::Voice voice;
        std::vector<float> out;
        std::vector<float> pairs (2 * (size_t) vuro::torvella::laneRunLength);
        for (int done = 0; done < length; done += vuro::torvella::laneRunLength)
        {
            std::fill (pairs.begin(), pairs.end(), 0.0f);
            if (done == 0)
                pairs[0] = pairs[1] = 1.0f;
            vuro::torvella::QuadFilter filter;
            filter.add (voice, setup);
            filter.runOne (pairs.data(), vuro::torvella::laneRunLength);
            for (int i = 0; i < vuro::torvella::laneRunLength; ++i)
                out.push_back (pairs[2 * (size_t) i]);
        }

        const auto tail = window (out, rate, 1.0, 0.5);
        const double level = rms (tail.data(), tail.size());
        const double hz = estimatePitch (tail.data(), tail.size(), rate, 20.0, 10000.0);
        std::printf ("the ladder alone at full resonance and a cutoff of %.0f Hz rings at %.1f Hz, %.1f dB\n", cutoff, hz,
                     toDb (level));
        EXPECT_GT (level, 0.01) << "cutoff " << cutoff << ": the ring died away";
        EXPECT_NEAR (std::log2 (hz / cutoff), 0.0, 0.25) << "cutoff " << cutoff << ": rings at " << hz << " Hz";
    }
}

TEST (FilterResponse, FeedbackCombResonatesAtTheHarmonicsOfTheTunedNote)
{
    // Noise through the comb, tuned to note 57 (220 Hz) moved by FB TUNE: its output peaks at
    // every harmonic of the tuned pitch and dips half way between them, and it sounds at that
    // pitch.
    for (int tune : { 0, 7, -12, 5 })
    {
        VoiceRig rig;
        rig.values[rows::osc1Level] = 0.0f;
        rig.values[rows::noise] = 0.2f;
        rig.values[rows::fbOn] = 1.0f;
        rig.values[rows::fbTune] = (float) tune;
        rig.values[rows::fbAmount] = 0.9f;
        rig.values[rows::fbDamp] = 0.0f;
        rig.noteOn (57);
        const auto out = window (rig.render (1.5).mono(), rig.hostRate, 0.2, 1.3);
        const double comb = 220.0 * std::pow (2.0, tune / 12.0);

        const double hz = estimatePitch (out.data(), out.size(), rig.hostRate, 60.0, 1000.0);
        EXPECT_NEAR (semitones (hz, comb), 0.0, 0.05) << "FB TUNE " << tune;

        size_t size = 0;
        const auto mag = spectrum (out.data(), out.size(), size);
        const double binHz = rig.hostRate / (double) size;
        auto band = [&] (double f) {
            double sum = 0.0;
            for (auto b = (size_t) std::lround (f * 0.98 / binHz); b <= (size_t) std::lround (f * 1.02 / binHz); ++b)
                sum += mag[b] * mag[b];
            return sum;
        };
        for (int k = 1; k <= 6; ++k)
            EXPECT_GT (10.0 * std::log10 (band (k * comb) / band ((k + 0.5) * comb)), 10.0)
                << "FB TUNE " << tune << ", harmonic " << k;
    }
}

TEST (FilterResponse, SettingsStayInsideTheirLimits)
{
    // The per-call settings at the edges: cutoffs between 20 Hz and 0.3 of the internal rate
    // (the state-variable coefficient stopping at 0.24), POLES other than 1 meaning 2 POLE,
    // the comb between a quarter of the internal rate and 16 Hz, drive and compensation gains.
    using vuro::torvella::makeFilterSetup;
    const double rate = 96000.0;
    const int line = (int) std::floor (rate / 15.0) + 8;
    auto values = filterSet (1000.0f, 1);
    values[rows::fbOn] = 1.0f;

    auto setup = makeFilterSetup (values, 60, 60.0f, 0.0f, 1.0f, 0.0f, rate, line);
    EXPECT_NEAR (setup.cutoff[0], 1000.0f, 0.1f);
    EXPECT_TRUE (setup.fourPole);
    EXPECT_FLOAT_EQ (setup.driveGain, 0.55f);
    EXPECT_FLOAT_EQ (setup.outputGain, 1.0f);

    values[rows::filterDrive] = 1.0f;
    values[rows::resonance] = 1.0f;
    setup = makeFilterSetup (values, 60, 60.0f, 0.0f, 1.0f, 0.0f, rate, line);
    EXPECT_FLOAT_EQ (setup.driveGain, 3.3f);
    EXPECT_NEAR (setup.outputGain, 1.9f / (0.45f * std::sqrt (6.0f) + 0.55f), 1.0e-5f);

    values[rows::cutoff] = 16000.0f;
    values[rows::envAmount] = 1.0f;
    setup = makeFilterSetup (values, 127, 200.0f, 1.0f, 1.0f, 0.0f, rate, line);
    EXPECT_FLOAT_EQ (setup.cutoff[0], 0.3f * 96000.0f);
    EXPECT_FLOAT_EQ (setup.combDelay, 4.0f) << "the comb stops at a quarter of the internal rate";

    values[rows::cutoff] = 5.0f;
    values[rows::envAmount] = -1.0f;
    values[rows::fbTune] = -24.0f;
    setup = makeFilterSetup (values, 0, -30.0f, 1.0f, 1.0f, -1.0f, rate, line);
    EXPECT_FLOAT_EQ (setup.cutoff[0], 20.0f);
    EXPECT_FLOAT_EQ (setup.combDelay, 6000.0f) << "the comb stops at 16 Hz, which fits the line";

    for (float poles : { 0.0f, 0.99f, 2.0f, -1.0f })
    {
        values[rows::poles] = poles;
        values[rows::cutoff] = 16000.0f;
        values[rows::envAmount] = 1.0f;
        setup = makeFilterSetup (values, 60, 60.0f, 1.0f, 1.0f, 0.0f, rate, line);
        EXPECT_FALSE (setup.fourPole) << poles;
        EXPECT_NEAR (setup.g[0], std::tan (0.24f * 3.14159265f), 1.0e-4f) << poles;
    }

    values[rows::fbOn] = 0.0f;
    EXPECT_FALSE (makeFilterSetup (values, 60, 60.0f, 1.0f, 1.0f, 0.0f, rate, line).feedbackOn);
    values[rows::fbOn] = 1.0f;
    EXPECT_FALSE (makeFilterSetup (values, 60, 60.0f, 1.0f, 1.0f, 0.0f, rate, 0).feedbackOn) << "no lines before prepare";
}

TEST (FilterResponse, CombWritesInsideLinesSizedAnewForALowerRate)
{
    // The write position outlives a prepare at a lower rate, whose lines are shorter: the
    // next call starts it again inside them.
    VoiceRig rig (96000.0);
    rig.values[rows::fbOn] = 1.0f;
    rig.noteOn (40);
    rig.render (0.1);
    ASSERT_GT (rig.voice().combWrite, 2000);

    rig.e().prepare (8000.0, 64);   // lines of 1074 samples
    rig.hostRate = 8000.0;
    rig.noteOn (40);
    const auto out = rig.render (0.1);
    EXPECT_LT (rig.voice().combWrite, (int) rig.voice().combL.size());
    EXPECT_FALSE (hasBadSamples (out.left.data(), out.size()));
    EXPECT_GT (rms (out.left.data(), out.size()), 0.0);
}
