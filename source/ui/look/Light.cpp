#include "ui/look/Light.h"

#include "platform/ContextTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <limits>

namespace vuro::anima
{
namespace
{
constexpr float haloScale = 1.0f / 16.0f;   // a cell gathers 16 pixels
constexpr float haloLift = 1.6f;            // each vertical blur pass brightens the halo
constexpr int haloMargin = 12;              // rows the halo may reach past the lit ones
constexpr float lightFloor = 0.002f;        // less light than this leaves a pixel transparent
constexpr float haloFloor = 0.004f;
constexpr float minScale = 1.0f;             // buffer pixels per view unit: the display's, within these
constexpr float maxScale = 2.0f;

bool finite (float v) noexcept
{
    return std::isfinite (v);
}

/** std::floor and std::ceil, without a call into the maths library for every pixel: below
    2^23 a float may have a fraction, which truncation towards zero and one step settle;
    beyond, every float is whole (infinities and NaN come back as they are). */
float floorOf (float v) noexcept
{
    if (! (std::abs (v) < 8388608.0f))
        return v;
    const float t = (float) (int) v;
    return t > v ? t - 1.0f : t;
}

float ceilOf (float v) noexcept
{
    if (! (std::abs (v) < 8388608.0f))
        return v;
    const float t = (float) (int) v;
    return t < v ? t + 1.0f : t;
}

/** A 0..1 value as an 8-bit channel, truncated. */
juce::uint8 channel (float v) noexcept
{
    return (juce::uint8) (std::clamp (v, 0.0f, 1.0f) * 255.0f);
}

/** One blur pass along a row of `cells` cells, 4 floats each: (2 c + before + after) x 0.25 x
    gain, the edge cell standing in for its missing neighbour. */
void blurRow (const float* in, float* out, int cells, float gain) noexcept
{
    const int n = cells * 4;
    const auto one = [&] (int j, int before, int after) { out[j] = (2.0f * in[j] + in[before] + in[after]) * 0.25f * gain; };
    for (int j = 0; j < std::min (4, n); ++j)
        one (j, j, std::min (j + 4, n - 4 + j % 4));
    for (int j = 4; j < n - 4; ++j)   // the inner cells, in one run the compiler can widen
        out[j] = (2.0f * in[j] + in[j - 4] + in[j + 4]) * 0.25f * gain;
    for (int j = std::max (4, n - 4); j < n; ++j)
        one (j, j - 4, j);
}

/** The same pass down the columns of a band of `rows` rows of `rowFloats` floats, written for
    its rows `from`..`to` alone, a row at a time (the columns' own order would stride through the
    whole buffer for every cell); the band's edge rows stand in for their missing neighbours. */
void blurColumns (const float* in, float* out, int from, int to, int rows, int rowFloats, float gain) noexcept
{
    for (int y = from; y <= to; ++y)
    {
        const float* c = in + (size_t) y * (size_t) rowFloats;
        const float* before = in + (size_t) std::max (y - 1, 0) * (size_t) rowFloats;
        const float* after = in + (size_t) std::min (y + 1, rows - 1) * (size_t) rowFloats;
        float* o = out + (size_t) y * (size_t) rowFloats;
        for (int i = 0; i < rowFloats; ++i)
            o[i] = (2.0f * c[i] + before[i] + after[i]) * 0.25f * gain;
    }
}

/** The colour a tinted light takes, 0..1 per channel. */
struct Tone
{
    float r, g, b;
};

/** What a pixel without light shows, and for an opaque ground what each alpha leaves of it
    beneath a pixel drawn over it: per channel (ground x (256 - alpha)) >> 8, the renderer's
    own blend, as native words. */
struct Ground
{
    juce::PixelARGB blank;
    const juce::uint32* under = nullptr;   // 256 words, or none for a transparent ground
};

/** One pixel shown from its light t (R, G, B, A): toned by its alpha or its brightest colour
    channel, tinted or in its own colours, premultiplied, and laid on the `blank` pixel as a
    draw would lay it there (when the blank is opaque); the blank itself when next to dark. */
template <bool byAlpha, bool tint>
juce::PixelARGB toned (float t0, float t1, float t2, float t3, Tone tone, const Ground& ground) noexcept
{
    float v, r, g, b;
    if constexpr (byAlpha)
    {
        v = std::min (t3, 1.0f);
        if constexpr (tint)
        {
            r = v * tone.r, g = v * tone.g, b = v * tone.b;
        }
        else
        {
            const float k = t3 > 0.0001f ? 1.0f / t3 : 10000.0f;
            r = v * std::min (t0 * k, 1.0f), g = v * std::min (t1 * k, 1.0f), b = v * std::min (t2 * k, 1.0f);
        }
    }
    else
    {
        const float cr = std::min (t0, 1.0f), cg = std::min (t1, 1.0f), cb = std::min (t2, 1.0f);
        v = std::max (cr, std::max (cg, cb));
        if constexpr (tint)
            r = v * tone.r, g = v * tone.g, b = v * tone.b;
        else
            r = cr, g = cg, b = cb;
    }

    if (v <= lightFloor)
        return ground.blank;
    juce::PixelARGB pixel;
    pixel.setARGB (channel (v), channel (r), channel (g), channel (b));
    if (ground.under == nullptr)
        return pixel;
    // The renderer's blend onto the ground, as one sum of words: a premultiplied channel is at
    // most its alpha, so none carries into the next, and the alpha comes to 255.
    const juce::uint32 blended = pixel.getNativeARGB() + ground.under[pixel.getAlpha()];
    std::memcpy (static_cast<void*> (&pixel), &blended, sizeof blended);   // a pixel is its native word
    return pixel;
}

/** The tones of one row of halo cells shown alone (`amount` times their light), one a cell:
    blank where the cell is dark. The four rows of pixels a cell row spans share them. */
template <bool byAlpha, bool tint>
void toneCells (const float* cells, float amount, int count, Tone tone, const Ground& ground, juce::PixelARGB* out) noexcept
{
    const juce::PixelARGB clear = ground.blank;
    const float unset = std::numeric_limits<float>::quiet_NaN();
    float last[4] = { unset, unset, unset, unset };   // a cell whose halo is the one before's takes its tone
    juce::PixelARGB lastTone = clear;
    for (int i = 0; i < count; ++i)
    {
        const float* c = cells + (size_t) i * 4;
        if (! (c[3] > haloFloor))
        {
            out[i] = clear;
            continue;
        }
        const float h[4] = { amount * c[0], amount * c[1], amount * c[2], amount * c[3] };
        if (! (h[0] == last[0] && h[1] == last[1] && h[2] == last[2] && h[3] == last[3]))
        {
            lastTone = toned<byAlpha, tint> (h[0], h[1], h[2], h[3], tone, ground);
            std::copy (h, h + 4, last);
        }
        out[i] = lastTone;
    }
}

/** One row of the shown image from its sums (4 floats a pixel) and, when there is a halo,
    its row of halo cells (one a 4 pixels, added `amount` times) and their tones alone
    (`toneCells`): a pixel with next to no light of its own and under a dark cell stays
    blank; every other is toned. The rule is chosen once a row, and the pixels with no
    light of their own (most of them: the traces are thin) take their cell's tone. */
template <bool byAlpha, bool tint>
void writeRow (const float* sums, const juce::uint8* lit, const float* cells, const juce::PixelARGB* haloTones, float amount,
               int width, Tone tone, const Ground& ground, juce::PixelARGB* out) noexcept
{
    const juce::PixelARGB clear = ground.blank;

    // A level trace lights long stretches of a row alike: a pixel whose light is the one
    // before's takes the one before's tone.
    const float unset = std::numeric_limits<float>::quiet_NaN();
    float last[4] = { unset, unset, unset, unset };
    juce::PixelARGB lastTone = clear;

    const int cellCount = (width + 3) / 4;
    for (int x0 = 0, cell = 0; x0 < width; x0 += 4, ++cell)
    {
        if (lit[cell] == 0)
        {
            // A run of cells that took no light (most of a row: the traces are thin): every
            // pixel as its cell's halo alone.
            int end = cell + 1;
            while (end < cellCount && lit[end] == 0)
                ++end;
            const int runEnd = std::min (end * 4, width);
            if (haloTones == nullptr)
                std::fill (out + x0, out + runEnd, clear);
            else
            {
                int x = x0;
                for (int c = cell; x + 4 <= runEnd; ++c, x += 4)
                    out[x] = out[x + 1] = out[x + 2] = out[x + 3] = haloTones[c];
                std::fill (out + x, out + runEnd, haloTones[end - 1]);
            }
            x0 = end * 4 - 4;
            cell = end - 1;
            continue;
        }
        const auto haloAlone = haloTones != nullptr ? haloTones[cell] : clear;

        // A level trace lights a row's cells alike: a whole cell whose light and halo are, bit
        // for bit, the cell before's comes out as that cell did (a cell without light holds
        // zeros and comes out as its halo, as a lit one of zeros does).
        if (x0 >= 4 && x0 + 4 <= width && std::memcmp (sums + (size_t) x0 * 4, sums + (size_t) (x0 - 4) * 4, 16 * sizeof (float)) == 0
            && (cells == nullptr || std::memcmp (cells + (size_t) x0, cells + (size_t) (x0 - 4), 4 * sizeof (float)) == 0))
        {
            std::copy (out + x0 - 4, out + x0, out + x0);
            continue;
        }

        float h[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        bool haloLit = false;
        if (cells != nullptr)
        {
            const float* c = cells + (size_t) x0;   // cell x0 / 4, 4 floats each
            haloLit = c[3] > haloFloor;
            for (int k = 0; k < 4; ++k)
                h[k] = amount * c[k];
        }

        const auto pixelOf = [&] (const float* s) {
            if (s[0] == 0.0f && s[1] == 0.0f && s[2] == 0.0f && s[3] == 0.0f)
                return haloAlone;
            if (s[3] <= lightFloor && ! haloLit)
                return clear;
            const float t[4] = { s[0] + h[0], s[1] + h[1], s[2] + h[2], s[3] + h[3] };
            if (! (t[0] == last[0] && t[1] == last[1] && t[2] == last[2] && t[3] == last[3]))
            {
                lastTone = toned<byAlpha, tint> (t[0], t[1], t[2], t[3], tone, ground);
                std::copy (t, t + 4, last);
            }
            return lastTone;
        };

        // A level trace lights a whole cell's four pixels alike, under a halo that changes
        // from cell to cell near other light: one pixel made stands for the four.
        const float* s = sums + (size_t) x0 * 4;
        if (x0 + 4 <= width && std::memcmp (s, s + 4, 12 * sizeof (float)) == 0)
        {
            out[x0] = out[x0 + 1] = out[x0 + 2] = out[x0 + 3] = pixelOf (s);
            continue;
        }
        for (int x = x0, end = std::min (x0 + 4, width); x < end; ++x)
            out[x] = pixelOf (sums + (size_t) x * 4);
    }
}

/** The first and last columns where `row` differs from `kept` (first > last when none). */
std::pair<int, int> differing (const juce::PixelARGB* row, const juce::PixelARGB* kept, int width) noexcept
{
    int x0 = 0, x1 = width - 1;
    while (x0 < width && row[x0].getNativeARGB() == kept[x0].getNativeARGB())
        ++x0;
    if (x0 == width)
        return { width, -1 };
    while (row[x1].getNativeARGB() == kept[x1].getNativeARGB())
        --x1;
    return { x0, x1 };
}
} // namespace

float Light::begin (juce::Graphics& g, juce::Rectangle<float> newArea)
{
    return begin (g.getInternalContext().getPhysicalPixelScaleFactor(), newArea);
}

float Light::begin (float physical, juce::Rectangle<float> newArea)
{
    const float s = std::isfinite (physical) ? std::clamp (physical, minScale, maxScale) : 1.0f;
    scale = s;
    onPixels = s == physical;

    const auto pixels = [s] (float length) {
        const float scaled = std::round (length * s);
        return finite (scaled) ? (int) std::clamp (scaled, 1.0f, 16384.0f) : 1;
    };

    area = newArea;
    const int w = pixels (newArea.getWidth());
    const int h = pixels (newArea.getHeight());
    const size_t needed = (size_t) w * (size_t) h * 4;
    juce::PixelARGB newBlank;
    newBlank.setARGB (0, 0, 0, 0);
    if (ground.isOpaque())
        newBlank = ground.getPixelARGB();

    if (image.isValid() && image.getWidth() == w && image.getHeight() == h && sums.size() == needed
        && newBlank.getNativeARGB() == blank.getNativeARGB())
    {
        // Only the pixels that took light hold any: clear those, four at a time (the figures
        // in locals, which the byte stores into `lit` cannot be taken to change).
        const int cellsWide = cellsPerRow, pixelsWide = width;
        for (int y = dirtyTop; y <= dirtyBottom; ++y)
        {
            auto* cells = lit.data() + (size_t) y * (size_t) cellsWide;
            float* row = sums.data() + (size_t) y * (size_t) pixelsWide * 4;
            for (int c = 0; c < cellsWide; ++c)
                if (cells[c] != 0)
                {
                    std::fill (row + (size_t) c * 16, row + (size_t) std::min (c * 4 + 4, pixelsWide) * 4, 0.0f);
                    cells[c] = 0;
                }
        }
    }
    else
    {
        width = w;
        height = h;
        cellsPerRow = (w + 3) / 4;
        // On an opaque ground the image is opaque too, every alpha 255: a draw of it is a plain
        // copy, of whole words where the window has an alpha of its own.
        blank = newBlank;
        image = juce::Image (juce::Image::ARGB, w, h, true);
        if (ground.isOpaque())
        {
            image.clear (image.getBounds(), ground);
            for (int alpha = 0; alpha < 256; ++alpha)
            {
                const auto left = [alpha] (int c) { return (juce::uint8) ((c * (256 - alpha)) >> 8); };
                juce::PixelARGB under;
                under.setARGB (left (255), left (blank.getRed()), left (blank.getGreen()), left (blank.getBlue()));
                underGround[(size_t) alpha] = under.getNativeARGB();
            }
        }
        sums.assign (needed, 0.0f);
        lit.assign ((size_t) cellsPerRow * (size_t) h, 0);
        shownTop = height;
        shownBottom = -1;
        // No cell is kept yet, and a cell's kept light is read only once it has been kept:
        // the floats need no clearing, only their room.
        keptLit.assign (lit.size(), 0);
        keptSums.resize (needed);
        rowMoved.assign ((size_t) h, 0);
        cellRowMoved.assign ((size_t) (h + 3) / 4, 0);
        gatheredKept.assign ((size_t) (h + 3) / 4, 0);
        keptTop = 0;
        keptBottom = -1;
        writtenValid = false;
    }

    dirtyTop = height;
    dirtyBottom = -1;
    occlusion = {};
    return s;
}

void Light::line (float x0, float y0, float x1, float y1, float r, float g, float b, float a)
{
    if (! (finite (x0) && finite (y0) && finite (x1) && finite (y1) && finite (r) && finite (g) && finite (b)
           && finite (a)))
        return;

    const float dx = x1 - x0, dy = y1 - y0;
    const bool steep = std::abs (dx) < std::abs (dy);

    // Walk the long axis u over whole pixels; the short axis v is shared between the two
    // pixels it falls between. Both bounds are taken with ceil and floor so that a line lying
    // wholly before the buffer lights nothing.
    float ua = steep ? y0 : x0, va = steep ? x0 : y0;
    float ub = steep ? y1 : x1, vb = steep ? x1 : y1;
    if (ub < ua)
    {
        std::swap (ua, ub);
        std::swap (va, vb);
    }
    const float du = ub - ua;
    const float m = du != 0.0f ? (vb - va) / du : 0.0f;
    const float weight = std::sqrt (1.0f + m * m);

    const int along = steep ? height : width;
    const int across = steep ? width : height;
    const float first = std::max (ceilOf (ua), 0.0f);
    const float last = std::min (floorOf (ub), (float) (along - 1));

    if (m == 0.0f && ! steep && occlusion.empty())
    {
        // A level line (a quiet trace is one long one) gives every pixel of its two rows the
        // same light: added as a span, the sums are those the walk below would make.
        if (first <= last)
            span ((int) first, (int) last, va, weight, r, g, b, a);
        return;
    }

    // The walk keeps the buffer's figures in locals: a store into `lit`, bytes, may alias any
    // member, and would have every one read again for the next pixel.
    const int w = width;
    const size_t litStride = (size_t) cellsPerRow;
    float* const sumsAt = sums.data();
    juce::uint8* const litAt = lit.data();
    const float* const blocked = occlusion.data();
    const size_t blockedColumns = occlusion.size();
    int top = dirtyTop, bottom = dirtyBottom;
    // Adds at a pixel inside the buffer: the walk's bounds keep u inside it, and it tests v.
    const auto add = [&] (int x, int y, float k) {
        if (k <= 0.0f)
            return;
        if ((size_t) x < blockedColumns && (float) y >= blocked[(size_t) x])
            return;
        litAt[(size_t) y * litStride + (size_t) (x >> 2)] = 1;
        float* p = sumsAt + ((size_t) y * (size_t) w + (size_t) x) * 4;
        p[0] += k * r;
        p[1] += k * g;
        p[2] += k * b;
        p[3] += k * a;
        top = std::min (top, y);
        bottom = std::max (bottom, y);
    };

    // u runs over first..last, inside the buffer along; v's two pixels vi and vi + 1, with
    // -1 <= vi < across, are each tested across.
    for (float u = first; u <= last; u += 1.0f)
    {
        const float v = va + (u - ua) * m;
        const float vf = floorOf (v);
        if (! (vf >= -1.0f && vf < (float) across))
            continue;

        const float f = v - vf;
        const int ui = (int) u, vi = (int) vf;
        const bool firstIn = vi >= 0, secondIn = vi + 1 < across;
        if (steep)
        {
            if (firstIn)
                add (vi, ui, (1.0f - f) * weight);
            if (secondIn)
                add (vi + 1, ui, f * weight);
        }
        else
        {
            if (firstIn)
                add (ui, vi, (1.0f - f) * weight);
            if (secondIn)
                add (ui, vi + 1, f * weight);
        }
    }
    dirtyTop = top;
    dirtyBottom = bottom;
}

void Light::span (int x0, int x1, float v, float weight, float r, float g, float b, float a) noexcept
{
    const float vf = floorOf (v);
    if (! (vf >= -1.0f && vf < (float) height))
        return;
    const float f = v - vf;
    const int y = (int) vf;

    const auto addRow = [&] (int row, float k) {
        if (k <= 0.0f || row < 0 || row >= height)
            return;
        const float kr = k * r, kg = k * g, kb = k * b, ka = k * a;
        for (float* p = sums.data() + ((size_t) row * (size_t) width + (size_t) x0) * 4, *end = p + (size_t) (x1 - x0 + 1) * 4;
             p != end; p += 4)
        {
            p[0] += kr;
            p[1] += kg;
            p[2] += kb;
            p[3] += ka;
        }
        auto* cells = lit.data() + (size_t) row * (size_t) cellsPerRow;
        std::fill (cells + (x0 >> 2), cells + (x1 >> 2) + 1, (juce::uint8) 1);
        dirtyTop = std::min (dirtyTop, row);
        dirtyBottom = std::max (dirtyBottom, row);
    };
    addRow (y, (1.0f - f) * weight);
    addRow (y + 1, f * weight);
}

std::array<float, 4> Light::sumAt (int x, int y) const noexcept
{
    if (x < 0 || x >= width || y < 0 || y >= height)
        return {};
    const float* p = sums.data() + ((size_t) y * (size_t) width + (size_t) x) * 4;
    return { p[0], p[1], p[2], p[3] };
}

void Light::makeHalo (int from, int to, bool sameRule)
{
    const int cellsWide = (width + 3) / 4, cellsHigh = (height + 3) / 4;
    const int rowFloats = cellsWide * 4;
    if (cellsWide != glowWidth || cellsHigh != glowHeight || glow.size() != (size_t) rowFloats * (size_t) cellsHigh)
    {
        glowWidth = cellsWide;
        glowHeight = cellsHigh;
        glow.assign ((size_t) rowFloats * (size_t) cellsHigh, 0.0f);
        scratch.assign (glow.size(), 0.0f);
        gathered.assign (glow.size(), 0.0f);
        gatheredRow.assign ((size_t) rowFloats, 0.0f);
        std::fill (gatheredKept.begin(), gatheredKept.end(), (juce::uint8) 0);
    }

    // Only the rows written read the halo: its cell rows under the others (a quiet melt's
    // standing ridge, most of it) are neither gathered nor blurred.
    int wantedTop = cellsHigh, wantedBottom = -1;
    for (int y = from; y <= to; ++y)
        if (! (sameRule && rowStands (y, true)))
        {
            wantedTop = std::min (wantedTop, y / 4);
            wantedBottom = std::max (wantedBottom, y / 4);
        }
    if (wantedTop > wantedBottom)
        return;

    // Two passes of a three-cell blur reach two rows of cells beyond the lit ones; every row
    // further out stays dark, and a blur over the rows in reach, with a dark row at each end
    // standing in for its missing neighbour, is the blur over them all. A cell row wanted is
    // blurred from the first pass's rows a row away, those from the cells two rows away.
    const int litTop = dirtyTop / 4, litBottom = dirtyBottom / 4;
    const int top = std::max (litTop - 2, 0), bottom = std::min (litBottom + 2, glowHeight - 1);
    const auto clearCells = [&] (int first, int last) {
        if (first <= last)
            std::fill (glow.begin() + (ptrdiff_t) ((size_t) first * (size_t) rowFloats),
                       glow.begin() + (ptrdiff_t) ((size_t) (last + 1) * (size_t) rowFloats), 0.0f);
    };
    clearCells (wantedTop, std::min (wantedBottom, top - 1));   // dark, out of the light's reach
    clearCells (std::max (wantedTop, bottom + 1), wantedBottom);
    const int shownFrom = std::max (wantedTop, top), shownTo = std::min (wantedBottom, bottom);
    if (shownFrom > shownTo)
        return;
    const int firstFrom = std::max (shownFrom - 1, top), firstTo = std::min (shownTo + 1, bottom);
    const int cellsFrom = std::max (shownFrom - 2, top), cellsTo = std::min (shownTo + 2, bottom);

    // A cell row's light, gathered and blurred along the row, depends on its four rows of
    // pixels alone: it is kept from frame to frame until one of them changes (a quiet melt
    // sways a few rows; the ridge's stand).
    for (int cellRow = cellsFrom; cellRow <= cellsTo; ++cellRow)
    {
        if (gatheredKept[(size_t) cellRow] != 0)
            continue;
        std::fill (gatheredRow.begin(), gatheredRow.end(), 0.0f);
        for (int y = std::max (dirtyTop, cellRow * 4), last = std::min (dirtyBottom, cellRow * 4 + 3); y <= last; ++y)
        {
            const float* s = sums.data() + (size_t) y * (size_t) width * 4;
            const auto* cells = lit.data() + (size_t) y * (size_t) cellsPerRow;
            float* c = gatheredRow.data();
            for (int cell = 0; cell < cellsWide; ++cell, c += 4)
                if (cells[cell] != 0)
                    for (int x = cell * 4, end = std::min (x + 4, width); x < end; ++x)
                        if (const float* p = s + (size_t) x * 4; p[3] > 0.0f)
                            for (int k = 0; k < 4; ++k)
                                c[k] += p[k];
        }
        // A cell's light is the mean of its 16 pixels': the first pass takes the 1 / 16 as
        // its gain, which, a power of two, gives the very floats a pass over the means would.
        blurRow (gatheredRow.data(), gathered.data() + (size_t) cellRow * (size_t) rowFloats, glowWidth, haloScale);
        gatheredKept[(size_t) cellRow] = 1;
    }

    const int rows = bottom - top + 1;
    float* const g = glow.data() + (size_t) top * (size_t) rowFloats;
    float* const t = scratch.data() + (size_t) top * (size_t) rowFloats;
    blurColumns (gathered.data() + (size_t) top * (size_t) rowFloats, g, firstFrom - top, firstTo - top, rows, rowFloats, haloLift);
    for (int y = firstFrom - top; y <= firstTo - top; ++y)
        blurRow (g + (size_t) y * (size_t) rowFloats, t + (size_t) y * (size_t) rowFloats, glowWidth, 1.0f);
    blurColumns (t, g, shownFrom - top, shownTo - top, rows, rowFloats, haloLift);
}

Light::Rule Light::ruleOf (juce::Colour colour, bool tint, bool byAlpha, bool halo) const noexcept
{
    return { colour.getARGB(), tint, byAlpha, halo, halo ? glowAmount : 0.0f };
}

void Light::changedRow (int y, int x0, int x1)
{
    const juce::Rectangle<int> pixels (x0, y, x1 - x0 + 1, 1);
    if (! run.isEmpty() && run.getBottom() == y)
    {
        run = run.getUnion (pixels);
        return;
    }
    if (! run.isEmpty())
        changed.addWithoutMerging (run);
    run = pixels;
}

void Light::clearImageRows (int from, int to)
{
    if (from > to)
        return;
    row.assign ((size_t) width, blank);
    storeRows (from, to, [] (int) { return true; });
}

template <class Make>
void Light::storeRows (int from, int to, Make&& make)
{
    const juce::Image::BitmapData data (image, 0, from, width, to - from + 1, juce::Image::BitmapData::readWrite);
    for (int y = from; y <= to; ++y)
    {
        if (! make (y))
            continue;
        auto* line = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y - from));
        const auto [x0, x1] = differing (row.data(), line, width);
        if (x0 > x1)
            continue;
        changedRow (y, x0, x1);
        std::copy (row.begin() + x0, row.begin() + x1 + 1, line + x0);
    }
}

void Light::findMovedRows()
{
    // Rows outside both frames' lit rows held no light in either, and stand.
    const int top = std::min (keptTop, dirtyTop), bottom = std::max (keptBottom, dirtyBottom);
    std::fill (cellRowMoved.begin(), cellRowMoved.end(), (juce::uint8) 0);
    const size_t cellsWide = (size_t) cellsPerRow, rowFloats = (size_t) width * 4;
    for (int y = top; y <= bottom; ++y)
    {
        // Bit for bit: the same cells lit, each with the same light. Only the cells lit hold
        // light, and a row lit as the last frame's has the same cells to look at.
        const auto* cells = lit.data() + (size_t) y * cellsWide;
        auto* keptCells = keptLit.data() + (size_t) y * cellsWide;
        const float* light = sums.data() + (size_t) y * rowFloats;
        float* kept = keptSums.data() + (size_t) y * rowFloats;
        // A cell's floats: 16, but for a last cell cut short by the row's end.
        const size_t wholeCells = (size_t) width / 4;
        const auto cellFloats = [&] (size_t c) { return c < wholeCells ? (size_t) 16 : (size_t) width * 4 - c * 16; };
        bool moved = std::memcmp (cells, keptCells, cellsWide) != 0;
        for (size_t c = 0; c < cellsWide && ! moved; ++c)
            moved = cells[c] != 0 && std::memcmp (light + c * 16, kept + c * 16, cellFloats (c) * sizeof (float)) != 0;

        rowMoved[(size_t) y] = moved ? 1 : 0;
        if (! moved)
            continue;
        cellRowMoved[(size_t) y / 4] = 1;
        gatheredKept[(size_t) y / 4] = 0;
        std::memcpy (keptCells, cells, cellsWide);
        for (size_t c = 0; c < cellsWide; ++c)
            if (cells[c] != 0)
            {
                if (c < wholeCells)
                    std::memcpy (kept + c * 16, light + c * 16, 16 * sizeof (float));
                else
                    std::memcpy (kept + c * 16, light + c * 16, cellFloats (c) * sizeof (float));
            }
    }
    // The kept rows beyond this frame's lit ones hold no light now.
    keptTop = dirtyTop <= dirtyBottom ? dirtyTop : 0;
    keptBottom = dirtyBottom;
}

bool Light::rowStands (int y, bool halo) const noexcept
{
    if (y < shownTop || y > shownBottom || rowMoved[(size_t) y] != 0)
        return false;
    if (! halo)
        return true;
    // A halo cell row is blurred, twice, from the cell rows up to two away.
    const int c = y / 4, last = (int) cellRowMoved.size() - 1;
    for (int k = std::max (c - 2, 0); k <= std::min (c + 2, last); ++k)
        if (cellRowMoved[(size_t) k] != 0)
            return false;
    return true;
}

void Light::writeRows (int from, int to, juce::Colour colour, bool tint, bool byAlpha, bool halo)
{
    if (from > to)
        return;
    const Rule rule = ruleOf (colour, tint, byAlpha, halo);
    const bool sameRule = writtenValid && rule == written;
    const Ground ground { blank, blank.getAlpha() == 255 ? underGround.data() : nullptr };

    const Tone tone { colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue() };
    const auto write = byAlpha ? (tint ? &writeRow<true, true> : &writeRow<true, false>)
                               : (tint ? &writeRow<false, true> : &writeRow<false, false>);
    const auto toneHalo = byAlpha ? (tint ? &toneCells<true, true> : &toneCells<true, false>)
                                  : (tint ? &toneCells<false, true> : &toneCells<false, false>);
    row.resize ((size_t) width);
    haloTones.resize ((size_t) glowWidth);
    int tonedCells = -1;   // the cell row whose tones haloTones holds

    // Each row is made aside and only the stretch that differs from the image's is copied:
    // what differs is what the window has to show anew.
    storeRows (from, to, [&] (int y) {
        if (sameRule && rowStands (y, halo))
            return false;
        const float* cells = halo ? glow.data() + (size_t) (y / 4) * (size_t) glowWidth * 4 : nullptr;
        if (halo && tonedCells != y / 4)
        {
            toneHalo (cells, glowAmount, glowWidth, tone, ground, haloTones.data());
            tonedCells = y / 4;
        }
        write (sums.data() + (size_t) y * (size_t) width * 4, lit.data() + (size_t) y * (size_t) cellsPerRow, cells,
               halo ? haloTones.data() : nullptr, glowAmount, width, tone, ground, row.data());
        return true;
    });
    written = rule;
    writtenValid = true;
}

void Light::show (juce::Graphics& g, juce::Colour colour, bool tint, bool byAlpha)
{
    compose (colour, tint, byAlpha);
    draw (g);
}

const juce::RectangleList<int>& Light::compose (juce::Colour colour, bool tint, bool byAlpha)
{
    changed.clear();
    run = {};

    const bool halo = glowAmount > 0.001f && dirtyTop <= dirtyBottom;
    findMovedRows();
    const int margin = halo ? haloMargin : 0;
    const int from = std::max (dirtyTop - margin, 0);
    const int to = std::min (dirtyBottom + margin, height - 1);
    if (halo && from <= to)
        makeHalo (from, to, writtenValid && written == ruleOf (colour, tint, byAlpha, halo));

    // Rows the previous frame wrote that this one does not become transparent; top to bottom,
    // so that the changed rows gather into runs.
    if (from > to)
        clearImageRows (shownTop, shownBottom);
    else
    {
        clearImageRows (shownTop, std::min (shownBottom, from - 1));
        writeRows (from, to, colour, tint, byAlpha, halo);
        clearImageRows (std::max (shownTop, to + 1), shownBottom);
    }
    shownTop = from;
    shownBottom = to;

    if (! run.isEmpty())
        changed.addWithoutMerging (run);
    return changed;
}

void Light::draw (juce::Graphics& g) const
{
    // Every row outside the written band is transparent: drawing the band alone draws the
    // whole image, at the cost of the band.
    if (shownTop > shownBottom || g.isClipEmpty())
        return;

    // A buffer pixel is a display pixel: drawn at the nearest whole pixel, the image is copied
    // rather than resampled (the area's origin may fall between pixels on a scaled window).
    juce::Graphics::ScopedSaveState saved (g);
    if (onPixels)
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    const auto band = image.getClippedImage ({ 0, shownTop, width, shownBottom - shownTop + 1 });
    const auto placed = juce::AffineTransform::translation (0.0f, (float) shownTop).scaled (1.0f / scale).translated (area.getX(), area.getY());
    // An opaque image laid on whole pixels is copied row by row, the renderer's very pixels
    // without its pixel-at-a-time walk; anything else is drawn.
    if (onPixels && blank.getAlpha() == 255 && vuro::compat::copyOpaqueImage (g, band, placed))
        return;
    g.drawImageTransformed (band, placed);
}

juce::Rectangle<int> Light::getCoveredArea() const noexcept
{
    if (! onPixels || shownTop > shownBottom || ! image.isValid() || blank.getAlpha() != 255)
        return {};
    const auto band = toArea ({ 0, shownTop, width, shownBottom - shownTop + 1 });
    const auto inner = juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (band.getX()), (int) std::ceil (band.getY()),
                                                                 (int) std::floor (band.getRight()), (int) std::floor (band.getBottom()));
    return inner.isEmpty() ? juce::Rectangle<int>() : inner;
}

juce::Rectangle<float> Light::toArea (juce::Rectangle<int> pixels) const noexcept
{
    return { area.getX() + (float) pixels.getX() / scale, area.getY() + (float) pixels.getY() / scale,
             (float) pixels.getWidth() / scale, (float) pixels.getHeight() / scale };
}
} // namespace vuro::anima
