/*
 * Checks how the interpreter runs a voice from sample to sample: how cables add up, how outputs
 * are limited, when a released voice ends and how its level reaches left and right. PatchBuild
 * collects modules and cables, VoiceRig takes the finished patch, play starts a voice, and render
 * or run moves time on before the audio or the voice's module state is read. Ids from add follow
 * the order of building while a voice's mods follow the compiled order, so indexOf has to
 * translate. An out entry holds one value, so tests that follow every sample set sliceLength to 1.
 */
#include "rack/AnalogWaves.h"
#include "rack/InterpreterRig.h"
#include "rack/ModuleInterpreter.h"

#include "support/Allocations.h"
#include "support/Signal.h"

#include <cmath>
#include <limits>

using namespace vt::test;

namespace
{
TEST (InterpreterFrame, InputsAddWithTheirAmounts)
{
    PatchBuild build;
    const int a = build.add (typeConstant, { { 0, 0.5f } });
    const int b = build.add (typeConstant, { { 0, 0.25f } });
    const int c = build.add (typeConstant, { { 0, 0.125f } });
    const int out = build.add (typeOut);
    // The sum is 0.5 * 1 - 0.25 * 1 + 0.125 * 2 = 0.5. A cable without an amount counts as 1, and
    // OUT at centre pan passes the sum on unchanged.
    build.cable (a, 0, out, 0).cable (b, 0, out, 0, -1.0f).cable (c, 0, out, 0, 2.0f);

    VoiceRig rig (build.patch);
    rig.play (60);
    const auto left = rig.render (32);
    for (const float x : left)
        ASSERT_FLOAT_EQ (x, 0.5f);
}

TEST (InterpreterFrame, InACycleTheEarlierModuleHearsThePreviousSample)
{
    // Two unslowed SLEWs feeding each other, with a constant 1 into the first. It runs first
    // in the cycle, so it adds its partner's previous value: the pair counts 1, 2, 3, ...
    // until the outputs meet the limit of 64.
    PatchBuild build;
    const int first = build.add (typeSlew, { { 0, 0.0f }, { 1, 0.0f } });
    const int second = build.add (typeSlew, { { 0, 0.0f }, { 1, 0.0f } });
    const int one = build.add (typeConstant, { { 0, 1.0f } });
    build.cable (one, 0, first, 0).cable (second, 0, first, 0).cable (first, 0, second, 0);

    VoiceRig rig (build.patch);
    auto& v = rig.play (60);
    // The expected counts hold only if first runs before second. In the other order first would
    // hear its partner's current sample, so this stops the test before it compares against the
    // wrong model.
    ASSERT_LT (rig.indexOf (first), rig.indexOf (second));

    rig.sliceLength = 1;
    std::vector<float> a, b, l, r;
    rig.run (100, l, r, [&] (int) {
        a.push_back (v.mods[(size_t) rig.indexOf (first)].out[0]);
        b.push_back (v.mods[(size_t) rig.indexOf (second)].out[0]);
    });

    for (size_t k = 0; k < a.size(); ++k)
    {
        // Sample 0 gives 1 + 0 = 1 and sample 63 gives 64. From sample 64 on the sum would be 65,
        // which is cut to 64 before second reads it, so both modules stay equal.
        ASSERT_EQ (a[k], std::min ((float) (k + 1), 64.0f)) << k;
        ASSERT_EQ (b[k], a[k]) << "the later module hears the current sample";
    }
}

TEST (InterpreterFrame, FrontCablesWeighByTheWindsAmount)
{
    PatchBuild build;
    const int lfo = build.add (typeConstant, { { 0, 0.1f } });
    const int dry = build.add (typeConstant, { { 0, 0.3f } });
    const int out = build.add (typeOut);
    build.cable (dry, 0, out, 0).cable (lfo, 0, out, 0, 1.0f, frontCutoff).cable (lfo, 0, out, 1, 1.0f, frontAmp);

    struct Case
    {
        float cutoff, amp, left;
    };

    // Front amounts multiply the cable's own amount: 0.3 + 0.1 * 4 = 0.7 on L, and with cutoff 0
    // only the dry 0.3 is left. Setting amp to 0 in the last case changes nothing, since that
    // cable goes to R and not to L.
    for (const auto& c : { Case { 4.0f, 1.0f, 0.7f }, Case { 0.0f, 1.0f, 0.3f }, Case { 4.0f, 0.0f, 0.7f } })
    {
        VoiceRig rig (build.patch);
        rig.engine->layers[0].front[frontCutoff] = c.cutoff;
        rig.engine->layers[0].front[frontAmp] = c.amp;
        rig.play (60);
        std::vector<float> left, right;
        rig.run (16, left, right, [] (int) {});

        // R is reached by a front cable only, so it counts as unpatched and L feeds both sides.
        EXPECT_FLOAT_EQ (left[0], c.left);
        EXPECT_FLOAT_EQ (right[0], c.left);
    }
}

TEST (InterpreterFrame, OutputsAreMadeSafeBeforeAnythingReadsThem)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    VoiceRig rig (Patch {});

    // A layer made by hand, with values the compile step would never let through.
    CompiledLayer layer;
    layer.count = 4;
    const float values[] = { nan, 100.0f, -1.0e30f };
    for (int m = 0; m < 3; ++m)
    {
        layer.modules[(size_t) m].type = typeConstant;
        layer.modules[(size_t) m].p[0] = values[m];
    }
    auto& out = layer.modules[3];
    out.type = typeOut;
    out.p[0] = 1.0f;
    // Each port reads a run of entries in layer.inputs: port 0 takes entries 0 and 1, port 1 takes
    // entry 2. L therefore adds the NaN and the 100, and R gets the -1e30 alone.
    out.inputStart = { 0, 2, 3, 0 };
    out.inputCount = { 2, 1, 0, 0 };
    out.patched = { true, true, false, false };
    layer.inputs = { { 0, 0, 1.0f, -1 }, { 1, 0, 1.0f, -1 }, { 2, 0, 1.0f, -1 } };
    layer.outIndex = 3;
    // This copies the layer, so later changes to the local one would not reach the rig. It has to
    // be in place before play starts a voice on it.
    rig.rack->layers[0] = layer;

    auto& v = rig.play (60);
    std::vector<float> left, right;
    rig.run (16, left, right, [] (int) {});

    // The limit works on each module's output, not just on the final mix. L is then 0 + 64 = 64;
    // had the NaN come through, the whole sum would be NaN.
    EXPECT_EQ (v.mods[0].out[0], 0.0f) << "NaN reads as 0";
    EXPECT_EQ (v.mods[1].out[0], 64.0f);
    EXPECT_EQ (v.mods[2].out[0], -64.0f);
    EXPECT_EQ (v.mods[3].out[0], 64.0f);
    EXPECT_EQ (v.mods[3].out[1], -64.0f);
    EXPECT_FALSE (hasBadSamples (left.data(), left.size()) || hasBadSamples (right.data(), right.size()));
}

TEST (InterpreterFrame, HugeCablesNeverPutNanOrInfinityOut)
{
    // Every source and modulation module, each input fed by a constant through an enormous
    // amount, and one input fed a pair of cables whose products overflow to +inf and -inf.
    PatchBuild build;
    const int key = build.add (typeKeyboard);
    const int one = build.add (typeConstant, { { 0, 1.0f } });
    std::vector<int> modules;
    for (const int mode : { 0, 1, 2, 3 })
        for (const int wave : { 1, 5, 7 })
            modules.push_back (build.add (typeOsc, { { 0, (float) mode }, { 1, (float) wave }, { 5, 0.5f }, { 6, 0.5f } }));
    for (const auto type : { typeNoise, typeSine, typeControls, typeEnv, typeAd, typeLfo, typeRandom, typeSampleHold,
                             typeSlew, typeSteps, typeFollow })
        modules.push_back (build.add (type, { { 3, 1.0f } }));
    modules.push_back (build.add (typeOut));

    // The positive amount is fed from the constant and the negative one from the keyboard, so each
    // input port gets one cable of each kind. Ids count from 1, hence the id - 1 when looking up
    // the type.
    for (const float amount : { 1.0e30f, -3.0e37f })
        for (const int id : modules)
            for (int port = 0; port < getModuleSpec (build.patch.modules[(size_t) id - 1].type).numInputs; ++port)
                build.cable (amount > 0 ? one : key, 0, id, port, amount);
    // Index 9 is the first OSC of mode 3, as each mode adds three waves (3 * 3 = 9). Reordering
    // the lists above would move these cables to another module. The largest float is about
    // 3.4e38, so the products overflow only while the keyboard's output is above about 3.4 in
    // size; a lower note than 127 could take the overflow away.
    build.cable (key, 0, modules[9], 1, 1.0e38f);   // FM: +inf and -inf into MOD, NaN together
    build.cable (key, 0, modules[9], 1, -1.0e38f);
    build.cable (modules[9], 0, modules.back(), 0, 1.0e30f);

    VoiceRig rig (build.patch);
    const auto& outs = getOutsOf();
    auto& v = rig.play (127);
    rig.play (100);
    rig.sliceLength = 1;
    std::vector<float> left, right;
    int checked = 0;
    rig.run (4800, left, right, [&] (int) {
        for (int m = 0; m < rig.layer().count; ++m)
        {
            const auto& st = v.mods[(size_t) m];
            for (int o = 0; o < outs[(size_t) rig.layer().modules[(size_t) m].type]; ++o)
            {
                // ASSERT leaves only this lambda, so after a failure the run goes on and may
                // report again for later samples.
                ASSERT_TRUE (std::isfinite (st.out[o])) << "module " << m << " output " << o;
                ASSERT_LE (std::abs (st.out[o]), 64.0f);
                ++checked;
            }
        }
    });
    // Guards against passing on an empty loop: more than 20 outputs per sample must really have
    // been looked at.
    EXPECT_GT (checked, 4800 * 20);
    EXPECT_FALSE (hasBadSamples (left.data(), left.size()) || hasBadSamples (right.data(), right.size()));
}

/** A middle-C sine at `level` into OUT, and when asked an ENV that feeds nothing. */
Patch steadyPatch (bool withEnvelope, float envRelease = 10.0f, float level = 0.5f)
{
    PatchBuild build;
    const int tone = build.add (typeOsc, { { 1, 3.0f }, { 7, level } });
    build.toOut (tone);
    // Nothing is cabled to this ENV, yet a released voice still waits for it to finish, which the
    // two tests using it depend on.
    if (withEnvelope)
        build.add (typeEnv, { { 1, 1.0f }, { 2, 0.7f }, { 3, envRelease } });
    return build.patch;
}

TEST (InterpreterFrame, AReleasedVoiceWithoutEnvelopeFadesIn20ms)
{
    for (const double rate : { 48000.0, 96000.0 })
    {
        PatchBuild build;
        build.toOut (build.add (typeConstant, { { 0, 0.5f } }));
        VoiceRig rig (build.patch, nullptr, rate);
        auto& v = rig.play (60);
        rig.render (4800);
        EXPECT_TRUE (v.active) << "while the key is held the voice never ends";

        rig.release (60);
        // One slice is enough for the release to be noticed and the voice marked killed. The fade
        // itself begins with the next render, so sample 0 below is already one step down.
        rig.render (16);
        EXPECT_TRUE (v.killed);

        // This is 960 samples at 48 kHz and 1920 at 96 kHz, so a fade counted in samples instead
        // of time would fail at one of the rates.
        const int fade = (int) std::lround (0.02 * rate);
        const auto out = rig.render (fade + 64);
        for (int k = 0; k < fade - 2; ++k)
            ASSERT_NEAR (out[(size_t) k], 0.5 * (1.0 - (k + 1.0) / fade), 1.0e-4) << k;
        EXPECT_EQ (out[(size_t) fade + 1], 0.0f);
        EXPECT_FALSE (v.active);
    }
}

TEST (InterpreterFrame, AReleasedVoiceEndsWhenItsEnvelopesAreIdle)
{
    VoiceRig rig (steadyPatch (true, 10.0f));
    auto& v = rig.play (60);
    rig.render (4800);
    rig.release (60);

    // The tone never falls silent; the envelope's release (10 ms, from 0.7 to 0.0001) ends it.
    const int expected = (int) std::ceil (std::log (0.7 / 0.0001) * 0.0025 * 48000.0);
    // The release falls with a time constant of a quarter of its 10 ms, 120 samples, so ln (7000)
    // * 120 gives 1063. The voice is checked 16 samples on either side of that. It is still active
    // at 1047, past the 976 or so at which the 20 ms fade of a voice without envelope would have
    // ended it.
    rig.render (expected - 16);
    EXPECT_TRUE (v.active);
    rig.render (32);
    EXPECT_FALSE (v.active);
}

TEST (InterpreterFrame, AReleasedVoiceEndsAfterATenthOfASecondOfSilence)
{
    // The envelope's release would last 20 s, but the voice has nothing audible.
    VoiceRig rig (steadyPatch (true, 20000.0f, 0.0f));
    auto& v = rig.play (60);
    rig.render (48000);
    // A full second of silence has passed, so silence does not end a held voice. It is not counted
    // towards the release either: the tenth of a second, 4800 samples, starts only when the key
    // goes up.
    EXPECT_TRUE (v.active);

    rig.release (60);
    rig.render (4800);
    EXPECT_TRUE (v.active);
    rig.render (32);
    EXPECT_FALSE (v.active);
}

TEST (InterpreterFrame, PanGainAndPeak)
{
    struct Case
    {
        float outPan, windPan;
        int unison;
        float left, right;
    };

    const float half = std::sqrt (0.5f);
    // Left is scaled by sqrt (1 - pan) and right by sqrt (1 + pan), which is 1 at the centre. The
    // two pans add up and are limited: 0.5 + 0.6 = 1.1 counts as 1, so the fourth case equals the
    // second. With UNISON 4 each voice has 0.5 / 2 = 0.25.
    const Case cases[] = {
        { 0.0f, 0.0f, 1, 0.5f, 0.5f },
        { 1.0f, 0.0f, 1, 0.0f, 0.5f * std::sqrt (2.0f) },
        { -0.5f, 0.0f, 1, 0.5f * std::sqrt (1.5f), 0.5f * half },
        { 0.5f, 0.6f, 1, 0.0f, 0.5f * std::sqrt (2.0f) },
        { 0.0f, 0.0f, 4, 0.25f, 0.25f },
    };

    for (const auto& c : cases)
    {
        PatchBuild build;
        const int value = build.add (typeConstant, { { 0, 0.5f } });
        const int out = build.add (typeOut, { { 1, c.outPan } });
        build.cable (value, 0, out, 0);
        VoiceRig rig (build.patch);
        rig.setRow (rowPan, c.windPan);
        rig.setRow (rowUnison, (float) c.unison);
        rig.setRow (rowUnisonDetune, 0.0f);
        rig.play (60);
        std::vector<float> left, right;
        rig.run (16, left, right, [] (int) {});

        // Unison voices share the level: each one 1 / sqrt (UNISON), added up.
        const float voices = (float) c.unison;
        EXPECT_NEAR (left[5], voices * c.left, 1.0e-5) << c.outPan << " " << c.windPan << " " << c.unison;
        EXPECT_NEAR (right[5], voices * c.right, 1.0e-5) << c.outPan << " " << c.windPan << " " << c.unison;
        // The peak is that of a single voice before panning: it stays 0.5 at full right, where the
        // channel carries 0.707, and is 0.25 for four unison voices although they add up to 1.
        EXPECT_NEAR (rig.engine->layers[0].peak, 0.5f * (float) std::sqrt (1.0 / c.unison), 1.0e-6);
    }
}

TEST (InterpreterFrame, NewVoicesDrawTheirSuperPhasesAndLegatoRestartsDoNot)
{
    PatchBuild build;
    // The comparison below comes after 16 rendered samples, so it needs a WAVE that leaves the
    // drawn phases in s[0] to s[6] untouched. The second OSC has no cable and still draws its
    // seven.
    const int a = build.add (typeOsc, { { 1, 3.0f } });
    const int b = build.add (typeOsc, { { 1, 3.0f } });
    build.toOut (a);
    VoiceRig rig (build.patch);
    // Mono makes the second note reuse the sounding voice, so v is still the right one to look at
    // after it.
    rig.setRow (rowVoiceMode, voiceMono);
    auto& v = rig.play (60);
    rig.render (16);

    juce::Random reference (24301);   // voice 0's generator: the start's draw, then 7 per OSC
    reference.nextFloat();
    for (const int id : { a, b })
        for (int j = 0; j < 7; ++j)
            EXPECT_EQ (v.mods[(size_t) rig.indexOf (id)].s[j], reference.nextFloat()) << id << " " << j;

    // A copy, not a reference: otherwise the restarted state would be compared with itself.
    const auto before = v.mods[(size_t) rig.indexOf (b)];
    rig.play (64);   // a restart in place
    rig.render (16);
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ (v.mods[(size_t) rig.indexOf (b)].s[j], before.s[j]);
}

TEST (InterpreterFrame, AWindWithoutOutIsSilentButItsVoicesStillEnd)
{
    PatchBuild build;
    build.add (typeOsc, { { 1, 3.0f } });
    VoiceRig rig (build.patch);
    auto& v = rig.play (60);
    const auto out = rig.render (4800);
    EXPECT_EQ (peak (out.data(), out.size()), 0.0);
    rig.release (60);
    // One slice to notice the release, 960 samples for the 20 ms fade at 48 kHz, and one slice to
    // spare.
    rig.render (16 + 960 + 16);
    EXPECT_FALSE (v.active);
}
} // namespace

namespace
{
TEST (InterpreterFrame, NotesArpeggiatorsAndRenderingAllocateNothing)
{
    PatchBuild build;
    const int key = build.add (typeKeyboard);
    const int lfo = build.add (typeLfo, { { 0, 6.0f }, { 3, 0.5f } });
    const int osc = build.add (typeOsc, { { 1, 7.0f } });
    const int env = build.add (typeEnv);
    const int out = build.add (typeOut);
    build.cable (key, 0, osc, 0).cable (lfo, 0, osc, 3).cable (osc, 0, out, 0).cable (env, 0, out, 2);
    VoiceRig rig (build.patch);
    rig.setRow (rowArp, 1.0f);
    // Rows of the second wind follow those of the first, so adding kRowsPerWind addresses layer 1.
    rig.setRow (kRowsPerWind + rowVoiceMode, voiceMono);
    vuro::tables();   // built by prepare, before audio runs

    std::vector<float> left (16), right (16);
    const auto& layer = rig.layer();
    // The counter starts after the patch, rig, tables and buffers exist, so their allocations stay
    // out of the count. Anything new that allocates during setup belongs above this line.
    AllocationCounter counter;
    for (int round = 0; round < 20; ++round)
    {
        rig.engine->addArpNote (0, 60 + round, 0.8f);
        rig.engine->layerNoteOn (1, 40 + round, 0.5f);
        for (int s = 0; s < 40; ++s)
        {
            // The engine's steps are called directly here, so the beat has to be moved on by hand,
            // 16 samples at a time to match the buffers. runArp comes before the voices, so that a
            // note it starts is rendered in the same slice.
            rig.engine->sliceBeat += 16 * rig.engine->beatsPerSample;
            rig.engine->runArp (0, 16);
            for (auto& v : rig.engine->voices)
            {
                // The layer passed on below is layer 0's, so voices of layer 1 must not be
                // rendered with it. For layer 1 only the note starts are counted.
                if (! v.active || v.layer != 0)
                    continue;
                rig.engine->refreshCoefficients (v, layer);
                rig.engine->renderVoice (v, layer, left.data(), right.data(), 16, rig.engine->sliceBeat);
            }
        }
        // Arpeggiator notes run from 60 to 79 and layer 1's from 40 to 59, so this never releases
        // a note of layer 1.
        rig.engine->noteOff (60 + round);
    }
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace
