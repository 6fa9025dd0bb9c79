#pragma once

#include <algorithm>
#include <array>

namespace vuro::tolvane
{
/** The note values shared by lane RATE, TAP TIME and ECHO TIME, in RATE order. */
inline constexpr std::array<const char*, 13> kNoteValueWords {
    "1/64", "1/32T", "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8", "1/8D", "1/4T", "1/4", "1/2", "1 BAR"
};

/** The lengths in quarter notes of the note values up to "1/2" (a table of the program's, not
    one made on the stack at every look). */
inline constexpr double kNoteValueBeats[] = { 1.0 / 16.0, 1.0 / 12.0, 1.0 / 8.0, 1.0 / 6.0, 1.0 / 4.0, 3.0 / 8.0, 1.0 / 3.0,
                                             1.0 / 2.0, 3.0 / 4.0, 2.0 / 3.0, 1.0, 2.0 };

/** Length in quarter notes of note value `rate` (clamped to 0..12); "1 BAR" lasts
    `beatsPerBar` beats (at least 1). */
constexpr double getRateBeats (int rate, int beatsPerBar) noexcept
{
    rate = std::clamp (rate, 0, 12);
    return rate == 12 ? (double) std::max (1, beatsPerBar) : kNoteValueBeats[rate];
}
} // namespace vuro::tolvane
