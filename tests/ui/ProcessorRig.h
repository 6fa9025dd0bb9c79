#pragma once

#include "platform/JuceAdapter.h"
#include "processor/VuroTorvellaProcessor.h"
#include "support/gui/GuiHarness.h"

#include <map>
#include <memory>

namespace vt::test
{
/** Counts the change gestures the processor's parameters open and close, by parameter index. */
struct GestureCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begun[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ended[index]; }

    std::map<int, int> begun, ended;
};

/** The interface fixture with a processor made headless in the temporary HOME, its undo
    history empty and its parameter tree written up to date. */
class ProcessorUiTest : public GuiFixture
{
protected:
    ProcessorUiTest()
    {
        flush();
        processor->undoManager.clearUndoHistory();
        processor->addListener (&gestures);
    }

    ~ProcessorUiTest() override { processor->removeListener (&gestures); }

    /** Writes the parameter changes still pending into the tree and its undo history. */
    void flush() { vuro::compat::flushParameterState (processor->apvts); }

    /** The undo steps' names, newest first, once pending changes are written. */
    juce::StringArray undoSteps()
    {
        flush();
        return processor->undoManager.getUndoDescriptions();
    }

    juce::RangedAudioParameter& param (int row) { return *processor->params[(size_t) row]; }
    float plain (int row) { return param (row).convertFrom0to1 (param (row).getValue()); }
    void setPlain (int row, float value) { param (row).setValueNotifyingHost (param (row).convertTo0to1 (value)); }

    std::unique_ptr<VuroTorvellaProcessor> processor = std::make_unique<VuroTorvellaProcessor>();
    GestureCounter gestures;
};
} // namespace vt::test
