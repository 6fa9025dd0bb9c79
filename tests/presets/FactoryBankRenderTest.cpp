#include "BankListening.h"

#include "audition/Audition.h"
#include "presets/FactoryBank.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace tv = vuro::torvella;
namespace au = vuro::audition;

namespace
{
constexpr double kRate = 48000.0;
} // namespace

// One test renders the bank once (its category's phrase and a held chord, a few seconds each)
// and checks what a listener would: every sound plays, none goes into the soft clip, each
// category sits at one loudness on both and near the other categories, each sound has its
// category's shape, and no two sounds are the same sound.
TEST (FactoryBankRender, EverySoundPlaysItsPartAndStandsApart)
{
    const vt::test::TempHome home;
    au::keepFreedMemory();
    const auto sounds = au::mainSounds();
    ASSERT_EQ (sounds.size(), (size_t) tv::kNumMainSounds - 1);

    vt::test::expectBankSoundsRight (sounds, vt::test::hearBank (sounds, kRate), 0.95);
}

// Every sound holding the chord for twenty seconds: what swells, drifts or builds up over a
// long hold (slow envelopes, LFOs over bars, echoes, feedback) stays clear of the soft clip,
// and the sound stays with its category and the categories near each other.
TEST (FactoryBankRender, ChordsHeldLongStayLevel)
{
    const vt::test::TempHome home;
    au::keepFreedMemory();
    const auto sounds = au::mainSounds();
    vt::test::expectLongHoldsRight (sounds, vt::test::hearLongHolds (sounds, kRate));
}
