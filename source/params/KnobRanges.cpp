#include "params/KnobRanges.h"

#include <cmath>
#include <optional>

namespace vuro
{
namespace
{
// ln 0.5 as single precision carries it: the skews of the tables are defined with it.
constexpr float kLnHalf = -0.6931472f;
} // namespace

float knobSkewFor (const ParamRow& row) noexcept
{
    if (row.kind != ParamRow::continuous)
        return 1.0f;

    if (! (row.min < row.centre && row.centre < row.max))
        return 1.0f;

    const float proportion = (row.centre - row.min) / (row.max - row.min);
    return kLnHalf / std::log (proportion);
}

namespace
{
/** A position within a few float steps of `start` that converts back to exactly `value`. */
std::optional<float> positionGiving (const juce::NormalisableRange<float>& range, float value, float start) noexcept
{
    if (range.convertFrom0to1 (start) == value)
        return start;

    float up = start, down = start;
    for (int step = 0; step < 4; ++step)
    {
        up = std::nextafter (up, 1.0f);
        down = std::nextafter (down, 0.0f);
        if (range.convertFrom0to1 (up) == value)
            return up;
        if (range.convertFrom0to1 (down) == value)
            return down;
    }
    return std::nullopt;
}
} // namespace

float exactProportion (const juce::NormalisableRange<float>& range, float value) noexcept
{
    const float p = range.convertTo0to1 (value);
    if (const auto exact = positionGiving (range, value, p))
        return *exact;

    // No position gives this value back: a row set to it holds the value its position lands
    // on. The answer is that value's own position, so that the row reads the same position
    // whether it was set to the value or to what it landed on (an undo sets the latter).
    const float landed = range.convertFrom0to1 (p);
    return positionGiving (range, landed, range.convertTo0to1 (landed)).value_or (p);
}

juce::NormalisableRange<float> makeExactRange (const ParamRow& row)
{
    juce::NormalisableRange<float> plain (row.min, row.max);
    plain.skew = knobSkewFor (row);

    juce::NormalisableRange<float> exact { row.min, row.max,
                                           [plain] (float, float, float p) { return plain.convertFrom0to1 (p); },
                                           [plain] (float, float, float v) { return exactProportion (plain, v); } };
    exact.skew = plain.skew;   // not used by the conversions above; kept for whoever reads it
    return exact;
}

const juce::NormalisableRange<float>& KnobRanges::range (int index) const noexcept
{
    return ranges[(size_t) juce::jlimit (0, (int) ranges.size() - 1, index)];
}

float KnobRanges::toKnob (int index, float value) const noexcept
{
    const auto& r = range (index);

    // A NaN passes the clamps unchanged; callers replace non-finite values first.
    if (value < r.start)
        value = r.start;
    else if (value > r.end)
        value = r.end;

    float p = (value - r.start) / (r.end - r.start);
    p = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);

    return r.skew == 1.0f ? p : std::pow (p, r.skew);
}

float KnobRanges::fromKnob (int index, float knob) const noexcept
{
    const auto& r = range (index);

    if (knob < 0.0f)
        knob = 0.0f;
    else if (knob > 1.0f)
        knob = 1.0f;

    if (knob > 0.0f && r.skew != 1.0f)
        knob = std::exp (std::log (knob) / r.skew);

    return r.start + (r.end - r.start) * knob;
}
} // namespace vuro
