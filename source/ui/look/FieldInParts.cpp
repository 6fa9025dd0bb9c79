#include "ui/look/FieldInParts.h"

#include "ui/look/ClipWithin.h"

#include "ui/look/LookAndFeel.h"
#include "ui/look/Palette.h"

#include <cmath>
#include <optional>

namespace vuro::anima
{
namespace
{
/** The field's shapes for this skin, area and scale: a view painted on every tick draws the
    same field again and again, and making its outline costs more than drawing it. Message
    thread only. */
const vuro::torvella::LookAndFeel::FieldShapes& shapesFor (juce::Rectangle<float> area, float scale)
{
    thread_local std::optional<vuro::torvella::LookAndFeel::FieldShapes> kept;
    if (! kept.has_value() || kept->area != area || kept->scale != scale || kept->acero != vuro::torvella::currentPalette().isAcero)
        kept = vuro::torvella::LookAndFeel::fieldShapes (area, scale);
    return *kept;
}
} // namespace

void drawFieldInParts (juce::Graphics& g, juce::Rectangle<float> area)
{
    using vuro::torvella::LookAndFeel;
    // The corner radius and the outline's half width lie within this of the area's edge.
    constexpr float outlineReach = 5.0f;
    constexpr int bandUnits = 8;
    const auto well = vuro::torvella::currentPalette().well;
    const auto inside = area.reduced (outlineReach);
    const juce::Rectangle<int> pixels (juce::roundToInt (std::ceil (inside.getX())), juce::roundToInt (std::ceil (inside.getY())),
                                       0, 0);
    const auto wholeInside = pixels.withRight ((int) std::floor (inside.getRight())).withBottom ((int) std::floor (inside.getBottom()));
    if (wholeInside.isEmpty() || ! well.isOpaque())
        return LookAndFeel::drawField (g, area, false);

    // Every display pixel of the inside lies wholly in the field, where the field is the opaque
    // well at full cover: the pixels both parts reach (the inside's edges fall between pixels)
    // come out the same whichever paints them.
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.excludeClipRegion (wholeInside);
        // In a tick's repaints the band's pixels lie in a few small areas far apart.
        const auto& shapes = shapesFor (area, g.getInternalContext().getPhysicalPixelScaleFactor());
        inClipRuns (g, bandUnits, [&shapes] (juce::Graphics& run) { LookAndFeel::drawField (run, shapes, false); });
    }
    juce::Graphics::ScopedSaveState saved (g);
    if (g.reduceClipRegion (wholeInside))
        g.fillAll (well);
}
} // namespace vuro::anima
