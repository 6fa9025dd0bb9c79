#include "pad/Drive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace vuro::pad;

TEST (DriveTables, RatesAndShapesClampTheirIndex)
{
    const char* rates[] = { "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS" };
    const double beats[] = { 1, 2, 4, 8, 16, 32 };
    const char* shapes[] = { "CIRCLE", "FIGURE 8", "SWEEP", "BOUNCE", "SQUARE", "DRIFT" };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (driveRateName (i), rates[i]);
        EXPECT_EQ (driveBeats (i), beats[i]);
        EXPECT_EQ (driveShapeName (i), shapes[i]);
    }
    EXPECT_EQ (driveRateName (-3), "1/4");
    EXPECT_EQ (driveBeats (99), 32.0);
    EXPECT_EQ (driveShapeName (6), "DRIFT");
}

TEST (DrivePoint, EachShapeAtKnownPhases)
{
    const double h = 0.35;   // half the path width at size 0.7
    const double r2 = std::sqrt (0.5);
    const struct
    {
        int shape;
        double k, x, y;
    } cases[] = {
        { circle, 0.0, 0.5 + h, 0.5 },       { circle, 0.25, 0.5, 0.5 + h },      { circle, 1.5, 0.5 - h, 0.5 },
        { figure8, 0.125, 0.5 + h * r2, 0.5 + h * 0.5 },                           { figure8, 0.5, 0.5, 0.5 },
        { sweep, 0.25, 0.5 + h, 0.5 },       { sweep, 0.75, 0.5 - h, 0.5 },
        { bounce, 0.0, 0.5 - h, 0.5 },       { bounce, 0.5, 0.5 + h, 0.5 - h },   { bounce, 0.25, 0.5, 0.5 + h * 0.5 },
        // SQUARE: bottom left at 0; the top-left corner as the second quarter begins, the
        // top right a fifth of a quarter later, resting there until the half turn.
        { square, 0.0, 0.5 - h, 0.5 - h },   { square, 0.25, 0.5 - h, 0.5 + h },  { square, 0.275, 0.5, 0.5 + h },
        { square, 0.3, 0.5 + h, 0.5 + h },   { square, 0.49, 0.5 + h, 0.5 + h },  { square, 0.75, 0.5 + h, 0.5 - h },
        { square, -0.25, 0.5 + h, 0.5 - h }, // negative positions wrap onto the same corners
        // Unknown shapes and DRIFT draw the circle.
        { 7, 0.0, 0.5 + h, 0.5 },            { -1, 0.25, 0.5, 0.5 + h },          { drift, 0.5, 0.5 - h, 0.5 },
    };
    for (const auto& c : cases)
    {
        const auto p = drivePoint (c.shape, c.k, 0.7, 0.5, 0.5);
        EXPECT_NEAR (p.x, c.x, 1.0e-6) << "shape " << c.shape << " k " << c.k;
        EXPECT_NEAR (p.y, c.y, 1.0e-6) << "shape " << c.shape << " k " << c.k;
    }
}

TEST (DrivePoint, StaysOnThePadAndFiniteWhateverItIsGiven)
{
    // The part of the circle beyond the right edge runs along it.
    auto p = drivePoint (circle, 0.0, 1.0, 0.9, 0.5);
    EXPECT_EQ (p.x, 1.0f);
    EXPECT_FLOAT_EQ (p.y, 0.5f);
    p = drivePoint (circle, 0.25, 1.0, 0.9, 0.5);
    EXPECT_NEAR (p.x, 0.9f, 1.0e-6);
    EXPECT_EQ (p.y, 1.0f);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double hostile[] = { nan, inf, -inf, 1.0e300, -1.0e300 };
    for (int shape = -1; shape <= 6; ++shape)
    {
        for (const double v : hostile)
        {
            for (const auto& q : { drivePoint (shape, v, 0.7, 0.5, 0.5), drivePoint (shape, 0.3, v, 0.5, 0.5),
                                   drivePoint (shape, 0.3, 0.7, v, v) })
            {
                EXPECT_TRUE (q.x >= 0.0f && q.x <= 1.0f) << shape << " " << v;
                EXPECT_TRUE (q.y >= 0.0f && q.y <= 1.0f) << shape << " " << v;
            }
        }
    }
    // A phase that is not a number counts as 0.
    p = drivePoint (circle, nan, 0.7, 0.5, 0.5);
    EXPECT_NEAR (p.x, 0.85f, 1.0e-6);
}
} // namespace
