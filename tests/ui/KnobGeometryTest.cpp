/*
 * Checks a knob's geometry as plain numbers, with nothing painted. knob::frame turns an area, a
 * position and an optional heard position into a centre, a diameter and angles; ringSegments,
 * knurlLines and machinedPointerWidth depend on the diameter alone, and segmentLit reads the frame
 * to decide one segment. The `ring` helper runs frame, ringSegments and segmentLit in that order
 * and gives a string that can be compared as a picture. Every frame uses the same travel of 1.6
 * pi, whose middle lies at 2 pi.
 */
#include "ui/look/KnobGeometry.h"

#include <gtest/gtest.h>

#include <optional>

namespace knob = vuro::torvella::knob;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float start = 1.2f * pi, end = 2.8f * pi;   // the framework's default travel

/** Which of the segments are lit, as a string of '#' and '.', for a square knob of side 60. */
std::string ring (float position, bool bipolar, std::optional<float> heard = std::nullopt, float side = 60.0f)
{
    // The margin takes 4 off the side, so the usual 60 gives d = 56 and 28 segments, while a side
    // of 40 gives d = 36 and 20.
    const auto f = knob::frame ({ 0, 0, side, side }, position, start, end, bipolar, heard);
    const int n = knob::ringSegments (f.d);
    std::string s;
    for (int i = 0; i < n; ++i)
        s += knob::segmentLit (f, i, n) ? '#' : '.';
    return s;
}

TEST (KnobGeometry, TheAreaSitsInsideATwoPixelMarginAroundItsCentre)
{
    // The shorter side decides the size: 50 - 2 * 2 = 46. The centre is that of the whole area, 10
    // + 80 / 2 and 20 + 50 / 2.
    const auto f = knob::frame ({ 10, 20, 80, 50 }, 0.25f, start, end, false, std::nullopt);
    EXPECT_FLOAT_EQ (f.d, 46.0f);
    EXPECT_FLOAT_EQ (f.r, 23.0f);
    EXPECT_FLOAT_EQ (f.centre.x, 50.0f);
    EXPECT_FLOAT_EQ (f.centre.y, 45.0f);
    EXPECT_FLOAT_EQ (f.value, start + 0.25f * 1.6f * pi);
    // With nothing heard the heard angle equals the value's, so `hasHeard` is what tells the two
    // cases apart.
    EXPECT_FLOAT_EQ (f.heard, f.value);
    EXPECT_FALSE (f.hasHeard);

    // A side of 3 less the margins would be -1; the diameter stops at 0 instead.
    const auto tiny = knob::frame ({ 0, 0, 3, 3 }, 0.5f, start, end, false, std::nullopt);
    EXPECT_FLOAT_EQ (tiny.d, 0.0f);

    // Angles start at twelve o'clock and grow clockwise, with y pointing down: 0 gives (10, 5) and
    // a quarter turn (15, 10).
    const auto top = vuro::torvella::pointAt ({ 10, 10 }, 5, 0);
    const auto right = vuro::torvella::pointAt ({ 10, 10 }, 5, pi / 2);
    EXPECT_NEAR (top.x, 10.0f, 1e-5f);
    EXPECT_NEAR (top.y, 5.0f, 1e-5f);
    EXPECT_NEAR (right.x, 15.0f, 1e-5f);
    EXPECT_NEAR (right.y, 10.0f, 1e-5f);
}

TEST (KnobGeometry, SizesPickSegmentKnurlAndPointer)
{
    // The sizes sit on both sides of each limit: knurl and pointer change between 40 and 41, the
    // ring only between 44 and 45.
    const struct
    {
        float d;
        int segments, knurl;
        float pointer;
    } cases[] = { { 20, 20, 24, 1.7f }, { 40, 20, 24, 1.7f }, { 41, 20, 36, 2.2f },
                  { 44, 20, 36, 2.2f }, { 45, 28, 36, 2.2f }, { 90, 28, 36, 2.2f } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (knob::ringSegments (c.d), c.segments) << c.d;
        EXPECT_EQ (knob::knurlLines (c.d), c.knurl) << c.d;
        EXPECT_FLOAT_EQ (knob::machinedPointerWidth (c.d), c.pointer) << c.d;
    }
}

TEST (KnobGeometry, LitSegmentsFollowTheValueFromTheArcStart)
{
    // A segment covers 1/28 of the travel. At 0.55 the value reaches 0.55 * 28 = 15.4, so a
    // bipolar ring lights segment 14 and leaves 15 dark, as it is reached only in part; 0.45 gives
    // 12.6 and lights 13 alone.
    const struct
    {
        float position;
        bool bipolar;
        std::optional<float> heard;
        const char* lit;   // 28 segments (d = 56)
    } cases[] = {
        { 0.0f, false, {}, "............................" },
        { 1.0f, false, {}, "############################" },
        { 0.5f, false, {}, "##############.............." },
        { 0.5f, true, {}, "............................" },          // the middle lights nothing
        { 0.55f, true, {}, "..............#............." },         // just above: middle to value
        { 0.45f, true, {}, ".............#.............." },         // just below: value to middle
        { 0.0f, true, {}, "##############.............." },
        { 0.2f, false, 0.5f, "##############.............." },       // the ring shows the heard value
        { 0.9f, false, 1.3f, "############################" },       // clamped to the end
        { 0.9f, false, -0.2f, "............................" },      // and to the start
        { 0.5f, true, 1.0f, "..............##############" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ring (c.position, c.bipolar, c.heard), c.lit)
            << "position " << c.position << " bipolar " << c.bipolar << " heard " << c.heard.value_or (-1);

    EXPECT_EQ (ring (0.5f, true, std::nullopt, 40.0f).size(), 20u);
    EXPECT_EQ (ring (0.5f, true, std::nullopt, 40.0f), "....................");
}

TEST (KnobGeometry, AHeardPositionIsClampedToTheTravel)
{
    // 1.3 would lie at 3.28 pi, past the end at 2.8 pi, and -0.2 before the start; both stop at
    // the nearer end. 0.5 gives 1.2 pi + 0.8 pi = 2 pi.
    for (const auto& [heard, expected] : { std::pair { 1.3f, end }, { -0.2f, start }, { 0.5f, 2.0f * pi } })
    {
        const auto f = knob::frame ({ 0, 0, 60, 60 }, 0.1f, start, end, false, heard);
        EXPECT_TRUE (f.hasHeard);
        EXPECT_NEAR (f.heard, expected, 1e-5f) << heard;
        EXPECT_NEAR (f.value, start + 0.1f * 1.6f * pi, 1e-5f);   // the pointer keeps the knob's own value
    }
}
} // namespace
