#include "processor/Ferry.h"

#include "params/MainParams.h"

namespace vuro::balunda
{
namespace
{
constexpr int kFirstWindRow = 413;
constexpr int kLastWindRow = 604;
constexpr int kRowsPerWind = 48;

/** Places within a wind that decide which notes it plays and with how many voices: crossing
    them half-way would make no sense, so they stay with the knobs. */
bool isWindPlaceKept (int place) noexcept
{
    switch (place)
    {
        case 0:    // On
        case 4:    // KeyLow
        case 5:    // KeyHigh
        case 6:    // VoiceMode
        case 7:    // Voices
        case 8:    // Unison
        case 43:   // ArpOn
            return true;
        default:
            return false;
    }
}
} // namespace

int crossingOf (int row)
{
    row = juce::jlimit (0, torvella::kNumParams - 1, row);

    const bool kept = row == 352                    // HOLD
                   || (row >= 374 && row <= 388)    // SPREAD, WIDTH, OUT, MIX LOCK, the ferry, TEMPO
                   || (row >= 389 && row <= 408)    // the four LFOs
                   || row == 409 || row == 411 || row == 412
                   || (row >= kFirstWindRow && row <= kLastWindRow && isWindPlaceKept ((row - kFirstWindRow) % kRowsPerWind))
                   || row >= 605;                   // macros and morph sources

    if (kept)
        return untouched;

    return torvella::getParamSpec (row).kind == ParamRow::continuous ? interpolated : switched;
}

std::vector<int> makeCrossingModes()
{
    std::vector<int> modes ((size_t) torvella::kNumParams);
    for (int r = 0; r < torvella::kNumParams; ++r)
        modes[(size_t) r] = crossingOf (r);
    return modes;
}

Ferry::Ferry()
    : modes (makeCrossingModes()),
      rows ((int) modes.size())
{
    for (auto& v : shoreValues)
        v.assign ((size_t) rows, 0.0f);
    for (auto& v : audioValues)
        v.assign ((size_t) rows, 0.0f);
}
} // namespace vuro::balunda
