/*
 * Checks the way of a user preset from a name to a file and back: choosing where a save goes,
 * suggesting a file, listing a folder, writing the state as XML and bringing read values into
 * range. Listing and saving share one view of names: a listed entry has a readable name to show
 * and the real path to open, and saveTargetFor finds an existing entry by the name shown. The file
 * tests work in temporary folders and compare what is on disk afterwards, so leftovers count as
 * failures too.
 */
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "platform/RegularFile.h"
#include "platform/SafeXml.h"
#include "presets/UserPresets.h"
#include "support/ByteNamedFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The user's preset files: names the save dialog may return, the file suggested to it, the
// menus' category titles, the folder listing, the written text and the clamp of read values.
namespace
{
namespace presets = vuro::torvella::presets;
using Target = presets::SaveTarget;

// saveTargetFor puts .torvella in place of the chosen extension and then looks at what stands
// there. A free name is written, a taken one needs a question unless the dialog named that very
// file, and a directory or a blank name is refused.
TEST (UserPresets, WhatAChosenFileLeadsTo)
{
    // Two presets that are already there, and a directory whose name looks like a preset: the rows
    // for askFirst and refused depend on these three.
    vt::test::TempFolder folder { "vt-save" };
    ASSERT_TRUE (folder.child ("Taken.torvella").replaceWithText ("x"));
    ASSERT_TRUE (folder.child ("Pad 1.torvella").replaceWithText ("x"));
    ASSERT_TRUE (folder.child ("a folder.torvella").createDirectory());

    // What follows the last dot counts as the extension, even in a version number: "Lead v1.5"
    // becomes "Lead v1.torvella", which is free, while "Pad 1.5" becomes "Pad 1.torvella", which
    // exists and so must be asked about. "Taken.TORVELLA" is asked about as well, because the
    // spelling that gets written differs from the one the dialog saw.
    const struct
    {
        const char* chosen;   // nullptr: the dialog was cancelled
        Target::Outcome outcome;
        const char* file;     // the file written
        const char* name;
    } cases[] = {
        { nullptr, Target::cancelled, "", "" },
        { "Warm Bass", Target::write, "Warm Bass.torvella", "Warm Bass" },
        { "Warm Bass.torvella", Target::write, "Warm Bass.torvella", "Warm Bass" },
        { "my pad.aif", Target::write, "my pad.torvella", "my pad" },
        { "Lead v1.5", Target::write, "Lead v1.torvella", "Lead v1" },
        // The dialog asked about the file it named; one another extension leads to, it never saw.
        { "Taken.torvella", Target::write, "Taken.torvella", "Taken" },
        { "Taken.wav", Target::askFirst, "Taken.torvella", "Taken" },
        { "Pad 1.5", Target::askFirst, "Pad 1.torvella", "Pad 1" },
        { "Taken.TORVELLA", Target::askFirst, "Taken.torvella", "Taken" },
        { "Grüße & «Ñ»", Target::write, "Grüße & «Ñ».torvella", "Grüße & «Ñ»" },
        { ".torvella", Target::refused, ".torvella", "" },
        { "...", Target::refused, nullptr, nullptr },
        { " .wav", Target::refused, " .torvella", " " },
        { "a folder", Target::refused, "a folder.torvella", "a folder" },
    };

    for (const auto& c : cases)
    {
        // An empty juce::File stands for a cancelled dialog. The names go through fromUTF8 because
        // the table holds letters outside ASCII, which the plain const char* constructor of
        // juce::String does not take.
        const auto chosen = c.chosen == nullptr ? juce::File() : folder.child (juce::String::fromUTF8 (c.chosen));
        SCOPED_TRACE (c.chosen == nullptr ? "(cancelled)" : c.chosen);
        const auto target = presets::saveTargetFor (chosen);
        EXPECT_EQ (target.outcome, c.outcome);
        // File and name are compared only where the row gives them: for a cancelled dialog and for
        // "..." the outcome alone counts.
        if (c.chosen != nullptr && c.file != nullptr)
        {
            EXPECT_EQ (target.file, folder.child (juce::String::fromUTF8 (c.file)));
            EXPECT_EQ (target.name, juce::String::fromUTF8 (c.name));
        }
    }
}

// The name held by the sound may contain anything, so it must be reduced to one legal file name
// before it is joined to the folder. Only paths are compared here; the folder is neither made nor
// read.
TEST (UserPresets, TheSuggestedFileStaysInTheFolderWithALegalName)
{
    const auto folder = juce::File ("/home/u/Music/Vellmor/VURO TORVELLA/Presets");
    // Characters that cannot stay are dropped, not replaced: "a/b\c:d" gives "abcd".
    // "../../.bashrc" loses its separators and leading dots and ends as "bashrc". Where nothing
    // usable is left, as with ".." or "<?*|>", the name falls back to MY SOUND.
    const struct
    {
        const char* held;
        const char* file;
    } cases[] = {
        { "INIT", "INIT.torvella" },
        { "Dusty Keys", "Dusty Keys.torvella" },
        { "../../.bashrc", "bashrc.torvella" },
        { "a/b\\c:d", "abcd.torvella" },
        { "..", "MY SOUND.torvella" },
        { "", "MY SOUND.torvella" },
        { "  ", "MY SOUND.torvella" },
        { "<?*|>", "MY SOUND.torvella" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.held);
        const auto file = presets::suggestedSaveFile (folder, c.held);
        // A separator that survived would show here: "../../.bashrc" would then lead two folders
        // up.
        EXPECT_EQ (file.getParentDirectory(), folder);
        EXPECT_EQ (file.getFileName(), c.file);
    }
}

// In this table PAD, SEQUENCE and LEAD gain an S, while names that already end in S, as well as
// INIT, MORPH and PATCH, come back unchanged.
TEST (UserPresets, CategoryTitlesArePluralsUnlessTheyStandAsTheyAre)
{
    const struct
    {
        const char* category;
        const char* title;
    } cases[] = {
        { "PAD", "PADS" },   { "SEQUENCE", "SEQUENCES" }, { "LEAD", "LEADS" }, { "INIT", "INIT" }, { "WINDS", "WINDS" },
        { "MORPH", "MORPH" }, { "PATCH", "PATCH" },        { "BASS", "BASS" },   { "KEYS", "KEYS" }, { "", "S" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (presets::categoryTitle (c.category), c.title) << c.category;
}

TEST (UserPresets, TheListingTakesMatchingRegularFilesOfTheFolderItselfInNameOrder)
{
    vt::test::TempFolder folder { "vt-list" };
    // Each name tests one rule: "pad 10" against "pad 9" the order, "notes.txt" and "x.tolvane"
    // the pattern, and "sub/deep.torvella" that subfolders are not searched.
    for (const char* name : { "b.torvella", "A.torvella", "pad 10.torvella", "pad 9.torvella", "notes.txt", "x.tolvane",
                              "sub/deep.torvella" })
    {
        const auto file = folder.child (name);
        // Needed for "sub/deep.torvella", whose folder does not exist yet; for the other names it
        // succeeds on the folder already there.
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("x"));
    }
    // Matches the pattern by name but is a directory, so it must not be listed.
    ASSERT_TRUE (folder.child ("dir.torvella").createDirectory());

    juce::StringArray names;
    for (const auto& file : presets::listPresetFiles (folder.folder(), presets::kPattern))
        names.add (file.name());
    // Numbers inside names compare as numbers: 9 comes before 10, where a plain character
    // comparison would put "pad 10" first.
    EXPECT_EQ (names.joinIntoString ("|"), "A.torvella|b.torvella|pad 9.torvella|pad 10.torvella");

    EXPECT_EQ (presets::listPresetFiles (folder.folder(), presets::kLayerPattern).size(), 1u);
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE (presets::listPresetFiles (folder.child ("missing"), presets::kPattern).empty());
}

TEST (UserPresets, NamesOfAnyBytesAreListedReadableWithoutHarm)
{
    // A folder copied from an old disk or an archive holds names in any bytes; listing them must
    // neither read nor write past a name (a ctest entry runs this test under valgrind), and
    // hide none of them.
    vt::test::ByteNamedFiles folder { "vt-bytes" };
    // Different ways of not being UTF-8: continuation bytes without a lead byte (\x80, \xAF), an
    // overlong form (\xC0\xAF), a lead byte cut short by the next character (\xF1, \xE0), a
    // five-byte form, and bytes that UTF-8 never uses (\xFF\xFE). A decoder that trusts the length
    // a lead byte announces could run past the end of such a name. "plain" is the ordinary case
    // among them.
    const std::string names[] = { "\x80.torvella", "x\xAF.torvella", "a\xC0\xAF.torvella", "Se\xF1or.torvella",
                                  "end\xE0.torvella", "\xF8\x88\x80\x80\x80.torvella", "\xFF\xFE.torvella",
                                  "plain.torvella" };
    for (const auto& name : names)
        ASSERT_TRUE (folder.make (name)) << name;

    const auto files = presets::listPresetFiles (folder.folder(), presets::kPattern);
    juce::StringArray listed;
    for (const auto& file : files)
    {
        listed.add (file.name());
        EXPECT_FALSE (file.nameWithoutExtension().isEmpty());
        // Opens by path(), not by the name shown: the readable name is not what the disk holds, so
        // the entry has to keep the real bytes.
        EXPECT_TRUE (vuro::files::RegularFile (file.path()).isOpen()) << file.name();
    }
    // In the natural order of the names shown: each byte that is not UTF-8 as its Windows-1252
    // character.
    EXPECT_EQ (listed.joinIntoString ("|"),
               juce::String::fromUTF8 ("\xC3\xB8\xCB\x86\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC.torvella|\xC3\xBF\xC3\xBE.torvella|"
                                       "\xE2\x82\xAC.torvella|a\xC3\x80\xC2\xAF.torvella|end\xC3\xA0.torvella|plain.torvella|"
                                       "Se\xC3\xB1or.torvella|x\xC2\xAF.torvella"));
}

TEST (UserPresets, APresetWhoseNameIsNotUtf8IsReadWrittenAndSavedOverByItsRealName)
{
    // "Bass ½" in Latin-1, as an old disk holds it; the folder also holds a plain preset.
    vt::test::ByteNamedFiles folder { "vt-latin" };
    const std::string real = "Bass \xBD.torvella";
    ASSERT_TRUE (folder.make (real));
    ASSERT_TRUE (folder.make ("Plain.torvella"));

    const auto listed = presets::listPresetFiles (folder.folder(), presets::kPattern);
    // Stops the test here if the count is wrong, since listed[0] is read next. "Bass" sorts before
    // "Plain", so that entry is the one with the odd byte.
    ASSERT_EQ (listed.size(), 2u);
    const auto& bass = listed[0];
    ASSERT_EQ (bass.name(), juce::String::fromUTF8 ("Bass \xC2\xBD.torvella"));
    EXPECT_EQ (bass.nameWithoutExtension(), juce::String::fromUTF8 ("Bass \xC2\xBD"));

    // Written by its real name, through the writer and one rename: nothing else is left.
    juce::ValueTree state ("VURO_TORVELLA");
    state.setProperty ("presetName", bass.nameWithoutExtension(), nullptr);
    state.appendChild (juce::ValueTree ("PARAM", { { "id", "cutoff" }, { "value", 777.0 } }), nullptr);
    ASSERT_TRUE (presets::writePresetFile (bass, state));
    // Read back through the same entry, so writing and reading must both reach the file by its
    // real bytes.
    const auto read = vuro::files::readXml (bass, presets::kMaxPresetBytes);
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (juce::ValueTree::fromXml (*read).isEquivalentTo (state));
    // Still two files: neither a temporary file nor a second preset under the UTF-8 spelling has
    // been added.
    EXPECT_EQ (presets::listPresetFiles (folder.folder(), "*").size(), 2u);
    EXPECT_FALSE (folder.folder().getChildFile (juce::String::fromUTF8 ("Bass \xC2\xBD.torvella")).exists());

    // Saving under the name shown replaces that file, once the user agrees: no second "Bass ½".
    const auto target = presets::saveTargetFor (folder.folder().getChildFile (juce::String::fromUTF8 ("Bass \xC2\xBD")));
    // The chosen path, spelled in UTF-8, does not exist on disk, so a plain check for the file
    // would answer "write" and leave two presets that look alike. The match has to be made on the
    // name shown.
    EXPECT_EQ (target.outcome, Target::askFirst);
    EXPECT_EQ (target.file, bass);
    EXPECT_EQ (target.name, juce::String::fromUTF8 ("Bass \xC2\xBD"));

    // Any other new name is a new file.
    const auto fresh = presets::saveTargetFor (folder.folder().getChildFile ("Bass"));
    EXPECT_EQ (fresh.outcome, Target::write);
    EXPECT_EQ (fresh.file, folder.folder().getChildFile ("Bass.torvella"));
}

TEST (UserPresets, AWrittenFileIsXmlWithCrLfAndReadsBackTheSameTree)
{
    vt::test::TempFolder folder { "vt-write" };
    // Forty rows with values in quarter steps, up to 9.75 for r = 39. These are exact both in
    // binary and in a few decimals, so the comparison of the trees does not hinge on rounding.
    juce::ValueTree state ("VURO_TORVELLA");
    state.setProperty ("presetName", "Rain", nullptr);
    for (int r = 0; r < 40; ++r)
        state.appendChild (juce::ValueTree ("PARAM", { { "id", vuro::torvella::getParamSpec (r).id }, { "value", r * 0.25 } }), nullptr);

    // The folder is made on the way.
    const auto file = folder.child ("new/Rain.torvella");
    ASSERT_TRUE (presets::writePresetFile (file, state));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // With every CR LF pair removed, a remaining line feed would be one written without its
    // carriage return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto read = vuro::xml::readFile (file);
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (juce::ValueTree::fromXml (*read).isEquivalentTo (state));

    // Nothing is left beside the file.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counted again with hidden files, because a temporary file left under a hidden name would
    // escape the count above.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (UserPresets, AFolderThatCannotBeWrittenReportsFailureAndKeepsTheOldFile)
{
    vt::test::TempFolder folder { "vt-readonly" };
    const auto file = folder.child ("Old.torvella");
    ASSERT_TRUE (file.replaceWithText ("old"));
    const juce::ValueTree state ("VURO_TORVELLA");

    // A file where the folder should be refuses every user; a read-only folder all but root.
    ASSERT_TRUE (folder.child ("plain").replaceWithText ("x"));
    // "plain" is a file, so the parent folder can be neither used nor made, whatever rights the
    // user has.
    EXPECT_FALSE (presets::writePresetFile (folder.child ("plain/New.torvella"), state));

    // Only the folder becomes read-only, not Old.torvella itself. Replacing a file by a rename
    // needs write access to its folder, so the write must fail, although opening the old file in
    // place could still succeed.
    ASSERT_TRUE (folder.folder().setReadOnly (true));
    // Asked while the folder is read-only: root still has write access then, and the checks below
    // do not apply.
    const bool refuses = ! folder.folder().hasWriteAccess();
    const bool written = (bool) presets::writePresetFile (file, state);
    const bool madeNew = (bool) presets::writePresetFile (folder.child ("New.torvella"), state);
    // Write access returns before anything is checked, so the folder does not stay read-only
    // whatever the results are.
    folder.folder().setReadOnly (false);
    if (refuses)
    {
        EXPECT_FALSE (written);
        EXPECT_FALSE (madeNew);
        EXPECT_EQ (file.loadFileAsString(), "old");
        EXPECT_FALSE (folder.child ("New.torvella").exists());
    }
}

// clampToRows treats two kinds of bad value differently: a finite one moves to the nearer limit of
// its row, while NaN and infinity give no usable hint and become the row's default.
TEST (UserPresets, ReadValuesAreBroughtInsideTheirRows)
{
    namespace row = vuro::torvella::row;
    auto values = vuro::torvella::makeDefaultParamSet();
    values[row::cutoff] = 1.0e9f;
    values[row::resonance] = -3.0f;
    // NaN needs its own case: comparisons with it are false, so a plain test against min and max
    // would let it through.
    values[row::tempo] = std::numeric_limits<float>::quiet_NaN();
    values[row::balundaPos] = -std::numeric_limits<float>::infinity();
    // Halfway between the row's limits, thus already legal: it must come through unchanged, which
    // is why it is kept for an exact comparison.
    values[290] = 0.5f * (vuro::torvella::getParamSpec (290).min + vuro::torvella::getParamSpec (290).max);
    const auto inside = values[290];

    presets::clampToRows (values);
    EXPECT_EQ (values[row::cutoff], vuro::torvella::getParamSpec (row::cutoff).max);
    EXPECT_EQ (values[row::resonance], vuro::torvella::getParamSpec (row::resonance).min);
    EXPECT_EQ (values[row::tempo], vuro::torvella::getParamSpec (row::tempo).def);
    // Minus infinity ends at the default and not at the minimum, unlike the finite -3 of the
    // resonance row.
    EXPECT_EQ (values[row::balundaPos], vuro::torvella::getParamSpec (row::balundaPos).def);
    EXPECT_EQ (values[290], inside);
}
} // namespace
