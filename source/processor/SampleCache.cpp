#include "processor/SampleCache.h"

#include <algorithm>
#include <vector>

namespace vuro
{
namespace
{
size_t bytesOf (const std::shared_ptr<const tolvane::SampleData>& sample) noexcept
{
    return sample != nullptr ? sample->data.size() * sizeof (float) : 0;
}
} // namespace

SampleCache::SampleCache (Loader loader)
    : load (loader ? std::move (loader) : [] (const juce::String& path) { return tolvane::loadSample (juce::File (path)); })
{
}

std::shared_ptr<const tolvane::SampleData> SampleCache::get (const juce::String& path)
{
    auto found = entries.find (path);
    if (found == entries.end())
        found = entries.emplace (path, Entry { load (path), 0 }).first;

    found->second.lastUse = ++uses;
    return found->second.sample;
}

void SampleCache::put (const juce::String& path, std::shared_ptr<const tolvane::SampleData> sample)
{
    if (sample == nullptr)
        return;
    entries[path] = Entry { std::move (sample), ++uses };
}

void SampleCache::keepOnly (const std::set<juce::String>& named)
{
    std::vector<std::map<juce::String, Entry>::iterator> spare;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (named.count (it->first) == 0)
            spare.push_back (it);

    // The most recently used spares stay, as many as the allowance holds.
    std::sort (spare.begin(), spare.end(), [] (const auto& a, const auto& b) { return a->second.lastUse > b->second.lastUse; });

    size_t kept = 0, keptBytes = 0;
    for (const auto& it : spare)
    {
        const size_t size = bytesOf (it->second.sample);
        if (kept < kSpareEntries && keptBytes + size <= kSpareBytes)
        {
            ++kept;
            keptBytes += size;
        }
        else
        {
            entries.erase (it);
        }
    }
}

bool SampleCache::holds (const juce::String& path) const
{
    return entries.count (path) != 0;
}

size_t SampleCache::bytes() const noexcept
{
    size_t total = 0;
    for (const auto& [path, entry] : entries)
        total += bytesOf (entry.sample);
    return total;
}
} // namespace vuro
