#pragma once

#include "params/ParamSpec.h"

#include <string>
#include <unordered_map>

namespace vuro
{
/** A parameter table's rows by id, for the factory builders, which name rows the way files
    do. Made once per table; ids are unique within a table. */
class RowIds
{
public:
    RowIds (int numRows, const ParamRow& (*rowAt) (int));

    /** The row whose id is exactly `id`, or -1. */
    int find (const char* id) const;

private:
    std::unordered_map<std::string, int> rows;
};
} // namespace vuro
