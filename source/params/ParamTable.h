#pragma once

#include "params/KnobRanges.h"
#include "params/ParamSpec.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace vuro
{
/** A parameter table of `N` rows with the knob mapping of every row: what the main table and
    the layer table each hold behind their accessors, built once from the rows their builder
    makes. Rows are read with the index clamped to 0..N-1. */
template <int N>
class ParamTable
{
public:
    /** Takes the first N of `built` (rows it lacks stay blank). */
    template <typename Rows>
    explicit ParamTable (const Rows& built) : rows (firstRows (built))
    {
        jassert ((int) std::size (built) == N);
    }

    const ParamRow& row (int index) const noexcept { return rows[(size_t) juce::jlimit (0, N - 1, index)]; }

    /** Knob position 0..1 of a plain value of row `index` (index and value clamped). */
    float toKnob (int index, float value) const noexcept { return ranges.toKnob (index, value); }

    /** Plain value of row `index` at a knob position (clamped to 0..1); never rounds. */
    float fromKnob (int index, float knob) const noexcept { return ranges.fromKnob (index, knob); }

    /** Every row at its default. */
    std::array<float, N> defaults() const
    {
        std::array<float, N> values {};
        for (int i = 0; i < N; ++i)
            values[(size_t) i] = rows[(size_t) i].def;
        return values;
    }

private:
    template <typename Rows>
    static std::array<ParamRow, N> firstRows (const Rows& built)
    {
        std::array<ParamRow, N> taken;
        std::copy_n (std::begin (built), std::min ((size_t) N, (size_t) std::size (built)), taken.begin());
        return taken;
    }

    const std::array<ParamRow, N> rows;
    const KnobRanges ranges { N, [this] (int i) -> const ParamRow& { return rows[(size_t) i]; } };
};
} // namespace vuro
