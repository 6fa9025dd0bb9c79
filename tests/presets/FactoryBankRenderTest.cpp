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
constexpr double kSeconds = 2.0;
} // namespace

// One test renders the bank once (a couple of seconds per sound) and checks what a listener
// would: every sound plays, none goes deep into the soft clip, each category sits at one
// level, each sound has its category's shape, and no two sounds are the same sound.
TEST (FactoryBankRender, EverySoundPlaysItsPartAndStandsApart)
{
    const vt::test::TempHome home;
    au::keepFreedMemory();
    const auto sounds = au::mainSounds();
    ASSERT_EQ (sounds.size(), (size_t) tv::kNumMainSounds - 1);

    const auto heard = vt::test::hearEach (sounds, kSeconds, kRate);
    vt::test::expectBankSoundsRight (sounds, heard, 0.95, 6.0);
}
