#include "rack/InterpreterRig.h"

#include "rack/ModuleGroups.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace vt::test;

namespace
{
constexpr double kRate = 48000.0;
constexpr double pi = 3.14159265358979323846;

int samplesOf (double ms)
{
    return (int) std::lround (ms * 0.001 * kRate);
}

/** The first sample at which x reaches `level`, or -1. */
int firstReaching (const std::vector<float>& x, float level)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] >= level)
            return (int) i;
    return -1;
}

/** Rising crossings of zero: whole cycles of a wave centred on 0. */
int risingCrossings (const std::vector<float>& x)
{
    int n = 0;
    for (size_t i = 1; i < x.size(); ++i)
        n += x[i - 1] < 0.0f && x[i] >= 0.0f ? 1 : 0;
    return n;
}

TEST (InterpreterModulation, EnvelopeTimesLevelsAndVelocity)
{
    struct Case
    {
        float attack, decay, sustain, release, vel, velocity;
    };

    const Case cases[] = {
        { 2.0f, 400.0f, 0.7f, 300.0f, 0.3f, 1.0f },
        { 10.0f, 100.0f, 0.5f, 50.0f, 1.0f, 0.5f },
        { 0.5f, 1.0f, 0.0f, 1.0f, 0.0f, 0.2f },
        { 100.0f, 1000.0f, 1.0f, 200.0f, 0.5f, 0.0f },
    };

    for (const auto& c : cases)
    {
        PatchBuild build;
        const int env = build.add (typeEnv, { { 0, c.attack }, { 1, c.decay }, { 2, c.sustain }, { 3, c.release }, { 4, c.vel } });
        build.toOut (build.add (typeOsc, { { 1, 3.0f } }));   // a tone: only the envelope can end the voice
        VoiceRig rig (build.patch);
        auto& v = rig.play (60, c.velocity);

        const float height = 1.0f - (1.0f - c.velocity) * c.vel;
        const int attack = samplesOf (c.attack);
        const int held = attack + 3 * samplesOf (c.decay) + 2000;
        const auto rise = rig.probe (v, env, 0, held);

        // The attack reaches full height after ATTACK ms.
        const int top = firstReaching (rise, height * 0.99999f);
        EXPECT_NEAR (top, attack, 1 + attack / 100) << "attack " << c.attack;
        EXPECT_NEAR (*std::max_element (rise.begin(), rise.end()), height, 1.0e-6);

        // The decay has come within about 2 % of the way to SUSTAIN after DECAY ms.
        const float afterDecay = rise[(size_t) (attack + samplesOf (c.decay))];
        EXPECT_NEAR (afterDecay, height * c.sustain, height * (1.0f - c.sustain) * 0.025f + 1.0e-6f) << "decay " << c.decay;
        EXPECT_NEAR (rise.back(), height * c.sustain, 1.0e-3f);

        // The release falls by about 98 % in RELEASE ms, then the envelope is idle.
        rig.release (60);
        const auto fall = rig.probe (v, env, 0, samplesOf (c.release) + 1);
        EXPECT_NEAR (fall.back(), 0.0183f * height * c.sustain, 0.005f * height * c.sustain + 1.0e-6f) << "release " << c.release;
        rig.render (samplesOf (c.release) * 4 + 100);
        EXPECT_FALSE (v.active) << "the voice ends when its envelope is idle";
    }
}

TEST (InterpreterModulation, EnvelopeStepsTheSameInWholeRunsAsSampleBySample)
{
    // An ENV straight into OUT, rendered in whole runs and again one sample at a time (where
    // every sample is the first of its run): the voice's samples are the same bit for bit,
    // through the attack, a decay that ends at SUSTAIN or stalls short of it (each step
    // rounding away), and the release.
    struct Case
    {
        float decay, sustain;
        bool stalls;
    };
    const Case cases[] = { { 20.0f, 0.3f, false }, { 4000.0f, 0.5f, true }, { 40000.0f, 0.9f, true } };

    for (const auto& c : cases)
    {
        PatchBuild build;
        const int env = build.add (typeEnv, { { 0, 1.0f }, { 1, c.decay }, { 2, c.sustain }, { 3, 300.0f }, { 4, 0.0f } });
        build.toOut (env);
        VoiceRig whole (build.patch), single (build.patch);
        single.sliceLength = 1;
        auto& v = whole.play (60);
        single.play (60);

        EXPECT_EQ (whole.render (96000), single.render (96000)) << "decay " << c.decay;
        const auto& st = v.mods[(size_t) whole.indexOf (env)];
        EXPECT_EQ (st.stage == stageDecay && std::abs (st.s[0] - c.sustain) >= 0.0001f, c.stalls) << "decay " << c.decay;

        // The release until it nears its end: a voice's end is looked for after each render,
        // so in whole runs it may come up to a run later.
        whole.release (60);
        single.release (60);
        EXPECT_EQ (whole.render (24000), single.render (24000)) << "decay " << c.decay;
        whole.render (48000);
        EXPECT_FALSE (v.active);
    }
}

TEST (InterpreterModulation, EnvelopeRetriggersFromWhereItIs)
{
    // A 2 Hz square gate: a quarter second high, a quarter second low.
    PatchBuild build;
    const int gate = build.add (typeLfo, { { 0, 4.0f }, { 1, 2.0f }, { 3, 1.0f }, { 4, 1.0f } });
    const int env = build.add (typeEnv, { { 0, 10.0f }, { 1, 100.0f }, { 2, 0.5f }, { 3, 500.0f }, { 4, 0.0f } });
    build.cable (gate, 0, env, 0);
    VoiceRig rig (build.patch);
    auto& v = rig.play (60);
    const auto out = rig.probe (v, env, 0, 24000 + 200);

    // After 0.25 s of release from 0.5 the level is 0.5 e^-2; the next attack starts there.
    size_t again = 20000;
    while (again < out.size() && out[again] <= out[again - 1])
        ++again;
    ASSERT_LT (again, out.size());
    EXPECT_NEAR ((double) again, 24000.0, 2.0);
    EXPECT_NEAR (out[again - 1], 0.5f * std::exp (-2.0f), 0.003f);
    EXPECT_LT (out[again], out[again - 1] + 0.02f);
}

TEST (InterpreterModulation, SustainZeroStaysUntilTheKeyIsReleased)
{
    PatchBuild build;
    const int key = build.add (typeKeyboard);
    const int osc = build.add (typeOsc, { { 1, 3.0f } });
    const int env = build.add (typeEnv, { { 0, 1.0f }, { 1, 20.0f }, { 2, 0.0f }, { 3, 10.0f } });
    const int out = build.add (typeOut);
    build.cable (key, 0, osc, 0).cable (osc, 0, out, 0);

    VoiceRig rig (build.patch);
    auto& v = rig.play (60);
    rig.render (96000);
    EXPECT_TRUE (v.active);
    EXPECT_EQ (v.mods[(size_t) rig.indexOf (env)].stage, 3);
    EXPECT_FLOAT_EQ (v.mods[(size_t) rig.indexOf (env)].s[0], 0.0f);

    rig.release (60);
    rig.render (16);
    EXPECT_FALSE (v.active);
}

TEST (InterpreterModulation, AttackDecayAndItsEndPulse)
{
    struct Case
    {
        float attack, decay, vel, velocity;
    };

    for (const auto& c : { Case { 5.0f, 300.0f, 0.0f, 0.3f }, Case { 20.0f, 50.0f, 1.0f, 0.5f }, Case { 0.5f, 1.0f, 0.5f, 1.0f } })
    {
        PatchBuild build;
        const int ad = build.add (typeAd, { { 0, c.attack }, { 1, c.decay }, { 3, c.vel } });
        VoiceRig rig (build.patch);
        auto& v = rig.play (60, c.velocity);
        const int n = samplesOf (c.attack) + samplesOf (c.decay * 2.0f) + 400;
        rig.sliceLength = 1;
        std::vector<float> env, end, l, r;
        const int index = rig.indexOf (ad);
        rig.run (n, l, r, [&] (int) {
            env.push_back (v.mods[(size_t) index].out[0]);
            end.push_back (v.mods[(size_t) index].out[1]);
        });

        const float height = 1.0f - (1.0f - c.velocity) * c.vel;
        EXPECT_NEAR (firstReaching (env, height * 0.99999f), samplesOf (c.attack), 1 + samplesOf (c.attack) / 100);

        // It decays to 1/1000 in ln(1000) / 4 of DECAY, drops to 0 and sends a 2 ms END gate.
        const int zero = (int) (std::find (env.begin() + samplesOf (c.attack), env.end(), 0.0f) - env.begin());
        EXPECT_NEAR (zero - samplesOf (c.attack), std::log (1000.0) / 4.0 * c.decay * 0.001 * kRate, 2.0 + 0.01 * samplesOf (c.decay));
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (end[(size_t) i], i >= zero && i < zero + 96 ? 1.0f : 0.0f) << i;
        EXPECT_EQ (env.back(), 0.0f) << "without LOOP it stays down while the key is held";
    }
}

TEST (InterpreterModulation, LoopingAttackDecayCyclesWhileHeldOrTriggered)
{
    // LOOP without TRIG: cycles while the key is held, stops after release.
    PatchBuild held;
    const int ad = held.add (typeAd, { { 0, 5.0f }, { 1, 40.0f }, { 2, 1.0f } });
    VoiceRig rig (held.patch);
    auto& v = rig.play (60);
    auto out = rig.probe (v, ad, 1, 24000);
    const auto pulses = [] (const std::vector<float>& x) {
        int n = 0;
        for (size_t i = 1; i < x.size(); ++i)
            n += x[i] > 0.5f && x[i - 1] <= 0.5f ? 1 : 0;
        return n + (x[0] > 0.5f ? 1 : 0);
    };
    EXPECT_GE (pulses (out), 6);

    rig.release (60);
    rig.render (24000);
    EXPECT_FALSE (v.active) << "the cycle ends after release and the voice with it";

    // LOOP with TRIG patched: it cycles on after release; the voice lasts while it sounds.
    PatchBuild trig;
    const int gate = trig.add (typeConstant, { { 0, 1.0f } });
    const int ad2 = trig.add (typeAd, { { 0, 5.0f }, { 1, 40.0f }, { 2, 1.0f } });
    const int osc = trig.add (typeOsc, { { 1, 3.0f } });
    const int out2 = trig.add (typeOut);
    trig.cable (gate, 0, ad2, 0).cable (osc, 0, out2, 0).cable (ad2, 0, out2, 2);
    VoiceRig rig2 (trig.patch);
    auto& v2 = rig2.play (60);
    rig2.render (4800);
    rig2.release (60);
    out = rig2.probe (v2, ad2, 1, 24000);
    EXPECT_GE (pulses (out), 6);
    EXPECT_TRUE (v2.active);
}

TEST (InterpreterModulation, LfoWavesRatesAndAmount)
{
    struct Case
    {
        int wave;
        float rate, amount;
        int cycles;   // rising zero crossings in two seconds
    };

    const Case cases[] = {
        { 0, 2.0f, 1.0f, 4 }, { 1, 3.0f, 0.5f, 6 }, { 2, 5.0f, 0.25f, 10 }, { 3, 5.0f, 1.0f, 10 },
        { 4, 8.0f, 0.7f, 16 }, { 0, 0.5f, 0.2f, 1 },
    };

    for (const auto& c : cases)
    {
        PatchBuild build;
        const int lfo = build.add (typeLfo, { { 0, (float) c.wave }, { 1, c.rate }, { 3, c.amount }, { 5, 0.1f } });
        VoiceRig rig (build.patch);
        auto& v = rig.play (60);
        rig.sliceLength = 1;
        std::vector<float> out, uni, l, r;
        const int index = rig.indexOf (lfo);
        rig.run (96000, l, r, [&] (int) {
            out.push_back (v.mods[(size_t) index].out[0]);
            uni.push_back (v.mods[(size_t) index].out[1]);
        });

        EXPECT_NEAR (risingCrossings (out), c.cycles, 1) << "wave " << c.wave;
        EXPECT_NEAR (*std::max_element (out.begin(), out.end()), c.amount, 0.01f * c.amount);
        EXPECT_NEAR (*std::min_element (out.begin(), out.end()), -c.amount, 0.01f * c.amount);
        for (size_t i = 0; i < out.size(); i += 97)
            ASSERT_NEAR (uni[i], 0.5f * out[i] + 0.5f * c.amount, 1.0e-6f);

        // SAW falls through each cycle, RAMP rises.
        if (c.wave == 2 || c.wave == 3)
        {
            int up = 0, down = 0;
            for (size_t i = 1; i < out.size(); ++i)
                (out[i] > out[i - 1] ? up : down) += 1;
            EXPECT_GT (c.wave == 3 ? up : down, 95000);
        }
        // PHASE 0.1 of a wave shared by every voice: the start is the wave at a tenth of a cycle.
        if (c.wave == 0)
        {
            EXPECT_NEAR (out[0], c.amount * std::sin (2.0 * pi * 0.1), 0.01);
        }
    }

    // AMOUNT 0: both outputs stay at 0.
    PatchBuild off;
    const int lfo = off.add (typeLfo, { { 3, 0.0f } });
    VoiceRig rig (off.patch);
    auto& v = rig.play (60);
    const auto zero = rig.probe (v, lfo, 1, 2000);
    EXPECT_EQ (*std::max_element (zero.begin(), zero.end()), 0.0f);
}

TEST (InterpreterModulation, LfoInTimeWithTheSongAndByTheKey)
{
    // SYNC "1 BAR": one cycle per four beats, two seconds at 120 BPM.
    PatchBuild build;
    const int lfo = build.add (typeLfo, { { 0, 3.0f }, { 2, 3.0f }, { 3, 1.0f } });
    VoiceRig rig (build.patch);
    rig.beat = 1.0;   // one beat into the song: a quarter of the way up the ramp
    auto& v = rig.play (60);
    auto out = rig.probe (v, lfo, 0, 96000);
    EXPECT_NEAR (out[0], 2.0f * 0.25f - 1.0f, 1.0e-3f);
    int wraps = 0;
    for (size_t i = 1; i < out.size(); ++i)
        wraps += out[i] < out[i - 1] - 1.0f ? 1 : 0;
    EXPECT_EQ (wraps, 1);

    // With KEY RESET each note starts the wave at PHASE, wherever the song is.
    PatchBuild keyed;
    const int lfo2 = keyed.add (typeLfo, { { 0, 3.0f }, { 2, 5.0f }, { 3, 1.0f }, { 4, 1.0f }, { 5, 0.5f } });
    VoiceRig rig2 (keyed.patch);
    rig2.beat = 3.37;
    auto& v2 = rig2.play (60);
    out = rig2.probe (v2, lfo2, 0, 2);
    EXPECT_NEAR (out[0], 0.0f, 1.0e-3f);

    // A free LFO with KEY RESET keeps a phase per voice; its RATE input doubles it per octave.
    PatchBuild rated;
    const int one = rated.add (typeConstant, { { 0, 1.0f } });
    const int lfo3 = rated.add (typeLfo, { { 0, 0.0f }, { 1, 3.0f }, { 3, 1.0f } });
    rated.cable (one, 0, lfo3, 0);
    VoiceRig rig3 (rated.patch);
    auto& v3 = rig3.play (60);
    out = rig3.probe (v3, lfo3, 0, 48000);
    EXPECT_NEAR (risingCrossings (out), 6, 1);
}

TEST (InterpreterModulation, LfoRandomShapesAreSharedOrPerVoice)
{
    const auto twoVoices = [] (float keyReset, int wave) {
        PatchBuild build;
        const int lfo = build.add (typeLfo, { { 0, (float) wave }, { 1, 10.0f }, { 3, 1.0f }, { 4, keyReset } });
        VoiceRig rig (build.patch);
        auto& a = rig.play (60);
        auto& b = rig.play (64);
        rig.sliceLength = 1;
        std::vector<float> x, y, l, r;
        const int index = rig.indexOf (lfo);
        rig.run (24000, l, r, [&] (int) {
            x.push_back (a.mods[(size_t) index].out[0]);
            y.push_back (b.mods[(size_t) index].out[0]);
        });
        return std::make_pair (x, y);
    };

    // S&H: one held value per cycle, the same for every voice of the wind.
    auto [a, b] = twoVoices (0.0f, 5);
    EXPECT_EQ (a, b);
    std::set<float> values (a.begin(), a.end());
    EXPECT_NEAR ((double) values.size(), 5.0, 1.0);
    for (const float x : values)
        EXPECT_LE (std::abs (x), 1.0f);

    // With KEY RESET the random shapes follow each voice's own start.
    std::tie (a, b) = twoVoices (1.0f, 5);
    EXPECT_NE (a, b);

    // DRIFT glides smoothly between its random points.
    std::tie (a, b) = twoVoices (0.0f, 6);
    float step = 0.0f;
    for (size_t i = 1; i < a.size(); ++i)
        step = std::max (step, std::abs (a[i] - a[i - 1]));
    EXPECT_LT (step, 0.002f);
    EXPECT_GT (*std::max_element (a.begin(), a.end()) - *std::min_element (a.begin(), a.end()), 0.2f);
}

TEST (InterpreterModulation, RandomPerNoteDriftAndStep)
{
    const auto run = [] (int mode, float rate, float amount) {
        PatchBuild build;
        const int random = build.add (typeRandom, { { 0, (float) mode }, { 1, rate }, { 2, amount } });
        VoiceRig rig (build.patch);
        auto& a = rig.play (60);
        auto& b = rig.play (62);
        rig.sliceLength = 1;
        std::vector<float> x, y, l, r;
        const int index = rig.indexOf (random);
        rig.run (48000, l, r, [&] (int) {
            x.push_back (a.mods[(size_t) index].out[0]);
            y.push_back (b.mods[(size_t) index].out[0]);
        });
        EXPECT_NE (x, y) << "every voice has its own chance";
        return std::make_tuple (x, a.random, b.random);
    };

    // NOTE: the value drawn at the note's start, held.
    const auto [note, randomA, randomB] = run (0, 1.0f, 0.5f);
    (void) randomB;
    EXPECT_EQ (std::set<float> (note.begin(), note.end()).size(), 1u);
    EXPECT_FLOAT_EQ (note[0], (2.0f * randomA - 1.0f) * 0.5f);

    // STEP: a new value RATE times a second.
    const auto step = std::get<0> (run (2, 8.0f, 1.0f));
    int changes = 0;
    for (size_t i = 1; i < step.size(); ++i)
        changes += step[i] != step[i - 1] ? 1 : 0;
    EXPECT_NEAR (changes, 8, 1);

    // DRIFT: smooth, within AMOUNT.
    const auto drift = std::get<0> (run (1, 4.0f, 0.3f));
    for (size_t i = 1; i < drift.size(); ++i)
    {
        ASSERT_LE (std::abs (drift[i]), 0.3f);
        ASSERT_LT (std::abs (drift[i] - drift[i - 1]), 0.001f);
    }
}

TEST (InterpreterModulation, SampleAndHoldTakesItsInputOnEachRisingTrigger)
{
    PatchBuild build;
    const int ramp = build.add (typeLfo, { { 0, 3.0f }, { 1, 1.3f }, { 3, 1.0f }, { 4, 1.0f } });
    const int trig = build.add (typeLfo, { { 0, 4.0f }, { 1, 6.0f }, { 3, 1.0f }, { 4, 1.0f }, { 5, 0.5f } });
    const int hold = build.add (typeSampleHold);
    const int idle = build.add (typeSampleHold);
    build.cable (ramp, 0, hold, 0).cable (trig, 0, hold, 1).cable (ramp, 0, idle, 0);

    VoiceRig rig (build.patch);
    auto& v = rig.play (60);
    rig.sliceLength = 1;
    std::vector<float> in, gate, out, none, l, r;
    rig.run (48000, l, r, [&] (int) {
        in.push_back (v.mods[(size_t) rig.indexOf (ramp)].out[0]);
        gate.push_back (v.mods[(size_t) rig.indexOf (trig)].out[0]);
        out.push_back (v.mods[(size_t) rig.indexOf (hold)].out[0]);
        none.push_back (v.mods[(size_t) rig.indexOf (idle)].out[0]);
    });

    float held = 0.0f;
    int edges = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (gate[i] > 0.5f && (i == 0 || gate[i - 1] <= 0.5f))
        {
            held = in[i];
            ++edges;
        }
        ASSERT_EQ (out[i], held) << i;
        ASSERT_EQ (none[i], 0.0f) << "nothing in TRIG: it holds 0";
    }
    EXPECT_NEAR (edges, 6, 1);
}

TEST (InterpreterModulation, SlewRisesAndFallsAtItsTimes)
{
    struct Case
    {
        float rise, fall;
    };

    for (const auto& c : { Case { 100.0f, 20.0f }, Case { 5.0f, 400.0f }, Case { 0.0f, 0.0f } })
    {
        PatchBuild build;
        const int key = build.add (typeKeyboard);
        const int slew = build.add (typeSlew, { { 0, c.rise }, { 1, c.fall } });
        build.cable (key, 2, slew, 0);
        build.add (typeEnv, { { 3, 5000.0f } });   // with the tone below, keeps the voice alive after release
        build.toOut (build.add (typeOsc, { { 1, 3.0f } }));

        VoiceRig rig (build.patch);
        auto& v = rig.play (60);
        const auto up = rig.probe (v, slew, 0, 48000);
        if (c.rise > 0.0f)
            EXPECT_NEAR (up[(size_t) samplesOf (c.rise) - 1], 1.0f - std::exp (-1.0f), 0.01f) << "rise " << c.rise;
        else
            EXPECT_EQ (up[0], 1.0f);

        rig.release (60);
        const auto down = rig.probe (v, slew, 0, 48000);
        if (c.fall > 0.0f)
            EXPECT_NEAR (down[(size_t) samplesOf (c.fall) - 1], up.back() * std::exp (-1.0f), 0.01f) << "fall " << c.fall;
        else
            EXPECT_EQ (down[0], 0.0f);
    }
}

TEST (InterpreterModulation, FollowTracksALevel)
{
    PatchBuild build;
    const int level = build.add (typeConstant, { { 0, -0.5f } });
    const int follow = build.add (typeFollow, { { 0, 5.0f }, { 1, 120.0f }, { 2, 2.0f } });
    build.cable (level, 0, follow, 0);
    VoiceRig rig (build.patch);
    auto& v = rig.play (60);
    const auto out = rig.probe (v, follow, 0, 4800);
    EXPECT_NEAR (out[(size_t) samplesOf (5.0) - 1], 1.0f - std::exp (-1.0f), 0.01f);
    EXPECT_NEAR (out.back(), 1.0f, 1.0e-4f);
}

TEST (InterpreterModulation, StepsInTimeWithTheSong)
{
    // RATE "1/4": one step per beat, half a second at 120 BPM; LENGTH 3 repeats three steps.
    PatchBuild build;
    const int steps = build.add (typeSteps, { { 0, -0.7f }, { 1, 0.2f }, { 2, 0.9f }, { 3, 0.4f }, { 8, 3.0f }, { 9, 2.0f } });
    VoiceRig rig (build.patch);
    auto& v = rig.play (60);
    rig.sliceLength = 1;
    std::vector<float> out, gate, l, r;
    const int index = rig.indexOf (steps);
    rig.run (6 * 24000, l, r, [&] (int) {
        out.push_back (v.mods[(size_t) index].out[0]);
        gate.push_back (v.mods[(size_t) index].out[1]);
    });

    const float expected[] = { -0.7f, 0.2f, 0.9f, -0.7f, 0.2f, 0.9f };
    for (int step = 0; step < 6; ++step)
    {
        EXPECT_EQ (out[(size_t) (step * 24000 + 100)], expected[step]) << step;
        EXPECT_EQ (gate[(size_t) (step * 24000 + 100)], 1.0f) << step;
        EXPECT_EQ (gate[(size_t) (step * 24000 + 12100)], 0.0f) << step;
    }

    // SLIDE glides between the steps: 200 ms at full SLIDE, here 100 ms.
    PatchBuild slid;
    const int glide = slid.add (typeSteps, { { 0, 0.0f }, { 1, 1.0f }, { 9, 2.0f }, { 10, 0.5f } });
    VoiceRig rig2 (slid.patch);
    auto& v2 = rig2.play (60);
    const auto out2 = rig2.probe (v2, glide, 0, 24000 + samplesOf (100.0));
    EXPECT_NEAR (out2.back(), 1.0f - std::exp (-1.0f), 0.01f);
}

TEST (InterpreterModulation, ClockedStepsMoveOnEachGateAndReset)
{
    // An 8 Hz square clock, and a 2 Hz reset whose first edge comes at 0.2 s.
    PatchBuild build;
    const int clock = build.add (typeLfo, { { 0, 4.0f }, { 1, 8.0f }, { 3, 1.0f }, { 4, 1.0f } });
    const int reset = build.add (typeLfo, { { 0, 4.0f }, { 1, 2.0f }, { 3, 1.0f }, { 4, 1.0f }, { 5, 0.6f } });
    const int steps = build.add (typeSteps, { { 0, 0.1f }, { 1, 0.2f }, { 2, 0.3f }, { 3, 0.4f }, { 4, 0.5f }, { 5, 0.6f } });
    build.cable (clock, 0, steps, 0).cable (reset, 0, steps, 1);

    VoiceRig rig (build.patch);
    auto& v = rig.play (60);
    rig.sliceLength = 1;
    std::vector<float> out, gate, l, r;
    const int index = rig.indexOf (steps);
    rig.run (48000, l, r, [&] (int) {
        out.push_back (v.mods[(size_t) index].out[0]);
        gate.push_back (v.mods[(size_t) index].out[1]);
    });

    // The first clock edge moves from step 1 to step 2; the gate follows the clock.
    EXPECT_FLOAT_EQ (out[0], 0.2f);
    EXPECT_EQ (gate[0], 1.0f);
    EXPECT_EQ (gate[4000], 0.0f);
    EXPECT_FLOAT_EQ (out[6000 - 10], 0.2f);
    EXPECT_FLOAT_EQ (out[6000 + 10], 0.3f);
    EXPECT_FLOAT_EQ (out[9600 - 10], 0.3f);

    // The reset goes back to step 1 until the next clock edge moves on to step 2.
    EXPECT_FLOAT_EQ (out[9600 + 10], 0.1f);
    EXPECT_FLOAT_EQ (out[12000 + 10], 0.2f);
    EXPECT_FLOAT_EQ (out[18000 + 10], 0.3f);
}
} // namespace
