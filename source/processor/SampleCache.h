#pragma once

#include "rack/Samples.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace vuro
{
/** How much the sample cache may hold; the defaults are SampleCache's. */
struct SampleLimits
{
    size_t budgetBytes = (size_t) 256 << 20;
    size_t spareBytes = (size_t) 64 << 20;
    size_t spareEntries = 64;
};

/** The samples the winds' racks name, by path: each file is read once (a file that cannot be
    read is remembered as such, and the built-in sample plays in its place).

    What it holds: every entry a rack held by the processor names (the current rack, the
    variations, the RANDOM dock's racks); and, besides those, the entries no such rack names
    any more, least recently used first out, while their samples take at most the spare
    allowance (kSpareBytes, kSpareEntries). An undo that brings back an older rack therefore
    usually finds its samples still read, and when it does not, reads the file again; coming
    back to a variation finds its samples still read whenever they fit beside the others.

    Memory: what its samples really hold (tolvane::heldBytes), with the decode of the next
    one, stays within kBudgetBytes. A file is read with the room the budget leaves; when that
    is too little, the spares are let go, least recently used first, and then the samples only
    racks that are not playing name (a variation not chosen, the RANDOM dock), least recently
    used first, until it is enough. The playing rack's samples always come first: a variation
    brought back reads again what was let go for another. A file that still does not fit is
    refused before any of its decode is allocated, and remembered as refused (like a file that
    cannot be read) while the playing rack names it, so that it is neither read nor reported
    again at every edit; it is tried anew once it plays again after another rack. A sample let
    go may still be played by the rack the audio thread holds until it takes the next one, so
    all samples in memory stay within the budget plus what one rack plays. Message thread
    only. */
class SampleCache
{
public:
    /** All the samples held, with the decode of the next one: room for four winds of a minute
        at 192 kHz with spares besides, or one at 768 kHz. */
    static constexpr size_t kBudgetBytes = SampleLimits {}.budgetBytes;
    static constexpr size_t kSpareBytes = SampleLimits {}.spareBytes;
    static constexpr size_t kSpareEntries = SampleLimits {}.spareEntries;

    static_assert (tolvane::SampleLimits::maxSampleBytes <= kBudgetBytes, "any one sample fits an empty cache");

    /** Reads one path within the room given (in bytes). */
    using Loader = std::function<tolvane::SampleRead (const juce::String& path, size_t roomBytes)>;

    /** `loader` reads one path; by default tolvane::readSample. `limits` other than the
        defaults are for tests, which need not read hundreds of megabytes to reach them. */
    explicit SampleCache (Loader loader = {}, SampleLimits limits = {});

    /** The sample of `path`: from the cache, or read now and kept. Null for a path that cannot
        be read or does not fit the budget. */
    std::shared_ptr<const tolvane::SampleData> get (const juce::String& path);

    /** Reads `path` anew, within the budget, and makes what it read the entry of `path` in
        place of any it had (a sample read anew from the same file replaces the older
        reading). A path that cannot be read, or does not fit, leaves the cache as it was. */
    tolvane::SampleRead read (const juce::String& path);

    /** Lets go of entries that no path of `named` names, beyond the spare allowance above;
        `named` is what is held from now on, the rest is spare. Of `named`, `playing` is what
        the rack being played names: the rest may be let go to make room for it. */
    void keepOnly (const std::set<juce::String>& named, const std::set<juce::String>& playing);

    /** keepOnly with every named path playing. */
    void keepOnly (const std::set<juce::String>& named) { keepOnly (named, named); }

    /** Whether `path` has an entry. */
    bool holds (const juce::String& path) const;

    /** The paths `get` refused for want of room since the last call, each once, in the order
        refused. */
    std::vector<juce::String> takeRefusals();

    /** The number of entries, and the bytes of sample data held by the cache's entries. */
    size_t size() const noexcept { return entries.size(); }
    size_t bytes() const noexcept;

private:
    struct Entry
    {
        std::shared_ptr<const tolvane::SampleData> sample;
        std::uint64_t lastUse = 0;
        bool refusedForRoom = false;
    };

    /** Reads `path` with the room the budget leaves, letting spares go when that is too little
        (never the entry of `path` itself, which the reading replaces). */
    tolvane::SampleRead readWithinBudget (const juce::String& path);

    /** Lets go of spares, least recently used first, then of what only racks not playing
        name, until `room` bytes are free or nothing more may go; never the entry of `keep`.
        True when the room is there. */
    bool makeRoom (size_t room, const juce::String& keep);

    bool isSpare (const juce::String& path) const;
    bool isPlaying (const juce::String& path) const;

    Loader load;
    SampleLimits limits;
    std::map<juce::String, Entry> entries;
    std::set<juce::String> named, playing;
    std::vector<juce::String> refusals;
    std::uint64_t uses = 0;
};

/** The status line of a sample file refused for want of room:
    "SAMPLE  |  NAME  |  TOO LARGE FOR THE 256 MB ALL SAMPLES SHARE". */
juce::String tooLargeLine (const juce::File& file);
} // namespace vuro
