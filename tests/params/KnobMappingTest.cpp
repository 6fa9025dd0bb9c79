/*
 * Checks the mapping between a parameter's value and its knob position from 0 to 1. A continuous
 * row whose centre lies inside its range gets a power curve that puts the centre at half a turn,
 * and other rows stay linear. KnobRanges takes a row count and a callback that yields each row;
 * toKnob and fromKnob then undo each other and clamp what they are given. The closing tests turn
 * to the real parameter tables, for part names by row and for clamped indices.
 */
#include "params/KnobRanges.h"
#include "params/LayerParams.h"
#include "params/MainParams.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Sets the default to the minimum; a centre equal to min or max counts as no usable centre.
vuro::ParamRow continuousRow (float min, float max, float centre)
{
    vuro::ParamRow row;
    row.kind = vuro::ParamRow::continuous;
    row.min = min;
    row.max = max;
    row.def = min;
    row.centre = centre;
    return row;
}

// For glide, (250 - 0) / (2000 - 0) = 1/8 and ln 0.5 / ln (1/8) = 1/3. For output, 24 / 36 = 2/3
// gives 1.7095, above 1 because its centre lies above the middle of the range.
struct SkewCase
{
    const char* what;
    float min, max, centre;
    double expected;   // from the closed form ln 0.5 / ln ((c - min) / (max - min))
};

// Skews the tables rely on; the expected figures are the closed form, worked out by hand.
const SkewCase skewCases[] = {
    { "glide", 0.0f, 2000.0f, 250.0f, 0.333333 },
    { "wind cutoff", 20.0f, 20000.0f, 900.0f, 0.221980 },
    { "main cutoff", 20.0f, 16000.0f, 700.0f, 0.219559 },
    { "wind attack", 0.5f, 20000.0f, 300.0f, 0.164982 },
    { "tempo", 40.0f, 240.0f, 110.0f, 0.660252 },
    { "space decay", 0.2f, 30.0f, 3.0f, 0.293099 },
    { "output", -24.0f, 12.0f, 0.0f, 1.709512 },
};

TEST (KnobMapping, SkewMatchesClosedForm)
{
    for (const auto& c : skewCases)
    {
        // Worked out here as well, so a mistyped figure in the table shows up on its own and is
        // not blamed on knobSkewFor.
        const double closed = std::log (0.5) / std::log ((c.centre - c.min) / (double) (c.max - c.min));
        EXPECT_NEAR (closed, c.expected, 1.0e-6) << c.what;
        EXPECT_NEAR (vuro::knobSkewFor (continuousRow (c.min, c.max, c.centre)), c.expected, 2.0e-6) << c.what;
    }
}

TEST (KnobMapping, CentreSitsAtHalfTurn)
{
    std::vector<vuro::ParamRow> rows;
    for (const auto& c : skewCases)
        rows.push_back (continuousRow (c.min, c.max, c.centre));
    // The return type is spelled out because the lambda would otherwise return a copy of the row,
    // and a reference to that copy would dangle.
    const vuro::KnobRanges ranges ((int) rows.size(), [&] (int i) -> const vuro::ParamRow& { return rows[(size_t) i]; });

    for (int i = 0; i < (int) rows.size(); ++i)
    {
        EXPECT_NEAR (ranges.toKnob (i, rows[(size_t) i].centre), 0.5f, 1.0e-5f) << skewCases[i].what;
        // The tolerance grows with the range: 0.2 for glide, which runs to 2000.
        EXPECT_NEAR (ranges.fromKnob (i, 0.5f), rows[(size_t) i].centre,
                     1.0e-4f * (rows[(size_t) i].max - rows[(size_t) i].min))
            << skewCases[i].what;
    }
}

TEST (KnobMapping, GlideQuarterTurnIsCubeLaw)
{
    const std::vector<vuro::ParamRow> rows { continuousRow (0.0f, 2000.0f, 250.0f) };
    const vuro::KnobRanges ranges (1, [&] (int) -> const vuro::ParamRow& { return rows[0]; });
    // With a skew of 1/3 the value follows the cube of the knob: 2000 × 0.25³ = 31.25.
    EXPECT_NEAR (ranges.fromKnob (0, 0.25f), 31.25f, 0.01f);
    EXPECT_NEAR (ranges.toKnob (0, 250.0f), 0.5f, 1.0e-6f);
}

TEST (KnobMapping, SymmetricRangesAreExactlyLinear)
{
    for (float half : { 1.0f, 36.0f, 100.0f })
    {
        const auto row = continuousRow (-half, half, 0.0f);
        // Compared exactly on purpose: a centre in the middle must give a skew of 1, not merely
        // something near it.
        EXPECT_EQ (vuro::knobSkewFor (row), 1.0f) << half;
    }
    const std::vector<vuro::ParamRow> rows { continuousRow (-1.0f, 1.0f, 0.0f) };
    const vuro::KnobRanges ranges (1, [&] (int) -> const vuro::ParamRow& { return rows[0]; });
    EXPECT_FLOAT_EQ (ranges.toKnob (0, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ (ranges.toKnob (0, 0.0f), 0.5f);
}

TEST (KnobMapping, RowsWithoutCentreOrNotContinuousAreLinear)
{
    // A centre equal to min means there is none; the formula would need the logarithm of 0.
    auto noCentre = continuousRow (0.0f, 10.0f, 0.0f);
    EXPECT_EQ (vuro::knobSkewFor (noCentre), 1.0f);

    // At max the formula would divide by ln 1, which is 0, so this edge also falls back to linear.
    auto onEdge = continuousRow (0.0f, 10.0f, 10.0f);
    EXPECT_EQ (vuro::knobSkewFor (onEdge), 1.0f);

    for (int kind : { (int) vuro::ParamRow::integer, (int) vuro::ParamRow::toggle, (int) vuro::ParamRow::choice })
    {
        // A centre of 2 in 0 to 10 would bend a continuous row, so only the kind can keep the skew
        // at 1.
        auto row = continuousRow (0.0f, 10.0f, 2.0f);
        row.kind = kind;
        EXPECT_EQ (vuro::knobSkewFor (row), 1.0f) << kind;
    }
}

TEST (KnobMapping, ClampsValuesAndKnobs)
{
    vuro::ParamRow choice;
    choice.kind = vuro::ParamRow::choice;
    choice.min = 0.0f;
    choice.max = 2.0f;
    const std::vector<vuro::ParamRow> rows { continuousRow (20.0f, 16000.0f, 700.0f), choice };
    const vuro::KnobRanges ranges (2, [&] (int i) -> const vuro::ParamRow& { return rows[(size_t) i]; });

    // The limits must come back exactly, not just nearly, for input beyond either end.
    EXPECT_EQ (ranges.toKnob (0, 1.0e9f), 1.0f);
    EXPECT_EQ (ranges.toKnob (0, -5.0f), 0.0f);
    EXPECT_EQ (ranges.fromKnob (0, -3.0f), 20.0f);
    EXPECT_EQ (ranges.fromKnob (0, 7.0f), 16000.0f);

    // fromKnob never rounds: between steps of a choice it gives a fraction.
    EXPECT_FLOAT_EQ (ranges.fromKnob (1, 0.3f), 0.6f);

    // Any index is accepted and read as the nearest row.
    EXPECT_EQ (ranges.toKnob (-5, 20.0f), 0.0f);
    // Index 10000 reads as row 1, the choice, where half a turn is 0.5 × 2 = 1.
    EXPECT_FLOAT_EQ (ranges.fromKnob (10000, 0.5f), 1.0f);
}

TEST (KnobMapping, RoundTripsWithinRounding)
{
    // One row with a skew well below 1 and one above it, so both directions of bend are tested,
    // ends included.
    const std::vector<vuro::ParamRow> rows { continuousRow (0.5f, 20000.0f, 300.0f), continuousRow (-24.0f, 12.0f, 0.0f) };
    const vuro::KnobRanges ranges (2, [&] (int i) -> const vuro::ParamRow& { return rows[(size_t) i]; });
    for (int i = 0; i < 2; ++i)
        for (int step = 0; step <= 100; ++step)
        {
            const auto& row = rows[(size_t) i];
            const float v = row.min + (row.max - row.min) * (float) step / 100.0f;
            EXPECT_NEAR (ranges.fromKnob (i, ranges.toKnob (i, v)), v, 2.0e-5f * (row.max - row.min)) << i << " " << v;
        }
}

TEST (PartOf, ByIndexRanges)
{
    using vuro::torvella::partOf;
    // Most cases sit on either side of a border, such as 288 and 289 or 408 and 409. Rows 377 and
    // 388 lie within the table but belong to no part. An index outside the table gives an empty
    // name here and is not clamped to the nearest row.
    const struct
    {
        int index;
        const char* part;
    } cases[] = {
        { 0, "VETAS" },    { 288, "VETAS" },     { 289, "OSC" },     { 301, "OSC" },      { 302, "WAVES" },
        { 314, "FILTER" }, { 323, "FEEDBACK" }, { 331, "HEAT" },    { 332, "ENVELOPES" }, { 347, "VOICES" },
        { 355, "TAPS" },   { 364, "ECHO" },     { 373, "SPACE" },   { 376, "MIXER" },    { 377, "" },
        { 388, "" },       { 389, "LFO" },      { 408, "LFO" },     { 409, "LAYERS" },   { 614, "LAYERS" },
        { 615, "" },       { -5, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (partOf (c.index), juce::String (c.part)) << c.index;
}

TEST (TableAccess, IndicesAreClamped)
{
    // Compares addresses, which shows that an index out of range yields the end row itself and not
    // an equal copy.
    EXPECT_EQ (&vuro::torvella::getParamSpec (-5), &vuro::torvella::getParamSpec (0));
    EXPECT_EQ (&vuro::torvella::getParamSpec (10000), &vuro::torvella::getParamSpec (614));
    EXPECT_EQ (&vuro::tolvane::getParamSpec (-5), &vuro::tolvane::getParamSpec (0));
    EXPECT_EQ (&vuro::tolvane::getParamSpec (10000), &vuro::tolvane::getParamSpec (226));

    const auto& last = vuro::torvella::getParamSpec (614);
    // The value mapping clamps its index in the same way, so 10000 works with the limits of the
    // last row.
    EXPECT_EQ (vuro::torvella::toKnob (10000, last.max), 1.0f);
    EXPECT_EQ (vuro::torvella::fromKnob (10000, 0.0f), last.min);
}
} // namespace
