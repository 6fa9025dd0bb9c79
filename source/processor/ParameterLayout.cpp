/*
 * Builds the parameter list the host sees: each row's spec becomes a JUCE parameter of the
 * matching kind, then the pad's axes follow. `mainRowIds` lists the row ids in that same order.
 * The order matters, because the rest of the program finds parameters by index.
 */
#include "processor/ParameterLayout.h"

#include "pad/Letters.h"
#include "params/KnobRanges.h"
#include "params/MainParams.h"
#include "processor/ValueTexts.h"
#include "processor/VuroTorvellaProcessor.h"

namespace vuro::torvella
{
std::unique_ptr<juce::RangedAudioParameter> makeHostParameter (const ParamSpec& row, int index)
{
    const juce::ParameterID id (row.id, 1);

    switch (row.kind)
    {
        case ParamRow::integer:
            // The casts drop any fraction, so a default of 2.7 would start at 2.
            return std::make_unique<juce::AudioParameterInt> (id, row.name, (int) row.min, (int) row.max, (int) row.def,
                                                              juce::AudioParameterIntAttributes().withLabel (row.unit));

        case ParamRow::toggle:
            return std::make_unique<juce::AudioParameterBool> (id, row.name, row.def >= 0.5f);

        case ParamRow::choice:
            return std::make_unique<juce::AudioParameterChoice> (id, row.name, row.choices, (int) row.def);

        default:
            break;
    }

    // Continuous: skewed so that the middle of the knob shows the row's centre, the same
    // mapping the knob positions of the rest of the program use.
    auto range = makeExactRange (row);

    // The parameter keeps this function and `row` is captured by reference, so the spec must
    // outlive the parameter; `index` is copied.
    auto text = [&row, index] (float value, int /*maximumLength*/) { return paramValueText (row, index, value); };

    return std::make_unique<juce::AudioParameterFloat> (id, row.name, range, row.def,
                                                        juce::AudioParameterFloatAttributes()
                                                            .withLabel (row.unit)
                                                            .withStringFromValueFunction (std::move (text)));
}

juce::StringArray mainRowIds()
{
    // An id's position is its row number, which is how `ParameterChanges` numbers the ids it is
    // given.
    juce::StringArray ids;
    for (int i = 0; i < kNumParams; ++i)
        ids.add (getParamSpec (i).id);
    return ids;
}
} // namespace vuro::torvella

juce::AudioProcessorValueTreeState::ParameterLayout VuroTorvellaProcessor::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Rows go first so that row i is parameter i and the axes land at 615 to 618, matching the
    // MIDI target ids.
    for (int i = 0; i < numParams; ++i)
        layout.add (vuro::torvella::makeHostParameter (vuro::torvella::getParamSpec (i), i));

    // The pad's axes: X and Y start in the middle of the pad, Z and W at rest.
    constexpr float axisDefaults[numPadAxes] = { 0.5f, 0.5f, 0.0f, 0.0f };
    for (int axis = 0; axis < numPadAxes; ++axis)
    {
        const auto letter = vuro::pad::axisLetter (axis);
        // The axis index picks both the letter and the default, so the two must keep the same
        // order.
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("pad" + letter, 1), "WXYZ " + letter,
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f), axisDefaults[axis]));
    }

    return layout;
}
