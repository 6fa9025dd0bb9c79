/*
 * Fills temporary folders with awkward entries, lists them with regularFilesIn and compares what
 * comes back. The first test settles which entries count as matching regular files; the second
 * makes names from raw bytes and checks that none is lost. An entry has two sides: name() is
 * readable UTF-8 for display, while path() keeps the bytes on disk. isShownAsItIs() tells whether
 * the two agree, and in these cases file() gives a usable juce::File exactly when they do.
 */
#include "platform/FolderFiles.h"
#include "platform/RegularFile.h"
#include "support/ByteNamedFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <string>

// The program's own folder listing: the folder's regular files that match, every one of them
// listed, and names that are not UTF-8 shown in a readable form while they still reach their
// own files.
namespace
{
juce::StringArray namesOf (const std::vector<vuro::files::FolderFile>& files)
{
    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.name());
    // Sorting, here without regard to case, frees the tests from the order in which the folder is
    // read. It also puts "a.torvella" before "B.TORVELLA", which a sort by byte value would
    // reverse.
    names.sort (true);
    return names;
}

TEST (FolderFiles, MatchingRegularFilesOfTheFolderItselfOnly)
{
    vt::test::TempFolder temp { "vt-folder" };
    for (const char* name : { "a.torvella", "B.TORVELLA", "c.torvella.bak", "notes.txt", ".hidden.torvella" })
        ASSERT_TRUE (temp.child (name).replaceWithText ("x"));
    // A folder whose own name matches, with a matching file inside: neither may be listed, so this
    // checks both the kind of entry and that the listing does not descend.
    ASSERT_TRUE (temp.child ("dir.torvella").getChildFile ("deep.torvella").create());
    ASSERT_EQ (::mkfifo (temp.child ("pipe.torvella").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (temp.child ("a.torvella").createSymbolicLink (temp.child ("link.torvella"), false));
    // A link counts by what it leads to: the one to a.torvella is expected in the list, this one
    // leads to nothing and is not.
    ASSERT_TRUE (temp.child ("gone").createSymbolicLink (temp.child ("dangling.torvella"), false));

    const auto found = vuro::files::regularFilesIn (temp.folder(), "*.torvella");
    EXPECT_EQ (namesOf (found).joinIntoString ("|"), ".hidden.torvella|a.torvella|B.TORVELLA|link.torvella");
    for (const auto& file : found)
    {
        EXPECT_EQ (file.folder(), temp.folder());
        EXPECT_TRUE (file.isShownAsItIs());
        EXPECT_EQ (file.file(), temp.child (file.name()));
    }

    // With the widest pattern the six are the five text files and the good link; the folder, the
    // pipe and the dangling link still stay out.
    EXPECT_EQ (vuro::files::regularFilesIn (temp.folder(), "*").size(), 6u);
    EXPECT_TRUE (vuro::files::regularFilesIn (temp.child ("missing"), "*").empty());
    // A file given in place of a folder yields an empty list, just as a missing folder does.
    EXPECT_TRUE (vuro::files::regularFilesIn (temp.child ("a.torvella"), "*").empty());
}

TEST (FolderFiles, EveryNameIsListedReadableAndReachesItsOwnFile)
{
    vt::test::ByteNamedFiles temp { "vt-folder-bytes" };
    // Bytes that are not valid UTF-8 are expected one character per byte: \xBD is shown as U+00BD,
    // in UTF-8 \xC2\xBD, and \x80 as the euro sign, \xE2\x82\xAC.
    const struct
    {
        std::string name;
        const char* shown;   // UTF-8
        bool asItIs;
    } cases[] = {
        { "plain.torvella", "plain.torvella", true },
        { "Se\xC3\xB1or.torvella", "Se\xC3\xB1or.torvella", true },             // UTF-8
        { "Bass \xBD.torvella", "Bass \xC2\xBD.torvella", false },               // Latin-1 one half
        { "Pad 50\xB0.torvella", "Pad 50\xC2\xB0.torvella", false },             // Latin-1 degree
        { "Lead \x80.torvella", "Lead \xE2\x82\xAC.torvella", false },           // Windows-1252 euro
        { "Caf\x82.torvella", "Caf\xE2\x80\x9A.torvella", false },               // CP437 e acute
        { "Ni\xA4o.torvella", "Ni\xC2\xA4o.torvella", false },                   // CP437 n tilde
        { "x\x81\xAF.torvella", "x\xEF\xBF\xBD\xC2\xAF.torvella", false },      // undefined, then '/' alone
        { "a\xC0\xAF.torvella", "a\xC3\x80\xC2\xAF.torvella", false },          // an overlong '/'
        { "end\xE0", "end\xC3\xA0", false },                                   // a lead byte with nothing after it
        { "\xED\xA0\x80.torvella", "\xC3\xAD\xC2\xA0\xE2\x82\xAC.torvella", false }, // a surrogate half
    };
    for (const auto& c : cases)
        ASSERT_TRUE (temp.make (c.name));

    const auto found = vuro::files::regularFilesIn (temp.folder(), "*");
    // Together with the search for each path below, the equal count rules out an entry listed
    // twice or invented.
    EXPECT_EQ (found.size(), std::size (cases));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.name.data(), (int) c.name.size()));
        // The search goes by the bytes of the path, since the shown name of a changed entry no
        // longer tells which file it stands for.
        const auto it = std::find_if (found.begin(), found.end(), [&] (const auto& f) { return f.path() == temp.folder().getFullPathName().toStdString() + "/" + c.name; });
        ASSERT_NE (it, found.end());
        EXPECT_EQ (it->name(), juce::String::fromUTF8 (c.shown));
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (it->name().toRawUTF8(), (int) it->name().getNumBytesAsUTF8()));
        EXPECT_EQ (it->isShownAsItIs(), c.asItIs);
        // An empty juce::File is the answer for a changed name: a File built from the shown text
        // would point at a different path.
        EXPECT_EQ (it->file() != juce::File(), c.asItIs);

        // The real file, reached by its bytes: ByteNamedFiles wrote "x".
        juce::MemoryBlock bytes;
        ASSERT_TRUE (vuro::files::RegularFile (it->path()).readWhole (16, bytes));
        EXPECT_EQ (bytes.toString(), "x");
    }
}
} // namespace
