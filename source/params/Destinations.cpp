/*
 * Looks up the destination and LFO target tables by name and by stored value. Both tables share
 * the same helpers, so their rules cannot drift apart.
 */
#include "params/Destinations.h"

namespace vuro::torvella
{
namespace
{
template <typename List>
juce::StringArray namesOf (const List& list)
{
    juce::StringArray names;
    for (const auto& entry : list)
        names.add (entry.name);
    return names;
}

template <typename List>
int findByName (const List& list, std::string_view name) noexcept
{
    for (size_t i = 0; i < list.size(); ++i)
        if (name == list[i].name)
            return (int) i;
    return -1;
}

int readIndex (float value, int last) noexcept
{
    // Comparisons with NaN are false, so the negated test catches it here, before the cast.
    if (! (value >= 0.0f))   // negative or NaN
        return 0;
    // Tested before the cast, because converting a float too large for int is undefined.
    if (value >= (float) last)
        return last;
    return (int) value;
}
} // namespace

juce::StringArray getLfoTargetNames() { return namesOf (kLfoTargets); }
juce::StringArray getDestNames() { return namesOf (kDests); }

int findDest (std::string_view name) noexcept { return findByName (kDests, name); }
int findLfoTarget (std::string_view name) noexcept { return findByName (kLfoTargets, name); }

// For example, 17.9 reads as 17 and 80 as 61.
int readDest (float value) noexcept { return readIndex (value, kNumDests - 1); }
int readLfoTarget (float value) noexcept { return readIndex (value, kNumLfoTargets - 1); }
} // namespace vuro::torvella
