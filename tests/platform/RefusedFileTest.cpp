#include "platform/RefusedFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// A file the program refused to read goes aside, whole, under a name nothing else holds, so that
// nothing written next can replace it.
namespace
{
using vt::test::TempFolder;

TEST (RefusedFile, RefusedFilesGoAsideWholeAndNumbered)
{
    TempFolder temp { "vt-refused" };
    const auto file = temp.child ("VURO TORVELLA.settings");

    juce::Array<juce::File> asides;
    for (const juce::String text : { "not XML at all", "<PROPERTIES><VALUE name=\"a\"", "third" })
    {
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr)) << text;
        const auto aside = vuro::xml::setAside (file);
        EXPECT_FALSE (file.exists()) << text;
        ASSERT_TRUE (aside.existsAsFile()) << text;
        EXPECT_EQ (aside.loadFileAsString(), text);
        EXPECT_FALSE (asides.contains (aside)) << "an earlier refused file was overwritten";
        asides.add (aside);
    }
    EXPECT_EQ (asides[0], temp.child ("VURO TORVELLA.settings.refused"));
    EXPECT_EQ (asides[1], temp.child ("VURO TORVELLA.settings.refused-2"));
    EXPECT_EQ (asides[2], temp.child ("VURO TORVELLA.settings.refused-3"));

    EXPECT_EQ (vuro::xml::setAside (temp.child ("none.settings")), juce::File());
    EXPECT_EQ (vuro::xml::setAside (temp.folder()), juce::File());
    EXPECT_TRUE (temp.folder().isDirectory());
}

TEST (RefusedFile, ANameTakenByAnythingIsPassedOverAndLeftAlone)
{
    TempFolder temp { "vt-refused" };
    const auto file = temp.child ("MIDI Map.xml");
    ASSERT_TRUE (file.replaceWithText ("refused"));

    // A link to nothing (which a look at whether the file "exists" would miss) and a folder.
    const auto link = temp.child ("MIDI Map.xml.refused");
    ASSERT_EQ (symlink ("nowhere", link.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (temp.child ("MIDI Map.xml.refused-2").createDirectory());

    const auto aside = vuro::xml::setAside (file);
    EXPECT_EQ (aside, temp.child ("MIDI Map.xml.refused-3"));
    EXPECT_EQ (aside.loadFileAsString(), "refused");
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_TRUE (temp.child ("MIDI Map.xml.refused-2").isDirectory());

    // A folder itself is never moved.
    EXPECT_EQ (vuro::xml::setAside (temp.child ("MIDI Map.xml.refused-2")), juce::File());
}

TEST (RefusedFile, AFifoInTheFilesPlaceGoesAsideWithoutBlocking)
{
    TempFolder temp { "vt-refused" };
    const auto fifo = temp.child ("VURO TORVELLA.settings");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    EXPECT_NE (vuro::xml::setAside (fifo), juce::File());
    EXPECT_FALSE (fifo.exists());
}
} // namespace
