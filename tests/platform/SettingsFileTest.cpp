#include "platform/SettingsFile.h"
#include "support/SettingsTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>

// Both settings files (the window's and the editor's) are SettingsFiles: read through the safe
// reader, at most kMaxKeys keys, written by the program's writer under the same caps, and set
// aside when refused, before anything writes over them.
namespace
{
using vuro::SettingsFile;
using vt::test::TempFolder;

/** The editor's file is read under 1 MiB, the window's under 32 MiB. */
constexpr size_t kEditorCap = SettingsFile::kDefaultMaxBytes;
constexpr size_t kWindowCap = (size_t) 32 << 20;

void writeText (const juce::File& file, const std::string& text)
{
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
}

class SettingsFileRules : public ::testing::Test
{
protected:
    juce::File file() const { return temp.child ("VURO TORVELLA.settings"); }
    juce::File aside (int n = 1) const
    {
        return temp.child ("VURO TORVELLA.settings.refused" + (n == 1 ? juce::String() : "-" + juce::String (n)));
    }

    TempFolder temp { "vt-settings" };
};

TEST_F (SettingsFileRules, AFileOfTooManyKeysIsSetAsideWholeAndTheFirstSaveWritesANewOne)
{
    // The keys of the window's settings once went one by one into JUCE's property set, at a cost
    // growing with the square of their number: 199,998 keys took 454 s to the window. 45,000
    // keys in the editor's file took 5 s to load and 9 s to save, over its own read cap.
    const struct
    {
        int keys;
        size_t cap;
        bool read;
    } cases[] = {
        { SettingsFile::kMaxKeys, kEditorCap, true },
        { SettingsFile::kMaxKeys + 1, kEditorCap, false },
        { 45000, kEditorCap, false },
        { 45000, kWindowCap, false },
        { 199998, kWindowCap, false },
    };

    int refused = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.keys);
        const auto text = vt::test::settingsWithKeys (c.keys);
        writeText (file(), text);

        SettingsFile settings (file(), -1, c.cap);
        EXPECT_EQ (settings.wasRead(), c.read);
        EXPECT_EQ (settings.wasRefused(), ! c.read);
        if (c.read)
        {
            EXPECT_EQ (settings.getAllProperties().size(), c.keys);
            EXPECT_EQ (settings.getValue ("k" + juce::String (c.keys - 1)), "v" + juce::String (c.keys - 1));
            EXPECT_EQ (settings.setAsideAs(), juce::File());
            continue;
        }

        // Aside, whole, under a name no earlier one has; nothing read from it.
        ++refused;
        EXPECT_EQ (settings.setAsideAs(), aside (refused));
        EXPECT_FALSE (file().exists());
        juce::MemoryBlock kept;
        ASSERT_TRUE (aside (refused).loadFileAsData (kept));
        EXPECT_EQ (kept.toString().toStdString(), text);
        EXPECT_EQ (settings.getAllProperties().size(), 0);
        EXPECT_EQ (settings.refusedLine(), "SETTINGS  |  VURO TORVELLA.SETTINGS COULD NOT BE READ  |  IT IS KEPT AS "
                                               + aside (refused).getFileName().toUpperCase());

        // The first save writes a new file of what is set now.
        settings.setValue ("skin", 3);
        ASSERT_TRUE (settings.save());
        SettingsFile again (file(), -1, c.cap);
        EXPECT_TRUE (again.wasRead());
        EXPECT_EQ (vt::test::bytesOf (again.getAllProperties()), (vt::test::SettingsBytes { { "skin", "3" } }));
        file().deleteFile();
    }
}

TEST_F (SettingsFileRules, AValueOfFourHundredThousandEscapedAmpersandsReadsAndWritesWhole)
{
    // JUCE's own parser took 31 to 64 s over this value.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"lastStateFile\" val=\""
                           + juce::String::repeatedString ("&amp;", 400000).toStdString() + "\"/></PROPERTIES>\n";
    writeText (file(), text);

    {
        SettingsFile settings (file(), -1, kWindowCap);
        ASSERT_TRUE (settings.wasRead());
        EXPECT_EQ (settings.getValue ("lastStateFile"), juce::String::repeatedString ("&", 400000));
        settings.setValue ("windowX", 10);
        ASSERT_TRUE (settings.save());
    }
    SettingsFile again (file(), -1, kWindowCap);
    EXPECT_EQ (again.getValue ("lastStateFile"), juce::String::repeatedString ("&", 400000));
    EXPECT_EQ (again.getIntValue ("windowX"), 10);
}

TEST_F (SettingsFileRules, NothingIsSavedThatItsOwnReaderWouldRefuse)
{
    {
        SettingsFile settings (file(), -1, 4096);
        settings.setValue ("skin", 1);
        ASSERT_TRUE (settings.save());

        // Over the read cap: refused, the old file stays, the change stays unsaved.
        settings.setValue ("random", juce::String::repeatedString ("x", 5000));
        EXPECT_FALSE (settings.save());
        EXPECT_TRUE (settings.needsToBeSaved());
        SettingsFile onDisk (file(), -1, 4096);
        EXPECT_EQ (vt::test::bytesOf (onDisk.getAllProperties()), (vt::test::SettingsBytes { { "skin", "1" } }));

        // Within it again: saved.
        settings.setValue ("random", "60|");
        EXPECT_TRUE (settings.save());
    }
    file().deleteFile();
    {
        SettingsFile settings (file(), -1);
        for (int i = 0; i <= SettingsFile::kMaxKeys; ++i)
            settings.setValue ("k" + juce::String (i), i);
        EXPECT_FALSE (settings.save()) << "more keys than the reader takes";
        EXPECT_FALSE (file().exists());
        settings.removeValue ("k0");
        EXPECT_TRUE (settings.save());
    }
    SettingsFile last (file(), -1);
    EXPECT_TRUE (last.wasRead());
    EXPECT_EQ (last.getAllProperties().size(), SettingsFile::kMaxKeys);
}

TEST_F (SettingsFileRules, WhatCannotBeMovedAsideIsNeverWrittenOver)
{
    // A folder in the file's place is not read, cannot be set aside, and stays.
    ASSERT_TRUE (file().createDirectory());
    SettingsFile settings (file(), -1);
    EXPECT_TRUE (settings.wasRefused());
    EXPECT_EQ (settings.setAsideAs(), juce::File());
    EXPECT_EQ (settings.refusedLine(), "SETTINGS  |  VURO TORVELLA.SETTINGS COULD NOT BE READ  |  IT IS LEFT AS IT WAS");
    settings.setValue ("skin", 0);
    EXPECT_FALSE (settings.save());
    EXPECT_TRUE (file().isDirectory());
}

TEST_F (SettingsFileRules, WhatIsWrittenReadsBackTheSame)
{
    // Every hard text (the escapes XML needs, bytes that are not UTF-8, control characters) as
    // a value and as a key, the longest values, the most keys, and seeded random ones: written,
    // read back, the same; and the file written again from what was read is the same file.
    // (The fuzzers' first corpus goes round in WriterRoundTrip.)
    for (const auto& content : vt::test::settingsContents())
    {
        file().deleteFile();
        {
            SettingsFile settings (file(), -1, kWindowCap);
            for (const auto& [key, value] : content)
                settings.setValue (key, value);
            ASSERT_TRUE (settings.save()) << content.size() << " keys";
        }
        juce::MemoryBlock first;
        ASSERT_TRUE (file().loadFileAsData (first));

        {
            SettingsFile again (file(), -1, kWindowCap);
            ASSERT_TRUE (again.wasRead());
            EXPECT_EQ (vt::test::bytesOf (again.getAllProperties()), vt::test::bytesOf (content));
            again.setValue ("again", 1);
            again.removeValue ("again");
            ASSERT_TRUE (again.save());
        }
        juce::MemoryBlock second;
        ASSERT_TRUE (file().loadFileAsData (second));
        EXPECT_EQ (first, second);
    }
}
} // namespace
