/*
 * Reads a property of uncertain type as a whole number, a number, a flag or text. The numeric and
 * flag readers that take a tree look the value up through `find` and hand it to the overload for a
 * var, which tests for a missing value first and then picks a conversion by the type held.
 */
#include "platform/TreeProperties.h"

#include "platform/NumberText.h"

#include <cmath>

namespace vuro::tree
{
namespace
{
bool isMissing (const juce::var& value) noexcept
{
    return value.isVoid() || value.isUndefined();
}

const juce::var& find (const juce::ValueTree& tree, const juce::Identifier& name)
{
    static const juce::var none;
    const juce::var* v = tree.getPropertyPointer (name);
    return v != nullptr ? *v : none;
}
} // namespace

juce::int64 whole (const juce::var& value, juce::int64 absent)
{
    if (isMissing (value))
        return absent;
    if (value.isInt() || value.isInt64() || value.isBool())
        return (juce::int64) value;
    if (value.isDouble())
    {
        const double d = (double) value;
        // Tested before the clamp, since nan would pass through it and has no defined conversion
        // to an integer.
        if (! std::isfinite (d))
            return absent;
        const auto limit = (double) vuro::text::kWholeLimit;
        return (juce::int64) juce::jlimit (-limit, limit, d);   // truncates, as the int conversion does
    }
    if (value.isString())
        return vuro::text::leadingWhole (value.toString());
    return 0;   // arrays, objects, binary data and the like read as 0
}

juce::int64 whole (const juce::ValueTree& tree, const juce::Identifier& name, juce::int64 absent)
{
    return whole (find (tree, name), absent);
}

int clampedWhole (const juce::ValueTree& tree, const juce::Identifier& name, int absent, int low, int high)
{
    // Clamped in 64 bits before narrowing: with 0..100, a stored int64 of 4294967301 gives 100,
    // where narrowing first would give 5.
    return (int) juce::jlimit ((juce::int64) low, (juce::int64) high, whole (tree, name, absent));
}

double number (const juce::var& value, double absent)
{
    if (isMissing (value))
        return absent;
    if (value.isString())
        return vuro::text::leadingNumber (value.toString());
    if (value.isInt() || value.isInt64() || value.isBool() || value.isDouble())
        return (double) value;
    return 0.0;
}

double number (const juce::ValueTree& tree, const juce::Identifier& name, double absent)
{
    return number (find (tree, name), absent);
}

bool flag (const juce::var& value, bool absent)
{
    if (isMissing (value))
        return absent;
    if (value.isString())
    {
        const auto s = value.toString().trim();
        return vuro::text::leadingWhole (s) != 0 || s.equalsIgnoreCase ("true") || s.equalsIgnoreCase ("yes");
    }
    // A double is not truncated first: 0.5 is true here, though `whole` makes it 0.
    if (value.isInt() || value.isInt64() || value.isBool() || value.isDouble())
        return (bool) value;
    return false;
}

bool flag (const juce::ValueTree& tree, const juce::Identifier& name, bool absent)
{
    return flag (find (tree, name), absent);
}

juce::String text (const juce::ValueTree& tree, const juce::Identifier& name)
{
    const auto& v = find (tree, name);
    // An undefined var would otherwise turn into the word "undefined".
    return isMissing (v) ? juce::String() : v.toString();
}
} // namespace vuro::tree
