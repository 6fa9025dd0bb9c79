/*
 * Tests the menu that links MIDI controllers to a target, first for a single control and then for
 * the four pad axes together. The table-driven tests put the processor's one MIDI map into a known
 * state, build the menu as text lines or play a chosen item id, and then look at what is left
 * behind: learn target, links, lane destination, map file and status line. The number in brackets
 * in a menu line is the id that the choosing function takes, which ties the two halves together.
 * One map serves all cases of a test, so each case clears the links before it sets its own.
 */
#include "EditorFixture.h"
#include "MenuSketch.h"

#include "params/Destinations.h"
#include "params/MainRows.h"
#include "processor/MidiMap.h"
#include "ui/editor/MidiMenu.h"

#include <gtest/gtest.h>

using namespace vt::test;
namespace row = vuro::torvella::row;
namespace ui = vuro::torvella::ui;
using vuro::MidiMap;

namespace
{
// The first of the pad axis targets 615 to 618, which stand in the order X, Y, Z, W.
constexpr int kPadX = 615;
constexpr int kNextPreset = 100001;

class MidiMenu : public EditorFixture
{
protected:
    MidiMenu()
    {
        // Lane 2 plays CUTOFF, the others nothing.
        for (int lane = 0; lane < row::numLanes; ++lane)
            setPlain (row::laneDest (lane), 0.0f);
        // Lane indices start at 0 while the menu counts from 1, so index 1 is the LANE 2 that
        // carries the tick in cutoff's menu.
        setPlain (row::laneDest (1), (float) vuro::torvella::findDest ("CUTOFF"));
    }

    MidiMap& map() { return *processor->midiMap; }

    // A slot holds the target plus one, so that 0 can mean free: target 615 is stored as 616. The
    // slot follows from channel and CC together, so a second link on the same pair replaces the
    // first.
    void link (int channel, int cc, int target) { map().links[(size_t) MidiMap::slotOf (channel, cc)] = target + 1; }

    int linksOf (int target)
    {
        // Looks for target + 1, the form link() stores, so cleared slots holding 0 are not counted
        // for any target from 0 up.
        int n = 0;
        for (auto& slot : map().links)
            n += slot.load() == target + 1 ? 1 : 0;
        return n;
    }

    /** The links the map's file holds now, read back by a second map. */
    std::vector<MidiMap::Link> fileLinks() const
    {
        // Shares the targets and the folder with the processor's map but not its links, so the
        // result shows what reached the disk rather than what is in memory.
        MidiMap reread (processor->midiMap->targets, processor->midiMap->folder);
        reread.loadDefault();
        return reread.getLinks();
    }

    ui::StatusLine collect()
    {
        // The function writes into this fixture's list, so it must not be called after the test
        // has ended. Texts add up until a case clears the list.
        return [this] (const juce::String& text) { said.add (text); };
    }

    juce::StringArray said;
};

TEST_F (MidiMenu, EachTargetsMenuHasItsSectionsItemsAndTicks)
{
    const struct
    {
        const char* what;
        int target;
        bool linked;     // linked on channel 3 CC 20 and channel 2 CC 74
        bool learning;   // a learn armed for another target
        juce::StringArray lines;
    } cases[] = {
        { "a knob lanes can move", row::cutoff, false, false,
          { "## CUTOFF  |  DID ADURO", "[10] SEND TO LANE 1   (now: OFF)", "[11] SEND TO LANE 2   (now: CUTOFF) (v)",
            "[12] SEND TO LANE 3   (now: OFF)", "[13] SEND TO LANE 4   (now: OFF)", "---", "## CUTOFF  |  MIDI",
            "[1] MIDI LEARN  -  then move a knob or fader on your controller" } },
        { "linked twice, a learn armed elsewhere", row::cutoff, true, true,
          { "## CUTOFF  |  DID ADURO", "[10] SEND TO LANE 1   (now: OFF)", "[11] SEND TO LANE 2   (now: CUTOFF) (v)",
            "[12] SEND TO LANE 3   (now: OFF)", "[13] SEND TO LANE 4   (now: OFF)", "---", "## CUTOFF  |  MIDI",
            "[1] MIDI LEARN  -  then move a knob or fader on your controller", "[2] FORGET MIDI  (CC 74, channel 2)",
            "[3] CANCEL MIDI LEARN" } },
        { "a row no lane moves", row::hold, true, false,
          { "## HOLD  |  MIDI", "[1] MIDI LEARN  -  then move a knob or fader on your controller",
            "[2] FORGET MIDI  (CC 74, channel 2)" } },
        { "a pad axis", kPadX, false, true,
          { "## WXYZ X  |  MIDI", "[1] MIDI LEARN  -  then move a knob or fader on your controller", "[3] CANCEL MIDI LEARN" } },
        { "a MIDI action", kNextPreset, false, false,
          { "## NEXT PRESET  |  MIDI", "[1] MIDI LEARN  -  then move a knob or fader on your controller" } },
    };

    for (const auto& c : cases)
    {
        for (auto& slot : map().links)
            slot = 0;
        if (c.linked)
        {
            // Two links on one target still give a single FORGET line, and it names channel 2 CC
            // 74 although channel 3 CC 20 is written first.
            link (3, 20, c.target);
            link (2, 74, c.target);
        }
        // -1 means that no learn is armed. No case builds resonance's own menu, so CANCEL has to
        // appear for a target that is not itself waiting.
        map().learnTarget = c.learning ? row::resonance : -1;

        EXPECT_EQ (sketchMenu (ui::buildMidiMenu (*processor, c.target)), c.lines) << c.what;
    }
}

TEST_F (MidiMenu, ChoicesLearnForgetCancelAndSend)
{
    const struct
    {
        const char* what;
        // 1 learns, 2 forgets, 3 cancels, and 10 plus the lane index sends to a lane. With four
        // lanes 13 is the last of these, so 14 must do nothing.
        int id;
        bool blockFile;      // the map's file cannot be written
        int learnAfter;      // the learn target after the choice
        int linksAfter;      // cutoff's links after the choice
        int lane2Dest;       // lane 1's DEST after the choice (lane index 0)
        const char* status;  // nullptr: nothing said
    } cases[] = {
        { "learn", 1, false, row::cutoff, 2, 0, "MIDI LEARN  |  CUTOFF  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER" },
        { "forget", 2, false, row::resonance, 0, 0, "MIDI  |  CUTOFF  |  FORGOTTEN" },
        { "forget, file not writable", 2, true, row::resonance, 0, 0,
          "MIDI  |  CUTOFF  |  FORGOTTEN FOR NOW  |  THE MIDI MAP FILE CANNOT BE WRITTEN" },
        { "cancel", 3, false, -1, 2, 0, "MIDI LEARN  |  CANCELLED" },
        { "send to lane 1", 10, false, row::resonance, 2, vuro::torvella::findDest ("CUTOFF"), nullptr },
        { "dismissed", 0, false, row::resonance, 2, 0, nullptr },
        { "no such item", 5, false, row::resonance, 2, 0, nullptr },
        { "past the lanes", 14, false, row::resonance, 2, 0, nullptr },
    };

    for (const auto& c : cases)
    {
        for (auto& slot : map().links)
            slot = 0;
        link (3, 20, row::cutoff);
        link (2, 74, row::cutoff);
        // Resonance holds both a link and the armed learn, so a forget that clears too much, or a
        // choice that wrongly touches the learn, shows up below.
        link (1, 1, row::resonance);
        map().learnTarget = row::resonance;
        setPlain (row::laneDest (0), 0.0f);
        // The blocked case leaves a directory at this path, hence the recursive delete. It also
        // means that a file found after the choice was written by that choice.
        map().defaultFile().deleteRecursively();
        if (c.blockFile)
        {
            // A directory in the file's place makes writing fail, while the links in memory can
            // still go: the case expects 0 links and the FOR NOW text.
            ASSERT_TRUE (map().defaultFile().createDirectory());
        }
        said.clear();

        ui::midiMenuChosen (*processor, row::cutoff, c.id, collect());

        EXPECT_EQ (map().learnTarget.load(), c.learnAfter) << c.what;
        EXPECT_EQ (linksOf (row::cutoff), c.linksAfter) << c.what;
        EXPECT_EQ (linksOf (row::resonance), 1) << c.what << ": other links stay";
        EXPECT_EQ ((int) plain (row::laneDest (0)), c.lane2Dest) << c.what;
        // Comparing the whole list also catches a message said twice.
        EXPECT_EQ (said, c.status == nullptr ? juce::StringArray() : juce::StringArray (c.status)) << c.what;

        if (c.id == 2 && ! c.blockFile)
        {
            // Both cutoff links are gone from the file and resonance's link is still in it, so
            // forgetting saves the remaining map and not just the change in memory.
            EXPECT_EQ (fileLinks(), (std::vector<MidiMap::Link> { { 1, 1, row::resonance } })) << c.what;
        }
    }
    map().defaultFile().deleteRecursively();
}

TEST_F (MidiMenu, AnEmptyStatusFunctionStillActs)
{
    ui::midiMenuChosen (*processor, row::cutoff, 1, {});
    EXPECT_EQ (map().learnTarget.load(), row::cutoff);
    // Cancels the learn that the first choice armed, so the two calls must stay in this order.
    ui::midiMenuChosen (*processor, row::cutoff, 3, {});
    EXPECT_EQ (map().learnTarget.load(), -1);
}

TEST_F (MidiMenu, ThePadsAxesShareOneMenu)
{
    // The position in this list makes the item ids: 100 + 2 * index learns and the next number
    // forgets. Axis 616 at index 1 gets 102 and 103, axis 618 at index 3 gets 106 and 107.
    const std::vector<int> axes { 615, 616, 617, 618 };
    link (1, 7, 616);
    link (4, 9, 618);
    map().learnTarget = 617;

    // 101 and 105 are missing because axes 615 and 617 have no link to forget. CANCEL keeps the id
    // 3 it has in the single menu.
    const juce::StringArray expected {
        "## WXYZ  |  MIDI",
        "[100] MIDI LEARN WXYZ X  -  then move a knob or fader on your controller",
        "[102] MIDI LEARN WXYZ Y  -  then move a knob or fader on your controller",
        "[103] FORGET MIDI WXYZ Y  (CC 7, channel 1)",
        "[104] MIDI LEARN WXYZ Z  -  then move a knob or fader on your controller",
        "[106] MIDI LEARN WXYZ W  -  then move a knob or fader on your controller",
        "[107] FORGET MIDI WXYZ W  (CC 9, channel 4)",
        "[3] CANCEL MIDI LEARN",
    };
    EXPECT_EQ (sketchMenu (ui::buildMidiMenuFor (*processor, axes, "WXYZ")), expected);

    const struct
    {
        int id;
        // The first case learns the axis that is already armed, so the number stays 617 and only
        // the status text shows that the choice was taken.
        int learnAfter;
        int yLinks, wLinks;
        const char* status;
    } cases[] = {
        { 104, 617 + 0, 1, 1, "MIDI LEARN  |  WXYZ Z  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER" },
        { 106, 618, 1, 1, "MIDI LEARN  |  WXYZ W  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER" },
        { 103, 617, 0, 1, "MIDI  |  WXYZ Y  |  FORGOTTEN" },
        { 107, 617, 1, 0, "MIDI  |  WXYZ W  |  FORGOTTEN" },
        { 3, -1, 1, 1, "MIDI LEARN  |  CANCELLED" },
        { 108, 617, 1, 1, nullptr },   // past the list
        { 2, 617, 1, 1, nullptr },
        { 99, 617, 1, 1, nullptr },
    };
    for (const auto& c : cases)
    {
        for (auto& slot : map().links)
            slot = 0;
        link (1, 7, 616);
        link (4, 9, 618);
        map().learnTarget = 617;
        said.clear();

        ui::midiMenuForChosen (*processor, axes, c.id, collect());

        EXPECT_EQ (map().learnTarget.load(), c.learnAfter) << c.id;
        EXPECT_EQ (linksOf (616), c.yLinks) << c.id;
        EXPECT_EQ (linksOf (618), c.wLinks) << c.id;
        EXPECT_EQ (said, c.status == nullptr ? juce::StringArray() : juce::StringArray (c.status)) << c.id;
    }
    map().defaultFile().deleteRecursively();
}
} // namespace
