#pragma once

#include "params/ParamSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vuro::torvella
{
/** The host parameter of main row `index` described by `row`, by its kind: continuous rows a
    float parameter over min..max, centred on `centre` and showing `paramValueText`; integer
    rows an int parameter with min, max and default truncated toward zero; toggles a bool that
    starts on when the default is at least 0.5; choices their words, starting at the default
    truncated. Continuous and integer rows carry the unit as their label. `row` must outlive
    the parameter (the value text reads it). */
std::unique_ptr<juce::RangedAudioParameter> makeHostParameter (const ParamSpec& row, int index);

/** The parameter ids of the main rows, in table order. */
juce::StringArray mainRowIds();
} // namespace vuro::torvella
