/*
 * Keeps decoded samples by path under a byte budget. Both `get` and `read` go through
 * `readWithinBudget`, which loads with the room left and, when that is too little, has `makeRoom`
 * evict entries before a second load. What may go is judged by the sets the last `keepOnly`
 * stored, so the processor's `publish` calls that before it asks for samples. The counter `uses`
 * stamps entries as they are used and so orders both eviction and the trimming of spares.
 */
#include "processor/SampleCache.h"

#include "platform/TextCase.h"

#include <algorithm>
#include <utility>

namespace vuro
{
namespace
{
size_t bytesOf (const std::shared_ptr<const tolvane::SampleData>& sample) noexcept
{
    return sample != nullptr ? tolvane::heldBytes (*sample) : 0;
}
} // namespace

SampleCache::SampleCache (Loader loader, SampleLimits limitsToKeep)
    : load (loader ? std::move (loader) : [] (const juce::String& path, size_t room) { return tolvane::readSample (juce::File (path), room); }),
      limits (limitsToKeep)
{
}

std::shared_ptr<const tolvane::SampleData> SampleCache::get (const juce::String& path)
{
    auto found = entries.find (path);
    if (found == entries.end())
    {
        auto result = readWithinBudget (path);
        if (result.wantedRoom())
            refusals.push_back (path);
        // A failed read is stored too, with a null sample, so the next call finds the entry and
        // does not read the file again.
        found = entries.emplace (path, Entry { std::move (result.sample), 0, result.wantedRoom() }).first;
    }

    found->second.lastUse = ++uses;
    return found->second.sample;
}

tolvane::SampleRead SampleCache::read (const juce::String& path)
{
    auto result = readWithinBudget (path);
    if (result.sample != nullptr)
        entries[path] = Entry { result.sample, ++uses, false };
    return result;
}

tolvane::SampleRead SampleCache::readWithinBudget (const juce::String& path)
{
    // The entry a reading replaces is let go of only once the new one is read: both are held
    // meanwhile, and both are counted.
    auto room = [this] { return limits.budgetBytes - std::min (limits.budgetBytes, bytes()); };

    auto result = load (path, room());
    if (result.wantedRoom() && makeRoom (result.neededBytes, path))
        result = load (path, room());
    return result;
}

bool SampleCache::makeRoom (size_t room, const juce::String& keep)
{
    // What may go: the spares first, then what only racks not playing name; each least
    // recently used first.
    std::vector<std::map<juce::String, Entry>::iterator> mayGo;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->first != keep && ! isPlaying (it->first) && it->second.sample != nullptr)
            mayGo.push_back (it);

    // With a budget of 256 MB, 200 held and 80 wanted, only 56 are free; letting go of a 30 MB
    // sample leaves 86, which fits.
    auto fits = [this, room] (size_t held) { return limits.budgetBytes - std::min (limits.budgetBytes, held) >= room; };

    // Nothing goes for a reading that would not fit without all of them and more.
    size_t held = bytes(), freeable = 0;
    for (const auto& it : mayGo)
        freeable += bytesOf (it->second.sample);
    if (! fits (held - freeable))
        return false;

    std::sort (mayGo.begin(), mayGo.end(), [this] (const auto& a, const auto& b)
               {
                   const bool spareA = isSpare (a->first), spareB = isSpare (b->first);
                   return spareA != spareB ? spareA : a->second.lastUse < b->second.lastUse;
               });
    for (const auto& it : mayGo)
    {
        if (fits (held))
            break;
        held -= bytesOf (it->second.sample);
        // Erasing from a `std::map` invalidates only that iterator, so the others in `mayGo` stay
        // good.
        entries.erase (it);
    }
    return fits (held);
}

void SampleCache::keepOnly (const std::set<juce::String>& namedNow, const std::set<juce::String>& playingNow)
{
    named = namedNow;
    playing = playingNow;

    std::vector<std::map<juce::String, Entry>::iterator> spare;
    for (auto it = entries.begin(); it != entries.end();)
    {
        // This test comes before the spare one, so a refused path goes even while a rack not
        // playing names it.
        if (it->second.refusedForRoom && ! isPlaying (it->first))
            it = entries.erase (it);   // tried anew when it plays again: there may be room by then
        else if (! isSpare (it->first))
            ++it;
        else
            spare.push_back (it++);
    }

    // The most recently used spares stay, as many as the allowance holds.
    std::sort (spare.begin(), spare.end(), [] (const auto& a, const auto& b) { return a->second.lastUse > b->second.lastUse; });

    size_t kept = 0, keptBytes = 0;
    for (const auto& it : spare)
    {
        const size_t size = bytesOf (it->second.sample);
        // One that does not fit does not end the loop: with 64 MB allowed and spares of 40, 30 and
        // 20, newest first, the 30 goes and the 20 stays. An entry without a sample takes no bytes
        // but counts as one of the entries.
        if (kept < limits.spareEntries && keptBytes + size <= limits.spareBytes)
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

bool SampleCache::isSpare (const juce::String& path) const
{
    // Until the first `keepOnly` the set is empty, and every path counts as spare.
    return named.count (path) == 0;
}

bool SampleCache::isPlaying (const juce::String& path) const
{
    return playing.count (path) != 0;
}

bool SampleCache::holds (const juce::String& path) const
{
    return entries.count (path) != 0;
}

std::vector<juce::String> SampleCache::takeRefusals()
{
    // The exchange leaves the list empty, so a refusal is handed out once.
    return std::exchange (refusals, {});
}

size_t SampleCache::bytes() const noexcept
{
    size_t total = 0;
    for (const auto& [path, entry] : entries)
        total += bytesOf (entry.sample);
    return total;
}

juce::String tooLargeLine (const juce::File& file)
{
    return "SAMPLE  |  " + compat::shownName (file.getFileNameWithoutExtension()) + "  |  TOO LARGE FOR THE "
         + juce::String ((int) (SampleCache::kBudgetBytes >> 20)) + " MB ALL SAMPLES SHARE";
}
} // namespace vuro
