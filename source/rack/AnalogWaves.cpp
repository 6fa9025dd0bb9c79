/*
 * Picks the wave's template at run time for one sample, and holds the seven-saw wave, which
 * ignores the caller's phase and runs on phases and detune ratios kept in `state`.
 */
#include "rack/AnalogWaves.h"

#include <algorithm>
#include <cmath>

namespace vuro::tolvane
{
namespace analog
{
float superSaw (double dt, float shape, Engine::ModState& state) noexcept
{
    constexpr float offsets[7] = { -1.0f, -0.62f, -0.3f, 0.0f, 0.3f, 0.62f, 1.0f };

    // The 1 added to the key keeps it nonzero for SHAPE 0..1, so a zeroed `c`[11] can't pass for
    // SHAPE 0 and leave ratios of 0, which would freeze the phases.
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
        // Each saw's own step sizes its smoothing, matching its detuned pitch.
        sum += saw (p, step);
    }
    return 0.36f * sum;
}
} // namespace analog

float analogWave (int wave, double phase, double increment, float shape, Engine::ModState& state) noexcept
{
    switch (wave <= waveSaw ? waveSaw : std::min (wave, (int) waveSuper))
    {
        case waveSaw:      return analog::wave<waveSaw> (phase, increment, shape, state);
        case wavePulse:    return analog::wave<wavePulse> (phase, increment, shape, state);
        case waveTriangle: return analog::wave<waveTriangle> (phase, increment, shape, state);
        case waveSine:     return analog::wave<waveSine> (phase, increment, shape, state);
        case waveMorph:    return analog::wave<waveMorph> (phase, increment, shape, state);
        case waveSawX2:    return analog::wave<waveSawX2> (phase, increment, shape, state);
        case waveSquareX2: return analog::wave<waveSquareX2> (phase, increment, shape, state);
        default:           return analog::wave<waveSuper> (phase, increment, shape, state);
    }
}
} // namespace vuro::tolvane
