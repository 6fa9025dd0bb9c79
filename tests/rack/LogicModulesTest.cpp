/*
 * Drives the logic and pitch modules one at a time through ModuleDriver and compares their outputs
 * with values worked out by hand. Modules without memory are covered by a table of steady inputs,
 * which outputOf turns into one number per Case. CLOCK and DIVIDE depend on time, so their gates
 * are recorded sample by sample and compared as edge positions or as a whole expected signal.
 * Inputs count as high only above 0.5, in the modules as in edgesOf.
 */
#include "rack/ModuleDriver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vt::test;

namespace
{
/** One module with steady inputs at some of its ports and the output it gives. */
struct Case
{
    std::string what;
    ModuleType type;
    std::vector<std::pair<int, float>> params;
    // The input ports that are patched. Leaving one out is a case of its own: COMPARE then falls
    // back on THRESHOLD, and LOGIC reads B as low.
    std::vector<int> fed;
    std::vector<float> inputs;
    int port;
    float expected;
};

// Steps twice with the same inputs and keeps the second output, so the value judged is the one
// held under steady inputs.
float outputOf (const Case& c)
{
    ModuleDriver d (c.type, c.params, c.fed);
    d.start();
    d.step (c.inputs, c.port);
    return d.step (c.inputs, c.port);
}

/** A QUANTIZE case: `in` semitones from middle C come out at `out` semitones. */
Case quantize (int scale, float in, float out)
{
    // Pitch signals count octaves with 0 at middle C, hence the division by 12: 11.6 semitones go
    // in as about 0.967 and should come out as 1.0.
    return { "QUANTIZE scale " + std::to_string (scale) + " " + std::to_string (in), typeQuantize, { { 0, (float) scale } }, { 0 }, { in / 12.0f }, 0, out / 12.0f };
}

/** Rising and falling edges of a gate, as sample indices. */
struct Edges
{
    std::vector<int> rises, falls;
};

// The level before the first sample is taken as low, so a gate that is already high at the start
// has a rise at index 0. A gate still high at the end adds no fall.
Edges edgesOf (const std::vector<float>& gate)
{
    Edges e;
    float last = 0.0f;
    for (size_t i = 0; i < gate.size(); ++i)
    {
        if (gate[i] > 0.5f && last <= 0.5f)
            e.rises.push_back ((int) i);
        if (gate[i] <= 0.5f && last > 0.5f)
            e.falls.push_back ((int) i);
        last = gate[i];
    }
    return e;
}

bool onlyZeroAndOne (const std::vector<float>& x)
{
    for (float v : x)
        if (v != 0.0f && v != 1.0f)
            return false;
    return true;
}
} // namespace

TEST (LogicModules, OutputsForATableOfInputs)
{
    // Where two notes are equally near, the order of candidates decides. FIFTHS tries 0, 12, 7,
    // 19, so 9.5 lies 2.5 from both 12 and 7 and goes to 12, while 3.5 goes to 0. An unpatched
    // SCALE input counts as 0 and leaves the offset alone.
    std::vector<Case> cases = {
        // SCALE: IN; SCALE, OFFSET.
        { "SCALE", typeScale, { { 0, -2.0f }, { 1, 0.5f } }, { 0 }, { 0.25f }, 0, 0.0f },
        { "SCALE upside down", typeScale, { { 0, -2.0f }, { 1, 0.5f } }, { 0 }, { 1.0f }, 0, -1.5f },
        { "SCALE nothing in", typeScale, { { 0, 2.0f }, { 1, -0.3f } }, {}, {}, 0, -0.3f },

        // MATH: A, B; MODE.
        { "A+B", typeMath, { { 0, 0.0f } }, { 0, 1 }, { 0.3f, -0.8f }, 0, -0.5f },
        { "A-B", typeMath, { { 0, 1.0f } }, { 0, 1 }, { 0.3f, -0.8f }, 0, 1.1f },
        { "AxB", typeMath, { { 0, 2.0f } }, { 0, 1 }, { 0.3f, -0.8f }, 0, -0.24f },
        { "MIN", typeMath, { { 0, 3.0f } }, { 0, 1 }, { 0.3f, -0.8f }, 0, -0.8f },
        { "MAX", typeMath, { { 0, 4.0f } }, { 0, 1 }, { 0.3f, -0.8f }, 0, 0.3f },
        { "DIFF", typeMath, { { 0, 5.0f } }, { 0, 1 }, { 0.3f, -0.8f }, 0, 1.1f },
        { "DIFF beyond the words", typeMath, { { 0, 9.0f } }, { 0, 1 }, { -0.8f, 0.3f }, 0, 1.1f },

        // COMPARE: A, B; THRESHOLD; outputs GATE and NOT.
        { "COMPARE above", typeCompare, {}, { 0, 1 }, { 0.3f, 0.2f }, 0, 1.0f },
        { "COMPARE above, NOT", typeCompare, {}, { 0, 1 }, { 0.3f, 0.2f }, 1, 0.0f },
        { "COMPARE equal", typeCompare, {}, { 0, 1 }, { 0.25f, 0.25f }, 0, 0.0f },
        { "COMPARE equal, NOT", typeCompare, {}, { 0, 1 }, { 0.25f, 0.25f }, 1, 1.0f },
        { "COMPARE below", typeCompare, {}, { 0, 1 }, { -0.3f, 0.2f }, 0, 0.0f },
        { "COMPARE threshold", typeCompare, { { 0, 0.1f } }, { 0 }, { 0.2f }, 0, 1.0f },
        { "COMPARE at the threshold", typeCompare, { { 0, 0.1f } }, { 0 }, { 0.1f }, 0, 0.0f },
        { "COMPARE B wins over THRESHOLD", typeCompare, { { 0, -1.0f } }, { 0, 1 }, { 0.0f, 0.5f }, 1, 1.0f },

        // QUANTIZE: semitones in, semitones out. Ties keep the earlier candidate: for each note
        // of the scale in turn, that note, then the note an octave up.
        quantize (0, 0.4f, 0.0f), quantize (0, 0.6f, 1.0f), quantize (0, 11.6f, 12.0f), quantize (0, -0.4f, 0.0f), quantize (0, -0.6f, -1.0f),
        quantize (1, 1.0f, 0.0f), quantize (1, 3.0f, 2.0f), quantize (1, 6.0f, 5.0f), quantize (1, 10.0f, 9.0f), quantize (1, 11.5f, 12.0f),
        quantize (1, -1.0f, -1.0f), quantize (1, 25.4f, 26.0f),
        quantize (2, 4.0f, 3.0f), quantize (2, 28.0f, 27.0f), quantize (2, -8.0f, -9.0f), quantize (2, 11.0f, 12.0f),
        quantize (3, 8.0f, 7.0f), quantize (3, 8.6f, 9.0f),
        quantize (4, 1.4f, 1.0f), quantize (4, 2.0f, 1.0f), quantize (4, 6.0f, 5.0f),
        quantize (5, 1.0f, 0.0f), quantize (5, 1.6f, 3.0f), quantize (5, 8.5f, 7.0f),
        quantize (6, 5.0f, 7.0f), quantize (6, 3.5f, 0.0f), quantize (6, 10.0f, 12.0f), quantize (6, 9.5f, 12.0f), quantize (6, -6.0f, -5.0f),
        quantize (7, 5.9f, 0.0f), quantize (7, 6.1f, 12.0f), quantize (7, 6.0f, 0.0f), quantize (7, -7.0f, -12.0f),
        quantize (9, 6.1f, 12.0f),    // beyond OCTAVES: OCTAVES
        quantize (-3, 0.6f, 1.0f),    // below CHROMATIC: CHROMATIC
    };

    // LOGIC: A, B; MODE. Inputs are high above 0.5.
    const char* names[] = { "AND", "OR", "XOR", "NAND", "NOT A" };
    // Rows follow the mode number and columns the value of ab, where bit 1 is A and bit 0 is B.
    const bool truth[5][4] = {
        // (a, b) = (0, 0), (0, 1), (1, 0), (1, 1)
        { false, false, false, true },
        { false, true, true, true },
        { false, true, true, false },
        { true, true, true, false },
        { true, true, false, false },
    };
    for (int mode = 0; mode < 5; ++mode)
        for (int ab = 0; ab < 4; ++ab)
        {
            // The low A is exactly 0.5, which pins down that the threshold itself is not high. For
            // ab = 2 the inputs are 0.51 and -1.0, the column (1, 0).
            const float a = (ab & 2) != 0 ? 0.51f : 0.5f, b = (ab & 1) != 0 ? 0.8f : -1.0f;
            cases.push_back ({ std::string ("LOGIC ") + names[mode] + " " + std::to_string (ab), typeLogic, { { 0, (float) mode } }, { 0, 1 }, { a, b }, 0,
                               truth[mode][ab] ? 1.0f : 0.0f });
        }
    // A is low here, so OR can only go high if the unpatched B is taken as high.
    cases.push_back ({ "LOGIC B unpatched is low", typeLogic, { { 0, (float) logicOr } }, { 0 }, { 0.2f }, 0, 0.0f });
    cases.push_back ({ "LOGIC beyond the words is NOT A", typeLogic, { { 0, 7.0f } }, { 0, 1 }, { 0.2f, 0.9f }, 0, 1.0f });

    for (const auto& c : cases)
    {
        const float y = outputOf (c);
        if (c.type == typeCompare || c.type == typeLogic)
            EXPECT_EQ (y, c.expected) << c.what;   // gates are exactly 0 or 1
        else
            EXPECT_NEAR (y, c.expected, 1.0e-6f) << c.what;
    }
}

TEST (LogicModules, QuantiseScalesHoldTheirNotes)
{
    // Every note of each scale stays where it is, in any octave; the notes outside move.
    for (int scale = 0; scale < 8; ++scale)
    {
        const auto& set = kQuantiseScales[(size_t) scale];
        for (int octave = -2; octave <= 2; ++octave)
            for (int semitone = 0; semitone < 12; ++semitone)
            {
                // Only the first count entries of the semitones are notes of the scale, so the
                // search stops there and not at the end of the array.
                const bool inScale = std::find (set.semitones.begin(), set.semitones.begin() + set.count, semitone) != set.semitones.begin() + set.count;
                const float in = (float) (12 * octave + semitone);
                const float out = 12.0f * quantise (in / 12.0f, scale);
                // The comparison is exact: a note of the scale must survive the division by 12 and
                // the way back without any rounding error.
                EXPECT_EQ (out == in, inScale) << "scale " << scale << " note " << in;
                EXPECT_EQ (out, std::round (out)) << "scale " << scale << " note " << in;
            }
    }
}

TEST (LogicModules, ClockIsLockedToTheSong)
{
    // 120 BPM at 48 kHz: 24000 samples a beat. Edges may land a sample either side of the
    // exact spot where the song position crosses them.
    struct Case
    {
        // Positions are in samples. With swing 0.5 the 1/8 tick of 12000 samples puts odd ticks at
        // 15000, and the gap to the next tick is 9000, half of which is the 4500 gate. A bar lasts
        // 96000 samples, so half a beat before the song it is at 0.875, already inside a width of
        // 0.95, and falls 7200 samples later.
        std::string what;
        float rate, width, swing;
        double startBeat;
        std::vector<int> rises, falls;
    };
    const Case cases[] = {
        { "1/4, half width: the first half of every beat", 2.0f, 0.5f, 0.0f, 0.0,
          { 0, 24000, 48000, 72000 }, { 12000, 36000, 60000, 84000 } },
        { "1/8 swung: odd ticks a quarter tick late, every gate 3/8 of a tick", 3.0f, 0.5f, 0.5f, 0.0,
          { 0, 15000, 24000, 39000, 48000, 63000, 72000, 87000 }, { 4500, 19500, 28500, 43500, 52500, 67500, 76500, 91500 } },
        { "1/16T from the middle of the song", 8.0f, 0.25f, 0.0f, 10.3,
          { 800, 4800, 8800 }, { 1800, 5800, 9800 } },
        { "1 BAR, widest, from before the song", 0.0f, 0.95f, 0.0f, -0.5,
          { 0, 12000 }, { 7200, 103200 } },
    };

    for (const auto& c : cases)
    {
        ModuleDriver d (typeClock, { { 0, c.rate }, { 1, c.width }, { 2, c.swing } }, {});
        // The song position has to be set before start, so that the first sample already sees it.
        d.rig->beat = c.startBeat;
        d.start();
        std::vector<float> gate;
        // The extra 2000 samples would show a stray edge after the last expected one. They must
        // end before the next true edge, which in the 1/16T case comes 3000 samples after the last
        // fall.
        const int n = std::max (c.rises.back(), c.falls.back()) + 2000;
        for (int i = 0; i < n; ++i)
            gate.push_back (d.step ({}));

        EXPECT_TRUE (onlyZeroAndOne (gate)) << c.what;
        const auto e = edgesOf (gate);
        // These stop the test on a wrong count, because the loop below indexes both edge lists by
        // the number of expected rises.
        ASSERT_EQ (e.rises.size(), c.rises.size()) << c.what;
        ASSERT_EQ (e.falls.size(), c.falls.size()) << c.what;
        for (size_t i = 0; i < c.rises.size(); ++i)
        {
            EXPECT_NEAR (e.rises[i], c.rises[i], 1) << c.what;
            EXPECT_NEAR (e.falls[i], c.falls[i], 1) << c.what;
        }
    }
}

TEST (LogicModules, DivideCountsGates)
{
    // Input gates of uneven lengths (high, low), with a RESET pulse in the gap after gate 4.
    const std::vector<std::pair<int, int>> gates { { 3, 2 }, { 1, 1 }, { 5, 3 }, { 2, 2 }, { 4, 6 }, { 1, 2 }, { 3, 3 }, { 2, 1 }, { 6, 2 }, { 1, 1 } };
    const int resetAfterGate = 4;

    for (bool withReset : { false, true })
        for (float divide : { 2.0f, 3.0f, 1.0f, 2.7f, 0.0f })
        {
            // A fractional DIVIDE is cut down, so 2.7 counts as 2, and anything below 2 lets every
            // gate through.
            const int n = (int) divide < 2 ? 1 : (int) divide;
            ModuleDriver d (typeDivide, { { 0, divide } }, withReset ? std::vector<int> { 0, 1 } : std::vector<int> { 0 });
            d.start();

            std::vector<float> out, expected;
            int count = 0;   // input gates since the start or the last RESET
            for (int g = 0; g < (int) gates.size(); ++g)
            {
                // The first gate passes, then each nth: DIVIDE 3 passes gates 0, 3, 6 and 9, or 0,
                // 3, 5 and 8 when RESET follows gate 4.
                const bool passes = count % n == 0;
                ++count;
                for (int i = 0; i < gates[(size_t) g].first + gates[(size_t) g].second; ++i)
                {
                    const bool high = i < gates[(size_t) g].first;
                    // RESET is high for two samples, well inside the six low samples after gate 4,
                    // so it never overlaps an input gate. Its resting level of 0.1 must read as
                    // low.
                    const bool reset = withReset && g == resetAfterGate && (i == gates[(size_t) g].first + 2 || i == gates[(size_t) g].first + 3);
                    out.push_back (d.step ({ high ? 1.0f : 0.0f, reset ? 0.9f : 0.1f }));
                    expected.push_back (high && passes ? 1.0f : 0.0f);
                }
                if (withReset && g == resetAfterGate)
                    count = 0;
            }

            // Comparing whole signals also checks that a passed gate keeps its length and comes
            // out without delay.
            EXPECT_EQ (out, expected) << "DIVIDE " << divide << (withReset ? " with RESET" : "");
        }
}
