#include "FuzzSupport.h"

#include "platform/Base64Text.h"
#include "platform/DeviceSetup.h"
#include "platform/SettingsFile.h"
#include "platform/WindowSettings.h"
#include "processor/VuroTorvellaProcessor.h"

#include <cstring>
#include <map>

// Both settings files, read at every start: the editor's (a SettingsFile under its 1 MiB cap)
// and the window's (WindowSettings: the stored devices parsed by the safe reader, the stored
// sound asked of the processor). The bytes are the file. What either reads writes back and
// reads the same; what either refuses is set aside whole; what the wrapper then reads with
// JUCE's own decoders has been bounded before.
namespace
{
using Content = std::map<juce::String, juce::String>;

Content contentOf (vuro::SettingsFile& settings)
{
    Content content;
    const auto& all = settings.getAllProperties();
    for (int i = 0; i < all.size(); ++i)
        content[all.getAllKeys()[i]] = all.getAllValues()[i];
    return content;
}

/** The file and whatever was set aside beside it go, so that every input starts alike. */
void clear (const juce::File& file)
{
    for (const auto& f : file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, file.getFileName() + "*"))
        f.deleteRecursively();
}

bool holdsExactly (const juce::File& file, const uint8_t* data, size_t size)
{
    juce::MemoryBlock bytes;
    return file.loadFileAsData (bytes) && bytes.getSize() == size && (size == 0 || std::memcmp (bytes.getData(), data, size) == 0);
}

void editorFile (const uint8_t* data, size_t size)
{
    const auto file = vt::fuzz::fileOf (data, size, "fuzz.settings");
    Content read;
    bool written = false;
    {
        vuro::SettingsFile settings (file, -1);
        if (! settings.wasRead())
        {
            vt::fuzz::require (settings.getAllProperties().size() == 0, "a refused file gives no key");
            vt::fuzz::require (settings.setAsideAs() == juce::File() || holdsExactly (settings.setAsideAs(), data, size),
                               "a refused file is set aside whole");
        }
        read = contentOf (settings);
        settings.setValue ("fuzz", 1);
        settings.removeValue ("fuzz");
        // The writer may refuse a text grown past the cap (a character it must write in a
        // longer form); then the old file stays.
        written = settings.save();
    }
    if (written)
    {
        vuro::SettingsFile again (file, -1);
        vt::fuzz::require (again.wasRead() && contentOf (again) == read, "what was written reads back the same");
    }
    clear (file);
}

/** Reads the values as JUCE's standalone wrapper reads them, with JUCE's own decoders: each must
    have been bounded before, so that none sizes anything by a number the file chose. */
void readAsTheWrapperDoes (vuro::SettingsFile& properties)
{
    using vuro::WindowSettings;
    vt::fuzz::require (! properties.containsKey (WindowSettings::audioSetupKey), "the wrapper finds no device set-up to parse");

    const auto sound = properties.getValue (WindowSettings::soundKey);
    if (sound.isNotEmpty())
    {
        juce::MemoryBlock ours, theirs;
        vt::fuzz::require (vuro::text::readBase64 (sound, ours, WindowSettings::kMaxSoundBytes), "the sound the wrapper finds is bounded");
        vt::fuzz::require (theirs.fromBase64Encoding (sound) && theirs == ours, "JUCE reads the sound as the program does");
    }

    (void) properties.getIntValue (WindowSettings::windowXKey, -100);
    (void) properties.getIntValue (WindowSettings::windowYKey, -100);
    (void) properties.getBoolValue (WindowSettings::muteKey, true);
    const auto last = properties.getValue (WindowSettings::lastFileKey);
    vt::fuzz::require (last.isEmpty() || (last.startsWithChar ('/') && last.getNumBytesAsUTF8() <= 4096), "the last state file is a path");
    (void) juce::File (last);
}

void windowFile (const uint8_t* data, size_t size)
{
    const auto file = vt::fuzz::fileOf (data, size, "fuzz-window.settings");
    {
        vuro::WindowSettings settings (file, [] (const juce::MemoryBlock& state) {
            return VuroTorvellaProcessor::takesState (state.getData(), state.getSize());
        });
        readAsTheWrapperDoes (settings.properties());

        std::unique_ptr<juce::XmlElement> restored;
        settings.restoreDevices ([&restored] (const juce::XmlElement& setup) {
            vt::fuzz::require (vuro::devices::isSane (setup), "the device manager is handed a sane set-up");
            restored = std::make_unique<juce::XmlElement> (setup);
        });
        if (settings.properties().wasRefused())
            vt::fuzz::require (holdsExactly (settings.properties().setAsideAs(), data, size), "a refused file is set aside whole");

        // What the program stores of the set-up at quit, it reads back (a set-up whose text
        // would grow past the cap is not stored at all).
        if (restored != nullptr)
        {
            settings.storeDevices (restored.get());
            const auto stored = settings.properties().getValue (vuro::WindowSettings::audioSetupKey);
            const auto again = vuro::devices::read (stored);
            vt::fuzz::require (stored.isEmpty() || (again != nullptr && again->isEquivalentTo (restored.get(), false)),
                               "the stored set-up reads back");
        }
    }
    clear (file);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    vt::fuzz::initialiseOnce();
    editorFile (data, size);
    windowFile (data, size);
    return 0;
}
