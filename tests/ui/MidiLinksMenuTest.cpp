/*
 * Checks the editor's MIDI links menu from both sides: what buildMidiLinks shows for a given
 * state, and what midiLinksChosen does with a chosen id. The tests write links, learn target,
 * channel and program-change setting straight into the processor and its map, then compare the
 * menu as sketched text lines. For choices they call the handler with an id, without opening a
 * menu, and read back the map, the settings and the status text. The map file on disk is also
 * involved, so the test of choices removes it before each case and at the end.
 */
#include "EditorFixture.h"
#include "MenuSketch.h"

#include "params/MainRows.h"
#include "platform/DeviceDialog.h"
#include "processor/MidiMap.h"

#include <gtest/gtest.h>

using namespace vt::test;
namespace row = vuro::torvella::row;
using vuro::MidiMap;

namespace
{
class MidiLinksMenu : public EditorFixture
{
protected:
    MidiMap& map() { return *processor->midiMap; }

    // Slots hold the target plus one, so that 0 can mean an empty slot; target 0 is stored as 1.
    // The tests below clear the map by writing 0 to each slot.
    void link (int channel, int cc, int target) { map().links[(size_t) MidiMap::slotOf (channel, cc)] = target + 1; }

    /** The menu's lines up to the MIDI SETTINGS header. */
    juce::StringArray linksPart (VuroTorvellaEditor& e)
    {
        auto lines = sketchMenu (e.buildMidiLinks());
        lines.removeRange (lines.indexOf ("## MIDI SETTINGS  (kept with the project)"), lines.size());
        return lines;
    }

    /** The menu's lines from the MIDI SETTINGS header on, without the channel items. */
    juce::StringArray settingsPart (VuroTorvellaEditor& e)
    {
        juce::StringArray lines;
        const auto all = sketchMenu (e.buildMidiLinks());
        // A missing header gives index -1, which ends the loop at once and returns an empty list.
        // Of the indented submenu lines only the ticked one is kept, so the result shows the
        // current channel without the other sixteen entries.
        for (int i = all.indexOf ("## MIDI SETTINGS  (kept with the project)"); i >= 0 && i < all.size(); ++i)
            if (! all[i].startsWith ("  ") || all[i].contains ("(v)"))
                lines.add (all[i]);
        return lines;
    }
};

TEST_F (MidiLinksMenu, TheLinksAreListedInSlotOrderWithTheirNames)
{
    auto editor = openEditor();

    const char* head = "## Right-click any knob, switch or fader > MIDI LEARN";
    const char* help = "[-1] PROGRAM CHANGE picks a factory preset (off)";

    // Nothing learned.
    EXPECT_EQ (linksPart (*editor), juce::StringArray ({ head, "[-1] Nothing learned yet (off)", "---", help,
                                                         "[1] Forget all MIDI learn (off)", "---" }));

    // By channel, then by controller; a target without a name stays empty.
    link (2, 1, 615);
    // Made after the channel 2 link but listed before it: the order comes from the slot, not from
    // when a link was made. Controller 74 likewise precedes 100.
    link (1, 100, row::cutoff);
    link (1, 74, 100001);
    link (3, 5, 700);
    // A pending learn adds the CANCEL line, and having links enables the Forget line, which was
    // off in the empty menu above.
    map().learnTarget = row::resonance;
    EXPECT_EQ (linksPart (*editor), juce::StringArray ({ head, "[-1] CC 74  ch 1   >   NEXT PRESET (off)",
                                                         "[-1] CC 100  ch 1   >   CUTOFF (off)", "[-1] CC 1  ch 2   >   WXYZ X (off)",
                                                         "[-1] CC 5  ch 3   >    (off)", "---", help, "[2] CANCEL MIDI LEARN",
                                                         "[1] Forget all MIDI learn", "---" }));
}

// Tries the limit itself and the two counts above it: 48 links need no extra line, 49 give "1
// more" and 50 give "2 more".
TEST_F (MidiLinksMenu, AtMost48LinksAreListed)
{
    auto editor = openEditor();

    const struct
    {
        int links;
        int listed;
        const char* more;   // nullptr: no "... and" line
    } cases[] = { { 48, 48, nullptr }, { 49, 48, "[-1] ... and 1 more (off)" }, { 50, 48, "[-1] ... and 2 more (off)" } };

    for (const auto& c : cases)
    {
        for (auto& slot : map().links)
            slot = 0;
        // Controllers run from 0 to 127 per channel, so a 129th link would move on to channel 2;
        // the counts used here all fit on channel 1.
        for (int i = 0; i < c.links; ++i)
            link (1 + i / 128, i % 128, row::cutoff);

        const auto lines = linksPart (*editor);
        int listed = 0, more = 0;
        for (const auto& line : lines)
        {
            listed += line.startsWith ("[-1] CC ") ? 1 : 0;
            more += line.startsWith ("[-1] ... and") ? 1 : 0;
        }
        EXPECT_EQ (listed, c.listed) << c.links;
        EXPECT_EQ (more, c.more != nullptr ? 1 : 0) << c.links;
        if (c.more != nullptr)
        {
            EXPECT_EQ (lines[1 + c.listed], c.more) << c.links;
        }
    }
}

TEST_F (MidiLinksMenu, TheSettingsShowTheChannelAndProgramChange)
{
    auto editor = openEditor();

    const struct
    {
        int channel;
        bool programChange;
        juce::StringArray lines;
    } cases[] = {
        { 0, true,
          { "## MIDI SETTINGS  (kept with the project)", "> LISTENS ON:  OMNI", "  [1000] OMNI  (every channel) (v)",
            "[1020] PROGRAM CHANGE PICKS PRESETS (v)", "[1041] PORTS ...  (the standalone's audio and MIDI devices)" } },
        { 16, false,
          { "## MIDI SETTINGS  (kept with the project)", "> LISTENS ON:  16", "  [1016] CHANNEL 16 (v)",
            "[1020] PROGRAM CHANGE PICKS PRESETS", "[1041] PORTS ...  (the standalone's audio and MIDI devices)" } },
    };

    // The menu is built afresh from the processor's values in each round, so one open editor
    // serves both cases. Channel 0 stands for OMNI, and the item ids are 1000 plus the channel: 16
    // is ticked as 1016.
    for (const auto& c : cases)
    {
        processor->midiChannel = c.channel;
        processor->midiProgramChange = c.programChange;
        EXPECT_EQ (settingsPart (*editor), c.lines) << c.channel;
    }

    // The submenu holds OMNI and the sixteen channels in order.
    juce::StringArray channels { "OMNI  (every channel)" };
    for (int ch = 1; ch <= 16; ++ch)
        channels.add ("CHANNEL " + juce::String (ch));
    EXPECT_EQ (itemTexts (editor->buildMidiLinks(), 1), channels);
}

// Every case starts from three links, a pending learn for 614, channel 0 and program change on, so
// the expected columns show exactly what one id alters. Forgetting all links leaves the pending
// learn alone, and cancelling the learn leaves the links. Ids that are not choices, such as 0, -1
// and 1017, must change nothing and say nothing.
TEST_F (MidiLinksMenu, ChoicesChangeTheMapAndSettingsAndSaySo)
{
    auto editor = openEditor();

    const struct
    {
        const char* what;
        int id;
        bool blockFile;
        int linksAfter;
        int learnAfter;
        int channelAfter;
        bool programAfter;
        const char* status;   // nullptr: nothing said
    } cases[] = {
        { "forget all", 1, false, 0, 614, 0, true, "MIDI LEARN  |  ALL LINKS FORGOTTEN" },
        { "forget all, file not writable", 1, true, 0, 614, 0, true,
          "MIDI LEARN  |  ALL LINKS FORGOTTEN FOR NOW  |  THE MIDI MAP FILE CANNOT BE WRITTEN" },
        { "cancel the learn", 2, false, 3, -1, 0, true, "MIDI LEARN  |  CANCELLED" },
        { "OMNI", 1000, false, 3, 614, 0, true, "MIDI  |  CHANNEL OMNI  |  PROGRAM CHANGE ON" },
        { "channel 1", 1001, false, 3, 614, 1, true, "MIDI  |  CHANNEL 1  |  PROGRAM CHANGE ON" },
        { "channel 16", 1016, false, 3, 614, 16, true, "MIDI  |  CHANNEL 16  |  PROGRAM CHANGE ON" },
        { "program change off", 1020, false, 3, 614, 0, false, "MIDI  |  CHANNEL OMNI  |  PROGRAM CHANGE OFF" },
        { "ports without the application", 1041, false, 3, 614, 0, true, "MIDI  |  PORTS" },
        { "dismissed", 0, false, 3, 614, 0, true, nullptr },
        { "a help line", -1, false, 3, 614, 0, true, nullptr },
        { "past the channels", 1017, false, 3, 614, 0, true, nullptr },
    };

    for (const auto& c : cases)
    {
        for (auto& slot : map().links)
            slot = 0;
        link (1, 74, row::cutoff);
        link (1, 75, row::resonance);
        link (9, 1, 616);
        map().learnTarget = 614;
        processor->midiChannel = 0;
        processor->midiProgramChange = true;
        // Clears either a file or the directory left by the blocked case, so that a file found
        // afterwards was written by this case's choice.
        map().defaultFile().deleteRecursively();
        if (c.blockFile)
        {
            // A directory in the file's place makes the write fail. The links are still forgotten
            // in memory, and the status text reports that the file could not be written.
            ASSERT_TRUE (map().defaultFile().createDirectory());
        }
        // Wipes the previous message; otherwise a case that says nothing would be compared with
        // the text of the case before it.
        editor->say ({});

        editor->midiLinksChosen (c.id);

        EXPECT_EQ ((int) map().getLinks().size(), c.linksAfter) << c.what;
        EXPECT_EQ (map().learnTarget.load(), c.learnAfter) << c.what;
        EXPECT_EQ (processor->midiChannel.load(), c.channelAfter) << c.what;
        EXPECT_EQ (processor->midiProgramChange.load(), c.programAfter) << c.what;
        EXPECT_EQ (editor->statusText, c.status == nullptr ? juce::String() : juce::String (c.status)) << c.what;
        if (c.id == 1 && ! c.blockFile)
        {
            EXPECT_TRUE (map().defaultFile().existsAsFile()) << c.what;
        }
    }
    map().defaultFile().deleteRecursively();

    // Program change twice: back where it was, each time said.
    editor->midiLinksChosen (1020);
    // The last case left program change on and the channel at 0, so the first choice switched it
    // off and this one switches it on again.
    editor->midiLinksChosen (1020);
    EXPECT_TRUE (processor->midiProgramChange.load());
    EXPECT_EQ (editor->statusText, "MIDI  |  CHANNEL OMNI  |  PROGRAM CHANGE ON");

    // Nothing here is an undo step.
    EXPECT_TRUE (processor->undoManager.getUndoDescriptions().isEmpty());
}

TEST_F (MidiLinksMenu, PortsOpensTheApplicationsDeviceDialogWhenThereIsOne)
{
    auto editor = openEditor();
    int opened = 0;
    vuro::compat::setDeviceDialog ([&opened] { ++opened; });

    editor->midiLinksChosen (1041);

    // The callback refers to the local counter, so it must be taken out before the test returns.
    // With it gone, openDeviceDialog reports false, as checked below.
    vuro::compat::setDeviceDialog ({});
    EXPECT_EQ (opened, 1);
    EXPECT_EQ (editor->statusText, "MIDI  |  PORTS");
    EXPECT_FALSE (vuro::compat::openDeviceDialog());
}
} // namespace
