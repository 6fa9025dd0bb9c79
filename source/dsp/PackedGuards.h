#pragma once

#include "dsp/Float4.h"
#include "dsp/SignalGuards.h"

namespace vuro
{
/** `flushTiny` on four lanes at once: each lane is bit for bit what `flushTiny` gives for it
    (a NaN lane stays NaN). */
inline Float4 flushTiny (Float4 x) noexcept
{
    return select (lessThan (abs (x), Float4 (tinyValue)), Float4 (0.0f), x);
}
} // namespace vuro
