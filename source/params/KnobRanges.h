#pragma once

#include "params/ParamSpec.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vuro
{
/** The skew that puts a row's centre at knob position 0.5, computed in single precision;
    1 (linear) for every row that is not continuous or whose centre is not strictly inside
    its range. A centre of 0 is treated like any other centre, so a range straddling 0 is
    centred there: exactly linear when symmetric, skewed when not. */
float knobSkewFor (const ParamRow& row) noexcept;

/** The knob position of `value` on `range` (JUCE's convertTo0to1), nudged by at most a few
    float steps so that convertFrom0to1 gives `value` back exactly whenever some position
    does. The plain inverse misses by an ulp for a fraction of a percent of values; through a
    host parameter that drift would be written back as a change of its own (an undo would then
    record a new step and lose the redo list). A value that no position gives back (a few
    defaults between two values the knob can stand at) gets the position of the value it lands
    on, so that both read as one position: a fresh parameter at such a default reads what it
    reads again after an undo or a preset brought the default back. */
float exactProportion (const juce::NormalisableRange<float>& range, float value) noexcept;

/** A continuous row's host range: the row's knob mapping with exactProportion as its inverse. */
juce::NormalisableRange<float> makeExactRange (const ParamRow& row);

/** One knob mapping per row of a table, built once; the per-call conversions are a clamp,
    a lookup and at most one powf or one logf/expf pair, with no allocation and no lock. */
class KnobRanges
{
public:
    template <typename RowAt>
    KnobRanges (int numRows, RowAt&& rowAt)
    {
        ranges.reserve ((size_t) numRows);
        for (int i = 0; i < numRows; ++i)
        {
            const ParamRow& row = rowAt (i);
            juce::NormalisableRange<float> range (row.min, row.max);
            range.skew = knobSkewFor (row);
            ranges.push_back (range);
        }
    }

    float toKnob (int index, float value) const noexcept;
    float fromKnob (int index, float knob) const noexcept;
    const juce::NormalisableRange<float>& range (int index) const noexcept;
    int size() const noexcept { return (int) ranges.size(); }

private:
    std::vector<juce::NormalisableRange<float>> ranges;
};
} // namespace vuro
