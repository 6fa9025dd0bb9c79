/*
 * Puts good, damaged, oversized and odd entries where a settings file belongs and checks which of
 * them are moved out of the way. setAsideIfRefused reads the file first and moves it only if it is
 * refused; setAside moves it without asking. Both return the new place, or an empty juce::File
 * when nothing was moved. The new name is the old one with ".refused" and, when that is taken, a
 * number, so earlier copies survive.
 */
#include "platform/RefusedFile.h"
#include "support/TempFolder.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// The application's window keeps its settings (the sound among them) in a file that JUCE's own
// class reads with JUCE's own parser. A file the safe reader refuses goes aside, whole, before
// that happens; a good one is left to JUCE.
namespace
{
using vt::test::TempFolder;

// The value is small even when expanded: b is eight times the ten letters of a, 80 characters, and
// is used four times, 320 in all. The refusal therefore does not depend on the text growing large.
const char* const kEntityLoop = "<?xml version=\"1.0\"?>\n"
                                "<!DOCTYPE PROPERTIES [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
                                "<PROPERTIES><VALUE name=\"filterState\" val=\"&b;&b;&b;&b;\"/></PROPERTIES>\n";

TEST (RefusedFile, ASettingsFileJuceWroteStaysAndJuceReadsItBack)
{
    TempFolder temp { "vt-refused" };
    const auto file = temp.child ("VURO TORVELLA.settings");
    {
        // The inner scope destroys this object before the file is checked, so it cannot write to
        // the file again later.
        juce::PropertiesFile settings (file, {});
        // Four characters repeated 5000 times make the 20000 that are expected back below.
        settings.setValue ("filterState", juce::String::repeatedString ("QUJD", 5000));
        ASSERT_TRUE (settings.save());
    }

    EXPECT_EQ (vuro::xml::setAsideIfRefused (file), juce::File());
    ASSERT_TRUE (file.existsAsFile());
    juce::PropertiesFile again (file, {});
    EXPECT_EQ (again.getValue ("filterState").length(), 20000);
    // One file in the folder means that no copy was left beside the good one.
    EXPECT_EQ (temp.folder().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST (RefusedFile, RefusedFilesGoAsideWholeAndNumberedAndNothingIsReadFromThem)
{
    TempFolder temp { "vt-refused" };
    const auto file = temp.child ("VURO TORVELLA.settings");

    const struct
    {
        const char* why;
        juce::String text;
    } cases[] = {
        { "an entity loop", kEntityLoop },
        { "not XML at all", "PROPERTIES filterState=1" },
        { "cut short", "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"a\" val=\"1\"/>" },
    };

    juce::Array<juce::File> asides;
    for (const auto& c : cases)
    {
        // The null line ending keeps JUCE from converting the line breaks, which would make the
        // comparison with the original text fail.
        ASSERT_TRUE (file.replaceWithText (c.text, false, false, nullptr)) << c.why;
        const auto aside = vuro::xml::setAsideIfRefused (file);
        EXPECT_FALSE (file.exists()) << c.why;
        ASSERT_TRUE (aside.existsAsFile()) << c.why;
        EXPECT_EQ (aside.loadFileAsString(), c.text) << c.why;
        EXPECT_TRUE (aside.getFileName().startsWith ("VURO TORVELLA.settings.refused")) << aside.getFileName();
        // The loop uses one file name throughout, so the second and third refusals find ".refused"
        // names already taken and must choose new ones.
        EXPECT_FALSE (asides.contains (aside)) << "an earlier refused file was overwritten";
        asides.add (aside);

        // JUCE's class then starts from nothing.
        juce::PropertiesFile fresh (file, {});
        // Nothing is set on this object, so it has nothing to save when it is destroyed and the
        // next round starts without a settings file.
        EXPECT_TRUE (fresh.getAllProperties().size() == 0) << c.why;
    }
}

TEST (RefusedFile, AFileTooLargeGoesAsideAndAMissingOneIsLeftMissing)
{
    TempFolder temp { "vt-refused" };
    const auto file = temp.child ("big.settings");
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"a\" val=\"" + juce::String::repeatedString ("x", 4096) + "\"/></PROPERTIES>"));
    // The file holds a little over 4096 bytes of sound XML, so the limit alone decides: 8192 lets
    // it stay, 1024 has it moved. The passing call must come first, as the other takes the file
    // away.
    EXPECT_EQ (vuro::xml::setAsideIfRefused (file, 8192), juce::File());
    EXPECT_NE (vuro::xml::setAsideIfRefused (file, 1024), juce::File());
    EXPECT_FALSE (file.exists());

    EXPECT_EQ (vuro::xml::setAsideIfRefused (temp.child ("none.settings")), juce::File());
    // A folder is neither read nor moved, and the answer is the same empty File as for a missing
    // file.
    EXPECT_EQ (vuro::xml::setAsideIfRefused (temp.folder()), juce::File());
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

    // The plain name is held by the link and "-2" by the folder, so the first free one is "-3".
    // Renaming onto the link would have replaced it.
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

    // Opening a fifo for reading normally waits until somebody opens it for writing, and nobody
    // does here. A reader that did not check the kind of file first, or open it without waiting,
    // would hang this test.
    EXPECT_NE (vuro::xml::setAsideIfRefused (fifo), juce::File());
    EXPECT_FALSE (fifo.exists());
}
} // namespace
