/*
 * Turns elapsed samples into a position on a route or a square pad. A sample count becomes beats,
 * beats advance a phase measured in cycles, and the fraction of that cycle is shaped into a
 * position. No function keeps state, so the phase has to be passed back in for each block.
 */
#include "processor/Tide.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace vuro::balunda
{
namespace
{
constexpr double kTwoPi = juce::MathConstants<double>::twoPi;
constexpr double kOrbit = 0.3;          // radius of the circle, width of the figure eight
constexpr double kEightHeight = 0.18;   // half height of the figure eight

/** Rest for the first half of a leg, then a smoothstep glide over the second half. */
double restThenGlide (double withinLeg) noexcept
{
    // Zero up to the middle of the leg; 0.75 gives s = 0.5 and returns 0.5.
    const double s = juce::jlimit (0.0, 1.0, 2.0 * (withinLeg - 0.5));
    return s * s * (3.0 - 2.0 * s);
}

/** The corners in the order the tide walks them: A, B, D, C. */
constexpr Puck kWalk[4] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f } };

float unit (double v) noexcept
{
    return (float) juce::jlimit (0.0, 1.0, v);
}
} // namespace

double tideCycleBeats (int rate) noexcept
{
    // Clamped while still signed, since a negative index cast to size_t would become huge.
    return kTideCycleBeats[(size_t) juce::jlimit (0, (int) kTideCycleBeats.size() - 1, rate)];
}

double crossingBeats (int crossing) noexcept
{
    return kCrossingBeats[(size_t) juce::jlimit (0, (int) kCrossingBeats.size() - 1, crossing)];
}

double ferryTempo (double bpm) noexcept
{
    // The negated test also catches NaN, which fails every comparison.
    if (! (bpm > 0.0))
        bpm = 120.0;
    return juce::jlimit (20.0, 999.0, bpm);
}

double blockBeats (int samples, double sampleRate, double bpm) noexcept
{
    if (! (sampleRate > 0.0) || samples <= 0)
        return 0.0;
    return (double) samples / sampleRate * ferryTempo (bpm) / 60.0;
}

double advanceTide (double phase, double beats, double cycleBeats, bool lockedToSong, double songPosition) noexcept
{
    const double cycle = juce::jmax (0.25, cycleBeats);

    // The song's phase comes back unwrapped: beat 10 over a 4-beat cycle gives 2.5.
    if (lockedToSong)
        return std::isfinite (songPosition) ? songPosition / cycle : 0.0;

    const double next = phase + beats / cycle;
    // floor, unlike truncation, also wraps negative phases upwards: -0.25 becomes 0.75.
    return std::isfinite (next) ? next - std::floor (next) : 0.0;
}

float routeTide (int shape, double f, int shores) noexcept
{
    const int n = juce::jlimit (2, 8, shores);
    const double last = (double) (n - 1);

    switch (shape)
    {
        case ramp:
            return unit (f);

        case step:
            // With 4 shores, f = 0.6 truncates 2.4 to 2 and gives 2/3; the cap holds f = 1 on the
            // last shore.
            return unit (juce::jmin (std::trunc ((double) n * f), last) / last);

        case hold:
        {
            // A triangle from 0 up to `last` and back: 3 shores at f = 0.2 give u = 0.8, so about
            // 0.324 after the glide.
            const double u = last * (1.0 - std::abs (2.0 * f - 1.0));
            const double k = juce::jmin (std::floor (u), last - 1.0);
            return unit ((k + restThenGlide (u - k)) / last);
        }

        default:
            return unit (0.5 - 0.5 * std::cos (kTwoPi * f));
    }
}

Puck padTide (int shape, double f, Puck target) noexcept
{
    switch (shape)
    {
        case step:
        {
            const int k = juce::jlimit (0, 3, (int) std::trunc (4.0 * f));
            return kWalk[k];
        }

        case hold:
        {
            const double q = 4.0 * f;
            const int k = juce::jlimit (0, 3, (int) std::trunc (q));
            const auto from = kWalk[k];
            // The modulo closes the loop, the fourth leg leading back to A.
            const auto to = kWalk[(k + 1) % 4];
            const double g = restThenGlide (q - k);
            return { unit (from.x + g * (to.x - from.x)), unit (from.y + g * (to.y - from.y)) };
        }

        default:
            break;
    }

    // Keeps the centre at least kOrbit from each edge, so `unit` doesn't flatten the circle.
    const double cx = juce::jlimit (0.3, 0.7, (double) target.x);
    const double cy = juce::jlimit (0.3, 0.7, (double) target.y);

    if (shape == ramp)
        return { unit (cx + kOrbit * std::sin (kTwoPi * f)), unit (cy + kEightHeight * std::sin (2.0 * kTwoPi * f)) };

    return { unit (cx + kOrbit * std::cos (kTwoPi * f)), unit (cy + kOrbit * std::sin (kTwoPi * f)) };
}
} // namespace vuro::balunda
