#include "processor/VuroTorvellaProcessor.h"

#include "platform/JuceAdapter.h"
#include "processor/MidiMap.h"

#include <cmath>

namespace
{
// A row counts as changed only beyond this distance from its current plain value.
constexpr float kSameValue = 0.000001f;

/** Moves `parameter` to the plain `value` as one change gesture, as a hand on its knob would. */
void moveInOneGesture (juce::RangedAudioParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    parameter.endChangeGesture();
}
} // namespace

//==============================================================================
float VuroTorvellaProcessor::plainValue (int index) const
{
    const auto* parameter = params[(size_t) index];
    return parameter->convertFrom0to1 (parameter->getValue());
}

VuroTorvellaProcessor::Values VuroTorvellaProcessor::currentValues() const
{
    Values values;
    for (int i = 0; i < numParams; ++i)
        values[(size_t) i] = plainValue (i);
    return values;
}

VuroTorvellaProcessor::Values VuroTorvellaProcessor::recordedValues() const
{
    Values values;
    for (int i = 0; i < numParams; ++i)
    {
        const float recorded = parameterHistory.recorded (i);
        values[(size_t) i] = std::isnan (recorded) ? plainValue (i) : recorded;
    }
    return values;
}

void VuroTorvellaProcessor::flushParameterChanges()
{
    // The parameter state would write these from its own timer, into whatever transaction is
    // open by then: a later step would take them and its undo would restore the wrong rows.
    // Controllers' moves not yet told to the state are told first, so they are among them.
    if (midiMap != nullptr)
        midiMap->announceMoves();
    vuro::compat::flushParameterState (apvts);
}

bool VuroTorvellaProcessor::historyStep (bool back)
{
    // A controller's move not yet told to the tree belongs to the step open now: told after
    // the undo, it would be recorded as a new step and drop the redo list.
    if (midiMap != nullptr)
        midiMap->announceMoves();
    return parameterHistory.step (back);
}

void VuroTorvellaProcessor::beginNamedStep (const juce::String& name)
{
    // Changes made before this step (a knob turned a moment ago) still belong to the step
    // that was open when they were made.
    flushParameterChanges();
    undoManager.beginNewTransaction (name);
}

//==============================================================================
void VuroTorvellaProcessor::setValues (const Values& values, const juce::String& name)
{
    beginNamedStep (name);

    // Every current value is read before any row moves.
    const Values current = currentValues();

    for (int i = 0; i < numParams; ++i)
    {
        const float wanted = values[(size_t) i];
        if (! std::isfinite (wanted) || ! (std::abs (wanted - current[(size_t) i]) > kSameValue))
            continue;

        moveInOneGesture (*params[(size_t) i], wanted);
    }

    flushParameterChanges();
}

void VuroTorvellaProcessor::setParameterPlain (int index, float value)
{
    // A value that is no number would reach the audio thread as one: the row keeps its value.
    if (! std::isfinite (value))
        return;

    moveInOneGesture (*params[(size_t) index], value);

    flushParameterChanges();
}
