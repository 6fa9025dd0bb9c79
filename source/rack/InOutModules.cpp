#include "rack/ModuleGroups.h"

#include "dsp/Float4.h"

#include <algorithm>

// KEYBOARD, CONTROLS and CONSTANT, which bring the voice's key, the player's hands and fixed
// values into the patch, and OUT, where the voice leaves it.
namespace vuro::tolvane
{
namespace
{
/** out[i] = in[i] × gain for samples begin..end-1, four at a time where four remain. */
void scaleSamples (const float* in, float gain, float* out, int begin, int end) noexcept
{
    inFours (end - begin, [&]<typename T> (int i) { put (out + begin + i, get<T> (in + begin + i) * T (gain)); });
}
} // namespace

void runKeyboard (ModuleRun& m) noexcept
{
    if (m.pitchHeld)
        m.hold (0, m.pitch[m.begin]);
    else if (m.wholeRun)
        std::copy (m.pitch, m.pitch + kRunLength, m.out[0]);
    else
        m.out[0][m.begin] = m.pitch[m.begin];

    m.hold (1, m.voice.velocity);
    m.hold (2, m.voice.gate ? 1.0f : 0.0f);
    m.hold (3, m.engine.pressure);
}

void runControls (ModuleRun& m) noexcept
{
    m.hold (0, m.engine.wheel);
    m.hold (1, m.engine.expression);
    m.hold (2, m.macro1);
    m.hold (3, m.macro2);
}

void runOut (ModuleRun& m) noexcept
{
    const float level = m.p[0], pan = m.p[1];
    scaleSamples (m.in[0], level, m.out[0], m.begin, m.end);

    // The pan lies within -1..1 (a NaN giving -1), so it is safe as it is.
    if (m.steadyInput (2))
    {
        m.hold (2, limit (m.in[2][m.begin] + pan, -1.0f, 1.0f));
    }
    else
    {
        for (int i = m.begin; i < m.end; ++i)
            m.out[2][i] = limit (m.in[2][i] + pan, -1.0f, 1.0f);
        m.madeSafe (2);
    }

    if (m.patched (1))
    {
        scaleSamples (m.in[1], level, m.out[1], m.begin, m.end);
    }
    else
    {
        // With nothing in R, L goes to both sides: the same values, made safe once.
        m.makeSafe (0);
        const float* left = m.out[0] + m.begin;
        float* right = m.out[1] + m.begin;
        inFours (m.end - m.begin, [&]<typename T> (int i) { put (right + i, get<T> (left + i)); });
        m.madeSafe (1);
    }
}

void runConstant (ModuleRun& m) noexcept
{
    m.hold (0, m.p[0]);
}
} // namespace vuro::tolvane
