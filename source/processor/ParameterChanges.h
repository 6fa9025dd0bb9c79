#pragma once

#include "processor/RowMarks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace vuro
{
/** Which of the first `numRows` parameters of a parameter state have moved since the audio
    thread last asked, so that a block reads only those instead of every value.

    A row is marked by the parameter state's own listener call, which comes after the
    parameter has stored its new value, or by `mark` from whoever stored a value without telling
    the listeners yet (the MIDI map, on the audio thread): whoever reads the parameter after
    taking the mark reads the new value (or a newer one). Marks are one bit per row in a few
    atomic words (RowMarks): marking and taking them is lock-free and allocates nothing, from
    any thread. A row moved again before it is taken is marked once.

    The watchers are made and registered in the constructor and removed in the destructor,
    both on the message thread; the state must outlive this object. */
class ParameterChanges
{
public:
    static constexpr int maxRows = RowMarks::capacity;

    ParameterChanges (juce::AudioProcessorValueTreeState& state, const juce::StringArray& ids);
    ~ParameterChanges();

    /** Marks every row, as if every one had moved. */
    void markAll() noexcept;

    /** Calls `f (row)` once for every marked row, in ascending order, and clears their marks.
        Returns how many rows it called for. */
    template <typename Function>
    int take (Function&& f) noexcept (noexcept (f (0)))
    {
        return marks.take (std::forward<Function> (f));
    }

    /** Whether any row is marked now. */
    bool any() const noexcept;

    /** Marks row `row` (0 .. numRows - 1; others are ignored). */
    void mark (int row) noexcept;

private:
    class Watcher;

    juce::AudioProcessorValueTreeState& state;
    std::vector<Watcher> watchers;
    RowMarks marks;

    JUCE_DECLARE_NON_COPYABLE (ParameterChanges)
};
} // namespace vuro
