#include "rack/InterpreterRig.h"
#include "rack/ModuleGroups.h"

#include "support/Signal.h"

#include <vector>

using namespace vt::test;

// The interpreter takes each module through a whole slice at once, except where modules must
// take turns sample by sample. Whatever the length of the runs, a voice must sound exactly as
// if every module were evaluated once per sample in order: these tests play the same notes
// through runs of one sample and runs of a whole slice and ask for the same numbers.
namespace
{
/** A rate at which a sample's length and the song's beats per sample (at 120 BPM) are exact
    binary fractions, so the running time and song position come out the same however they
    are summed, and so does everything that follows the song. */
constexpr double exactRate = 32768.0;

/** A wind using most of what a voice can do: oscillators of every mode (the built-in sample
    too) and the SUPER saws, an LFO reaching in through front cables, envelopes, a feedback loop
    through a DELAY and a SLEW, a FOLD fed by itself, two NOISE modules drawing on the voice's
    one generator, song-locked STEPS and CLOCK into an AD, a ladder FILTER with drive, and a pan
    that moves. */
Patch busyPatch()
{
    PatchBuild b;
    const int key = b.add (typeKeyboard);
    const int lfo = b.add (typeLfo, { { 1, 3.0f }, { 3, 0.8f } });
    const int saw = b.add (typeOsc, { { 4, 0.3f }, { 5, 0.4f } });
    const int table = b.add (typeOsc, { { 0, 1.0f }, { 1, 2.0f }, { 6, 0.3f } });
    const int fm = b.add (typeOsc, { { 0, 3.0f }, { 1, 3.0f }, { 4, 0.8f }, { 6, 0.4f } });
    const int sample = b.add (typeOsc, { { 0, 2.0f }, { 1, 3.0f }, { 6, 0.5f } });
    const int super = b.add (typeOsc, { { 1, 7.0f }, { 4, 0.6f } });
    const int noiseA = b.add (typeNoise, { { 1, 0.3f } });
    const int noiseB = b.add (typeNoise, { { 0, 0.8f }, { 1, 0.2f } });
    const int sources = b.add (typeMix, { { 0, 0.5f }, { 1, 0.3f }, { 2, 0.3f }, { 3, 0.2f } });
    const int more = b.add (typeMix, { { 0, 1.0f }, { 1, 0.2f }, { 2, 0.4f }, { 3, 0.1f } });
    const int env = b.add (typeEnv, { { 0, 5.0f }, { 1, 80.0f }, { 2, 0.4f }, { 3, 60.0f } });
    const int filter = b.add (typeFilter, { { 0, (float) filterLadder }, { 2, 0.6f }, { 3, 0.4f } });
    const int delay = b.add (typeDelay, { { 0, 3.0f }, { 1, 0.5f }, { 3, 0.5f } });
    const int slew = b.add (typeSlew, { { 0, 2.0f }, { 1, 5.0f } });
    const int fold = b.add (typeFold, { { 0, 2.0f }, { 2, 0.5f } });
    const int steps = b.add (typeSteps, { { 0, 0.2f }, { 1, -0.4f }, { 2, 0.7f }, { 9, 5.0f }, { 10, 0.3f } });
    const int clock = b.add (typeClock, { { 0, 5.0f }, { 2, 0.3f } });
    const int ad = b.add (typeAd, { { 0, 1.0f }, { 1, 20.0f } });
    const int vca = b.add (typeVca, { { 1, 1.0f } });
    const int out = b.add (typeOut);

    b.cable (key, 0, saw, 0).cable (key, 0, table, 0).cable (key, 0, fm, 0).cable (key, 0, sample, 0).cable (key, 0, super, 0);
    b.cable (lfo, 0, saw, 0, 1.0f, frontPitch).cable (lfo, 0, table, 3, 1.0f, frontShape).cable (lfo, 1, fm, 1, 0.5f);
    b.cable (saw, 0, sources, 0).cable (table, 0, sources, 1).cable (fm, 0, sources, 2).cable (sample, 0, sources, 3);
    b.cable (sources, 0, more, 0).cable (super, 0, more, 1).cable (noiseA, 0, more, 2).cable (noiseB, 0, more, 3);
    b.cable (more, 0, filter, 0).cable (env, 0, filter, 2).cable (lfo, 0, filter, 1, 1.0f, frontCutoff);
    b.cable (filter, 0, delay, 0).cable (delay, 0, slew, 0).cable (slew, 0, delay, 1, 0.5f);
    b.cable (delay, 0, fold, 0).cable (fold, 0, fold, 1, 0.3f);
    b.cable (clock, 0, ad, 0).cable (ad, 0, vca, 2, 0.5f).cable (fold, 0, vca, 0).cable (env, 0, vca, 1);
    b.cable (vca, 0, out, 0).cable (delay, 0, out, 1).cable (steps, 0, out, 2, 0.5f).cable (lfo, 0, out, 2, 1.0f, frontPan);
    return b.patch;
}

/** Two notes held, one released, then a third: the output and every module's last values. */
struct Played
{
    std::vector<float> left, right;
    std::vector<float> moduleValues;
};

Played play (const CompiledLayer* replacement, int sliceLength)
{
    VoiceRig rig (busyPatch(), nullptr, exactRate);
    if (replacement != nullptr)
        rig.rack->layers[0] = *replacement;

    rig.sliceLength = sliceLength;
    rig.engine->layers[0].front[frontPitch] = 0.25f;
    rig.engine->layers[0].front[frontCutoff] = 4.0f;
    rig.engine->layers[0].front[frontPan] = 1.0f;

    Played played;
    const auto keep = [&] (int n) {
        std::vector<float> l, r;
        rig.run (n, l, r, [] (int) {});
        played.left.insert (played.left.end(), l.begin(), l.end());
        played.right.insert (played.right.end(), r.begin(), r.end());
    };

    rig.play (48, 0.9f);
    rig.play (55, 0.6f);
    keep (3000);
    rig.release (48);
    keep (3000);
    auto& last = rig.play (60, 0.8f);
    keep (1500);

    for (const auto& st : last.mods)
        played.moduleValues.insert (played.moduleValues.end(), std::begin (st.out), std::end (st.out));
    return played;
}

void expectSame (const Played& a, const Played& b)
{
    ASSERT_EQ (a.left.size(), b.left.size());
    for (size_t k = 0; k < a.left.size(); ++k)
    {
        ASSERT_EQ (a.left[k], b.left[k]) << "sample " << k;
        ASSERT_EQ (a.right[k], b.right[k]) << "sample " << k;
    }
    EXPECT_EQ (a.moduleValues, b.moduleValues);
}

TEST (InterpreterRuns, RunsOfAWholeSliceSoundLikeOneSampleAtATime)
{
    const auto whole = play (nullptr, kSliceLength);
    const auto single = play (nullptr, 1);

    // The wind must actually sound, on both sides, for the comparison to mean anything.
    EXPECT_GT (rms (whole.left.data(), whole.left.size()), 0.01);
    EXPECT_GT (rms (whole.right.data(), whole.right.size()), 0.01);
    EXPECT_FALSE (hasBadSamples (whole.left.data(), whole.left.size()));
    expectSame (whole, single);
}

TEST (InterpreterRuns, ShortAndUnevenRunsSoundTheSameToo)
{
    // Slices cut short by a sub-block that is not a multiple of 16.
    expectSame (play (nullptr, kSliceLength), play (nullptr, 7));
}

TEST (InterpreterRuns, ALayerWithoutAPlanPlaysLikeItsCompiledForm)
{
    // A layer made by hand carries no plan; the interpreter works one out at every render.
    Rack rack;
    rack.patches[0] = busyPatch();
    auto unplanned = compileRack (rack, {})->layers[0];
    ASSERT_TRUE (unplanned.plan.made);
    unplanned.plan = LayerPlan {};

    expectSame (play (nullptr, kSliceLength), play (&unplanned, kSliceLength));
}
} // namespace
