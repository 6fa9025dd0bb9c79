#include "processor/ValuesString.h"

#include "params/MainParams.h"
#include "platform/NumberText.h"
#include "presets/RowIds.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vuro::torvella
{
namespace
{
const RowIds& rowIds()
{
    static const RowIds ids (kNumParams, getParamSpec);
    return ids;
}
} // namespace

int findMainRow (const juce::String& id)
{
    return rowIds().find (id.toRawUTF8());
}

juce::String formatStoredValue (float value)
{
    // std::to_chars never looks at the locale, and its "general" form with a precision is
    // printf's %g: the same six digits on every machine.
    char text[32];
    const auto result = std::to_chars (text, text + sizeof (text), (double) value, std::chars_format::general, 6);
    return juce::String (text, (size_t) (result.ptr - text));
}

juce::String writeValuesString (const ParamSet& values, RowFilter covers)
{
    juce::String text;
    text.preallocateBytes (16 * values.size());

    for (int row = 0; row < kNumParams; ++row)
    {
        if (covers != nullptr && ! covers (row))
            continue;

        if (text.isNotEmpty())
            text << ' ';

        text << getParamSpec (row).id << '=' << formatStoredValue (values[(size_t) row]);
    }
    return text;
}

void readValuesString (const juce::String& text, ParamSet& values, RowFilter accepts)
{
    for (const auto& token : juce::StringArray::fromTokens (text, " ", {}))
    {
        const int equals = token.indexOfChar ('=');
        const auto id = equals < 0 ? token : token.substring (0, equals);
        const auto number = equals < 0 ? juce::String() : token.substring (equals + 1);

        const int row = findMainRow (id);
        if (row < 0 || (accepts != nullptr && ! accepts (row)))
            continue;

        const double read = vuro::text::leadingNumber (number);
        if (std::isnan (read))
            continue;

        // Clamped while still a double, so a number beyond float's reach lands on the bound
        // instead of overflowing the narrowing.
        const auto& spec = getParamSpec (row);
        values[(size_t) row] = (float) juce::jlimit ((double) spec.min, (double) spec.max, read);
    }
}
} // namespace vuro::torvella
