/*
 * Checks the text given for a MIDI target id: ids 0 to 614 are the main rows, 615 to 618 the pad
 * axes, 100000 to 100006 the actions, and ids outside these give an empty string.
 */
#include "ProcessorFixture.h"

#include "params/MainParams.h"
#include "processor/MidiTargets.h"

#include <limits>

namespace
{
class MidiTargets : public vt::test::processor::ProcessorFixture
{
};

TEST_F (MidiTargets, AreNamedForNoticesAndMenus)
{
    const auto& p = *processor;
    constexpr int top = std::numeric_limits<int>::max();
    constexpr int bottom = std::numeric_limits<int>::min();

    // The empty cases sit on the range edges: 619 follows the last pad axis, 99999 precedes the
    // first action and 100007 follows the last. Taking 100000 from the lowest int would overflow,
    // so a range check must come first.
    const std::pair<int, const char*> cases[] = {
        { 314, "CUTOFF" },
        { 615, "WXYZ X" },
        { 616, "WXYZ Y" },
        { 617, "WXYZ Z" },
        { 618, "WXYZ W" },
        { 100000, "RANDOM" },
        { 100001, "NEXT PRESET" },
        { 100002, "PREVIOUS PRESET" },
        { 100003, "HOLD" },
        { 100004, "TIDE" },
        { 100005, "NEXT VARIATION" },
        { 100006, "PREVIOUS VARIATION" },
        { -1, "" },
        { 619, "" },
        { 700, "" },
        { 99999, "" },
        { 100007, "" },
        { 100009, "" },
        { top, "" },
        { bottom, "" },
    };
    for (const auto& [target, text] : cases)
        EXPECT_EQ (p.describeMidiTarget (target), juce::String (text)) << target;

    // Every row by its own name, in capitals; the same names as the parameter objects carry.
    for (int row = 0; row < VuroTorvellaProcessor::numParams; ++row)
    {
        const auto text = p.describeMidiTarget (row);
        ASSERT_EQ (text, vuro::torvella::getParamSpec (row).name.toUpperCase()) << row;
        // Two empty names would pass the comparison above, so emptiness is checked separately.
        ASSERT_TRUE (text.isNotEmpty()) << row;
        ASSERT_EQ (text, p.params[(size_t) row]->getName (100).toUpperCase()) << row;
    }
}

// Links store these ids plus one, so renumbering an action would make an existing link trigger a
// different one.
TEST (MidiActionNames, SevenActionsInTheirStoredOrder)
{
    const char* names[] = { "RANDOM", "NEXT PRESET", "PREVIOUS PRESET", "HOLD", "TIDE", "NEXT VARIATION", "PREVIOUS VARIATION" };
    ASSERT_EQ (vuro::midi::numActions, 7);
    for (int n = 0; n < 7; ++n)
    {
        EXPECT_EQ (VuroTorvellaProcessor::getMidiActionName (n), names[n]) << n;
        EXPECT_EQ (vuro::midi::actionTarget (n), 100000 + n);
    }

    // 100000 is RANDOM as a target id, but as an action number it is out of range.
    const int outside[] = { -1, 7, 100000, std::numeric_limits<int>::min() };
    for (int n : outside)
        EXPECT_TRUE (VuroTorvellaProcessor::getMidiActionName (n).isEmpty()) << n;
}
} // namespace
