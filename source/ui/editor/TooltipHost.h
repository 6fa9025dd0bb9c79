#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vuro::torvella::ui
{
/** The tooltip window of one component, alive only while the pointer is over that component
    or one inside it. A live juce::TooltipWindow asks where the pointer is eight times a second
    and, as a global mouse listener, makes the desktop poll the pointer's position ten times a
    second (a round trip to the window system each): wake-ups that an idle window with the
    pointer elsewhere does not need.

    The window is made, invisible, as the owner's child when the pointer enters the owner or
    anything inside it, and goes when the pointer leaves them; a tip is due `delayMs` after the
    pointer comes to rest on a control, as the framework's window counts it. Message thread. */
class TooltipHost : private juce::MouseListener
{
public:
    TooltipHost (juce::Component& owner, int delayMs);
    ~TooltipHost() override;

    /** The tooltip window, or null while the pointer is not over the owner. */
    juce::TooltipWindow* window() const noexcept { return tips.get(); }

private:
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;

    void makeWindow();

    juce::Component& owner;
    int delayMs;
    std::unique_ptr<juce::TooltipWindow> tips;

    JUCE_DECLARE_NON_COPYABLE (TooltipHost)
};
} // namespace vuro::torvella::ui
