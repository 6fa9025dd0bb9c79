#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <vector>

namespace vuro
{
/** Which of the first `numRows` parameters of a parameter state have moved since the audio
    thread last asked, so that a block reads only those instead of every value.

    A row is marked by the parameter state's own listener call, which comes after the state
    has stored the new value in the row's raw value: whoever asks after the mark reads the new
    value (or a newer one). Marks are one bit per row in a few atomic words: marking and taking
    them is lock-free and allocates nothing, from any thread (the audio thread moves linked
    rows itself through the MIDI map). A row moved again before it is taken is marked once.

    The watchers are made and registered in the constructor and removed in the destructor,
    both on the message thread; the state must outlive this object. */
class ParameterChanges
{
public:
    static constexpr int maxRows = 640;

    ParameterChanges (juce::AudioProcessorValueTreeState& state, const juce::StringArray& ids);
    ~ParameterChanges();

    /** Marks every row, as if every one had moved. */
    void markAll() noexcept;

    /** Calls `f (row)` once for every marked row, in ascending order, and clears their marks.
        Returns how many rows it called for. */
    template <typename Function>
    int take (Function&& f) noexcept
    {
        int count = 0;
        for (size_t w = 0; w < words.size(); ++w)
        {
            if (words[w].load (std::memory_order_relaxed) == 0)
                continue;

            auto bits = words[w].exchange (0, std::memory_order_acquire);
            while (bits != 0)
            {
                const int bit = std::countr_zero (bits);
                bits &= bits - 1;
                f ((int) w * 64 + bit);
                ++count;
            }
        }
        return count;
    }

    /** Whether any row is marked now. */
    bool any() const noexcept;

    /** Marks row `row` (0 .. numRows - 1; others are ignored). */
    void mark (int row) noexcept;

private:
    class Watcher;

    juce::AudioProcessorValueTreeState& state;
    std::vector<Watcher> watchers;
    std::array<std::atomic<std::uint64_t>, maxRows / 64> words {};

    JUCE_DECLARE_NON_COPYABLE (ParameterChanges)
};
} // namespace vuro
