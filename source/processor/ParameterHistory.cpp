#include "processor/ParameterHistory.h"

#include "platform/JuceAdapter.h"

#include <cmath>
#include <limits>

namespace vuro
{
namespace
{
// The parameter state's children: one "PARAM" per parameter, its "id" and its plain "value".
const juce::Identifier kParam ("PARAM");
const juce::Identifier kId ("id");
const juce::Identifier kValue ("value");

constexpr float kNothing = std::numeric_limits<float>::quiet_NaN();
} // namespace

/** One parameter's change within one step: the value before the step and the latest one. */
class ParameterHistory::Change : public juce::UndoableAction
{
public:
    Change (ParameterHistory& history, int index, float before, float after)
        : history (history), index (index), before (before), after (after)
    {
    }

    bool perform() override
    {
        history.write (index, after);
        return true;
    }

    bool undo() override
    {
        history.write (index, before);
        return true;
    }

    int getSizeInUnits() override
    {
        static_assert (sizeof (Change) <= unitsPerRecord);
        return unitsPerRecord;
    }

    ParameterHistory& history;
    const int index;
    const float before;
    float after;
};

//==============================================================================
ParameterHistory::ParameterHistory (juce::AudioProcessorValueTreeState& stateToWatch, juce::UndoManager& undoManager)
    : state (stateToWatch), undo (undoManager)
{
    for (auto* p : state.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        const int index = (int) parameters.size();
        parameters.push_back (parameter);
        if (parameter != nullptr)
            indexOfId.emplace (parameter->paramID, index);
    }

    known.assign (parameters.size(), kNothing);

    readTree();
    state.state.addListener (this);
}

ParameterHistory::~ParameterHistory()
{
    state.state.removeListener (this);
}

float ParameterHistory::recorded (int index) const noexcept
{
    return index >= 0 && index < (int) known.size() ? known[(size_t) index] : kNothing;
}

//==============================================================================
int ParameterHistory::indexOf (const juce::ValueTree& tree) const
{
    if (! tree.hasType (kParam) || tree.getParent() != state.state)
        return -1;

    const auto found = indexOfId.find (tree.getProperty (kId).toString());
    return found != indexOfId.end() ? found->second : -1;
}

void ParameterHistory::readTree()
{
    std::fill (known.begin(), known.end(), kNothing);
    for (const auto& child : state.state)
        if (const int index = indexOf (child); index >= 0 && child.hasProperty (kValue))
            known[(size_t) index] = (float) child.getProperty (kValue);
}

void ParameterHistory::valueTreeRedirected (juce::ValueTree&)
{
    // A whole new state: what it holds is where the history starts from.
    readTree();
}

void ParameterHistory::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property != kValue)
        return;

    const int index = indexOf (tree);
    if (index < 0)
        return;

    const float before = known[(size_t) index];
    const float after = (float) tree.getProperty (kValue);
    known[(size_t) index] = after;

    // Our own undo and redo and what they set off, the tree's first value, and no change at
    // all record nothing.
    if (undo.isPerformingUndoRedo() || settling || std::isnan (before) || before == after)
        return;

    // A value the parameter cannot hold exactly (from a state file) that comes back as the one
    // it lands on is no change anybody made.
    if (const auto* parameter = parameters[(size_t) index];
        parameter != nullptr && parameter->convertFrom0to1 (parameter->convertTo0to1 (before)) == after)
        return;

    record (index, before, after);
}

bool ParameterHistory::step (bool back)
{
    compat::flushParameterState (state);
    const bool moved = back ? undo.undo() : undo.redo();

    const juce::ScopedValueSetter<bool> quiet (settling, true);
    compat::flushParameterState (state);
    return moved;
}

void ParameterHistory::record (int index, float before, float after)
{
    // A parameter already changed in the open step: that record takes the new value.
    juce::Array<const juce::UndoableAction*> open;
    undo.getActionsInCurrentTransaction (open);
    for (const auto* action : open)
    {
        if (const auto* change = dynamic_cast<const Change*> (action); change != nullptr && &change->history == this
                                                                      && change->index == index)
        {
            const_cast<Change*> (change)->after = after;
            return;
        }
    }

    undo.perform (new Change (*this, index, before, after));
}

void ParameterHistory::write (int index, float value)
{
    const auto* parameter = parameters[(size_t) index];
    if (parameter == nullptr)
        return;

    auto child = state.state.getChildWithProperty (kId, parameter->paramID);
    if (child.isValid())
        child.setProperty (kValue, value, nullptr);
}
} // namespace vuro
