#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vuro::thanks
{
/** An invisible click area over the product name in the editor's header: a click opens the
    thanks page. It shows the pointing hand and the tooltip "THANK YOU: the people behind
    this". */
class NameSpot : public juce::Component,
                 public juce::SettableTooltipClient
{
public:
    NameSpot();
    ~NameSpot() override;

    /** A release inside the spot calls `onClick`; popup clicks do nothing. */
    void mouseUp (const juce::MouseEvent& e) override;

    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE (NameSpot)
};
} // namespace vuro::thanks
