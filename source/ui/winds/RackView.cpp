#include "ui/winds/RackView.h"

namespace vuro::tolvane::ui
{
RackView::RackView (VuroTorvellaProcessor& processorToEdit) : processor (processorToEdit)
{
    setSize (kWidth, kHeight);
}
} // namespace vuro::tolvane::ui
