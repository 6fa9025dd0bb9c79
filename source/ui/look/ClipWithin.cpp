#include "ui/look/ClipWithin.h"

namespace vuro::anima
{
bool clipWithin (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (g.isClipEmpty())
        return true;

    // The clip, less the area grown by just under one display pixel: a pixel the area touches
    // lies (nearly always) wholly inside the grown area and drops out; a pixel beyond it
    // keeps at least a twentieth of its width outside and stays.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! (scale > 0.0f))
        return false;

    // Mostly the clip is elsewhere: its bounds, rounded out to whole units, reach further than
    // the pixels the area touches ever do.
    const auto bounds = g.getClipBounds().toFloat();
    if (! area.toFloat().expanded (2.0f / scale + 1.0f).contains (bounds))
        return false;

    juce::Path outside;
    outside.addRectangle (bounds.expanded (2.0f));
    outside.addRectangle (area.toFloat().expanded (0.95f / scale));
    outside.setUsingNonZeroWinding (false);

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (outside);
    return g.isClipEmpty();
}

bool mayShowIn (juce::Graphics& g, juce::Rectangle<float> area)
{
    if (! mayShow (g.getClipBounds(), area))
        return false;
    juce::Graphics::ScopedSaveState saved (g);
    return clipToMark (g, area);
}

bool clipMeets (juce::Graphics& g, juce::Rectangle<int> area)
{
    // The bounds' answer is the whole answer only when it is no.
    if (! g.clipRegionIntersects (area))
        return false;
    juce::Graphics::ScopedSaveState saved (g);
    return g.reduceClipRegion (area);
}

bool clipToMark (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The renderer takes a rectangle to the display's pixels with its edges truncated: two units
    // more on each side keep every pixel the mark may touch inside at any scale of 0.5 and up.
    return g.reduceClipRegion (area.expanded (3.0f).getSmallestIntegerContainer());
}

void drawTextInClip (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification,
                     bool useEllipsesIfTooBig)
{
    if (text.isEmpty() || ! clipMeets (g, area.getSmallestIntegerContainer()))
        return;

    // The layout drawText makes, from the context's font.
    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (g.getCurrentFont(), text, 0.0f, 0.0f, area.getWidth(), useEllipsesIfTooBig);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification);

    // A glyph's outline may overhang its advance and its anti-aliasing a pixel more: half the
    // font's height around its box holds it at any scale of 0.5 and up. The glyphs left keep
    // their places and their order.
    const float margin = 0.5f * g.getCurrentFont().getHeight() + 2.0f;
    // The clip cut down to where the glyphs may reach first: a whole paint's clip may be many
    // rectangles, and each glyph's test below copies what is left of it.
    juce::Rectangle<float> reach;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        reach = reach.getUnion (glyphs.getGlyph (i).getBounds().expanded (margin));
    juce::Graphics::ScopedSaveState saved (g);
    if (! g.reduceClipRegion (reach.getSmallestIntegerContainer()))
        return;
    for (int i = glyphs.getNumGlyphs(); --i >= 0;)
    {
        const auto& glyph = glyphs.getGlyph (i);
        if (glyph.isWhitespace() || ! clipMeets (g, glyph.getBounds().expanded (margin).getSmallestIntegerContainer()))
            glyphs.removeRangeOfGlyphs (i, 1);
    }
    glyphs.draw (g);
}
} // namespace vuro::anima
