#include "rack/AnalogWaves.h"

#include "rack/ModuleInterpreter.h"

#include <algorithm>
#include <cmath>

namespace vuro::tolvane
{
namespace
{
constexpr double twoPi = 6.283185307179586476925;
constexpr float halfPi = 1.5707963267948966f;

/** A rising ramp from -1 to 1 whose fall at t = 0 is smoothed. */
float saw (double t, double dt) noexcept
{
    return (float) (2.0 * t - 1.0) - blep (t, dt);
}

/** The plain triangle: 1 at t = 0, -1 at t = 0.5; not band-limited. */
float tri (double t) noexcept
{
    return (float) (4.0 * std::abs (t - 0.5) - 1.0);
}

/** A pulse high for the first `width` of the cycle, both edges smoothed. */
float pulse (double t, double dt, double width) noexcept
{
    return (t < width ? 1.0f : -1.0f) + blep (t, dt) - blep (wrapPhase (t - width), dt);
}

float square (double t, double dt) noexcept
{
    return pulse (t, dt, 0.5);
}

/** Advances the sub-oscillator an octave below (its phase shared by SAW x2 and SQUARE x2). */
double advanceSub (Engine::ModState& state, double dt) noexcept
{
    const double t = wrapPhase ((double) state.s[5] + 0.5 * dt);
    state.s[5] = (float) t;
    return t;
}

/** Seven saws spread around the pitch; SHAPE sets the spread, up to 0.45 semitone. */
float superSaw (double dt, float shape, Engine::ModState& state) noexcept
{
    constexpr float offsets[7] = { -1.0f, -0.62f, -0.3f, 0.0f, 0.3f, 0.62f, 1.0f };

    if (state.c[11] != 1.0f + shape)
    {
        state.c[11] = 1.0f + shape;
        for (int j = 0; j < 7; ++j)
            state.c[4 + j] = std::exp2 (0.45f * shape * offsets[j] / 12.0f);
    }

    float sum = 0.0f;
    for (int j = 0; j < 7; ++j)
    {
        const double step = (double) state.c[4 + j] * dt;
        const double p = wrapPhase ((double) state.s[j] + step);
        state.s[j] = (float) p;
        sum += saw (p, step);
    }
    return 0.36f * sum;
}
} // namespace

float blep (double t, double dt) noexcept
{
    if (t < dt)
    {
        const double x = t / dt;
        return (float) (2.0 * x - x * x - 1.0);
    }
    if (t > 1.0 - dt)
    {
        const double x = (t - 1.0) / dt;
        return (float) (x * x + 2.0 * x + 1.0);
    }
    return 0.0f;
}

float analogWave (int wave, double phase, double increment, float shape, Engine::ModState& state) noexcept
{
    const double t = phase;
    const double dt = increment;
    const float s = shape;

    switch (wave <= waveSaw ? waveSaw : std::min (wave, (int) waveSuper))
    {
        case waveSaw:
        {
            const float v = saw (t, dt);
            if (s > 0.5f)
            {
                // A second saw half a cycle on cancels the odd harmonics as it comes in.
                const float f = 2.0f * (s - 0.5f);
                return v * (1.0f - 0.5f * f) + 0.5f * f * saw (wrapPhase (t + 0.5), dt);
            }
            if (s < 0.5f)
                return v + (tri (t) - v) * 2.0f * (0.5f - s) * 0.7f;
            return v;
        }

        case wavePulse:
        {
            // The last term takes away the pulse's average, so every width is free of DC.
            const double w = std::clamp ((double) s, 0.04, 0.96);
            return pulse (t, dt, w) - (float) (2.0 * w - 1.0);
        }

        case waveTriangle:
        {
            const double peak = 0.96 * (double) s + 0.02;
            return (float) (t < peak ? 2.0 * t / peak - 1.0 : 1.0 - 2.0 * (t - peak) / (1.0 - peak));
        }

        case waveSine:
        {
            const float v = std::sin ((float) (twoPi * t));
            const float fold = 2.0f * (s - 0.5f);
            return fold > 0.0f ? std::sin (v * (4.0f * fold + 1.0f) * halfPi) : v;
        }

        case waveMorph:
        {
            // Saw, then triangle, then square, then toward saw plus square.
            const float u = 3.0f * s;
            if (u < 1.0f)
            {
                const float sw = saw (t, dt);
                return sw + (tri (t) - sw) * u;
            }
            if (u < 2.0f)
            {
                const float tr = tri (t);
                return tr + (square (t, dt) - tr) * (u - 1.0f);
            }
            const float sq = square (t, dt);
            return sq + std::min (u - 2.0f, 1.0f) * (0.62f * (saw (t, dt) + sq) - sq);
        }

        case waveSawX2:
        {
            const double sub = advanceSub (state, dt);
            return 0.62f * (saw (t, dt) + std::min (2.0f * s, 1.0f) * saw (sub, 0.5 * dt));
        }

        case waveSquareX2:
        {
            const double sub = advanceSub (state, dt);
            const double w = std::clamp ((double) s, 0.05, 0.95);
            const float subPulse = pulse (sub, 0.5 * dt, w) - (float) (2.0 * w - 1.0);
            return 0.62f * (square (t, dt) + subPulse);
        }

        default:
            return superSaw (dt, s, state);
    }
}
} // namespace vuro::tolvane
