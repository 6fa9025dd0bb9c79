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

juce::Array<juce::File> listPresetFiles (const juce::File& folder, const juce::String& pattern)
{
    // A FIFO or a device named like a preset is no preset: it would only be refused later.
    auto files = vuro::files::regularFilesIn (folder, pattern);

    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
                      { return a.getFileName().compareNatural (b.getFileName()) < 0; });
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
    target.file = chosen.withFileExtension (kExtension);
    target.name = target.file.getFileName().dropLastCharacters ((int) std::strlen (kExtension) + 1);

    if (target.name.trim().trimCharactersAtStart (".").isEmpty() || target.file.isDirectory())
    {
        target.outcome = SaveTarget::refused;
        return target;
    }

    target.outcome = SaveTarget::write;
    return target;
}

vuro::xml::WriteResult writePresetFile (const juce::File& file, const juce::ValueTree& state)
{
    const auto xml = state.createXml();
    if (xml == nullptr)
        return { vuro::xml::Outcome::failed };
    return vuro::xml::writeFile (file, *xml, kMaxPresetBytes);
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
