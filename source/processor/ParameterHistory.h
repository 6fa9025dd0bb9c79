#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <vector>

namespace vuro
{
/** The undo records of the parameter state's values: what the parameter state writes into its
    tree (from its own timer, or when it is flushed) is recorded here, in the undo manager's
    open step, or in a new one when a new one is pending, as the parameter state would record
    it; the parameter state itself is made without an undo manager and records nothing.

    The difference is the size: a step holds at most one record per parameter. A parameter
    changed again in the open step updates the record it has there, which keeps its first
    value and takes the latest. The parameter state would add a record for every write, and a
    step that nothing closes (host automation, MIDI-learned controllers or the pad's drive
    running on after the last press) would grow without end, out of reach of the history's
    limit, which only ever drops whole steps.

    Message thread only. */
class ParameterHistory : private juce::ValueTree::Listener
{
public:
    ParameterHistory (juce::AudioProcessorValueTreeState& state, juce::UndoManager& undo);

    /** What one record weighs in the undo manager's units: its size in bytes, as JUCE weighs
        the records a value tree makes. */
    static constexpr int unitsPerRecord = 32;
    ~ParameterHistory() override;

    /** The plain value of parameter `index` as the history knows it: what the parameter state
        last wrote into its tree. A change the state has not written yet is not in it. Not a
        number for an index out of range or while the tree holds no value. */
    float recorded (int index) const noexcept;

    /** Takes one step back (`back`) or forward through the undo manager, as UNDO and REDO do,
        and records nothing of its own. What the parameter state has not written yet belongs to
        the step before the move and is recorded there first. A move can set off changes of
        other parameters while it puts values back (a listener carrying one control to
        another); they are written into the tree at once and unrecorded, so that the tree's
        timer never turns them into a new step, which would drop every step still to be
        redone. Whether there was a step to take. */
    bool step (bool back);

private:
    class Change;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    /** The parameter a child of the state stands for, or -1. */
    int indexOf (const juce::ValueTree& tree) const;

    /** What the tree holds now, for every parameter (not a number while it holds nothing). */
    void readTree();

    void record (int index, float before, float after);

    /** Writes a value into the tree without a record (an undo or a redo of ours). */
    void write (int index, float value);

    juce::AudioProcessorValueTreeState& state;
    juce::UndoManager& undo;
    std::vector<juce::RangedAudioParameter*> parameters;   // by the processor's parameter index
    std::map<juce::String, int> indexOfId;
    std::vector<float> known;                                // the tree's value as last seen
    bool settling = false;                                   // writing what an undo or redo set off

    JUCE_DECLARE_NON_COPYABLE (ParameterHistory)
};
} // namespace vuro
