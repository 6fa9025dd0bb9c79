#include "params/TableBuilders.h"

// Stand-in rows until the full layer table is written: every row continuous 0..1.
namespace vuro::tolvane
{
std::array<ParamSpec, kNumParams> buildTable()
{
    std::array<ParamSpec, kNumParams> rows;
    for (int i = 0; i < kNumParams; ++i)
        rows[(size_t) i].id = "l" + juce::String (i);
    return rows;
}
} // namespace vuro::tolvane
