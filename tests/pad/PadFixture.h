/*
 * Gives the pad tests a real pad engine on a small parameter set, with time under the test's
 * control. A test moves an axis or a row through its host parameter, then calls tick(), which
 * advances the clock and runs the engine's timer callback by hand; results are read from the rows,
 * the "PAD" child of the state or the engine itself. The engine works on the processor's state and
 * parameters, so it is created after the processor and destroyed before it. Main-table rows, host
 * parameter indices and positions in the engine's candidate list are three different numberings.
 */
#pragma once

#include "pad/Engine.h"
#include "pad/Letters.h"
#include "pad/Setup.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "processor/HistoryNames.h"
#include "support/TempHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace vt::test::pad
{
/** A small processor shaped like the instrument's: some main-table rows as host parameters,
    made by kind from the table, then the four pad axes "padX" .. "padW". */
class MiniProcessor : public juce::AudioProcessor
{
public:
    // The undo manager is declared before apvts, so it already exists when its address is passed
    // here. makeLayout is static and needs nothing from the unfinished object.
    explicit MiniProcessor (const std::vector<int>& rows)
        : apvts (*this, &undo, "VURO_TORVELLA", makeLayout (rows))
    {
        byRow.fill (nullptr);
        // Rows left out of the list keep a null pointer.
        for (const int row : rows)
            byRow[(size_t) row] = apvts.getParameter (vuro::torvella::getParamSpec (row).id);
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout (const std::vector<int>& rows)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (const int row : rows)
        {
            const auto& entry = vuro::torvella::getParamSpec (row);
            const juce::ParameterID pid (entry.id, 1);
            switch (entry.kind)
            {
                case vuro::ParamRow::integer:
                    layout.add (std::make_unique<juce::AudioParameterInt> (pid, entry.name, (int) entry.min, (int) entry.max, (int) entry.def,
                                                                           juce::AudioParameterIntAttributes().withLabel (entry.unit)));
                    break;
                case vuro::ParamRow::toggle:
                    layout.add (std::make_unique<juce::AudioParameterBool> (pid, entry.name, entry.def >= 0.5f));
                    break;
                case vuro::ParamRow::choice:
                    layout.add (std::make_unique<juce::AudioParameterChoice> (pid, entry.name, entry.choices, (int) entry.def));
                    break;
                default:
                    layout.add (std::make_unique<juce::AudioParameterFloat> (pid, entry.name, juce::NormalisableRange<float> (entry.min, entry.max),
                                                                             entry.def, juce::AudioParameterFloatAttributes().withLabel (entry.unit)));
                    break;
            }
        }
        // The dot starts in the middle and the other two axes at zero. Added after the rows, the
        // axes take the next host indices: 14 to 17 with the 14 default rows.
        const float defaults[] = { 0.5f, 0.5f, 0.0f, 0.0f };
        for (int i = 0; i < 4; ++i)
        {
            const auto letter = vuro::pad::axisLetter (i);
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("pad" + letter, 1), "WXYZ " + letter,
                                                                     juce::NormalisableRange<float> (0.0f, 1.0f), defaults[i]));
        }
        return layout;
    }

    const juce::String getName() const override { return "mini"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Must stay declared above apvts, which is given its address.
    juce::UndoManager undo { 30000, 50 };
    juce::AudioProcessorValueTreeState apvts;
    // Indexed by main-table row number, not by position in the list of rows passed in.
    std::array<juce::RangedAudioParameter*, vuro::torvella::kNumParams> byRow {};
};

/** Records the change gestures of parameters, in order: +index on begin, -index - 1 on end. */
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    // The extra -1 keeps index 0 usable: it begins as 0 and ends as -1, so the sign alone tells a
    // begin from an end.
    std::vector<int> events;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int index, bool starting) override { events.push_back (starting ? index : -index - 1); }
};

/** The rows the templates under test use, a toggle and a choice (never candidates) and an
    integer (a candidate). */
inline std::vector<int> defaultRows()
{
    using namespace vuro::torvella;
    return { row::laneAmount (0), row::cutoff, row::resonance, row::poles, row::filterDrive, row::envAmount, row::fbOn,
             row::fbAmount, row::fbDamp, row::heat, row::escoria, row::bits, row::unison, row::spaceLevel };
}

/** A processor, the pad engine on it built by the real setup, and a made-up clock. The engine's
    own timer is stopped: tests call the timer callback themselves. */
class PadFixture : public ::testing::Test
{
protected:
    void SetUp() override { build (defaultRows()); }

    void build (const std::vector<int>& rows)
    {
        // On a rebuild the old engine goes first, while the processor it refers to still exists.
        engine.reset();
        processor = std::make_unique<MiniProcessor> (rows);
        engine = std::make_unique<vuro::pad::Engine> (processor->apvts, vuro::pad::makeSetup (processor->byRow, presetFolder()));
        EXPECT_TRUE (engine->isTimerRunning());
        EXPECT_EQ (engine->getTimerInterval(), 16);
        engine->stopTimer();
        // The engine reads nowMs through the fixture, so time stands still between ticks.
        engine->clock = [this] { return nowMs; };
    }

    void TearDown() override
    {
        engine.reset();
        processor.reset();
    }

    juce::File presetFolder() const
    {
        return home.folder().getChildFile ("Music/Vellmor/VURO TORVELLA/Presets");
    }

    /** Advances the clock and runs one timer tick. */
    void tick (double ms = 16.0)
    {
        // The clock moves before the callback, which therefore sees the new time: the first
        // default tick runs at 1016 ms.
        nowMs += ms;
        engine->timerCallback();
    }

    // The row must be one of those passed to build(), otherwise this dereferences a null pointer.
    juce::RangedAudioParameter& row (int r) { return *processor->byRow[(size_t) r]; }
    juce::RangedAudioParameter& axis (int i) { return *engine->axes[(size_t) i]; }
    void moveAxis (int i, float v) { axis (i).setValueNotifyingHost (v); }
    // Gives an invalid tree when the state has no such child; looking it up here adds none.
    juce::ValueTree padTree() { return processor->apvts.state.getChildWithName ("PAD"); }
    // Gives the position in the engine's candidate list, the number that axisTarget() and
    // cornerTarget() return, or -1 for a row that is no candidate, such as fbOn.
    int indexOfRow (int r) const
    {
        const auto& list = engine->setup.params;
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k] == processor->byRow[(size_t) r])
                return (int) k;
        return -1;
    }

    // Undoable changes made after this call join the named transaction until another one begins.
    void openStep (const juce::String& label) { processor->undo.beginNewTransaction (vuro::torvella::HistoryNames::name (label)); }

    vt::test::TempHome home;
    std::unique_ptr<MiniProcessor> processor;
    std::unique_ptr<vuro::pad::Engine> engine;
    double nowMs = 1000.0;
};
} // namespace vt::test::pad
