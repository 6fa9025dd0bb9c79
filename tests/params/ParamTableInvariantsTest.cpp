/*
 * Walks the real rows of the main and layer parameter tables and tests the knob mapping on them.
 * One shared checker holds each row to the rules of its kind; the skew tests compare the tables'
 * mapping with a power law worked out from the row's own range and centre; the rest cover round
 * trips and out-of-range indices. Rows are picked by literal index, so inserting or moving rows
 * means changing the figures here. The checks are EXPECT ones: a bad row is reported and the walk
 * goes on.
 */
#include "params/KnobRanges.h"
#include "params/LayerParams.h"
#include "params/MainParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

// What every row of both tables keeps, whatever its kind, and the knob mapping on the real rows.
namespace
{
template <typename RowAt>
void expectRowInvariants (const char* table, int numRows, RowAt rowAt)
{
    // Fresh for each call, so ids and names must be unique within one table, while the two tables
    // may share them.
    std::set<std::string> ids, names;

    for (int i = 0; i < numRows; ++i)
    {
        const vuro::ParamRow& row = rowAt (i);
        const auto where = std::string (table) + " row " + std::to_string (i) + " " + row.id.toStdString();

        EXPECT_TRUE (row.id.isNotEmpty()) << where;
        EXPECT_TRUE (row.name.isNotEmpty()) << where;
        EXPECT_TRUE (ids.insert (row.id.toStdString()).second) << "duplicate id " << where;
        EXPECT_TRUE (names.insert (row.name.toStdString()).second) << "duplicate name " << where;

        // Strict, because a range of zero width would make the closed form in
        // NamedSkewsMatchTheClosedForm divide by zero.
        EXPECT_LT (row.min, row.max) << where;
        EXPECT_LE (row.min, row.def) << where;
        EXPECT_LE (row.def, row.max) << where;

        // A centre of 0 is read as "none" here, so a row really centred on 0 skips these three
        // checks.
        if (row.centre != 0.0f)
        {
            EXPECT_EQ (row.kind, vuro::ParamRow::continuous) << where;
            EXPECT_LT (row.min, row.centre) << where;
            EXPECT_LT (row.centre, row.max) << where;
        }

        switch (row.kind)
        {
            case vuro::ParamRow::continuous:
                EXPECT_TRUE (row.choices.isEmpty()) << where;
                break;

            case vuro::ParamRow::integer:
                EXPECT_EQ (row.min, std::floor (row.min)) << where;
                EXPECT_EQ (row.max, std::floor (row.max)) << where;
                EXPECT_EQ (row.def, std::floor (row.def)) << where;
                EXPECT_TRUE (row.choices.isEmpty()) << where;
                break;

            case vuro::ParamRow::toggle:
                EXPECT_EQ (row.min, 0.0f) << where;
                EXPECT_EQ (row.max, 1.0f) << where;
                EXPECT_TRUE (row.def == 0.0f || row.def == 1.0f) << where;
                EXPECT_TRUE (row.unit.isEmpty()) << where;
                EXPECT_TRUE (row.choices.isEmpty()) << where;
                break;

            case vuro::ParamRow::choice:
                EXPECT_EQ (row.min, 0.0f) << where;
                // The value is the index of the word: eight words give 0..7. Together with min <
                // max above, this demands at least two words, since one word would give max 0 and
                // an empty list max -1.
                EXPECT_EQ (row.max, (float) (row.choices.size() - 1)) << where;
                EXPECT_EQ (row.def, std::floor (row.def)) << where;
                EXPECT_TRUE (row.unit.isEmpty()) << where;
                for (const auto& word : row.choices)
                    EXPECT_TRUE (word.isNotEmpty()) << where;
                break;

            // A kind added without rules of its own fails here instead of passing unchecked.
            default:
                ADD_FAILURE() << "unknown kind " << row.kind << " " << where;
        }
    }
}

TEST (ParamTables, MainRowsKeepTheRowInvariants)
{
    // The spelled-out return type passes the table's row on by reference; with a deduced one the
    // lambda would return a copy.
    expectRowInvariants ("main", vuro::torvella::kNumParams,
                         [] (int i) -> const vuro::ParamRow& { return vuro::torvella::getParamSpec (i); });
}

TEST (ParamTables, LayerRowsKeepTheRowInvariants)
{
    expectRowInvariants ("layer", vuro::tolvane::kNumParams,
                         [] (int i) -> const vuro::ParamRow& { return vuro::tolvane::getParamSpec (i); });
}

struct SkewRow
{
    const char* what;
    bool main;   // main table, else layer table
    // Only means something together with `main`. The main table's layer copies are written as 413
    // + 48 * block + layer index: 413 + 48 + 10 = 471 goes with layer row 10, and both expect the
    // same skew.
    int index;
    double skew; // the figure the knob mapping is meant to give this row
};

// Every named skew, read from the real rows of both tables.
const SkewRow skewRows[] = {
    { "glide", true, 350, 0.333333 },
    { "wind glide", false, 10, 0.333333 },
    { "SUR glide (main copy)", true, 413 + 48 + 10, 0.333333 },
    { "wind cutoff", false, 23, 0.221980 },
    { "PONIENTE cutoff (main copy)", true, 413 + 3 * 48 + 23, 0.221980 },
    { "main cutoff", true, 314, 0.219559 },
    { "wind filter attack", false, 29, 0.164982 },
    { "wind amp attack", false, 33, 0.164982 },
    { "NORTE amp attack (main copy)", true, 413 + 33, 0.164982 },
    { "tempo", true, 388, 0.660252 },
    { "layer tempo", false, 203, 0.660252 },
    { "space decay", true, 372, 0.293099 },
    { "layer space decay", false, 212, 0.293099 },
    { "output", true, 376, 1.709512 },
    { "layer output", false, 215, 1.709512 },
};

const vuro::ParamRow& rowOf (const SkewRow& s)
{
    return s.main ? vuro::torvella::getParamSpec (s.index) : vuro::tolvane::getParamSpec (s.index);
}

float knobOf (const SkewRow& s, float value)
{
    return s.main ? vuro::torvella::toKnob (s.index, value) : vuro::tolvane::toKnob (s.index, value);
}

float valueOf (const SkewRow& s, float knob)
{
    return s.main ? vuro::torvella::fromKnob (s.index, knob) : vuro::tolvane::fromKnob (s.index, knob);
}

TEST (ParamTables, NamedSkewsMatchTheClosedForm)
{
    for (const auto& s : skewRows)
    {
        const auto& row = rowOf (s);
        const double span = (double) row.max - (double) row.min;
        // Solves f^skew = 0.5, where f is the centre's fraction of the range. A centre one eighth
        // of the way up gives 1/3, as for glide; one two thirds up gives 1.7095, as for the
        // output. The centre must lie strictly inside the range, as f = 1 would divide by log 1 =
        // 0.
        const double closed = std::log (0.5) / std::log (((double) row.centre - row.min) / span);

        // Ties the row's min, max and centre to the written figure, so an edited range shows up
        // here even if the mapping still agrees with itself.
        EXPECT_NEAR (closed, s.skew, 1.0e-6) << s.what;
        EXPECT_NEAR (vuro::knobSkewFor (row), s.skew, 2.0e-6) << s.what;

        // The mapping the table hands out follows p^skew along the whole turn.
        for (double p : { 0.01, 0.1, 0.3, 0.5, 0.7, 0.95 })
        {
            // p is a fraction of the range, not of the turn: half way up glide's range belongs at
            // knob 0.5^(1/3), about 0.794.
            const float value = (float) (row.min + span * p);
            EXPECT_NEAR (knobOf (s, value), std::pow (p, closed), 2.0e-5) << s.what << " at " << p;
        }

        EXPECT_NEAR (knobOf (s, row.centre), 0.5f, 1.0e-5f) << s.what;
        // The result is in the row's own units, so the tolerance grows with the range.
        EXPECT_NEAR (valueOf (s, 0.5f), row.centre, 1.0e-4 * span) << s.what;
    }
}

TEST (ParamTables, OnlySkewedRowsAreTheCentredOnes)
{
    // Symmetric ranges about 0 stay linear; OUT is the one uneven range centred on 0.
    for (int i = 0; i < vuro::torvella::kNumParams; ++i)
    {
        const auto& row = vuro::torvella::getParamSpec (i);
        // An uncentred 0..1 row has centre 0 and fails min < centre, so it counts as linear; a
        // -1..1 row passes that and is ruled out by min + max. Linear rows must give a skew of
        // exactly 1.
        const bool skewed = row.kind == vuro::ParamRow::continuous && row.min < row.centre && row.centre < row.max
                            && row.min + row.max != 0.0f;
        EXPECT_EQ (vuro::knobSkewFor (row) != 1.0f, skewed) << row.id;
    }
    EXPECT_FLOAT_EQ (vuro::torvella::toKnob (376, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ (vuro::tolvane::toKnob (2, 0.5f), 0.75f);   // wind PAN is linear
}

TEST (ParamTables, EveryRowRoundTripsItsDefault)
{
    for (int i = 0; i < vuro::torvella::kNumParams; ++i)
    {
        const auto& row = vuro::torvella::getParamSpec (i);
        const float back = vuro::torvella::fromKnob (i, vuro::torvella::toKnob (i, row.def));
        // The first term scales with the range and the second is a small floor: 0..1 allows
        // 1.1e-5.
        EXPECT_NEAR (back, row.def, 1.0e-5f * (row.max - row.min) + 1.0e-6f) << row.id;
    }
    for (int i = 0; i < vuro::tolvane::kNumParams; ++i)
    {
        const auto& row = vuro::tolvane::getParamSpec (i);
        const float back = vuro::tolvane::fromKnob (i, vuro::tolvane::toKnob (i, row.def));
        EXPECT_NEAR (back, row.def, 1.0e-5f * (row.max - row.min) + 1.0e-6f) << row.id;
    }
}

TEST (ParamTables, IndicesAreClampedOnTheRealRows)
{
    using namespace vuro;

    // Indices below 0 land on the first row and those past the end on the last, out to the limits
    // of int.
    EXPECT_EQ (torvella::getParamSpec (-5).id, "seqOn");
    EXPECT_EQ (torvella::getParamSpec (std::numeric_limits<int>::min()).id, "seqOn");
    EXPECT_EQ (torvella::getParamSpec (10000).id, "morph8Source");
    EXPECT_EQ (torvella::getParamSpec (std::numeric_limits<int>::max()).id, "morph8Source");
    EXPECT_EQ (tolvane::getParamSpec (-5).id, "l1On");
    EXPECT_EQ (tolvane::getParamSpec (10000).id, "balundaPadY");

    // Row 0 is a toggle, row 614 a choice of eight words: the mapping reads those rows.
    EXPECT_FLOAT_EQ (torvella::toKnob (-5, 1.0f), 1.0f);
    // Toggles are not snapped on the way back: half a turn gives 0.5, not 0 or 1.
    EXPECT_FLOAT_EQ (torvella::fromKnob (-5, 0.5f), 0.5f);
    // Choices are not snapped either: 3.5 of 0..7 is half a turn.
    EXPECT_FLOAT_EQ (torvella::toKnob (10000, 3.5f), 0.5f);
    EXPECT_FLOAT_EQ (torvella::fromKnob (10000, 1.0f), 7.0f);

    // Layer row 0 is a toggle, row 226 a plain 0..1 row.
    EXPECT_FLOAT_EQ (tolvane::toKnob (-1, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ (tolvane::fromKnob (10000, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ (tolvane::toKnob (std::numeric_limits<int>::min(), 0.0f), 0.0f);
}
} // namespace
