#include "ui/look/FieldInParts.h"

#include "ui/look/LookAndFeel.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace vuro::anima
{
void drawFieldInParts (juce::Graphics& g, juce::Rectangle<float> area)
{
    using vuro::torvella::LookAndFeel;
    // The corner radius and the outline's half width lie within this of the area's edge.
    constexpr float outlineReach = 5.0f;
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
        if (! g.isClipEmpty())
            LookAndFeel::drawField (g, area, false);
    }
    juce::Graphics::ScopedSaveState saved (g);
    if (g.reduceClipRegion (wholeInside))
        g.fillAll (well);
}
} // namespace vuro::anima
