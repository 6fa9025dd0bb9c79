/*
 * Reads seed documents, writes what was read with the program's own writers, reads that back and
 * demands the same content. The fixture holds the seeds grouped by target: the XML test walks all
 * groups, while the state, preset, MIDI map and pad template tests take one group each. Seeds the
 * reader refuses are skipped, so every seed loop counts the accepted ones and ends by requiring a
 * minimum, without which a reader that refused everything would pass. The last test uses no seeds
 * and works with large values and at the size cap.
 */
#include "SavedStateFixture.h"

#include "fuzz/Seeds.h"
#include "support/HardTexts.h"
#include "support/SameXml.h"
#include "pad/TemplateFile.h"
#include "presets/UserPresets.h"
#include "processor/MidiMap.h"
#include "processor/MidiTargets.h"
#include "support/Watchdog.h"

#include <cstring>
#include <string>

// Every writer, for every input its reader takes among the fuzzers' first corpus, and for the
// texts no file could have handed over (bytes that are not UTF-8, control characters, every
// character XML escapes): what is written reads back the same.
namespace
{
using namespace vt::test::processor;
namespace presets = vuro::torvella::presets;
using Seconds = std::chrono::seconds;

using vt::test::sameBytes;

::testing::AssertionResult sameXml (const juce::XmlElement& a, const juce::XmlElement& b)
{
    // An empty string means no difference. The << binds tighter than the ?:, so the text is
    // attached to the failure alone.
    const auto difference = vt::test::firstXmlDifference (a, b);
    return difference.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << difference;
}

/** The same templates, byte for byte: the same document. */
::testing::AssertionResult sameTemplates (const std::vector<vuro::pad::Template>& a, const std::vector<vuro::pad::Template>& b)
{
    // Comparing the XML form covers whatever the writer puts in the document, with no list of
    // fields to keep up to date here.
    return sameXml (*vuro::pad::templatesToXml (a), *vuro::pad::templatesToXml (b));
}

juce::File fileOf (const juce::File& folder, const juce::String& name, const std::string& bytes)
{
    const auto file = folder.getChildFile (name);
    // The old content is replaced whole, so one file name can serve seed after seed. The length
    // comes from size(), so a zero byte does not cut a seed short.
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

class WriterRoundTrip : public SavedStateFixture
{
protected:
    // The base class is constructed before the members, so home already exists when the seeds are
    // made from its folder.
    WriterRoundTrip()
        : seeds (vt::fuzz::xmlSeeds (home.folder().getChildFile ("sample.wav")))
    {
    }

    // at() throws on a target that is not in the map, where operator[] would add an empty list.
    const std::vector<vt::fuzz::Seed>& corpus (const char* target) { return seeds.at (target); }

    std::map<std::string, std::vector<vt::fuzz::Seed>> seeds;
};

TEST_F (WriterRoundTrip, EveryDocumentTheReaderTakesIsWrittenAndReadBackTheSame)
{
    // A document of every hard text beside the corpora's.
    juce::XmlElement hard ("HARD");
    int n = 0;
    for (const auto& text : vt::test::hardTexts())
    {
        hard.setAttribute ("a" + juce::String (n), text);
        // Attribute and element of one text share a number, a0 with E0, because n moves on only
        // here. Attributes need distinct names, or a later text would replace an earlier one.
        hard.createNewChildElement ("E" + juce::String (n++))->setAttribute ("v", text);
    }
    std::string hardText;
    ASSERT_TRUE (vuro::xml::toText (hard, vuro::xml::Layout::lines, vuro::xml::kMaxBytes, hardText));

    int accepted = 0;
    for (const auto& [target, list] : seeds)
    {
        // A copy, so that the hard document joins every target's list without changing the
        // fixture's seeds.
        auto documents = list;
        documents.push_back ({ "hard", hardText });
        for (const auto& seed : documents)
        {
            const auto read = vuro::xml::parseBytes (seed.bytes.data(), seed.bytes.size());
            if (read == nullptr)
                continue;
            // Counted once for each document, not once for each layout.
            ++accepted;
            // Both layouts are compared with the same parsed document, so whitespace that a layout
            // puts between elements must not come back as content.
            for (const auto layout : { vuro::xml::Layout::lines, vuro::xml::Layout::singleLine })
            {
                std::string text;
                ASSERT_TRUE (vuro::xml::toText (*read, layout, vuro::xml::kMaxBytes, text)) << target << "/" << seed.name;
                const auto again = vuro::xml::parseBytes (text.data(), text.size());
                ASSERT_NE (again, nullptr) << target << "/" << seed.name;
                EXPECT_TRUE (sameXml (*read, *again)) << target << "/" << seed.name;
            }
        }
    }
    EXPECT_GE (accepted, 20);

    // The hard texts themselves, byte for byte.
    const auto back = vuro::xml::parseBytes (hardText.data(), hardText.size());
    // The loop compares a parsed document with its rewrite, which would not show a loss in the
    // very first write. This compares with the tree built in memory.
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (sameXml (hard, *back));
}

TEST_F (WriterRoundTrip, EveryAcceptedStateSavesAStateThatLoadsBackTheSame)
{
    const vt::test::Watchdog watchdog ("states", Seconds (120));
    int accepted = 0;
    for (const auto& seed : corpus ("state"))
    {
        SCOPED_TRACE (seed.name);
        // The parse serves only as a filter here; the state itself goes in through loadText.
        if (vuro::xml::parseBytes (seed.bytes.data(), seed.bytes.size()) == nullptr)
            continue;
        ++accepted;

        loadText (vt::test::textOfBytes (seed.bytes));
        // The first save is the reference, not the seed: a seed may be written differently from
        // the way the processor writes the same state.
        const auto once = save();
        ASSERT_NE (vuro::xml::parseBinary (once.getData(), once.getSize()), nullptr);
        const auto before = everything();

        // A new processor, so that nothing left over from the old one can make the comparison
        // pass.
        freshProcessor();
        load (once);
        EXPECT_TRUE (sameEverything (before, everything()));
        EXPECT_TRUE (sameBytes (before.held.presetName, processor->held.presetName));
        EXPECT_TRUE (save() == once) << "a state read back saves the same bytes";
    }
    EXPECT_GE (accepted, 3);
}

TEST_F (WriterRoundTrip, EveryAcceptedPresetIsWrittenAsAPresetThatReadsBackTheSame)
{
    const auto folder = home.folder().getChildFile ("presets");
    ASSERT_TRUE (folder.createDirectory());
    int accepted = 0;
    for (const auto& seed : corpus ("preset"))
    {
        SCOPED_TRACE (seed.name);
        const auto original = fileOf (folder, "seed.torvella", seed.bytes);
        const auto read = vuro::xml::readFile (original, presets::kMaxPresetBytes);
        if (read == nullptr)
            continue;
        ++accepted;

        const auto written = folder.getChildFile ("written.torvella");
        // The way through a ValueTree is part of the test: the XML compared below has been turned
        // into a tree and back.
        ASSERT_TRUE (presets::writePresetFile (written, juce::ValueTree::fromXml (*read)));
        const auto back = vuro::xml::readFile (written, presets::kMaxPresetBytes);
        ASSERT_NE (back, nullptr);
        EXPECT_TRUE (sameXml (*read, *back));

        const auto values = processor->filePresetValues (original);
        const auto valuesBack = processor->filePresetValues (written);
        // Both files must give values or neither may. A preset can be accepted as XML and still
        // give none.
        ASSERT_EQ (values.has_value(), valuesBack.has_value());
        if (values.has_value())
        {
            // Compares bits, not numbers: a NaN matches itself, and -0.0 differs from 0.0.
            EXPECT_EQ (std::memcmp (values->data(), valuesBack->data(), sizeof (float) * values->size()), 0);
        }
    }
    EXPECT_GE (accepted, 3);
}

TEST_F (WriterRoundTrip, EveryAcceptedMidiMapIsWrittenAsAMapThatReadsBackTheSame)
{
    auto& map = *processor->midiMap;
    const auto file = map.defaultFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    // Saves the links the map holds now and reads them into a second map over the same targets and
    // folder, so the links can only have come from the file.
    auto roundTrip = [&map, &file]
    {
        const auto links = map.getLinks();
        ASSERT_TRUE (map.saveDefault());
        vuro::MidiMap again (map.targets, map.folder);
        EXPECT_FALSE (again.loadDefault().refused);
        EXPECT_EQ (again.getLinks(), links);
        // A refused file is kept beside the map under another name, so a second file here would
        // mean a refusal.
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "nothing set aside";
    };

    int accepted = 0;
    for (const auto& seed : corpus ("midi_map"))
    {
        SCOPED_TRACE (seed.name);
        // Each seed starts with no links, so none can be left from the seed before.
        map.forgetAll();
        fileOf (file.getParentDirectory(), file.getFileName(), seed.bytes);
        if (map.loadDefault().refused)
        {
            // Empties the folder of anything set aside; otherwise the count of one file in
            // roundTrip would fail for the next accepted seed.
            file.getParentDirectory().deleteRecursively();
            file.getParentDirectory().createDirectory();
            continue;
        }
        ++accepted;
        roundTrip();
    }
    EXPECT_GE (accepted, 1);

    // Every slot used, parameters and actions, the largest map there is.
    for (int slot = 0; slot < vuro::MidiMap::numSlots; ++slot)
        map.links[(size_t) slot] = (slot % 3 == 0 ? vuro::midi::kFirstAction + slot % 9 : slot % (int) map.targets.size()) + 1;
    // Slots divisible by three hold actions, at offsets 0, 3 and 6 from slot % 9; the rest hold
    // target indexes, wrapped at the number of targets. All are stored plus one: slot 12 holds
    // kFirstAction + 3 + 1.
    roundTrip();
    EXPECT_EQ (map.getLinks().size(), (size_t) vuro::MidiMap::numSlots);
}

TEST_F (WriterRoundTrip, EveryAcceptedTemplateFileIsWrittenAsAFileThatReadsBackTheSame)
{
    const auto folder = home.folder().getChildFile ("templates");
    ASSERT_TRUE (folder.createDirectory());

    // The hard texts as names and ids, beside the corpus.
    std::vector<vuro::pad::Template> hard;
    for (const auto& text : vt::test::hardTexts())
    {
        vuro::pad::Template t;
        t.name = text;
        // hard.size() is the index this template is about to get, so the flag is true for 0, false
        // for 1, and so on.
        t.corners = hard.size() % 2 == 0;
        // Empty and ordinary strings stand beside the hard text, so each has to come back in its
        // own place.
        t.t = { text, "", "cutoff", text };
        t.c = { "", text, text, "heat" };
        t.d = { true, false, hard.size() % 2 == 0, true };
        hard.push_back (t);
    }
    const auto hardFile = folder.getChildFile ("hard.xml");
    ASSERT_TRUE (vuro::pad::writeTemplateFile (hardFile, hard));
    EXPECT_TRUE (sameTemplates (vuro::pad::readTemplateFile (hardFile).templates, hard));

    int accepted = 0;
    for (const auto& seed : corpus ("pad_templates"))
    {
        SCOPED_TRACE (seed.name);
        const auto content = vuro::pad::readTemplateFile (fileOf (folder, "seed.xml", seed.bytes));
        // The state decides, not the number of templates, so a file read as an empty list would
        // count as accepted.
        if (content.state != vuro::pad::TemplateFileContent::State::read)
            continue;
        ++accepted;

        const auto written = folder.getChildFile ("written.xml");
        ASSERT_TRUE (vuro::pad::writeTemplateFile (written, content.templates));
        EXPECT_TRUE (sameTemplates (vuro::pad::readTemplateFile (written).templates, content.templates));
    }
    EXPECT_GE (accepted, 2);
}

TEST_F (WriterRoundTrip, LargeValuesUpToTheCapComeBackWhole)
{
    const vt::test::Watchdog watchdog ("large values", Seconds (120));

    // Every byte again and again, two values of 2 MB: within the state's cap once written,
    // each byte that is not UTF-8 taking three.
    std::string bytes;
    const auto every = vt::test::hardTexts()[1];
    // Stops at the first size of at least 2000000, so it overshoots by less than one repeat.
    while (bytes.size() < 2000000)
        bytes += every.toRawUTF8();
    const auto large = vt::test::textOfBytes (bytes);

    processor->held.presetName = large;
    processor->putShores ({ std::nullopt, shoreOf (large, {}) });
    const auto block = save();
    // Checked first because sizes are unsigned: taking 9 from an empty block's size below would
    // wrap to a huge number.
    ASSERT_FALSE (block.isEmpty());
    ASSERT_LE (block.getSize() - 9, VuroTorvellaProcessor::maxStateBytes);

    freshProcessor();
    load (block);
    EXPECT_TRUE (sameBytes (processor->held.presetName, large));
    ASSERT_TRUE (processor->shores[1].has_value());
    EXPECT_TRUE (sameBytes (processor->shores[1]->name, large));

    // A document exactly at the cap is written; one byte more is refused, as the reader does.
    juce::XmlElement root ("R");
    // The empty attribute is measured first, so its name and quotes are already in text.size(). If
    // that were 40 bytes, the value would get kMaxBytes - 40 carets, each written as one byte.
    root.setAttribute ("v", "");
    std::string text;
    ASSERT_TRUE (vuro::xml::toText (root, vuro::xml::Layout::singleLine, vuro::xml::kMaxBytes, text));
    root.setAttribute ("v", juce::String::repeatedString ("^", (int) (vuro::xml::kMaxBytes - text.size())));
    ASSERT_TRUE (vuro::xml::toText (root, vuro::xml::Layout::singleLine, vuro::xml::kMaxBytes, text));
    EXPECT_EQ (text.size(), vuro::xml::kMaxBytes);
    EXPECT_NE (vuro::xml::parseBytes (text.data(), text.size()), nullptr);
    root.setAttribute ("v", root.getStringAttribute ("v") + "^");
    EXPECT_EQ (vuro::xml::toText (root, vuro::xml::Layout::singleLine, vuro::xml::kMaxBytes, text), vuro::xml::Outcome::refused);
}
} // namespace
