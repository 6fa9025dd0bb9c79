#include "ui/look/Plates.h"

#include "ui/look/ClipWithin.h"
#include "ui/look/Legible.h"

#include <algorithm>
#include <array>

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

/** The text's colour on a plate of `ground`, faded when `dim`. Finding a legible colour takes a
    search of powers, and a moving picture's captions ask for the same pair on every frame: the
    last answer for each of the two kinds is kept. */
juce::Colour textOn (juce::Colour text, juce::Colour ground, bool dim)
{
    struct Kept
    {
        juce::uint32 text = 0, ground = 0;
        juce::Colour answer;
        bool valid = false;
    };
    thread_local std::array<Kept, 2> kept;
    auto& k = kept[dim ? 1 : 0];
    if (! k.valid || k.text != text.getARGB() || k.ground != ground.getARGB())
        k = { text.getARGB(), ground.getARGB(), dim ? legible::faded (text, ground) : legible::reach (text, ground, 5.0f), true };
    return k.answer;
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
    g.setColour (textOn (ink.text, ground, dim));
    drawTextInClip (g, text, layout.text, alignRight ? juce::Justification::centredRight : juce::Justification::centredLeft, false);
}

void corners (juce::Graphics& g, juce::Rectangle<float> area, const Ink& ink, juce::Font font, juce::Font strongFont,
              const juce::String& topLeft, const juce::String& bottomLeft, const juce::String& bottomRight,
              const juce::String& bottomRightStrong)
{
    for (const auto& c : cornersOf (area, font, strongFont, topLeft, bottomLeft, bottomRight, bottomRightStrong))
        plate (g, c.text, c.x, c.y, c.font, ink, c.alignRight, c.dim, c.small);
}

std::array<juce::Rectangle<float>, 3> cornerChanges (juce::Rectangle<float> area, juce::Font font, juce::Font strongFont,
                                                     const CornerTexts& before, const CornerTexts& after)
{
    std::array<juce::Rectangle<float>, 3> changes;
    const auto was = cornersOf (area, font, strongFont, before[0], before[1], before[2], before[3]);
    const auto now = cornersOf (area, font, strongFont, after[0], after[1], after[2], after[3]);
    for (size_t i = 0; i < changes.size(); ++i)
    {
        const auto& a = was[i];
        const auto& b = now[i];
        const bool sameRule = a.font == b.font && a.alignRight == b.alignRight && a.dim == b.dim && a.small == b.small;
        if (sameRule && a.text == b.text)
            continue;
        if (! sameRule || a.text.isEmpty() || b.text.isEmpty())
        {
            changes[i] = plateArea (a.text, a.x, a.y, a.font, a.alignRight, a.small)
                             .getUnion (plateArea (b.text, b.x, b.y, b.font, b.alignRight, b.small));
            continue;
        }

        // The plate's fill is the same; the text is drawn from the plate's left end, glyph by
        // glyph at its offset, so only the glyphs whose character or place changed differ.
        const auto raised = plateFont (a.font, a.small);
        const auto layout = layoutOf (a.text, a.x, a.y, raised, a.alignRight);
        const auto other = layoutOf (b.text, b.x, b.y, raised, b.alignRight);
        changes[i] = layout.plate.getUnion (layout.text).getUnion (other.plate.getUnion (other.text));
        if (layout.plate != other.plate || layout.text != other.text)
            continue;
        juce::Array<int> glyphsA, glyphsB;
        juce::Array<float> offsetsA, offsetsB;
        raised.getGlyphPositions (a.text, glyphsA, offsetsA);
        raised.getGlyphPositions (b.text, glyphsB, offsetsB);
        if (glyphsA.size() != glyphsB.size() || offsetsA.size() != glyphsA.size() + 1 || offsetsB.size() != glyphsB.size() + 1)
            continue;
        int first = glyphsA.size(), last = -1;
        for (int g = 0; g < glyphsA.size(); ++g)
            if (glyphsA[g] != glyphsB[g] || offsetsA[g] != offsetsB[g] || offsetsA[g + 1] != offsetsB[g + 1])
            {
                first = std::min (first, g);
                last = g;
            }
        if (last < 0)
            continue;
        // An outline may overhang its advance, its anti-aliasing a pixel more: half the font's
        // height, as the captions' drawing allows for, holds it.
        const float reach = 0.5f * raised.getHeight() + 2.0f;
        const float left = layout.text.getX() + std::min (offsetsA[first], offsetsB[first]) - reach;
        const float right = layout.text.getX() + std::max (offsetsA[last + 1], offsetsB[last + 1]) + reach;
        const auto band = layout.plate.getUnion (layout.text);
        changes[i] = band.withLeft (std::max (left, band.getX())).withRight (std::min (right, band.getRight()));
    }
    return changes;
}
} // namespace vuro::anima::plates
