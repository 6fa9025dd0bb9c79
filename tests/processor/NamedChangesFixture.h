#pragma once

#include "ProcessorFixture.h"

#include "params/MainParams.h"
#include "processor/HistoryNames.h"
#include "rackmodel/RackModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace vt::test::processor
{
/** Counts what the processor tells its listeners: value changes and gesture starts per
    parameter index (0..618). */
struct ParameterEvents : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++gestures[index]; }

    int totalChanges() const { return total (changes); }
    int totalGestures() const { return total (gestures); }

    void clear()
    {
        changes.clear();
        gestures.clear();
    }

    std::map<int, int> changes;
    std::map<int, int> gestures;

private:
    static int total (const std::map<int, int>& counts)
    {
        int sum = 0;
        for (const auto& entry : counts)
            sum += entry.second;
        return sum;
    }
};

/** Whether two plain values are one value as the parameter state keeps it. The state stores
    0..1 floats and gives plain values back through a skewed float mapping, which can land a
    few ulps away from the plain value that went in; anything further apart is a different
    value. */
inline bool sameStoredValue (float a, float b)
{
    const float scale = std::max ({ 1.0f, std::abs (a), std::abs (b) });
    return std::abs (a - b) <= 8.0f * std::numeric_limits<float>::epsilon() * scale;
}

/** Everything an undo step may have to bring back: the main values, the rack (next-id
    counters included) and the held sound. */
struct Sound
{
    VuroTorvellaProcessor::Values values {};
    vuro::tolvane::Rack rack;
    VuroTorvellaProcessor::Held held;
};

/** The first difference between two sounds, or success. */
inline ::testing::AssertionResult sameSound (const Sound& a, const Sound& b)
{
    for (size_t i = 0; i < a.values.size(); ++i)
        if (! sameStoredValue (a.values[i], b.values[i]))
            return ::testing::AssertionFailure() << "row " << i << ": " << a.values[i] << " vs " << b.values[i];

    if (! (a.rack == b.rack))
        return ::testing::AssertionFailure() << "the racks differ";

    for (size_t l = 0; l < a.rack.patches.size(); ++l)
        if (a.rack.patches[l].next != b.rack.patches[l].next)
            return ::testing::AssertionFailure() << "next id of patch " << l;

    if (a.held.presetName != b.held.presetName || a.held.factory != b.held.factory)
        return ::testing::AssertionFailure() << "held " << a.held.presetName << " " << a.held.factory << " vs "
                                             << b.held.presetName << " " << b.held.factory;

    return ::testing::AssertionSuccess();
}

/** Two value sets that are one as the parameter state keeps them. */
inline ::testing::AssertionResult sameValues (const VuroTorvellaProcessor::Values& a, const VuroTorvellaProcessor::Values& b)
{
    return sameSound ({ a, {}, {} }, { b, {}, {} });
}

/** A processor with listeners on its parameters and its rack hook, and the undo history read
    back as labels. Nothing here runs the message loop: the parameter state's own timer never
    fires unless a test calls `parameterTimerTick`. */
class NamedChangesFixture : public ProcessorFixture
{
protected:
    NamedChangesFixture()
    {
        processor->addListener (&events);
        processor->onRackChanged = [this] { ++hookCalls; };
    }

    ~NamedChangesFixture() override
    {
        processor->onRackChanged = nullptr;
        processor->removeListener (&events);
    }

    /** A new processor in place of the old one, listened to the same way, its parameter tree
        written once (as it is long after construction) and its counters cleared. */
    void freshProcessor()
    {
        processor->onRackChanged = nullptr;
        processor->removeListener (&events);
        processor = std::make_unique<VuroTorvellaProcessor>();
        processor->addListener (&events);
        processor->onRackChanged = [this] { ++hookCalls; };
        parameterTimerTick();
        events.clear();
        hookCalls = 0;
    }

    static int rowOf (const juce::String& id)
    {
        for (int i = 0; i < VuroTorvellaProcessor::numParams; ++i)
            if (vuro::torvella::getParamSpec (i).id == id)
                return i;

        ADD_FAILURE() << "no row " << id;
        return 0;
    }

    static int rowNamed (const juce::String& name)
    {
        for (int i = 0; i < VuroTorvellaProcessor::numParams; ++i)
            if (vuro::torvella::getParamSpec (i).name == name)
                return i;

        ADD_FAILURE() << "no row named " << name;
        return 0;
    }

    float plain (int row) const
    {
        const auto* p = processor->params[(size_t) row];
        return p->convertFrom0to1 (p->getValue());
    }

    VuroTorvellaProcessor::Values plainValues() const
    {
        VuroTorvellaProcessor::Values values {};
        for (int i = 0; i < VuroTorvellaProcessor::numParams; ++i)
            values[(size_t) i] = plain (i);
        return values;
    }

    Sound sound() const { return { plainValues(), processor->rack, processor->held }; }

    /** The pad axes' 0..1 values. */
    std::array<float, 4> padAxes() const
    {
        std::array<float, 4> axes {};
        for (int k = 0; k < 4; ++k)
            axes[(size_t) k] = processor->getParameters()[VuroTorvellaProcessor::numParams + k]->getValue();
        return axes;
    }

    /** The labels of the undoable steps, newest first. */
    std::vector<juce::String> undoLabels() const
    {
        std::vector<juce::String> labels;
        for (const auto& name : processor->undoManager.getUndoDescriptions())
            labels.push_back (vuro::torvella::HistoryNames::labelOf (name));
        return labels;
    }

    int undoSteps() const { return processor->undoManager.getUndoDescriptions().size(); }

    static juce::String stepName (const juce::String& label) { return vuro::torvella::HistoryNames::name (label); }

    /** A knob turned the way a control attachment turns it: the editor names the step, the
        parameter moves inside a gesture, and the tree is left to the parameter state's timer. */
    void turnKnob (int row, float value, const juce::String& label)
    {
        processor->undoManager.beginNewTransaction (stepName (label));
        auto* p = processor->params[(size_t) row];
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 (value));
        p->endChangeGesture();
    }

    /** What the parameter state's own timer does when it comes round. */
    void parameterTimerTick() { processor->apvts.copyState(); }

    /** The compiled rack last offered to the audio thread; a new one means a publish. */
    const void* offeredRack() const { return processor->layers.pendingRack; }

    ParameterEvents events;
    int hookCalls = 0;
};
} // namespace vt::test::processor
