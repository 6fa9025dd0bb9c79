#include "params/MainParams.h"
#include "processor/Ferry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

namespace
{
using vuro::balunda::crossingOf;

TEST (FerryCrossing, RowsThatStayWithTheKnobs)
{
    std::vector<int> kept { 352, 409, 411, 412 };
    for (int r = 374; r <= 408; ++r)
        kept.push_back (r);
    for (int r = 605; r <= 614; ++r)
        kept.push_back (r);
    for (int w = 0; w < 4; ++w)
        for (const int place : { 0, 4, 5, 6, 7, 8, 43 })
            kept.push_back (413 + 48 * w + place);

    for (const int r : kept)
        EXPECT_EQ (crossingOf (r), vuro::balunda::untouched) << vuro::torvella::getParamSpec (r).id;
}

TEST (FerryCrossing, EveryOtherRowGlidesWhenContinuousAndSwitchesWhenStepped)
{
    struct Case
    {
        int row;
        int crossing;
    };
    const Case cases[] = {
        { 314, vuro::balunda::interpolated },   // CUTOFF
        { 410, vuro::balunda::interpolated },   // THE TORVELLA's level is crossed
        { 6, vuro::balunda::interpolated },     // a lane's AMOUNT
        { 436, vuro::balunda::interpolated },   // NORTE CUTOFF
        { 347, vuro::balunda::switched },       // VOICES, a choice
        { 348, vuro::balunda::switched },       // UNISON, an integer
        { 299, vuro::balunda::switched },       // SYNC, a toggle
        { 161, vuro::balunda::switched },       // a step act
        { 425, vuro::balunda::switched },       // NORTE OSC MODE
        { 416, vuro::balunda::switched },       // NORTE OCTAVE
        { 457 + 48, vuro::balunda::switched },  // SUR ARP MODE
    };

    for (const auto& c : cases)
        EXPECT_EQ (crossingOf (c.row), c.crossing) << vuro::torvella::getParamSpec (c.row).id;

    const auto modes = vuro::balunda::makeCrossingModes();
    ASSERT_EQ (modes.size(), 615u);
    for (int r = 0; r < 615; ++r)
        ASSERT_EQ (modes[(size_t) r], crossingOf (r));
}
} // namespace

namespace
{
using vuro::balunda::Puck;
using vuro::balunda::Shores;

/** Three rows, one per crossing, over eight shores whose values differ in every row, so that
    any mix-up of shores or rows shows. */
struct Rows
{
    static constexpr int untouchedRow = 0;
    static constexpr int glidingRow = 1;
    static constexpr int switchedRow = 2;

    std::array<int, 3> modes { vuro::balunda::untouched, vuro::balunda::interpolated, vuro::balunda::switched };
    std::array<std::array<float, 3>, 8> values {};
    std::array<float, 3> main {};
    std::array<float, 3> alt {};

    Rows()
    {
        for (int i = 0; i < 8; ++i)
            values[(size_t) i] = { 0.9f - 0.1f * (float) i, 0.05f + 0.1f * (float) i, 0.02f + 0.1f * (float) i };
    }

    Shores shores() const
    {
        Shores s;
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = values[i];
        return s;
    }

    float of (int shore, int row) const { return values[(size_t) shore][(size_t) row]; }

    float route (float pos, int shores)
    {
        return vuro::balunda::crossRoute (modes, this->shores(), pos, shores, main, alt);
    }

    float pad (Puck puck, std::array<int, 2> slots)
    {
        return vuro::balunda::crossPad (modes, this->shores(), puck, slots, main, alt);
    }
};

TEST (FerryRoute, BlendsNeighboursAndSwitchesByEvenAndOddShore)
{
    struct Case
    {
        int shores;
        float pos;
        int lo, hi;       // the neighbouring shores
        float t;          // how far from lo to hi
        int even, odd;    // the shores of the main and the second engine on switched rows
        float share;      // the second engine's share
    };
    const Case cases[] = {
        { 2, 0.0f, 0, 1, 0.0f, 0, 1, 0.0f },
        { 2, 0.25f, 0, 1, 0.25f, 0, 1, 0.25f },
        { 2, 1.0f, 0, 1, 1.0f, 0, 1, 1.0f },
        { 3, 0.5f, 1, 2, 0.0f, 2, 1, 1.0f },     // on B: only the second engine sounds
        { 3, 0.75f, 1, 2, 0.5f, 2, 1, 0.5f },
        { 5, 0.6f, 2, 3, 0.4f, 2, 3, 0.4f },
        { 8, 1.0f, 6, 7, 1.0f, 6, 7, 1.0f },     // H alone, from the second engine
        { 8, 0.5f, 3, 4, 0.5f, 4, 3, 0.5f },
        { 1, 0.5f, 0, 1, 0.5f, 0, 1, 0.5f },     // fewer than two shores count as two
        { 12, 1.0f, 6, 7, 1.0f, 6, 7, 1.0f },    // more than eight count as eight
        { 2, -0.5f, 0, 1, 0.0f, 0, 1, 0.0f },    // the position is held to 0..1
        { 2, 1.7f, 0, 1, 1.0f, 0, 1, 1.0f },
    };

    for (const auto& c : cases)
    {
        Rows rows;
        const float share = rows.route (c.pos, c.shores);
        const auto where = ::testing::Message() << c.shores << " shores at " << c.pos;

        const float glide = rows.of (c.lo, Rows::glidingRow) + c.t * (rows.of (c.hi, Rows::glidingRow) - rows.of (c.lo, Rows::glidingRow));
        EXPECT_NEAR (rows.main[Rows::glidingRow], glide, 1e-6f) << where;
        EXPECT_EQ (rows.alt[Rows::glidingRow], rows.main[Rows::glidingRow]) << where;
        EXPECT_EQ (rows.main[Rows::switchedRow], rows.of (c.even, Rows::switchedRow)) << where;
        EXPECT_EQ (rows.alt[Rows::switchedRow], rows.of (c.odd, Rows::switchedRow)) << where;
        EXPECT_EQ (rows.main[Rows::untouchedRow], rows.of (0, Rows::untouchedRow)) << where;
        EXPECT_EQ (rows.alt[Rows::untouchedRow], rows.of (0, Rows::untouchedRow)) << where;
        EXPECT_NEAR (share, c.share, 1e-6f) << where;
    }
}

TEST (FerryRoute, ParkedOnAShoreGivesItsValues)
{
    for (int shores = 2; shores <= 8; ++shores)
    {
        for (int k = 0; k < shores; ++k)
        {
            Rows rows;
            const float share = rows.route ((float) k / (float) (shores - 1), shores);
            const auto where = ::testing::Message() << shores << " shores, shore " << k;
            EXPECT_NEAR (rows.main[Rows::glidingRow], rows.of (k, Rows::glidingRow), 1e-6f) << where;

            // The engine that holds the shore sounds alone.
            const auto& holder = (k % 2) == 0 ? rows.main : rows.alt;
            EXPECT_EQ (holder[Rows::switchedRow], rows.of (k, Rows::switchedRow)) << where;
            EXPECT_NEAR (share, (k % 2) == 0 ? 0.0f : 1.0f, 1e-6f) << where;
        }
    }
}

TEST (FerryRoute, AnEngineSwitchesOnlyWhereItIsSilent)
{
    // A slow sweep along the whole route and back: whenever an engine's switched value
    // changes, that engine's share at the new place is (next to) nothing.
    for (int shores = 2; shores <= 8; ++shores)
    {
        constexpr int stepsPerLeg = 400;
        const int steps = stepsPerLeg * (shores - 1);
        const float slack = 1.5f / (float) stepsPerLeg;

        Rows rows;
        rows.route (0.0f, shores);
        float lastMain = rows.main[Rows::switchedRow];
        float lastAlt = rows.alt[Rows::switchedRow];
        int switches = 0;

        for (int i = 1; i <= 2 * steps; ++i)
        {
            const int k = i <= steps ? i : 2 * steps - i;
            const float share = rows.route ((float) k / (float) steps, shores);

            if (rows.main[Rows::switchedRow] != lastMain)
            {
                EXPECT_LE (1.0f - share, slack) << shores << " shores, step " << i;
                ++switches;
            }
            if (rows.alt[Rows::switchedRow] != lastAlt)
            {
                EXPECT_LE (share, slack) << shores << " shores, step " << i;
                ++switches;
            }

            lastMain = rows.main[Rows::switchedRow];
            lastAlt = rows.alt[Rows::switchedRow];
        }

        // Every inner shore is passed twice, out and back, and each pass moves one engine.
        EXPECT_EQ (switches, 2 * (shores - 2)) << shores << " shores";
    }
}

TEST (FerrySwitch, AnEngineTakesItsNewShoreOnlyFromASilentStart)
{
    using Pair = std::array<int, 2>;
    struct Case
    {
        const char* what;
        bool running;
        float startShare;
        Pair playing, wanted;
        float share;            // the blend's share
        Pair playingAfter;
        float shareAfter;
    };

    const Case cases[] {
        { "no second engine running: both at once", false, 0.4f, { 0, 1 }, { 2, 1 }, 0.3f, { 2, 1 }, 0.3f },
        { "nothing to switch", true, 0.4f, { 2, 1 }, { 2, 1 }, 0.3f, { 2, 1 }, 0.3f },
        { "the main engine silent: it switches", true, 1.0f, { 0, 1 }, { 2, 1 }, 0.97f, { 2, 1 }, 0.97f },
        { "the main engine still heard: it waits, faded out", true, 0.97f, { 0, 1 }, { 2, 1 }, 0.95f, { 0, 1 }, 1.0f },
        { "the second engine silent: it switches", true, 0.0f, { 2, 1 }, { 2, 3 }, 0.02f, { 2, 3 }, 0.02f },
        { "the second engine still heard: it waits, faded out", true, 0.03f, { 2, 1 }, { 2, 3 }, 0.05f, { 2, 1 }, 0.0f },
        { "both wait, the second quieter: it goes first", true, 0.3f, { 0, 1 }, { 2, 3 }, 0.6f, { 0, 1 }, 0.0f },
        { "both wait, the main quieter: it goes first", true, 0.7f, { 0, 1 }, { 2, 3 }, 0.6f, { 0, 1 }, 1.0f },
        { "the main silent, the second not: one switches, the other waits", true, 1.0f, { 0, 1 }, { 2, 3 }, 0.6f, { 2, 1 }, 0.0f },
        { "pad corners: slot 0 goes from A to D while heard", true, 0.5f, { 0, 1 }, { 3, 1 }, 0.5f, { 0, 1 }, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto playing = c.playing;
        const float share = vuro::balunda::holdSwitches (playing, c.wanted, c.share, { c.running, c.startShare });
        EXPECT_EQ (playing, c.playingAfter);
        EXPECT_EQ (share, c.shareAfter);
    }
}

TEST (FerryPad, CornerWeightsAndBlend)
{
    struct Case
    {
        Puck puck;
        std::array<float, 4> weights;
    };
    const Case cases[] = {
        { { 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f, 0.0f } },
        { { 1.0f, 0.0f }, { 0.0f, 1.0f, 0.0f, 0.0f } },
        { { 0.0f, 1.0f }, { 0.0f, 0.0f, 1.0f, 0.0f } },
        { { 1.0f, 1.0f }, { 0.0f, 0.0f, 0.0f, 1.0f } },
        { { 0.5f, 0.5f }, { 0.25f, 0.25f, 0.25f, 0.25f } },
        { { 0.25f, 0.75f }, { 0.1875f, 0.0625f, 0.5625f, 0.1875f } },
        { { 1.5f, -2.0f }, { 0.0f, 1.0f, 0.0f, 0.0f } },   // held to the square
    };

    for (const auto& c : cases)
    {
        const auto where = ::testing::Message() << "puck " << c.puck.x << ", " << c.puck.y;
        const auto w = vuro::balunda::cornerWeights (c.puck);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR (w[k], c.weights[k], 1e-6f) << where << ", corner " << k;

        Rows rows;
        rows.pad (c.puck, { 0, 1 });
        float expected = 0.0f;
        for (int k = 0; k < 4; ++k)
            expected += c.weights[(size_t) k] * rows.of (k, Rows::glidingRow);

        EXPECT_NEAR (rows.main[Rows::glidingRow], expected, 1e-6f) << where;
        EXPECT_EQ (rows.alt[Rows::glidingRow], rows.main[Rows::glidingRow]) << where;
        EXPECT_EQ (rows.main[Rows::untouchedRow], rows.of (0, Rows::untouchedRow)) << where;
        EXPECT_EQ (rows.alt[Rows::untouchedRow], rows.of (0, Rows::untouchedRow)) << where;
    }
}

TEST (FerryPad, SwitchedRowsFollowTheSlotsAndTheShareTheirWeights)
{
    struct Case
    {
        Puck puck;
        std::array<int, 2> slots;
        float share;
    };
    const Case cases[] = {
        { { 0.5f, 0.5f }, { 0, 1 }, 0.5f },
        { { 1.0f, 1.0f }, { 0, 3 }, 1.0f },
        { { 1.0f, 1.0f }, { 3, 0 }, 0.0f },
        { { 0.25f, 0.0f }, { 0, 1 }, 0.25f },
        { { 0.25f, 0.0f }, { 1, 0 }, 0.75f },
        { { 0.0f, 0.0f }, { 2, 3 }, 0.5f },   // both slots weigh nothing: an even share
    };

    for (const auto& c : cases)
    {
        Rows rows;
        const float share = rows.pad (c.puck, c.slots);
        const auto where = ::testing::Message() << "puck " << c.puck.x << ", " << c.puck.y << " slots " << c.slots[0] << c.slots[1];
        EXPECT_EQ (rows.main[Rows::switchedRow], rows.of (c.slots[0], Rows::switchedRow)) << where;
        EXPECT_EQ (rows.alt[Rows::switchedRow], rows.of (c.slots[1], Rows::switchedRow)) << where;
        EXPECT_NEAR (share, c.share, 1e-6f) << where;
    }
}

TEST (FerryPad, CornerSlotsChangeOnlyForCornersThatLeftTheTwoHeaviest)
{
    struct Case
    {
        Puck puck;
        std::array<int, 2> before;
        std::array<int, 2> after;
    };
    const Case cases[] = {
        { { 0.5f, 0.5f }, { 0, 1 }, { 0, 1 } },     // all equal: A then B, already held
        { { 0.5f, 0.5f }, { 3, 2 }, { 0, 1 } },     // neither held: A into the lighter slot 0, then B
        { { 1.0f, 1.0f }, { 0, 1 }, { 0, 3 } },     // D best, A second (earliest of the zeros)
        { { 1.0f, 1.0f }, { 1, 2 }, { 3, 0 } },     // neither held, both slots weigh 0: D into slot 0
        { { 0.9f, 0.05f }, { 0, 1 }, { 0, 1 } },    // B and A the heaviest: nothing moves
        { { 0.9f, 0.05f }, { 1, 0 }, { 1, 0 } },
        { { 0.9f, 0.2f }, { 0, 1 }, { 3, 1 } },     // B and D: D takes A's slot
        { { 0.8f, 0.7f }, { 0, 1 }, { 3, 1 } },     // D best, B second: D replaces A, B stays
        { { 0.3f, 0.8f }, { 3, 1 }, { 3, 2 } },     // C best, D second: C replaces B
        { { 0.2f, 0.6f }, { 3, 1 }, { 0, 2 } },     // C then A: both slots move
        { { 0.5f, 0.5f }, { 7, -4 }, { 1, 0 } },    // slots out of range are held to the corners first
    };

    for (const auto& c : cases)
    {
        auto slots = c.before;
        vuro::balunda::chooseCorners (slots, vuro::balunda::cornerWeights (c.puck));
        EXPECT_EQ (slots, c.after) << "puck " << c.puck.x << ", " << c.puck.y << " from " << c.before[0] << c.before[1];
    }
}

TEST (FerryPad, AnEngineSwitchesOnlyWhenItsCornerDropsOut)
{
    // The puck wanders around and across the square; a slot that moves must have held a
    // corner that is no longer among the two heaviest, and the two slots never share a corner.
    std::array<int, 2> slots { 0, 1 };
    juce::Random random (19);
    Puck puck { 0.5f, 0.5f };
    int moves = 0;

    for (int i = 0; i < 4000; ++i)
    {
        puck.x = juce::jlimit (0.0f, 1.0f, puck.x + (random.nextFloat() - 0.5f) * 0.1f);
        puck.y = juce::jlimit (0.0f, 1.0f, puck.y + (random.nextFloat() - 0.5f) * 0.1f);

        const auto w = vuro::balunda::cornerWeights (puck);
        auto sorted = w;
        std::sort (sorted.begin(), sorted.end(), std::greater<>());

        const auto before = slots;
        vuro::balunda::chooseCorners (slots, w);

        ASSERT_NE (slots[0], slots[1]);
        for (size_t k = 0; k < 2; ++k)
        {
            if (slots[k] != before[k])
            {
                ++moves;
                EXPECT_LT (w[(size_t) before[k]], sorted[1] + 1e-7f) << "step " << i;
                EXPECT_GE (w[(size_t) slots[k]], sorted[1] - 1e-7f) << "step " << i;
            }
        }
    }

    EXPECT_GT (moves, 10);
}
} // namespace
