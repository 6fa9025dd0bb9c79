/*
 * Compares two snapshots of the rack and turns their difference into the rectangles to repaint.
 * shownChanges first asks whether both show the same scene, with sameFloor judging the modules and
 * cables, and answers with the whole area if they do not. Otherwise it walks the modules in patch
 * order, pairing knob values and jack lights by index, and adds a small square or a module's
 * extent for each difference.
 */
#include "ui/winds/RackShown.h"

#include "rackmodel/ModuleCatalogue.h"
#include "ui/winds/ModuleFace.h"
#include "ui/winds/RackGeometry.h"

namespace vuro::tolvane::ui
{
namespace
{
constexpr float kKnobReach = 16.0f;    // the reach arc: radius 14, 2 px wide, and a pixel to spare
constexpr float kJackReach = 7.0f;     // a jack's ring: radius 5, 1.5 px wide, and a pixel to spare

bool sameCable (const Cable& a, const Cable& b)
{
    return a.a == b.a && a.ap == b.ap && a.b == b.b && a.bp == b.bp && a.amount == b.amount && a.muted == b.muted && a.front == b.front;
}

/** The same modules standing in the same places in the same roles, joined by the same cables:
    everything but their knobs' values. */
bool sameFloor (const Patch& a, const Patch& b)
{
    if (a.modules.size() != b.modules.size() || a.cables.size() != b.cables.size())
        return false;
    // Order counts: the same modules in another order differ, because values and lights are later
    // matched to them by index.
    for (size_t i = 0; i < a.modules.size(); ++i)
    {
        const auto& m = a.modules[i];
        const auto& n = b.modules[i];
        if (m.id != n.id || m.type != n.type || m.x != n.x || m.y != n.y || m.role != n.role)
            return false;
    }
    for (size_t i = 0; i < a.cables.size(); ++i)
        if (! sameCable (a.cables[i], b.cables[i]))
            return false;
    return true;
}

juce::Rectangle<int> around (juce::Point<float> centre, float reach)
{
    // Rounds outward, so partly covered pixels are included: a centre at 40.5 with reach 7 spans
    // 33.5 to 47.5 and gives 33 to 48.
    return juce::Rectangle<float> (2.0f * reach, 2.0f * reach).withCentre (centre).getSmallestIntegerContainer();
}
} // namespace

juce::Rectangle<float> moduleExtent (const Module& module)
{
    const auto box = moduleBox (module);
    auto extent = box;
    const int knobs = getModuleSpec (module.type).numParams;
    if (knobs > 0)
    {
        // withBottom alone could cut the box short when the last caption ends above its lower
        // edge; the union keeps the full box and only ever grows it.
        const auto last = knobCentre (box, knobs - 1);
        extent = extent.getUnion (box.withBottom (last.y + moduleFace::captionTop + moduleFace::textHeight));
    }
    return extent.expanded (1.0f);
}

juce::RectangleList<int> shownChanges (const RackShown& before, const RackShown& after, juce::Rectangle<int> whole)
{
    juce::RectangleList<int> areas;
    // The size tests protect the loop below, which indexes all four lists with one module index.
    const bool sameScene = before.layer == after.layer && before.skin == after.skin && before.group == after.group
                        && before.lfoDest == after.lfoDest && before.lfoOn == after.lfoOn && before.morphs == after.morphs
                        && sameFloor (before.patch, after.patch) && before.values.size() == after.patch.modules.size()
                        && after.values.size() == after.patch.modules.size() && before.lit.size() == before.values.size()
                        && after.lit.size() == after.values.size();
    if (! sameScene)
    {
        areas.add (whole);
        return areas;
    }

    for (size_t i = 0; i < after.patch.modules.size(); ++i)
    {
        const auto& m = after.patch.modules[i];
        const auto box = moduleBox (m);
        const auto& was = before.values[i];
        const auto& now = after.values[i];

        // The sizes are compared first, so was[0] is read only when both lists have the same,
        // non-zero length.
        if (was.size() != now.size() || (m.type == typeOsc && ! now.empty() && was[0] != now[0]))
        {
            // An OSC's mode names its knobs anew: the captions may stand elsewhere.
            areas.add (moduleExtent (m).getSmallestIntegerContainer());
        }
        else
        {
            for (size_t k = 0; k < now.size(); ++k)
                if (was[k] != now[k])
                    areas.add (around (knobCentre (box, (int) k), kKnobReach));
        }

        if (before.lit[i] != after.lit[i])
            areas.add (around (outputJackCentre (box, 0), kJackReach));
    }

    areas.clipTo (whole);
    return areas;
}
} // namespace vuro::tolvane::ui
