/*
 * Holds the drive's rate and shape tables and computes where the dot stands on a path at a given
 * phase. drivePoint first works out an offset of -1..1 on each axis, then scales it by half the
 * path width, adds the centre and clamps to the pad. It keeps no state, so equal arguments give
 * equal points.
 */
#include "pad/Drive.h"

#include "dsp/SignalGuards.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

namespace vuro::pad
{
namespace
{
struct Rate
{
    const char* name;
    double beats;
};

constexpr std::array<Rate, kNumDriveRates> kRates { {
    { "1/4", 1.0 },
    { "1/2", 2.0 },
    { "1 BAR", 4.0 },
    { "2 BARS", 8.0 },
    { "4 BARS", 16.0 },
    { "8 BARS", 32.0 },
} };

constexpr std::array<const char*, kNumDriveShapes> kShapeNames { "CIRCLE", "FIGURE 8", "SWEEP", "BOUNCE", "SQUARE", "DRIFT" };

constexpr double kTwoPi = juce::MathConstants<double>::twoPi;
constexpr double kPi = juce::MathConstants<double>::pi;

// The SQUARE path's corners, visited clockwise from the top left.
constexpr double xs[4] = { -1.0, 1.0, 1.0, -1.0 };
constexpr double ys[4] = { 1.0, 1.0, -1.0, -1.0 };

// A triangle from -1 up to 1 and back over one unit of f (0..1).
double tri (double f)
{
    // Rises through 0 at f = 0.25 to 1 at 0.5, then falls through 0 at 0.75.
    return f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f;
}

double fraction (double v)
{
    // floor keeps a negative phase in range too: -0.25 gives 0.75.
    return v - std::floor (v);
}
} // namespace

juce::String driveRateName (int rate)
{
    return kRates[(size_t) juce::jlimit (0, kNumDriveRates - 1, rate)].name;
}

double driveBeats (int rate)
{
    return kRates[(size_t) juce::jlimit (0, kNumDriveRates - 1, rate)].beats;
}

juce::String driveShapeName (int shape)
{
    return kShapeNames[(size_t) juce::jlimit (0, kNumDriveShapes - 1, shape)];
}

PadPoint drivePoint (int shape, double k, double size, double originX, double originY)
{
    k = finiteOr (k, 0.0);
    size = finiteOr (size, 0.7);
    originX = finiteOr (originX, 0.5);
    originY = finiteOr (originY, 0.5);

    const double a = kTwoPi * k;
    double dx = 0.0, dy = 0.0;

    switch (shape)
    {
        case figure8:
            dx = std::sin (a);
            dy = 0.5 * std::sin (2.0 * a);
            break;

        case sweep:
            dx = std::sin (a);
            break;

        case bounce:
        {
            // Y makes one and a half swings while X makes one, so the path closes after two turns.
            const double g = 1.5 * k + 0.25;
            dx = tri (fraction (k));
            dy = tri (fraction (g));
            break;
        }

        case square:
        {
            // In quarter turn w the dot glides to corner w over the first fifth of the quarter,
            // then rests there.
            const double q = std::floor (4.0 * k);
            // fmod comes before the conversion so that a large phase still fits an int, and adding
            // 4 brings negative quarters into 0..3: k = -0.1 gives q = -1 and corner 3.
            const int w = (int) (((std::fmod (q, 4.0)) + 4.0)) % 4;
            const int p = (w + 3) % 4;
            const double u = (4.0 * k - q) / 0.2;
            // At k = 0.275, 4k is 1.1, so u = 0.5 and e = 0.5: the dot is halfway from corner 0 to
            // corner 1. From u = 1 on it rests.
            const double theta = u < 0.0 ? 0.0 : (u > 1.0 ? kPi : u * kPi);
            const double e = 0.5 - 0.5 * std::cos (theta);
            dx = xs[p] + e * (xs[w] - xs[p]);
            dy = ys[p] + e * (ys[w] - ys[p]);
            break;
        }

        default:
            dx = std::cos (a);
            dy = std::sin (a);
            break;
    }

    // Width 0.7 around 0.5 spans 0.15 to 0.85. Nearer the border the path is flattened against the
    // edge, not shifted.
    const double x = juce::jlimit (0.0, 1.0, originX + 0.5 * size * dx);
    const double y = juce::jlimit (0.0, 1.0, originY + 0.5 * size * dy);
    return { (float) x, (float) y };
}
} // namespace vuro::pad
