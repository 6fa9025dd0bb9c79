#include "rack/ModuleGroups.h"

#include "dsp/Float4.h"
#include "rack/RunLoops.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

// KEYBOARD, CONTROLS and CONSTANT, which bring the voice's key, the player's hands and fixed
// values into the patch, and OUT, where the voice leaves it.
namespace vuro::tolvane
{
namespace
{
/** out[i] = in[i] × gain for samples begin..end-1, four at a time where four remain; whether
    every product lies within the output limit (and so is safe as it is). */
bool scaleSamples (const float* in, float gain, float* out, int begin, int end) noexcept
{
    int within = 15;
    bool tailWithin = true;
    const auto scale = [&]<typename T> (int i)
    {
        const T y = get<T> (in + begin + i) * T (gain);
        put (out + begin + i, y);
        if constexpr (std::is_same_v<T, Float4>)
            within &= lanesOf (atLeast (Float4 (kOutputLimit), abs (y)));
        else
            tailWithin = tailWithin && isSafe (y);
    };
    inFoursOfRun (end - begin, scale);
    return within == 15 && tailWithin;
}


/** KEYBOARD over a whole run: the pitch, held or sample by sample, and the velocity, gate
    and pressure, each held; made safe as hold makes them, with the flags set once. */
[[gnu::always_inline]] inline void keyboardRun (ModuleRun& m) noexcept
{
    unsigned held = 14u, zero = 0u, safe = 14u;
    const auto fill = [&] (int port, float value) noexcept
    {
        value = std::isfinite (value) ? limit (value, -kOutputLimit, kOutputLimit) : 0.0f;
        const Float4 v (value);
        for (int i = 0; i < kRunLength; i += 4)
            v.storeUnaligned (m.out[port] + i);
        zero |= value == 0.0f ? 1u << port : 0u;
    };

    if (m.pitchHeld)
    {
        fill (0, m.pitch[0]);
        held |= 1u;
        safe |= 1u;
    }
    else
    {
        // The pitch moves: safe as it is where every sample lies within the limit.
        int within = 15;
        for (int i = 0; i < kRunLength; i += 4)
        {
            const Float4 x = Float4::loadUnaligned (m.pitch + i);
            x.storeUnaligned (m.out[0] + i);
            within &= lanesOf (atLeast (Float4 (kOutputLimit), abs (x)));
        }
        safe |= within == 15 ? 1u : 0u;
    }

    fill (1, m.voice.velocity);
    fill (2, m.voice.gate ? 1.0f : 0.0f);
    fill (3, m.engine.pressure);
    m.held |= held;
    m.zero |= zero;
    m.safe |= safe;
}
} // namespace

bool runKeyboardLanes (LaneRun& run) noexcept
{
    run.hold (1, run.eachVoice ([&] (int l) { return run.voice (l).velocity; }));
    run.hold (2, run.eachVoice ([&] (int l) { return run.voice (l).gate ? 1.0f : 0.0f; }));
    run.hold (3, Float4 (run.engine.pressure));

    // Where every voice's pitch holds, its first row is every row, made safe once.
    if ((run.pitchHeld() & run.all) == run.all)
    {
        run.hold (0, Float4::load (run.pitch[0]));
        run.held[0] = (std::uint8_t) run.pitchHeld();
        run.zero[0] &= (std::uint8_t) run.pitchHeld();
        return true;
    }

    // The pitch as it is; in a voice whose pitch holds, its one value (made safe with the
    // rest if need be) marks the output held.
    WithinLimit rows;
    for (int i = 0; i < kRunLength; ++i)
    {
        const Float4 x = Float4::load (run.pitch[i]);
        x.store (run.out[0][i]);
        rows.look (x);
    }
    run.safeWhere (0, rows);
    run.held[0] = (std::uint8_t) run.pitchHeld();
    run.zero[0] = (std::uint8_t) (zeroLanes (safeValues (Float4::load (run.pitch[0]))) & run.pitchHeld());
    return true;
}

void runKeyboard (ModuleRun& m) noexcept
{
    if (m.wholeRun)
    {
        keyboardRun (m);
        return;
    }

    // One turn of a feedback loop.
    if (m.pitchHeld)
        m.hold (0, m.pitch[m.begin]);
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

[[gnu::always_inline]] inline void outRun (ModuleRun& m) noexcept
{
    const float level = m.p[0], pan = m.p[1];
    if (scaleSamples (m.in[0], level, m.out[0], m.begin, m.end))
        m.madeSafe (0);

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
        if (scaleSamples (m.in[1], level, m.out[1], m.begin, m.end))
            m.madeSafe (1);
    }
    else
    {
        // With nothing in R, L goes to both sides: the same values, made safe once.
        if ((m.safe & 1u) == 0)
            m.makeSafe (0);
        const float* left = m.out[0] + m.begin;
        float* right = m.out[1] + m.begin;
        const auto copy = [&]<typename T> (int i) { put (right + i, get<T> (left + i)); };
        inFoursOfRun (m.end - m.begin, copy);
        m.madeSafe (1);
    }
}

void runOut (ModuleRun& m) noexcept
{
    outRun (m);
}

bool runOutLanes (LaneRun& run) noexcept
{
    const Float4 level = run.eachVoice ([&] (int l) { return run.p[l][0]; });
    const Float4 pan = run.eachVoice ([&] (int l) { return run.p[l][1]; });
    const Float4 low (-1.0f), high (1.0f);

    // L is looked at as it is made: where every voice's lies within the limit it is safe.
    // With nothing in R, L goes to both sides as it is made.
    const bool right = run.patched (1);
    WithinLimit rows;
    const auto left = [&]<bool Both> () noexcept
    {
        for (int i = 0; i < kRunLength; ++i)
        {
            const Float4 y = Float4::load (run.in[0][i]) * level;
            y.store (run.out[0][i]);
            if constexpr (Both)
                y.store (run.out[1][i]);
            rows.look (y);
        }
    };
    if (right)
        left.template operator()<false>();
    else
        left.template operator()<true>();
    run.safeWhere (0, rows);

    // The pan lies within -1..1 (a NaN giving -1), so it is safe as it is; it holds in the
    // voices whose pan input holds, and where it holds in every voice its first row is all.
    if (run.steadyInput (2))
    {
        const Float4 held = limit (Float4::load (run.in[2][0]) + pan, low, high);
        for (int i = 0; i < kRunLength; ++i)
            held.store (run.out[2][i]);
    }
    else
    {
        for (int i = 0; i < kRunLength; ++i)
            limit (Float4::load (run.in[2][i]) + pan, low, high).store (run.out[2][i]);
    }
    run.held[2] = run.steady[2];
    run.zero[2] = (std::uint8_t) (zeroLanes (Float4::load (run.out[2][0])) & run.steady[2]);
    run.safe |= 4u;

    if (right)
    {
        for (int i = 0; i < kRunLength; ++i)
            (Float4::load (run.in[1][i]) * level).store (run.out[1][i]);
        return true;
    }

    // R holds L's values: where L is made safe, R takes them again.
    if ((run.safe & 1u) == 0)
    {
        run.makeSafe (0);
        for (int i = 0; i < kRunLength; ++i)
            Float4::load (run.out[0][i]).store (run.out[1][i]);
    }
    run.safe |= 3u;
    return true;
}

void runConstant (ModuleRun& m) noexcept
{
    m.hold (0, m.p[0]);
}
} // namespace vuro::tolvane
