#include "engine/SpaceReverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

// A reverb rests only while every line is quiet and every filter state holds ±0: any other
// value, however small, is a tail that must still be played.
namespace
{
struct StateCase
{
    const char* name;
    std::function<float& (vuro::SpaceReverb&)> state;
};
} // namespace

TEST (ReverbRestState, AnyStateThatIsNotZeroKeepsTheReverbAwake)
{
    const StateCase cases[] {
        { "spring low", [] (vuro::SpaceReverb& r) -> float& { return r.springLow; } },
        { "spring high", [] (vuro::SpaceReverb& r) -> float& { return r.springHigh; } },
        { "shimmer in", [] (vuro::SpaceReverb& r) -> float& { return r.shimmerIn; } },
        { "shimmer low", [] (vuro::SpaceReverb& r) -> float& { return r.shimmerLow; } },
        { "shimmer out", [] (vuro::SpaceReverb& r) -> float& { return r.shimmerOut; } },
        { "first line's damping", [] (vuro::SpaceReverb& r) -> float& { return r.damp[0]; } },
        { "last line's damping", [] (vuro::SpaceReverb& r) -> float& { return r.damp[vuro::SpaceReverb::numLines - 1]; } },
        { "first spring stage in", [] (vuro::SpaceReverb& r) -> float& { return r.springX[0]; } },
        { "last spring stage out", [] (vuro::SpaceReverb& r) -> float& { return r.springY[vuro::SpaceReverb::numSpringStages - 1]; } },
    };
    const float awake[] { 1.0e-30f, -1.0e-30f, 0.5f, std::numeric_limits<float>::denorm_min(), std::nanf (""),
                          std::numeric_limits<float>::infinity() };

    vuro::SpaceReverb reverb;
    reverb.prepare (48000.0, 64);
    ASSERT_TRUE (reverb.atRest());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        float& state = c.state (reverb);
        for (const float x : awake)
        {
            state = x;
            EXPECT_FALSE (reverb.atRest()) << x;
        }
        state = -0.0f;
        EXPECT_TRUE (reverb.atRest());
        state = 0.0f;
    }

    // Quiet filters over lines that were written lately are not at rest either.
    reverb.quietWrites = 0;
    EXPECT_FALSE (reverb.atRest());
}
