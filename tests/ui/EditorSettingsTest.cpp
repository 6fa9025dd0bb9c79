/*
 * Checks how stored texts become a skin, a scale and a window size, how the settings file is
 * saved, read back or set aside, and how the editor uses the result. The value tests run plain
 * functions over tables of texts, the file tests build a SettingsFile on a path in the fixture's
 * home folder, and the editor tests store texts, open an editor and look at what it shows. Many
 * inner blocks end an object's life on purpose: a pending change can be saved as the object goes,
 * so the file is read after the closing brace. The current skin is shared by the whole process,
 * and so is the environment that decides where the editor's file lies.
 */
#include "EditorFixture.h"

#include "platform/SettingsFile.h"
#include "support/SettingsTexts.h"
#include "ui/editor/EditorSettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vt::test;
using vuro::torvella::Skin;
namespace settings = vuro::torvella::ui::settings;

namespace
{
// The whole text has to be one finite number, with spaces around it allowed: " 0.85 " gives 0.85,
// while "2x" and "1.0 2.0" give nothing because something is left over. "1e999" is refused because
// it overflows a double, and a blank text because it holds no number.
TEST (EditorSettingsValues, FiniteNumbersOnly)
{
    const struct
    {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        { "2", true, 2.0 },          { " 0.85 ", true, 0.85 },   { "-1", true, -1.0 },   { "1e300", true, 1e300 },
        { "1.5e0", true, 1.5 },      { "nan", false, 0.0 },      { "NaN", false, 0.0 },  { "inf", false, 0.0 },
        { "-inf", false, 0.0 },      { "infinity", false, 0.0 }, { "1e999", false, 0.0 }, { "abc", false, 0.0 },
        { "", false, 0.0 },          { "   ", false, 0.0 },      { "2x", false, 0.0 },   { "1.0 2.0", false, 0.0 },
    };
    for (const auto& c : cases)
    {
        const auto number = settings::finiteNumber (c.text);
        EXPECT_EQ (number.has_value(), c.number) << c.text;
        // The value is compared only when there is one, since reading an empty optional is
        // undefined. The check above does not stop the loop, so a wrong refusal is reported and
        // the remaining texts still run.
        if (number)
        {
            EXPECT_DOUBLE_EQ (*number, c.value) << c.text;
        }
    }
}

// There are two fallbacks, and they differ. A number outside 0 to 3 and a blank text both give
// acero; a text that is no number counts as 0 and so gives vuro. Fractions are cut, not rounded:
// "1.9" is 1, noche. "3000000000" and "1e300" lie beyond int, where a plain cast from double would
// be undefined, so the range has to be settled before any conversion.
TEST (EditorSettingsValues, SkinsStandOtherNumbersAreAceroAndATextThatIsNoNumberReadsAsVuro)
{
    const struct
    {
        const char* stored;
        Skin skin;
    } cases[] = {
        { "0", Skin::vuro },   { "1", Skin::noche },  { "2", Skin::acero },     { "3", Skin::rojo },  { "1.9", Skin::noche },
        { "7", Skin::acero },  { "-1", Skin::acero }, { "4", Skin::acero },     { "", Skin::acero },  { "  ", Skin::acero },
        { "1e300", Skin::acero }, { "3000000000", Skin::acero },
        // A text that is no number reads as 0.
        { "ROJO", Skin::vuro }, { "2x", Skin::vuro },   { "nan", Skin::vuro },   { "inf", Skin::vuro }, { "1e999", Skin::vuro },
    };
    for (const auto& c : cases)
        EXPECT_EQ (settings::skinFrom (c.stored), c.skin) << c.stored;
}

// The scale is held between 0.7 and 1.75, and a blank text gives 0.85. The size is 1200 by 1124
// times the scale, rounded to the nearest pixel: at 1.15 the height is 1292.6 and becomes 1293, at
// 0.85 it is 955.4 and becomes 955. The reading is looser than finiteNumber(): "1.2x" counts as
// 1.2 here and is refused there.
TEST (EditorSettingsValues, ScalesAreReadAsTheFrameworkReadsThemAndClamped)
{
    const struct
    {
        const char* stored;
        float scale;
        int width, height;
    } cases[] = {
        { "", 0.85f, 1020, 955 },    { "1", 1.0f, 1200, 1124 },    { "0.85", 0.85f, 1020, 955 }, { "1.15", 1.15f, 1380, 1293 },
        { "2", 1.75f, 2100, 1967 },  { "0.5", 0.7f, 840, 787 },    { "0", 0.7f, 840, 787 },      { "-3", 0.7f, 840, 787 },
        { "1e300", 1.75f, 2100, 1967 }, { "  ", 0.85f, 1020, 955 },
        // The number a text begins with; infinite is the largest, no number the smallest.
        { "1.2x", 1.2f, 1440, 1349 },   { "1.0x", 1.0f, 1200, 1124 }, { " 1.15 2", 1.15f, 1380, 1293 },
        { "inf", 1.75f, 2100, 1967 },   { "1e999", 1.75f, 2100, 1967 }, { "Infinity", 1.75f, 2100, 1967 },
        { "-inf", 0.7f, 840, 787 },     { "big", 0.7f, 840, 787 },     { "x1.2", 0.7f, 840, 787 },
        // Not a number at all: read as none, never a window sized by NaN.
        { "nan", 0.7f, 840, 787 },      { "-NaN", 0.7f, 840, 787 },
    };
    for (const auto& c : cases)
    {
        const float scale = settings::scaleFrom (c.stored);
        EXPECT_FLOAT_EQ (scale, c.scale) << c.stored;
        // The size is taken from the scale just read, not from the table, so a clamp that fails
        // shows up here as a wrong window too.
        EXPECT_EQ (settings::sizeAt (scale), juce::Point<int> (c.width, c.height)) << c.stored;
    }
}

class SettingsFileTest : public GuiFixture
{
protected:
    // The path lies one folder below the fixture's home. The tests that put something there by
    // hand create that folder first.
    juce::File file() const { return home.folder().getChildFile ("settings/test.settings"); }
};

TEST_F (SettingsFileTest, WrittenThenReadBackInTheFormJuceWrites)
{
    {
        // A delay of -1 means no timed save: changes stay in memory until save() or the
        // destructor, which is why no file exists at the end of this block.
        vuro::SettingsFile settingsFile (file(), -1);
        EXPECT_FALSE (settingsFile.wasRead());
        settingsFile.setValue ("skin", 3);
        settingsFile.setValue ("scale", 1.15);
        settingsFile.setValue ("random", "60|VETAS OSC");
        // Keys differ by case, so "random" and "Random" must come back as two values, neither
        // overwriting the other.
        settingsFile.setValue ("Random", "a key of its own");
        EXPECT_TRUE (settingsFile.needsToBeSaved());
        EXPECT_FALSE (file().exists());
    }
    ASSERT_TRUE (file().existsAsFile());   // saved by the destructor

    vuro::SettingsFile again (file(), -1);
    EXPECT_TRUE (again.wasRead());
    EXPECT_EQ (again.getIntValue ("skin"), 3);
    EXPECT_DOUBLE_EQ (again.getDoubleValue ("scale"), 1.15);
    EXPECT_EQ (again.getValue ("random"), "60|VETAS OSC");
    EXPECT_EQ (again.getValue ("Random"), "a key of its own");
    // Loading counts as no change. This object lives to the end of the test, so if it thought it
    // had something to save it could write old values over what the JUCE object stores below.
    EXPECT_FALSE (again.needsToBeSaved());

    // JUCE's own settings class reads the file, and this one reads JUCE's.
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // JUCE's timed save is off as well, so the file changes at the explicit save() and not at some
    // later moment.
    options.millisecondsBeforeSaving = -1;
    {
        juce::PropertiesFile juceFile (file(), options);
        EXPECT_EQ (juceFile.getIntValue ("skin"), 3);
        EXPECT_EQ (juceFile.getValue ("random"), "60|VETAS OSC");
        juceFile.setValue ("skin", 1);
        ASSERT_TRUE (juceFile.save());
    }
    vuro::SettingsFile third (file(), -1);
    EXPECT_EQ (third.getIntValue ("skin"), 1);
    // The JUCE object never touched the scale. It loaded 1.15 and wrote it out again with the
    // rest, so the value has been through both classes by now.
    EXPECT_DOUBLE_EQ (third.getDoubleValue ("scale"), 1.15);
}

TEST_F (SettingsFileTest, SavesAtOnceWithNoDelayAndAfterTheDelayOtherwise)
{
    {
        // With a delay of 0 the save happens inside setValue(): nothing is pending right after the
        // call, while the object is still alive.
        vuro::SettingsFile now (file(), 0);
        now.setValue ("skin", 0);
        EXPECT_FALSE (now.needsToBeSaved());
        EXPECT_TRUE (file().existsAsFile());
    }
    // The file has to go, or the existence checks below would find the one just saved and say
    // nothing about the delayed save.
    file().deleteFile();

    vuro::SettingsFile later (file(), 40);
    later.setValue ("skin", 1);
    EXPECT_TRUE (later.needsToBeSaved());
    EXPECT_FALSE (file().exists());
    // The delayed save needs the message loop to run. Up to 50 turns of 10 ms give the 40 ms delay
    // about half a second, and the loop ends as soon as nothing is pending.
    for (int i = 0; i < 50 && later.needsToBeSaved(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_FALSE (later.needsToBeSaved());
    EXPECT_TRUE (file().existsAsFile());
}

// Every text takes the same path: it is refused, moved aside unchanged, and leaves room for a new
// file holding only what is set afterwards.
TEST_F (SettingsFileTest, AHostileOrBrokenFileIsSetAsideAndTheFirstSaveWritesANewOne)
{
    // The other file holds "2", which would pass as a skin number. A reader that followed the
    // entity would therefore end up with a skin key, and the check for that key would fail.
    const auto secret = home.folder().getChildFile ("secret.txt");
    ASSERT_TRUE (secret.replaceWithText ("2"));

    // The last three texts are no markup at all, a tag cut off before its end, and sound XML whose
    // root has the wrong name. The last one shows that being well formed is not enough.
    const juce::String texts[] = {
        // A document type that names another file and an entity that would read it.
        "<?xml version=\"1.0\"?>\n<!DOCTYPE PROPERTIES [<!ENTITY s SYSTEM \"" + secret.getFullPathName()
            + "\">]>\n<PROPERTIES><VALUE name=\"skin\" val=\"&s;\"/></PROPERTIES>",
        // Entities that expand without bound.
        "<!DOCTYPE PROPERTIES [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<PROPERTIES><VALUE name=\"skin\" val=\"&b;\"/></PROPERTIES>",
        "this is no XML at all",
        "<PROPERTIES><VALUE name=\"skin\" val=\"1\"",
        "<SOMETHING><VALUE name=\"skin\" val=\"1\"/></SOMETHING>",
    };
    ASSERT_TRUE (file().getParentDirectory().createDirectory());
    int n = 0;
    for (const auto& text : texts)
    {
        // No UTF-16, no byte order mark and no change of line endings: the text must reach the
        // disk exactly as given, because it is compared with the set-aside copy later.
        ASSERT_TRUE (file().replaceWithText (text, false, false, nullptr));
        // The counter is raised before its number is used. The first pass expects
        // "test.settings.refused", the second "test.settings.refused-2" and the fifth
        // "test.settings.refused-5", so a later refusal never replaces an earlier one.
        const auto aside = file().getSiblingFile ("test.settings.refused" + (n++ == 0 ? juce::String() : "-" + juce::String (n)));
        {
            vuro::SettingsFile settingsFile (file(), -1);
            EXPECT_FALSE (settingsFile.wasRead()) << text;
            EXPECT_TRUE (settingsFile.wasRefused()) << text;
            EXPECT_FALSE (settingsFile.containsKey ("skin")) << text;
            EXPECT_EQ (settingsFile.setAsideAs(), aside);
            EXPECT_EQ (aside.loadFileAsString(), text);   // kept whole before anything is written
            EXPECT_FALSE (file().exists());
            settingsFile.setValue ("scale", 1.0);
            EXPECT_TRUE (settingsFile.save());
        }
        vuro::SettingsFile replaced (file(), -1);
        EXPECT_TRUE (replaced.wasRead());
        // The value was set as a double, and its stored text keeps the decimal: "1.0", not "1".
        EXPECT_EQ (replaced.getValue ("scale"), "1.0");
        EXPECT_EQ (aside.loadFileAsString(), text);
    }
}

// Nothing ever writes to this FIFO, so a constructor that opened it would make the test hang
// instead of fail.
TEST_F (SettingsFileTest, AFifoInPlaceOfTheFileIsNotOpened)
{
    file().getParentDirectory().createDirectory();
    ASSERT_EQ (mkfifo (file().getFullPathName().toRawUTF8(), 0600), 0);
    vuro::SettingsFile settingsFile (file(), -1);   // would wait for a writer if it opened the FIFO
    EXPECT_FALSE (settingsFile.wasRead());
    EXPECT_EQ (settingsFile.getAllProperties().size(), 0);
    EXPECT_FALSE (file().exists());   // set aside, not opened
    settingsFile.setAsideAs().deleteFile();
}

// location() has to look at the environment on every call. A path remembered from the first call
// would fail the second check, and one remembered from the second would fail the third.
TEST_F (SettingsFileTest, TheEditorsFileFollowsXdgConfigHome)
{
    EXPECT_EQ (settings::location(), home.folder().getChildFile (".config/Vellmor/VURO TORVELLA.settings"));

    const auto elsewhere = home.folder().getChildFile ("elsewhere");
    setenv ("XDG_CONFIG_HOME", elsewhere.getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (settings::location(), elsewhere.getChildFile ("Vellmor/VURO TORVELLA.settings"));

    setenv ("XDG_CONFIG_HOME", "relative/path", 1);   // not absolute: ignored, as the XDG rules say
    EXPECT_EQ (settings::location(), home.folder().getChildFile (".config/Vellmor/VURO TORVELLA.settings"));
    // The environment belongs to the process, so the variable is removed again; otherwise tests
    // run after this one could start with it set.
    unsetenv ("XDG_CONFIG_HOME");
}

class EditorSettings : public EditorFixture
{
};

// The same fallbacks as in the value tables, now seen through an open editor: "blue" is no number
// and gives vuro, "huge" gives the smallest scale, 0.7, and so a window of 840 by 787.
TEST_F (EditorSettings, TheStoredSkinAndScaleAreReadClampedAndLeftAsTheyWere)
{
    const struct
    {
        const char* skin;
        const char* scale;
        Skin shown;
        int width, height;
    } cases[] = {
        { "1", "1", Skin::noche, 1200, 1124 },   { "3", "2", Skin::rojo, 2100, 1967 },
        { "0", "0.5", Skin::vuro, 840, 787 },    { "7", "1.15", Skin::acero, 1380, 1293 },
        { "nan", "nan", Skin::vuro, 840, 787 },  { "1e999", "1e999", Skin::vuro, 2100, 1967 },
        { "inf", "-inf", Skin::vuro, 840, 787 },  { "blue", "huge", Skin::vuro, 840, 787 },
        { "2", "1.2x", Skin::acero, 1440, 1349 },
    };
    for (const auto& c : cases)
    {
        storeSettings ({ { "skin", c.skin }, { "scale", c.scale } });
        {
            auto editor = openEditor();
            // The skin is asked for without naming an editor. As it outlives each pass, opening
            // the editor has to set it again and not keep the one from the row before.
            EXPECT_EQ (vuro::torvella::currentSkin(), c.shown) << c.skin;
            EXPECT_EQ (editor->getWidth(), c.width) << c.scale;
            EXPECT_EQ (editor->getHeight(), c.height) << c.scale;
            // The background colour shows that the skin has also reached the editor's own look,
            // not just the shared value.
            EXPECT_EQ (editor->lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId),
                       vuro::torvella::getPalette (c.shown).window);
        }
        // What was read is not written back until the user changes it.
        EXPECT_EQ (storedSetting ("skin"), c.skin);
        EXPECT_EQ (storedSetting ("scale"), c.scale);
    }
}

TEST_F (EditorSettings, TheWindowsNoticeWaitsForTheEditorsOwnLineToHaveItsTime)
{
    // Both settings files refused at one start: the editor says its own as it opens, and the
    // window's line, told after, comes once that one has had its time.
    ASSERT_TRUE (settingsPath().getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsPath().replaceWithText ("not settings"));
    auto editor = openEditor();
    const auto own = editor->statusText;
    // The rest of the test depends on this line being shown, so it stops here if it is not.
    ASSERT_TRUE (own.startsWith ("SETTINGS  |  VURO TORVELLA.SETTINGS COULD NOT BE READ")) << own;

    const juce::String window = "SETTINGS  |  THE WINDOW'S SETTINGS COULD NOT BE READ";
    processor->tellInTurn (window);
    editor->timerCallback();
    EXPECT_EQ (editor->statusText, own);

    // The line's start time is moved back by a minute instead of waiting. The next tick then finds
    // it expired and takes the waiting line in the same step.
    editor->statusAtMs -= 60000;
    editor->timerCallback();
    EXPECT_EQ (editor->statusText, window);

    // Told in turn with nothing on the line, it shows at the next tick.
    editor->statusAtMs -= 60000;
    // Nothing else is waiting this time, so the tick leaves the line empty, which is the state the
    // last check needs.
    editor->timerCallback();
    EXPECT_TRUE (editor->statusText.isEmpty());
    processor->tellInTurn ("MIDI  |  NEXT");
    editor->timerCallback();
    EXPECT_EQ (editor->statusText, "MIDI  |  NEXT");
}

TEST_F (EditorSettings, AHostileSettingsFileGivesTheDefaultsAndIsSetAsideWithAStatusLine)
{
    ASSERT_TRUE (settingsPath().getParentDirectory().createDirectory());
    // If the entity were expanded the scale would be 1.75, and the skin beside it is a plain 3.
    // Neither may be used: the file is refused as a whole, which leaves acero and the 1020 by 955
    // window of the default scale 0.85.
    const juce::String text = "<!DOCTYPE PROPERTIES [<!ENTITY big \"1.75\">]><PROPERTIES><VALUE name=\"scale\" val=\"&big;\"/>"
                              "<VALUE name=\"skin\" val=\"3\"/></PROPERTIES>";
    ASSERT_TRUE (settingsPath().replaceWithText (text));
    const auto aside = settingsPath().getSiblingFile ("VURO TORVELLA.settings.refused");
    {
        auto editor = openEditor();
        EXPECT_EQ (vuro::torvella::currentSkin(), Skin::acero);
        EXPECT_EQ (editor->getWidth(), 1020);
        EXPECT_EQ (editor->getHeight(), 955);
        EXPECT_EQ (editor->statusText, "SETTINGS  |  VURO TORVELLA.SETTINGS COULD NOT BE READ  |  IT IS KEPT AS VURO TORVELLA.SETTINGS.REFUSED");

        // The first change writes a new file; the refused one stays as it was.
        editor->applySkin (Skin::rojo);
    }
    EXPECT_EQ (aside.loadFileAsString(), text);
    EXPECT_EQ (storedSetting ("skin"), "3");
}

TEST_F (EditorSettings, AFileOfFortyFiveThousandKeysIsSetAsideAndNeverSavedOverItsCap)
{
    // It took 5 s to open and 9 s to save, and was saved over its own read cap: the next open
    // refused it and the next save wiped every key.
    const auto text = vt::test::settingsWithKeys (45000);
    ASSERT_TRUE (settingsPath().getParentDirectory().createDirectory());
    // Written as raw bytes, so the size of the set-aside file can be compared with the size of the
    // text at the end.
    ASSERT_TRUE (settingsPath().replaceWithData (text.data(), text.size()));
    {
        auto editor = openEditor();
        EXPECT_TRUE (editor->statusText.startsWith ("SETTINGS  |  VURO TORVELLA.SETTINGS COULD NOT BE READ"));
        editor->applySkin (Skin::noche);
    }
    EXPECT_EQ (storedSetting ("skin"), "1");
    // The new file holds what was changed and not the old keys, so it stays under the read limit
    // and the next open can take it.
    EXPECT_LT (settingsPath().getSize(), (juce::int64) vuro::SettingsFile::kDefaultMaxBytes);
    EXPECT_EQ (settingsPath().getSiblingFile ("VURO TORVELLA.settings.refused").getSize(), (juce::int64) text.size());
}

// A toggle opens a dock that is closed, and closes and stores one that is open. Destroying the
// editor stores neither dock. Each state below has its own number, so the text found in the file
// tells which of the closings wrote it.
TEST_F (EditorSettings, DockStatesAreStoredWhenTheirKeyClosesThemAndNotWhenTheWindowClosesOverThem)
{
    {
        auto editor = openEditor();
        editor->toggleRandomDock();
        ASSERT_NE (editor->randomDock, nullptr);
        editor->randomDock->setState ("35|");
        editor->toggleRandomDock();   // closed by its key: stored and saved at once
        EXPECT_EQ (editor->randomDock, nullptr);
        EXPECT_EQ (storedSetting ("random"), "35|");

        editor->toggleRandomDock();
        EXPECT_EQ (editor->randomDock->getState(), "35|");   // opened with what was stored
        editor->randomDock->setState ("80|");

        editor->toggleResetPanel();   // RESET closes RANDOM, which stores its state
        EXPECT_EQ (editor->randomDock, nullptr);
        EXPECT_EQ (storedSetting ("random"), "80|");
        ASSERT_NE (editor->resetPanel, nullptr);
        editor->resetPanel->setState ("60|");
        editor->toggleResetPanel();   // stored
        // Opened again so that the 25 set next belongs to a panel still open when the editor goes.
        // The 60 stored by the toggle before must win.
        editor->toggleResetPanel();
        editor->resetPanel->setState ("25|");
    }
    // The window closed with RESET open: what was stored before stays, the open panel's state
    // goes with it.
    EXPECT_EQ (storedSetting ("reset"), "60|");

    {
        auto editor = openEditor();
        editor->toggleResetPanel();
        // This is a new editor, so the 60 can only have come from the file.
        EXPECT_EQ (editor->resetPanel->getState(), "60|");
        editor->toggleRandomDock();
        editor->randomDock->setState ("12|");
    }
    // The 12 set on the open dock was dropped with the window, just as the panel's 25 was before;
    // the 80 is from the first editor.
    EXPECT_EQ (storedSetting ("random"), "80|");
    EXPECT_EQ (storedSetting ("reset"), "60|");
}
} // namespace
