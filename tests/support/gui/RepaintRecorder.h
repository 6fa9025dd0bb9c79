#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vt::test
{
/** Records the areas asked to be repainted within a component, in its own coordinates: the
    component's own repaints and every one of its children's that reaches it. Install it with
    `recordRepaints(component)`; the component keeps it and must be visible (children that are
    hidden, or a parent chain with a hidden link, repaint nothing). Painting is not affected when
    the component is a window of its own (a window paints itself, never through the recorder)
    or is never painted through a parent: the recorder paints nothing. Headless or on the
    desktop alike; no timing. */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    juce::RectangleList<int> areas;   // the union of what was asked for
    int requests = 0;                 // how many requests arrived
    bool whole = false;               // the whole component was asked for

    void clear()
    {
        areas.clear();
        requests = 0;
        whole = false;
    }

    /** Whether any request touched `area`. */
    bool touched (juce::Rectangle<int> area) const { return whole || areas.intersectsRectangle (area); }

    /** What was asked for outside `allowed`. */
    juce::RectangleList<int> outside (juce::Rectangle<int> allowed) const
    {
        auto rest = areas;
        rest.subtract (allowed);
        return rest;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++requests;
        whole = true;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        ++requests;
        areas.add (area);
        return true;
    }
    void releaseResources() override {}
};

/** Installs a fresh recorder on `component` and returns it (the component owns it). */
inline RepaintRecorder& recordRepaints (juce::Component& component)
{
    auto* recorder = new RepaintRecorder();
    component.setCachedComponentImage (recorder);
    return *recorder;
}
} // namespace vt::test
