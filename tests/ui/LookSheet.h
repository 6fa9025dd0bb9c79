#pragma once

#include "ui/look/IconKey.h"
#include "ui/look/LfoScope.h"
#include "ui/look/SkinButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace vt::test
{
/** Every kind of widget the look draws, in its states, on one sheet: section panels; the six
    button styles off, on, heard, disabled and hovered; combo boxes; knobs of both sizes,
    unipolar and bipolar, heard and disabled; faders; icon keys, the skin button, an LFO
    scope, a tooltip and a menu background. Uses the default look-and-feel, so install the
    program's first. */
class LookSheet : public juce::Component
{
public:
    static constexpr int width = 760, height = 560;

    LookSheet();
    void paint (juce::Graphics& g) override;

private:
    /** A child that paints with a routine of its own (for states only the look-and-feel's
        arguments can show, such as hovered). */
    struct Drawn : juce::Component
    {
        std::function<void (juce::Graphics&)> draw;
        void paint (juce::Graphics& g) override { draw (g); }
    };

    template <typename T>
    T& add (std::unique_ptr<T> c, juce::Rectangle<int> bounds);

    void addButtons();
    void addCombos();
    void addKnobs();
    void addFaders();
    void addSmallWidgets();

    std::vector<std::unique_ptr<juce::Component>> parts;
    std::vector<std::unique_ptr<juce::TextButton>> hoveredButtons;
};
} // namespace vt::test
