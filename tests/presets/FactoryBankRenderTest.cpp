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
// category sits at one loudness on both, each sound has its category's shape, and no two
// sounds are the same sound.
TEST (FactoryBankRender, EverySoundPlaysItsPartAndStandsApart)
{
    const vt::test::TempHome home;
    au::keepFreedMemory();
    const auto sounds = au::mainSounds();
    ASSERT_EQ (sounds.size(), (size_t) tv::kNumMainSounds - 1);

    vt::test::expectBankSoundsRight (sounds, vt::test::hearBank (sounds, kRate), 0.95);
}
