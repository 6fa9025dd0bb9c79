/*
 * Maps row ids to their indices through a hash table filled at construction.
 */
#include "presets/RowIds.h"

namespace vuro
{
RowIds::RowIds (int numRows, const ParamRow& (*rowAt) (int))
{
    rows.reserve ((size_t) numRows);
    for (int k = 0; k < numRows; ++k)
        rows.emplace (rowAt (k).id.toStdString(), k);
}

int RowIds::find (const char* id) const
{
    // A null id is looked up as empty.
    const auto found = rows.find (id != nullptr ? std::string (id) : std::string());
    return found != rows.end() ? found->second : -1;
}
} // namespace vuro
