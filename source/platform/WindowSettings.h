#pragma once

#include "platform/SafeXml.h"
#include "platform/SettingsFile.h"

#include <functional>
#include <memory>

namespace vuro
{
/** The standalone window's settings file, "VURO TORVELLA.settings" in the user's configuration
    folder, as JUCE's standalone wrapper is given it: the audio and MIDI devices
    ("audioSetup"), the sound when the window last closed ("filterState"), the window's place
    and the last state file.

    The file is a SettingsFile: read by the safe reader, set aside when refused. Two of its
    values need more than that:
    - The wrapper would read "audioSetup" with JUCE's own XML parser, which hangs or overflows
      its stack on texts a damaged or hostile file can hold. So the value is taken out of the
      set before the wrapper reads it and parsed by the safe reader; `restoreDevices` hands the
      device manager the element the safe reader built, and puts the text back to be saved
      again. A value the safe reader refuses sets the whole file aside, and the application
      starts afresh.
    - A saved sound the processor would refuse (its text damaged, or not base64) would be
      dropped without a word by the wrapper, and replaced in the file at the next quit. So the
      file is set aside with it (the user's copy), the set starts again from the file's other
      values, and the wrapper finds no sound to load.
    Each of these tells a status line (`notices`). Message thread. */
class WindowSettings
{
public:
    static constexpr const char* audioSetupKey = "audioSetup";
    static constexpr const char* soundKey = "filterState";

    /** The saved sound is a state of at most xml::kMaxBytes, written as base64: a third
        larger. */
    static constexpr size_t kMaxBytes = 2 * xml::kMaxBytes;

    /** Whether the processor takes a saved state block. */
    using StateCheck = std::function<bool (const juce::MemoryBlock& state)>;

    WindowSettings (const juce::File& file, const StateCheck& takesState);

    /** The set the wrapper reads and writes (it does not own it). */
    SettingsFile& properties() noexcept { return *settings; }

    /** Hands the stored audio device set-up, as the safe reader built it, to `apply` (nothing
        when none is stored) and puts its text back among the values, so that the file keeps
        it. Once, after the wrapper has made its device manager. */
    void restoreDevices (const std::function<void (const juce::XmlElement& setup)>& apply);

    /** The status lines of what was set aside, in the order it happened. */
    const juce::StringArray& notices() const noexcept { return said; }

private:
    void takeDeviceSetup();
    void keepASoundTheProcessorRefuses (const StateCheck& takesState);

    std::unique_ptr<SettingsFile> settings;
    juce::String deviceText;
    std::unique_ptr<juce::XmlElement> deviceSetup;
    juce::StringArray said;
};
} // namespace vuro
