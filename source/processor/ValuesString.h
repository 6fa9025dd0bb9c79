#pragma once

#include "params/ParamSpec.h"

#include <juce_core/juce_core.h>

namespace vuro::torvella
{
/** The main row whose id is exactly `id` (case counts), or -1. */
int findMainRow (const juce::String& id);

/** Which main rows a values string covers. */
using RowFilter = bool (*) (int row) noexcept;

/** A value as the saved state writes it: the float widened to double, six significant digits,
    fixed notation for decimal exponents -4..5 and scientific (at least two exponent digits)
    otherwise, trailing zeros and a trailing point dropped, "." as the decimal point whatever
    the locale: 1234.5678 gives "1234.57", 0.2 gives "0.2", 120 gives "120", 1e-5 "1e-05". */
juce::String formatStoredValue (float value);

/** The tokens "id=value" of the rows `covers` accepts, in row order, joined by single blanks. */
juce::String writeValuesString (const ParamSet& values, RowFilter covers);

/** Reads a values string into `values`: the text is split at every blank; a token's id is the
    text before its first "=" (the whole token without one), its number what follows (read by
    vuro::text::leadingNumber: no digits give 0, "nan" and "inf" are known, a magnitude beyond
    a double's reach is an infinity). Tokens whose id
    names no row, or a row `accepts` refuses, are ignored; a number that is not a number leaves
    its row as it was; any other is clamped to the row's range (infinities land on the bound). */
void readValuesString (const juce::String& text, ParamSet& values, RowFilter accepts);
} // namespace vuro::torvella
