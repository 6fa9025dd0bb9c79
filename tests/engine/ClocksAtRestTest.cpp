#include "engine/SpaceReverb.h"
#include "engine/TapeEcho.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

// An effect at rest moves only its clocks and glides, and must leave them exactly where the
// same effect working through the silence leaves them, also while a setting glides.
namespace
{
constexpr double sr = 48000.0;

bool sameBits (double a, double b)
{
    return std::bit_cast<std::uint64_t> (a) == std::bit_cast<std::uint64_t> (b);
}
} // namespace

TEST (ClocksAtRest, ARestingReverbsSizeAndPhasesAreThoseOfOneThatWorks)
{
    vuro::SpaceReverb resting, working;
    working.mayRest = false;
    vuro::SpaceReverb::Params p;
    p.type = vuro::SpaceReverb::shimmer;
    std::vector<float> l (64), r (64);
    for (auto* reverb : { &resting, &working })
        reverb->prepare (sr, 64);

    // The size holds at first, then glides to a new setting, then holds again.
    for (int b = 0; b < 3000; ++b)
    {
        p.size = b < 100 ? 0.5f : 0.8f;
        for (auto* reverb : { &resting, &working })
            reverb->process (nullptr, nullptr, l.data(), r.data(), b % 3 == 0 ? 64 : 16, p);
        ASSERT_TRUE (resting.atRest());
        ASSERT_EQ (std::bit_cast<std::uint32_t> (resting.sizeNow), std::bit_cast<std::uint32_t> (working.sizeNow)) << b;
        ASSERT_TRUE (sameBits (resting.modPhase, working.modPhase)) << b;
        ASSERT_TRUE (sameBits (resting.shimmerPhase, working.shimmerPhase)) << b;
    }
    EXPECT_NEAR (resting.sizeNow, 0.8f, 1.0e-3f);   // it glided
}

TEST (ClocksAtRest, APhaseWrapsAsTheFloorWouldWrapIt)
{
    // The phases turn by a step a sample and wrap below 1: checked against the plain floor,
    // from just below a wrap.
    vuro::SpaceReverb reverb;
    reverb.prepare (sr, 64);
    vuro::SpaceReverb::Params p;
    p.type = vuro::SpaceReverb::hall;
    reverb.modPhase = 1.0 - 1.0e-9;
    double expected = reverb.modPhase;
    std::vector<float> l (64), r (64);
    for (int b = 0; b < 2000; ++b)
    {
        reverb.process (nullptr, nullptr, l.data(), r.data(), 64, p);
        for (int i = 0; i < 64; ++i)
        {
            expected += 0.31 / sr;
            expected -= std::floor (expected);
        }
        ASSERT_TRUE (sameBits (reverb.modPhase, expected)) << b;
    }
}

TEST (ClocksAtRest, ARestingEchosDelayAndClocksAreThoseOfOneThatWorks)
{
    for (const int type : { (int) vuro::TapeEcho::tape, (int) vuro::TapeEcho::reverse })
    {
        SCOPED_TRACE (type);
        vuro::TapeEcho resting, working;
        working.mayRest = false;
        vuro::TapeEcho::Params p;
        p.type = type;
        std::vector<float> l (64), r (64);
        for (auto* echo : { &resting, &working })
            echo->prepare (sr, 64);

        // The time is taken at once, then glides to a new one and comes to hold there.
        for (int b = 0; b < 3000; ++b)
        {
            p.time = b < 100 ? 6000.0 : 9000.0;
            for (auto* echo : { &resting, &working })
                echo->process (nullptr, nullptr, l.data(), r.data(), b % 3 == 0 ? 64 : 16, p);
            ASSERT_TRUE (resting.atRest());
            ASSERT_TRUE (sameBits (resting.delay, working.delay)) << b;
            ASSERT_TRUE (sameBits (resting.wowPhase, working.wowPhase)) << b;
            ASSERT_TRUE (sameBits (resting.flutterPhase, working.flutterPhase)) << b;
            ASSERT_TRUE (sameBits (resting.reversePhase, working.reversePhase)) << b;
        }
        EXPECT_NEAR (resting.delay, 9000.0, 1.0);   // it glided
    }
}
