#include "engine/Scales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vuro::torvella;

namespace
{
enum : int
{
    chromatic = 0,
    minor = 1,
    phrygian = 2,
    dorian = 3,
    harmonic = 4,
    pentatonic = 5,
    fifths = 6,
    octaves = 7,
    freeScale = 8
};

struct QuantiseCase
{
    float in;
    int scale;
    float out;
};

// Hand-worked cases: ties go to the lower note, a pitch just under the next root goes up to it,
// negative offsets work the same way one octave down.
TEST (Quantise, Cases)
{
    const QuantiseCase cases[] = {
        { 1.2f, minor, 2.0f },        { 1.0f, minor, 0.0f },      { 11.6f, minor, 12.0f },
        { -0.4f, minor, 0.0f },       { -1.2f, minor, -2.0f },    { 6.0f, fifths, 7.0f },
        { 5.0f, pentatonic, 5.0f },   { 12.0f, minor, 12.0f },    { 24.3f, octaves, 24.0f },
        { 6.0f, octaves, 0.0f },      { 6.01f, octaves, 12.0f },  { -6.0f, octaves, -12.0f },
        { 0.5f, chromatic, 0.0f },    { 0.51f, chromatic, 1.0f }, { -0.5f, chromatic, -1.0f },
        { 1.0f, phrygian, 1.0f },     { 2.0f, phrygian, 1.0f },   { 9.4f, dorian, 9.0f },
        { 9.4f, harmonic, 8.0f },     { 9.6f, harmonic, 11.0f }, { 4.0f, pentatonic, 3.0f },
        { 9.6f, fifths, 12.0f },      { 9.5f, fifths, 7.0f },     { 9.6f, pentatonic, 10.0f },
        { 123.45f, freeScale, 123.45f }, { -7.3f, -1, -7.3f },    { 3.3f, 99, 3.3f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (quantise (c.in, c.scale), c.out) << c.in << " in scale " << c.scale;
}

// Against a brute-force reference: for every scale and a fine grid of pitches over several
// octaves, the result is a note of the scale, no note of the scale is nearer, and of two
// equally near notes the lower is taken.
TEST (Quantise, NearestNoteOfEveryScale)
{
    for (int scale = 0; scale < (int) kScales.size(); ++scale)
    {
        const auto& set = kScales[(size_t) scale];
        auto inScale = [&set] (int note)
        {
            const int r = ((note % 12) + 12) % 12;
            for (int i = 0; i < set.count; ++i)
                if (set.members[i] == r)
                    return true;
            return false;
        };

        for (int step = -640; step <= 640; ++step)
        {
            const float x = (float) step * 0.0625f;   // exact in float, halves included
            float expected = std::numeric_limits<float>::quiet_NaN();
            float bestDistance = 1.0e9f;
            for (int note = -60; note <= 60; ++note)   // ascending, so a tie keeps the lower note
            {
                if (! inScale (note))
                    continue;
                const float distance = std::abs ((float) note - x);
                if (distance < bestDistance)
                {
                    bestDistance = distance;
                    expected = (float) note;
                }
            }
            ASSERT_FLOAT_EQ (quantise (x, scale), expected) << x << " in scale " << scale;
        }
    }
}

TEST (Quantise, MembersStayPutAndFreePassesEverything)
{
    for (int scale = 0; scale < (int) kScales.size(); ++scale)
        for (int octave = -3; octave <= 3; ++octave)
            for (int i = 0; i < kScales[(size_t) scale].count; ++i)
            {
                const float note = (float) (12 * octave + kScales[(size_t) scale].members[i]);
                EXPECT_EQ (quantise (note, scale), note);
            }

    EXPECT_EQ (quantise (0.37f, kScaleFree), 0.37f);
    EXPECT_TRUE (std::isnan (quantise (std::nanf (""), minor)));
    EXPECT_EQ (quantise (std::numeric_limits<float>::infinity(), minor), std::numeric_limits<float>::infinity());
}
} // namespace
