#include "platform/FolderFiles.h"
#include "support/ByteNamedFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

// The program's own folder listing: the folder's regular files that match, and names JUCE could
// not hold left out rather than made into texts it would walk past their ends.
namespace
{
juce::StringArray namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.getFileName());
    names.sort (true);
    return names;
}

TEST (FolderFiles, MatchingRegularFilesOfTheFolderItselfOnly)
{
    vt::test::TempFolder temp { "vt-folder" };
    for (const char* name : { "a.torvella", "B.TORVELLA", "c.torvella.bak", "notes.txt", ".hidden.torvella" })
        ASSERT_TRUE (temp.child (name).replaceWithText ("x"));
    ASSERT_TRUE (temp.child ("dir.torvella").getChildFile ("deep.torvella").create());
    ASSERT_EQ (::mkfifo (temp.child ("pipe.torvella").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (temp.child ("a.torvella").createSymbolicLink (temp.child ("link.torvella"), false));
    ASSERT_TRUE (temp.child ("gone").createSymbolicLink (temp.child ("dangling.torvella"), false));

    const auto found = vuro::files::regularFilesIn (temp.folder(), "*.torvella");
    EXPECT_EQ (namesOf (found).joinIntoString ("|"), ".hidden.torvella|a.torvella|B.TORVELLA|link.torvella");
    for (const auto& file : found)
        EXPECT_EQ (file.getParentDirectory(), temp.folder());

    EXPECT_EQ (vuro::files::regularFilesIn (temp.folder(), "*").size(), 6);
    EXPECT_TRUE (vuro::files::regularFilesIn (temp.child ("missing"), "*").isEmpty());
    EXPECT_TRUE (vuro::files::regularFilesIn (temp.child ("a.torvella"), "*").isEmpty());
}

TEST (FolderFiles, NamesJuceCannotHoldAreLeftOutAndTheRestKeepTheirBytes)
{
    vt::test::ByteNamedFiles temp { "vt-folder-bytes" };
    const struct
    {
        std::string name;
        bool listed;
    } cases[] = {
        { "plain.torvella", true },
        { "Se\xC3\xB1or.torvella", true },          // UTF-8
        { "Se\xF1or.torvella", true },              // Latin-1, as JUCE's own listing keeps it
        { "\x80.torvella", false },                 // a lone continuation byte
        { "x\xAF.torvella", false },                // reads as '/' on its own
        { "a\xC0\xAF.torvella", false },            // an overlong '/'
        { "end\xE0", false },                       // a lead byte with nothing after it
        { "\xF8\x88\x80\x80\x80.torvella", false }, // a five-byte form
    };
    for (const auto& c : cases)
        ASSERT_TRUE (temp.make (c.name));

    const auto found = vuro::files::regularFilesIn (temp.folder(), "*");
    int expectedListed = 0;
    for (const auto& c : cases)
    {
        expectedListed += c.listed ? 1 : 0;
        bool seen = false;
        for (const auto& file : found)
            seen = seen || file.getFileName().toStdString() == c.name;
        EXPECT_EQ (seen, c.listed) << juce::String::toHexString (c.name.data(), (int) c.name.size());
    }
    EXPECT_EQ (found.size(), expectedListed);
    for (const auto& file : found)
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
}
} // namespace
