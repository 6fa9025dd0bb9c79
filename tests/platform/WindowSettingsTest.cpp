#include "platform/WindowSettings.h"
#include "platform/XmlWriter.h"
#include "support/BoundedChild.h"
#include "support/HardTexts.h"
#include "support/SettingsTexts.h"
#include "support/TempFolder.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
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

TEST_F (WindowSettingsTest, ADeviceSetUpRefusedIsDroppedAloneWhileTheSoundAndTheRestCarryOn)
{
    // The escaped text "<A><?p?>x</A>" kept the window from ever opening; 100,000 nested
    // elements crashed every start; two million digits in each channel mask froze it (JUCE's
    // BigInteger reads them in the square of their count); JUCE's writer turned a byte of a
    // name that is not UTF-8 into "&#1;", which the next start refused, and the whole file
    // went aside with the sound. Now only the set-up is dropped.
    const auto mask = [] (int digits) { return juce::String::repeatedString ("1", digits).toStdString(); };
    const struct
    {
        const char* why;
        std::string value;
    } cases[] = {
        { "an instruction", "&lt;A&gt;&lt;?p?&gt;x&lt;/A&gt;" },
        { "100,000 nested elements", juce::String::repeatedString ("&lt;A&gt;", 100000).toStdString() },
        { "a document type", "&lt;!DOCTYPE A [&lt;!ENTITY e SYSTEM &quot;/etc/passwd&quot;&gt;]&gt;&lt;A&gt;&amp;e;&lt;/A&gt;" },
        { "no XML", "devices" },
        { "two million digits in each mask", "&lt;DEVICESETUP deviceType=&quot;ALSA&quot; audioDeviceInChans=&quot;" + mask (2000000)
                                                 + "&quot; audioDeviceOutChans=&quot;" + mask (2000000) + "&quot;/&gt;" },
        { "a million digits in one mask", "&lt;DEVICESETUP deviceType=&quot;ALSA&quot; audioDeviceOutChans=&quot;" + mask (1000000) + "&quot;/&gt;" },
        { "a name as JUCE's writer wrote it", "&lt;DEVICESETUP deviceType=&quot;ALSA&quot; audioOutputDeviceName=&quot;Se&amp;#1;orita out&quot;/&gt;" },
        { "a rate of forty digits", "&lt;DEVICESETUP audioDeviceRate=&quot;" + mask (40) + "&quot;/&gt;" },
    };

    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const vt::test::Watchdog watchdog (c.why, std::chrono::seconds (20));
        const auto sound = base64Of ("GOOD");
        store ({ { "audioSetup", c.value }, { "windowX", "120" }, { "filterState", sound.toStdString() } });
        const auto text = onDisk (file());
        ++n;
        {
            WindowSettings settings (file(), takesGood);
            EXPECT_EQ (onDisk (aside (n)), text) << "the user's copy is kept aside whole";
            EXPECT_EQ (settings.notices(),
                       juce::StringArray ("AUDIO  |  THE DEVICES SAVED AT THE LAST QUIT COULD NOT BE READ  |  THEY START AT THEIR DEFAULTS  |  "
                                          "THE SAVED ONES ARE KEPT IN "
                                          + aside (n).getFileName().toUpperCase()));

            // The devices start at their defaults; the wrapper finds the sound and the rest.
            bool handed = false;
            settings.restoreDevices ([&handed] (const juce::XmlElement&) { handed = true; });
            EXPECT_FALSE (handed);
            EXPECT_FALSE (settings.properties().containsKey (WindowSettings::audioSetupKey));
            EXPECT_EQ (settings.properties().getValue (WindowSettings::soundKey), sound);
            EXPECT_EQ (settings.properties().getIntValue ("windowX"), 120);
        }

        // The new file, written as the window closes, holds them; the next start is quiet.
        WindowSettings next (file(), takesGood);
        EXPECT_TRUE (next.notices().isEmpty());
        EXPECT_EQ (next.properties().getValue (WindowSettings::soundKey), sound);
        EXPECT_EQ (next.properties().getIntValue ("windowX"), 120);
        EXPECT_EQ (onDisk (aside (n)), text);
    }
}

TEST_F (WindowSettingsTest, TheDevicesTheProgramStoresComeBackByteForByte)
{
    // A device described "Se\xF1orita out" (Latin-1): the wrapper's own writing of the set-up at
    // quit lost the byte; the program's writing takes its place and names the device again.
    const std::string name = "Se\xF1orita out", input = "Caf\xE9 keys";
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "ALSA");
    setup.setAttribute ("audioOutputDeviceName", vt::test::textOfBytes (name));
    setup.setAttribute ("audioDeviceRate", 44100.0);
    setup.setAttribute ("audioDeviceOutChans", "11");
    setup.createNewChildElement ("MIDIINPUT")->setAttribute ("name", vt::test::textOfBytes (input));

    const auto sound = base64Of ("GOOD");
    store ({ { "filterState", sound.toStdString() } });
    {
        WindowSettings settings (file(), takesGood);
        // As the wrapper stores it on its way out, then the program's writing in its place.
        settings.properties().setValue (WindowSettings::audioSetupKey, &setup);
        settings.storeDevices (&setup);
    }

    WindowSettings next (file(), takesGood);
    EXPECT_TRUE (next.notices().isEmpty());
    EXPECT_FALSE (aside().exists());
    EXPECT_EQ (next.properties().getValue (WindowSettings::soundKey), sound);
    int handed = 0;
    next.restoreDevices ([&] (const juce::XmlElement& read) {
        ++handed;
        EXPECT_EQ (vt::test::bytesOf (read.getStringAttribute ("audioOutputDeviceName")), name);
        ASSERT_NE (read.getChildByName ("MIDIINPUT"), nullptr);
        EXPECT_EQ (vt::test::bytesOf (read.getChildByName ("MIDIINPUT")->getStringAttribute ("name")), input);
        EXPECT_TRUE (read.isEquivalentTo (&setup, false));
    });
    EXPECT_EQ (handed, 1);

    // A set-up the device manager could not have written is not stored at all.
    setup.setAttribute ("audioDeviceOutChans", juce::String::repeatedString ("1", 300));
    next.storeDevices (&setup);
    EXPECT_FALSE (next.properties().containsKey (WindowSettings::audioSetupKey));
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
TEST_F (WindowSettingsTest, ASoundWhoseSizeItsTextCannotHoldIsKeptAsideWithoutAllocatingIt)
{
    // "-1.AAAA" (a 111-byte file) aborted every start: JUCE's base64 reader sized the block by
    // the number before the dot. "1500000000." before a small state took 35 s and 1.5 GB.
    const auto good = base64Of ("GOOD");
    const struct
    {
        const char* why;
        juce::String value;
    } cases[] = {
        { "a minus", "-1.AAAA" },
        { "the largest 32-bit number", "4294967295.AAAA" },
        { "forty nines", juce::String::repeatedString ("9", 40) + ".AAAA" },
        { "a size far past a good state", "1500000000" + good.fromFirstOccurrenceOf (".", true, false) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        store ({ { "filterState", c.value.toStdString() }, { "windowX", "120" } });
        const auto text = onDisk (file());
        // In a child whose memory is capped 256 MB above what it uses: the sizes asked for fail
        // there as they fail on a user's machine.
        const auto failure = vt::test::inBoundedChild ([this] {
            WindowSettings settings (file(), takesGood);
            return ! settings.properties().containsKey (WindowSettings::soundKey) && settings.properties().getIntValue ("windowX") == 120
                   && settings.notices().size() == 1 && settings.notices()[0].startsWith ("STATE  |  THE SOUND SAVED AT THE LAST QUIT COULD NOT BE READ");
        });
        EXPECT_EQ (failure, "");
        EXPECT_EQ (onDisk (aside()), text) << "the user's copy is kept aside whole";
        aside().deleteFile();
    }
}

/** A check that takes what the processor's reader takes in the binary wrapper: any XML. */
bool takesXml (const juce::MemoryBlock& block)
{
    return vuro::xml::parseBinary (block.getData(), block.getSize()) != nullptr;
}

TEST_F (WindowSettingsTest, TheWrapperFindsExactlyTheBytesTheStoredStateUses)
{
    juce::MemoryBlock state;
    ASSERT_TRUE (vuro::xml::toBinary (juce::XmlElement ("VURO_TORVELLA"), state));
    const auto used = state.getSize();

    // The same state with a megabyte after it, and written with characters JUCE passes over.
    auto padded = state;
    padded.setSize (used + (1 << 20), true);
    const auto exact = state.toBase64Encoding();
    const juce::String stored[] = { padded.toBase64Encoding(), exact.substring (0, 6) + "\r\n" + exact.substring (6) };

    for (const auto& value : stored)
    {
        store ({ { "filterState", value.toStdString() } });
        WindowSettings settings (file(), takesXml);
        EXPECT_TRUE (settings.notices().isEmpty());
        EXPECT_FALSE (aside().exists());

        // As the wrapper reads it: JUCE's base64 reader, which sizes the block by the number
        // before the dot.
        const auto found = settings.properties().getValue (WindowSettings::soundKey);
        EXPECT_EQ (found, exact);
        juce::MemoryBlock read;
        ASSERT_TRUE (read.fromBase64Encoding (found));
        EXPECT_EQ (read, state);
        EXPECT_FALSE (settings.properties().needsToBeSaved());
    }
}

TEST_F (WindowSettingsTest, TheWrappersOtherValuesAreKeptOnlyAsTheWrapperWritesThem)
{
    const struct
    {
        const char* key;
        std::string value;
        bool kept;
    } cases[] = {
        { "windowX", "120", true },
        { "windowX", "-40", true },
        { "windowX", "99999999999999999999", false },
        { "windowX", "1e9", false },
        { "windowX", " 12", false },
        { "windowY", "-2147483648", false },
        { "windowY", "", false },
        { "shouldMuteInput", "1", true },
        { "shouldMuteInput", "0", true },
        { "shouldMuteInput", juce::String::repeatedString ("9", 100).toStdString(), false },
        { "lastStateFile", "/home/a/state.xml", true },
        { "lastStateFile", "", true },
        { "lastStateFile", "relative/state.xml", false },
        { "lastStateFile", "/" + juce::String::repeatedString ("a", 5000).toStdString(), false },
        { "somethingElse", "kept as it is", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.key) + " = " + c.value.substr (0, 40));
        store ({ { c.key, c.value }, { "filterState", base64Of ("GOOD").toStdString() } });
        WindowSettings settings (file(), takesGood);
        EXPECT_TRUE (settings.notices().isEmpty());
        EXPECT_FALSE (aside().exists());
        EXPECT_EQ (settings.properties().containsKey (c.key), c.kept);
        if (c.kept)
        {
            EXPECT_EQ (settings.properties().getValue (c.key).toStdString(), c.value);
        }
        EXPECT_EQ (settings.properties().getValue (WindowSettings::soundKey), base64Of ("GOOD"));
    }
}
} // namespace
