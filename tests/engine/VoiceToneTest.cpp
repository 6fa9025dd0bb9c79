#include "VoiceRig.h"

#include "dsp/WaveTables.h"
#include "engine/HalfBand.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace vt::test;
using vuro::torvella::Engine;

namespace
{
constexpr double pi = 3.14159265358979323846;

/** Level of harmonic k of a steady stretch (0.1 s .. 0.6 s) relative to the fundamental, in dB. */
double harmonicDb (const std::vector<float>& x, double rate, double f0, int k)
{
    const auto part = window (x, rate, 0.1, 0.5);
    return toDb (toneLevel (part.data(), part.size(), f0 * k, rate) / toneLevel (part.data(), part.size(), f0, rate));
}

/** Energy that lies off the harmonics of f0 (below `top` Hz) relative to the energy on them,
    in dB: what aliasing folds back into the audible band. */
double aliasDb (const std::vector<float>& x, double rate, double f0, double top)
{
    size_t size = 0;
    const auto mag = spectrum (x.data(), x.size(), size);
    const double binHz = rate / (double) size;
    double on = 0.0, off = 0.0;
    for (size_t b = 1; b < mag.size() && (double) b * binHz < top; ++b)
    {
        const double hz = (double) b * binHz;
        const double k = std::round (hz / f0);
        const bool nearHarmonic = k >= 1.0 && std::abs (hz - k * f0) <= 20.0 * binHz;   // past the window's leakage
        (nearHarmonic ? on : off) += mag[b] * mag[b];
    }
    return 10.0 * std::log10 (off / on);
}

/** A saw made sample by sample at the internal rate (either naive or through the voice's
    oscillator), brought to the host rate with the engine's decimator. */
std::vector<float> decimatedSaw (double hz, double hostRate, size_t n, bool bandLimited)
{
    vuro::torvella::HalfBand decimator;
    const double dt = hz / (2.0 * hostRate);
    double phase = 0.0;
    std::vector<float> out (n);
    auto next = [&] {
        phase += dt;
        if (phase >= 1.0)
            phase -= 1.0;
        return bandLimited ? Engine::analog (phase, dt, 0.0f, 0.5f) : (float) (2.0 * phase - 1.0);
    };
    for (auto& y : out)
    {
        const float a = next();
        y = decimator.push (a, next());
    }
    return out;
}
} // namespace

TEST (VoiceTone, WaveControlMorphsSawTrianglePulse)
{
    // Harmonic 2 and 3 against the fundamental: saw 1/k, triangle odd 1/k², square odd 1/k,
    // a quarter-width pulse sin (π k / 4) / k.
    struct Case
    {
        float wave, pw;
        double second, third;   // dB; NAN: absent (below −40 dB)
    };
    const Case cases[] = {
        { 0.0f, 0.5f, toDb (1.0 / 2.0), toDb (1.0 / 3.0) },
        { 1.0f, 0.5f, NAN, toDb (1.0 / 9.0) },
        { 2.0f, 0.5f, NAN, toDb (1.0 / 3.0) },
        { 2.0f, 0.25f, toDb (1.0 / (2.0 * std::sin (pi / 4.0))), toDb (std::sin (3.0 * pi / 4.0) / (3.0 * std::sin (pi / 4.0))) },
    };

    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.values[rows::osc1Wave] = c.wave;
        rig.values[rows::osc1Pw] = c.pw;
        rig.noteOn (45);
        const auto out = rig.render (0.6).mono();

        if (std::isnan (c.second))
            EXPECT_LT (harmonicDb (out, rig.hostRate, 110.0, 2), -40.0) << "wave " << c.wave << " pw " << c.pw;
        else
            EXPECT_NEAR (harmonicDb (out, rig.hostRate, 110.0, 2), c.second, 0.2) << "wave " << c.wave << " pw " << c.pw;
        EXPECT_NEAR (harmonicDb (out, rig.hostRate, 110.0, 3), c.third, 0.2) << "wave " << c.wave << " pw " << c.pw;
    }
}

TEST (VoiceTone, EveryWaveAndPulseWidthIsFreeOfDc)
{
    for (float wave : { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f })
        for (float pw : { 0.05f, 0.3f, 0.5f, 0.9f })
        {
            VoiceRig rig;
            rig.values[rows::osc1Wave] = wave;
            rig.values[rows::osc1Pw] = pw;
            rig.noteOn (45);   // 110 Hz: the stretch below holds exactly 55 cycles
            const auto part = window (rig.render (0.6).mono(), rig.hostRate, 0.1, 0.5);
            double mean = 0.0;
            for (float v : part)
                mean += v;
            mean /= (double) part.size();
            EXPECT_LT (std::abs (mean), 0.003 * rms (part.data(), part.size())) << "wave " << wave << " pw " << pw;
        }
}

TEST (VoiceTone, SawAliasingStaysFarBelowANaiveSaw)
{
    // Energy off the harmonics below 20 kHz, relative to the harmonics, for a saw rendered by
    // the voice, for the same oscillator alone, and for a naive saw at the same internal rate
    // through the same decimator. Measured at 48 kHz: −49 to −55 dB for the voice, −45 to
    // −53 dB for the oscillator alone, against −18 to −23 dB for the naive saw.
    for (int note : { 84, 96, 103 })
    {
        const double hz = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        VoiceRig rig;
        rig.noteOn (note);
        const auto voice = window (rig.render (1.0).mono(), rig.hostRate, 0.1, 0.7);
        const auto blep = decimatedSaw (hz, rig.hostRate, voice.size(), true);
        const auto naive = decimatedSaw (hz, rig.hostRate, voice.size(), false);

        // The measurement itself sees far deeper: a saw summed from its harmonics reads clean.
        std::vector<float> additive (voice.size(), 0.0f);
        for (int k = 1; k * hz < 0.5 * rig.hostRate; ++k)
            for (size_t i = 0; i < additive.size(); ++i)
                additive[i] += (float) (std::sin (2.0 * pi * k * hz * (double) i / rig.hostRate) / k);

        const double voiceDb = aliasDb (voice, rig.hostRate, hz, 20000.0);
        const double blepDb = aliasDb (blep, rig.hostRate, hz, 20000.0);
        const double naiveDb = aliasDb (naive, rig.hostRate, hz, 20000.0);
        const double floorDb = aliasDb (additive, rig.hostRate, hz, 20000.0);
        std::printf ("note %d (%.0f Hz): aliasing %.1f dB (voice), %.1f dB (oscillator), %.1f dB (naive saw), "
                     "%.1f dB (measurement floor)\n",
                     note, hz, voiceDb, blepDb, naiveDb, floorDb);

        EXPECT_LT (floorDb, -75.0) << "note " << note;
        EXPECT_LT (voiceDb, -46.0) << "note " << note;
        EXPECT_LT (blepDb, -42.0) << "note " << note;
        EXPECT_LT (voiceDb, naiveDb - 25.0) << "note " << note;
    }
}

TEST (VoiceTone, ScanMovesThroughTheFramesOfTheTable)
{
    // The harmonics heard from WAVE 3 against those of the table's own frames: SCAN 0 plays
    // frame 0, SCAN 1 frame 7, and in between the two neighbouring frames are mixed.
    const auto& tables = vuro::tables();
    const int level = 3;   // what 220 Hz reads at 96 kHz: harmonics up to 128

    auto harmonic = [&] (int table, int frame, int k) {
        const float* cycle = tables.cycle (table, frame, level);
        std::complex<double> sum;
        for (int i = 0; i < 2048; ++i)
            sum += (double) cycle[i] * std::polar (1.0, -2.0 * pi * k * i / 2048.0);
        return sum;
    };

    for (int table : { 0, 2, 5, 7 })
        for (float scan : { 0.0f, 0.5f, 1.0f })
        {
            VoiceRig rig (48000.0);
            rig.values[rows::osc1Level] = 0.0f;
            rig.values[rows::wavesOn] = 1.0f;
            rig.values[rows::wave3Level] = 1.0f;
            rig.values[rows::wave4Level] = 0.0f;
            rig.values[rows::wave3Table] = (float) table;
            rig.values[rows::wave3Scan] = scan;
            rig.noteOn (57);
            const auto out = rig.render (0.6).mono();

            const float s = scan * 7.0f;
            const int frame = std::min ((int) s, 6);
            const double between = s - (float) frame;
            auto expected = [&] (int k) { return std::abs (harmonic (table, frame, k) * (1.0 - between) + harmonic (table, frame + 1, k) * between); };

            for (int k = 2; k <= 6; ++k)
            {
                const double want = toDb (expected (k) / expected (1));
                if (want > -30.0)
                {
                    EXPECT_NEAR (harmonicDb (out, rig.hostRate, 220.0, k), want, 0.3)
                        << "table " << table << " scan " << scan << " harmonic " << k;
                }
            }
        }
}

TEST (VoiceTone, RingMultipliesWave3ByWave4)
{
    // WAVE 3 at 440 Hz, WAVE 4 a fifth above, only WAVE 3 heard. The ring product holds the
    // difference of the two fundamentals, which neither wave has on its own.
    const double f3 = 440.0, f4 = 440.0 * std::pow (2.0, 7.0 / 12.0);
    for (float ring : { 0.0f, 1.0f })
    {
        VoiceRig rig;
        rig.values[rows::osc1Level] = 0.0f;
        rig.values[rows::wavesOn] = 1.0f;
        rig.values[rows::wave3Level] = 1.0f;
        rig.values[rows::wave4Level] = 0.0f;
        rig.values[rows::wave4Pitch] = 7.0f;
        rig.values[rows::ring] = ring;
        rig.noteOn (69);
        const auto part = window (rig.render (0.6).mono(), rig.hostRate, 0.1, 0.5);
        const double all = rms (part.data(), part.size());
        const double difference = toneLevel (part.data(), part.size(), f4 - f3, rig.hostRate);
        const double fundamental = toneLevel (part.data(), part.size(), f3, rig.hostRate);

        if (ring > 0.0f)
        {
            EXPECT_GT (difference, 0.1 * all);
            EXPECT_LT (fundamental, 0.01 * all) << "the product of two waves free of DC holds neither fundamental";
        }
        else
        {
            EXPECT_LT (difference, 0.001 * all);
            EXPECT_GT (fundamental, 0.3 * all);
        }
    }
}

TEST (VoiceTone, WavesOffAddNothingAndKeepTheirPhases)
{
    // With WAVES off, their levels and RING change nothing and their phases stand still.
    VoiceRig plain, loaded;
    loaded.values[rows::wave3Level] = 1.0f;
    loaded.values[rows::wave4Level] = 1.0f;
    loaded.values[rows::ring] = 1.0f;
    for (auto* rig : { &plain, &loaded })
    {
        rig->values[rows::wavesOn] = 0.0f;
        rig->noteOn (60);
    }

    const auto a = plain.render (0.2);
    const auto b = loaded.render (0.2);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    EXPECT_EQ (loaded.voice().phase[2], 0.0);
    EXPECT_EQ (loaded.voice().phase[3], 0.0);
}

TEST (VoiceTone, NoiseLevelScalesTheNoise)
{
    double level[2] {};
    for (int k = 0; k < 2; ++k)
    {
        VoiceRig rig;
        rig.values[rows::osc1Level] = 0.0f;
        rig.values[rows::noise] = k == 0 ? 0.1f : 0.2f;
        rig.noteOn (60);
        const auto out = rig.render (0.5).mono();
        level[k] = rms (out.data(), out.size());
        EXPECT_GT (level[k], 0.0);
    }
    EXPECT_NEAR (toDb (level[1] / level[0]), 6.02, 0.3);
}
