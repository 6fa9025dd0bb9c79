/*
 * Checks the marks that show, on a knob, toggle or combo box, where the value being heard differs
 * from the control's own. A freshness test on millisecond stamps decides whether the heard value
 * counts at all; small functions then turn the heard and own values into a mark, and the put
 * functions store it on the control, where the drawing code reads it.
 */
#include "EditorFixture.h"

#include "ui/editor/ComponentProperties.h"
#include "ui/look/ControlProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vt::test;
namespace heard = vuro::torvella::ui::heard;
namespace property = vuro::torvella::property;

namespace
{
TEST (HeardMarks, ShownValuesAreFreshFor399MillisecondsAcrossTheCountersWrap)
{
    // The age is now minus stamped in unsigned 32-bit arithmetic, so it survives the wrap: 5 -
    // 0xfffffff0 is 21 ms, still fresh, and 400 - 0xfffffff0 is 416 ms, too old.
    const struct
    {
        juce::uint32 now, stamped;
        bool fresh;
    } cases[] = {
        { 1000, 1000, true }, { 1399, 1000, true }, { 1400, 1000, false }, { 5, 0xfffffff0u, true },
        { 400, 0xfffffff0u, false }, { 999, 1000, false },   // a stamp from the future is 2^32 - 1 ms old
    };
    for (const auto& c : cases)
        EXPECT_EQ (VuroTorvellaProcessor::shownFreshAt (c.now, c.stamped), c.fresh) << c.now << " " << c.stamped;
}

TEST (HeardMarks, AKnobIsMarkedWhereItsHeardPositionStrays)
{
    // A mark appears once the two positions differ by about 0.004 either way: 0.5039 against 0.5
    // is left alone, 0.5041 is marked. A heard value that is not a number gives no mark.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        bool fresh;
        double heard, own;
        bool marked;
    } cases[] = {
        { true, 0.5, 0.5, false },    { true, 0.5039, 0.5, false }, { true, 0.5041, 0.5, true }, { true, 0.2, 0.8, true },
        { true, 0.4959, 0.5, true }, { false, 0.2, 0.8, false },  { true, nan, 0.5, false },   { true, 1.0, 0.0, true },
    };
    for (const auto& c : cases)
    {
        const auto mark = heard::knobMark (c.fresh, c.heard, c.own);
        EXPECT_EQ (mark.has_value(), c.marked) << c.heard << " " << c.own;
        if (mark)
        {
            EXPECT_DOUBLE_EQ (*mark, c.heard);
        }
    }

    // An existing mark counts as changed only when it moves by about 0.0015: 0.3 to 0.3014 is
    // ignored, 0.3016 is not. Appearing or going away is a change in itself.
    const struct
    {
        std::optional<double> before, after;
        bool changed;
    } moves[] = {
        { std::nullopt, std::nullopt, false }, { std::nullopt, 0.3, true }, { 0.3, std::nullopt, true },
        { 0.3, 0.3014, false },                { 0.3, 0.3016, true },       { 0.3, 0.2984, true },
    };
    for (const auto& m : moves)
        EXPECT_EQ (heard::knobMarkChanged (m.before, m.after), m.changed);
}

TEST (HeardMarks, AToggleIsMarkedWithItsHeardStateWhereItDiffers)
{
    // The optional has three states: no value means no mark, while false is a mark saying the
    // heard state is off. 0.5 already counts as on and 0.49 as off.
    const struct
    {
        bool fresh;
        float heard, own;
        std::optional<bool> mark;
    } cases[] = {
        { true, 1.0f, 0.0f, true },  { true, 0.0f, 1.0f, false }, { true, 1.0f, 1.0f, std::nullopt },
        { true, 0.5f, 0.0f, true },  { true, 0.49f, 0.0f, std::nullopt }, { false, 1.0f, 0.0f, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (heard::toggleMark (c.fresh, c.heard, c.own), c.mark) << c.heard << " " << c.own;
}

TEST (HeardMarks, AComboIsMarkedWhereTheNearestChoicesDiffer)
{
    // The heard value is rounded before the comparison: 2.4 is still choice 2, 2.6 is choice 3.
    // Unlike on a knob, a value that is not a number is marked.
    const struct
    {
        bool fresh;
        float heard, own;
        bool mark;
    } cases[] = {
        { true, 2.0f, 2.0f, false }, { true, 2.4f, 2.0f, false }, { true, 2.6f, 2.0f, true },
        { true, 0.0f, 7.0f, true },  { false, 0.0f, 7.0f, false }, { true, std::nanf (""), 0.0f, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (heard::comboMark (c.fresh, c.heard, c.own), c.mark) << c.heard << " " << c.own;
    EXPECT_EQ (heard::choiceIndex (std::numeric_limits<float>::infinity()), -1);
    EXPECT_EQ (heard::choiceIndex (3.4f), 3);
}

TEST (HeardMarks, MarksAreWrittenOnlyWhenTheyChangeAndTakenAwayWhenNone)
{
    juce::Slider knob;
    EXPECT_FALSE (heard::putKnobMark (knob, std::nullopt));
    EXPECT_TRUE (heard::putKnobMark (knob, 0.25));
    EXPECT_EQ (heard::knobMarkOf (knob), 0.25);
    EXPECT_EQ (property::heardPosition (knob), 0.25f);   // what the knob drawing reads
    EXPECT_FALSE (heard::putKnobMark (knob, 0.25));
    EXPECT_TRUE (heard::putKnobMark (knob, std::nullopt));
    EXPECT_FALSE (knob.getProperties().contains (property::heard));

    juce::TextButton toggle;
    EXPECT_TRUE (heard::putToggleMark (toggle, true));
    EXPECT_EQ (property::heardState (toggle), true);
    EXPECT_FALSE (heard::putToggleMark (toggle, true));
    EXPECT_TRUE (heard::putToggleMark (toggle, false));
    EXPECT_EQ (vuro::torvella::LookAndFeel::shownOn (toggle), false);
    EXPECT_TRUE (heard::putToggleMark (toggle, std::nullopt));

    juce::ComboBox box;
    // On a fresh box even false counts as a change, since no mark was stored before.
    EXPECT_TRUE (heard::putComboMark (box, false));
    EXPECT_FALSE (property::heardDiffers (box));
    EXPECT_TRUE (heard::putComboMark (box, true));
    EXPECT_TRUE (property::heardDiffers (box));
    EXPECT_FALSE (heard::putComboMark (box, true));
}

TEST (HeardMarks, AComboShowsATextWithoutSelectingAnything)
{
    juce::ComboBox box;
    box.addItem ("SINE", 1);
    box.addItem ("SQUARE", 2);
    box.setSelectedId (1, juce::dontSendNotification);
    heard::showComboText (box, "SQUARE");
    EXPECT_EQ (heard::shownComboText (box), "SQUARE");
    // Reads the stored id, because getSelectedId returns 0 while the shown text differs from the
    // selected item's.
    EXPECT_EQ ((int) box.getSelectedIdAsValue().getValue(), 1);   // the selection itself stays
    heard::showComboText (box, "SINE");
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (box.getSelectedItemIndex(), 0);
}
} // namespace
