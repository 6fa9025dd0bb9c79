#include "processor/ParameterChanges.h"

#include <algorithm>

namespace vuro
{
/** The listener of one row: marks it. */
class ParameterChanges::Watcher : public juce::AudioProcessorValueTreeState::Listener
{
public:
    Watcher (ParameterChanges& owner, int row, const juce::String& id) : owner (owner), row (row), id (id) {}

    void parameterChanged (const juce::String&, float) override { owner.mark (row); }

    ParameterChanges& owner;
    const int row;
    const juce::String id;
};

ParameterChanges::ParameterChanges (juce::AudioProcessorValueTreeState& stateToWatch, const juce::StringArray& ids)
    : state (stateToWatch)
{
    jassert (ids.size() <= maxRows);

    // All made before any is registered: the state holds pointers into the vector.
    watchers.reserve ((size_t) ids.size());
    for (int row = 0; row < std::min (ids.size(), maxRows); ++row)
        watchers.emplace_back (*this, row, ids[row]);

    for (auto& watcher : watchers)
        state.addParameterListener (watcher.id, &watcher);

    markAll();
}

ParameterChanges::~ParameterChanges()
{
    for (auto& watcher : watchers)
        state.removeParameterListener (watcher.id, &watcher);
}

void ParameterChanges::markAll() noexcept
{
    const int rows = (int) watchers.size();
    for (size_t w = 0; w < words.size(); ++w)
    {
        const int first = (int) w * 64;
        const int inWord = std::clamp (rows - first, 0, 64);
        const std::uint64_t bits = inWord == 64 ? ~std::uint64_t { 0 } : (std::uint64_t { 1 } << inWord) - 1;
        words[w].fetch_or (bits, std::memory_order_release);
    }
}

bool ParameterChanges::any() const noexcept
{
    for (const auto& word : words)
        if (word.load (std::memory_order_acquire) != 0)
            return true;
    return false;
}

void ParameterChanges::mark (int row) noexcept
{
    if (row < 0 || row >= (int) watchers.size())
        return;

    words[(size_t) (row / 64)].fetch_or (std::uint64_t { 1 } << (row % 64), std::memory_order_release);
}
} // namespace vuro
