#pragma once

#include <array>

namespace vuro::thanks
{
/** One line of the thanks page's table: an opening dedication (kind 4, the first row), a
    section heading (0), a name (1) or the closing dedication (3, the last row). Texts are
    UTF-8; only the dedications carry a note. */
struct Entry
{
    int kind = 1;
    const char* text = "";
    const char* note = "";
};

inline constexpr int numEntries = 80;

/** The opening dedication, four headed sections of 32, 20, 3 and 19 names, the closing
    dedication. */
extern const std::array<Entry, numEntries> entries;
} // namespace vuro::thanks
