/*
 * Registers one watcher per row with the parameter state, and each watcher turns a listener call
 * into a mark for its row. Callers that bypass the listeners reach the same marks through `mark`.
 */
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
    // The cap also holds where the assertion is compiled out: ids past `maxRows` get no watcher.
    for (int row = 0; row < std::min (ids.size(), maxRows); ++row)
        watchers.emplace_back (*this, row, ids[row]);

    for (auto& watcher : watchers)
        state.addParameterListener (watcher.id, &watcher);

    // Every row starts marked, so the first take covers values set before the watchers existed.
    markAll();
}

ParameterChanges::~ParameterChanges()
{
    for (auto& watcher : watchers)
        state.removeParameterListener (watcher.id, &watcher);
}

void ParameterChanges::markAll() noexcept
{
    marks.markFirst ((int) watchers.size());
}

bool ParameterChanges::any() const noexcept
{
    return marks.any();
}

void ParameterChanges::mark (int row) noexcept
{
    // Bounded by the watchers, not by `maxRows`, so `take` never reports an unwatched row.
    if (row < 0 || row >= (int) watchers.size())
        return;

    marks.mark (row);
}
} // namespace vuro
