/*
 * Plays small patches through the module interpreter and checks the numbers that come out: pitch,
 * tone levels, DC, spectrum and read positions, for the modules that make sound or report the
 * player's controls. Most tests build a patch, load it into a fresh rig, press a key, render the
 * left channel and compare it with a value worked out from the module's parameters. Where the
 * output alone does not tell enough, the rig is run with a probe that looks into the playing voice
 * after each sample. No rig is shared between tests, so phases, random state and song position do
 * not carry over from one to the next.
 */
#include "rack/InterpreterRig.h"

#include "rack/Phases.h"
#include "support/Signal.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>

using namespace vt::test;

namespace
{
// Must equal the rig's default rate. The rigs here are built without naming one, and this value is
// what turns their samples into hertz, so a mismatch would shift the measured pitches by the same
// ratio.
constexpr double kRate = 48000.0;
constexpr double pi = 3.14159265358979323846;

double hz (double note)
{
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}

// `from` must lie below the size of x: an empty range would divide zero by zero, and the NaN would
// fail whatever comparison it reached.
double mean (const std::vector<float>& x, size_t from = 0)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += x[i];
    return sum / (double) (x.size() - from);
}

/** KEYBOARD into an OSC into OUT; the OSC's parameters as given. */
struct KeyedOsc
{
    PatchBuild build;
    // The module's id in the patch, not its place in the compiled layer; VoiceRig::indexOf turns
    // one into the other.
    int osc = 0;

    explicit KeyedOsc (std::initializer_list<std::pair<int, float>> params)
    {
        const int key = build.add (typeKeyboard);
        osc = build.add (typeOsc, params);
        build.cable (key, 0, osc, 0);
        build.toOut (osc);
    }
};

// Parameters not listed keep the module's defaults, which several tests rely on: LEVEL (index 7)
// is 0.8 unless given, hence the 0.8 in their expected amplitudes. A null sample leaves the layer
// with the built-in one.
std::vector<float> playOsc (std::initializer_list<std::pair<int, float>> params, int note, int samples,
                            std::shared_ptr<const SampleData> sample = nullptr)
{
    KeyedOsc patch (params);
    VoiceRig rig (patch.build.patch, std::move (sample));
    rig.play (note);
    return rig.render (samples);
}

TEST (InterpreterSources, APhaseSteppedWithinACycleIsTheWrappedPhase)
{
    // stepPhase against wrapPhase, bit for bit, for phases and increments within 0..1: a
    // spread of each, and the ends, where the sum comes nearest 1 and 2.
    const double below = std::nextafter (1.0, 0.0);
    // The ends matter most: just above 0.5 added to 0.5 lands barely past 1, `below` added to
    // itself comes nearest 2, and 1.0e-300 vanishes when added to anything of ordinary size.
    std::vector<double> values { 0.0, 1.0e-300, 0.25, 0.5, std::nextafter (0.5, 1.0), below, 1.0 - 1.0e-12 };
    // Multiples of the golden ratio's fraction fall evenly over 0..1 without repeating, so 199 of
    // them cover the range with no regular grid.
    for (int i = 1; i < 200; ++i)
        values.push_back (std::fmod (i * 0.6180339887498949, 1.0));

    for (double phase : values)
        for (double inc : values)
        {
            ASSERT_TRUE (steppable (phase, inc));
            // Compared as bits because == would accept -0.0 for 0.0, and the two functions must be
            // interchangeable without changing any later sample.
            ASSERT_EQ (std::bit_cast<std::uint64_t> (stepPhase (phase, inc)), std::bit_cast<std::uint64_t> (wrapPhase (phase + inc)))
                << phase << " + " << inc;
        }

    // Outside them it is not taken.
    EXPECT_FALSE (steppable (1.0, 0.1));
    EXPECT_FALSE (steppable (-0.1, 0.1));
    EXPECT_FALSE (steppable (0.5, 1.0));
    EXPECT_FALSE (steppable (0.5, -0.01));
    // A NaN has to be refused in either place. Ordered comparisons with NaN are false, so a check
    // rewritten as "not below 0 and not at or above 1" would let it through.
    EXPECT_FALSE (steppable (std::nan (""), 0.1));
    EXPECT_FALSE (steppable (0.5, std::nan ("")));
}

TEST (InterpreterSources, AnalogWavesSoundAtTheKeysPitch)
{
    struct Case
    {
        int wave;
        float shape;
        // How many times the key's frequency the wave is expected to sound at.
        double octave = 1.0;
    };

    // SAW at SHAPE 1 is two saws half a cycle apart: the odd harmonics cancel, an octave up.
    const Case cases[] = { { 0, 0.5f }, { 0, 0.0f }, { 0, 0.8f }, { 0, 1.0f, 2.0 }, { 1, 0.5f }, { 1, 0.1f },
                           { 2, 0.5f }, { 2, 0.0f }, { 3, 0.5f }, { 3, 1.0f }, { 4, 0.5f }, { 4, 1.0f },
                           { 5, 0.0f }, { 7, 0.0f } };

    for (const auto& c : cases)
    {
        for (const int note : { 57, 69, 81 })
        {
            // A quarter of a second at 220, 440 or 880 Hz. The doubled case reaches 1760 Hz, still
            // inside the 100..2000 Hz search range below; a higher note would need a wider one.
            const auto out = playOsc ({ { 1, (float) c.wave }, { 4, c.shape } }, note, 12000);
            const double f = hz (note) * c.octave;
            // The tolerance is relative, about 5 cents, so it is equally strict at the three
            // notes.
            EXPECT_NEAR (estimatePitch (out.data(), out.size(), kRate, 100.0, 2000.0), f, f * 0.003)
                << "wave " << c.wave << " shape " << c.shape << " note " << note;
            EXPECT_FALSE (hasBadSamples (out.data(), out.size()));
        }
    }
}

// Note 69 is 440 Hz, so a sub shows up as a tone at 220 Hz, where a wave at the key's own pitch
// has no partial.
TEST (InterpreterSources, SubWavesAddTheOctaveBelow)
{
    // SAW x2 and SQUARE x2 carry a sub-oscillator an octave down: the fundamental halves.
    for (const int wave : { 5, 6 })
    {
        const auto out = playOsc ({ { 1, (float) wave }, { 4, 0.5f } }, 69, 24000);
        EXPECT_GT (toneLevel (out.data(), out.size(), 220.0, kRate), 0.25) << "wave " << wave;
        EXPECT_GT (toneLevel (out.data(), out.size(), 440.0, kRate), 0.25) << "wave " << wave;
    }

    const auto plain = playOsc ({ { 1, 5.0f }, { 4, 0.0f } }, 69, 24000);
    EXPECT_LT (toneLevel (plain.data(), plain.size(), 220.0, kRate), 0.01) << "SAW x2 at SHAPE 0 has no sub";
}

TEST (InterpreterSources, OscWithoutAKeyPlaysMiddleCPlusItsTuning)
{
    PatchBuild build;
    // Index 2 is in semitones and index 3 in cents: 60 + 7 + 0.5 = 67.5. With no cable into the
    // pitch input, the two distant notes played below must give the same 403.5 Hz.
    const int osc = build.add (typeOsc, { { 1, 3.0f }, { 2, 7.0f }, { 3, 50.0f } });
    build.toOut (osc);

    for (const int note : { 30, 90 })
    {
        VoiceRig rig (build.patch);
        rig.play (note);
        const auto out = rig.render (12000);
        EXPECT_NEAR (estimatePitch (out.data(), out.size(), kRate), hz (67.5), 0.5) << "note " << note;
    }
}

TEST (InterpreterSources, KeyboardPitchCarriesOctaveBendAndGlide)
{
    KeyedOsc patch ({ { 1, 3.0f } });
    VoiceRig rig (patch.build.patch);
    rig.setRow (rowOctave, -1.0f);
    rig.setRow (rowBend, 2.0f);
    // The bend position scales the range in the row: 0.5 x 2 = 1 semitone up, while OCTAVE -1
    // takes off 12, so key 69 sounds as note 58, about 233 Hz.
    rig.engine->bend = 0.5f;   // half of a 2-semitone bend range
    rig.play (69);
    auto out = rig.render (12000);
    EXPECT_NEAR (estimatePitch (out.data(), out.size(), kRate), hz (69 - 12 + 1), 0.3);

    // A legato glide from 57 to 69: it starts near the old pitch and arrives at the new one.
    VoiceRig glide (patch.build.patch);
    glide.setRow (rowVoiceMode, voiceLegato);
    glide.setRow (rowGlide, 1000.0f);
    // This reference has to stay good for the second note too: in legato mode that note takes over
    // the same voice instead of starting another.
    auto& v = glide.play (57);
    v.glidePitch = 57.0;
    glide.play (69);
    // Set by hand after both note-ons, so neither can replace it. Taken once per sample, a step of
    // 1 - exp(-3 / 48000) leaves e^-3, about 5 %, of the distance after one second.
    v.glideCoef = 1.0f - std::exp (-3.0f / (48000.0f * 1.0f));
    out = glide.render (3 * 48000);
    // The first 20 ms cover only about 6 % of the 12 semitones, roughly 220 to 229 Hz, which the
    // wide tolerance allows for.
    EXPECT_NEAR (estimatePitch (out.data(), 960, kRate, 100.0, 1000.0), hz (57), 15.0);
    // From 2.75 s on, e^-8.25 of the glide is left, a few thousandths of a semitone.
    EXPECT_NEAR (estimatePitch (out.data() + 132000, 12000, kRate), hz (69), 0.5);
}

// One second holds 440 whole cycles, so the tone level reads the amplitude without leakage. The
// check at 880 Hz shows that LEVEL scales the sine without bending it.
TEST (InterpreterSources, OscLevelScalesASineExactly)
{
    for (const float level : { 0.8f, 0.25f })
    {
        const auto out = playOsc ({ { 1, 3.0f }, { 7, level } }, 69, 48000);
        EXPECT_NEAR (toneLevel (out.data(), out.size(), 440.0, kRate), level, 0.01 * level);
        EXPECT_NEAR (peak (out.data(), out.size()), level, 0.001);
        EXPECT_LT (toneLevel (out.data(), out.size(), 880.0, kRate), 0.001);
    }
}

TEST (InterpreterSources, PulseHasNoDcAtAnyWidth)
{
    for (const float shape : { 0.0f, 0.2f, 0.5f, 0.8f, 1.0f })
    {
        for (const int note : { 45, 66, 93 })
        {
            const auto out = playOsc ({ { 1, 1.0f }, { 4, shape } }, note, 48000);
            EXPECT_NEAR (mean (out), 0.0, 0.003) << "shape " << shape << " note " << note;

            // The share of each cycle spent high is the width, 0.04 .. 0.96: the wave sits at
            // 0.8 (2 - 2w) and -0.8 (2w), so the middle between them is 0.8 (1 - 2w).
            if (note > 80)
                continue;
            // SHAPE 0 and 1 are held to 0.04 and 0.96, so the pulse never closes up. Worked for
            // 0.2: high 0.8 x 1.6 = 1.28, low -0.32, middle 0.48, and the mean 0.2 x 1.28 - 0.8 x
            // 0.32 is 0.
            const double width = std::clamp ((double) shape, 0.04, 0.96);
            size_t high = 0;
            for (const float x : out)
                high += x > (float) (0.8 * (1.0 - 2.0 * width)) ? 1u : 0u;
            EXPECT_NEAR ((double) high / (double) out.size(), width, 0.01) << "shape " << shape << " note " << note;
        }
    }
}

TEST (InterpreterSources, SuperSpreadsSevenSawsByTheirRatios)
{
    // SHAPE 1: the seven saws sit at 0.45 semitone times -1, -0.62, -0.3, 0, 0.3, 0.62, 1.
    const auto out = playOsc ({ { 1, 7.0f }, { 4, 1.0f }, { 7, 1.0f } }, 69, 96000);
    const double offsets[] = { -1.0, -0.62, -0.3, 0.0, 0.3, 0.62, 1.0 };
    // A saw running from -A to A has a fundamental of 2A / pi; with A = 0.36 for one of the seven,
    // that is 0.229 at LEVEL 1.
    const double sawFundamental = 0.36 * 2.0 / pi;

    for (const double o : offsets)
    {
        const double f = 440.0 * std::pow (2.0, 0.45 * o / 12.0);
        EXPECT_NEAR (toneLevel (out.data(), out.size(), f, kRate), sawFundamental, 0.25 * sawFundamental) << "offset " << o;
    }

    // Between them there is nothing.
    for (const double o : { -0.81, -0.46, 0.46, 0.81, 1.5 })
    {
        const double f = 440.0 * std::pow (2.0, 0.45 * o / 12.0);
        EXPECT_LT (toneLevel (out.data(), out.size(), f, kRate), 0.2 * sawFundamental) << "offset " << o;
    }

    // DETUNE adds no copy to SUPER.
    EXPECT_EQ (playOsc ({ { 1, 7.0f }, { 4, 1.0f }, { 5, 1.0f }, { 7, 1.0f } }, 69, 4800),
               playOsc ({ { 1, 7.0f }, { 4, 1.0f }, { 5, 0.0f }, { 7, 1.0f } }, 69, 4800));
}

TEST (InterpreterSources, DetuneAddsACopyThatBeats)
{
    const auto out = playOsc ({ { 1, 3.0f }, { 5, 1.0f } }, 69, 96000);
    // Full DETUNE puts the copy 0.3 semitone up, at 447.7 Hz, so the pair beats about 7.7 times a
    // second.
    const double copy = 440.0 * std::pow (2.0, 0.3 / 12.0);
    const double main = toneLevel (out.data(), out.size(), 440.0, kRate);
    EXPECT_NEAR (toneLevel (out.data(), out.size(), copy, kRate), main, 0.02);
    // With the copy sounding, the sum is divided by 1.6, so each sine stands at 0.8 / 1.6 = 0.5
    // rather than at the full level.
    EXPECT_NEAR (main, 0.8 / 1.6, 0.02);
}

TEST (InterpreterSources, TablesPlayAtPitchAndStayBelowTheBand)
{
    for (int table = 0; table < 8; ++table)
    {
        const auto out = playOsc ({ { 0, 1.0f }, { 1, (float) table }, { 4, 0.0f } }, 57, 12000);
        EXPECT_NEAR (estimatePitch (out.data(), out.size(), kRate, 150.0, 400.0), 220.0, 0.7) << "table " << table;
        EXPECT_GT (rms (out.data(), out.size()), 0.05) << "table " << table;
    }

    // High up, the level chosen keeps every partial below 0.45 of the rate: no aliases.
    for (int table = 0; table < 8; ++table)
    {
        // Note 96 is 2093 Hz. Its tenth partial, 20930 Hz, fits under the 21600 Hz limit and the
        // eleventh, 23023 Hz, does not, so power above the limit means a partial too many or an
        // alias.
        const auto out = playOsc ({ { 0, 1.0f }, { 1, (float) table }, { 4, 1.0f } }, 96, 16384);
        size_t size = 0;
        const auto mag = spectrum (out.data(), out.size(), size);
        double total = 0.0, above = 0.0;
        // Bin 0 is left out so that a DC offset cannot enlarge the total and hide what lies above
        // the limit.
        for (size_t k = 1; k < mag.size(); ++k)
        {
            total += mag[k] * mag[k];
            if ((double) k * kRate / (double) size > 0.45 * kRate)
                above += mag[k] * mag[k];
        }
        // A ratio of powers: 1.0e-6 is 60 dB down.
        EXPECT_LT (above / total, 1.0e-6) << "table " << table;
    }
}

TEST (InterpreterSources, FmMakesTheSidebandsOfItsRatio)
{
    // MOD 0: the carrier alone, a pure sine at the key.
    auto out = playOsc ({ { 0, 3.0f }, { 1, 3.0f }, { 6, 0.0f } }, 69, 48000);
    EXPECT_NEAR (toneLevel (out.data(), out.size(), 440.0, kRate), 0.8, 0.01);
    EXPECT_LT (toneLevel (out.data(), out.size(), 1320.0, kRate), 0.001);

    // Ratio 1 : 2 puts sidebands at 440 ± 880 k: odd multiples of 440 only.
    out = playOsc ({ { 0, 3.0f }, { 1, 3.0f }, { 6, 0.4f } }, 69, 48000);
    // Sidebands below zero fold back: 440 - 880 = -440 returns to 440 and 440 + 880 gives 1320, so
    // 880 and 1760 stay empty.
    EXPECT_GT (toneLevel (out.data(), out.size(), 1320.0, kRate), 0.05);
    EXPECT_LT (toneLevel (out.data(), out.size(), 880.0, kRate), 0.002);
    EXPECT_LT (toneLevel (out.data(), out.size(), 1760.0, kRate), 0.002);

    // Ratio 1 : 3: sidebands at 440 (1 ± 3 k), so 4 x 440 and 2 x 440 but never 3 x 440.
    out = playOsc ({ { 0, 3.0f }, { 1, 4.0f }, { 6, 0.4f } }, 69, 48000);
    // Here 440 + 1320 = 1760 and 440 - 1320 = -880, heard at 880. The next pair lands on 5 and 7
    // times 440, so 1320 stays empty.
    EXPECT_GT (toneLevel (out.data(), out.size(), 1760.0, kRate), 0.2);
    EXPECT_GT (toneLevel (out.data(), out.size(), 880.0, kRate), 0.2);
    EXPECT_LT (toneLevel (out.data(), out.size(), 1320.0, kRate), 0.002);

    // Ratio 1 : 1 fills in every harmonic.
    out = playOsc ({ { 0, 3.0f }, { 1, 1.0f }, { 6, 0.4f } }, 69, 48000);
    EXPECT_GT (toneLevel (out.data(), out.size(), 880.0, kRate), 0.1);
    EXPECT_NEAR (estimatePitch (out.data(), out.size(), kRate), 440.0, 0.5);
}

/** A mono sample of n frames at `rate`, each frame made by `f`. */
template <typename F>
std::shared_ptr<const SampleData> makeSample (int n, double rate, F&& f)
{
    auto s = std::make_shared<SampleData>();
    s->sampleRate = rate;
    // Note 60 plays the frames at the rate they were recorded, which the tests below use as their
    // reference.
    s->root = 60.0f;
    s->name = "test";
    for (int i = 0; i < n; ++i)
        s->data.push_back ((float) f (i));
    return s;
}

TEST (InterpreterSources, SamplePlaysAtItsRecordedPitchOnTheRootNote)
{
    // A 500 Hz tone recorded at 44.1 kHz, played at 48 kHz.
    const auto tone = makeSample (44100, 44100.0, [] (int i) { return 0.5 * std::sin (2.0 * pi * 500.0 * i / 44100.0); });

    for (const int note : { 60, 72, 55 })
    {
        // At the root the position moves 44100 / 48000 = 0.919 frames per output sample. Even an
        // octave up, 12000 samples use about half the recording, so the loop's seam does not
        // disturb the pitch.
        const auto out = playOsc ({ { 0, 2.0f }, { 4, 0.0f } }, note, 12000, tone);
        EXPECT_NEAR (estimatePitch (out.data(), out.size(), kRate, 100.0, 2000.0), 500.0 * std::pow (2.0, (note - 60) / 12.0), 0.5)
            << "note " << note;
        EXPECT_NEAR (peak (out.data(), out.size()), 0.8 * 0.5, 0.01);
    }
}

/** The OSC's read positions while it plays a ramp sample (value = position / 1000). */
struct SampleRun
{
    std::vector<float> out;
    std::vector<double> positions;
};

// With LEVEL at 1 and a ramp of i / 1000, the output tells which frame was read. At note 60 and 48
// kHz the step is exactly one frame.
SampleRun playRamp (int wave, float shape, float mod, int samples, int note = 60, int frames = 1000,
                    double rate = 48000.0, float pitch = 0.0f)
{
    KeyedOsc patch ({ { 0, 2.0f }, { 1, (float) wave }, { 2, pitch }, { 4, shape }, { 6, mod }, { 7, 1.0f } });
    VoiceRig rig (patch.build.patch, makeSample (frames, rate, [] (int i) { return i / 1000.0; }));
    auto& v = rig.play (note);
    SampleRun run;
    const int index = rig.indexOf (patch.osc);
    std::vector<float> right;
    // The probe must see the position after every single sample; in a longer slice it would find
    // the slice's last position again and again.
    rig.sliceLength = 1;
    rig.run (samples, run.out, right, [&] (int) { run.positions.push_back (v.mods[(size_t) index].phase[0]); });
    return run;
}

TEST (InterpreterSources, SampleLoopModes)
{
    // LOOP: forward through start 0 .. end 999, the loop 999 samples long.
    auto run = playRamp (0, 0.0f, 0.0f, 3000);
    // The position moves before it is read, so the first output is frame 1, not frame 0. Sample
    // 997 reads frame 998 and sample 998 is back at 0; the value 0.999 does not occur.
    for (size_t k = 0; k < run.out.size(); ++k)
        ASSERT_NEAR (run.out[k], (double) ((k + 1) % 999) / 1000.0, 1.0e-5) << k;

    // ONE SHOT: once through, then silence; WAVE 5 is ONE SHOT too.
    for (const int wave : { 1, 5 })
    {
        run = playRamp (wave, 0.0f, 0.0f, 3000);
        for (size_t k = 0; k < run.out.size(); ++k)
            ASSERT_NEAR (run.out[k], k < 997 ? (double) (k + 1) / 1000.0 : 0.0, 1.0e-5) << k;
    }

    // REVERSE: from end - 1 backwards, wrapping to the end.
    run = playRamp (2, 0.0f, 0.0f, 3000);
    EXPECT_NEAR (run.out[0], 0.997, 1.0e-5);
    for (size_t k = 1; k < run.out.size(); ++k)
    {
        // A wrap jumps from near 0 up to near 1, so a rise of 0.5 or more is taken for one and
        // skipped; the other steps must go down by exactly one frame.
        if (run.out[k] < run.out[k - 1] + 0.5f)
        {
            ASSERT_NEAR (run.out[k], run.out[k - 1] - 0.001f, 1.0e-5) << k;
        }
    }

    // PENDULUM: up to the end, then down to the start, and up again.
    run = playRamp (3, 0.0f, 0.0f, 3000);
    for (size_t k = 0; k < run.out.size(); ++k)
    {
        // A full swing is 1998 frames. The thousandth sample has travelled 1000, one past the
        // turn, and reads 1998 - 1000 = 998.
        const double travelled = std::fmod ((double) (k + 1), 2.0 * 999.0);
        const double expected = (travelled <= 999.0 ? travelled : 2.0 * 999.0 - travelled) / 1000.0;
        ASSERT_NEAR (run.out[k], expected, 1.0e-5) << k;
    }

    // SHAPE moves the start, the MOD knob shortens the loop to at least 64 samples.
    run = playRamp (0, 0.5f, 1.0f, 2000);
    // SHAPE covers 98 % of the way to the end, so 0.5 starts at 489.51 and the shortest loop keeps
    // the position below 553.51.
    const double start = 999.0 * 0.5 * 0.98;
    for (const double p : run.positions)
    {
        ASSERT_GE (p, start);
        ASSERT_LT (p, start + 64.0);
    }
}

TEST (InterpreterSources, PendulumStaysInsideItsLoopAtAnyStep)
{
    // A 100-frame sample at 192 kHz played high: steps far longer than twice the 64-frame
    // loop. The read position must fold back and forth inside start..end like a pendulum.
    struct Case
    {
        int note;
        float pitch;
    };

    // At the root the step is already 4 frames (192 kHz over 48 kHz). The cases give steps of 4,
    // 128, 256, about 330 and 16; 128 and 256 are whole swings of the 64-frame loop and must land
    // back on the start.
    for (const auto& c : { Case { 60, 0.0f }, Case { 96, 24.0f }, Case { 96, 36.0f }, Case { 127, 36.0f }, Case { 84, 0.0f } })
    {
        const auto run = playRamp (3, 0.0f, 1.0f, 4000, c.note, 100, 192000.0, c.pitch);
        // The played frequency is held to 21600 Hz. Note 127 with 36 semitones added would ask for
        // far more, and gets a step of 4 x 21600 / 261.63, about 330 frames.
        const double f = std::min (hz (c.note + c.pitch), 0.45 * 48000.0);
        const double step = 4.0 * f / hz (60);
        const double span = 64.0;

        for (size_t k = 0; k < run.positions.size(); ++k)
        {
            ASSERT_GE (run.positions[k], 0.0) << "note " << c.note << " sample " << k;
            ASSERT_LE (run.positions[k], span) << "note " << c.note << " sample " << k;
            ASSERT_GE (run.out[k], 0.0f);
            ASSERT_LE (run.out[k], 0.065f);

            // The unfolded travel, folded once by hand: a triangle wave of the distance.
            const double travelled = std::fmod ((double) (k + 1) * step, 2.0 * span);
            const double expected = travelled <= span ? travelled : 2.0 * span - travelled;
            // The allowance grows with the distance travelled because a tiny relative error in the
            // step adds up sample by sample.
            ASSERT_NEAR (run.positions[k], expected, 1.0e-6 * (double) (k + 1) * step) << "note " << c.note << " sample " << k;
        }
    }
}

TEST (InterpreterSources, SyncRestartsAOneShot)
{
    PatchBuild build;
    const int key = build.add (typeKeyboard);
    const int clock = build.add (typeLfo, { { 0, 4.0f }, { 1, 10.0f }, { 3, 1.0f }, { 4, 1.0f } });   // 10 Hz square
    const int osc = build.add (typeOsc, { { 0, 2.0f }, { 1, 1.0f }, { 4, 0.0f }, { 7, 1.0f } });
    build.cable (key, 0, osc, 0).cable (clock, 0, osc, 2);
    build.toOut (osc);

    // The ramp starts at 0.5 instead of 0, so a sounding frame cannot be mistaken for silence
    // wherever the read position is.
    VoiceRig rig (build.patch, makeSample (1000, 48000.0, [] (int i) { return 0.5 + i / 4000.0; }));
    rig.play (60);
    const auto out = rig.render (14400);

    // Each 0.1 s the square rises, and the sample plays again from its start for 997 samples.
    for (int burst = 0; burst < 3; ++burst)
    {
        // 10 Hz at 48 kHz is 4800 samples per cycle. A burst lasts 997 of them, so 500 samples in
        // it sounds and 1500 in it has ended; without the restart the second and third would stay
        // silent.
        const int at = burst * 4800;
        EXPECT_GT (out[(size_t) at + 500], 0.5f) << burst;
        EXPECT_EQ (out[(size_t) at + 1500], 0.0f) << burst;
    }
}

TEST (InterpreterSources, ShortOrMissingSamplesAreSilent)
{
    const auto tiny = makeSample (12, 48000.0, [] (int) { return 0.5; });
    // Twelve frames are too short to play, and the result must be exact silence, not a faint tone
    // or a jump to the built-in sample.
    const auto out = playOsc ({ { 0, 2.0f } }, 60, 1000, tiny);
    EXPECT_EQ (peak (out.data(), out.size()), 0.0);

    // Without a sample of its own the layer plays the built-in one.
    const auto snow = playOsc ({ { 0, 2.0f } }, 60, 4800);
    EXPECT_GT (rms (snow.data(), snow.size()), 0.01);
}

TEST (InterpreterSources, NoiseIsWhiteOrDarkAtItsLevel)
{
    PatchBuild white, dark, silent;
    white.toOut (white.add (typeNoise, { { 0, 0.0f }, { 1, 1.0f } }));
    dark.toOut (dark.add (typeNoise, { { 0, 1.0f }, { 1, 1.0f } }));
    silent.toOut (silent.add (typeNoise, { { 0, 0.3f }, { 1, 0.0f } }));

    // The share of the power in the upper half of the spectrum, leaving out DC: near 0.5 for a
    // flat spectrum and near 0 for a dark one.
    const auto highShare = [] (const std::vector<float>& x) {
        size_t size = 0;
        const auto mag = spectrum (x.data(), x.size(), size);
        double total = 0.0, high = 0.0;
        for (size_t k = 1; k < mag.size(); ++k)
        {
            total += mag[k] * mag[k];
            high += k > mag.size() / 2 ? mag[k] * mag[k] : 0.0;
        }
        return high / total;
    };

    VoiceRig w (white.patch);
    w.play (60);
    const auto a = w.render (32768);
    // A uniform value in -1..1 has variance 1/3, hence an rms of 0.577.
    EXPECT_NEAR (rms (a.data(), a.size()), 1.0 / std::sqrt (3.0), 0.02) << "uniform noise in -1..1";
    EXPECT_NEAR (mean (a), 0.0, 0.02);
    EXPECT_NEAR (highShare (a), 0.5, 0.05) << "flat: half the power in the upper half of the band";

    VoiceRig d (dark.patch);
    d.play (60);
    const auto b = d.render (32768);
    EXPECT_LT (highShare (b), 0.01);
    EXPECT_GT (rms (b.data(), b.size()), 0.1) << "the darkening is partly made up";

    VoiceRig s (silent.patch);
    auto& v = s.play (60);
    // Read after the note-on, so that whatever starting a note may draw is not counted against the
    // NOISE.
    const auto seed = v.rng.getSeed();
    const auto c = s.render (4800);
    EXPECT_EQ (peak (c.data(), c.size()), 0.0);
    EXPECT_EQ (v.rng.getSeed(), seed) << "a silent NOISE draws nothing";
}

// This module takes the note from the voice itself, without a KEYBOARD cable. With key following
// on, note 57 plus 12 gives 69; with it off, the base is note 60, so -5 gives 55 whatever key is
// played.
TEST (InterpreterSources, SineFollowsTheKeyOrStaysAtItsPitch)
{
    struct Case
    {
        float key;
        float pitch;
        int note;
        double expected;
    };

    const Case cases[] = {
        { 1.0f, 0.0f, 69, 440.0 },
        { 1.0f, 12.0f, 57, 440.0 },
        { 0.0f, 0.0f, 81, hz (60) },
        { 0.0f, -5.0f, 40, hz (55) },
    };

    for (const auto& c : cases)
    {
        PatchBuild build;
        build.toOut (build.add (typeSine, { { 0, c.pitch }, { 2, c.key }, { 4, 0.6f } }));
        VoiceRig rig (build.patch);
        rig.play (c.note);
        const auto out = rig.render (48000);
        EXPECT_NEAR (toneLevel (out.data(), out.size(), c.expected, kRate), 0.6, 0.01) << c.expected;
        EXPECT_NEAR (estimatePitch (out.data(), out.size(), kRate), c.expected, 0.3);
    }

    // A second sine into PM: phase modulation makes sidebands at the modulator's distance.
    PatchBuild pm;
    // The modulator runs at 523.25 Hz, twice the carrier's 261.63, so the first upper sideband
    // falls at three times the carrier.
    const int modulator = pm.add (typeSine, { { 0, 12.0f }, { 2, 0.0f }, { 4, 1.0f } });
    const int carrier = pm.add (typeSine, { { 2, 0.0f }, { 3, 0.3f }, { 4, 1.0f } });
    pm.cable (modulator, 0, carrier, 1);
    pm.toOut (carrier);
    VoiceRig rig (pm.patch);
    rig.play (60);
    const auto out = rig.render (48000);
    EXPECT_GT (toneLevel (out.data(), out.size(), 3.0 * hz (60), kRate), 0.2);
}

TEST (InterpreterSources, KeyboardControlsAndConstantReport)
{
    // KEYBOARD and CONTROLS have no cables here, yet the probes find them by id, so compiling must
    // keep modules that do not reach an OUT.
    PatchBuild build;
    const int key = build.add (typeKeyboard);
    const int hands = build.add (typeControls);
    const int fixed = build.add (typeConstant, { { 0, -0.25f } });
    build.toOut (fixed);

    VoiceRig rig (build.patch);
    rig.engine->wheel = 0.3f;
    rig.engine->expression = 0.6f;
    rig.engine->pressure = 0.4f;
    rig.setRow (rowMacro1, 0.1f);
    rig.setRow (rowMacro2, 0.9f);
    auto& v = rig.play (72, 0.7f);

    const auto pitch = rig.probe (v, key, 0, 4);
    const auto vel = rig.probe (v, key, 1, 4);
    const auto gate = rig.probe (v, key, 2, 4);
    const auto press = rig.probe (v, key, 3, 4);
    // Pitch is reported in octaves from note 60: (72 - 60) / 12 = 1.
    EXPECT_FLOAT_EQ (pitch.back(), 1.0f);
    EXPECT_FLOAT_EQ (vel.back(), 0.7f);
    EXPECT_FLOAT_EQ (gate.back(), 1.0f);
    EXPECT_FLOAT_EQ (press.back(), 0.4f);

    const float expected[] = { 0.3f, 0.6f, 0.1f, 0.9f };
    for (int port = 0; port < 4; ++port)
        EXPECT_FLOAT_EQ (rig.probe (v, hands, port, 1).back(), expected[port]);
    EXPECT_FLOAT_EQ (rig.probe (v, fixed, 0, 1).back(), -0.25f);

    rig.release (72);
    // The gate must drop on the first sample after the release, while the voice is still active:
    // the rig skips inactive voices, and their outputs would keep the old value of 1.
    EXPECT_FLOAT_EQ (rig.probe (v, key, 2, 1).back(), 0.0f);
}
} // namespace
