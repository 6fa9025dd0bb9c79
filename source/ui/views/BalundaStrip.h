#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VuroTorvellaProcessor;

namespace vuro::torvella::ui
{
/** BALUNDA's picture of the ferry: the shores A to H and the ferry line, or the square pad with
    its puck. For now it stands as a plain well with its tooltip. Message thread only. */
class BalundaStrip : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    explicit BalundaStrip (VuroTorvellaProcessor& processorToShow);

    /** One line for the status line; called only when set. */
    std::function<void (const juce::String&)> status;

    void paint (juce::Graphics& g) override;

private:
    VuroTorvellaProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BalundaStrip)
};
} // namespace vuro::torvella::ui
