#include "InterpreterRig.h"

#include "rack/ModuleGroups.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

// A voice rendered alone through a plan that takes whole runs goes the short way (one voice,
// only the wired ports); the same voice through the general interpreter, the plan marked as
// one that needs it, is the reference. Every sample and every module output must agree bit
// for bit.
namespace vt::test
{
namespace
{
struct SoloCase
{
    const char* name;
    Patch (*patch)();
    int slice;              // samples per render: 16, or shorter runs
    bool fronts;            // the wind's front amounts other than 0
    bool kill;              // the voice is killed part way (its fade ends inside a run)
    int silencedAt = -1;    // the part where the LFOs' AMOUNT and NOISE's LEVEL go to 0 (-1: never)
};

void PrintTo (const SoloCase& c, std::ostream* os)
{
    *os << c.name;
}

/** The default patch with its NOISE and LFO sounding. */
Patch busyDefault()
{
    Patch patch = makeDefaultPatch();
    for (auto& m : patch.modules)
    {
        if (m.type == typeNoise)
            m.p[1] = 0.3f;   // LEVEL
        if (m.type == typeLfo)
            m.p[3] = 0.7f;   // AMOUNT
    }
    return patch;
}

/** Sums of several cables with amounts, a silent LFO into a sum (held at 0, skipped), a
    cable huge enough that the sum overflows, and a DRIVE FILTER fed by it. */
Patch sums()
{
    PatchBuild b;
    const int key = b.add (typeKeyboard);
    const int quiet = b.add (typeLfo);
    const int osc = b.add (typeOsc, { { 1, 1.0f } });
    const int sine = b.add (typeSine);
    const int env = b.add (typeEnv, { { 0, 3.0f }, { 1, 60.0f }, { 2, 0.3f }, { 3, 40.0f } });
    const int mix = b.add (typeMix);
    const int filter = b.add (typeFilter, { { 0, 2.0f }, { 3, 0.6f } });
    const int vca = b.add (typeVca);
    b.cable (key, 0, osc, 0);
    b.cable (key, 0, sine, 0, 0.5f);
    b.cable (quiet, 0, osc, 3, 0.8f);
    b.cable (osc, 0, mix, 0, 0.7f);
    b.cable (sine, 0, mix, 0, -0.4f);
    b.cable (quiet, 0, mix, 0, 2.0f);
    b.cable (sine, 0, mix, 1, 3.0e38f);
    b.cable (sine, 0, mix, 1, 3.0e38f);
    b.cable (mix, 0, filter, 0);
    b.cable (env, 0, filter, 2, 0.9f);
    b.cable (key, 1, filter, 1, 0.25f);
    b.cable (filter, 0, vca, 0);
    b.cable (env, 0, vca, 1);
    b.cable (quiet, 0, vca, 2, 1.0f, frontAmp);
    const int out = b.toOut (vca);
    b.cable (sine, 0, out, 1, 0.5f);
    b.cable (env, 0, out, 2, 0.3f);
    return b.patch;
}

class SoloVoice : public ::testing::TestWithParam<SoloCase>
{
};

struct Take
{
    std::vector<float> left, right;
    std::vector<float> outs;   // every module's outputs after each render
};

Take renderTake (const SoloCase& c, bool reference)
{
    VoiceRig rig (c.patch());
    auto& plan = rig.rack->layers[0].plan;
    EXPECT_TRUE (plan.made && plan.sideBySide);
    if (reference)
        plan.sideBySide = false;   // the general interpreter takes it

    if (c.fronts)
        for (int f = frontPitch; f <= frontPan; ++f)
            rig.engine->layers[0].front[f] = 0.15f * (float) f;

    rig.sliceLength = c.slice;
    auto& voice = rig.play (50, 0.8f);
    rig.play (57, 0.5f);

    Take take;
    std::vector<float> left, right;
    for (int part = 0; part < 40; ++part)
    {
        if (part == 25)
        {
            rig.release (50);
            rig.release (57);
        }
        if (part == 30 && c.kill)
            voice.killed = true;
        if (part == c.silencedAt)
            for (auto& m : rig.rack->layers[0].modules)
                if (const int knob = silencingKnob (m.type); knob >= 0)
                    m.p[(size_t) knob] = 0.0f;
        rig.run (c.slice * 5, left, right, [] (int) {});
        take.left.insert (take.left.end(), left.begin(), left.end());
        take.right.insert (take.right.end(), right.begin(), right.end());
        for (const auto& v : rig.engine->voices)
            for (int m = 0; m < rig.layer().count; ++m)
                for (float x : v.mods[(size_t) m].out)
                    take.outs.push_back (x);
    }
    return take;
}

void expectSameBits (const std::vector<float>& a, const std::vector<float>& b, const char* what)
{
    ASSERT_EQ (a.size(), b.size()) << what;
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<std::uint32_t> (a[i]) != std::bit_cast<std::uint32_t> (b[i]) && ++differ <= 3)
            ADD_FAILURE() << what << " " << i << ": " << a[i] << " vs " << b[i];
    EXPECT_EQ (differ, 0) << what;
}
} // namespace

TEST_P (SoloVoice, SoundsAsTheGeneralInterpreterGivesIt)
{
    const auto solo = renderTake (GetParam(), false);
    const auto reference = renderTake (GetParam(), true);

    float loudest = 0.0f;
    for (float x : solo.left)
        loudest = std::max (loudest, std::abs (x));
    EXPECT_GT (loudest, 0.01f);   // something sounds, so the comparison means something

    expectSameBits (solo.left, reference.left, "left");
    expectSameBits (solo.right, reference.right, "right");
    expectSameBits (solo.outs, reference.outs, "module outputs");
}

INSTANTIATE_TEST_SUITE_P (Patches, SoloVoice,
                          ::testing::Values (SoloCase { "DefaultPatch", makeDefaultPatch, kSliceLength, false, false },
                                             SoloCase { "BusyDefaultWithFronts", busyDefault, kSliceLength, true, false },
                                             SoloCase { "BusyDefaultShortRuns", busyDefault, 7, true, true },
                                             SoloCase { "BusyDefaultSilencedWhileSounding", busyDefault, kSliceLength, true, false, 12 },
                                             SoloCase { "Sums", sums, kSliceLength, true, false },
                                             SoloCase { "SumsKilledShortRuns", sums, 5, false, true }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace vt::test
