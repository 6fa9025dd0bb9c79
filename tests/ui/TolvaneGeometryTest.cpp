/*
 * Checks the geometry and wording of a view in which four winds blow from the edges to landings on
 * the ice under a movable sun, and the noise functions beside it. A scene holds the view's size,
 * the CUTOFF knob and the winds, and positions and hits are worked out from it, so each test
 * builds a scene and compares plain numbers. The drag functions run the other way, from pixels
 * moved to a new value. Values out of range are passed on purpose, because the functions clamp
 * them themselves.
 */
#include "ui/winds/TolvaneGeometry.h"
#include "ui/look/Noise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv = vuro::torvella::ui::tolvane;

namespace
{
/** A view of 802 x 202: an inner area of 800 x 200, the ice line at 129, a sun of radius 40. */
tv::Scene scene (float cutoffKnob = 0.0f)
{
    // The inner area is 1 px smaller on each side, so x runs from 1 to 801 and y from 1 to 201.
    // The expected points below all carry that 1 px offset.
    tv::Scene s;
    s.width = 802;
    s.height = 202;
    s.cutoffKnob = cutoffKnob;
    return s;
}

// Takes and returns the scene by value, so calls can be nested to switch on several winds without
// changing the scene they start from.
tv::Scene withWind (tv::Scene s, int wind, float level, float pan = 0.0f)
{
    // The level goes in unclamped, so cases can hand the functions a LEVEL of 3.
    s.winds[(size_t) wind] = { true, level, pan };
    return s;
}

void expectPoint (juce::Point<float> actual, juce::Point<float> expected)
{
    EXPECT_NEAR (actual.x, expected.x, 1.0e-3f);
    EXPECT_NEAR (actual.y, expected.y, 1.0e-3f);
}
} // namespace

TEST (TolvaneGeometry, CompassPointsLandingsAndTheSunStandWhereTheSizeSays)
{
    auto s = scene();
    EXPECT_FLOAT_EQ (s.innerWidth(), 800.0f);
    EXPECT_FLOAT_EQ (s.innerHeight(), 200.0f);
    EXPECT_FLOAT_EQ (s.iceLine(), 129.0f);

    expectPoint (s.source (0), { 401, 1 });
    expectPoint (s.source (1), { 401, 201 });
    expectPoint (s.source (2), { 801, 63 });
    expectPoint (s.source (3), { 1, 63 });
    expectPoint (s.source (9), { 1, 63 });   // clamped to PONIENTE

    // PAN moves the landing 0.38 of the width each way; each wind lands 3 px deeper.
    const struct { int wind; float pan; juce::Point<float> at; } landings[] = {
        { 0, 0.0f, { 401, 141 } }, { 1, 1.0f, { 705, 144 } }, { 2, -1.0f, { 97, 147 } }, { 3, 0.5f, { 553, 150 } },
        { 3, 7.0f, { 705, 150 } },   // PAN beyond its range counts as its end
    };
    // Works on a copy, so one case's PAN doesn't reach the next. The wind stays off: a landing
    // depends on its place and PAN, not on whether it blows.
    for (const auto& c : landings)
    {
        auto t = s;
        t.winds[(size_t) c.wind].pan = c.pan;
        SCOPED_TRACE (c.wind);
        expectPoint (t.landing (c.wind), c.at);
    }

    // The sun: CUTOFF knob 0 on the ice line, 1 at 0.35 of its radius below the top.
    const struct { float knob; juce::Point<float> centre; } suns[] = {
        { 0.0f, { 593, 129 } }, { 1.0f, { 593, 15 } }, { 0.5f, { 593, 72 } }, { 2.0f, { 593, 15 } }, { -1.0f, { 593, 129 } },
    };
    // The centre rises in proportion to the knob, from 129 to 1 + 0.35 * 40 = 15, a way of 114 px.
    // Half the knob gives 129 - 57 = 72.
    for (const auto& c : suns)
    {
        const auto sun = scene (c.knob).sunBounds();
        SCOPED_TRACE (c.knob);
        expectPoint (sun.getCentre(), c.centre);
        EXPECT_FLOAT_EQ (sun.getWidth(), 80.0f);
        EXPECT_FLOAT_EQ (sun.getHeight(), 80.0f);
    }

    // With the border taken off, no inner area is left: the sun has to be empty and the ice line
    // falls on the border itself.
    tv::Scene tiny;
    tiny.width = 2;
    tiny.height = 2;
    EXPECT_TRUE (tiny.sunBounds().isEmpty());
    EXPECT_FLOAT_EQ (tiny.iceLine(), 1.0f);
}

TEST (TolvaneGeometry, TheHitTestFindsWindsSunIceAndNothing)
{
    // ORIENTE's path (801, 63) to (401, 147) passes (601, 105) and (581, 109.2); a sun at knob
    // 0.2 stands at (593, 106.2), its grown square from 547 to 639 and from 60.2 to 152.2.
    const auto oriente = withWind (scene (0.2f), 2, 0.0f);

    const struct { const char* what; tv::Scene s; juce::Point<float> p; int hit; } cases[] = {
        { "all still: the sky", scene (1.0f), { 100, 50 }, tv::hitNothing },
        { "all still: the ice", scene (1.0f), { 100, 180 }, tv::hitIce },
        { "all still: the sun", scene (1.0f), { 593, 30 }, tv::hitSun },
        { "the sun's grown edge", scene (1.0f), { 547, 30 }, tv::hitSun },
        { "past the grown edge", scene (1.0f), { 639, 30 }, tv::hitNothing },
        { "a low sun above the ice", scene (0.0f), { 593, 120 }, tv::hitSun },
        { "a low sun under the ice is ice", scene (0.0f), { 593, 135 }, tv::hitIce },
        { "the ice line itself", scene (1.0f), { 100, 129 }, tv::hitNothing },
        { "NORTE at LEVEL 0, 9 px off", withWind (scene (1.0f), 0, 0.0f), { 410, 70 }, 0 },
        { "NORTE at LEVEL 0, 19 px off", withWind (scene (1.0f), 0, 0.0f), { 420, 70 }, tv::hitNothing },
        { "NORTE at LEVEL 1, 39 px off", withWind (scene (1.0f), 0, 1.0f), { 440, 70 }, 0 },
        { "NORTE above LEVEL 1 counts as 1", withWind (scene (1.0f), 0, 3.0f), { 442, 70 }, tv::hitNothing },
        { "a wind over the ice is the wind", withWind (scene (1.0f), 0, 0.0f), { 401, 138 }, 0 },
        { "a wind within 10 px takes the sun's press", oriente, { 601, 110 }, 2 },
        { "a wind farther off leaves it to the sun", oriente, { 601, 120 }, tv::hitSun },
        { "a wind that is off is no wind", scene (0.2f), { 601, 110 }, tv::hitSun },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (tv::hitTest (c.s, c.p), c.hit);
    }

    // The nearer of two winds wins: SUR and NORTE share the middle line above the landings.
    auto both = withWind (withWind (scene (1.0f), 0, 1.0f), 1, 1.0f);
    // At y = 20 the point lies on NORTE's path, while SUR's nearest end is its landing at 144. At
    // y = 195 it lies on SUR's path, 54 px below NORTE's landing at 141.
    EXPECT_EQ (tv::hitTest (both, { 401, 20 }), 0);
    EXPECT_EQ (tv::hitTest (both, { 401, 195 }), 1);

    // The reach grows evenly with LEVEL, from 18 to 40 px, and a LEVEL below 0 counts as 0.
    EXPECT_FLOAT_EQ (tv::hitRadius (0.0f), 18.0f);
    EXPECT_FLOAT_EQ (tv::hitRadius (1.0f), 40.0f);
    EXPECT_FLOAT_EQ (tv::hitRadius (-2.0f), 18.0f);
}

// PAN's span of 304 px is 0.38 of the inner width, the same way the landing moves for a PAN of 1,
// so a dragged landing keeps up with the pointer. Upward drags are negative in pixels but raise
// LEVEL and CUTOFF: 0.5 + 80 / 160 = 1.
TEST (TolvaneGeometry, DragsMoveTheirValuesBySpansOfTheView)
{
    // 802 x 202: PAN 1 per 304 px, LEVEL 1 per 160 px, RES 1 per 400 px, CUTOFF knob 1 per 128 px.
    const struct { const char* what; float got; float expected; } cases[] = {
        { "PAN right by a full span", tv::panAfterDrag (0.0f, 304.0f, 802), 1.0f },
        { "PAN right by half", tv::panAfterDrag (0.0f, 152.0f, 802), 0.5f },
        { "PAN clamped left", tv::panAfterDrag (0.2f, -1000.0f, 802), -1.0f },
        { "LEVEL up by half", tv::levelAfterDrag (0.5f, -80.0f, 202), 1.0f },
        { "LEVEL down", tv::levelAfterDrag (0.5f, 40.0f, 202), 0.25f },
        { "LEVEL clamped at 0", tv::levelAfterDrag (0.5f, 400.0f, 202), 0.0f },
        { "RES right", tv::resAfterDrag (0.0f, 100.0f, 802), 0.25f },
        { "RES clamped", tv::resAfterDrag (0.9f, 100.0f, 802), 1.0f },
        { "CUTOFF knob up", tv::cutoffKnobAfterDrag (0.25f, -64.0f, 202), 0.75f },
        { "CUTOFF knob down, clamped", tv::cutoffKnobAfterDrag (0.25f, 64.0f, 202), 0.0f },
        { "no width keeps PAN", tv::panAfterDrag (0.3f, 50.0f, 2), 0.3f },
        { "no height keeps LEVEL", tv::levelAfterDrag (0.3f, 50.0f, 0), 0.3f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_NEAR (c.got, c.expected, 1.0e-5f);
        // The last two cases leave no inner width or height, so their span is 0. The value must
        // come back as it was, not as the result of a division by zero.
        EXPECT_TRUE (std::isfinite (c.got));
    }
}

TEST (TolvaneGeometry, GestureTextsLabelsAndHints)
{
    // A PAN less than 0.02 from the middle reads CENTRE, so 0.019 still does and 0.02 is 2% R. In
    // the step labels 1 is the upward value, LEVEL or CUTOFF, and 2 the sideways one, PAN or RES.
    // An unknown wind such as 7 leaves its name empty.
    const struct { juce::String got; const char* expected; } cases[] = {
        { tv::panText ("NORTE", 0.0f), "NORTE  PAN  CENTRE" },
        { tv::panText ("NORTE", -0.019f), "NORTE  PAN  CENTRE" },
        { tv::panText ("SUR", -0.4f), "SUR  PAN  40% L" },
        { tv::panText ("SUR", 0.02f), "SUR  PAN  2% R" },
        { tv::panText ("SUR", 1.0f), "SUR  PAN  100% R" },
        { tv::levelText ("ORIENTE", 0.73f), "ORIENTE  LEVEL  73%" },
        { tv::levelText ("ORIENTE", 0.0f), "ORIENTE  LEVEL  0%" },
        { tv::windStepLabel (0, 2), "NORTE  PAN  (LA TOLVANE)" },
        { tv::windStepLabel (3, 1), "PONIENTE  LEVEL  (LA TOLVANE)" },
        { tv::sunStepLabel (1, 2), "SUR  RES  (THE SUN)" },
        { tv::sunStepLabel (2, 1), "ORIENTE  CUTOFF  (THE SUN)" },
        { tv::sunStepLabel (7, 1), "  CUTOFF  (THE SUN)" },
        { tv::windHint (2), juce::CharPointer_UTF8 ("UP: ORIENTE LEVEL  \xc2\xb7  SIDEWAYS: PAN  \xc2\xb7  DOUBLE-CLICK: HOLD") },
        { tv::sunHint(), juce::CharPointer_UTF8 ("THE SUN  \xc2\xb7  UP: CUTOFF  \xc2\xb7  SIDEWAYS: RES") },
        { tv::iceHint(), juce::CharPointer_UTF8 ("THE ICE  \xc2\xb7  DOUBLE-CLICK: HOLD  \xc2\xb7  CLICK A CRACK: DI RAZUR") },
    };
    // The hints hold a middle dot written as two UTF-8 bytes, so the expected text is decoded as
    // UTF-8. Plain ASCII comes through unchanged.
    for (const auto& c : cases)
        EXPECT_EQ (c.got, juce::String (juce::CharPointer_UTF8 (c.expected)));
}

TEST (TolvaneGeometry, DistanceToASegmentUsesTheFootOrTheNearerEnd)
{
    // Past an end the distance runs to that end: from (13, 4) to (10, 0) it is 3 across and 4
    // down, so 5. The last case is a segment of no length, which has no direction to project on
    // and counts as a point.
    const juce::Line<float> flat { 0.0f, 0.0f, 10.0f, 0.0f };
    EXPECT_FLOAT_EQ (tv::distanceToSegment ({ 5, 3 }, flat), 3.0f);
    EXPECT_FLOAT_EQ (tv::distanceToSegment ({ 13, 4 }, flat), 5.0f);
    EXPECT_FLOAT_EQ (tv::distanceToSegment ({ -3, 4 }, flat), 5.0f);
    EXPECT_FLOAT_EQ (tv::distanceToSegment ({ 3, 4 }, { 0.0f, 0.0f, 0.0f, 0.0f }), 5.0f);
}

TEST (TolvaneNoise, ValuesStayInRangeMeetTheLatticeAndMoveSmoothly)
{
    namespace noise = vuro::anima::noise;
    EXPECT_EQ (noise::hash (0, 0, 0), 0.0f);
    // Swapping the coordinates or changing only the seed must give another value; otherwise the
    // pattern would mirror itself or look alike for every seed.
    EXPECT_NE (noise::hash (1, 0, 0), noise::hash (0, 1, 0));
    EXPECT_NE (noise::hash (1, 0, 0), noise::hash (1, 0, 1));

    float low = 1.0f, high = 0.0f;
    // 100 x 100 points on both sides of zero, enough to expect values close to both ends of the
    // range and to cover negative coordinates.
    for (int x = -50; x < 50; ++x)
        for (int z = -50; z < 50; ++z)
        {
            const float h = noise::hash (x, z, 0x1CE5u);
            low = std::min (low, h);
            high = std::max (high, h);
            // On a lattice point the blend is the point's own value.
            EXPECT_FLOAT_EQ (noise::value ((float) x, (float) z, 0x1CE5u), h);
        }
    EXPECT_GE (low, 0.0f);
    EXPECT_LT (high, 1.0f);
    EXPECT_LT (low, 0.02f);   // spread over the range, not bunched
    EXPECT_GT (high, 0.98f);

    // Continuous: small steps make small changes, also across lattice lines.
    for (float x = -3.0f; x < 3.0f; x += 0.01f)
    {
        // A step of 0.001 may change the value by less than 0.01, so a jump at a lattice line
        // would show.
        EXPECT_LT (std::abs (noise::value (x + 0.001f, 0.4f, 7u) - noise::value (x, 0.4f, 7u)), 0.01f);
        const float f = noise::fractal (x, 1.3f, 3, 7u);
        EXPECT_GE (f, 0.0f);
        EXPECT_LE (f, 1.0f);
    }
}

TEST (TolvaneGeometry, CaptionsNameTheWindsThatBlowAndTheClock)
{
    // The levels are cut to whole percent and clamped: 0.734 reads 73% and 2.0 reads 100%. The
    // clock's last field counts thirtieths of a second, rounded down: 0.31 * 30 = 9.3 gives 09,
    // and 0.99 * 30 = 29.7 gives 29, so it doesn't run over into the next second. A negative time
    // reads as zero.
    auto still = scene();
    auto two = withWind (withWind (scene(), 0, 0.734f), 3, 2.0f);
    const struct { juce::String got; const char* expected; } cases[] = {
        { tv::topCaption (still, false), "LA TOLVANE   EVERY WIND IS STILL: TURN ONE ON ABOVE" },
        { tv::topCaption (still, true), "LA TOLVANE   EVERY WIND IS STILL: TURN ONE ON ABOVE   HOLD" },
        { tv::topCaption (two, false), "LA TOLVANE   NORTE 73%   PONIENTE 100%" },
        { tv::topCaption (two, true), "LA TOLVANE   NORTE 73%   PONIENTE 100%   HOLD" },
        { tv::clockText (0.0), "00:00:00" },
        { tv::clockText (65.31), "01:05:09" },
        { tv::clockText (3599.99), "59:59:29" },
        { tv::clockText (-4.0), "00:00:00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.got, c.expected);
}
