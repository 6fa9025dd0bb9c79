#include "platform/WindowSettings.h"
#include "support/SettingsTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

// The window's settings as JUCE's standalone wrapper is given them: the stored devices reach
// the device manager only as an element the safe reader built, and a value the readers refuse
// sets the file aside, the user's copy, before anything writes over it.
namespace
{
using vuro::WindowSettings;
using vt::test::TempFolder;

/** A state check that takes blocks starting "GOOD". */
bool takesGood (const juce::MemoryBlock& block)
{
    return block.getSize() >= 4 && std::memcmp (block.getData(), "GOOD", 4) == 0;
}

juce::String base64Of (const char* text)
{
    juce::MemoryBlock block (text, std::strlen (text));
    return block.toBase64Encoding();
}

const char* const kDevices = vt::test::kDeviceSetupValue;

class WindowSettingsTest : public ::testing::Test
{
protected:
    juce::File file() const { return temp.child ("VURO TORVELLA.settings"); }
    juce::File aside (int n = 1) const
    {
        return temp.child ("VURO TORVELLA.settings.refused" + (n == 1 ? juce::String() : "-" + juce::String (n)));
    }

    void store (const std::vector<std::pair<std::string, std::string>>& content) const
    {
        const auto text = vt::test::settingsText (content);
        ASSERT_TRUE (file().replaceWithData (text.data(), text.size()));
    }

    std::string onDisk (const juce::File& f) const
    {
        juce::MemoryBlock bytes;
        f.loadFileAsData (bytes);
        return bytes.toString().toStdString();
    }

    TempFolder temp { "vt-window" };
};

TEST_F (WindowSettingsTest, StoredDevicesReachTheDeviceManagerOnlyAsAnElementTheSafeReaderBuilt)
{
    store ({ { "audioSetup", kDevices }, { "windowX", "120" } });
    const auto before = onDisk (file());

    WindowSettings settings (file(), takesGood);
    EXPECT_TRUE (settings.notices().isEmpty());

    // What the wrapper reads while it starts holds no set-up to parse.
    EXPECT_FALSE (settings.properties().containsKey (WindowSettings::audioSetupKey));
    EXPECT_EQ (settings.properties().getIntValue ("windowX"), 120);

    int handed = 0;
    settings.restoreDevices ([&handed] (const juce::XmlElement& setup) {
        ++handed;
        EXPECT_TRUE (setup.hasTagName ("DEVICESETUP"));
        EXPECT_EQ (setup.getStringAttribute ("audioOutputDeviceName"), "default");
        EXPECT_EQ (setup.getDoubleAttribute ("audioDeviceRate"), 48000.0);
        ASSERT_NE (setup.getChildByName ("MIDIINPUT"), nullptr);
        EXPECT_EQ (setup.getChildByName ("MIDIINPUT")->getStringAttribute ("identifier"), "hw:1,0,0");
    });
    EXPECT_EQ (handed, 1);

    // Then the text is back, to be saved again; nothing counted as a change.
    EXPECT_TRUE (settings.properties().getValue (WindowSettings::audioSetupKey).startsWith ("<DEVICESETUP"));
    EXPECT_FALSE (settings.properties().needsToBeSaved());
    settings.properties().setValue ("windowX", 120);
    EXPECT_FALSE (settings.properties().needsToBeSaved());

    settings.properties().setValue ("windowY", 7);
    ASSERT_TRUE (settings.properties().save());
    WindowSettings again (file(), takesGood);
    int handedAgain = 0;
    again.restoreDevices ([&handedAgain] (const juce::XmlElement&) { ++handedAgain; });
    EXPECT_EQ (handedAgain, 1);
    EXPECT_NE (onDisk (file()), before);
}

TEST_F (WindowSettingsTest, DevicesTheSafeReaderRefusesSetTheWholeFileAsideAndTheWindowStartsAfresh)
{
    // The escaped text "<A><?p?>x</A>" kept the window from ever opening; 100,000 nested
    // elements crashed every start.
    const struct
    {
        const char* why;
        std::string value;
    } cases[] = {
        { "an instruction", "&lt;A&gt;&lt;?p?&gt;x&lt;/A&gt;" },
        { "100,000 nested elements", juce::String::repeatedString ("&lt;A&gt;", 100000).toStdString() },
        { "a document type", "&lt;!DOCTYPE A [&lt;!ENTITY e SYSTEM &quot;/etc/passwd&quot;&gt;]&gt;&lt;A&gt;&amp;e;&lt;/A&gt;" },
        { "no XML", "devices" },
    };

    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        store ({ { "audioSetup", c.value }, { "windowX", "120" }, { "filterState", base64Of ("GOOD").toStdString() } });
        const auto text = onDisk (file());

        WindowSettings settings (file(), takesGood);
        ++n;
        EXPECT_EQ (settings.properties().getAllProperties().size(), 0);
        EXPECT_FALSE (file().exists());
        EXPECT_EQ (onDisk (aside (n)), text);
        EXPECT_EQ (settings.notices(), juce::StringArray ("SETTINGS  |  VURO TORVELLA.SETTINGS COULD NOT BE READ  |  IT IS KEPT AS "
                                                          + aside (n).getFileName().toUpperCase()));

        bool handed = false;
        settings.restoreDevices ([&handed] (const juce::XmlElement&) { handed = true; });
        EXPECT_FALSE (handed);
        EXPECT_FALSE (settings.properties().containsKey (WindowSettings::audioSetupKey));
    }
}

TEST_F (WindowSettingsTest, ADamagedSoundIsKeptAsideAndTheNextQuitDoesNotTakeTheOnlyCopy)
{
    // A sound the processor refuses was dropped without a word and replaced at the next quit.
    const struct
    {
        const char* why;
        std::string value;
    } cases[] = {
        { "a state the processor refuses", base64Of ("BAD STATE").toStdString() },
        { "not JUCE's base64", "this is no base64" },
        { "base64 of nothing", "0." },
    };

    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        store ({ { "audioSetup", kDevices }, { "windowX", "120" }, { "filterState", c.value } });
        const auto text = onDisk (file());
        {
            WindowSettings settings (file(), takesGood);
            ++n;
            EXPECT_EQ (onDisk (aside (n)), text);
            EXPECT_EQ (settings.notices(), juce::StringArray ("STATE  |  THE SOUND SAVED AT THE LAST QUIT COULD NOT BE READ  |  IT IS KEPT IN "
                                                              + aside (n).getFileName().toUpperCase()));

            // The wrapper finds no sound; the devices and the window's place are kept.
            auto& properties = settings.properties();
            EXPECT_FALSE (properties.containsKey (WindowSettings::soundKey));
            EXPECT_EQ (properties.getIntValue ("windowX"), 120);
            bool handed = false;
            settings.restoreDevices ([&handed] (const juce::XmlElement&) { handed = true; });
            EXPECT_TRUE (handed);

            // The quit stores the sound of the moment.
            properties.setValue (WindowSettings::soundKey, base64Of ("GOOD NOW"));
        }

        // The new file holds the new sound and the rest; the damaged one is still aside.
        EXPECT_EQ (onDisk (aside (n)), text);
        WindowSettings next (file(), takesGood);
        EXPECT_TRUE (next.notices().isEmpty());
        EXPECT_EQ (next.properties().getValue (WindowSettings::soundKey), base64Of ("GOOD NOW"));
        EXPECT_EQ (next.properties().getIntValue ("windowX"), 120);
        bool handed = false;
        next.restoreDevices ([&handed] (const juce::XmlElement&) { handed = true; });
        EXPECT_TRUE (handed);
    }

    // A sound the processor takes stays where the wrapper finds it.
    store ({ { "filterState", base64Of ("GOOD").toStdString() } });
    WindowSettings good (file(), takesGood);
    EXPECT_TRUE (good.notices().isEmpty());
    EXPECT_EQ (good.properties().getValue (WindowSettings::soundKey), base64Of ("GOOD"));
    EXPECT_FALSE (aside (n + 1).exists());
}
} // namespace
