/*
 * Checks how the processor turns a preset file on disk into a full set of plain parameter values.
 * The tests write small documents into a temporary folder, or save the current sound through the
 * processor's own state tree, and hand the file to filePresetValues. That call gives an empty
 * optional for a file it cannot take as a preset, and otherwise one value per row. Rows the file
 * does not name take their defaults, except that a VURO_TOLVANE document also turns the main voice
 * off. Reading must leave the processor and its undo history as they were.
 */
#include "SavedStateFixture.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "support/TempFolder.h"

#include <limits>

namespace
{
namespace row = vuro::torvella::row;
using vt::test::processor::SavedStateFixture;
using vt::test::processor::sameEverything;

// The baseline for rows that a file does not mention. Tests compare against it row by row, so a
// value that lands in the wrong row shows up.
const auto defaults = vuro::torvella::makeDefaultParamSet();

class PresetFile : public SavedStateFixture
{
protected:
    juce::File write (const juce::String& name, const juce::String& text)
    {
        const auto file = folder.child (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    /** The preset file the editor writes for the current sound: the sound's tree with the
        held name set to the file's name, as XML text in JUCE's default layout (declaration,
        CR LF line ends, attributes wrapped past column 60). */
    juce::File writeUserPreset (const juce::String& name, const std::function<void (juce::ValueTree&)>& edit = {})
    {
        // The state tree takes its name from held, so the file's name is swapped in just while the
        // tree is made. Without putting the old one back, the helper itself would rename the sound
        // under test.
        const auto heldBefore = processor->held;
        processor->held.presetName = name;
        auto tree = processor->makeStateTree();
        processor->held = heldBefore;

        // The edit runs between making the tree and writing it, so a test can damage or drop one
        // entry while the rest stays as a real save would have it.
        if (edit)
            edit (tree);

        const auto file = folder.child (name + ".torvella");
        EXPECT_TRUE (tree.createXml()->writeTo (file));
        return file;
    }

    /** A "VURO_TOLVANE" document with these PARAM children. */
    static juce::String layerPreset (const juce::String& params)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VURO_TOLVANE presetName=\"WINDY\" version=\"1.0\">\r\n"
               + params + "\r\n<RACK/></VURO_TOLVANE>\r\n";
    }

    // The value goes into the XML text unescaped, so it must not hold quotes, ampersands or angle
    // brackets.
    static juce::String param (int r, const juce::String& value)
    {
        return "<PARAM id=\"" + vuro::torvella::getParamSpec (r).id + "\" value=\"" + value + "\"/>";
    }

    vt::test::TempFolder folder { "vt-presets" };
};

TEST_F (PresetFile, FilesThatAreNoPresetGiveNothing)
{
    folder.child ("folder.torvella").createDirectory();

    // Each entry fails in its own way: no file, no content, no XML, an unclosed root, two
    // well-formed documents with another root, the right root in lower case, a value given through
    // a DTD entity, and a directory that carries the preset extension.
    const juce::File files[] = {
        folder.child ("missing.torvella"),
        write ("empty.torvella", ""),
        write ("text.torvella", "just some words"),
        write ("broken.torvella", "<VURO_TORVELLA><PARAM id=\"cutoff\" value=\"500\"/>"),
        write ("Pad Templates.xml", "<PAD_TEMPLATES><TEMPLATE name=\"X\"/></PAD_TEMPLATES>"),
        write ("MIDI Map.xml", "<MIDI_MAP><LINK channel=\"1\" cc=\"2\" param=\"cutoff\"/></MIDI_MAP>"),
        write ("lower.torvella", "<vuro_torvella><PARAM id=\"cutoff\" value=\"500\"/></vuro_torvella>"),
        write ("entity.torvella", "<!DOCTYPE VURO_TORVELLA [<!ENTITY v \"500\">]><VURO_TORVELLA><PARAM id=\"cutoff\" value=\"&v;\"/></VURO_TORVELLA>"),
        folder.child ("folder.torvella"),
    };

    for (const auto& file : files)
        EXPECT_FALSE (processor->filePresetValues (file).has_value()) << file.getFileName();
}

TEST_F (PresetFile, AUserPresetGivesBackTheSoundItWasSavedFrom)
{
    setRows ({ row::cutoff, row::resonance, row::wind (2, 7), row::lfo1Rate, row::osc1Wave }, 0.35f);
    const auto file = writeUserPreset ("GLASS");
    // Guards the premise of the test: the file must really have CR LF line ends, or the reader
    // would not be tried on the layout that a saved preset has.
    ASSERT_TRUE (file.loadFileAsString().contains ("\r\n"));

    const auto values = processor->filePresetValues (file);
    ASSERT_TRUE (values.has_value());
    EXPECT_TRUE (vt::test::processor::sameValues (*values, plainValues()));
}

TEST_F (PresetFile, ValuesAreTakenUnclampedAndMissingRowsTakeTheirDefaults)
{
    setRows ({ row::cutoff, row::resonance }, 0.9f);
    const float resonance = plain (row::resonance);

    const auto outOfRange = writeUserPreset ("LOUD", [] (juce::ValueTree& tree)
    {
        tree.getChildWithProperty ("id", "cutoff").setProperty ("value", "99999", nullptr);
    });
    const auto withoutCutoff = writeUserPreset ("QUIET", [] (juce::ValueTree& tree)
    {
        tree.removeChild (tree.getChildWithProperty ("id", "cutoff"), nullptr);
    });

    const auto loud = processor->filePresetValues (outOfRange);
    ASSERT_TRUE (loud.has_value());
    EXPECT_EQ ((*loud)[(size_t) row::cutoff], 99999.0f);   // clamping is the caller's business
    EXPECT_FLOAT_EQ ((*loud)[(size_t) row::resonance], resonance);

    const auto quiet = processor->filePresetValues (withoutCutoff);
    ASSERT_TRUE (quiet.has_value());
    EXPECT_EQ ((*quiet)[(size_t) row::cutoff], 1400.0f);   // the default, not the current sound
    // The playing cutoff is still far above 1400, which proves that the value read for the missing
    // row came from the defaults and not from the current sound.
    EXPECT_GT (plain (row::cutoff), 5000.0f);
}

TEST_F (PresetFile, EachEntryIsReadByItsIdAndItsValueAlone)
{
    struct Case
    {
        const char* what;
        juce::String children;
        // What the cutoff row must hold after reading. In the cases below, 1400 is the default and
        // means that the entry was passed over.
        float cutoff;
    };

    // The number is taken from the start of the text, so "321.5Hz" reads as 321.5 and "abc" as 0,
    // while "nan" leaves the default. A finite value out of range passes unclamped, as the 99999
    // above does, but an infinity ends at 16000. "-1e300" fits a double and not a float, so it
    // turns infinite too and ends at 20.
    const Case cases[] = {
        { "a plain number", param (row::cutoff, "2500"), 2500.0f },
        { "no value", "<PARAM id=\"cutoff\"/>", 1400.0f },
        { "no id", "<PARAM value=\"2500\"/>", 1400.0f },
        { "not a number", param (row::cutoff, "nan"), 1400.0f },
        { "no number at all", param (row::cutoff, "abc"), 0.0f },
        { "a number with a tail", param (row::cutoff, "321.5Hz"), 321.5f },
        { "an infinity", param (row::cutoff, "inf"), 16000.0f },
        { "beyond a float", param (row::cutoff, "-1e300"), 20.0f },
        { "the id in capitals", "<PARAM id=\"CUTOFF\" value=\"2500\"/>", 1400.0f },
        { "another tag", "<WHATEVER id=\"cutoff\" value=\"2500\"/>", 2500.0f },
        { "the later of two", param (row::cutoff, "300") + param (row::cutoff, "400"), 400.0f },
        { "a grandchild", "<GROUP>" + param (row::cutoff, "2500") + "</GROUP>", 1400.0f },
        { "a pad axis", "<PARAM id=\"padX\" value=\"0.9\"/>", 1400.0f },
    };

    for (const auto& c : cases)
    {
        // The root carries a cutoff attribute of 999 as bait. No case expects that number, so only
        // child entries may set a row.
        const auto file = write ("case.torvella", "<VURO_TORVELLA presetName=\"X\" factory=\"3\" cutoff=\"999\">"
                                                       + c.children + "</VURO_TORVELLA>");
        const auto values = processor->filePresetValues (file);
        ASSERT_TRUE (values.has_value()) << c.what;
        EXPECT_EQ ((*values)[(size_t) row::cutoff], c.cutoff) << c.what;

        for (size_t r = 0; r < values->size(); ++r)
        {
            if (r != (size_t) row::cutoff)
            {
                // Exact equality is right here: an untouched row must be the default itself, and
                // not a value that went through text.
                ASSERT_EQ ((*values)[r], defaults[r]) << c.what << " row " << r;
            }
        }
    }
}

TEST_F (PresetFile, ALayerPresetSetsItsWindsAndSilencesTheMainVoice)
{
    const int windRow = row::wind (1, 10);
    const auto& windSpec = vuro::torvella::getParamSpec (windRow);
    // Four fifths of the way up the row's range; a range of 0 to 1 would give 0.8.
    const float windValue = windSpec.min + 0.8f * (windSpec.max - windSpec.min);

    const auto file = write ("layer.xml", layerPreset (param (windRow, juce::String (windValue)) + param (row::echoOn, "1")
                                                       + param (row::tempo, "97")));
    const auto values = processor->filePresetValues (file);
    ASSERT_TRUE (values.has_value());

    auto expected = defaults;
    // The file says nothing about this row. The layer root alone switches the main voice off.
    expected[(size_t) row::torvellaOn] = 0.0f;
    // Turning a float into text can drop digits, so the expected value makes the same trip through
    // a string. Comparing with windValue directly could fail on the last bits.
    expected[(size_t) windRow] = juce::String (windValue).getFloatValue();
    expected[(size_t) row::echoOn] = 1.0f;
    expected[(size_t) row::tempo] = 97.0f;
    EXPECT_EQ (*values, expected);
    EXPECT_EQ ((*values)[(size_t) row::spread], defaults[(size_t) row::spread]);

    // Empty of parameters: the defaults, the main voice off.
    const auto bare = processor->filePresetValues (write ("bare.xml", layerPreset ("")));
    ASSERT_TRUE (bare.has_value());
    EXPECT_EQ ((*bare)[(size_t) row::torvellaOn], 0.0f);

    // A layer preset that names THE TORVELLA's switch keeps what it says.
    const auto named = processor->filePresetValues (write ("named.xml", layerPreset (param (row::torvellaOn, "1"))));
    ASSERT_TRUE (named.has_value());
    EXPECT_EQ ((*named)[(size_t) row::torvellaOn], 1.0f);
}

TEST_F (PresetFile, ReadingChangesNothingInTheProcessor)
{
    setRows ({ row::cutoff }, 0.6f);
    const auto file = writeUserPreset ("SAME");
    // Taken after the file is written, because writeUserPreset swaps the held name for a moment
    // and the snapshot should cover the reading alone.
    const auto before = everything();
    const int steps = undoSteps();

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (processor->filePresetValues (file).has_value());

    EXPECT_TRUE (sameEverything (before, everything()));
    EXPECT_EQ (undoSteps(), steps);

    // Every call reads the file again.
    file.replaceWithText ("<VURO_TORVELLA>" + param (row::cutoff, "777") + "</VURO_TORVELLA>");
    EXPECT_EQ ((*processor->filePresetValues (file))[(size_t) row::cutoff], 777.0f);
}
} // namespace
