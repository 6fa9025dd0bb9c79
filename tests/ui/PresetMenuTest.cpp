/*
 * Plays the user's part without showing a menu or dialog: a test builds the menu, reads its lines
 * through inspectMenu, and hands an id or a file to the editor as the answer. buildPresetMenu also
 * fills a vector of files, and menu ids from 1000 up are positions in it, so presetMenuChosen
 * needs the vector that belongs to the menu. Results are read from the held name, the status text,
 * the parameter values and the undo history. Pending parameter changes have to be flushed before
 * that history is read, or their steps are missed.
 */
#include "EditorFixture.h"

#include "params/MainRows.h"
#include "platform/JuceAdapter.h"
#include "platform/SafeXml.h"
#include "platform/TextCase.h"
#include "presets/FactoryBank.h"
#include "presets/UserPresets.h"
#include "processor/HistoryNames.h"
#include "support/ByteNamedFiles.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

// The PRESETS menu and its answers, preset files loaded from it, and SAVE's answer to the
// dialog: all in the temporary HOME, whose Music folder holds the preset folders.
namespace
{
using namespace vt::test;
namespace row = vuro::torvella::row;
namespace presets = vuro::torvella::presets;

class PresetMenu : public EditorFixture
{
protected:
    static juce::File userFolder() { return VuroTorvellaProcessor::getUserPresetFolder(); }

    /** The current sound saved as `name`.torvella in the user's folder, with cutoff at
        `cutoff`; the sound itself is left as it was. */
    juce::File savedAs (const juce::String& name, float cutoff, const juce::File& folder = userFolder())
    {
        // The state tree is taken between the two changes of cutoff, so the file holds the new
        // value while the processor ends with the old one.
        const float before = plain (row::cutoff);
        setPlain (row::cutoff, cutoff);
        auto tree = processor->makeStateTree();
        setPlain (row::cutoff, before);
        // Writes both changes out now, so that they are not still pending when the caller starts
        // to count undo steps.
        vuro::compat::flushParameterState (processor->apvts);
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (presets::writePresetFile (file, tree));
        return file;
    }

    // The undo steps' labels, newest first, so index 0 is the last thing done. The flush comes
    // first because a pending parameter change is not yet a step.
    juce::StringArray historyLabels()
    {
        vuro::compat::flushParameterState (processor->apvts);
        juce::StringArray labels;
        for (const auto& name : processor->undoManager.getUndoDescriptions())
            labels.add (vuro::torvella::HistoryNames::labelOf (name));
        return labels;
    }
};

TEST_F (PresetMenu, FactorySectionsHoldEveryPresetOnceUnderItsCategoryInBankOrder)
{
    auto editor = openEditor();
    const auto& bank = vuro::torvella::getFactoryPresets();
    // Program 7 is menu id 8, since item ids start at 1: a popup menu answers 0 when it is
    // dismissed.
    processor->loadFactoryPreset (7);

    std::vector<vuro::files::FolderFile> files;
    const auto lines = inspectMenu (editor->buildPresetMenu (files));
    EXPECT_TRUE (files.empty());

    // Headers are expected in the order in which each category first occurs in the bank; a
    // category that occurs again later adds no second header.
    juce::StringArray headers, expectedHeaders;
    for (const auto& preset : bank)
        if (! expectedHeaders.contains (presets::categoryTitle (preset.category)))
            expectedHeaders.add (presets::categoryTitle (preset.category));

    std::vector<int> seen (bank.size(), 0);
    juce::String section;
    int ticked = 0;
    for (const auto& line : lines)
    {
        ASSERT_EQ (line.depth, 0);
        ASSERT_FALSE (line.hasSubMenu);   // no files, no submenus
        if (line.header)
        {
            headers.add (line.text);
            section = line.text;
            continue;
        }
        // These two stop the test on a bad id, because id - 1 indexes both the bank and seen next.
        ASSERT_GE (line.id, 1);
        ASSERT_LE (line.id, (int) bank.size());
        const auto& preset = bank[(size_t) line.id - 1];
        ++seen[(size_t) line.id - 1];
        EXPECT_EQ (section, presets::categoryTitle (preset.category)) << preset.name;
        EXPECT_EQ (line.text, preset.fromWind ? preset.name + juce::String::fromUTF8 ("   \xc2\xb7 VIENTOS") : preset.name);
        EXPECT_TRUE (line.enabled);
        ticked += line.ticked ? 1 : 0;
        EXPECT_EQ (line.ticked, line.id == 8) << preset.name;
    }
    EXPECT_EQ (headers, expectedHeaders);
    // A missing preset leaves 0 and a repeated one 2 or more, and either makes the count of ones
    // fall short of the bank's size.
    EXPECT_EQ (std::count (seen.begin(), seen.end(), 1), (long) bank.size());
    EXPECT_EQ (ticked, 1);

    // Another name for the sound (a user file, a roll): no factory item is ticked.
    processor->held.presetName = "mine";
    // The test changes only the name and leaves the factory index alone, so a tick that went by
    // the index alone would still show.
    for (const auto& line : inspectMenu (editor->buildPresetMenu (files)))
        EXPECT_FALSE (line.ticked) << line.text;
}

TEST_F (PresetMenu, UserFilesThenTheLayerProductsFilesFollowInTheirOwnSubmenus)
{
    auto editor = openEditor();
    std::vector<vuro::files::FolderFile> files;

    // No folders: no submenus.
    for (const auto& line : inspectMenu (editor->buildPresetMenu (files)))
        EXPECT_FALSE (line.hasSubMenu);

    const auto layerFolder = presets::layerPresetFolder();
    // Rain is created before Ash, so the expected order is not the order of creation. Two files
    // must be left out: notes.txt, and Stray.torvella, whose extension belongs to the other
    // folder.
    for (const auto& [folder, name] : { std::pair { userFolder(), "Rain.torvella" }, { userFolder(), "Ash.torvella" },
                                        { userFolder(), "notes.txt" }, { layerFolder, "Gust.tolvane" },
                                        { layerFolder, "Stray.torvella" } })
    {
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("<VURO_TORVELLA/>"));
    }

    const auto lines = inspectMenu (editor->buildPresetMenu (files));
    std::vector<MenuLine> tail;
    for (const auto& line : lines)
        if (line.hasSubMenu || line.depth > 0)
            tail.push_back (line);

    ASSERT_EQ (tail.size(), 5u);
    // Ids run on from one submenu to the next, and id - 1000 is the position in files: Gust has
    // 1002 and is files[2]. The submenu heads themselves carry 0.
    const struct
    {
        int depth, id;
        const char* text;
    } expected[] = { { 0, 0, "MY PRESETS" }, { 1, 1000, "Ash" }, { 1, 1001, "Rain" }, { 0, 0, "FROM VURO TOLVANE" }, { 1, 1002, "Gust" } };
    for (size_t i = 0; i < tail.size(); ++i)
    {
        EXPECT_EQ (tail[i].depth, expected[i].depth) << i;
        EXPECT_EQ (tail[i].id, expected[i].id) << i;
        EXPECT_EQ (tail[i].text, expected[i].text) << i;
        EXPECT_FALSE (tail[i].ticked);
    }
    // The submenus come after every factory line.
    EXPECT_EQ (lines[lines.size() - 5].text, "MY PRESETS");

    ASSERT_EQ (files.size(), 3u);
    EXPECT_EQ (files[0], userFolder().getChildFile ("Ash.torvella"));
    EXPECT_EQ (files[1], userFolder().getChildFile ("Rain.torvella"));
    EXPECT_EQ (files[2], layerFolder.getChildFile ("Gust.tolvane"));
}

TEST_F (PresetMenu, EachChoiceLoadsWhatItNamesAndSaysSo)
{
    auto editor = openEditor();
    ASSERT_TRUE (userFolder().createDirectory());
    ASSERT_TRUE (presets::layerPresetFolder().createDirectory());
    const auto rain = savedAs ("Rain.torvella", 3000.0f);
    const auto gust = presets::layerPresetFolder().getChildFile ("Gust.tolvane");
    ASSERT_TRUE (gust.replaceWithText ("<VURO_TOLVANE><PARAM id=\"cutoff\" value=\"900\"/></VURO_TOLVANE>"));
    // A document type with an entity that refers to itself: the load is expected to fail and to
    // leave name, status and history alone.
    const auto broken = userFolder().getChildFile ("Broken.torvella");
    ASSERT_TRUE (broken.replaceWithText ("<!DOCTYPE x [<!ENTITY a \"&a;\">]><VURO_TORVELLA/>"));
    // Built by hand, so the order here fixes the ids used below: 1000 is Rain, 1001 Gust, 1002
    // Broken, and 1003 lies one past the end.
    const std::vector<vuro::files::FolderFile> files { rain, gust, broken };
    const auto& bank = vuro::torvella::getFactoryPresets();

    // Rows run in sequence on the same processor, so the name left by one is the unchanged name
    // for the next. The ids that choose nothing are 0, -1, 1003 and the one just past the last
    // factory id.
    const struct
    {
        int id;
        const char* held;    // nullptr: unchanged
        const char* status;  // nullptr: unchanged
    } cases[] = {
        { 0, nullptr, nullptr },
        { -1, nullptr, nullptr },
        { 3, nullptr, "" },   // factory preset 2: its name
        { 1000, "Rain", "PRESET  |  RAIN" },
        { 1001, "Gust", "PRESET  |  GUST" },
        { 1002, nullptr, nullptr },
        { 1003, nullptr, nullptr },
        { (int) bank.size() + 1, nullptr, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // A marker, so that an untouched status line can be told from one written again.
        editor->say ("BEFORE");
        const auto heldBefore = processor->held.presetName;
        const int stepsBefore = historyLabels().size();

        editor->presetMenuChosen (c.id, files);

        // Id 3 is bank[2]. Its expected text is built from the bank, so the row's empty status
        // serves only as a non-null mark that makes the count below expect one step.
        if (c.id == 3)
        {
            EXPECT_EQ (processor->getCurrentProgram(), 2);
            EXPECT_EQ (processor->held.presetName, bank[2].name);
            EXPECT_EQ (editor->statusText, "PRESET  |  " + bank[2].name.toUpperCase() + "  |  UNDO BRINGS BACK WHAT YOU HAD");
        }
        else
        {
            EXPECT_EQ (processor->held.presetName, c.held != nullptr ? juce::String (c.held) : heldBefore);
            EXPECT_EQ (editor->statusText, c.status != nullptr ? juce::String (c.status) : juce::String ("BEFORE"));
        }
        // A choice that loads adds exactly one undo step; one that fails or means nothing adds
        // none.
        EXPECT_EQ (historyLabels().size(), stepsBefore + (c.held != nullptr || c.status != nullptr ? 1 : 0));
    }

    // The rows after Gust load nothing, so its step is still the newest.
    EXPECT_EQ (historyLabels()[0], "PRESET  Gust");
    EXPECT_FLOAT_EQ (plain (row::torvellaOn), 0.0f);   // a layer preset plays its winds alone
    EXPECT_NEAR (plain (row::cutoff), 900.0f, 0.5f);
}

TEST_F (PresetMenu, UndoingAFileLoadBringsValuesRackAndNameBackTogether)
{
    auto editor = openEditor();
    ASSERT_TRUE (userFolder().createDirectory());
    auto other = processor->rack;
    other.patches[2].modules[0].x += 1.0f;
    processor->changeRack (other, "MOVE");
    // Saved while the moved rack is current, so the file stores that rack. The factory load that
    // follows makes the name held before the file load differ from the file's.
    const auto file = savedAs ("Night.torvella", 2500.0f);
    processor->loadFactoryPreset (4);
    vuro::compat::flushParameterState (processor->apvts);

    // What one undo must restore, copied after the flush so that no change from the factory load
    // is still pending.
    const auto rackBefore = processor->rack;
    const float cutoffBefore = plain (row::cutoff);
    const auto heldBefore = processor->held.presetName;

    ASSERT_TRUE (editor->loadPresetFile (file));
    EXPECT_EQ (processor->held.presetName, "Night");
    EXPECT_TRUE (processor->rack == other);
    EXPECT_NEAR (plain (row::cutoff), 2500.0f, 0.5f);

    // One press only: values, rack and name have to share a single undo step.
    editor->undoKey.onClick();
    EXPECT_EQ (processor->held.presetName, heldBefore);
    EXPECT_TRUE (processor->rack == rackBefore);
    EXPECT_FLOAT_EQ (plain (row::cutoff), cutoffBefore);

    editor->redoKey.onClick();
    EXPECT_EQ (processor->held.presetName, "Night");
    EXPECT_TRUE (processor->rack == other);

    // After a file the sound is program 0: the arrows step from there.
    editor->nextPresetButton.onClick();
    EXPECT_EQ (processor->getCurrentProgram(), 1);
    // Loading again returns the program to 0, since the step forward left it at 1; stepping back
    // from 0 then wraps to the last program.
    ASSERT_TRUE (editor->loadPresetFile (file));
    editor->prevPresetButton.onClick();
    EXPECT_EQ (processor->getCurrentProgram(), processor->getNumPrograms() - 1);
}

TEST_F (PresetMenu, PresetsWhoseNamesAreNotUtf8AreListedReadableOpenedAndSavedOverByTheirOwnFiles)
{
    auto editor = openEditor();
    ASSERT_TRUE (userFolder().createDirectory());

    // Names as old disks and Windows zips write them: Latin-1, Windows-1252, CP437.
    vt::test::ByteNamedFiles onDisk (userFolder());
    // Rows stand in the order the menu lists them, as row j is compared with listed[j] and chosen
    // as id 1000 + j. Each odd byte is shown as Windows-1252 reads it, whatever wrote it: 0xA4
    // appears as a currency sign, although CP437 uses that byte for ñ. The cutoffs differ so that
    // opening the wrong file is noticed.
    const struct
    {
        // Raw bytes, not valid UTF-8. A hex escape takes in every hex digit after it, so a letter
        // from a to f may not follow one directly.
        std::string name;
        const char* shown;   // UTF-8
        float cutoff;
    } cases[] = {
        { "Bass \xBD", "Bass \xC2\xBD", 1100.0f },
        { "Caf\x82", "Caf\xE2\x80\x9A", 1200.0f },
        { "Lead \x80", "Lead \xE2\x82\xAC", 1300.0f },
        { "Ni\xA4o", "Ni\xC2\xA4o", 1400.0f },
        { "Pad 50\xB0", "Pad 50\xC2\xB0", 1500.0f },
    };
    for (const auto& c : cases)
        ASSERT_TRUE (onDisk.make (c.name + ".torvella", "<VURO_TORVELLA><PARAM id=\"cutoff\" value=\"" + std::to_string ((int) c.cutoff)
                                                            + "\"/></VURO_TORVELLA>"));

    std::vector<vuro::files::FolderFile> files;
    juce::StringArray listed;
    for (const auto& line : inspectMenu (editor->buildPresetMenu (files)))
        if (line.depth == 1)
            listed.add (line.text);
    ASSERT_EQ (files.size(), std::size (cases));

    for (size_t j = 0; j < std::size (cases); ++j)
    {
        const auto& c = cases[j];
        const auto shown = juce::String::fromUTF8 (c.shown);
        SCOPED_TRACE (shown);
        EXPECT_EQ (listed[(int) j], shown);

        editor->presetMenuChosen (1000 + (int) j, files);
        EXPECT_EQ (processor->held.presetName, shown);
        EXPECT_EQ (editor->statusText, "PRESET  |  " + vuro::compat::upperCase (shown));
        EXPECT_NEAR (plain (row::cutoff), c.cutoff, 0.5f);
    }

    // SAVE offers the name shown; choosing it replaces the file it came from, once asked.
    editor->presetMenuChosen (1000, files);
    // Differs from the 1100 in the file, so reading 2222 back proves that this very file was
    // written over.
    setPlain (row::cutoff, 2222.0f);
    vuro::compat::flushParameterState (processor->apvts);
    vuro::files::FolderFile asked;
    editor->askToReplace = [&] (const vuro::files::FolderFile& file, std::function<void (bool)> reply)
    {
        asked = file;
        reply (true);
    };
    // Only the folder and the shown name go in, so suggestedSaveFile and saveChosen between them
    // have to get from the readable name back to the file with the odd byte.
    editor->saveChosen (presets::suggestedSaveFile (userFolder(), processor->held.presetName));

    EXPECT_EQ (asked, files[0]);
    EXPECT_EQ (editor->statusText, "SAVED  |  " + vuro::compat::upperCase (juce::String::fromUTF8 (cases[0].shown)) + "  |  MY PRESETS");
    const auto values = processor->filePresetValues (files[0]);
    ASSERT_TRUE (values.has_value());
    EXPECT_NEAR ((*values)[(size_t) row::cutoff], 2222.0f, 0.5f);

    // A save under the readable UTF-8 name would have added a file and a menu entry; the same
    // files in the same order rule that out.
    std::vector<vuro::files::FolderFile> again;
    editor->buildPresetMenu (again);
    EXPECT_EQ (again, files) << "no second entry of the same name";
}

//==============================================================================
class SavePreset : public PresetMenu
{
};

TEST_F (SavePreset, NamesTheDialogReturnsAndWhatComesOfThem)
{
    auto editor = openEditor();
    const auto folder = userFolder();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Kept.torvella").replaceWithText ("old"));

    vuro::files::FolderFile asked;
    bool answer = false;
    editor->askToReplace = [&] (const vuro::files::FolderFile& file, std::function<void (bool)> reply)
    {
        asked = file;
        reply (answer);
    };

    // Rows run in order and the held name carries over: a row that saves nothing expects the name
    // left by the last one that did. What follows the last dot is dropped as an extension, so Lead
    // v1.5 becomes Lead v1.torvella, and .torvella leaves no name at all. A question is expected
    // only where the changed extension leads to an existing file that was not the one chosen:
    // Kept.wav asks about Kept.torvella, but choosing Kept.torvella itself does not.
    const struct
    {
        const char* chosen;   // nullptr: cancelled
        bool replace;         // the answer when asked
        const char* held;     // the held name afterwards
        const char* written;  // the file written, nullptr: none
        const char* status;
        const char* asked;    // the file asked about, nullptr: no question
    } cases[] = {
        { nullptr, false, "INIT", nullptr, "BEFORE", nullptr },
        { "Warm Bass", false, "Warm Bass", "Warm Bass.torvella", "SAVED  |  WARM BASS  |  MY PRESETS", nullptr },
        { "my pad.aif", false, "my pad", "my pad.torvella", "SAVED  |  MY PAD  |  MY PRESETS", nullptr },
        { "Lead v1.5", false, "Lead v1", "Lead v1.torvella", "SAVED  |  LEAD V1  |  MY PRESETS", nullptr },
        { "Grün «Ñ»", false, "Grün «Ñ»", "Grün «Ñ».torvella", "SAVED  |  GRÜN «Ñ»  |  MY PRESETS", nullptr },
        { ".torvella", false, "Grün «Ñ»", nullptr, "SAVE  |  A PRESET NEEDS A NAME", nullptr },
        { "Kept.wav", false, "Grün «Ñ»", nullptr, "BEFORE", "Kept.torvella" },
        { "Kept.wav", true, "Kept", "Kept.torvella", "SAVED  |  KEPT  |  MY PRESETS", "Kept.torvella" },
        { "Kept.torvella", false, "Kept", "Kept.torvella", "SAVED  |  KEPT  |  MY PRESETS", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen == nullptr ? "(cancelled)" : c.chosen);
        editor->say ("BEFORE");
        // Cleared so that a question from an earlier row is not taken for one in this row.
        asked = {};
        answer = c.replace;
        const auto stepsBefore = processor->undoManager.getUndoDescriptions().size();
        const auto chosen = c.chosen == nullptr ? juce::File() : folder.getChildFile (juce::String::fromUTF8 (c.chosen));

        editor->saveChosen (chosen);

        // The question goes through askToReplace, so no real dialog may be left open.
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        EXPECT_EQ (processor->held.presetName, juce::String::fromUTF8 (c.held));
        EXPECT_EQ (editor->statusText, juce::String::fromUTF8 (c.status));
        EXPECT_EQ (asked, c.asked == nullptr ? vuro::files::FolderFile() : folder.getChildFile (c.asked));
        EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), stepsBefore);   // never an undo step
        if (c.written != nullptr)
        {
            const auto file = folder.getChildFile (juce::String::fromUTF8 (c.written));
            // Read through the processor, so the file has to be a loadable preset and not just
            // exist.
            const auto values = processor->filePresetValues (file);
            ASSERT_TRUE (values.has_value());
            const auto xml = vuro::xml::readFile (file);
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getStringAttribute ("presetName"), juce::String::fromUTF8 (c.held));
        }
    }
    // The old text has given way to XML, and the name with the foreign extension was never written
    // as such.
    EXPECT_TRUE (folder.getChildFile ("Kept.torvella").loadFileAsString().startsWith ("<?xml"));
    EXPECT_FALSE (folder.getChildFile ("Kept.wav").exists());
}

TEST_F (SavePreset, ASavedFileGivesBackTheSoundAndIsListedOnceWhenSavedAgain)
{
    auto editor = openEditor();
    processor->loadFactoryPreset (9);
    setPlain (row::cutoff, 1234.0f);
    vuro::compat::flushParameterState (processor->apvts);
    const auto file = userFolder().getChildFile ("Twice.torvella");

    ASSERT_TRUE (editor->writePreset (file));
    ASSERT_TRUE (editor->writePreset (file));

    const auto values = processor->filePresetValues (file);
    ASSERT_TRUE (values.has_value());
    // Every parameter is compared, so one that the file drops or alters shows up by its row
    // number.
    for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
        EXPECT_FLOAT_EQ ((*values)[(size_t) r], plain (r)) << r;
    EXPECT_EQ (processor->held.factory, 9);   // the factory index stays

    std::vector<vuro::files::FolderFile> files;
    juce::StringArray names;
    for (const auto& line : inspectMenu (editor->buildPresetMenu (files)))
        if (line.depth == 1)
            names.add (line.text);
    EXPECT_EQ (names, juce::StringArray ("Twice"));
}

TEST_F (SavePreset, ASoundTooLargeToReadBackIsNotSavedAndSaysSo)
{
    auto editor = openEditor();
    const auto folder = userFolder();
    ASSERT_TRUE (folder.createDirectory());
    // Its text shows afterwards whether the save was refused before the existing file was touched.
    ASSERT_TRUE (folder.getChildFile ("Huge.torvella").replaceWithText ("old"));

    // A shore name is no part of a preset; a sample path is, and a quote takes six bytes once
    // written: three million of them pass the reader's cap.
    auto rack = processor->rack;
    rack.patches[0].sample = juce::String::repeatedString ("\"", 3000000);
    processor->changeRack (rack, "HUGE");
    processor->held.presetName = "Before";

    editor->saveChosen (folder.getChildFile ("Huge.torvella"));
    EXPECT_EQ (editor->statusText, "SAVE  |  HUGE IS TOO LARGE TO BE READ BACK  |  NOTHING SAVED");
    EXPECT_EQ (processor->held.presetName, "Before");
    EXPECT_EQ (folder.getChildFile ("Huge.torvella").loadFileAsString(), "old");
}

TEST_F (SavePreset, AFolderThatCannotBeWrittenKeepsTheNameAndSaysSo)
{
    auto editor = openEditor();
    const auto folder = userFolder();

    // Two ways a folder refuses: no write permission (not for a user who may write anywhere),
    // and a file standing where the folder should be.
    const struct
    {
        const char* how;
        // Returns whether the folder now really refuses writing. For a user who may write
        // anywhere, hasWriteAccess stays true, and the way is skipped, not failed.
        std::function<bool()> make;
        std::function<void()> undo;
    } ways[] = {
        { "read-only", [&] { return folder.createDirectory() && folder.setReadOnly (true) && ! folder.hasWriteAccess(); },
          [&] { folder.setReadOnly (false); } },
        { "a file in its place", [&] { return folder.replaceWithText ("not a folder"); }, [&] { folder.deleteFile(); } },
    };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.how);
        const bool made = way.make();
        if (made)
        {
            processor->held.presetName = "Before";
            editor->saveChosen (folder.getChildFile ("Locked"));
        }
        // Runs even when make returned false, since that may have taken half effect: the read-only
        // flag can be set although writing is still allowed. Left in place, it could spoil the
        // next way or the clearing of the temporary HOME.
        way.undo();
        if (! made)
            continue;

        // A failed write must leave the earlier name held, so the new name may not be taken over
        // before the file is written.
        EXPECT_EQ (processor->held.presetName, "Before");
        EXPECT_EQ (editor->statusText, "SAVE  |  COULD NOT WRITE LOCKED");
        EXPECT_FALSE (folder.getChildFile ("Locked.torvella").exists());
    }
}
} // namespace
