#pragma once

#include "support/HardTexts.h"

#include <juce_core/juce_core.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Texts of settings files (the window's and the editor's), for the tests and as the seeds of
// the settings fuzzer (scripts/fuzz.sh settings): header only, so that both can use it.
namespace vt::test
{
using SettingsContent = std::map<juce::String, juce::String>;

/** The text of a settings file, in the form JUCE writes, holding `content`; values put in as
    they stand (the caller escapes them). */
inline std::string settingsText (const std::vector<std::pair<std::string, std::string>>& content)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n";
    for (const auto& [key, value] : content)
        text += "  <VALUE name=\"" + key + "\" val=\"" + value + "\"/>\r\n";
    return text + "</PROPERTIES>\r\n";
}

/** A settings file of `keys` keys "k0" .. with values "v0" .. */
inline std::string settingsWithKeys (int keys)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n";
    text.reserve ((size_t) keys * 32 + 64);
    for (int i = 0; i < keys; ++i)
        text += "  <VALUE name=\"k" + std::to_string (i) + "\" val=\"v" + std::to_string (i) + "\"/>\r\n";
    return text + "</PROPERTIES>\r\n";
}

/** A settings file's content by the bytes of its keys and values: texts that are not UTF-8
    are compared by what they hold. */
using SettingsBytes = std::map<std::string, std::string>;

inline SettingsBytes bytesOf (const SettingsContent& content)
{
    SettingsBytes bytes;
    for (const auto& [key, value] : content)
        bytes[key.toStdString()] = value.toStdString();
    return bytes;
}

/** What a settings file holds (its getAllProperties()), by the bytes of its keys and values. */
inline SettingsBytes bytesOf (const juce::StringPairArray& all)
{
    SettingsBytes bytes;
    for (int i = 0; i < all.size(); ++i)
        bytes[all.getAllKeys()[i].toStdString()] = all.getAllValues()[i].toStdString();
    return bytes;
}

/** A device set-up as the device manager writes it, escaped for a settings value. */
inline constexpr const char* kDeviceSetupValue =
    "&lt;DEVICESETUP deviceType=&quot;ALSA&quot; audioOutputDeviceName=&quot;default&quot; "
    "audioDeviceRate=&quot;48000.0&quot;&gt;&lt;MIDIINPUT name=&quot;Keys&quot; "
    "identifier=&quot;hw:1,0,0&quot;/&gt;&lt;/DEVICESETUP&gt;";

/** Contents a writer must give back as they were: every hard text (bytes that are not UTF-8,
    control characters, the characters XML escapes) as a value and as a key, the longest values,
    the most keys; then seeded random ones of any bytes JUCE holds safely. */
inline std::vector<SettingsContent> settingsContents()
{
    std::vector<SettingsContent> all;
    all.push_back ({ { "skin", "3" }, { "scale", "1.15" }, { "random", "60|VETAS OSC" }, { "reset", "" } });

    SettingsContent asValues, asKeys;
    int n = 0;
    for (const auto& text : hardTexts())
    {
        asValues["hard " + juce::String (n++)] = text;
        asKeys[text] = juce::String (n);
    }
    all.push_back (asValues);
    all.push_back (asKeys);

    all.push_back ({ { "lastStateFile", juce::String::repeatedString ("&", 400000) },
                     { "filterState", juce::String::repeatedString ("Q", 3000000) } });

    SettingsContent many;
    for (int i = 0; i < 256; ++i)
        many["key " + juce::String (i)] = juce::String (i * 7919);
    all.push_back (many);

    // Random keys and values of bytes 1..255, seeded; those JUCE could not hold safely (as no
    // file name it lists is) left out.
    juce::Random random (52);
    auto randomText = [&random] (int most)
    {
        for (;;)
        {
            std::string bytes;
            for (int n = 1 + random.nextInt (most); --n >= 0;)
                bytes.push_back ((char) (1 + random.nextInt (255)));
            if (vuro::text::juceHoldsSafely (bytes.c_str()))
                return textOfBytes (bytes);
        }
    };
    for (int round = 0; round < 40; ++round)
    {
        SettingsContent content;
        for (int k = 1 + random.nextInt (12); --k >= 0;)
            content[randomText (8)] = randomText (40);
        all.push_back (content);
    }
    return all;
}

/** The seeds of the settings fuzzer, by file name: the window's and the editor's files as the
    program writes them, and the faults the readers were hardened against. */
inline std::vector<std::pair<juce::String, std::string>> settingsSeeds()
{
    juce::MemoryBlock sound;
    sound.append ("VC2!", 4);
    sound.append ("\x1c\0\0\0<VURO_TORVELLA version=\"1\"/>", 32);
    const auto base64 = sound.toBase64Encoding().toStdString();

    const std::string devices = kDeviceSetupValue;
    return {
        { "editor.settings", settingsText ({ { "skin", "3" }, { "scale", "1.15" }, { "random", "60|VETAS OSC" }, { "reset", "40|" } }) },
        { "window.settings", settingsText ({ { "audioSetup", devices }, { "shouldMuteInput", "1" }, { "filterState", base64 },
                                             { "windowX", "120" }, { "windowY", "80" }, { "lastStateFile", "/home/a/b.xml" } }) },
        { "devices-loop.settings", settingsText ({ { "audioSetup", "&lt;A&gt;&lt;?p?&gt;x&lt;/A&gt;" } }) },
        { "devices-nested.settings", settingsText ({ { "audioSetup", juce::String::repeatedString ("&lt;A&gt;", 300).toStdString() } }) },
        { "sound-damaged.settings", settingsText ({ { "filterState", "12.AAAA" }, { "windowX", "5" } }) },
        { "sound-minus.settings", settingsText ({ { "filterState", "-1.AAAA" } }) },
        { "sound-past-its-text.settings", settingsText ({ { "filterState", "1500000000" + base64.substr (base64.find ('.')) } }) },
        { "devices-mask.settings", settingsText ({ { "audioSetup", "&lt;DEVICESETUP deviceType=&quot;ALSA&quot; audioDeviceOutChans=&quot;"
                                                                       + std::string (300, '1') + "&quot;/&gt;" },
                                                     { "filterState", base64 } }) },
        { "devices-reference.settings", settingsText ({ { "audioSetup", "&lt;DEVICESETUP audioOutputDeviceName=&quot;Se&amp;#1;orita&quot;/&gt;" },
                                                          { "filterState", base64 } }) },
        { "ampersands.settings", settingsText ({ { "lastStateFile", juce::String::repeatedString ("&amp;", 4000).toStdString() } }) },
        { "keys.settings", settingsWithKeys (300) },
        { "fault-loop.settings", "<PROPERTIES><?p?>x</PROPERTIES>" },
        { "fault-entity.settings", "<!DOCTYPE PROPERTIES [<!ENTITY a \"aaaaaaaaaa\">]><PROPERTIES><VALUE name=\"skin\" val=\"&a;\"/></PROPERTIES>" },
        { "fault-cut.settings", "<PROPERTIES><VALUE name=\"skin\" val=\"1\"" },
    };
}
} // namespace vt::test
