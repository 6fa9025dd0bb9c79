#include "processor/VuroTorvellaProcessor.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "platform/NumberText.h"
#include "platform/SafeXml.h"
#include "presets/UserPresets.h"
#include "processor/ValuesString.h"

#include <cmath>
#include <limits>

std::optional<vuro::torvella::ParamSet> VuroTorvellaProcessor::filePresetValues (const vuro::files::FolderFile& file) const
{
    const auto xml = vuro::files::readXml (file, vuro::torvella::presets::kMaxPresetBytes);
    if (xml == nullptr)
        return std::nullopt;

    // Tags compared exactly: XmlElement::hasTagName would let "vuro_torvella" pass.
    const auto& tag = xml->getTagName();
    const bool layerPreset = tag == "VURO_TOLVANE";
    if (! layerPreset && tag != "VURO_TORVELLA")
        return std::nullopt;

    auto values = vuro::torvella::makeDefaultParamSet();

    // A preset of the layer product plays its winds alone.
    if (layerPreset)
        values[(size_t) vuro::torvella::row::torvellaOn] = 0.0f;

    for (const auto* child : xml->getChildIterator())
    {
        if (! child->hasAttribute ("id") || ! child->hasAttribute ("value"))
            continue;

        const int r = vuro::torvella::findMainRow (child->getStringAttribute ("id"));
        if (r < 0)
            continue;

        const double read = vuro::text::leadingNumber (child->getStringAttribute ("value"));
        if (std::isnan (read))
            continue;

        // The file's numbers are kept unclamped; only one beyond what a float holds (an
        // infinity among them) lands on the row's bound, so the set stays finite.
        const auto& spec = vuro::torvella::getParamSpec (r);
        if (std::abs (read) > (double) std::numeric_limits<float>::max())
            values[(size_t) r] = read > 0.0 ? spec.max : spec.min;
        else
            values[(size_t) r] = (float) read;
    }

    return values;
}
