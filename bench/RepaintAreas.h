#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vuro::bench
{
/** Records what a component is asked to repaint, in its own coordinates, and paints it as the
    window would: the component alone, or with its children. */
struct RepaintAreas : juce::CachedComponentImage
{
    RepaintAreas (juce::Component& c, bool withChildren) : owner (c), children (withChildren) {}
    void paint (juce::Graphics& g) override
    {
        if (children)
            owner.paintEntireComponent (g, false);
        else
            owner.paint (g);
    }
    bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return true;
    }
    void releaseResources() override {}

    juce::Component& owner;
    const bool children;
    juce::RectangleList<int> areas;
};
} // namespace vuro::bench
