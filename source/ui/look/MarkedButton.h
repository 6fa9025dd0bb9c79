#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vuro::torvella
{
/** A text button that can carry a small mark in its top right corner, a dot in the skin's glow
    colour painted over its face and text: a VARIATION slot that holds a stored sound. The face
    is opaque, so the mark is the button's own to paint. Message thread only. */
class MarkedButton : public juce::TextButton
{
public:
    /** Shows or hides the mark, repainting the button when that changes. */
    void setMarked (bool shouldBeMarked);
    bool isMarked() const noexcept { return marked; }

    /** The mark's circle in a button `width` wide: (width - 10, 5, 5, 5). */
    static juce::Rectangle<float> markArea (int width) noexcept;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    bool marked = false;
};
} // namespace vuro::torvella
