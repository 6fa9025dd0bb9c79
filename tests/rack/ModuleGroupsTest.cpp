#include "rack/InterpreterRig.h"
#include "rack/ModuleGroups.h"

#include "support/Allocations.h"
#include "support/Signal.h"

#include <cmath>
#include <vector>

using namespace vt::test;

namespace
{
/** A voice that runs every filter, shaper and logic type at once: a quantised OSC through
    FILTER, COMB, VOWEL, DELAY, DRIVE, BITS, FOLD, RING, a VCA opened by an ENV on a gate made
    by CLOCK, DIVIDE, COMPARE and LOGIC, then XFADE and MIX into OUT, with SCALE and MATH
    on the way. `drive` scales every cable: large values push every stage far past its range. */
Patch everyType (float drive)
{
    PatchBuild b;
    const int key = b.add (typeKeyboard);
    const int quant = b.add (typeQuantize, { { 0, 1.0f } });
    const int osc = b.add (typeOsc, { { 1, 0.0f } });
    const int sine = b.add (typeSine, { { 0, 7.0f }, { 2, 1.0f } });
    const int lfo = b.add (typeLfo, { { 1, 3.0f }, { 3, 1.0f } });
    const int filter = b.add (typeFilter, { { 0, (float) filterLadder }, { 2, 0.9f }, { 3, 0.7f } });
    const int comb = b.add (typeComb, { { 1, 0.9f } });
    const int vowel = b.add (typeVowel, { { 1, 1.0f } });
    const int delay = b.add (typeDelay, { { 1, 0.9f } });
    const int drv = b.add (typeDrive, { { 0, 0.8f }, { 1, (float) driveFuzz } });
    const int bits = b.add (typeBits, { { 0, 4.0f }, { 1, 3.5f }, { 2, 0.5f } });
    const int fold = b.add (typeFold, { { 0, 4.0f } });
    const int ring = b.add (typeRing, { { 0, 0.5f } });
    const int clock = b.add (typeClock, { { 0, 4.0f }, { 2, 0.3f } });
    const int divide = b.add (typeDivide, { { 0, 3.0f } });
    const int compare = b.add (typeCompare, { { 0, 0.2f } });
    const int logic = b.add (typeLogic, { { 0, (float) logicXor } });
    const int env = b.add (typeEnv, { { 0, 2.0f }, { 1, 50.0f }, { 2, 0.5f }, { 3, 30.0f } });
    const int vca = b.add (typeVca, { { 1, 1.0f } });
    const int scale = b.add (typeScale, { { 0, -1.5f }, { 1, 0.2f } });
    const int math = b.add (typeMath, { { 0, (float) mathMax } });
    const int xfade = b.add (typeXfade);
    const int mix = b.add (typeMix);
    const int out = b.add (typeOut);

    b.cable (key, 0, quant, 0, drive).cable (quant, 0, osc, 0);
    b.cable (osc, 0, filter, 0, drive).cable (lfo, 0, filter, 1, drive).cable (filter, 0, comb, 0, drive);
    b.cable (comb, 0, vowel, 0, drive).cable (lfo, 1, vowel, 1, drive).cable (vowel, 0, delay, 0, drive).cable (lfo, 0, delay, 1, drive);
    b.cable (delay, 0, drv, 0, drive).cable (drv, 0, bits, 0, drive).cable (bits, 0, fold, 0, drive).cable (lfo, 0, fold, 1, drive);
    b.cable (fold, 0, ring, 0, drive).cable (sine, 0, ring, 1, drive);
    b.cable (clock, 0, divide, 0).cable (lfo, 0, compare, 0, drive).cable (divide, 0, logic, 0).cable (compare, 0, logic, 1);
    b.cable (logic, 0, env, 0).cable (env, 0, vca, 1, drive).cable (ring, 0, vca, 0, drive).cable (lfo, 0, vca, 2, drive);
    b.cable (sine, 0, scale, 0, drive).cable (scale, 0, math, 0, drive).cable (osc, 0, math, 1, drive);
    b.cable (vca, 0, xfade, 0, drive).cable (math, 0, xfade, 1, drive).cable (lfo, 1, xfade, 2, drive);
    b.cable (xfade, 0, mix, 0).cable (comb, 0, mix, 1, 0.2f * drive).cable (mix, 0, out, 0);
    return b.patch;
}
} // namespace

TEST (ModuleGroups, EveryTypeTogetherAllocatesNothingAndStaysFinite)
{
    for (float drive : { 1.0f, 30.0f })
    {
        VoiceRig rig (everyType (drive));
        for (int note : { 40, 52, 59, 67, 76 })
            rig.play (note, 0.7f);

        // The first render builds the wave tables, as prepare-to-play would have done.
        std::vector<float> left, right;
        left.reserve (96000);
        right.reserve (96000);
        rig.run (16, left, right, [] (int) {});
        size_t allocations = 0;
        {
            AllocationCounter counter;
            rig.run (96000, left, right, [] (int) {});
            allocations = counter.count();
        }

        EXPECT_EQ (allocations, 0u) << drive;
        EXPECT_FALSE (hasBadSamples (left.data(), left.size())) << drive;
        EXPECT_FALSE (hasBadSamples (right.data(), right.size())) << drive;
        EXPECT_GT (rms (left.data(), left.size()), 1.0e-3) << drive;
        EXPECT_LE (peak (left.data(), left.size()), 5.0 * 64.0) << drive;

        for (const auto& v : rig.engine->voices)
            for (const auto& st : v.mods)
                for (float s : st.s)
                    ASSERT_TRUE (std::isfinite (s)) << drive;
    }
}
