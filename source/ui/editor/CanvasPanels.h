#pragma once

#include <array>

namespace vuro::torvella::ui::canvas
{
/** One numbered section panel of THE TORVELLA page: its title (UTF-8) and the main rows whose
    switch lights it (-1 for none; a panel without rows is always lit). */
struct Panel
{
    const char* title;
    std::array<int, 4> lightRows;
};

inline constexpr int numPanels = 14;

/** The panels 01..14 in number order; `VuroTorvellaEditor::sections` holds their rectangles. */
inline constexpr std::array<Panel, numPanels> panels { {
    { "01  LA FUNDICI\xc3\x93N", { -1, -1, -1, -1 } },
    { "02  OSC", { -1, -1, -1, -1 } },
    { "03  WAVES", { 302, -1, -1, -1 } },
    { "04  FILTER", { -1, -1, -1, -1 } },
    { "05  FEEDBACK", { 323, -1, -1, -1 } },
    { "06  HEAT", { 327, -1, -1, -1 } },
    { "07  ENVELOPES", { -1, -1, -1, -1 } },
    { "08  VOICES", { -1, -1, -1, -1 } },
    { "09  TAPS", { 355, -1, -1, -1 } },
    { "10  ECHO \xc2\xb7 SPACE", { 364, 369, -1, -1 } },
    { "11  THE MIXER", { -1, -1, -1, -1 } },
    { "12  BALUNDA", { 378, -1, -1, -1 } },
    { "13  LFO", { 389, 394, 399, 404 } },
    { "14  STEPS", { 0, -1, -1, -1 } },
} };

/** Whether panel `index` (0..13) is lit: always for a panel without rows, else when any of its
    rows' raw value is strictly above 0.5. `raw` is called with a main row. */
template <typename RawValue>
bool panelLit (int index, const RawValue& raw)
{
    const auto& rows = panels[(size_t) index].lightRows;
    if (rows[0] < 0)
        return true;
    for (int r : rows)
        if (r >= 0 && raw (r) > 0.5f)
            return true;
    return false;
}
} // namespace vuro::torvella::ui::canvas
