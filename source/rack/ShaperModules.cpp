#include "rack/ModuleGroups.h"

#include "engine/SignalGuards.h"

#include <algorithm>
#include <cmath>

// VCA, MIX, XFADE, RING, FOLD, DRIVE and BITS: memoryless shapes of their inputs, except the
// tone filter of DRIVE and the held sample of BITS.
namespace vuro::tolvane
{
namespace
{
constexpr float halfPiF = 1.57079632679490f;

/** tanh(0.25): the TUBE curve is shifted by it so that silence stays silent. */
constexpr float tubeOffset = 0.24491866f;
} // namespace

void runVca (ModuleContext& m) noexcept
{
    const float* p = m.p;

    // Nothing in CTRL leaves it open; EXP squares the control and keeps its sign.
    float ctrl = m.patched (1) ? m.in (1) : 1.0f;
    if (whole (p[1], 0, 1) == 1)
        ctrl *= std::abs (ctrl);

    m.state->out[0] = std::max (1.0f + m.in (2), 0.0f) * ctrl * m.in (0) * p[0];
}

void runMix (ModuleContext& m) noexcept
{
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i)
        sum += m.in (i) * m.p[i];
    m.state->out[0] = sum;
}

void runXfade (ModuleContext& m) noexcept
{
    const float position = limit (m.in (2) + m.p[0], 0.0f, 1.0f);
    m.state->out[0] = (1.0f - position) * m.in (0) + position * m.in (1);
}

void runRing (ModuleContext& m) noexcept
{
    const float a = m.in (0);
    if (! m.patched (1))
    {
        m.state->out[0] = a;
        return;
    }

    const float mix = m.p[0];
    m.state->out[0] = (1.0f - mix) * a + mix * 1.4f * a * m.in (1);
}

void runFold (ModuleContext& m) noexcept
{
    const float* p = m.p;
    const float x = m.in (0);
    const float amount = std::max (p[0] * (1.0f + m.in (1)), 0.0f);
    const float folded = std::sin ((amount * x + 0.5f * p[1]) * halfPiF);
    m.state->out[0] = (1.0f - p[2]) * x + p[2] * folded;
}

void runDrive (ModuleContext& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    const float drive = p[0];
    const float x = (20.0f * drive * drive + 1.0f) * m.in (0);

    float y;
    switch (whole (p[1], -1, driveFuzz + 1))
    {
        case driveHard:
            y = limit (x, -1.0f, 1.0f);
            break;
        case driveTube:
            y = std::tanh (x + 0.25f) - tubeOffset;
            break;
        case driveFuzz:
            y = x > 0.0f ? 1.0f - std::exp (-3.0f * x) : (x < 0.0f ? std::exp (3.0f * x) - 1.0f : 0.0f);
            break;
        default:
            y = std::tanh (x);
            break;
    }

    // The tone low pass, then a level that falls as DRIVE rises.
    st.s[0] = flushTiny (st.s[0] + (y - st.s[0]) * st.c[0]);
    st.out[0] = st.s[0] * p[3] / (0.5f * drive + 1.0f);
}

void runBits (ModuleContext& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    const float x = m.in (0);

    // A new sample is taken every RATE samples; a fractional RATE carries its remainder on,
    // so the taking averages out at the exact rate.
    const float rate = p[1] > 1.0f ? p[1] : 1.0f;
    st.s[1] += 1.0f;
    if (st.s[1] >= rate)
    {
        st.s[1] -= rate;
        const float steps = std::exp2 (p[0] - 1.0f);
        st.s[0] = std::round (x * steps) / steps;   // halves away from zero
    }

    st.out[0] = (1.0f - p[2]) * x + p[2] * st.s[0];
}
} // namespace vuro::tolvane
