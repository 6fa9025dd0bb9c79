#include "params/TableBuilders.h"

// Stand-in rows until the full main table is written: every row continuous 0..1.
namespace vuro::torvella
{
std::vector<ParamSpec> buildTable()
{
    std::vector<ParamSpec> rows ((size_t) kNumParams);
    for (int i = 0; i < kNumParams; ++i)
        rows[(size_t) i].id = "p" + juce::String (i);
    return rows;
}
} // namespace vuro::torvella
