#include "FuzzSupport.h"

#include "platform/SettingsFile.h"
#include "platform/WindowSettings.h"
#include "processor/VuroTorvellaProcessor.h"

#include <cstring>
#include <map>

// Both settings files, read at every start: the editor's (a SettingsFile under its 1 MiB cap)
// and the window's (WindowSettings: the stored devices parsed by the safe reader, the stored
// sound asked of the processor). The bytes are the file. What either reads writes back and
// reads the same; what either refuses is set aside whole.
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

void windowFile (const uint8_t* data, size_t size)
{
    const auto file = vt::fuzz::fileOf (data, size, "fuzz-window.settings");
    {
        vuro::WindowSettings settings (file, [] (const juce::MemoryBlock& state) {
            return VuroTorvellaProcessor::takesState (state.getData(), state.getSize());
        });
        settings.restoreDevices ([] (const juce::XmlElement& setup) {
            vt::fuzz::require (setup.getTagName().isNotEmpty(), "the devices are an element");
        });
        if (settings.properties().wasRefused())
            vt::fuzz::require (holdsExactly (settings.properties().setAsideAs(), data, size), "a refused file is set aside whole");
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
