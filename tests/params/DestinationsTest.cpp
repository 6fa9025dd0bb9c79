/*
 * Pins down the two lists of names that modulation can aim at and the arithmetic behind them. A
 * name is looked up to an index, the index picks an entry of kDests, and applyDest uses that entry
 * to move a knob, pitch, gain or pan in a ModSink. Amounts of the lanes themselves are settled
 * apart, by settleLaneAmounts. Indices and row numbers are written out as figures, so moving an
 * entry these tests name makes them fail.
 */
#include "params/Destinations.h"
#include "params/Modulation.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

using namespace vuro::torvella;

namespace
{
TEST (Destinations, ListsHoldTheirInvariants)
{
    // Separate sets, because a name such as CUTOFF may stand in both lists but only once within
    // each.
    std::set<std::string> names, lfoNames;
    std::set<int> rows;
    int rowEntries = 0;
    for (int i = 0; i < kNumDests; ++i)
    {
        const auto& d = kDests[(size_t) i];
        EXPECT_TRUE (names.insert (d.name).second) << d.name;
        if (d.kind == destRow)
        {
            // No two entries of this kind may move the same row.
            ++rowEntries;
            EXPECT_TRUE (rows.insert (d.index).second) << d.name;
        }
        if (d.kind == destLaneAmount)
        {
            // Lane amounts may sit only at entries 37 to 40, in lane order: entry 38 must carry
            // lane index 1.
            EXPECT_GE (i, 37);
            EXPECT_LE (i, 40);
            EXPECT_EQ (d.index, i - 37);
        }
    }
    EXPECT_EQ (rowEntries, 50);

    for (const auto& t : kLfoTargets)
        EXPECT_TRUE (lfoNames.insert (t.name).second) << t.name;

    // Each wind's five destinations sit at the same offsets of its block of 48 rows.
    const int offsets[] = { 23, 24, 16, 1, 2 };
    // For wind 1 and k = 2, entry 42 + 5 + 2 = 49 must name row 413 + 48 + 16 = 477. The last
    // entry reached is 42 + 15 + 4 = 61.
    for (int wind = 0; wind < 4; ++wind)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ (kDests[(size_t) (42 + 5 * wind + k)].index, 413 + 48 * wind + offsets[k]);
}

TEST (Destinations, NamesAndLookups)
{
    const auto lfoNames = getLfoTargetNames();
    ASSERT_EQ (lfoNames.size(), 31);
    EXPECT_EQ (lfoNames[0], "CUTOFF");
    EXPECT_EQ (lfoNames[30], "WIDTH");
    EXPECT_EQ (getDestNames().size(), 62);

    // Lookups match case exactly and give -1 for an unknown name. CUTOFF is 18 here but 0 among
    // the LFO targets, so an index from one list must not be used with the other.
    EXPECT_EQ (findDest ("CUTOFF"), 18);
    EXPECT_EQ (findDest ("SCAN 3"), 10);
    EXPECT_EQ (findDest ("cutoff"), -1);
    EXPECT_EQ (findDest ("SPREAD"), -1);   // an LFO target, not a destination
    EXPECT_EQ (findLfoTarget ("CUTOFF"), 0);
    EXPECT_EQ (findLfoTarget ("PITCH"), -1);

    EXPECT_EQ (kDests[(size_t) findDest ("FEEDBACK")].index, 325);
    EXPECT_EQ (kDests[(size_t) findDest ("HEAT")].index, 328);
    EXPECT_EQ (kDests[(size_t) findDest ("DRIVE")].index, 317);
}

TEST (Destinations, ReadingChoiceValues)
{
    // The fraction is cut off, not rounded, and the result is held within 0 to 61. NaN has to be
    // caught before the conversion to int, which C++ leaves undefined for it, and reads as entry
    // 0.
    EXPECT_EQ (readDest (61.9f), 61);
    EXPECT_EQ (readDest (-1.0f), 0);
    EXPECT_EQ (readDest (1000.0f), 61);
    EXPECT_EQ (readDest (18.99f), 18);
    EXPECT_EQ (readDest (std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ (readLfoTarget (30.5f), 30);
    EXPECT_EQ (readLfoTarget (-0.5f), 0);
    EXPECT_EQ (readLfoTarget (99.0f), 30);
}

// A ModSink with a zeroed knob array behind it, one float for each of the 615 rows. The pointer
// refers to this object's own array, so a copy would still write into the original.
struct Sink
{
    std::array<float, 615> knob {};
    ModSink sink;
    Sink() { sink.knob = knob.data(); }
};

TEST (Modulation, RowDestinationsMoveKnobPositions)
{
    Sink s;
    // The knob moves by signal times amount: 0.5 × 0.8 = 0.4.
    applyDest (findDest ("CUTOFF"), 0.5f, 0.8f, s.sink);
    EXPECT_FLOAT_EQ (s.knob[314], 0.4f);

    // One destination may move several rows, each by the full product.
    applyDest (findDest ("TAPS LEVEL"), 1.0f, 0.25f, s.sink);
    EXPECT_FLOAT_EQ (s.knob[359], 0.25f);
    EXPECT_FLOAT_EQ (s.knob[360], 0.25f);
    EXPECT_FLOAT_EQ (s.knob[361], 0.25f);

    // OFF and lane amounts move nothing through a source's own application.
    const auto before = s.knob;
    applyDest (0, 1.0f, 1.0f, s.sink);
    applyDest (findDest ("LANE 2 AMOUNT"), 1.0f, 1.0f, s.sink);
    EXPECT_EQ (before, s.knob);
    EXPECT_EQ (s.sink.gain, 1.0f);
}

// A voice's own ENV 3 saves and restores exactly the rows its destination moves: every knob
// that applyDest moves must be listed, and nothing else.
TEST (Modulation, RowsMovedByADestinationAreTheKnobsItMoves)
{
    for (int dest = 0; dest < kNumDests; ++dest)
    {
        Sink s;
        // Signal and amount are both non-zero, so a row that is moved cannot stay at 0 and be
        // missed by the scan.
        applyDest (dest, 1.0f, 0.5f, s.sink);

        std::set<int> moved;
        for (int r = 0; r < (int) s.knob.size(); ++r)
            if (s.knob[(size_t) r] != 0.0f)
                moved.insert (r);

        // The caller provides the array, and it needs room for three rows, the most a destination
        // moves.
        int rows[3] {};
        const int count = rowsMovedBy (dest, rows);
        ASSERT_GE (count, 0);
        ASSERT_LE (count, 3);
        EXPECT_EQ (moved, std::set<int> (rows, rows + count)) << kDests[(size_t) dest].name;
    }

    int rows[3] {};
    EXPECT_EQ (rowsMovedBy (findDest ("TAPS LEVEL"), rows), 3);
    EXPECT_EQ (std::set<int> (rows, rows + 3), (std::set<int> { 359, 360, 361 }));
    // Pitch goes into the sink's own pitch array and not into a knob, so there is no row to
    // report.
    EXPECT_EQ (rowsMovedBy (findDest ("PITCH"), rows), 0);
}

TEST (Modulation, PitchGainAndPan)
{
    Sink s;
    // 0.5 × 1 gives 12 in each entry, so a full signal at full amount is worth 24.
    applyDest (findDest ("PITCH"), 0.5f, 1.0f, s.sink);
    for (float p : s.sink.pitch)
        EXPECT_FLOAT_EQ (p, 12.0f);
    // Adds 24 × -0.5 = -12 to the fourth entry alone, which brings it back to 0 and leaves its
    // neighbour at 12.
    applyDest (findDest ("WAVE 4 PITCH"), 1.0f, -0.5f, s.sink);
    EXPECT_FLOAT_EQ (s.sink.pitch[3], 0.0f);
    EXPECT_FLOAT_EQ (s.sink.pitch[2], 12.0f);

    const struct
    {
        // The gains fit 1 - a × (1 - s) for a positive amount, so 0.5 and 0.5 give 0.75, and 1 -
        // |a| × s for a negative one.
        float s, a, gain;
    } amp[] = { { 0.0f, 1.0f, 0.0f }, { 1.0f, 1.0f, 1.0f }, { 1.0f, -1.0f, 0.0f }, { 0.0f, -1.0f, 1.0f }, { 0.5f, 0.5f, 0.75f } };
    for (const auto& c : amp)
    {
        Sink g;
        applyDest (findDest ("AMP"), c.s, c.a, g.sink);
        EXPECT_FLOAT_EQ (g.sink.gain, c.gain) << c.s << " " << c.a;
    }

    Sink p;
    applyDest (findDest ("PAN"), 1.0f, 0.5f, p.sink);
    EXPECT_FLOAT_EQ (p.sink.pan, 0.5f);
    // This second call leaves pan at 0.5; it does not add up to 1.
    applyDest (findDest ("PAN"), 0.5f, 1.0f, p.sink);
    EXPECT_FLOAT_EQ (p.sink.pan, 0.5f);
}

TEST (Modulation, LaneAmountsSettleInLaneOrder)
{
    const int lane2Amount = findDest ("LANE 2 AMOUNT"), lane1Amount = findDest ("LANE 1 AMOUNT");
    const int cutoff = findDest ("CUTOFF");

    // Lane 1 at full output with amount 1 aimed at lane 2's amount: raised by 1, clamped.
    {
        int dests[4] = { lane2Amount, cutoff, 0, 0 };
        float signals[4] = { 1.0f, 0.5f, 0.0f, 0.0f };
        float amounts[4] = { 1.0f, 0.5f, 0.0f, 0.0f };
        settleLaneAmounts (dests, signals, amounts);
        // 0.5 + 1 × 1 = 1.5, held at 1.
        EXPECT_FLOAT_EQ (amounts[1], 1.0f);
        EXPECT_FLOAT_EQ (amounts[0], 1.0f);
    }
    // A lane aimed at its own amount does nothing.
    {
        // Were it not skipped, 0.5 + 0.5 × 1 would raise the amount to 1.
        int dests[4] = { lane1Amount, 0, 0, 0 };
        float signals[4] = { 1.0f, 0.0f, 0.0f, 0.0f };
        float amounts[4] = { 0.5f, 0.0f, 0.0f, 0.0f };
        settleLaneAmounts (dests, signals, amounts);
        EXPECT_FLOAT_EQ (amounts[0], 0.5f);
    }
    // Two lanes on each other: the earlier uses its amount as set, the later as moved.
    {
        // The figures depend on the order: with lane 2 first, the amounts would end at 0.6 and
        // 0.5.
        int dests[4] = { lane2Amount, lane1Amount, 0, 0 };
        float signals[4] = { 0.5f, 1.0f, 0.0f, 0.0f };
        float amounts[4] = { 0.4f, 0.2f, 0.0f, 0.0f };
        settleLaneAmounts (dests, signals, amounts);
        EXPECT_FLOAT_EQ (amounts[1], 0.4f);            // 0.2 + 0.4 × 0.5
        EXPECT_FLOAT_EQ (amounts[0], 0.8f);            // 0.4 + 0.4 × 1
    }
}
} // namespace
