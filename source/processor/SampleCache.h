#pragma once

#include "rack/Samples.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace vuro
{
/** The samples the winds' racks name, by path: each file is read once (a file that cannot be
    read is remembered as such, and the built-in sample plays in its place).

    What it holds: every entry a rack still held by the processor names (the current rack, the
    variations, the RANDOM dock's racks), for as long as one does; and, besides those, the
    entries no such rack names any more, least recently used first out, while their samples
    take at most kSpareBytes and they number at most kSpareEntries. An undo that brings back an
    older rack therefore usually finds its samples still read, and when it does not, reads the
    file again. Message thread only. */
class SampleCache
{
public:
    static constexpr size_t kSpareBytes = (size_t) 64 << 20;
    static constexpr size_t kSpareEntries = 64;

    using Loader = std::function<std::shared_ptr<const tolvane::SampleData> (const juce::String& path)>;

    /** `loader` reads one path; by default tolvane::loadSample. */
    explicit SampleCache (Loader loader = {});

    /** The sample of `path`: from the cache, or read now and kept. Null for a path that cannot
        be read. */
    std::shared_ptr<const tolvane::SampleData> get (const juce::String& path);

    /** Makes `sample` the entry of `path`, in place of any entry it had (a sample read anew
        from the same file replaces the older reading). A null sample changes nothing. */
    void put (const juce::String& path, std::shared_ptr<const tolvane::SampleData> sample);

    /** Lets go of entries that no path of `named` names, beyond the spare allowance above. */
    void keepOnly (const std::set<juce::String>& named);

    /** Whether `path` has an entry. */
    bool holds (const juce::String& path) const;

    /** The number of entries, and the bytes of sample data held by the cache's entries. */
    size_t size() const noexcept { return entries.size(); }
    size_t bytes() const noexcept;

private:
    struct Entry
    {
        std::shared_ptr<const tolvane::SampleData> sample;
        std::uint64_t lastUse = 0;
    };

    Loader load;
    std::map<juce::String, Entry> entries;
    std::uint64_t uses = 0;
};
} // namespace vuro
