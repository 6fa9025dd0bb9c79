#pragma once

#include "pad/Engine.h"
#include "params/MainRows.h"
#include "ui/ProcessorRig.h"
#include "ui/editor/VuroTorvellaEditor.h"
#include "ui/pad/Panel.h"

#include <memory>
#include <vector>

namespace vt::test
{
/** The real processor with its pad engine (its own timer stopped: tests tick it), and a PAD
    panel on it at its place's size, 700 x 300, in the editor's style. It records what the
    panel says and every MIDI hook call. */
class PadPanelTest : public ProcessorUiTest
{
protected:
    struct Learn
    {
        std::vector<int> axes;
        juce::String name;
        juce::Component* anchor = nullptr;
    };

    PadPanelTest()
    {
        engine().stopTimer();
        engine().ticksItself = false;
        engine().clock = [this] { return nowMs; };
    }

    ~PadPanelTest() override { panel.reset(); }

    vuro::pad::Engine& engine() { return *processor->pad; }

    vuro::pad::Panel& open()
    {
        panel = std::make_unique<vuro::pad::Panel> (
            engine(), VuroTorvellaEditor::padStyle(),
            [this] (std::vector<int> axes, const juce::String& name, juce::Component* anchor) { learns.push_back ({ axes, name, anchor }); },
            [this] (const juce::String& text) { said.add (text); });
        panel->setBounds (0, 0, 700, 300);
        return *panel;
    }

    /** One tick of the pad engine, the clock moved on. */
    void tick (double ms = 16.0)
    {
        nowMs += ms;
        engine().timerCallback();
    }

    float axis (int i) { return engine().axes[(size_t) i]->getValue(); }
    void setAxis (int i, float v) { engine().axes[(size_t) i]->setValueNotifyingHost (v); }
    float value (int row) { return param (row).getValue(); }
    void setValue (int row, float v) { param (row).setValueNotifyingHost (v); }

    /** The pad index of a main row, -1 when the row is no candidate. */
    int indexOf (int row)
    {
        const auto& list = engine().setup.params;
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k] == processor->params[(size_t) row])
                return (int) k;
        return -1;
    }

    /** The point of pad values (X, Y) on the panel. */
    juce::Point<float> pointOf (float x, float y) { return vuro::pad::PadSquare::of (panel->padArea).pointOf (x, y); }

    void press (juce::Point<float> at, juce::ModifierKeys mods = leftButton())
    {
        panel->mouseDown (mouseEventAt (*panel, at, mods));
        pressedAt = at;
    }
    void drag (juce::Point<float> to, juce::ModifierKeys mods = leftButton())
    {
        panel->mouseDrag (mouseEventAt (*panel, to, mods, pressedAt));
    }
    void release (juce::Point<float> at, juce::ModifierKeys mods = leftButton())
    {
        panel->mouseUp (mouseEventAt (*panel, at, mods.withoutMouseButtons(), pressedAt));
    }

    juce::ValueTree padTree() { return processor->apvts.state.getChildWithName ("PAD"); }

    std::unique_ptr<vuro::pad::Panel> panel;
    std::vector<Learn> learns;
    juce::StringArray said;
    juce::Point<float> pressedAt;
    double nowMs = 10000.0;
};
} // namespace vt::test
