#include "platform/ByteText.h"
#include "platform/DeviceSetup.h"

#include "support/HardTexts.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>

// The stored device set-up reaches JUCE's device manager only within the bounds of a set-up it
// could have written itself, and what the program stores it reads back, name bytes and all.
namespace
{
using vt::test::bytesOf;
using vt::test::textOfBytes;

/** A set-up as the device manager writes one: the names, a rate, a buffer size, both masks,
    two MIDI inputs, the default MIDI output. */
std::unique_ptr<juce::XmlElement> juceLike()
{
    auto setup = std::make_unique<juce::XmlElement> ("DEVICESETUP");
    setup->setAttribute ("deviceType", "ALSA");
    setup->setAttribute ("audioOutputDeviceName", "HDA Intel PCH; Front output / input");
    setup->setAttribute ("audioInputDeviceName", "");
    setup->setAttribute ("audioDeviceRate", 48000.0);
    setup->setAttribute ("audioDeviceBufferSize", 256);
    setup->setAttribute ("audioDeviceInChans", "0");
    setup->setAttribute ("audioDeviceOutChans", "11");
    for (const char* name : { "Keys", "Pads" })
    {
        auto* input = setup->createNewChildElement ("MIDIINPUT");
        input->setAttribute ("name", name);
        input->setAttribute ("identifier", juce::String ("hw:1,0,0 ") + name);
    }
    setup->setAttribute ("defaultMidiOutput", "");
    setup->setAttribute ("defaultMidiOutputDevice", "");
    return setup;
}

TEST (DeviceSetup, ASetUpAsTheDeviceManagerWritesItIsTakenAndReadBackWhole)
{
    const auto setup = juceLike();
    EXPECT_TRUE (vuro::devices::isSane (*setup));

    const auto text = vuro::devices::write (*setup);
    ASSERT_TRUE (text.isNotEmpty());
    const auto read = vuro::devices::read (text);
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (read->isEquivalentTo (setup.get(), false));

    // So does JUCE's own writing of it, when its names are UTF-8.
    EXPECT_NE (vuro::devices::read (setup->toString()), nullptr);
}

TEST (DeviceSetup, NamesThatAreNotUtf8ComeBackByteForByte)
{
    // A device described "Se\xF1orita out" (Latin-1) in ~/.asoundrc, and a MIDI input named
    // in Latin-1 too: JUCE's writer lost their bytes, so the device was never found again.
    // (Names as JUCE holds them: bytes it could not hold safely come back as characters.)
    const std::string output = "Se\xF1orita out", input = "Teclado \xD1 2 Caf\xE9 in";
    ASSERT_TRUE (vuro::text::juceHoldsSafely (output.c_str()) && vuro::text::juceHoldsSafely (input.c_str()));
    auto setup = juceLike();
    setup->setAttribute ("audioOutputDeviceName", textOfBytes (output));
    setup->getChildByName ("MIDIINPUT")->setAttribute ("name", textOfBytes (input));

    const auto read = vuro::devices::read (vuro::devices::write (*setup));
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (bytesOf (read->getStringAttribute ("audioOutputDeviceName")), output);
    EXPECT_EQ (bytesOf (read->getChildByName ("MIDIINPUT")->getStringAttribute ("name")), input);
}

TEST (DeviceSetup, ASetUpOutsideTheDeviceManagersOwnBoundsIsRefused)
{
    const auto digits = [] (int n) { return juce::String::repeatedString ("1", n); };
    const struct
    {
        const char* why;
        const char* attribute;
        juce::String value;
    } cases[] = {
        { "a mask of 257 digits", "audioDeviceInChans", digits (257) },
        { "a mask of two million digits", "audioDeviceOutChans", digits (2000000) },
        { "a mask with a 2", "audioDeviceOutChans", "12" },
        { "a mask with a blank", "audioDeviceOutChans", "1 1" },
        { "a negative rate", "audioDeviceRate", "-1" },
        { "a rate past a million", "audioDeviceRate", "2000000" },
        { "a rate with letters", "audioDeviceRate", "48000abc" },
        { "a rate that is no number", "audioDeviceRate", "nan" },
        { "a rate of 400 digits", "audioDeviceRate", juce::String::repeatedString ("9", 400) },
        { "a huge exponent", "audioDeviceRate", "1e999" },
        { "an empty rate", "audioDeviceRate", "" },
        { "a negative buffer", "audioDeviceBufferSize", "-5" },
        { "a buffer past 65536", "audioDeviceBufferSize", "70000" },
        { "a buffer of 40 digits", "audioDeviceBufferSize", juce::String::repeatedString ("9", 40) },
        { "a buffer with a point", "audioDeviceBufferSize", "512.0" },
        { "a device name of 1025 bytes", "audioOutputDeviceName", juce::String::repeatedString ("n", 1025) },
        { "a device type of a megabyte", "deviceType", juce::String::repeatedString ("t", 1 << 20) },
    };
    for (const auto& c : cases)
    {
        const vt::test::Watchdog watchdog (c.why, std::chrono::seconds (20));
        auto setup = juceLike();
        setup->setAttribute (c.attribute, c.value);
        EXPECT_FALSE (vuro::devices::isSane (*setup)) << c.why;
        EXPECT_EQ (vuro::devices::read (setup->toString()), nullptr) << c.why;
        EXPECT_TRUE (vuro::devices::write (*setup).isEmpty()) << c.why;
    }

    // The bounds themselves are taken.
    auto atBounds = juceLike();
    atBounds->setAttribute ("audioDeviceInChans", digits (256));
    atBounds->setAttribute ("audioDeviceRate", "1000000");
    atBounds->setAttribute ("audioDeviceBufferSize", "65536");
    atBounds->setAttribute ("audioOutputDeviceName", juce::String::repeatedString ("n", 1024));
    EXPECT_TRUE (vuro::devices::isSane (*atBounds));
    EXPECT_NE (vuro::devices::read (vuro::devices::write (*atBounds)), nullptr);

    auto manyInputs = juceLike();
    for (int i = 2; i < 256; ++i)
        manyInputs->createNewChildElement ("MIDIINPUT")->setAttribute ("name", i);
    EXPECT_TRUE (vuro::devices::isSane (*manyInputs));
    manyInputs->createNewChildElement ("MIDIINPUT");
    EXPECT_FALSE (vuro::devices::isSane (*manyInputs)) << "257 MIDI inputs";

    auto deep = juceLike();
    deep->getChildByName ("MIDIINPUT")->createNewChildElement ("MIDIINPUT");
    EXPECT_FALSE (vuro::devices::isSane (*deep)) << "an input within an input";

    auto longIdentifier = juceLike();
    longIdentifier->getChildByName ("MIDIINPUT")->setAttribute ("identifier", juce::String::repeatedString ("i", 1025));
    EXPECT_FALSE (vuro::devices::isSane (*longIdentifier)) << "an identifier of 1025 bytes";

    juce::XmlElement other ("DEVICES");
    EXPECT_FALSE (vuro::devices::isSane (other)) << "another tag";
}
} // namespace
