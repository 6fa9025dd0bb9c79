#include "ui/editor/CanvasGround.h"

#include "platform/ContextTransform.h"
#include "ui/editor/EditorSettings.h"
#include "ui/look/ClipWithin.h"
#include "ui/look/ExactFill.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The ground's painting: the gradient and the texture seeded afresh on every paint, so every
// paint of one skin is the same; the image that holds it; the copy.

namespace vuro::torvella::ui
{
using vuro::anima::mayShow;

namespace
{
constexpr float canvasWidth = (float) settings::canvasWidth, canvasHeight = (float) settings::canvasHeight;
const juce::Rectangle<float> canvas { 0.0f, 0.0f, canvasWidth, canvasHeight };

/** Pixels per canvas unit beyond which the ground is not kept in an image (its memory). */
constexpr float largestKeptScale = 4.0f;

/** The next float of `random`, kept below 1. */
float next (juce::Random& random)
{
    return std::min (random.nextFloat(), 0.99999994f);
}

juce::ColourGradient gradientOf (const Palette& palette)
{
    const auto base = palette.window;
    const bool acero = palette.isAcero;
    return juce::ColourGradient (base.brighter (acero ? 0.12f : 0.06f), 0.0f, 0.0f, base.darker (acero ? 0.3f : 0.25f), 0.0f,
                                 canvasHeight, false);
}

/** ACERO's brushed metal, thin streaks light and dark, each given to `streak (area, colour)`;
    the other skins' faint dots, each given to `dot (area, colour)`. Those that cannot show in
    `clip` are left out. */
template <typename Streak, typename Dot>
void paintTexture (juce::Rectangle<int> clip, const Palette& palette, const Streak& streak, const Dot& dot)
{
    if (palette.isAcero)
    {
        juce::Random random (1977);
        for (int i = 0; i < 2600; ++i)
        {
            const float y = next (random) * canvasHeight;
            const float x = next (random) * canvasWidth;
            const float length = 40.0f + 260.0f * next (random);
            const auto colour = random.nextBool() ? juce::Colours::white : juce::Colours::black;
            const float alpha = 0.018f + 0.03f * next (random);
            if (! mayShow (clip, { x, y, length, 0.7f }))
                continue;
            streak (juce::Rectangle<float> (x, y, length, 0.7f), colour.withAlpha (alpha));
        }
    }
    else
    {
        juce::Random random (2026);
        for (int i = 0; i < 140; ++i)
        {
            const float x = next (random) * canvasWidth;
            const float y = next (random) * canvasHeight;
            const float d = 0.6f + 1.3f * next (random);
            const float alpha = 0.03f + 0.05f * next (random);
            if (! mayShow (clip, { x, y, d, d }))
                continue;
            dot (juce::Rectangle<float> (x, y, d, d), palette.ink.withAlpha (alpha));
        }
    }
}

/** One wooden cheek `left` .. `left` + 16 with its grain, seeded `seed`, and its dark edge. */
void paintCheek (juce::Graphics& g, float left, juce::int64 seed, float edgeX)
{
    if (! mayShow (g.getClipBounds(), juce::Rectangle<float> (left, 0.0f, 16.0f, canvasHeight).getUnion ({ edgeX, 0.0f, 2.0f, canvasHeight })))
        return;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a3520u), left, 0.0f, juce::Colour (0xff2e1a0eu), left + 16.0f, 0.0f, false));
    g.fillRect (left, 0.0f, 16.0f, canvasHeight);

    juce::Random random (seed);
    for (int line = 0; line < 26; ++line)
    {
        float x = left + 1.0f + 14.0f * next (random);
        juce::Path grain;
        grain.startNewSubPath (x, 0.0f);
        for (int y = 40; y <= 1160; y += 40)
        {
            x = std::clamp (x + (next (random) - 0.5f) * 2.2f, left + 0.5f, left + 15.5f);
            grain.lineTo (x, (float) y);
        }
        const auto colour = random.nextBool() ? juce::Colour (0xff1c0f07u) : juce::Colour (0xff7a4a2cu);
        const float alpha = 0.25f + 0.3f * next (random);
        const float thickness = 0.5f + next (random);
        g.setColour (colour.withAlpha (alpha));
        g.strokePath (grain, juce::PathStrokeType (thickness));
    }

    g.setColour (juce::Colour (0x8c000000u));
    g.fillRect (edgeX, 0.0f, 2.0f, canvasHeight);
}

/** Copies `area` of ARGB `from` to `to` at `at`, row by row, pixels as they are. */
void copyPixels (const juce::Image& from, juce::Rectangle<int> area, juce::Image& to, juce::Point<int> at)
{
    if (area.isEmpty())
        return;
    const juce::Image::BitmapData source (from, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    const juce::Image::BitmapData target (to, at.x, at.y, area.getWidth(), area.getHeight(), juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy (target.getLinePointer (y), source.getLinePointer (y), (size_t) (area.getWidth() * source.pixelStride));
}

bool isWhole (float v) noexcept
{
    return v == std::floor (v);
}

/** The pixels per canvas unit of a context that paints the canvas at a pure scale with its
    origin on a whole pixel; 0 for any other. */
float copyableScale (juce::Graphics& g)
{
    const auto t = vuro::compat::deviceTransform (g);
    if (! t.has_value())
        return 0.0f;
    const float s = t->mat00;
    const bool pure = t->mat01 == 0.0f && t->mat10 == 0.0f && t->mat11 == s && s > 0.0f && s <= largestKeptScale;
    return pure && isWhole (t->mat02) && isWhole (t->mat12) ? s : 0.0f;
}
} // namespace

void CanvasGround::paintBackground (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    g.setGradientFill (gradientOf (palette));
    g.fillRect (canvas);
    const auto streak = [&g] (juce::Rectangle<float> area, juce::Colour colour) {
        g.setColour (colour);
        g.fillRect (area);
    };
    const auto dot = [&g] (juce::Rectangle<float> area, juce::Colour colour) {
        g.setColour (colour);
        g.fillEllipse (area);
    };
    paintTexture (g.getClipBounds(), palette, streak, dot);
}

void CanvasGround::paintCheeks (juce::Graphics& g)
{
    if (! currentPalette().isAcero)
        return;
    paintCheek (g, 0.0f, 31, 16.0f);
    paintCheek (g, 1184.0f, 47, 1182.0f);
}

bool CanvasGround::paint (juce::Graphics& g, const Panels& panels)
{
    const float s = copies ? copyableScale (g) : 0.0f;
    if (s <= 0.0f || ! currentPalette().window.isOpaque())
    {
        paintBackground (g);
        return false;
    }

    Key key { currentSkin(), s, panels };
    if (! image.isValid() || ! (key == made))
        make (key);

    // The image holds the pixels the canvas covers wholly; a last column or row it covers in part
    // is painted directly (nothing but the ground lies there), and the copy then replaces what
    // that painted of the whole pixels next to it.
    const int wholeWidth = (int) ((float) image.getWidth() / s), wholeHeight = (int) ((float) image.getHeight() / s);
    juce::RectangleList<int> edges;
    if ((float) image.getWidth() < canvasWidth * s)
        edges.add ({ wholeWidth - 1, 0, settings::canvasWidth + 2 - wholeWidth, settings::canvasHeight + 2 });
    if ((float) image.getHeight() < canvasHeight * s)
        edges.add ({ 0, wholeHeight - 1, settings::canvasWidth + 2, settings::canvasHeight + 2 - wholeHeight });
    if (std::any_of (panels.begin(), panels.end(), [&edges] (const auto& p) { return edges.intersectsRectangle (p.getSmallestIntegerContainer()); }))
    {
        // Not so on this canvas, whose panels lie well inside it; painted directly should it change.
        paintBackground (g);
        return false;
    }
    if (! edges.isEmpty() && g.getClipBounds().intersects (edges.getBounds()))
    {
        juce::Graphics::ScopedSaveState saved (g);
        if (g.reduceClipRegion (edges))
        {
            paintBackground (g);
            paintCheeks (g);
        }
    }

    // Copied straight into the target's pixels where the renderer allows; else drawn, and only
    // the bands of the image beneath what the clip holds: the renderer clips what it draws to the
    // repainted areas line by line over all it is given, and a tick repaints a few small areas
    // far apart.
    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);   // a pixel of the image is a pixel of the display
    if (vuro::compat::copyOpaqueImage (g, image, juce::AffineTransform::scale (1.0f / s)))
        return true;
    const auto under = (g.getClipBounds().toFloat() * s).getSmallestIntegerContainer().expanded (1).getIntersection (image.getBounds());
    constexpr int bandHeight = 32;
    for (int top = under.getY(); top < under.getBottom(); top += bandHeight)
    {
        const auto band = under.withTop (top).withHeight (std::min (bandHeight, under.getBottom() - top));
        if (! vuro::anima::mayShowIn (g, band.toFloat() / s))
            continue;
        g.drawImageTransformed (image.getClippedImage (band),
                                juce::AffineTransform::translation ((float) band.getX(), (float) band.getY()).scaled (1.0f / s));
    }
    return true;
}

void CanvasGround::make (const Key& key)
{
    const auto transform = juce::AffineTransform::scale (key.scale);
    const auto device = canvas.transformedBy (transform);

    // The whole pixels of the canvas: the gradient's edge table reaches a pixel wholly up to the
    // last 1/256 of a pixel before its edge.
    const int width = juce::roundToInt (256.0f * device.getRight()) >> 8, height = juce::roundToInt (256.0f * device.getBottom()) >> 8;
    // The last ground's image is painted over, when no one else holds it: a new image of this
    // size costs the system more in fresh pages than all the painting into it. The gradient sets
    // every pixel it covers wholly, all but (at most) the last column and row, which it blends
    // onto: those are cleared as a new image is.
    juce::Image ground;
    if (image.isValid() && image.getWidth() == std::max (1, width) && image.getHeight() == std::max (1, height)
        && image.getPixelData()->getReferenceCount() == 1)
    {
        ground = image;
        const juce::Image::BitmapData pixels (ground, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < pixels.height; ++y)
            std::memset (pixels.getPixelPointer (pixels.width - 1, y), 0, (size_t) pixels.pixelStride);
        std::memset (pixels.getLinePointer (pixels.height - 1), 0, (size_t) (pixels.width * pixels.pixelStride));
    }
    else
    {
        image = {};
        ground = juce::Image (juce::Image::ARGB, std::max (1, width), std::max (1, height), true);
    }

    // Every shape of the ground is flat and most are large: they are laid as runs of one colour
    // along each row, each run blended once, and the runs written into the image.
    namespace exact = vuro::anima::exact;
    auto runs = textureOf (ground, key);
    const auto fill = LookAndFeel::panelFill();
    for (const auto& area : key.panels)
    {
        if (fill.corner > 0.0f)
            exact::fillRoundedRect (runs, transform, area, fill.corner, fill.colour);
        else
            exact::fillRect (runs, transform, area, fill.colour);
    }
    runs.put (ground);
    putCheeks (ground, key);

    // Every pixel is opaque: the copy sets pixels rather than blending them.
    image = ground;
    made = key;
}

vuro::anima::exact::RowRuns CanvasGround::textureOf (juce::Image& ground, const Key& key)
{
    namespace exact = vuro::anima::exact;
    const auto sameSize = [&ground] (const exact::RowRuns& runs) {
        return runs.getWidth() == ground.getWidth() && runs.getHeight() == ground.getHeight();
    };
    const auto kept = std::find_if (textures.begin(), textures.end(), [&] (const Texture& t) {
        return t.skin == key.skin && t.scale == key.scale && sameSize (t.runs);
    });
    if (kept != textures.end())
    {
        std::rotate (kept, kept + 1, textures.end());
        return textures.back().runs;
    }

    // Made on the ground as it stands, its pixels past the whole ones clear.
    const auto& palette = currentPalette();
    const auto transform = juce::AffineTransform::scale (key.scale);
    auto runs = exact::fillVerticalRuns (ground, transform, canvas, gradientOf (palette));
    const auto streak = [&] (juce::Rectangle<float> area, juce::Colour colour) { exact::fillRect (runs, transform, area, colour); };
    const auto dot = [&] (juce::Rectangle<float> area, juce::Colour colour) { exact::fillEllipse (runs, transform, area, colour); };
    paintTexture (canvas.getSmallestIntegerContainer(), palette, streak, dot);

    constexpr size_t mostKept = 4;   // one a skin
    if (textures.size() >= mostKept)
        textures.erase (textures.begin());
    textures.push_back ({ key.skin, key.scale, runs });
    return runs;
}

void CanvasGround::putCheeks (juce::Image& ground, const Key& key)
{
    const auto paintThem = [&ground, &key] {
        juce::Graphics g (ground);
        g.addTransform (juce::AffineTransform::scale (key.scale));
        paintCheeks (g);
    };
    if (! currentPalette().isAcero)
        return;

    // The columns the cheeks and their dark edges touch (the grain may stray a little past its
    // wood), a pixel to spare. Kept only while no panel lies there: then what lies beneath them
    // is the skin's gradient and texture alone, the same on every page.
    const float s = key.scale;
    const auto bounds = ground.getBounds();
    const std::vector<juce::Rectangle<int>> areas {
        juce::Rectangle<int> (0, 0, (int) std::ceil (18.0f * s) + 1, bounds.getHeight()).getIntersection (bounds),
        juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (1182.0f * s) - 1, 0, bounds.getWidth(), bounds.getHeight())
            .getIntersection (bounds)
    };
    const bool clear = std::none_of (key.panels.begin(), key.panels.end(), [&areas, s] (const auto& panel) {
        const auto under = (panel * s).getSmallestIntegerContainer().expanded (1);
        return std::any_of (areas.begin(), areas.end(), [&under] (const auto& a) { return a.intersects (under); });
    });
    if (! clear)
    {
        paintThem();
        return;
    }

    if (cheeks.scale == s && cheeks.areas == areas)
    {
        for (size_t i = 0; i < areas.size(); ++i)
            copyPixels (cheeks.pixels[i], areas[i].withZeroOrigin(), ground, areas[i].getPosition());
        return;
    }
    paintThem();
    cheeks = { s, areas, {} };
    for (const auto& area : areas)
    {
        juce::Image kept (juce::Image::ARGB, std::max (1, area.getWidth()), std::max (1, area.getHeight()), false);
        copyPixels (ground, area, kept, {});
        cheeks.pixels.push_back (kept);
    }
}
} // namespace vuro::torvella::ui
