#pragma once

#include "pad/Engine.h"

#include <span>

namespace vuro::pad
{
/** The file that holds the user's pad templates: "Pad Templates.xml" beside the user preset
    folder. Only builds the path. */
juce::File userTemplatesFileFor (const juce::File& userPresetFolder);

/** The pad's setup for this instrument: the candidate rows' parameter objects (taken from
    `mainParams`, indexed by main row; a missing entry is skipped), their menu sections, the
    twelve factory templates, the template file beside the user preset folder, RANDOM offered,
    axes named "padX" .. "padW". Touches no file. */
Engine::Setup makeSetup (std::span<juce::RangedAudioParameter* const> mainParams, const juce::File& userPresetFolder);
} // namespace vuro::pad
