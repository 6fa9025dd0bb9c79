#pragma once

#include "processor/HistoryNames.h"

namespace vuro::torvella::ui
{
/** The HISTORY list inherits the undo step names of the processor, which names its steps with
    them. Until the list exists as a component, this stands in its place. */
struct HistoryPanel : HistoryNames
{
};
} // namespace vuro::torvella::ui
