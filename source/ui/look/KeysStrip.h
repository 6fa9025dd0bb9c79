#pragma once

#include "ui/look/KeyRanges.h"

#include <functional>

namespace vuro::torvella::ui
{
class HistoryPanel;

/** THE KEYS: one row for THE TORVELLA and one for each wind, each a bar from its KEY LOW to
    its KEY HIGH over a 128-note keyboard. Dragging near either end of a bar moves that end,
    so the keyboard can be split between layers by eye; each drag is one undo step named
    "NORTE  KEY HIGH" (and so on) and one change gesture, and tells the status line the note
    under the mouse.

    A template over the processor, so that the look never links it; `Names` gives the undo
    step names (its static `name(label)`), complete wherever the strip is made. The processor
    offers `params` and `raw` by main row, `apvts` and `undoManager`. Message thread only. */
template <typename Processor, typename Names = HistoryPanel>
class KeysStrip : public juce::Component,
                  public juce::SettableTooltipClient
{
public:
    explicit KeysStrip (Processor& p) : processor (p)
    {
        setTooltip ("THE KEYS: where each layer plays. Drag the end of a bar: that layer's KEY LOW or KEY HIGH "
                    "(one layer low, another high: a split)");
    }

    ~KeysStrip() override { onStatus = nullptr; }

    static juce::String rowName (int row) { return keys::rowName (row); }

    void mouseDown (const juce::MouseEvent& e) override
    {
        dragRow = -1;
        const float s = keys::keyboardWidth ((float) getWidth());
        const int r = keys::rowAt (e.position, s);
        if (r < 0)
            return;

        const auto rows = keys::rowsOf (r);
        dragRow = r;
        dragHigh = keys::takesHigh (e.position.x, rawValue (rows.low), rawValue (rows.high), s);
        dragParam = dragHigh ? rows.high : rows.low;

        processor.flushParameterChanges();
        processor.undoManager.beginNewTransaction (Names::name (keys::stepLabel (r, dragHigh)));
        processor.params[(size_t) dragParam]->beginChangeGesture();
        mouseDrag (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (dragRow < 0)
            return;
        const float s = keys::keyboardWidth ((float) getWidth());
        if (! (s > 0.0f))
            return;

        const int note = keys::noteAt (e.position.x, s);
        auto* parameter = processor.params[(size_t) dragParam];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) note));
        if (onStatus)
            onStatus (keys::statusText (dragRow, dragHigh, note));
        repaint();
    }

    void mouseUp (const juce::MouseEvent&) override
    {
        if (dragRow < 0)
            return;
        processor.params[(size_t) dragParam]->endChangeGesture();
        processor.flushParameterChanges();   // the drag's values belong to its own step
        dragRow = -1;
    }

    void paint (juce::Graphics& g) override
    {
        std::array<keys::Range, keys::numRows> ranges;
        for (int r = 0; r < keys::numRows; ++r)
        {
            const auto rows = keys::rowsOf (r);
            ranges[(size_t) r] = { rawValue (rows.on) >= 0.5f, rawValue (rows.low), rawValue (rows.high) };
        }
        keys::paint (g, ranges, (float) getWidth(), (float) getHeight());
    }

    std::function<void (const juce::String&)> onStatus;   // one status line while an end moves
    Processor& processor;
    int dragRow = -1;       // the strip row being dragged, -1 for none
    int dragParam = 0;      // the main row being dragged
    bool dragHigh = false;  // the KEY HIGH end is being dragged

private:
    float rawValue (int row) const { return processor.raw[(size_t) row]->load(); }

    JUCE_DECLARE_NON_COPYABLE (KeysStrip)
};
} // namespace vuro::torvella::ui
