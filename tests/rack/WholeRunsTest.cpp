#include "InterpreterRig.h"

#include <bit>
#include <cstdint>
#include <ostream>
#include <vector>

// A voice rendered in whole runs sounds as the same voice rendered one sample at a time, where
// every module goes the plain way, sample by sample: the LP24 FILTER's two stages side by side
// and the plain SAW's samples four at a time must give every sample bit for bit.
namespace vt::test
{
namespace
{
struct RunsCase
{
    const char* name;
    int wave;          // the OSC's WAVE
    float shape;       // its SHAPE knob
    float drive;       // the FILTER's DRIVE
    float loudness;    // the amount of the cable from OSC into the FILTER
    int slice;         // samples per render of the take in runs
};

void PrintTo (const RunsCase& c, std::ostream* os)
{
    *os << c.name;
}

/** KEYBOARD into an OSC into an LP24 FILTER whose cutoff an ENV and an LFO move, with
    resonance, then a VCA the ENV opens, out through OUT; the FILTER reads the OSC through a
    cable of amount `loudness`. */
Patch filteredSaw (const RunsCase& c)
{
    PatchBuild b;
    const int key = b.add (typeKeyboard);
    const int lfo = b.add (typeLfo, { { 1, 3.0f }, { 3, 0.8f } });
    const int osc = b.add (typeOsc, { { 1, (float) c.wave }, { 4, c.shape } });
    const int env = b.add (typeEnv, { { 0, 2.0f }, { 1, 40.0f }, { 2, 0.4f }, { 3, 30.0f } });
    const int filter = b.add (typeFilter, { { 0, 1.0f }, { 1, 900.0f }, { 2, 0.85f }, { 3, c.drive }, { 4, 0.7f } });
    b.cable (key, 0, osc, 0);
    b.cable (osc, 0, filter, 0, c.loudness);
    b.cable (lfo, 0, filter, 1, 0.5f);
    b.cable (env, 0, filter, 2);
    const int vca = b.add (typeVca);
    b.cable (filter, 0, vca, 0);
    b.cable (env, 0, vca, 1);
    b.toOut (vca);
    return b.patch;
}

struct Take
{
    std::vector<float> left, right;
};

Take renderTake (const RunsCase& c, int slice)
{
    VoiceRig rig (filteredSaw (c));
    rig.sliceLength = slice;
    rig.play (93, 0.9f);   // a high note: the saw's fall comes every few dozen samples

    Take take;
    std::vector<float> left, right;
    for (int part = 0; part < 24; ++part)
    {
        // Long enough held for the ENV to settle at its sustain; released late enough that the
        // voice cannot end, which it does only between renders.
        if (part == 20)
            rig.release (93);
        rig.run (16 * 37, left, right, [] (int) {});
        take.left.insert (take.left.end(), left.begin(), left.end());
        take.right.insert (take.right.end(), right.begin(), right.end());
    }
    return take;
}

int bitsApart (const std::vector<float>& a, const std::vector<float>& b, const char* what)
{
    EXPECT_EQ (a.size(), b.size()) << what;
    int differ = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::bit_cast<std::uint32_t> (a[i]) != std::bit_cast<std::uint32_t> (b[i]) && ++differ <= 3)
            ADD_FAILURE() << what << " " << i << ": " << a[i] << " vs " << b[i];
    return differ;
}

class WholeRuns : public ::testing::TestWithParam<RunsCase>
{
};
} // namespace

TEST_P (WholeRuns, SoundAsSampleBySample)
{
    const auto& c = GetParam();
    const auto runs = renderTake (c, c.slice);
    const auto reference = renderTake (c, 1);

    float loudest = 0.0f;
    for (float x : reference.left)
        loudest = std::max (loudest, std::abs (x));
    EXPECT_GT (loudest, 0.01f);   // something sounds, so the comparison means something

    EXPECT_EQ (bitsApart (runs.left, reference.left, "left"), 0);
    EXPECT_EQ (bitsApart (runs.right, reference.right, "right"), 0);
}

INSTANTIATE_TEST_SUITE_P (
    Voices, WholeRuns,
    ::testing::Values (RunsCase { "PlainSaw", 0, 0.5f, 0.0f, 1.0f, kSliceLength },
                       RunsCase { "PlainSawDriven", 0, 0.5f, 0.6f, 1.0f, kSliceLength },
                       RunsCase { "ShapedSaw", 0, 0.3f, 0.0f, 1.0f, kSliceLength },
                       RunsCase { "PulseShortRuns", 1, 0.5f, 0.2f, 1.0f, 6 },
                       RunsCase { "SawOddRuns", 0, 0.5f, 0.0f, 1.0f, 5 },
                       RunsCase { "SawRunsTooShortToPair", 0, 0.5f, 0.0f, 1.0f, 3 },
                       RunsCase { "FilterBlowsUp", 0, 0.5f, 0.0f, 3.0e38f, kSliceLength },
                       RunsCase { "DrivenFilterHugeInput", 0, 0.5f, 0.4f, 3.0e38f, 7 }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace vt::test
