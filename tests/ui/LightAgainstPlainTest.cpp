/*
 * Draws the same frames into a `Light` and into a slow reference, and demands that each composed
 * pixel be identical. A `Scenario` supplies a draw function that begins the frame, adds lines
 * through `Both` and returns the `Look` to compose with; `Both::composeMatches` then composes both
 * sides and compares them. One `Both` lives through all frames of a scenario, so whatever `Light`
 * carries over from earlier frames is put to the test, while the reference starts from zero at
 * each begin. The order within a frame matters: begin, then occlusion, then lines, then compose.
 */
#include "support/gui/GuiHarness.h"
#include "ui/look/Light.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using vuro::anima::Light;

namespace
{
/** The glow written the slow, plain way, one pixel at a time: the light summed per pixel in
    call order, the halo gathered and blurred over the whole cell grid, and every pixel toned
    anew each frame. Nothing is kept from frame to frame, nothing skipped, so it is the measure
    for a Light whose rows, cells and runs are kept and skipped. */
struct PlainLight
{
    // Multiplies the halo before it is added to the light; at 0.001 or below there is no halo at
    // all.
    float glowAmount = 0.0f;
    // An opaque colour fills the blank pixels and lies beneath the glow; any other leaves the
    // image transparent.
    juce::Colour ground;
    // For each column, the y from which light is dropped. Columns beyond the end of the vector are
    // open.
    std::vector<float> occlusion;   // set after begin, as a Light's owner does
    int width = 0, height = 0;
    std::vector<float> sums;   // R, G, B, A per pixel
    // First and last row that took light. Top greater than bottom means none did, which is how
    // begin leaves them.
    int litTop = 0, litBottom = -1;

    // Sizes the buffer and clears it. The scale is held to 1..2, so 0.85 acts as 1, and 134.7 x
    // 61.2 at 1.5 becomes 202 x 92 pixels. Only the area's size is used, not its origin. Occlusion
    // is emptied here, so columns set before begin would be lost.
    void begin (float physical, juce::Rectangle<float> area)
    {
        const float s = std::isfinite (physical) ? std::clamp (physical, 1.0f, 2.0f) : 1.0f;
        const auto pixels = [s] (float length) {
            const float n = std::round (length * s);
            // Converting a NaN or infinite float to int is undefined, so the check has to come
            // before the cast; such a length becomes one pixel.
            return std::isfinite (n) ? (int) std::clamp (n, 1.0f, 16384.0f) : 1;
        };
        width = pixels (area.getWidth());
        height = pixels (area.getHeight());
        sums.assign ((size_t) width * (size_t) height * 4, 0.0f);
        litTop = height;
        litBottom = -1;
        occlusion.clear();
    }

    const float* sumAt (int x, int y) const { return sums.data() + ((size_t) y * (size_t) width + (size_t) x) * 4; }

    // Adds the share k of a light to one pixel. Written as a negated range test, the bounds check
    // also turns away a NaN coordinate. A share of zero leaves the lit rows as they are, so a line
    // lying exactly on row 20 doesn't mark row 21.
    void add (float x, float y, float k, const float light[4])
    {
        if (! (x >= 0.0f && x < (float) width && y >= 0.0f && y < (float) height) || k <= 0.0f)
            return;
        const int px = (int) x, py = (int) y;
        // Callers pass whole coordinates, so an edge at 30.5 keeps row 30 and drops row 31.
        if ((size_t) px < occlusion.size() && y >= occlusion[(size_t) px])
            return;
        float* p = sums.data() + ((size_t) py * (size_t) width + (size_t) px) * 4;
        for (int c = 0; c < 4; ++c)
            p[c] += k * light[c];
        litTop = std::min (litTop, py);
        litBottom = std::max (litBottom, py);
    }

    // Walks the longer axis one whole coordinate at a time and splits the light between the two
    // nearest pixels across it. A level line at y = 10.25 gives row 10 a share of 0.75 and row 11
    // a share of 0.25. Both ends are included, so two segments meeting on a whole column both
    // light it. A zero-length line lights its column if x is whole, and nothing if x is, say, 2.5.
    void line (float x0, float y0, float x1, float y1, float r, float g, float b, float a)
    {
        // One bad value drops the whole line, colour included, before it can spread into the sums.
        for (const float v : { x0, y0, x1, y1, r, g, b, a })
            if (! std::isfinite (v))
                return;
        const float light[4] = { r, g, b, a };
        const bool steep = std::abs (x1 - x0) < std::abs (y1 - y0);
        float ua = steep ? y0 : x0, va = steep ? x0 : y0, ub = steep ? y1 : x1, vb = steep ? x1 : y1;
        if (ub < ua)
        {
            std::swap (ua, ub);
            std::swap (va, vb);
        }
        const float du = ub - ua;
        const float m = du != 0.0f ? (vb - va) / du : 0.0f;
        // A sloped line covers more length per step than a level one; this factor makes up for it.
        // At 45 degrees it is about 1.414.
        const float weight = std::sqrt (1.0f + m * m);
        // Together with the start at 0 or later, this bounds the loop by the buffer, however far
        // away a finite end point lies. Positions across the axis are left for `add` to check.
        const float last = std::min (std::floor (ub), (float) ((steep ? height : width) - 1));
        for (float u = std::max (std::ceil (ua), 0.0f); u <= last; u += 1.0f)
        {
            const float v = va + (u - ua) * m;
            const float vf = std::floor (v);
            const float f = v - vf;
            const auto at = [&] (float across, float k) { steep ? add (across, u, k, light) : add (u, across, k, light); };
            at (vf, (1.0f - f) * weight);
            at (vf + 1.0f, f * weight);
        }
    }

    /** One three-tap pass over a grid of cells (4 floats each), along its rows or its columns. */
    static std::vector<float> blurred (const std::vector<float>& in, int cellsWide, int cellsHigh, bool alongRows, float gain)
    {
        // Written to a separate grid, so each cell reads its neighbours as they were before the
        // pass.
        std::vector<float> out (in.size());
        const auto at = [&] (int cx, int cy, int k) { return in[((size_t) cy * (size_t) cellsWide + (size_t) cx) * 4 + (size_t) k]; };
        for (int cy = 0; cy < cellsHigh; ++cy)
            for (int cx = 0; cx < cellsWide; ++cx)
                for (int k = 0; k < 4; ++k)
                {
                    // At the border the missing neighbour is replaced by the cell itself, so an
                    // edge cell becomes (3 * own + inner neighbour) / 4, times the gain.
                    const float before = alongRows ? at (std::max (cx - 1, 0), cy, k) : at (cx, std::max (cy - 1, 0), k);
                    const float after = alongRows ? at (std::min (cx + 1, cellsWide - 1), cy, k) : at (cx, std::min (cy + 1, cellsHigh - 1), k);
                    // Float addition depends on its order, so rearranging this sum could shift a
                    // composed byte and fail the comparison.
                    out[((size_t) cy * (size_t) cellsWide + (size_t) cx) * 4 + (size_t) k] = (2.0f * at (cx, cy, k) + before + after) * 0.25f * gain;
                }
        return out;
    }

    // Sums the light into cells of 4 x 4 pixels, then blurs along rows and columns twice. Cell
    // counts round up: 203 columns give 51 cells, the last holding only 3. Pixels whose alpha sum
    // is zero add nothing, even if they hold colour.
    std::vector<float> halo() const
    {
        const int cellsWide = (width + 3) / 4, cellsHigh = (height + 3) / 4;
        std::vector<float> cells ((size_t) cellsWide * (size_t) cellsHigh * 4, 0.0f);
        for (int cy = 0; cy < cellsHigh; ++cy)
            for (int cx = 0; cx < cellsWide; ++cx)
                for (int y = cy * 4; y < std::min (cy * 4 + 4, height); ++y)
                    for (int x = cx * 4; x < std::min (cx * 4 + 4, width); ++x)
                        if (const float* p = sumAt (x, y); p[3] > 0.0f)
                            for (int k = 0; k < 4; ++k)
                                cells[((size_t) cy * (size_t) cellsWide + (size_t) cx) * 4 + (size_t) k] += p[k];
        // The sixteenth turns a cell's sum into an average over 16 pixels, and a cell cut short is
        // divided by 16 as well. The two gains of 1.6 then lift an evenly lit area to 2.56 times
        // its light.
        cells = blurred (cells, cellsWide, cellsHigh, true, 1.0f / 16.0f);
        cells = blurred (cells, cellsWide, cellsHigh, false, 1.6f);
        cells = blurred (cells, cellsWide, cellsHigh, true, 1.0f);
        return blurred (cells, cellsWide, cellsHigh, false, 1.6f);
    }

    // Truncates instead of rounding: 0.5 gives 127.
    static juce::uint8 channel (float v) { return (juce::uint8) (std::clamp (v, 0.0f, 1.0f) * 255.0f); }

    // Turns summed light into a premultiplied pixel. By alpha, the strength v is the alpha sum and
    // the colour is divided by it first: red 0.8 at alpha 0.5 is capped at 1 and comes out as 0.5.
    // Otherwise v is the brightest channel. With tint, the light's own colour gives way to
    // `colour` scaled by v; the alpha of `colour` is not read.
    static juce::PixelARGB toned (const float t[4], juce::Colour colour, bool tint, bool byAlpha, juce::PixelARGB blank)
    {
        const float tone[3] = { colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue() };
        float v = 0.0f, rgb[3];
        if (byAlpha)
        {
            v = std::min (t[3], 1.0f);
            // The fixed factor keeps a vanishing alpha from dividing by zero.
            const float k = t[3] > 0.0001f ? 1.0f / t[3] : 10000.0f;
            for (int c = 0; c < 3; ++c)
                rgb[c] = tint ? v * tone[c] : v * std::min (t[c] * k, 1.0f);
        }
        else
        {
            for (int c = 0; c < 3; ++c)
                v = std::max (v, std::min (t[c], 1.0f));
            for (int c = 0; c < 3; ++c)
                rgb[c] = tint ? v * tone[c] : std::min (t[c], 1.0f);
        }
        if (v <= 0.002f)
            return blank;
        const int alpha = channel (v);
        // Over an opaque ground, each channel gets what the ground leaves beneath this alpha.
        const auto over = [&] (int c, juce::uint8 under) { return blank.getAlpha() == 255 ? c + ((under * (256 - alpha)) >> 8) : c; };
        // No channel exceeds alpha under either rule, so these sums stay within 255 and the casts
        // don't wrap. With alpha 127 over a ground channel of 16, the ground adds (16 * 129) >> 8
        // = 8, and alpha becomes 127 + 128 = 255.
        juce::PixelARGB pixel;
        pixel.setARGB ((juce::uint8) over (alpha, 255), (juce::uint8) over (channel (rgb[0]), blank.getRed()),
                       (juce::uint8) over (channel (rgb[1]), blank.getGreen()), (juce::uint8) over (channel (rgb[2]), blank.getBlue()));
        return pixel;
    }

    std::vector<juce::PixelARGB> compose (juce::Colour colour, bool tint, bool byAlpha) const
    {
        juce::PixelARGB blank;
        blank.setARGB (0, 0, 0, 0);
        if (ground.isOpaque())
            blank = ground.getPixelARGB();
        std::vector<juce::PixelARGB> image ((size_t) width * (size_t) height, blank);
        const bool haloOn = glowAmount > 0.001f && litTop <= litBottom;
        const auto cells = haloOn ? halo() : std::vector<float>();
        // Two blur passes each way carry light two cells out. A lit row 20 sits in the cell of
        // rows 20 to 23, so its halo ends at row 31, 11 rows further down; 12 covers that.
        const int margin = haloOn ? 12 : 0;
        for (int y = std::max (litTop - margin, 0); y <= std::min (litBottom + margin, height - 1); ++y)
            for (int x = 0; x < width; ++x)
            {
                const float* s = sumAt (x, y);
                float h[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
                bool haloLit = false;
                if (haloOn)
                {
                    const float* c = cells.data() + ((size_t) (y / 4) * (size_t) ((width + 3) / 4) + (size_t) (x / 4)) * 4;
                    // The floor is tested on the cell's alpha before glowAmount scales it, so a
                    // weaker glow doesn't change which cells count as lit.
                    haloLit = c[3] > 0.004f;
                    for (int k = 0; k < 4; ++k)
                        h[k] = glowAmount * c[k];
                }
                const float t[4] = { s[0] + h[0], s[1] + h[1], s[2] + h[2], s[3] + h[3] };
                auto& out = image[(size_t) y * (size_t) width + (size_t) x];
                // Three cases: an unlit pixel shows the halo or stays blank, a lit one shows light
                // plus halo, and one whose alpha is 0.002 or less shows only where the halo is
                // lit. Colour alone is not enough.
                if (s[0] == 0.0f && s[1] == 0.0f && s[2] == 0.0f && s[3] == 0.0f)
                    out = haloLit ? toned (h, colour, tint, byAlpha, blank) : blank;   // the halo alone
                else if (s[3] > 0.002f || haloLit)
                    out = toned (t, colour, tint, byAlpha, blank);
            }
        return image;
    }
};

/** A Light and the plain one, fed the same calls. */
struct Both
{
    Light light;
    PlainLight plain;
    // A member, so the columns stay alive after `occlude` returns and until the next call replaces
    // them.
    std::vector<float> blocked;
    int frame = 0;

    // Glow and ground are set on both sides before begin, so a frame never starts with the two
    // disagreeing.
    void begin (float glowAmount, juce::Colour ground, float physical, juce::Rectangle<float> area)
    {
        light.glowAmount = plain.glowAmount = glowAmount;
        light.ground = plain.ground = ground;
        light.begin (physical, area);
        plain.begin (physical, area);
    }
    void occlude (std::vector<float> columns)
    {
        blocked = std::move (columns);
        light.occlusion = blocked;
        plain.occlusion = blocked;
    }
    void line (float x0, float y0, float x1, float y1, float r, float g, float b, float a)
    {
        light.line (x0, y0, x1, y1, r, g, b, a);
        plain.line (x0, y0, x1, y1, r, g, b, a);
    }
    ::testing::AssertionResult composeMatches (juce::Colour colour, bool tint, bool byAlpha)
    {
        light.compose (colour, tint, byAlpha);
        const auto expected = plain.compose (colour, tint, byAlpha);
        const auto& image = light.getImage();
        // Sizes are compared first because the loop below indexes both images by the plain one's
        // size.
        if (image.getWidth() != plain.width || image.getHeight() != plain.height)
            return ::testing::AssertionFailure() << "frame " << frame << ": image " << image.getWidth() << " x " << image.getHeight()
                                                 << ", expected " << plain.width << " x " << plain.height;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < plain.height; ++y)
            for (int x = 0; x < plain.width; ++x)
            {
                // This cast relies on the image being in ARGB format. All four channels are
                // compared at once, and the first pixel that differs ends the search.
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
                const auto& e = expected[(size_t) y * (size_t) plain.width + (size_t) x];
                if (p->getNativeARGB() != e.getNativeARGB())
                    return ::testing::AssertionFailure()
                           << "frame " << frame << ", pixel (" << x << ", " << y << ") of " << plain.width << " x " << plain.height << ": ARGB ("
                           << (int) p->getAlpha() << ", " << (int) p->getRed() << ", " << (int) p->getGreen() << ", " << (int) p->getBlue()
                           << "), expected (" << (int) e.getAlpha() << ", " << (int) e.getRed() << ", " << (int) e.getGreen() << ", "
                           << (int) e.getBlue() << ")";
            }
        return ::testing::AssertionSuccess();
    }
};

struct Look
{
    juce::Colour colour;
    bool tint, byAlpha;
};

struct Scenario
{
    const char* name;
    // Logical size; begin multiplies it by the clamped scale to get pixels.
    float width, height, scale;
    juce::Colour ground;
    int frames;
    /** Begins frame `f`, adds its light, and says how to compose it. */
    Look (*draw) (Both&, const Scenario&, int f, juce::Random&);
};

const juce::Colour darkGround (0xff101418);
constexpr float pi = juce::MathConstants<float>::pi;

/** A quiet scope: eight level traces swaying by under a pixel, a few still on each frame,
    under a fixed arc, with now and then dots on one trace at whole columns. */
Look quietMelt (Both& both, const Scenario& s, int f, juce::Random&)
{
    // The origin is off zero on purpose: the reference ignores it, so it must not move the
    // picture.
    both.begin (0.45f, s.ground, s.scale, { 3.25f, 7.5f, s.width, s.height });
    const float w = (float) both.plain.width, h = (float) both.plain.height;
    for (int i = 0; i < 8; ++i)
    {
        // The integer division moves a trace only every third frame, and adding i staggers them,
        // so two or three of the eight change at a time while the rest hold still.
        const float y = h * (0.35f + 0.075f * (float) i) + 0.6f * std::sin (0.9f * (float) i + 0.4f * (float) ((f + i) / 3));
        both.line (0.0f, y, w, y, 0.25f, 0.6f, 0.5f, 0.55f);
    }
    for (int k = 0; k < 40; ++k)
    {
        // Half a sine wave from 0.1 w to 0.9 w, independent of f, so the arc gives the same light
        // in each frame.
        const auto at = [&] (int j) { return std::pair (w * (0.1f + 0.02f * (float) j), h * 0.3f - h * 0.25f * std::sin (pi * (float) j / 40.0f)); };
        const auto [xa, ya] = at (k);
        const auto [xb, yb] = at (k + 1);
        both.line (xa, ya, xb, yb, 0.7f, 0.4f, 0.2f, 0.8f);
    }
    if (f % 4 == 1)
    {
        // Must stay the same formula as for trace 5 above, or the dots would no longer fall on
        // that trace's rows. The columns include the first, the last and the start of a cell.
        const float y = h * (0.35f + 0.075f * 5.0f) + 0.6f * std::sin (0.9f * 5.0f + 0.4f * (float) ((f + 5) / 3));
        for (const float x : { 0.0f, 4.0f, 5.0f, 17.0f, std::floor (w) - 1.0f })
            both.line (x, y, x, y, 0.9f, 0.9f, 0.9f, 1.0f);
    }
    return { juce::Colour (0xff58e0b0), false, false };
}

/** Polylines of many short segments at random slopes, some leaving the buffer, some with a
    coordinate that is not a number. */
Look loudTraces (Both& both, const Scenario& s, int f, juce::Random& random)
{
    both.begin (f % 10 < 7 ? 0.45f : 0.0f, s.ground, s.scale, { 0.0f, 0.0f, s.width, s.height });
    const float w = (float) both.plain.width, h = (float) both.plain.height;
    // The first two drop their line altogether. The last two are finite, so the line goes ahead
    // and has to be clipped.
    const float odd[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0e30f, 3.0e38f };
    for (int trace = 0; trace < 3; ++trace)
    {
        float x = -8.0f + 6.0f * random.nextFloat(), y = h * random.nextFloat();
        while (x < w + 8.0f)
        {
            const float dx = 0.2f + 3.0f * random.nextFloat();
            // One segment in four may slope by up to 15 either way, which takes the steep path;
            // the others stay within 0.5.
            const float slope = random.nextInt (4) == 0 ? 30.0f * (random.nextFloat() - 0.5f) : random.nextFloat() - 0.5f;
            float nx = x + dx, ny = std::clamp (y + slope * dx, -20.0f, h + 20.0f);
            if (random.nextInt (60) == 0)
                (random.nextBool() ? nx : ny) = odd[random.nextInt (4)];
            both.line (x, y, nx, ny, 0.3f + 0.5f * random.nextFloat(), 0.5f, 0.9f * random.nextFloat(), 0.7f);
            // After an odd coordinate the trace resumes from an ordinary point. x has to grow each
            // time round, or the loop might not end.
            x = std::isfinite (nx) && std::abs (nx) < 1.0e6f ? nx : x + dx;
            y = std::isfinite (ny) && std::abs (ny) < 1.0e6f ? ny : h * 0.5f;
        }
    }
    return { juce::Colour (0xffc08040), f % 2 == 0, f % 3 == 0 };
}

/** Level spans with single-pixel dots inside them and a further span over part of them, on
    the same rows; the row changes only every few frames, and now and then the halo is off. */
Look spansAndDots (Both& both, const Scenario& s, int f, juce::Random&)
{
    both.begin (f % 5 == 4 ? 0.0f : 0.45f, s.ground, s.scale, { 0.0f, 0.0f, s.width, s.height });
    const float w = (float) both.plain.width;
    // Holds for five frames, then steps through 20, 20.375, 20.75 and 21.125. At exactly 20 a
    // single row is lit; at the others, two.
    const float y = 20.0f + (float) ((f / 5) % 4) * 0.375f;
    both.line (2.0f, y, w - 3.0f, y, 0.2f, 0.4f, 0.3f, 0.3f);
    // The dots shift through three positions from frame to frame while the span under them stays
    // put.
    for (int x = 5 + f % 3; x < (int) w - 5; x += 11)
        both.line ((float) x, y, (float) x, y, 0.6f, 0.2f, 0.2f, 0.5f);
    both.line (91.0f, y, 91.0f, y, 0.0f, 0.0f, 0.0f, 0.3f);   // a cell's last pixel lit in its alpha alone
    both.line (w * 0.3f, y, w * 0.3f + 37.5f, y, 0.1f, 0.1f, 0.5f, 0.2f);
    both.line (10.0f, 40.0f, 90.0f, 40.0f, 0.001f, 0.001f, 0.001f, 0.001f);   // too faint to show, but a halo
    // This dot's alpha of 0.3 averages to 0.01875 over its cell and blurs to about 0.0068, above
    // the halo floor of 0.004. With the halo on, the faint row above can show near the dot, and
    // vanishes again when the dot goes.
    if (f % 6 < 3)
        both.line (16.0f, 41.5f, 16.0f, 41.5f, 0.3f, 0.3f, 0.3f, 0.3f);
    both.line (120.0f, 50.0f, 120.0f, 50.0f, 0.5f, 0.5f, 0.5f, 0.002f);   // alpha at the floor, colour above it
    return { juce::Colour (0xffe0e0ff), f % 8 >= 4, (f / 2) % 2 == 0 };
}

/** Occlusion set after begin: level lines and slanted ones cross its edge. */
Look occluded (Both& both, const Scenario& s, int f, juce::Random&)
{
    both.begin (0.45f, s.ground, s.scale, { 0.0f, 0.0f, s.width, s.height });
    const int w = both.plain.width, h = both.plain.height;
    std::vector<float> columns ((size_t) w * 3 / 4);   // columns past its end are not occluded
    // The edge waves 8 rows either side of the middle and moves only every fourth frame.
    for (size_t x = 0; x < columns.size(); ++x)
        columns[x] = (float) h * 0.5f + 8.0f * std::sin ((float) x * 0.1f + 0.05f * (float) (f / 4));
    both.occlude (std::move (columns));
    for (int i = 0; i < 5; ++i)
    {
        const float y = (float) h * (0.35f + 0.06f * (float) i) + 0.3f * std::sin ((float) (f / 2 + i));
        both.line (0.0f, y, (float) w - 1.0f, y, 0.3f, 0.7f, 0.4f, 0.6f);
    }
    // The first line is wider than it is high and is walked by columns; the second is steep and is
    // walked by rows, so both meet the edge.
    both.line (0.0f, 0.0f, (float) w, (float) h, 0.8f, 0.3f, 0.3f, 0.8f);
    both.line ((float) w * 0.5f, 0.0f, (float) w * 0.55f, (float) h, 0.8f, 0.8f, 0.3f, 0.8f);
    return { juce::Colour (0xff80ff80), false, f % 2 == 1 };
}

/** Colour, rule, halo amount and ground changing between frames, the area now and then
    resized, and frames with no light at all. */
Look changing (Both& both, const Scenario& s, int f, juce::Random& random)
{
    // Each amount holds for six frames. 0.001 is not above the threshold, so it counts as no halo.
    const float amounts[] = { 0.45f, 0.45f, 0.0f, 0.9f, 0.001f, 0.2f };
    const float grow = (float) ((f / 20) % 3) * 13.0f;
    both.begin (amounts[(f / 6) % 6], (f / 35) % 2 == 0 ? s.ground : juce::Colours::transparentBlack, s.scale,
                { 0.0f, 0.0f, s.width + grow, s.height + grow * 0.5f });
    const float w = (float) both.plain.width, h = (float) both.plain.height;
    // Every seventh frame adds nothing, so light left over from the frame before would show up.
    if (f % 7 != 3)
        for (int i = 0; i < 3; ++i)
        {
            const float y = h * (0.3f + 0.2f * (float) i) + 0.5f * std::sin ((float) (f / 3));
            both.line (0.0f, y, w, y, 0.4f, 0.5f, 0.7f, 0.6f);
            both.line (w * random.nextFloat(), h * random.nextFloat(), w * random.nextFloat(), h * random.nextFloat(), 0.9f, 0.6f, 0.1f, 0.9f);
        }
    const juce::Colour colours[] = { juce::Colour (0xff40c0ff), juce::Colour (0xffffa030), juce::Colour (0x80ffffff) };
    // Colour, tint and rule change at different intervals, so they switch sometimes alone and
    // sometimes together, also while the light stays much the same.
    return { colours[(f / 4) % 3], (f / 2) % 2 == 0, (f / 9) % 2 == 1 };
}

// Widths of 200 and 203 decide whether the last cell in a row is whole or 3 pixels wide. Scale
// 0.85 checks the lower clamp, 1.5 a real enlargement with rounding.
const Scenario scenarios[] = {
    { "quiet melt, whole cells, dark ground", 200.0f, 121.0f, 1.0f, darkGround, 120, quietMelt },
    { "quiet melt, a last cell cut short, dark ground", 203.0f, 97.0f, 1.0f, darkGround, 120, quietMelt },
    { "quiet melt, whole cells, transparent", 200.0f, 121.0f, 1.0f, juce::Colour(), 120, quietMelt },
    { "quiet melt, a last cell cut short, transparent", 203.0f, 97.0f, 1.0f, juce::Colour(), 120, quietMelt },
    { "quiet melt at scale 0.85", 180.6f, 101.3f, 0.85f, darkGround, 80, quietMelt },
    { "quiet melt at scale 1.5", 134.7f, 61.2f, 1.5f, juce::Colour(), 80, quietMelt },
    { "loud traces, dark ground", 203.0f, 83.0f, 1.0f, darkGround, 100, loudTraces },
    { "loud traces at scale 1.5, transparent", 121.3f, 57.9f, 1.5f, juce::Colour(), 60, loudTraces },
    { "spans and dots, dark ground", 150.0f, 61.0f, 1.0f, darkGround, 80, spansAndDots },
    { "spans and dots, transparent", 147.0f, 61.0f, 1.0f, juce::Colour(), 80, spansAndDots },
    { "occlusion, dark ground", 161.0f, 75.0f, 1.0f, darkGround, 60, occluded },
    { "changing rules and sizes", 143.0f, 69.0f, 1.0f, darkGround, 150, changing },
    { "changing rules and sizes at scale 0.85", 143.0f, 69.0f, 0.85f, darkGround, 100, changing },
};

class LightAgainstPlainTest : public vt::test::GuiFixture
{
};

TEST_F (LightAgainstPlainTest, EveryFrameMatchesThePlainComposeByteForByte)
{
    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE (scenario.name);
        Both both;
        // A fixed seed, started afresh for each scenario, makes a failing frame repeatable and
        // independent of the scenarios before it.
        juce::Random random (1234);
        for (both.frame = 0; both.frame < scenario.frames; ++both.frame)
        {
            const Look look = scenario.draw (both, scenario, both.frame, random);
            const auto matches = both.composeMatches (look.colour, look.tint, look.byAlpha);
            EXPECT_TRUE (matches);
            // Stops this scenario at its first bad frame, so one fault isn't reported again for
            // the frames after it; the next scenario still runs.
            if (! matches)
                break;
        }
    }
}
} // namespace
