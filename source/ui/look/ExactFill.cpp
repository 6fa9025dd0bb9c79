/*
 * Paints solid shapes, vertical gradients, frames and images straight into pixels with the integer
 * arithmetic of JUCE's software renderer. A solid fill maps its shape to device space, splits it
 * into covered spans (`walkRectangle` for rectangles, an edge table for paths) and passes them to
 * `SolidFill`, which drives either an image or a set of runs. The gradient fill lets the renderer
 * paint one column and the partly covered pixels, then spreads that column along each row. The two
 * functions that take a Graphics make all their checks before the first write, so a false result
 * leaves the target untouched.
 */
#include "ui/look/ExactFill.h"

#include "platform/ContextTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace vuro::anima::exact
{
namespace
{
/** How the renderer's state holds `transform` added to a fresh context: a whole-pixel
    translation stays a translation, anything else a full transform. */
struct DeviceSpace
{
    // Decides between the two forms once; the early return leaves `translated` true and
    // `transform` at identity. Both fills and gradient edges go through this, so they agree on
    // where a shape lands.
    explicit DeviceSpace (const juce::AffineTransform& t)
    {
        if (t.isOnlyTranslation())
        {
            // Works in 1/256 of a pixel, and the mask 0xf8 finds any fraction of 8/256 or more. A
            // shift of 10.02 gives 2565, whose fraction 5 is dropped, so the offset is 10. A shift
            // of 10.5 gives 2688 with fraction 128 and stays a full transform, as does 9.99, which
            // gives 2557 with fraction 253.
            const auto tx = (int) (t.getTranslationX() * 256.0f), ty = (int) (t.getTranslationY() * 256.0f);
            if (((tx | ty) & 0xf8) == 0)
            {
                offset = { tx >> 8, ty >> 8 };
                return;
            }
        }
        translated = false;
        transform = t;
    }

    /** The rectangle in the image's pixels, as the renderer works it out. */
    juce::Rectangle<float> rectangle (juce::Rectangle<float> r) const noexcept
    {
        // `transformedBy` returns the bounding box of the transformed corners, which is the
        // rectangle itself only while the transform has no rotation or shear.
        return translated ? r + offset.toFloat() : r.transformedBy (transform);
    }

    /** The transform the renderer hands a path's edge table. */
    juce::AffineTransform forPaths() const noexcept
    {
        return translated ? juce::AffineTransform::translation (offset) : transform;
    }

    // `offset` counts only while this is true and `transform` only while it is false, so read them
    // through the two methods above.
    bool translated = true;
    juce::Point<int> offset;
    juce::AffineTransform transform;
};

/** The pixels a rectangle covers wholly, as the renderer's rasteriser of rectangles finds them:
    its edges taken to 1/256 of a pixel. */
juce::Rectangle<int> wholePixels (juce::Rectangle<float> device) noexcept
{
    const auto span = [] (float from, float to, int& first, int& end) {
        // From 1.25 to 4.5 gives a = 320 and b = 1152: column 1 is covered in part, so `first` is
        // 2, and `end` is 4, exclusive, leaving columns 2 and 3. An edge exactly on a pixel
        // boundary keeps its pixel.
        const int a = juce::roundToInt (256.0f * from), b = juce::roundToInt (256.0f * to);
        if ((a >> 8) == (b >> 8))
        {
            first = end = 0;   // within one pixel: none is whole
            return;
        }
        first = (a & 255) == 0 ? (a >> 8) : (a >> 8) + 1;
        end = b >> 8;
    };
    int x0, x1, y0, y1;
    span (device.getX(), device.getRight(), x0, x1);
    span (device.getY(), device.getBottom(), y0, y1);
    // A span can cross a boundary and still hold no whole pixel: 1.5 to 2.25 gives 2 for both
    // ends. Either axis coming out empty makes the whole result the empty rectangle at the origin,
    // which callers test with `isEmpty`.
    return x1 > x0 && y1 > y0 ? juce::Rectangle<int> (x0, y0, x1 - x0, y1 - y0) : juce::Rectangle<int>();
}

/** Fills or blends a run of pixels in one colour, as the renderer's solid fill does. */
void run (juce::PixelARGB* pixels, int count, juce::PixelARGB colour) noexcept
{
    // Overwriting gives the same result as blending here: at alpha 255 the old channel is
    // multiplied by 1 and divided by 256, which rounds down to 0 even for 255. It also saves
    // reading the old pixels.
    if (colour.getAlpha() >= 0xff)
        set (pixels, count, colour);
    else
        blend (pixels, count, colour);
}

/** Where a solid fill lands: an ARGB image's pixels, one at a time or a stretch of a line at a
    time. */
struct ImagePixels
{
    explicit ImagePixels (const juce::Image::BitmapData& d) : data (d) {}

    // The cast holds only for ARGB data, where each pixel is one 32-bit value and a row is
    // contiguous.
    void setRow (int y) noexcept { line = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y)); }
    void blendPixel (int x, juce::PixelARGB colour, juce::uint32 alpha) const noexcept { line[x].blend (colour, alpha); }
    void blendPixel (int x, juce::PixelARGB colour) const noexcept { line[x].blend (colour); }
    void fillLine (int x, int width, juce::PixelARGB colour) const noexcept { run (line + x, width, colour); }

    const juce::Image::BitmapData& data;
    // Null until `setRow` is called, so each walk must choose a row before it touches a pixel.
    juce::PixelARGB* line = nullptr;
};

/** The same onto a picture held as runs: each run a stretch covers is worked once. */
struct RunPixels
{
    explicit RunPixels (RowRuns& r) : runs (r) {}

    void setRow (int y) noexcept { row = y; }
    void blendPixel (int x, juce::PixelARGB colour, juce::uint32 alpha) const noexcept
    {
        runs.change (row, x, 1, [colour, alpha] (juce::PixelARGB& p) { p.blend (colour, alpha); });
    }
    void blendPixel (int x, juce::PixelARGB colour) const noexcept
    {
        runs.change (row, x, 1, [colour] (juce::PixelARGB& p) { p.blend (colour); });
    }
    void fillLine (int x, int width, juce::PixelARGB colour) const noexcept
    {
        // The same opaque shortcut as in `run`, taken once per run instead of once per pixel.
        if (colour.getAlpha() >= 0xff)
            runs.change (row, x, width, [colour] (juce::PixelARGB& p) { p = colour; });
        else
            runs.change (row, x, width, [colour] (juce::PixelARGB& p) { p.blend (colour); });
    }

    RowRuns& runs;
    int row = 0;
};

/** The renderer's solid fill (its calls and their pixel arithmetic), onto `Pixels`. */
template <class Pixels>
struct SolidFill
{
    SolidFill (Pixels& p, juce::PixelARGB c) : pixels (p), colour (c) {}

    // These method names are the callback interface that `juce::EdgeTable::iterate` expects, and
    // `walkRectangle` calls the same ones, so one fill serves paths and rectangles. Renaming one
    // breaks both.
    void setEdgeTableYPos (int y) noexcept { pixels.setRow (y); }
    // Here the coverage is applied inside the pixel's blend, while the line and rectangle calls
    // fade the colour first and then blend it. The two routes may round differently, so they are
    // not interchangeable if the output is to stay exact.
    void handleEdgeTablePixel (int x, int alpha) const noexcept { pixels.blendPixel (x, colour, (juce::uint32) alpha); }
    void handleEdgeTablePixelFull (int x) const noexcept { pixels.blendPixel (x, colour); }
    void handleEdgeTableLine (int x, int width, int alpha) const noexcept { pixels.fillLine (x, width, faded (alpha)); }
    void handleEdgeTableLineFull (int x, int width) const noexcept { pixels.fillLine (x, width, colour); }
    void handleEdgeTableRectangle (int x, int y, int width, int height, int alpha) noexcept
    {
        const auto c = faded (alpha);
        for (int row = y; row < y + height; ++row)
        {
            pixels.setRow (row);
            pixels.fillLine (x, width, c);
        }
    }
    // A multiplier of 255 leaves the colour unchanged in `multiplyAlpha`, so full coverage can
    // share the partial path.
    void handleEdgeTableRectangleFull (int x, int y, int width, int height) noexcept { handleEdgeTableRectangle (x, y, width, height, 255); }

    // Scales all four channels, not just alpha, because the colour is premultiplied. It works on a
    // copy, so `colour` stays whole for the next span.
    juce::PixelARGB faded (int alpha) const noexcept
    {
        auto c = colour;
        c.multiplyAlpha (alpha);
        return c;
    }

    Pixels& pixels;
    const juce::PixelARGB colour;
};

/** The renderer's walk over a rectangle's pixels within one clip rectangle: its edges, to 1/256
    of a pixel, as lines and single pixels of partial alpha, its inside as whole lines. */
template <class Renderer>
void walkRectangle (juce::Rectangle<float> area, juce::Rectangle<int> clip, Renderer& r)
{
    // Splits the area into whole pixels and partly covered edges. From x = 1.25 to 4.5, `left` is
    // 2 and `right` is 4, so columns 2 and 3 are whole; column 1 (`totalLeft`) takes `leftAlpha`
    // and column 4 takes `rightAlpha`, which is 128.
    const juce::RenderingHelpers::FloatRectangleRasterisingInfo f (area);
    const int clipLeft = clip.getX(), clipRight = clip.getRight(), clipTop = clip.getY(), clipBottom = clip.getBottom();
    // This test also settles half of the bounds checks below. For example, the left edge is later
    // compared with `clipLeft` alone, because here `totalLeft` is already known to be less than
    // `clipRight`. Removing it would let edge pixels be written outside the clip.
    if (! (f.totalBottom > clipTop && f.totalTop < clipBottom && f.totalRight > clipLeft && f.totalLeft < clipRight))
        return;

    if (f.isOnePixelWide())
    {
        if (f.topAlpha != 0 && f.totalTop >= clipTop)
        {
            r.setEdgeTableYPos (f.totalTop);
            r.handleEdgeTablePixel (f.left, f.topAlpha);
        }
        const int y1 = std::max (clipTop, f.top), y2 = std::min (f.bottom, clipBottom);
        if (y2 > y1)
            r.handleEdgeTableRectangleFull (f.left, y1, 1, y2 - y1);
        if (f.bottomAlpha != 0 && f.bottom < clipBottom)
        {
            r.setEdgeTableYPos (f.bottom);
            r.handleEdgeTablePixel (f.left, f.bottomAlpha);
        }
        return;
    }

    const int clippedLeft = std::max (f.left, clipLeft);
    // Can be zero or negative: an area from x = 1.5 to 2.5 touches two columns in part and has
    // `left` and `right` both 2. Hence the test before each line call.
    const int clippedWidth = std::min (f.right, clipRight) - clippedLeft;
    const bool doLeftAlpha = f.leftAlpha != 0 && f.totalLeft >= clipLeft;
    const bool doRightAlpha = f.rightAlpha != 0 && f.right < clipRight;

    if (f.topAlpha != 0 && f.totalTop >= clipTop)
    {
        r.setEdgeTableYPos (f.totalTop);
        if (doLeftAlpha)
            r.handleEdgeTablePixel (f.totalLeft, f.getTopLeftCornerAlpha());
        if (clippedWidth > 0)
            r.handleEdgeTableLine (clippedLeft, clippedWidth, f.topAlpha);
        if (doRightAlpha)
            r.handleEdgeTablePixel (f.right, f.getTopRightCornerAlpha());
    }

    const int y1 = std::max (clipTop, f.top), y2 = std::min (f.bottom, clipBottom), h = y2 - y1;
    // A single row goes through the pixel and line calls, taller insides through the rectangle
    // calls. Since those apply partial coverage differently, folding the two branches together
    // could change the edge pixels.
    if (h == 1)
    {
        r.setEdgeTableYPos (y1);
        if (doLeftAlpha)
            r.handleEdgeTablePixel (f.totalLeft, f.leftAlpha);
        if (clippedWidth > 0)
            r.handleEdgeTableLineFull (clippedLeft, clippedWidth);
        if (doRightAlpha)
            r.handleEdgeTablePixel (f.right, f.rightAlpha);
    }
    else if (h > 1)
    {
        if (doLeftAlpha)
            r.handleEdgeTableRectangle (f.totalLeft, y1, 1, h, f.leftAlpha);
        if (clippedWidth > 0)
            r.handleEdgeTableRectangleFull (clippedLeft, y1, clippedWidth, h);
        if (doRightAlpha)
            r.handleEdgeTableRectangle (f.right, y1, 1, h, f.rightAlpha);
    }

    if (f.bottomAlpha != 0 && f.bottom < clipBottom)
    {
        r.setEdgeTableYPos (f.bottom);
        if (doLeftAlpha)
            r.handleEdgeTablePixel (f.totalLeft, f.getBottomLeftCornerAlpha());
        if (clippedWidth > 0)
            r.handleEdgeTableLine (clippedLeft, clippedWidth, f.bottomAlpha);
        if (doRightAlpha)
            r.handleEdgeTablePixel (f.right, f.getBottomRightCornerAlpha());
    }
}

/** A Graphics on `image` that draws only outside `done` (pixels), then in user space. */
struct Rest
{
    Rest (juce::Image& image, juce::Rectangle<int> done, const juce::AffineTransform& transform) : g (image)
    {
        juce::RectangleList<int> rest (image.getBounds());
        rest.subtract (done);
        // The clip must be set before the transform is added: `rest` is in image pixels, and
        // afterwards the same numbers would be read as user space. With an empty `done` the whole
        // image stays open.
        g.reduceClipRegion (rest);
        g.addTransform (transform);
    }

    juce::Graphics g;
};

/** The renderer's fill of `path` in `colour` onto `pixels`, within `bounds` (the image's). */
template <class Pixels>
void fillPath (const juce::Path& path, const juce::AffineTransform& transform, juce::Rectangle<int> bounds, Pixels& pixels,
               juce::Colour colour)
{
    const auto trans = DeviceSpace (transform).forPaths();
    // Skips building an edge table for a shape that lies wholly outside the image, and for an
    // empty path.
    if (! path.getBoundsTransformed (trans).getSmallestIntegerContainer().intersects (bounds))
        return;
    // The table is cut to `bounds` as it is built, so `iterate` reports no pixel outside them and
    // the fill needs no checks of its own.
    const juce::EdgeTable table (bounds, path, trans);
    SolidFill fill (pixels, colour.getPixelARGB());
    table.iterate (fill);
}

/** The part of a vertical gradient fill that is not one colour a row: the renderer paints the
    first column of the whole pixels and every pixel outside them; returns the whole pixels. */
juce::Rectangle<int> fillVerticalEdges (juce::Image& image, const juce::AffineTransform& transform, juce::Rectangle<float> area,
                                        const juce::ColourGradient& gradient)
{
    jassert (gradient.point1.x == gradient.point2.x && gradient.isOpaque());

    // A gradient fill is the rectangle's edge table taken within the clip, whose edges lie on
    // whole pixels: its whole pixels are those of the rectangle there.
    const auto inner = wholePixels (DeviceSpace (transform).rectangle (area).getIntersection (image.getBounds().toFloat()));
    // Leaves the row colours in column `inner.getX()`, where `fillVerticalRuns` reads them. The
    // clip narrows the painting but the full `area` is still filled, so the gradient and the edges
    // are worked out as for the complete fill.
    if (! inner.isEmpty())
    {
        juce::Graphics g (image);
        g.reduceClipRegion (inner.withWidth (1));
        g.addTransform (transform);
        g.setGradientFill (gradient);
        g.fillRect (area);
    }
    // Paints everything the column pass leaves out except the other whole columns, which keep
    // their old pixels in the image. When `inner` is empty this is the entire fill.
    Rest rest (image, inner, transform);
    rest.g.setGradientFill (gradient);
    rest.g.fillRect (area);
    return inner;
}
} // namespace

void blend (juce::PixelARGB* pixels, int count, juce::PixelARGB colour) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each channel widened to 16 bits: the product of a channel and
    // (256 - alpha) fits, and packing back saturates at 255 as the renderer's clamp does.
    const __m128i zero = _mm_setzero_si128();
    // At alpha 128 this is 128: a channel of 200 becomes 25600 / 256 = 100, plus the colour's own
    // channel. The largest product, 255 * 256 = 65280, needs all 16 bits unsigned, which is why
    // the shift below is the logical one.
    const __m128i keep = _mm_set1_epi16 ((short) (0x100 - colour.getAlpha()));
    const __m128i source = _mm_unpacklo_epi8 (_mm_set1_epi32 ((int) colour.getNativeARGB()), zero);
    for (; i + 4 <= count; i += 4)
    {
        auto* p = reinterpret_cast<__m128i*> (pixels + i);
        // Loads and stores are the unaligned kind because a run may start at any pixel of a row.
        const __m128i d = _mm_loadu_si128 (p);
        const __m128i low = _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (d, zero), keep), 8), source);
        const __m128i high = _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (d, zero), keep), 8), source);
        _mm_storeu_si128 (p, _mm_packus_epi16 (low, high));
    }
#endif
    // Takes the last one to three pixels, or the whole run where SSE2 is not available, with the
    // same result either way.
    for (; i < count; ++i)
        pixels[i].blend (colour);
}

void set (juce::PixelARGB* pixels, int count, juce::PixelARGB colour) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32 ((int) colour.getNativeARGB());
    // Three loops of falling width: a count of 23 is done as 16, then 4, then 3 single pixels. A
    // count of zero passes through all of them.
    for (; i + 16 <= count; i += 16)
    {
        auto* p = reinterpret_cast<__m128i*> (pixels + i);
        _mm_storeu_si128 (p, four);
        _mm_storeu_si128 (p + 1, four);
        _mm_storeu_si128 (p + 2, four);
        _mm_storeu_si128 (p + 3, four);
    }
    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (pixels + i), four);
#endif
    for (; i < count; ++i)
        pixels[i] = colour;
}

void fillRect (juce::Image& image, const juce::AffineTransform& transform, juce::Rectangle<float> area, juce::Colour colour)
{
    // A colour of alpha 0 would leave each pixel as it is, so the image is not even opened for
    // writing.
    if (colour.isTransparent())
        return;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    ImagePixels pixels (data);
    SolidFill fill (pixels, colour.getPixelARGB());
    walkRectangle (DeviceSpace (transform).rectangle (area), image.getBounds(), fill);
}

void fillRect (RowRuns& runs, const juce::AffineTransform& transform, juce::Rectangle<float> area, juce::Colour colour)
{
    if (colour.isTransparent())
        return;
    RunPixels pixels (runs);
    SolidFill fill (pixels, colour.getPixelARGB());
    // The clip is the picture's size placed at the origin, which keeps each row and column handed
    // to the runs within range.
    walkRectangle (DeviceSpace (transform).rectangle (area), { runs.getWidth(), runs.getHeight() }, fill);
}

void fillRoundedRect (juce::Image& image, const juce::AffineTransform& transform, juce::Rectangle<float> area, float corner,
                      juce::Colour colour)
{
    juce::Path path;
    // The path stays in user space; `fillPath` applies the transform as it builds the edge table,
    // so the corners scale together with the area.
    path.addRoundedRectangle (area, corner);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    ImagePixels pixels (data);
    fillPath (path, transform, image.getBounds(), pixels, colour);
}

void fillRoundedRect (RowRuns& runs, const juce::AffineTransform& transform, juce::Rectangle<float> area, float corner,
                      juce::Colour colour)
{
    juce::Path path;
    path.addRoundedRectangle (area, corner);
    RunPixels pixels (runs);
    fillPath (path, transform, { runs.getWidth(), runs.getHeight() }, pixels, colour);
}

void fillEllipse (RowRuns& runs, const juce::AffineTransform& transform, juce::Rectangle<float> area, juce::Colour colour)
{
    juce::Path path;
    path.addEllipse (area);
    RunPixels pixels (runs);
    fillPath (path, transform, { runs.getWidth(), runs.getHeight() }, pixels, colour);
}

RowRuns fillVerticalRuns (juce::Image& image, const juce::AffineTransform& transform, juce::Rectangle<float> area,
                          const juce::ColourGradient& gradient)
{
    // Must come first, since the loop below reads back what it painted. From here on the image
    // alone is not the finished picture; the returned runs are.
    const auto inner = fillVerticalEdges (image, transform, area, gradient);
    RowRuns runs (image.getWidth(), image.getHeight());
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        // An empty `inner` has its top and bottom at 0, so each row takes this branch and is read
        // from the image as painted.
        if (y < inner.getY() || y >= inner.getBottom())
        {
            runs.take (image, y, 0, image.getWidth());
            continue;
        }
        // One pixel stands for the row's whole stretch. With a width of 100 and `inner` from 1 to
        // 99, column 0 and column 99 come from the image and the 98 between them take this colour.
        const auto colour = *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (inner.getX(), y));
        runs.take (image, y, 0, inner.getX());
        runs.change (y, inner.getX(), inner.getWidth(), [colour] (juce::PixelARGB& p) { p = colour; });
        runs.take (image, y, inner.getRight(), image.getWidth() - inner.getRight());
    }
    return runs;
}
void blendOver (juce::PixelARGB* pixels, const juce::PixelARGB* source, int count) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    // As `blend`, with each pixel's own alpha spread over its four channels.
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16 (0x100);
    const auto over = [&] (__m128i d, __m128i s) {
        // In the widened pixel alpha is the fourth 16-bit lane, and the two shuffles with 0xff
        // copy it over the other lanes of each pixel, so each is scaled by its own 256 - alpha.
        const __m128i keep = _mm_sub_epi16 (full, _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (s, 0xff), 0xff));
        return _mm_add_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (d, keep), 8), s);
    };
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + i));
        // Skips only when all four source pixels are zero. In a mixed group a zero pixel has a
        // factor of 256 and adds nothing, so it still comes out unchanged.
        if (_mm_movemask_epi8 (_mm_cmpeq_epi8 (s, zero)) == 0xffff)
            continue;
        auto* p = reinterpret_cast<__m128i*> (pixels + i);
        const __m128i d = _mm_loadu_si128 (p);
        const __m128i low = over (_mm_unpacklo_epi8 (d, zero), _mm_unpacklo_epi8 (s, zero));
        const __m128i high = over (_mm_unpackhi_epi8 (d, zero), _mm_unpackhi_epi8 (s, zero));
        _mm_storeu_si128 (p, _mm_packus_epi16 (low, high));
    }
#endif
    for (; i < count; ++i)
        if (source[i].getNativeARGB() != 0)
            pixels[i].blend (source[i]);
}

bool drawImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform)
{
    const auto device = vuro::compat::deviceTransform (g);
    if (! device.has_value() || ! image.isValid() || image.getFormat() != juce::Image::ARGB)
        return false;
    const auto t = transform.followedBy (*device);
    const bool oneForOne = t.mat00 == 1.0f && t.mat11 == 1.0f && t.mat01 == 0.0f && t.mat10 == 0.0f;
    // The comparisons are exact on purpose: any other scale or a fractional offset would need
    // resampling, which a row-by-row blend cannot give.
    if (! oneForOne || t.mat02 != std::floor (t.mat02) || t.mat12 != std::floor (t.mat12))
        return false;
    // The loop below pairs row y of `target` with row y of `image`, so it relies on the returned
    // pixels starting at the requested corner and having its size.
    auto target = vuro::compat::clipPixels (g, image.getBounds() + juce::Point<int> ((int) t.mat02, (int) t.mat12));
    if (! target.isValid() || target.getFormat() != juce::Image::ARGB)
        return false;

    const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < from.height; ++y)
        blendOver (reinterpret_cast<juce::PixelARGB*> (to.getLinePointer (y)), reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (y)),
                   from.width);
    return true;
}
bool drawRect (juce::Graphics& g, juce::Rectangle<float> area, float thickness, juce::Colour colour)
{
    const auto device = vuro::compat::deviceTransform (g);
    // With rotation or shear `transformedBy` would return a side's bounding box, and the
    // whole-pixel test could then pass for the wrong shape.
    if (! device.has_value() || device->mat01 != 0.0f || device->mat10 != 0.0f)
        return false;

    // The sides as the renderer cuts them, in the target's pixels: each must be whole.
    std::array<juce::Rectangle<int>, 4> sides;
    juce::Rectangle<int> bounds;
    auto rest = area;
    // The order matters: top and bottom take the full width, and left and right are cut from what
    // remains. The sides never overlap, so a translucent colour is not blended twice at the
    // corners. A 10 by 8 area at thickness 1 gives two 10 by 1 sides and two 1 by 6 sides.
    const std::array<juce::Rectangle<float>, 4> cut { rest.removeFromTop (thickness), rest.removeFromBottom (thickness),
                                                      rest.removeFromLeft (thickness), rest.removeFromRight (thickness) };
    for (size_t i = 0; i < cut.size(); ++i)
    {
        const auto d = cut[i].transformedBy (*device);
        const auto whole = d.toNearestInt();
        // One uneven side rejects the frame: at a scale of 1.5 a thickness of 1 is 1.5 pixels.
        // Nothing has been drawn yet.
        if (whole.toFloat() != d)
            return false;
        sides[i] = whole;
        if (! whole.isEmpty())
            bounds = bounds.isEmpty() ? whole : bounds.getUnion (whole);
    }
    // No side has any pixels, so there is nothing to draw and the call counts as done.
    if (bounds.isEmpty())
        return true;
    auto target = vuro::compat::clipPixels (g, bounds);
    if (! target.isValid() || target.getFormat() != juce::Image::ARGB)
        return false;

    if (colour.isTransparent())
        return true;
    const juce::Image::BitmapData data (target, juce::Image::BitmapData::readWrite);
    for (const auto& side : sides)
    {
        // Pixel (0, 0) of `target` is the corner of `bounds`, so each side is moved from device
        // coordinates to that origin. An empty side has no rows or a run of zero pixels and writes
        // nothing.
        const auto at = side - bounds.getPosition();
        for (int y = at.getY(); y < at.getBottom(); ++y)
            run (reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y)) + at.getX(), at.getWidth(), colour.getPixelARGB());
    }
    return true;
}
} // namespace vuro::anima::exact
