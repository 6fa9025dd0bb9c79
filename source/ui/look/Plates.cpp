#include "ui/look/Plates.h"

#include "ui/look/ClipWithin.h"
#include "ui/look/Legible.h"

namespace vuro::anima::plates
{
namespace
{
/** The font a plate draws with: raised to at least 14 pixels (10 when small). */
juce::Font plateFont (juce::Font font, bool small)
{
    const float least = small ? 10.0f : 14.0f;
    if (font.getHeight() < least)
        font.setHeight (least);
    return font;
}

/** The plate's rectangle and its text's, for a font already raised. */
struct Layout
{
    juce::Rectangle<float> plate, text;
};

Layout layoutOf (const juce::String& text, float x, float y, const juce::Font& font, bool alignRight)
{
    const float w = font.getStringWidthFloat (text);
    const float h = font.getHeight();
    const float left = x - (alignRight ? w : 0.0f);
    return { { left - 4.0f, y - h + 1.0f, w + 8.0f, h + 3.0f }, { left, y - h, w, h + 3.0f } };
}

/** Where corners puts its three captions, in order: top left, bottom left, bottom right. */
struct Corner
{
    const juce::String& text;
    float x, y;
    juce::Font font;
    bool alignRight, dim, small;
};

std::array<Corner, 3> cornersOf (juce::Rectangle<float> area, juce::Font font, juce::Font strongFont, const juce::String& topLeft,
                                 const juce::String& bottomLeft, const juce::String& bottomRight,
                                 const juce::String& bottomRightStrong)
{
    const float left = area.getX() + 12.0f, right = area.getRight() - 12.0f, bottom = area.getBottom() - 8.0f;
    const bool strong = bottomRightStrong.isNotEmpty();
    return { { { topLeft, left, area.getY() + 18.0f, font, false, false, true },
               { bottomLeft, left, bottom, font, false, true, true },
               { strong ? bottomRightStrong : bottomRight, right, bottom, strong ? strongFont : font, true, ! strong, ! strong } } };
}
} // namespace

juce::Rectangle<float> plateArea (const juce::String& text, float x, float y, juce::Font font, bool alignRight, bool small)
{
    if (text.isEmpty())
        return {};
    const auto layout = layoutOf (text, x, y, plateFont (font, small), alignRight);
    return layout.plate.getUnion (layout.text);
}

void plate (juce::Graphics& g, const juce::String& text, float x, float y, juce::Font font, const Ink& ink,
            bool alignRight, bool dim, bool small)
{
    if (text.isEmpty())
        return;

    font = plateFont (font, small);
    const auto layout = layoutOf (text, x, y, font, alignRight);

    // Most repaints of a moving picture leave its captions alone: laying the text out would
    // cost more than the plate. Where it shows, it is drawn through its own part of the clip:
    // each glyph is cut to the clip's rectangles, and a moving picture's clip holds many.
    const auto reach = layout.plate.getUnion (layout.text).expanded (2.0f).getSmallestIntegerContainer();
    if (! g.clipRegionIntersects (reach))
        return;
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (reach);

    g.setFont (font);
    g.setColour (ink.plate.withAlpha ((juce::uint8) 0xbf));
    g.fillRect (layout.plate);

    const auto ground = ink.plate.withAlpha ((juce::uint8) 0xff);
    g.setColour (dim ? legible::faded (ink.text, ground) : legible::reach (ink.text, ground, 5.0f));
    drawTextInClip (g, text, layout.text, alignRight ? juce::Justification::centredRight : juce::Justification::centredLeft, false);
}

void corners (juce::Graphics& g, juce::Rectangle<float> area, const Ink& ink, juce::Font font, juce::Font strongFont,
              const juce::String& topLeft, const juce::String& bottomLeft, const juce::String& bottomRight,
              const juce::String& bottomRightStrong)
{
    for (const auto& c : cornersOf (area, font, strongFont, topLeft, bottomLeft, bottomRight, bottomRightStrong))
        plate (g, c.text, c.x, c.y, c.font, ink, c.alignRight, c.dim, c.small);
}

std::array<juce::Rectangle<float>, 3> cornerAreas (juce::Rectangle<float> area, juce::Font font, juce::Font strongFont,
                                                   const juce::String& topLeft, const juce::String& bottomLeft,
                                                   const juce::String& bottomRight, const juce::String& bottomRightStrong)
{
    std::array<juce::Rectangle<float>, 3> areas;
    const auto all = cornersOf (area, font, strongFont, topLeft, bottomLeft, bottomRight, bottomRightStrong);
    for (size_t i = 0; i < all.size(); ++i)
        areas[i] = plateArea (all[i].text, all[i].x, all[i].y, all[i].font, all[i].alignRight, all[i].small);
    return areas;
}
} // namespace vuro::anima::plates
