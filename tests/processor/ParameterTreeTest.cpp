/*
 * Holds the host's parameters to the row table: a main row has to appear at its own index, as the
 * parameter type of its kind, with matching range, default, curve and text. The processor tests
 * start from a new ProcessorFixture processor and compare its parameter objects, its raw value
 * pointers and the value tree with getParamSpec. Further down, the value texts are checked
 * straight on the formatting functions and makeHostParameter on rows built by hand, with no
 * processor involved. Rows are addressed by plain table index throughout, so inserting or
 * reordering rows shifts what the numbers below point to.
 */
#include "ProcessorFixture.h"

#include "params/MainParams.h"
#include "processor/ParameterLayout.h"
#include "processor/ValueTexts.h"

#include <cmath>

namespace
{
using vt::test::processor::ProcessorFixture;
using vuro::ParamRow;
using vuro::torvella::getParamSpec;

/** The plain value a row's parameter starts at: the default, truncated for whole-number kinds
    and on or off for a toggle. */
float startValue (const ParamRow& row)
{
    switch (row.kind)
    {
        case ParamRow::continuous: return row.def;
        case ParamRow::toggle: return row.def >= 0.5f ? 1.0f : 0.0f;
        // The cast drops the fraction toward zero, so a default of 2.9 starts at 2 and one of -1.9
        // at -1.
        default: return (float) (int) row.def;
    }
}

TEST_F (ProcessorFixture, SixHundredNineteenParametersTheTableRowsThenThePadAxes)
{
    const auto& all = processor->getParameters();
    // 615 table rows plus four pad axes. This is an ASSERT because the loops below index up to
    // 618.
    ASSERT_EQ (all.size(), 619);

    for (int i = 0; i < 615; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (p, nullptr);
        // Index and id are tied together here: the other tests reach a parameter by its row number
        // alone, which holds only while the host order is the table order.
        ASSERT_EQ (p->paramID, getParamSpec (i).id) << "index " << i;
        ASSERT_EQ (p->getName (100), getParamSpec (i).name) << "index " << i;
        ASSERT_EQ (p->getParameterIndex(), i);
        // Compared as pointers: the processor's array has to hold the very object the host sees,
        // and the raw entry below the very atomic the tree updates. Equal values in separate
        // objects would not be enough.
        ASSERT_EQ (processor->params[(size_t) i], p);
        ASSERT_EQ (processor->raw[(size_t) i], processor->apvts.getRawParameterValue (p->paramID));
        // The tree keeps a normalised value, so its plain value may sit an ulp from the default.
        const auto& row = getParamSpec (i);
        // The tolerance is a millionth of the row's span, so a row spanning 1000 may be off by
        // 0.001.
        ASSERT_NEAR (processor->raw[(size_t) i]->load(), startValue (row), 1e-6f * (row.max - row.min)) << "index " << i;
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (p->getVersionHint(), 1);
    }

    const char* ids[] = { "padX", "padY", "padZ", "padW" };
    const char* names[] = { "WXYZ X", "WXYZ Y", "WXYZ Z", "WXYZ W" };
    const float defaults[] = { 0.5f, 0.5f, 0.0f, 0.0f };
    for (int k = 0; k < 4; ++k)
    {
        // The axes follow the last row directly, at 615 to 618.
        auto* axis = dynamic_cast<juce::AudioParameterFloat*> (all[615 + k]);
        ASSERT_NE (axis, nullptr);
        EXPECT_EQ (axis->paramID, ids[k]);
        EXPECT_EQ (axis->getName (100), names[k]);
        EXPECT_EQ (axis->range.start, 0.0f);
        EXPECT_EQ (axis->range.end, 1.0f);
        EXPECT_EQ (axis->range.skew, 1.0f);
        EXPECT_EQ (axis->range.interval, 0.0f);
        // AudioParameterFloat keeps its override of getDefaultValue private, so the call goes
        // through the base class. It returns a 0..1 position, which equals the plain default here
        // because the axis range is a linear 0..1.
        EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (axis)->getDefaultValue(), defaults[k]);
        EXPECT_EQ (axis->get(), defaults[k]);
        EXPECT_EQ (axis->getLabel(), "");
        EXPECT_EQ (axis->getVersionHint(), 1);
    }
}

TEST_F (ProcessorFixture, EveryRowGetsTheParameterOfItsKind)
{
    for (int i = 0; i < 615; ++i)
    {
        const auto& row = getParamSpec (i);
        auto* p = processor->params[(size_t) i];
        SCOPED_TRACE (row.id.toStdString());

        // Each case casts to the one class allowed for the kind. A wrong class gives null, and the
        // ASSERT ends the test before the pointer is used.
        switch (row.kind)
        {
            case ParamRow::continuous:
            {
                auto* f = dynamic_cast<juce::AudioParameterFloat*> (p);
                ASSERT_NE (f, nullptr);
                EXPECT_EQ (f->range.start, row.min);
                EXPECT_EQ (f->range.end, row.max);
                // An interval of 0 means no snapping: the host can set values between any steps.
                EXPECT_EQ (f->range.interval, 0.0f);
                EXPECT_EQ (f->get(), row.def);
                EXPECT_EQ (f->getLabel(), row.unit);

                // The middle of the knob shows the centre when it lies inside the range, and
                // the host parameter maps exactly as the program's knob positions do.
                if (row.min < row.centre && row.centre < row.max)
                    EXPECT_NEAR (f->convertFrom0to1 (0.5f), row.centre, 1e-3f * (row.max - row.min));
                else
                    EXPECT_EQ (f->range.skew, 1.0f);
                // The middle of the knob fixes only one point of the curve. These three positions
                // lie on both sides of it, so a curve that merely passes through the centre is
                // caught too.
                for (const float knob : { 0.1f, 0.37f, 0.8f })
                    EXPECT_NEAR (f->convertFrom0to1 (knob), vuro::torvella::fromKnob (i, knob), 1e-4f * (row.max - row.min));
                break;
            }
            case ParamRow::integer:
            {
                auto* n = dynamic_cast<juce::AudioParameterInt*> (p);
                ASSERT_NE (n, nullptr);
                // The table stores whole-number limits as floats; both ends and the default are
                // compared after truncation.
                EXPECT_EQ (n->getRange().getStart(), (int) row.min);
                EXPECT_EQ (n->getRange().getEnd(), (int) row.max);
                EXPECT_EQ (n->get(), (int) row.def);
                EXPECT_EQ (n->getLabel(), row.unit);
                EXPECT_EQ (n->getCurrentValueAsText(), juce::String ((int) row.def));
                break;
            }
            case ParamRow::toggle:
            {
                auto* b = dynamic_cast<juce::AudioParameterBool*> (p);
                ASSERT_NE (b, nullptr);
                // A toggle's float default counts as on from 0.5 upward.
                EXPECT_EQ (b->get(), row.def >= 0.5f);
                EXPECT_EQ (b->getLabel(), "");
                break;
            }
            case ParamRow::choice:
            {
                auto* c = dynamic_cast<juce::AudioParameterChoice*> (p);
                ASSERT_NE (c, nullptr);
                // The order counts as well as the words, since the default is an index into this
                // list.
                EXPECT_EQ (c->choices, row.choices);
                EXPECT_EQ (c->getIndex(), (int) row.def);
                EXPECT_EQ (c->getCurrentValueAsText(), row.choices[(int) row.def]);
                EXPECT_EQ (c->getLabel(), "");
                break;
            }
            default:
                // A kind added to the table lands here until it gets a case of its own.
                FAIL() << "unknown kind " << row.kind;
        }
    }
}

// With skew s, the middle of the knob falls at 0.5^(1/s) of the range. The 0.33333334 of row 350
// gives 0.5^3 = 0.125, an eighth of the way up; the 0.66025203 of row 388 gives about 0.35.
TEST_F (ProcessorFixture, SkewsPutTheCentreInTheMiddleOfTheKnob)
{
    struct Case
    {
        int row;
        float skew;
    };
    const Case cases[] = { { 314, 0.21955878f }, { 350, 0.33333334f }, { 388, 0.66025203f } };

    for (const auto& c : cases)
    {
        auto* f = dynamic_cast<juce::AudioParameterFloat*> (processor->params[(size_t) c.row]);
        ASSERT_NE (f, nullptr);
        EXPECT_FLOAT_EQ (f->range.skew, c.skew) << getParamSpec (c.row).id;
    }

    // A centre at the bottom of the range, or none, is linear.
    auto* level = dynamic_cast<juce::AudioParameterFloat*> (processor->params[293]);
    EXPECT_EQ (level->range.skew, 1.0f);

    // And the conversions themselves put the centre at the middle of the knob.
    for (const auto& c : cases)
        EXPECT_NEAR (processor->params[(size_t) c.row]->convertFrom0to1 (0.5f), getParamSpec (c.row).centre,
                     1.0e-4f * (getParamSpec (c.row).max - getParamSpec (c.row).min));
}

TEST_F (ProcessorFixture, PlainValuesSurviveTheTripThroughTheKnobExactly)
{
    // Every value a parameter can hold converts to a knob position and back unchanged, so an
    // undo that restores a value never drifts by an ulp (the drift would be written back as a
    // new change and lose the redo list).
    long drifted = 0;
    for (int row = 0; row < 615; ++row)
    {
        if (getParamSpec (row).kind != 0)
            continue;
        auto* p = processor->params[(size_t) row];
        // 4001 evenly spaced positions, both ends included.
        for (int k = 0; k <= 4000; ++k)
        {
            // The test value is itself made from a knob position, so it is one the parameter can
            // produce; an arbitrary float might have no exact position. The comparison after the
            // round trip is then exact, without tolerance.
            const float v = p->convertFrom0to1 ((float) k / 4000.0f);
            if (p->convertFrom0to1 (p->convertTo0to1 (v)) != v)
                ++drifted;
        }
    }
    // Counted over all swept rows and checked once, so a failure shows how widespread the drift is
    // instead of thousands of messages.
    EXPECT_EQ (drifted, 0);
}

// Plays the sequence in which drift would do harm: write, undo, let the tree catch up with the
// parameters, redo. If an undone row came back slightly different, copyState would record it as a
// new change, and the undo manager drops its redo list when a new change arrives.
TEST_F (ProcessorFixture, UndoingARollOfSkewedRowsKeepsTheRedoList)
{
    // The fixed seed rolls the same values on each run, so a failing round can be repeated.
    juce::Random random (0x5eed);
    for (int round = 0; round < 20; ++round)
    {
        VuroTorvellaProcessor::Values values {};
        // Begins with every row's present value, so that only the rows rolled below change.
        for (int row = 0; row < 615; ++row)
            values[(size_t) row] = processor->params[(size_t) row]->convertFrom0to1 (processor->params[(size_t) row]->getValue());
        for (int row = 413; row < 615; ++row)
            if (getParamSpec (row).kind == 0)
                values[(size_t) row] = vuro::torvella::fromKnob (row, random.nextFloat());

        processor->setValues (values, "RANDOM");
        ASSERT_TRUE (processor->undoManager.undo());
        processor->apvts.copyState();   // what the tree's own timer would write back
        EXPECT_TRUE (processor->undoManager.canRedo()) << "round " << round;
        // Leaves the rolled values in place, so the next round starts from them and its undo has
        // to restore arbitrary values, not defaults.
        ASSERT_TRUE (processor->undoManager.redo());
    }
}

TEST_F (ProcessorFixture, ContinuousParametersShowTheirValueTexts)
{
    // What the host and the views get through the parameter objects themselves.
    struct Case
    {
        int row;
        float value;
        const char* text;
    };
    // The same unit can read differently by row: 1500 ms on row 423 turns into seconds, and the
    // +0.5 of row 415 carries a sign.
    const Case cases[] = {
        { 314, 1400.0f, "1.40 kHz" },
        { 314, 12000.0f, "12.0 kHz" },
        { 314, 20.0f, "20 Hz" },
        { 388, 110.0f, "110.0 BPM" },
        { 376, -3.0f, "-3.0 dB" },
        { 318, -0.5f, "-50%" },
        { 423, 1500.0f, "1.50 s" },
        { 415, 0.5f, "+50%" },
    };

    for (const auto& c : cases)
    {
        auto* p = processor->params[(size_t) c.row];
        // getText expects a 0..1 position, so the plain value goes through the knob conversion
        // first and the text also depends on that trip being accurate.
        EXPECT_EQ (p->getText (p->convertTo0to1 (c.value), 32), c.text) << getParamSpec (c.row).id;
    }

    // Integer, toggle and choice rows keep the framework's texts.
    auto* unison = processor->params[348];
    EXPECT_EQ (unison->getText (unison->convertTo0to1 (3.0f), 32), "3");
    auto* voices = processor->params[347];
    EXPECT_EQ (voices->getCurrentValueAsText(), getParamSpec (347).choices[6]);
    auto* hold = processor->params[352];
    // Compared with a throwaway parameter that is switched on, so the framework's own word for
    // "on" is not written into the test.
    EXPECT_EQ (hold->getText (1.0f, 32), juce::AudioParameterBool ({ "x", 1 }, "x", true).getCurrentValueAsText());
}

//==============================================================================
// Value texts, case by case.

struct TextCase
{
    // Selects the table row and is also passed on by itself, because the text depends on the index
    // as well as on the row's fields.
    int row;
    // A plain value in the row's unit, not a knob position.
    float value;
    const char* text;
};

class MainRowTexts : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (MainRowTexts, ReadAsThePanelShowsThem)
{
    const auto& c = GetParam();
    // Calls the formatter directly: values that sit exactly on a rounding tie, such as 20.5, would
    // not be certain to survive a knob conversion.
    EXPECT_EQ (vuro::torvella::paramValueText (getParamSpec (c.row), c.row, c.value), c.text)
        << getParamSpec (c.row).id << " at " << c.value;
}

/** Case names that say which row and value they check. */
std::string caseName (const ::testing::TestParamInfo<TextCase>& info)
{
    const auto& c = info.param;
    // The same row occurs in several cases and GoogleTest demands unique names, hence the running
    // index after the id.
    auto name = getParamSpec (c.row).id + "_" + juce::String (info.index);
    return name.toStdString();
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase. Without it, a failing case would be printed as raw bytes.
void PrintTo (const TextCase& c, std::ostream* os)
{
    *os << getParamSpec (c.row).id << " at " << c.value << " -> \"" << c.text << "\"";
}

// The unit is chosen before rounding, so 999.6 stays in hertz and reads "1000 Hz", and 9999
// becomes 9.999 and reads "10.00 kHz". For percentages, 0.355f times 100 rounds to exactly 35.5 in
// single precision and goes to the even 36; in double precision it would stay just below 35.5 and
// read 35%.
INSTANTIATE_TEST_SUITE_P (ByUnit, MainRowTexts, ::testing::Values (
    // Hz: kHz from exactly 1000, two decimals below 10 kHz, one above; whole hertz below.
    TextCase { 314, 1400.0f, "1.40 kHz" },
    TextCase { 314, 12000.0f, "12.0 kHz" },
    TextCase { 314, 700.0f, "700 Hz" },
    TextCase { 314, 999.6f, "1000 Hz" },
    TextCase { 314, 1000.0f, "1.00 kHz" },
    TextCase { 314, 9999.0f, "10.00 kHz" },
    TextCase { 314, 10000.0f, "10.0 kHz" },
    TextCase { 314, 20.5f, "20 Hz" },
    TextCase { 314, 21.5f, "22 Hz" },
    // ms: main rows never switch to seconds; halves go to the even neighbour.
    TextCase { 350, 250.0f, "250 ms" },
    TextCase { 350, 2000.0f, "2000 ms" },
    TextCase { 350, 250.5f, "250 ms" },
    TextCase { 350, 251.5f, "252 ms" },
    TextCase { 332, 0.5f, "0 ms" },
    // s: two decimals below 10, one from 10.
    TextCase { 372, 4.0f, "4.00 s" },
    TextCase { 372, 12.0f, "12.0 s" },
    TextCase { 372, 9.994f, "9.99 s" },
    // BPM and dB.
    TextCase { 388, 110.0f, "110.0 BPM" },
    TextCase { 388, 40.0f, "40.0 BPM" },
    TextCase { 376, -3.0f, "-3.0 dB" },
    TextCase { 376, 2.0f, "+2.0 dB" },
    TextCase { 376, 0.0f, "0.0 dB" },
    // Everything else: a percentage up to a maximum of 2, formed in single precision.
    TextCase { 293, 0.355f, "36%" },
    TextCase { 293, 0.125f, "12%" },
    TextCase { 293, 0.375f, "38%" },
    TextCase { 318, -0.5f, "-50%" },
    TextCase { 318, 0.5f, "50%" },
    TextCase { 375, 2.0f, "200%" },
    TextCase { 410, 1.25f, "125%" },
    TextCase { 295, 0.07f, "7%" },
    TextCase { 320, 1.0f, "100%" },
    TextCase { 379, 0.5f, "50%" },
    // ... and two plain decimals above it.
    TextCase { 291, 1.5f, "1.50" }), caseName);

// A suite of its own, which also lets the ByUnit prefix be used a second time.
class WindRowTexts : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (WindRowTexts, ReadAsThePanelShowsThem)
{
    const auto& c = GetParam();
    EXPECT_EQ (vuro::torvella::paramValueText (getParamSpec (c.row), c.row, c.value), c.text)
        << getParamSpec (c.row).id << " at " << c.value;
}

// Zero takes no plus sign in any signed format. Seconds made from milliseconds keep two decimals
// even above 10, so 20000 reads "20.00 s", whereas row 372 shows 12 s as "12.0 s". The sums in the
// row column give 567 and 487.
INSTANTIATE_TEST_SUITE_P (ByUnit, WindRowTexts, ::testing::Values (
    // ms: seconds from 1000 on.
    TextCase { 423, 1500.0f, "1.50 s" },
    TextCase { 423, 1000.0f, "1.00 s" },
    TextCase { 423, 999.0f, "999 ms" },
    TextCase { 423 + 48 * 3, 250.0f, "250 ms" },
    TextCase { 449, 20000.0f, "20.00 s" },
    // st: signed, two decimals.
    TextCase { 427, 12.0f, "+12.00 st" },
    TextCase { 427, 0.0f, "0.00 st" },
    TextCase { 427, -7.5f, "-7.50 st" },
    // ct: signed whole cents.
    TextCase { 428, -7.0f, "-7 ct" },
    TextCase { 428, 7.0f, "+7 ct" },
    TextCase { 428, 0.0f, "0 ct" },
    // A bipolar amount without unit: a signed percentage.
    TextCase { 415, 0.5f, "+50%" },
    TextCase { 415, -0.25f, "-25%" },
    TextCase { 415, 0.0f, "0%" },
    TextCase { 439 + 48, 1.0f, "+100%" },
    // Anything else as the main rows: unsigned percentages, hertz.
    TextCase { 414, 0.8f, "80%" },
    TextCase { 436, 2400.0f, "2.40 kHz" },
    TextCase { 452, 5.5f, "5.50 Hz" },
    TextCase { 452, 50.0f, "50 Hz" },
    TextCase { 605, 0.5f, "50%" },
    TextCase { 606, 1.0f, "100%" }), caseName);

TEST (ValueTexts, FormatReadsOnlyTheUnitAndTheMaximum)
{
    struct Case
    {
        const char* unit;
        float min, max;
        float value;
        const char* text;
    };
    // The limit for percentages shows in two cases: a maximum of 2 turns 1.5 into "150%", a
    // maximum of 3 gives plain decimals. A minimum of -1 adds no sign, and an unknown unit such as
    // "wave" is left out of the text.
    const Case cases[] = {
        { "x", 0.0f, 4.0f, 1.5f, "x 1.50" },
        { "Hz", 0.0f, 20.0f, 5.5f, "5.50 Hz" },
        { "Hz", 0.0f, 20.0f, 10.0f, "10 Hz" },
        { "", 0.0f, 10.0f, 3.14159f, "3.14" },
        { "", -1.0f, 2.0f, 1.5f, "150%" },
        { "wave", 0.0f, 3.0f, 2.0f, "2.00" },
        { "HZ", 20.0f, 20000.0f, 1500.0f, "1500.00" },   // units compare exactly, case included
        { "ms", 0.0f, 2.0f, 1.0f, "1 ms" },
    };

    for (const auto& c : cases)
    {
        ParamRow row;
        row.unit = c.unit;
        row.min = c.min;
        row.max = c.max;
        // formatValue gets no row index, so the rules that depend on the index cannot take part
        // here.
        EXPECT_EQ (vuro::torvella::formatValue (row, c.value), c.text) << c.unit << " " << c.value;
    }
}

TEST (ValueTexts, AValueThatIsNotANumberShowsTheDefault)
{
    for (const int index : { 314, 350, 423, 415 })
    {
        const auto& row = getParamSpec (index);
        // Taken from the formatter itself, so the test stays valid when a default in the table
        // changes.
        const auto expected = vuro::torvella::paramValueText (row, index, row.def);
        EXPECT_EQ (vuro::torvella::paramValueText (row, index, std::nanf ("")), expected);
        EXPECT_EQ (vuro::torvella::paramValueText (row, index, INFINITY), expected);
    }
}

TEST (HostParameters, DefaultsOfEachKindFromRowsOfAnyShape)
{
    // Fills in the choices whatever the kind, and leaves the centre as ParamRow sets it.
    auto rowOf = [] (int kind, float min, float max, float def)
    {
        ParamRow row;
        row.id = "test";
        row.name = "TEST";
        row.kind = kind;
        row.min = min;
        row.max = max;
        row.def = def;
        row.choices = { "A", "B", "C", "D" };
        return row;
    };

    const auto onAtHalf = rowOf (ParamRow::toggle, 0.0f, 1.0f, 0.5f);
    const auto offBelow = rowOf (ParamRow::toggle, 0.0f, 1.0f, 0.49f);
    // A cast to a reference throws on the wrong class, which fails the test without a separate
    // null check.
    EXPECT_TRUE (dynamic_cast<juce::AudioParameterBool&> (*vuro::torvella::makeHostParameter (onAtHalf, 0)).get());
    EXPECT_FALSE (dynamic_cast<juce::AudioParameterBool&> (*vuro::torvella::makeHostParameter (offBelow, 0)).get());

    const auto integer = rowOf (ParamRow::integer, -24.0f, 24.9f, -12.0f);
    auto made = vuro::torvella::makeHostParameter (integer, 0);
    // Refers into the object that made holds, so made has to outlive it.
    auto& n = dynamic_cast<juce::AudioParameterInt&> (*made);
    EXPECT_EQ (n.getRange().getStart(), -24);
    EXPECT_EQ (n.getRange().getEnd(), 24);
    EXPECT_EQ (n.get(), -12);

    // Negative fractions tell truncation from rounding down: -3.7 gives -3 and -1.9 gives -1,
    // where a floor would give -4 and -2.
    const auto truncatedDefault = rowOf (ParamRow::integer, -3.7f, 3.7f, -1.9f);
    auto madeTruncated = vuro::torvella::makeHostParameter (truncatedDefault, 0);
    auto& t = dynamic_cast<juce::AudioParameterInt&> (*madeTruncated);
    EXPECT_EQ (t.getRange().getStart(), -3);
    EXPECT_EQ (t.getRange().getEnd(), 3);
    EXPECT_EQ (t.get(), -1);

    const auto choice = rowOf (ParamRow::choice, 0.0f, 3.0f, 2.9f);
    auto madeChoice = vuro::torvella::makeHostParameter (choice, 0);
    // 2.9 is cut to index 2, "C"; rounding would have picked "D".
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (*madeChoice).getIndex(), 2);
    EXPECT_EQ (madeChoice->getCurrentValueAsText(), "C");

    // A continuous row whose centre is outside its range, or at its edge, stays linear.
    auto edge = rowOf (ParamRow::continuous, 0.0f, 10.0f, 1.0f);
    // A centre equal to the maximum has no usable skew: the formula divides log(0.5) by the log of
    // the centre's share of the range, and log(1) is 0.
    edge.centre = 10.0f;
    auto madeEdge = vuro::torvella::makeHostParameter (edge, 0);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat&> (*madeEdge).range.skew, 1.0f);
}
} // namespace
