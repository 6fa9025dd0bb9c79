#include "SavedStateFixture.h"

#include "fuzz/Seeds.h"
#include "support/HardTexts.h"
#include "presets/UserPresets.h"
#include "processor/MidiMap.h"
#include "support/Watchdog.h"

#include <cstring>
#include <string>

// What the program writes, it reads back: a name that is not UTF-8 survives a save and a
// restart, a state or preset that could not be read back is never written, and a refused
// MIDI map is kept aside before the first learn writes a new one.
namespace
{
using namespace vt::test::processor;
using vt::test::bytesOf;
using vt::test::textOfBytes;
namespace presets = vuro::torvella::presets;
using Seconds = std::chrono::seconds;

class WrittenFiles : public SavedStateFixture
{
protected:
    /** The processor made anew from `block`, as the application does at its next start. */
    std::unique_ptr<VuroTorvellaProcessor> restartedWith (const juce::MemoryBlock& block)
    {
        auto next = std::make_unique<VuroTorvellaProcessor>();
        next->setStateInformation (block.getData(), (int) block.getSize());
        return next;
    }

    /** A state the program accepts, with a `size`-byte run of `c` in an attribute of an element
        the state carries along unread. */
    juce::String stateWithRun (char c, size_t size, char quote = '"')
    {
        auto text = textOf (save()).toStdString();
        const auto element = std::string ("<CARRIED v=") + quote + std::string (size, c) + quote + "/>";
        text.insert (text.rfind ("</"), element);
        return juce::String (text);
    }
};

TEST_F (WrittenFiles, NamesThatAreNotUtf8SurviveASaveAndARestartAndStillFindTheirFiles)
{
    // Latin-1 bytes, as a name from an old disk or a copied archive holds them.
    const auto folder = VuroTorvellaProcessor::getUserPresetFolder();
    ASSERT_TRUE (folder.createDirectory());
    const juce::File preset (textOfBytes (bytesOf (folder.getFullPathName()) + "/Se\xF1or.torvella"));
    const juce::File sample (textOfBytes (bytesOf (home.folder().getFullPathName()) + "/Ni\xF1o \x01.wav"));
    ASSERT_TRUE (presets::writePresetFile (preset, processor->makeStateTree()));
    ASSERT_TRUE (sample.replaceWithText ("not played here"));
    ASSERT_TRUE (preset.existsAsFile());

    // The held name is what JUCE makes of the file's name, whatever that is.
    ASSERT_TRUE (processor->loadPresetFile (preset));
    const auto held = bytesOf (processor->held.presetName);
    EXPECT_EQ (held.rfind ("Se\xF1or", 0), 0u);

    auto rack = processor->rack;
    rack.patches[1].sample = sample.getFullPathName();
    processor->changeRack (rack, "SAMPLE");
    processor->putShores ({ std::nullopt, shoreOf (textOfBytes ("Ma\xF1" "ana"), {}) });

    const auto block = save();
    ASSERT_NE (vuro::xml::parseBinary (block.getData(), block.getSize()), nullptr) << "the program's own reader takes it";

    const auto next = restartedWith (block);
    EXPECT_EQ (bytesOf (next->held.presetName), held);
    EXPECT_EQ (bytesOf (next->rack.patches[1].sample), bytesOf (sample.getFullPathName()));
    EXPECT_TRUE (juce::File (next->rack.patches[1].sample).existsAsFile());
    ASSERT_TRUE (next->shores[1].has_value());
    EXPECT_EQ (bytesOf (next->shores[1]->name), "Ma\xF1" "ana");
}

TEST_F (WrittenFiles, AStateFullOfCaretsIsSavedAtItsOwnSize)
{
    // 3.4 MB of "^": each used to be written as "&#94;", five times its size, past the cap.
    constexpr size_t run = 3400000;
    const auto text = stateWithRun ('^', run);
    loadText (text);

    const auto saved = save();
    EXPECT_LT (saved.getSize(), (size_t) text.getNumBytesAsUTF8() + 200000);
    const auto next = restartedWith (saved);
    const auto carried = next->apvts.state.getChildWithName ("CARRIED");
    EXPECT_EQ (carried.getProperty ("v").toString().length(), (int) run);
}

TEST_F (WrittenFiles, AStateTooLargeToReadBackIsNeverSavedAndTheLastOneThatFitIsKept)
{
    juce::StringArray said;
    processor->onNotice = [&said] (const juce::String& text) { said.add (text); };

    // Accepted at 2.9 MB: the quotes inside single quotes take six bytes each once written.
    const auto text = stateWithRun ('"', 2900000, '\'');
    ASSERT_LT ((size_t) text.getNumBytesAsUTF8(), VuroTorvellaProcessor::maxStateBytes);
    const auto loaded = blockOfText (text);
    load (loaded);
    ASSERT_TRUE (processor->apvts.state.getChildWithName ("CARRIED").isValid()) << "the state was taken";

    const auto saved = save();
    EXPECT_TRUE (saved == loaded) << "the state that was loaded is handed out again";
    EXPECT_EQ (said.joinIntoString ("\n"), "STATE  |  THE SOUND IS TOO LARGE TO SAVE  |  THE LAST ONE SAVED IS KEPT");

    // The user preset of that sound is refused too, and the old file stays.
    const auto file = home.folder().getChildFile ("Big.torvella");
    ASSERT_TRUE (file.replaceWithText ("old"));
    EXPECT_EQ (presets::writePresetFile (file, processor->makeStateTree()), vuro::xml::Outcome::refused);
    EXPECT_EQ (file.loadFileAsString(), "old");

    // With nothing saved or loaded before, nothing is handed out rather than a state the next
    // start would refuse.
    VuroTorvellaProcessor fresh;
    fresh.putShores ({ std::nullopt, shoreOf (juce::String::repeatedString ("\"", 3000000), {}) });
    juce::MemoryBlock nothing;
    fresh.getStateInformation (nothing);
    EXPECT_TRUE (nothing.isEmpty());
    EXPECT_EQ (fresh.takeWaitingNotice(), "STATE  |  THE SOUND IS TOO LARGE TO SAVE  |  NOTHING IS SAVED");
}

TEST_F (WrittenFiles, ARefusedMidiMapIsKeptAsideBeforeTheFirstLearnWritesANewOne)
{
    const auto file = midiMapFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        { "junk", "channel=1 cc=74 param=cutoff" },
        { "over 1 MiB", "<MIDI_MAP>" + std::string (vuro::MidiMap::maxFileBytes, ' ') + "</MIDI_MAP>" },
        { "cut in the middle of a link", "<MIDI_MAP><LINK channel=\"1\" cc=\"74\" par" },
        { "a DOCTYPE", "<!DOCTYPE MIDI_MAP><MIDI_MAP><LINK channel=\"1\" cc=\"74\" param=\"cutoff\"/></MIDI_MAP>" },
        { "a stylesheet line", "<?xml-stylesheet href=\"map.xsl\"?><MIDI_MAP><LINK channel=\"1\" cc=\"74\" param=\"cutoff\"/></MIDI_MAP>" },
    };

    int n = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (file.replaceWithData (c.text.data(), c.text.size()));

        // A start, then a learn.
        freshProcessor();
        const auto asideName = "MIDI Map.xml.refused" + (n > 1 ? "-" + juce::String (n) : juce::String());
        EXPECT_EQ (processor->takeWaitingNotice(), "MIDI  |  MIDI MAP.XML COULD NOT BE READ  |  IT IS KEPT AS " + asideName.toUpperCase());

        processor->midiMap->armLearning (vuro::torvella::row::cutoff);
        const juce::uint8 cc[] = { 0xB0, 74, 100 };
        processor->midiMap->handleMessage (cc, 3);
        processor->runMidi();

        const auto aside = file.getSiblingFile (asideName);
        juce::MemoryBlock kept;
        ASSERT_TRUE (aside.loadFileAsData (kept));
        EXPECT_EQ (kept, juce::MemoryBlock (c.text.data(), c.text.size()));
        EXPECT_EQ (vuro::xml::readFile (file)->getNumChildElements(), 1) << "the new map holds the new link";
        ++n;
    }
}
} // namespace
