#pragma once

#include "platform/SafeXml.h"
#include "platform/SettingsFile.h"

#include <functional>
#include <memory>

namespace vuro
{
/** The standalone window's settings file, "VURO TORVELLA.settings" in the user's configuration
    folder, as JUCE's standalone wrapper is given it: the audio and MIDI devices
    ("audioSetup"), the sound when the window last closed ("filterState"), whether the input is
    muted, the window's place and the last state file.

    The file is a SettingsFile: read by the safe reader, set aside when refused. The wrapper
    hands its values to JUCE's own decoders, none of which bounds what it reads, so each value
    is bounded here before the wrapper is made:
    - "audioSetup" is taken out of the set, so the wrapper never parses it, and read by the safe
      reader and vuro::devices (channel masks, rate, buffer size, names and MIDI inputs within
      sane bounds); `restoreDevices` hands the device manager that element, and puts the text
      back to be saved again. At quit `storeDevices` puts the program's own writing of the
      devices in place of the wrapper's, whose XML writer loses the bytes of a name that is not
      UTF-8.
    - "filterState" is read by the program's own base64 reader (text::readBase64), cut to the
      bytes the state uses, and written back in JUCE's form of exactly those bytes, so JUCE's
      base64 reader in the wrapper sizes nothing by a number the text cannot hold.
    - The window's place, the input's mute and the last state file are kept only when they are
      what the wrapper writes (small whole numbers, 0 or 1, an absolute path of sane length);
      any other is dropped without a word, and the wrapper starts from its default.
    A stored set-up or sound that is refused is dropped alone: the file goes aside with it (the
    user's copy, "<name>.refused"), and every other value carries on into the new file, the
    sound included. Each such drop tells a status line (`notices`). Message thread. */
class WindowSettings
{
public:
    static constexpr const char* audioSetupKey = "audioSetup";
    static constexpr const char* soundKey = "filterState";
    static constexpr const char* muteKey = "shouldMuteInput";
    static constexpr const char* windowXKey = "windowX";
    static constexpr const char* windowYKey = "windowY";
    static constexpr const char* lastFileKey = "lastStateFile";

    /** The saved sound is a state of at most xml::kMaxBytes, written as base64: a third
        larger. */
    static constexpr size_t kMaxBytes = 2 * xml::kMaxBytes;

    /** Largest saved sound taken: the largest state text and the binary wrapper around it. */
    static constexpr size_t kMaxSoundBytes = xml::kMaxBytes + 9;

    /** Whether the processor takes a saved state block. */
    using StateCheck = std::function<bool (const juce::MemoryBlock& state)>;

    WindowSettings (const juce::File& file, const StateCheck& takesState);

    /** The set the wrapper reads and writes (it does not own it). */
    SettingsFile& properties() noexcept { return *settings; }

    /** Hands the stored audio device set-up, as the safe reader built it, to `apply` (nothing
        when none is stored) and puts its text back among the values, so that the file keeps
        it. Once, after the wrapper has made its device manager. */
    void restoreDevices (const std::function<void (const juce::XmlElement& setup)>& apply);

    /** Stores `setup` (the device manager's createStateXml) as the program writes it, in place
        of whatever the wrapper stored; nothing when it is null or not a sane set-up. At quit,
        once the wrapper has gone. */
    void storeDevices (const juce::XmlElement* setup);

    /** The status lines of what was set aside, in the order it happened. */
    const juce::StringArray& notices() const noexcept { return said; }

private:
    void takeDeviceSetup();
    void keepASoundTheProcessorRefuses (const StateCheck& takesState);
    void dropValuesTheWrapperCouldNotRead();
    bool setAsideKeeping (const juce::StringPairArray& rest);
    juce::String keptIn (const juce::String& what) const;

    std::unique_ptr<SettingsFile> settings;
    juce::String deviceText;
    std::unique_ptr<juce::XmlElement> deviceSetup;
    juce::StringArray said;
};
} // namespace vuro
