/*
 * Pins down which parameter rows the pad may take as targets and which section heading each row
 * falls under. The expected rows are literal numbers, so a shift in the parameter table shows up
 * here. The list from padCandidates, the single-row test isPadCandidate and the two section
 * lookups are checked against the same numbering.
 */
#include "pad/Candidates.h"
#include "params/MainParams.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using vuro::pad::isPadCandidate;

TEST (PadCandidates, TheRowsBelowTheWindsAreExactlyTheseOnes)
{
    std::vector<int> expected { 4, 6, 7, 10, 11, 13, 14, 17, 18, 20, 21, 24, 25, 27, 28, 31, 32 };
    const std::pair<int, int> ranges[] = { { 290, 293 }, { 295, 298 }, { 300, 301 }, { 304, 304 }, { 306, 307 }, { 309, 309 },
                                           { 311, 315 }, { 317, 322 }, { 325, 326 }, { 328, 339 }, { 341, 344 }, { 346, 346 },
                                           { 348, 350 }, { 354, 354 }, { 359, 363 }, { 367, 368 }, { 371, 376 } };
    for (const auto& [first, last] : ranges)
        for (int r = first; r <= last; ++r)
            expected.push_back (r);
    for (const int r : { 393, 398, 403, 408, 410 })
        expected.push_back (r);

    // Vectors compare element by element, so the list must also come in ascending order and
    // without duplicates. Row 413 is the first wind row.
    std::vector<int> below;
    for (const int r : vuro::pad::padCandidates())
        if (r < 413)
            below.push_back (r);
    EXPECT_EQ (below, expected);
}

TEST (PadCandidates, WindRowsKeepAllButTheSteppedAndPitchPlaces)
{
    // Places within a wind's block of 48 rows that are refused whatever their kind; at the other
    // places the kind decides.
    const std::set<int> excluded { 3, 4, 5, 7, 8, 11, 13, 46 };
    for (int w = 0; w < 4; ++w)
    {
        for (int place = 0; place < 48; ++place)
        {
            // Wind 1, place 0 is row 461, and wind 3, place 47 is row 604, the last wind row.
            // CUTOFF at 436 is place 23 of wind 0, and OCTAVE at 416 is place 3, which is
            // excluded.
            const int r = 413 + 48 * w + place;
            const int kind = vuro::torvella::getParamSpec (r).kind;
            const bool expected = excluded.count (place) == 0 && kind != vuro::ParamRow::toggle && kind != vuro::ParamRow::choice;
            EXPECT_EQ (isPadCandidate (r), expected) << "row " << r;
        }
    }
    EXPECT_TRUE (isPadCandidate (436));    // NORTE's CUTOFF
    EXPECT_FALSE (isPadCandidate (416));   // NORTE's OCTAVE
    for (int r = 605; r <= 614; ++r)
        EXPECT_FALSE (isPadCandidate (r));
}

TEST (PadCandidates, NeverAStepAToggleOrAChoiceOrOutsideTheTable)
{
    for (int r = 0; r < vuro::torvella::kNumParams; ++r)
    {
        const int kind = vuro::torvella::getParamSpec (r).kind;
        // Rows 33 to 288 are refused as a block, even where their kind alone would let them in.
        if (kind == vuro::ParamRow::toggle || kind == vuro::ParamRow::choice || (r >= 33 && r <= 288))
        {
            EXPECT_FALSE (isPadCandidate (r)) << "row " << r;
        }
    }
    EXPECT_TRUE (isPadCandidate (348));    // UNISON: an integer, yet a candidate
    EXPECT_FALSE (isPadCandidate (-1));
    EXPECT_FALSE (isPadCandidate (615));
}

TEST (PadCandidates, SectionsByRowAndByPosition)
{
    // Many cases sit on the edges of a section, such as 460 and 461. An empty name is expected
    // outside the table and also for rows 377 and 388 within it.
    const struct
    {
        int row;
        const char* section;
    } cases[] = {
        { 4, "DID ADURO" },  { 290, "OSC" },        { 306, "WAVES" },   { 314, "FILTER" },   { 325, "FEEDBACK" },
        { 328, "HEAT" },     { 333, "ENVELOPES" },  { 348, "VOICES" },  { 362, "TAPS" },     { 367, "ECHO SPACE" },
        { 373, "ECHO SPACE" }, { 374, "THE MIXER" }, { 376, "THE MIXER" }, { 377, "" },    { 388, "" },
        { 393, "LFO" },      { 410, "THE LAYERS" }, { 436, "NORTE" },   { 460, "NORTE" },    { 461, "SUR" },
        { 509, "ORIENTE" },  { 604, "PONIENTE" },   { 605, "MORPH" },   { 614, "MORPH" },    { 615, "" },
        { -1, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vuro::pad::sectionOfRow (c.row), c.section) << "row " << c.row;

    // padSectionName takes a position in the candidate list, not a row: position 0 is row 4. The
    // last position gives PONIENTE because the MORPH rows after it are not candidates.
    const auto rows = vuro::pad::padCandidates();
    EXPECT_EQ (vuro::pad::padSectionName (rows, 0), "DID ADURO");   // row 4, SWING
    EXPECT_EQ (vuro::pad::padSectionName (rows, -1), "");
    EXPECT_EQ (vuro::pad::padSectionName (rows, (int) rows.size()), "");
    EXPECT_EQ (vuro::pad::padSectionName (rows, (int) rows.size() - 1), "PONIENTE");
}
} // namespace
