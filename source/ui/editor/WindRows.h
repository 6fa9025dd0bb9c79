#pragma once

#include "rackmodel/RackModel.h"

#include <algorithm>

// A wind's rows by key, and what its patch holds: what the wind pages draw from, shared by
// their painting and the timer that repaints the pictures when what they show changes.
namespace vuro::torvella::ui::windrows
{
namespace key
{
inline constexpr int on = 0, keyLow = 4, keyHigh = 5, oscMode = 12, filterType = 22, cutoff = 23, res = 24, filterEnv = 29,
                     ampEnv = 33, lfoWave = 38, lfoDest = 41, lfoAmount = 42, arpOn = 43;
}

inline bool hasRole (const vuro::tolvane::Patch& patch, int role)
{
    return std::any_of (patch.modules.begin(), patch.modules.end(), [role] (const vuro::tolvane::Module& m) { return m.role == role; });
}
} // namespace vuro::torvella::ui::windrows
