#include "presets/UserPresets.h"

#include "params/MainParams.h"
#include "platform/FolderFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vuro::torvella::presets
{
juce::File presetFolderOf (const juce::String& product)
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Vellmor")
        .getChildFile (product)
        .getChildFile ("Presets");
}

juce::File layerPresetFolder()
{
    return presetFolderOf ("VURO TOLVANE");
}

std::vector<vuro::files::FolderFile> listPresetFiles (const juce::File& folder, const juce::String& pattern)
{
    // A FIFO or a device named like a preset is no preset: it would only be refused later.
    auto files = vuro::files::regularFilesIn (folder, pattern);

    std::stable_sort (files.begin(), files.end(), [] (const vuro::files::FolderFile& a, const vuro::files::FolderFile& b)
                      { return a.name().compareNatural (b.name()) < 0; });
    return files;
}

juce::String categoryTitle (const juce::String& category)
{
    static const juce::StringArray asTheyAre { "INIT", "WINDS", "MORPH", "PATCH" };
    if (asTheyAre.contains (category) || category.endsWith ("S"))
        return category;
    return category + "S";
}

juce::File suggestedSaveFile (const juce::File& folder, const juce::String& heldName)
{
    // Leading dots would make a hidden file, or "..", a step out of the folder.
    auto name = juce::File::createLegalFileName (heldName).trim().trimCharactersAtStart (".").trim();
    if (name.isEmpty())
        name = "MY SOUND";
    return folder.getChildFile (name + "." + kExtension);
}

SaveTarget saveTargetFor (const juce::File& chosen)
{
    SaveTarget target;
    if (chosen == juce::File())
        return target;

    // What stands before the extension is the name; JUCE would take all of ".torvella" for it.
    const auto file = chosen.withFileExtension (kExtension);
    target.file = file;
    target.name = file.getFileName().dropLastCharacters ((int) std::strlen (kExtension) + 1);

    if (target.name.trim().trimCharactersAtStart (".").isEmpty() || file.isDirectory())
    {
        target.outcome = SaveTarget::refused;
        return target;
    }

    // The dialog asked about the file it returned; a file the new extension leads to is
    // another one, which it never mentioned, and so is a file only shown under this name.
    if (! file.exists())
    {
        for (const auto& listed : listPresetFiles (file.getParentDirectory(), kPattern))
        {
            if (! listed.isShownAsItIs() && listed.name() == file.getFileName())
            {
                target.file = listed;
                target.outcome = SaveTarget::askFirst;
                return target;
            }
        }
    }

    const bool another = file != chosen && file.exists();
    target.outcome = another ? SaveTarget::askFirst : SaveTarget::write;
    return target;
}

vuro::xml::WriteResult writePresetFile (const vuro::files::FolderFile& file, const juce::ValueTree& state)
{
    const auto xml = state.createXml();
    if (xml == nullptr)
        return { vuro::xml::Outcome::failed };
    if (file.isShownAsItIs())
        return vuro::xml::writeFile (file.file(), *xml, kMaxPresetBytes);

    // The writer names its files by JUCE texts, which cannot hold this name: it writes the
    // whole file beside it under a name of its own, which then takes the real name in one step.
    const auto written = file.folder().getNonexistentChildFile (".preset being saved", ".tmp", false);
    auto result = vuro::xml::writeFile (written, *xml, kMaxPresetBytes);
    if (result && ! vuro::files::moveInto (written, file))
        result = { vuro::xml::Outcome::failed };
    return result;
}

void clampToRows (ParamSet& values) noexcept
{
    for (int r = 0; r < kNumParams; ++r)
    {
        const auto& spec = getParamSpec (r);
        auto& v = values[(size_t) r];
        v = std::isfinite (v) ? juce::jlimit (spec.min, spec.max, v) : spec.def;
    }
}
} // namespace vuro::torvella::presets
