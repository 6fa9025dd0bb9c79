/*
 * Drives the processor's loading paths with malformed, oversized or out-of-range input and checks
 * what is left afterwards. One table of faulty XML texts, each built around a root name, serves
 * the state, preset, MIDI map and pad template readers alike. Other tests take the tree from
 * `savedTree`, change a few properties, load it back and read the result from the processor. A
 * watchdog declared ahead of the loading covers the rest of its scope, so work that must be timed
 * belongs after it. Refused input has to leave the earlier sound and links standing, while
 * oversized numbers settle on a bound or default.
 */
#include "SavedStateFixture.h"

#include "pad/TemplateFile.h"
#include "rack/RackTree.h"
#include "support/Watchdog.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <string>

// Every reader of outside files against the inputs that once hung, crashed or froze the
// program, each in bounded time: the saved state, preset files, "MIDI Map.xml" (read at every
// start) and "Pad Templates.xml"; a sample a state names; a rack whose next id sits at the cap;
// numbers too large for the text reader.
namespace
{
using namespace vt::test::processor;
namespace row = vuro::torvella::row;
using Seconds = std::chrono::seconds;

/** The XML faults, each as the smallest text that showed it, around the root `root`. */
struct XmlFault
{
    const char* fault;
    // A plain function pointer, so an entry can be a lambda without captures or a named function
    // such as `distinctNames`.
    std::string (*text) (const std::string& root);
};

// Well-formed XML that is costly only through its size: 400000 attributes, n0 to n399999, in about
// 4.3 MB. A reader that compares each new name with all earlier ones makes roughly 400000 * 400000
// / 2, or 80 billion, comparisons.
std::string distinctNames (const std::string& root)
{
    std::string text ("<" + root);
    for (int i = 0; i < 400000; ++i)
        text += " n" + std::to_string (i) + "=\"\"";
    return text + "/>";
}

// The order matters for the first entry, which the start-up test takes by index. The third text
// simply stops inside a character reference, with no digits, semicolon or closing tag after it.
const XmlFault kXmlFaults[] = {
    { "an endless loop", [] (const std::string& root) { return "<" + root + "><?p?>x</" + root + ">"; } },
    { "a stack overflow", [] (const std::string& root)
      {
          // The stray third quote makes the tag malformed, and the 300000 elements after it are
          // opened but never closed, so a reader that recurses once per element would go that
          // deep.
          std::string text ("<" + root + "><A b=\"\"\" x>");
          for (int i = 0; i < 300000; ++i)
              text += "<N>";
          return text;
      } },
    { "a heap over-read", [] (const std::string& root) { return "<" + root + ">&#x"; } },
    { "a freeze", distinctNames },
};

class OutsideFiles : public SavedStateFixture
{
protected:
    // Writes the bytes exactly as given and replaces a file of the same name, which lets a loop
    // reuse one name for each fault.
    juce::File write (const juce::String& name, const std::string& text)
    {
        const auto file = home.folder().getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (text.data(), text.size()));
        return file;
    }
};

TEST_F (OutsideFiles, TheMinimalMidiMapThatHungEveryStartIsJustIgnored)
{
    // 27 bytes: the map file that used to hang every launch.
    const std::string text = kXmlFaults[0].text ("MIDI_MAP");
    // 10 for the opening tag, 5 for `<?p?>`, 1 for the x and 11 for the closing tag. The check
    // also notices if another entry moves to the front of the table.
    ASSERT_EQ (text.size(), 27u);

    // The fixture's processor only supplies the path here. The file must be in place before the
    // second processor is built, since its start is what reads it.
    const auto file = processor->midiMap->defaultFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

    const vt::test::Watchdog watchdog ("a start with a hostile MIDI map", Seconds (60));
    const auto started = std::make_unique<VuroTorvellaProcessor>();
    EXPECT_TRUE (started->midiMap->getLinks().empty());

    // Never written over: set aside whole, and the status line says so when the window opens.
    const auto aside = file.getSiblingFile ("MIDI Map.xml.refused");
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (aside.loadFileAsString().toStdString(), text);
    EXPECT_EQ (started->takeWaitingNotice(), "MIDI  |  MIDI MAP.XML COULD NOT BE READ  |  IT IS KEPT AS MIDI MAP.XML.REFUSED");
    // A waiting line is handed out once, so the second call finds nothing.
    EXPECT_EQ (started->takeWaitingNotice(), "");
}

TEST_F (OutsideFiles, EveryXmlReaderRefusesWhatHungCrashedOrFrozeItQuickly)
{
    // Taken once, ahead of the loop, so anything a refused text changes also shows up in the
    // rounds after it.
    const auto before = everything();
    const auto mapFile = processor->midiMap->defaultFile();
    ASSERT_TRUE (mapFile.getParentDirectory().createDirectory());

    for (const auto& c : kXmlFaults)
    {
        const vt::test::Watchdog watchdog (c.fault, Seconds (60));

        loadText (juce::String (c.text ("VURO_TORVELLA")));
        EXPECT_TRUE (sameEverything (before, everything())) << "state: " << c.fault;

        const auto preset = write ("fault.torvella", c.text ("VURO_TORVELLA"));
        EXPECT_FALSE (processor->filePresetValues (preset).has_value()) << "preset: " << c.fault;

        const auto map = c.text ("MIDI_MAP");
        // Written anew in each round, because a refused map does not stay under its own name.
        ASSERT_TRUE (mapFile.replaceWithData (map.data(), map.size()));
        const auto loaded = processor->midiMap->loadDefault();
        EXPECT_EQ (processor->midiMap->getLinks(), before.links) << "MIDI map: " << c.fault;
        EXPECT_TRUE (loaded.refused) << "MIDI map: " << c.fault;
        // The four texts differ in length, so a file set aside in an earlier round could not pass
        // for this one.
        EXPECT_EQ (loaded.setAside.getSize(), (juce::int64) map.size()) << "MIDI map: " << c.fault;

        const auto templates = write ("Pad Templates.xml", c.text ("PADTEMPLATES"));
        const auto content = vuro::pad::readTemplateFile (templates);
        EXPECT_TRUE (content.templates.empty()) << "templates: " << c.fault;
        EXPECT_FALSE (templates.exists()) << "templates: " << c.fault;
        EXPECT_EQ (content.setAside.getSize(), (juce::int64) c.text ("PADTEMPLATES").size()) << "templates: " << c.fault;
    }
    EXPECT_TRUE (playsFinite());
}

TEST_F (OutsideFiles, AStateOrPresetWithAMillionAttributesUnderTheCapLoads)
{
    // A million attributes under few names, on elements the readers pass over, around one
    // parameter each reader must still find.
    std::string padding;
    // Each element is 400 bytes with 50 attributes, so 20000 of them give 8,000,000 bytes and a
    // million attributes, yet no element has more than 50 names to compare.
    for (int element = 0; element < 20000; ++element)
    {
        padding += "<PADDING";
        for (int a = 0; a < 50; ++a)
            padding += " a" + std::to_string (a) + "=\"1\"";
        padding += "/>";
    }
    ASSERT_LT (padding.size(), vuro::xml::kMaxBytes);

    const vt::test::Watchdog watchdog ("a million attributes", Seconds (60));

    auto state = savedTree();
    paramOf (state, row::cutoff).setProperty ("value", 5000.0f, nullptr);
    state.removeChild (state.getChildWithName ("MIDI_MAP"), nullptr);
    auto text = state.toXmlString (juce::XmlElement::TextFormat().singleLine()).toStdString();
    // The last `</` in the text belongs to the root's closing tag, so the padding lands inside the
    // root, behind the real content.
    text.insert (text.rfind ("</"), padding);
    loadText (juce::String (text));
    EXPECT_FLOAT_EQ (plain (row::cutoff), 5000.0f);

    // Here the parameter follows the padding, so the reader has to get through all of it before it
    // finds the value.
    const auto preset = write ("padded.torvella", "<VURO_TORVELLA>" + padding + "<PARAM id=\"cutoff\" value=\"777\"/></VURO_TORVELLA>");
    const auto values = processor->filePresetValues (preset);
    ASSERT_TRUE (values.has_value());
    EXPECT_EQ ((*values)[(size_t) row::cutoff], 777.0f);
    EXPECT_TRUE (playsFinite());
}

/** A FLAC stream whose frames carry 8 channels under a header that declares 1. */
bool writeWideFlacInMonoHeader (const juce::File& file)
{
    juce::MemoryBlock block;
    {
        // The inner scope ends the writer's life before the bytes are touched: destroying it
        // finishes the stream and its header, and only then is the block complete.
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            flac.createWriterFor (new juce::MemoryOutputStream (block, false), 44100.0, 8, 16, {}, 0));
        if (writer == nullptr)
            return false;
        juce::AudioBuffer<float> noise (8, 8192);
        // A fixed seed gives the same file on each run.
        juce::Random random (5);
        for (int c = 0; c < 8; ++c)
            for (int i = 0; i < 8192; ++i)
                noise.setSample (c, i, random.nextFloat() - 0.5f);
        writer->writeFromAudioSampleBuffer (noise, 0, 8192);
    }
    auto* bytes = static_cast<char*> (block.getData());
    // Byte 20 holds the low four bits of the sample rate, three bits of channels - 1 and the top
    // bit of the sample depth. With 44100 Hz, 8 channels and 16 bits it is 0x4e, and clearing the
    // middle bits leaves 0x40, so rate and depth stay as they were.
    bytes[20] = (char) (bytes[20] & ~0x0e);   // STREAMINFO: channels - 1 = 0
    return file.replaceWithData (block.getData(), block.getSize());
}

TEST_F (OutsideFiles, AStateNamingAHostileSampleLoadsWithTheBuiltInSample)
{
    const auto flac = home.folder().getChildFile ("wide.flac");
    ASSERT_TRUE (writeWideFlacInMonoHeader (flac));

    auto state = savedTree();
    auto rackTree = state.getChildWithName ("RACK");
    rackTree.getChild (0).setProperty ("sample", flac.getFullPathName(), nullptr);

    const vt::test::Watchdog watchdog ("a state naming a hostile sample", Seconds (60));
    loadTree (state);
    // The patch keeps the path it was given even though the compiled layer falls back to the
    // built-in sample, so saving again does not lose the user's choice.
    EXPECT_EQ (processor->rack.patches[0].sample, flac.getFullPathName());
    EXPECT_EQ (processor->compiled.back()->layers[0].sample, vuro::tolvane::getBuiltInSnow());
    EXPECT_TRUE (playsFinite());
}

TEST_F (OutsideFiles, ModulesAddedAfterTheLastReadableIdSurviveASaveAndLoad)
{
    // NORTE's next id sits one below the cap, SUR's at the cap, as the reader may leave them.
    auto state = savedTree();
    auto rackTree = state.getChildWithName ("RACK");
    // The highest id a module may have is kMaxModuleId itself, so the first patch can still hand
    // out one id and the second none.
    rackTree.getChild (0).setProperty ("next", vuro::tolvane::kMaxModuleId, nullptr);
    rackTree.getChild (1).setProperty ("next", vuro::tolvane::kMaxModuleId + 1, nullptr);
    loadTree (state);
    EXPECT_EQ (processor->rack.patches[0].next, vuro::tolvane::kMaxModuleId);

    // Three modules added to each: ids run out on the way, and the patch is renumbered.
    for (int i = 0; i < 3; ++i)
    {
        auto rack = processor->rack;
        // The list holds pointers so that the modules are added to `rack` itself and not to copies
        // of its patches.
        for (auto& patch : { &rack.patches[0], &rack.patches[1] })
            patch->modules.push_back (vuro::tolvane::makeModule (*patch, vuro::tolvane::typeNoise, (float) i, 5.0f, vuro::tolvane::roleNone));
        processor->changeRack (rack, "ADD  NOISE");
    }

    const auto added = processor->rack;
    for (const auto& patch : { added.patches[0], added.patches[1] })
    {
        // Nine modules from the saved state and the three added above.
        ASSERT_EQ (patch.modules.size(), 12u);
        for (const auto& m : patch.modules)
            EXPECT_LE (m.id, vuro::tolvane::kMaxModuleId);
        EXPECT_LE (patch.next, vuro::tolvane::kMaxModuleId);
        // The third patch was given no modules, so its cable count shows what the other two must
        // still have after renumbering.
        EXPECT_EQ (patch.cables.size(), added.patches[2].cables.size());
    }

    VuroTorvellaProcessor fresh;
    const auto block = save();
    fresh.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_TRUE (fresh.rack == added);
}

// 4294967297 is 2^32 + 1, which wraps to 1 in a 32-bit int, so the text turns into 1e1, or 10, a
// believable value that no range check would catch.
TEST_F (OutsideFiles, NumbersTooLargeForTheTextReaderLandOnTheRowsBound)
{
    // 1e4294967297 once read as 10: JUCE's reader counts the exponent in an int.
    const char* const huge = "1e4294967297";

    auto state = savedTree();
    // Set as text, not as a number, so that the digits reach the reader unchanged.
    paramOf (state, row::resonance).setProperty ("value", huge, nullptr);
    juce::ValueTree shore ("SHORE");
    shore.setProperty ("index", 2, nullptr).setProperty ("values", "cutoff=" + juce::String (huge) + " filterDrive=-" + huge, nullptr);
    state.getChildWithName ("BALUNDA").appendChild (shore, nullptr);
    auto module = state.getChildWithName ("RACK").getChild (0).getChildWithProperty ("type", vuro::tolvane::typeOsc);
    module.setProperty ("p", juce::String (huge) + " 1e-4294967297", nullptr);
    loadTree (state);

    const auto& resonance = vuro::torvella::getParamSpec (row::resonance);
    EXPECT_EQ (plain (row::resonance), resonance.max);
    ASSERT_TRUE (processor->shores[2].has_value());
    EXPECT_EQ (processor->shores[2]->values[(size_t) row::cutoff], vuro::torvella::getParamSpec (row::cutoff).max);
    EXPECT_EQ (processor->shores[2]->values[(size_t) row::filterDrive], vuro::torvella::getParamSpec (row::filterDrive).min);

    // A module parameter beyond a float's reach keeps its default; a tiny one reads as 0, clamped.
    const auto& osc = vuro::tolvane::getModuleSpec (vuro::tolvane::typeOsc);
    // Starts at the first module so that the pointer is valid even before the loop finds an
    // oscillator.
    const auto* read = &processor->rack.patches[0].modules[0];
    for (const auto& m : processor->rack.patches[0].modules)
        if (m.type == vuro::tolvane::typeOsc)
            read = &m;
    EXPECT_EQ (read->p[0], osc.params[0].def);
    // Clamped because 0 may lie outside the parameter's range, in which case the nearer bound is
    // expected.
    EXPECT_EQ (read->p[1], juce::jlimit (osc.params[1].min, osc.params[1].max, 0.0f));

    // The `std::string` is needed because a literal and a `const char*` cannot be joined with `+`.
    const auto preset = write ("huge.torvella", "<VURO_TORVELLA><PARAM id=\"cutoff\" value=\"" + std::string (huge)
                                                    + "\"/><PARAM id=\"filterDrive\" value=\"-" + huge + "\"/></VURO_TORVELLA>");
    const auto values = processor->filePresetValues (preset);
    // An oversized number does not make the preset unreadable, unlike the XML faults: values come
    // back, held to their rows' ranges.
    ASSERT_TRUE (values.has_value());
    EXPECT_EQ ((*values)[(size_t) row::cutoff], vuro::torvella::getParamSpec (row::cutoff).max);
    EXPECT_EQ ((*values)[(size_t) row::filterDrive], vuro::torvella::getParamSpec (row::filterDrive).min);
}
} // namespace
