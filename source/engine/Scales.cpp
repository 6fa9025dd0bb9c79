#include "engine/Scales.h"

#include <cmath>

namespace vuro::torvella
{
float quantise (float semitones, int scale) noexcept
{
    if (scale < 0 || scale >= (int) kScales.size() || ! std::isfinite (semitones))
        return semitones;

    const float octave = std::floor (semitones / 12.0f);
    const float r = semitones - 12.0f * octave;   // 0 <= r <= 12

    // Candidates are the scale's notes in this octave and one octave up (so a pitch just under
    // the next root can reach it), tried in ascending order with a strict comparison: of two
    // equally near notes the lower wins, the next octave's root included.
    const Scale& set = kScales[(size_t) scale];
    float best = 0.0f;
    float bestDistance = 1.0e9f;
    for (float up : { 0.0f, 12.0f })
    {
        for (int i = 0; i < set.count; ++i)
        {
            const float candidate = (float) set.members[i] + up;
            const float distance = std::abs (candidate - r);
            if (distance < bestDistance)
            {
                best = candidate;
                bestDistance = distance;
            }
        }
    }

    return 12.0f * octave + best;
}
} // namespace vuro::torvella
