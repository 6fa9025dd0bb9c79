/*
 * Checks how the MIDI map's links go out to an XML file and come back, and what stays in memory
 * and on disk when reading or writing fails. Links are set by learning, by writing slots or from a
 * tree. saveDefault writes them, and loadDefault reads them on the processor's map or on a fresh
 * one, while toTree and fromTree do the same without the file unless fromTree's second argument
 * asks for a save. The file lies under the fixture's home folder, and tests that need particular
 * contents put them there before loading.
 */
#include "MidiMapRig.h"
#include "ProcessorFixture.h"

#include "params/MainRows.h"
#include "platform/SafeXml.h"
#include "processor/MidiMap.h"

#include <limits>

namespace
{
namespace row = vuro::torvella::row;
using vt::test::processor::ProcessorFixture;
using vt::test::processor::sendCc;
using vt::test::processor::usedSlots;
using vuro::MidiMap;

// The target that the file names padZ.
constexpr int kPadZ = 617;

class MidiMapFile : public ProcessorFixture
{
protected:
    MidiMap& map() { return *processor->midiMap; }

    /** A fresh map on the processor's targets, reading the file as the constructor does. */
    std::unique_ptr<MidiMap> reread()
    {
        // Sharing the targets and the folder makes the fresh map read the same file and resolve
        // ids to the same numbers, while its links start out empty.
        auto fresh = std::make_unique<MidiMap> (map().targets, map().folder);
        fresh->loadDefault();
        return fresh;
    }

    juce::File file() { return map().defaultFile(); }

    /** The processor made anew, so its constructor reads whatever lies in the file now. */
    void rebuildProcessor()
    {
        // Destroyed first, because make_unique would otherwise build the new processor while the
        // old one was still alive.
        processor.reset();
        processor = std::make_unique<VuroTorvellaProcessor>();
    }

    /** The file holding exactly these bytes (an empty file included). */
    bool writeBytes (const juce::MemoryBlock& bytes)
    {
        // JUCE opens an existing file for output at its end, so old contents have to be deleted or
        // the new bytes would be appended. Deleting a file that does not exist counts as success.
        if (! file().getParentDirectory().createDirectory() || ! file().deleteFile())
            return false;
        juce::FileOutputStream stream (file());
        return stream.openedOk() && stream.write (bytes.getData(), bytes.getSize());
    }

    // A tree with one LINK for each set of properties. Values keep their type, so a test can hand
    // over a number as well as the text that a file would give.
    static juce::ValueTree mapWith (std::initializer_list<juce::NamedValueSet> children)
    {
        juce::ValueTree tree ("MIDI_MAP");
        for (const auto& properties : children)
        {
            juce::ValueTree child ("LINK");
            for (const auto& p : properties)
                child.setProperty (p.name, p.value, nullptr);
            tree.appendChild (child, nullptr);
        }
        return tree;
    }
};

TEST_F (MidiMapFile, LiesInTheProductFolderOfTheMusicFolder)
{
    const auto expected = home.folder().getChildFile ("Music/Vellmor/VURO TORVELLA/MIDI Map.xml");
    EXPECT_EQ (file(), expected);
    // The map lies beside the preset folder, not inside it.
    EXPECT_EQ (file().getParentDirectory(), VuroTorvellaProcessor::getUserPresetFolder().getParentDirectory());
}

TEST_F (MidiMapFile, AnEmptyMapWritesARootWithoutChildrenInJucesTextFormat)
{
    ASSERT_FALSE (file().exists()) << "constructing the processor writes nothing";
    ASSERT_TRUE (map().saveDefault());

    const auto text = file().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    // With each CR LF pair taken out, a remaining LF would be a line ending without its CR.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends CR LF";

    const auto xml = vuro::xml::readFile (file());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("MIDI_MAP"));
    EXPECT_EQ (xml->getNumAttributes(), 0);
    EXPECT_EQ (xml->getNumChildElements(), 0);
}

TEST_F (MidiMapFile, LearnedLinksRoundTripInSlotOrder)
{
    // Learned out of slot order: a parameter, a pad axis and an action.
    map().armLearning (vuro::midi::actionTarget (vuro::midi::tide));
    // A controller at value 0 is enough to be learned; the link does not depend on the value sent.
    sendCc (map(), 16, 127, 0);
    map().armLearning (kPadZ);
    sendCc (map(), 2, 0, 0);
    map().armLearning (row::cutoff);
    sendCc (map(), 1, 74, 0);

    // Slots run by channel and then by controller number, so the links come back in the reverse of
    // the order they were learned in. An action's target is 100000 plus its number, here 100000 +
    // 4.
    const std::vector<MidiMap::Link> expected { { 1, 74, row::cutoff }, { 2, 0, kPadZ }, { 16, 127, 100004 } };
    ASSERT_EQ (map().getLinks(), expected);
    ASSERT_TRUE (map().saveDefault());

    // The file's own words: channel, cc, then param by id or action by number.
    const auto xml = vuro::xml::readFile (file());
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumChildElements(), 3);
    const auto* first = xml->getChildElement (0);
    EXPECT_TRUE (first->hasTagName ("LINK"));
    EXPECT_EQ (first->getAttributeName (0), "channel");
    EXPECT_EQ (first->getAttributeName (1), "cc");
    EXPECT_EQ (first->getAttributeName (2), "param");
    EXPECT_EQ (first->getStringAttribute ("param"), "cutoff");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("param"), "padZ");
    // The base of 100000 stays out of the file, which holds the bare action number.
    EXPECT_EQ (xml->getChildElement (2)->getStringAttribute ("action"), "4");
    EXPECT_FALSE (xml->getChildElement (2)->hasAttribute ("param"));

    EXPECT_EQ (reread()->getLinks(), expected);

    // The tree alone round-trips as well (the saved state carries it).
    MidiMap copy (map().targets, map().folder);
    // False keeps the read in memory, without a save.
    copy.fromTree (map().toTree(), false);
    EXPECT_EQ (copy.getLinks(), expected);
}

TEST_F (MidiMapFile, ReadingLinksClampsSkipsAndKeepsTheLaterOfASlot)
{
    using Props = juce::NamedValueSet;
    struct Case
    {
        const char* what;
        juce::NamedValueSet link;
        // Empty when the link has to be skipped.
        std::optional<MidiMap::Link> expected;
    };
    // The largest target is one below this, since a slot stores target plus one and has to stay
    // within an int.
    constexpr int top = std::numeric_limits<int>::max();
    // Channel and cc are clamped, but an action out of range is skipped, since clamping would link
    // something else. -99686 + 100000 = 314 would name a parameter row, and 4294867610 cut to 32
    // bits is that same -99686. Likewise 4294967296 cut to 32 bits is 0 and would pass for action
    // 0. Text without a number reads as 0, so "RANDOM" gives 100000 + 0. An action takes
    // precedence over a param in the same link.
    const Case cases[] = {
        { "plain", Props { { "channel", "4" }, { "cc", "9" }, { "param", "cutoff" } }, MidiMap::Link { 4, 9, row::cutoff } },
        { "channel 0", Props { { "channel", "0" }, { "cc", "9" }, { "param", "cutoff" } }, MidiMap::Link { 1, 9, row::cutoff } },
        { "channel missing", Props { { "cc", "9" }, { "param", "cutoff" } }, MidiMap::Link { 1, 9, row::cutoff } },
        { "channel 17", Props { { "channel", "17" }, { "cc", "9" }, { "param", "cutoff" } }, MidiMap::Link { 16, 9, row::cutoff } },
        { "cc -5", Props { { "channel", "2" }, { "cc", "-5" }, { "param", "padZ" } }, MidiMap::Link { 2, 0, kPadZ } },
        { "cc 300", Props { { "channel", "2" }, { "cc", "300" }, { "param", "padZ" } }, MidiMap::Link { 2, 127, kPadZ } },
        { "cc missing", Props { { "channel", "2" }, { "param", "padZ" } }, MidiMap::Link { 2, 0, kPadZ } },
        { "leading digits", Props { { "channel", " 5.9" }, { "cc", "12abc" }, { "param", "padZ" } }, MidiMap::Link { 5, 12, kPadZ } },
        { "no number", Props { { "channel", "x" }, { "cc", "y" }, { "param", "padZ" } }, MidiMap::Link { 1, 0, kPadZ } },
        { "endless digits", Props { { "channel", "99999999999999999999999" }, { "cc", "-99999999999999999999999" }, { "param", "padZ" } }, MidiMap::Link { 16, 0, kPadZ } },
        { "numbers, not text", Props { { "channel", 3 }, { "cc", 33 }, { "action", 1 } }, MidiMap::Link { 3, 33, 100001 } },
        { "action and param", Props { { "channel", "1" }, { "cc", "1" }, { "action", "3" }, { "param", "cutoff" } }, MidiMap::Link { 1, 1, 100003 } },
        { "unknown action", Props { { "channel", "1" }, { "cc", "1" }, { "action", "9" } }, MidiMap::Link { 1, 1, 100009 } },
        { "action no number", Props { { "channel", "1" }, { "cc", "1" }, { "action", "RANDOM" } }, MidiMap::Link { 1, 1, 100000 } },
        { "largest action", Props { { "action", juce::String (top - 1 - 100000) } }, MidiMap::Link { 1, 0, top - 1 } },
        { "action past int", Props { { "action", juce::String (top - 100000) } }, std::nullopt },
        { "action far past int", Props { { "action", "4294967296" } }, std::nullopt },
        { "endless action", Props { { "action", "999999999999999999999999999" } }, std::nullopt },
        { "negative action", Props { { "action", "-1" } }, std::nullopt },
        { "action naming a row", Props { { "action", "-99686" } }, std::nullopt },
        { "action wrapping to a row", Props { { "action", "4294867610" } }, std::nullopt },
        { "unknown param", Props { { "param", "noSuchThing" } }, std::nullopt },
        { "param by name", Props { { "param", "CUTOFF" } }, std::nullopt },
        { "empty param", Props { { "param", "" } }, std::nullopt },
        { "neither", Props { { "channel", "1" }, { "cc", "1" } }, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MidiMap fresh (map().targets, map().folder);
        fresh.links[0] = 1;   // replaced whatever the tree holds
        // A skipped link is no failure, so this holds for the cases that expect nothing too.
        ASSERT_TRUE (fresh.fromTree (mapWith ({ c.link }), false));

        const auto links = fresh.getLinks();
        if (c.expected.has_value())
        {
            EXPECT_EQ (links, (std::vector<MidiMap::Link> { *c.expected }));
        }
        else
        {
            EXPECT_TRUE (links.empty());
        }

        // What was read is written back as it was read.
        MidiMap again (map().targets, map().folder);
        // The first read has already clamped the values, so a second trip must leave them as they
        // are.
        again.fromTree (fresh.toTree(), false);
        EXPECT_EQ (again.getLinks(), links);
    }
    EXPECT_FALSE (file().exists()) << "reading a tree without saving writes nothing";
}

TEST_F (MidiMapFile, ALaterLinkOnTheSameSlotWinsAndATargetMayHaveSeveralSlots)
{
    const auto tree = mapWith ({
        { { "channel", "3" }, { "cc", "7" }, { "param", "cutoff" } },
        { { "channel", "3" }, { "cc", "7" }, { "param", "padZ" } },
        { { "channel", "4" }, { "cc", "7" }, { "param", "padZ" } },
    });
    // Slot (3, 7) is named twice and ends on padZ; cutoff is left without a link.
    map().fromTree (tree, false);
    EXPECT_EQ (map().getLinks(), (std::vector<MidiMap::Link> { { 3, 7, kPadZ }, { 4, 7, kPadZ } }));

    // Both slots move the axis.
    sendCc (map(), 3, 7, 127);
    // 127 / 127 = 1 through the first slot, then 0 through the second, so each one is seen to move
    // the axis by itself.
    EXPECT_EQ (map().targets[kPadZ]->getValue(), 1.0f);
    sendCc (map(), 4, 7, 0);
    EXPECT_EQ (map().targets[kPadZ]->getValue(), 0.0f);
}

TEST_F (MidiMapFile, ATreeOfAnotherTypeChangesNothing)
{
    map().links[5] = row::cutoff + 1;
    const auto before = usedSlots (map());

    // All three calls ask for a save and return true, yet no file appears: a tree that is not a
    // MIDI_MAP is turned away before anything is cleared or written.
    EXPECT_TRUE (map().fromTree (juce::ValueTree(), true));
    EXPECT_TRUE (map().fromTree (juce::ValueTree ("LINK"), true));
    EXPECT_TRUE (map().fromTree (juce::ValueTree ("VURO_TORVELLA").setProperty ("cc", 1, nullptr), true));

    EXPECT_EQ (usedSlots (map()), before);
    EXPECT_FALSE (file().exists());
}

TEST_F (MidiMapFile, AnEmptyMapTreeClearsEveryLinkAndRewritesTheFile)
{
    map().links[5] = row::cutoff + 1;
    ASSERT_TRUE (map().saveDefault());
    // Shows that the file held the link, so that the empty result further down comes from the
    // rewrite.
    ASSERT_EQ (reread()->getLinks().size(), 1u);

    // Unlike an invalid tree, a MIDI_MAP without children is a real map with no links and replaces
    // what was there.
    EXPECT_TRUE (map().fromTree (juce::ValueTree ("MIDI_MAP"), true));
    EXPECT_TRUE (map().getLinks().empty());
    EXPECT_TRUE (reread()->getLinks().empty());
}

TEST_F (MidiMapFile, HostileFilesAreReadSafelyAndLeaveTheMapAsItWas)
{
    const juce::String linkLine = "<LINK channel=\"1\" cc=\"1\" param=\"cutoff\"/>\r\n";
    // Each entity repeats the one before ten times, so &c; would expand to 10 * 10 * 10 = 1000
    // letters.
    const juce::String bomb = "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\">"
                              "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                              "<MIDI_MAP><LINK channel=\"1\" cc=\"1\" param=\"&c;\"/></MIDI_MAP>";

    juce::MemoryBlock junk (4096);
    // A fixed seed gives the same junk on each run, so a failure can be repeated.
    juce::Random noise (7);
    for (size_t i = 0; i < junk.getSize(); ++i)
        junk[i] = (char) noise.nextInt (256);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    // The byte count leaves out the closing zero, so the file holds the text alone.
    auto textOf = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    // The empty case has to stay first: it is the one that sets nothing aside, and the check after
    // the loop pairs aside i with case i + 1. In the oversized case each line is a well-formed
    // link of 43 bytes, about 1.29 million bytes in all, so its links are not what gets it
    // refused.
    const Case cases[] = {
        { "empty", {} },
        { "not xml", textOf ("channel=1 cc=1 param=cutoff") },
        { "cut short", textOf ("<MIDI_MAP><LINK channel=\"1\" cc=\"1\" param=\"cutoff\"") },
        { "entity bomb", textOf (bomb) },
        { "external entity", textOf ("<!DOCTYPE MIDI_MAP SYSTEM \"/etc/passwd\"><MIDI_MAP/>") },
        { "another root", textOf ("<VURO_TORVELLA><LINK channel=\"1\" cc=\"1\" param=\"cutoff\"/></VURO_TORVELLA>") },
        { "random bytes", junk },
        { "nested past the stack", textOf ("<MIDI_MAP>" + juce::String::repeatedString ("<a>", 300000)) },
        { "nested and closed", textOf ("<MIDI_MAP>" + juce::String::repeatedString ("<LINK>", 50000) + juce::String::repeatedString ("</LINK>", 50000) + "</MIDI_MAP>") },
        { "too large", textOf ("<MIDI_MAP>" + juce::String::repeatedString (linkLine, 30000) + "</MIDI_MAP>") },
    };

    // A link already in memory, which each refused load must leave alone.
    map().links[(size_t) MidiMap::slotOf (9, 9)] = kPadZ + 1;
    const auto before = usedSlots (map());

    juce::Array<juce::File> asides;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // This also removes the file that the previous round saved at its end.
        ASSERT_TRUE (writeBytes (c.bytes));

        const auto loaded = map().loadDefault();
        EXPECT_EQ (usedSlots (map()), before);

        // An empty file holds nothing to keep; any other refused file goes aside whole, never
        // over one set aside earlier, so the next save cannot overwrite it.
        const bool empty = c.bytes.isEmpty();
        EXPECT_EQ (loaded.refused, ! empty);
        EXPECT_EQ (file().exists(), empty);
        if (! empty)
        {
            ASSERT_TRUE (loaded.setAside.existsAsFile());
            EXPECT_EQ (loaded.setAside.getParentDirectory(), file().getParentDirectory());
            EXPECT_TRUE (loaded.setAside.getFileName().startsWith ("MIDI Map.xml.refused")) << loaded.setAside.getFileName();
            // The asides pile up in one folder over the loop, so a name used twice would mean that
            // an earlier one was lost.
            EXPECT_FALSE (asides.contains (loaded.setAside));
            asides.add (loaded.setAside);
        }
        // A fresh map finds nothing, either because the file is empty or because it has been moved
        // away.
        EXPECT_TRUE (reread()->getLinks().empty());
        EXPECT_TRUE (map().saveDefault()) << "a new file takes the refused one's place";
    }

    for (int i = 0; i < asides.size(); ++i)
    {
        juce::MemoryBlock kept;
        ASSERT_TRUE (asides[i].loadFileAsData (kept));
        // Compared only now, after the later rounds have loaded and saved, so an aside overwritten
        // along the way would show.
        EXPECT_EQ (kept, cases[i + 1].bytes) << cases[i + 1].what << ": set aside as it was";
    }

    // A folder where the file should be stays, and no save writes over it.
    ASSERT_TRUE (file().deleteFile());
    ASSERT_TRUE (file().createDirectory());
    // The folder is reported as refused but is not moved, so setAside stays an empty File.
    const auto loaded = map().loadDefault();
    EXPECT_TRUE (loaded.refused);
    EXPECT_EQ (loaded.setAside, juce::File());
    EXPECT_EQ (usedSlots (map()), before);
    EXPECT_FALSE (map().saveDefault());
    EXPECT_TRUE (file().isDirectory());
}

TEST_F (MidiMapFile, GoodLinksSurviveBadNeighboursInAFile)
{
    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MIDI_MAP>"
                              "<LINK channel=\"1\" cc=\"74\" param=\"cutoff\"/>"
                              "<LINK channel=\"1\" cc=\"75\" param=\"\"/>"
                              "<LINK channel=\"1\" cc=\"76\" action=\"-3\"/>"
                              "<LINK channel=\"1\" cc=\"77\" action=\"99999999999\"/>"
                              "<JUNK channel=\"2\" cc=\"2\" param=\"padZ\"><DEEPER><DEEPEST/></DEEPER></JUNK>"
                              "</MIDI_MAP>";
    // replaceWithText needs the folder to exist, and constructing the processor has not made it.
    ASSERT_TRUE (file().getParentDirectory().createDirectory());
    ASSERT_TRUE (file().replaceWithText (text));

    // Every child counts as a link whatever its tag.
    EXPECT_EQ (reread()->getLinks(), (std::vector<MidiMap::Link> { { 1, 74, row::cutoff }, { 2, 2, kPadZ } }));
}

TEST_F (MidiMapFile, AFailedWriteIsReportedAndTheLinksStayInMemory)
{
    map().links[(size_t) MidiMap::slotOf (1, 74)] = row::cutoff + 1;

    // The product folder cannot be made: a file stands where a folder should be.
    const auto vellmor = file().getParentDirectory().getParentDirectory();
    ASSERT_TRUE (vellmor.getParentDirectory().createDirectory());
    ASSERT_TRUE (vellmor.replaceWithText ("in the way"));
    EXPECT_FALSE (map().saveDefault());
    // False reports the failed save alone; the links from the tree are in place all the same.
    EXPECT_FALSE (map().fromTree (map().toTree(), true));
    EXPECT_EQ (map().getLinks().size(), 1u);
    // Nothing is linked to padZ, yet the result is false: the save is tried, and its failure
    // reported, even when there was no link to remove.
    EXPECT_FALSE (map().forget (kPadZ));
    EXPECT_EQ (map().getLinks().size(), 1u);

    // The file's name is taken by a folder.
    ASSERT_TRUE (vellmor.deleteFile());
    // createDirectory makes the missing parents as well, so this time the product folder exists
    // and only the file's own name is blocked.
    ASSERT_TRUE (file().createDirectory());
    EXPECT_FALSE (map().saveDefault());
    // The links are cleared before the result of the save is known, so a false here does not mean
    // that they are still there.
    EXPECT_FALSE (map().forgetAll());
    EXPECT_TRUE (map().getLinks().empty()) << "forgotten in memory whatever the file does";
    EXPECT_TRUE (file().isDirectory());
}

TEST_F (MidiMapFile, TheProcessorRestoresAnEarlierRunsLinksWithoutRewritingTheFile)
{
    // Written on one line: any rewrite would change the bytes.
    const juce::String text = "<MIDI_MAP><LINK channel=\"2\" cc=\"0\" param=\"padZ\"/>"
                              "<LINK channel=\"1\" cc=\"74\" param=\"cutoff\"/><LINK channel=\"16\" cc=\"1\" action=\"6\"/></MIDI_MAP>";
    ASSERT_TRUE (file().getParentDirectory().createDirectory());
    ASSERT_TRUE (file().replaceWithText (text));
    // Taken before the rebuild. The text comparison below would still catch changed contents if a
    // rewrite fell within the same tick of the file system's clock.
    const auto written = file().getLastModificationTime();

    rebuildProcessor();

    // The file lists channel 2 ahead of channel 1, but links are returned in slot order whatever
    // their order on disk.
    EXPECT_EQ (map().getLinks(), (std::vector<MidiMap::Link> { { 1, 74, row::cutoff }, { 2, 0, kPadZ }, { 16, 1, 100006 } }));
    EXPECT_EQ (file().loadFileAsString(), text);
    EXPECT_EQ (file().getLastModificationTime(), written);
}

TEST_F (MidiMapFile, WithoutAFileTheProcessorStartsEmptyAndWritesNothing)
{
    // Counting the files in the home folder also catches one written under another name, which the
    // check on the map file would miss.
    const int before = filesInHome();
    rebuildProcessor();
    EXPECT_TRUE (map().getLinks().empty());
    EXPECT_FALSE (file().exists());
    EXPECT_EQ (filesInHome(), before);
}
} // namespace
