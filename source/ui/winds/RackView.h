#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VuroTorvellaProcessor;

namespace vuro::tolvane::ui
{
// DI RAZUR: the rack editor of the shown wind. It lives inside a viewport and sizes itself to the
// whole floor, so the viewport scrolls when the window is smaller.
class RackView : public juce::Component
{
public:
    static constexpr int kWidth = 1152;
    static constexpr int kHeight = 434;

    explicit RackView (VuroTorvellaProcessor& processorToEdit);

private:
    VuroTorvellaProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackView)
};
} // namespace vuro::tolvane::ui
