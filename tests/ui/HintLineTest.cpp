/*
 * Checks the one-line hint that tells the player why a setting has no audible effect or what to do
 * next. hint::text reads a Facts value: a callback that gives a row's value, plus a few facts such
 * as whether notes were played and which lane is being recorded. Its rules have an order, and the
 * first that applies supplies the text. A table tries the rules with chosen settings, and a loop
 * over the LFO targets covers the rule for parts that are switched off.
 */
#include "params/Destinations.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "ui/editor/HintLine.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
namespace hint = vuro::torvella::ui::hint;
namespace row = vuro::torvella::row;

/** A sound in which no rule applies: notes played, OSC 1 up, OUT up, SEQ off with TRIG off,
    no recording, BALUNDA off, every LFO off. Each case changes a few rows or facts. */
struct HintCase
{
    const char* what;
    std::map<int, float> rows;
    bool notesPlayed = true;
    // -1 is no recording; otherwise the lane number, counted from 0.
    int recLane = -1;
    int shownLane = 0;
    bool anyShore = false;
    const char* text;
};

class HintRules : public ::testing::TestWithParam<HintCase>
{
};

TEST_P (HintRules, TheFirstRuleThatAppliesIsTheHint)
{
    const auto& c = GetParam();
    // The quiet sound each case starts from; the case's own rows are laid over it, so a case can
    // turn osc1Level down again by listing it.
    std::map<int, float> rows { { row::osc1Level, 0.8f }, { row::output, 0.0f } };
    for (auto [r, v] : c.rows)
        rows[r] = v;

    hint::Facts facts;
    // A row not listed reads as 0, which is what leaves the switches off. The lambda holds rows by
    // reference, so rows must outlive the call to hint::text.
    facts.value = [&rows] (int r) { return rows.count (r) ? rows.at (r) : 0.0f; };
    facts.notesPlayed = c.notesPlayed;
    facts.recLane = c.recLane;
    facts.shownLane = c.shownLane;
    facts.anyShore = c.anyShore;
    EXPECT_EQ (hint::text (facts), juce::String (c.text)) << c.what;
}

// Many cases pair a setting that hints with a near one that does not: OUT hints at -23.5 but not
// at -23. A level of 0.01 still counts as down. In the REC cases lane 0 records while lane 1 is
// shown, and the DEST of lane 1 decides. Target 11 is SCAN 3 and 17 is HEAT AMOUNT, each heard
// only with its part switched on.
INSTANTIATE_TEST_SUITE_P (
    Cases, HintRules,
    ::testing::Values (
        HintCase { "nothing to say", {}, true, -1, 0, false, "" },
        HintCase { "no note yet", {}, false, -1, 0, false, "NO NOTES YET  |  PLAY ONE, OR DOUBLE-CLICK THE MELT (HOLD)" },
        HintCase { "no note yet but HOLD on", { { row::hold, 1.0f } }, false, -1, 0, false, "" },
        HintCase { "every source down", { { row::osc1Level, 0.01f } }, true, -1, 0, false,
                   "EVERY OSCILLATOR LEVEL IS DOWN  |  NOTHING GOES INTO THE FILTER" },
        HintCase { "sources down wins over OUT and TRIG", { { row::osc1Level, 0.0f }, { row::output, -24.0f }, { row::trig, 1.0f } },
                   true, -1, 0, false, "EVERY OSCILLATOR LEVEL IS DOWN  |  NOTHING GOES INTO THE FILTER" },
        HintCase { "a wave level counts only with WAVES on", { { row::osc1Level, 0.0f }, { row::wave4Level, 0.5f } }, true, -1, 0,
                   false, "EVERY OSCILLATOR LEVEL IS DOWN  |  NOTHING GOES INTO THE FILTER" },
        HintCase { "WAVES on with a level up is a source",
                   { { row::osc1Level, 0.0f }, { row::wave4Level, 0.5f }, { row::wavesOn, 1.0f } }, true, -1, 0, false, "" },
        HintCase { "NOISE alone is a source", { { row::osc1Level, 0.0f }, { row::noise, 0.2f } }, true, -1, 0, false, "" },
        HintCase { "OUT down", { { row::output, -23.5f } }, true, -1, 0, false, "OUT IS ALL THE WAY DOWN" },
        HintCase { "OUT at -23 is not down", { { row::output, -23.0f } }, true, -1, 0, false, "" },
        HintCase { "TRIG without SEQ", { { row::trig, 2.0f } }, true, -1, 0, false, "TRIG IS ON BUT SEQ IS OFF  |  NOTHING STRIKES" },
        HintCase { "TRIG with SEQ", { { row::trig, 2.0f }, { row::seqOn, 1.0f } }, true, -1, 0, false, "" },
        HintCase { "REC follows the shown lane: lane 2 goes nowhere", { { row::laneDest (0), 3.0f } }, true, 0, 1, false,
                   "REC  |  THIS LANE GOES NOWHERE" },
        HintCase { "REC on a lane with a DEST", { { row::laneDest (1), 3.0f } }, true, 0, 1, false, "" },
        HintCase { "BALUNDA without shores", { { row::balundaOn, 1.0f } }, true, -1, 0, false,
                   "BALUNDA ON, NO SHORES YET  |  CLICK B TO TAKE A PRESET" },
        HintCase { "BALUNDA with a shore", { { row::balundaOn, 1.0f } }, true, -1, 0, true, "" },
        HintCase { "an LFO on SCAN 3 with WAVES off", { { row::lfo1On, 1.0f }, { row::lfo1Target, 11.0f } }, true, -1, 0, false,
                   "LFO 1 MOVES SCAN 3  |  WAVES IS OFF, SO NOTHING IS HEARD" },
        HintCase { "an LFO on SCAN 3 with WAVES on", { { row::lfo1On, 1.0f }, { row::lfo1Target, 11.0f }, { row::wavesOn, 1.0f } },
                   true, -1, 0, false, "" },
        HintCase { "the first such LFO speaks",
                   { { row::lfo2On, 1.0f }, { row::lfo2Target, 17.0f }, { row::lfo4On, 1.0f }, { row::lfo4Target, 11.0f } }, true, -1,
                   0, false, "LFO 2 MOVES HEAT AMOUNT  |  HEAT IS OFF, SO NOTHING IS HEARD" },
        HintCase { "an LFO on CUTOFF never hints", { { row::lfo1On, 1.0f }, { row::lfo1Target, 0.0f } }, true, -1, 0, false, "" },
        HintCase { "an LFO that is off never hints", { { row::lfo1Target, 11.0f } }, true, -1, 0, false, "" }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });

TEST (HintLfoRule, AnLfoMovingAPartThatIsOffNamesTheLfoTheRowAndThePart)
{
    // Every LFO target whose part has a switch of its own, with that switch off: LFO 3 says so.
    int found = 0;
    for (int t = 0; t < vuro::torvella::kNumLfoTargets; ++t)
    {
        // t is the position in the target table, which is what the LFO's row holds; index is the
        // parameter row that target moves, and partOf works from that.
        const int target = vuro::torvella::kLfoTargets[(size_t) t].index;
        const auto part = vuro::torvella::partOf (target);
        if (! juce::StringArray { "WAVES", "FEEDBACK", "HEAT", "TAPS", "ECHO", "SPACE" }.contains (part))
            continue;
        ++found;

        // The 0.7 shows that the target value is cut down, not rounded: 2.7 must still mean target
        // 2. The part's switch is not listed and so reads as off, and osc1Level at 0.8 keeps the
        // rule about levels being down from answering instead.
        std::map<int, float> rows { { row::osc1Level, 0.8f }, { row::lfo3On, 1.0f }, { row::lfo3Target, (float) t + 0.7f } };
        hint::Facts facts;
        facts.value = [&rows] (int r) { return rows.count (r) ? rows.at (r) : 0.0f; };
        facts.notesPlayed = true;
        EXPECT_EQ (hint::text (facts), "LFO 3 MOVES " + vuro::torvella::getParamSpec (target).name.toUpperCase() + "  |  " + part
                                           + " IS OFF, SO NOTHING IS HEARD");
    }
    // Guards against a loop that skips its targets and passes without checking one.
    EXPECT_GT (found, 5);
}
} // namespace
