#pragma once

#include "params/ParamSpec.h"

#include <vector>

// The two table builders. Each runs once, behind the accessors' function-local statics.
namespace vuro::torvella
{
std::vector<ParamSpec> buildTable();
}

namespace vuro::tolvane
{
std::array<ParamSpec, kNumParams> buildTable();
}
