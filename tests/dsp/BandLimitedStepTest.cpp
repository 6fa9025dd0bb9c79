#include "dsp/BandLimitedStep.h"

#include <gtest/gtest.h>

#include <cmath>

using vuro::polyBlep;

// The residual turns a naive saw (2t − 1, a jump of −2 at the wrap) into one that passes the
// wrap continuously at 0, is odd about the jump, and leaves everything farther than one
// increment from it untouched.
TEST (BandLimitedStep, SmoothsTheJumpAndNothingElse)
{
    for (const double dt : { 0.001, 0.01, 0.1, 0.45 })
    {
        const auto saw = [dt] (double t) { return (2.0 * t - 1.0) - polyBlep (t, dt); };

        EXPECT_EQ (polyBlep (0.0, dt), -1.0) << dt;
        EXPECT_NEAR (saw (0.0), 0.0, 1.0e-12) << dt;
        EXPECT_NEAR (saw (std::nextafter (1.0, 0.0)), 0.0, 1.0e-9) << dt;

        for (const double u : { 0.1, 0.25, 0.5, 0.9 })
            EXPECT_NEAR (polyBlep (u * dt, dt), -polyBlep (1.0 - u * dt, dt), 1.0e-9) << dt << " " << u;

        for (const double t : { dt, 0.5, 1.0 - dt })
            EXPECT_EQ (polyBlep (t, dt), 0.0) << dt << " " << t;

        // A run that works out 1 − dt once gets the same numbers.
        for (const double t : { 0.0, 0.3 * dt, 0.5, 1.0 - 0.3 * dt })
            EXPECT_EQ (polyBlep (t, dt, 1.0 - dt), polyBlep (t, dt)) << dt << " " << t;
    }
}
