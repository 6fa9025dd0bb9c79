#include "pad/Setup.h"

#include "pad/Candidates.h"
#include "pad/FactoryTemplates.h"

namespace vuro::pad
{
juce::File userTemplatesFileFor (const juce::File& userPresetFolder)
{
    return userPresetFolder.getParentDirectory().getChildFile ("Pad Templates.xml");
}

Engine::Setup makeSetup (std::span<juce::RangedAudioParameter* const> mainParams, const juce::File& userPresetFolder)
{
    Engine::Setup setup;
    setup.offerRandom = true;
    setup.idPrefix = "pad";

    // The sections follow the same rows as the parameter list, so positions agree even when
    // an entry is missing.
    std::vector<int> rows;
    for (const int row : padCandidates())
    {
        if (row < (int) mainParams.size() && mainParams[(size_t) row] != nullptr)
        {
            setup.params.push_back (mainParams[(size_t) row]);
            rows.push_back (row);
        }
    }

    setup.groupOf = [rows = std::move (rows)] (int position) { return padSectionName (rows, position); };
    setup.templates = padTemplates();
    setup.userTemplatesFile = userTemplatesFileFor (userPresetFolder);
    return setup;
}
} // namespace vuro::pad
