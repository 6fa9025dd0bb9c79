/*
 * Applies modulation to a ModSink by looking the destination up in kDests and branching on its
 * kind. Knobs, pitches and pan are added to and the gain is multiplied, so several sources can
 * build up in one sink. Moved knob positions are not clamped here.
 */
#include "params/Modulation.h"

#include "params/MainRows.h"

#include <algorithm>

namespace vuro::torvella
{
int rowsMovedBy (int dest, int (&rows)[3]) noexcept
{
    const Dest& d = kDests[(size_t) std::clamp (dest, 0, kNumDests - 1)];
    if (d.kind != destRow)
        return 0;

    rows[0] = d.index;
    // TAPS LEVEL is recognised by its index in kDests, which is the first tap's row.
    if (d.index != row::tap1Level)
        return 1;

    rows[1] = row::tap2Level;
    rows[2] = row::tap3Level;
    return 3;
}

void applyDest (int dest, float s, float a, ModSink& sink) noexcept
{
    const Dest& d = kDests[(size_t) std::clamp (dest, 0, kNumDests - 1)];
    const float move = a * s;

    switch (d.kind)
    {
        case destRow:
        {
            int rows[3];
            const int count = rowsMovedBy (dest, rows);
            for (int i = 0; i < count; ++i)
                sink.knob[rows[i]] += move;
            break;
        }

        case destPitch:
            for (float& p : sink.pitch)
                p += 24.0f * move;
            break;

        case destOsc1Pitch:
        case destOsc2Pitch:
        case destWave3Pitch:
        case destWave4Pitch:
            // Counts on the four pitch kinds being consecutive and in the order of pitch[].
            sink.pitch[d.kind - destOsc1Pitch] += 24.0f * move;
            break;

        case destAmp:
            // With a = 0.5 the gain factor runs from 0.5 at s = 0 to 1 at s = 1; with a = -0.5 it
            // runs from 1 to 0.5.
            sink.gain *= a >= 0.0f ? 1.0f - a * (1.0f - s) : 1.0f + a * s;
            break;

        case destPan:
            sink.pan += (s - 0.5f) * 2.0f * a;
            break;

        default:
            break;
    }
}

void settleLaneAmounts (const int dests[4], const float signals[4], float amounts[4]) noexcept
{
    for (int lane = 0; lane < 4; ++lane)
    {
        const Dest& d = kDests[(size_t) std::clamp (dests[lane], 0, kNumDests - 1)];
        if (d.kind != destLaneAmount || d.index == lane)
            continue;

        float& target = amounts[d.index];
        // With 0.7 in the target, adding 0.8 * 0.5 = 0.4 gives 1.1, held to 1. Working in place
        // means a later lane uses its new amount, while an earlier one has already acted with its
        // old.
        target = std::clamp (target + amounts[lane] * signals[lane], -1.0f, 1.0f);
    }
}
} // namespace vuro::torvella
