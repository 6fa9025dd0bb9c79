#include "support/gui/GuiHarness.h"
#include "ui/look/Light.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using vuro::anima::Light;

namespace
{
/** A scratch context of the given size at pixel scale `scale`. */
struct Canvas
{
    explicit Canvas (int w = 64, int h = 48, float scale = 1.0f) : image (juce::Image::ARGB, w, h, true), g (image)
    {
        g.addTransform (juce::AffineTransform::scale (scale));
    }
    juce::Image image;
    juce::Graphics g;
};

/** The light in every pixel's alpha, added up. */
float totalAlpha (const Light& light)
{
    float total = 0.0f;
    for (int y = 0; y < light.getHeight(); ++y)
        for (int x = 0; x < light.getWidth(); ++x)
            total += light.sumAt (x, y)[3];
    return total;
}

/** A premultiplied pixel of the light's own image, as stored. */
struct Stored
{
    int a, r, g, b;
};

Stored stored (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto* p = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
    return { p->getAlpha(), p->getRed(), p->getGreen(), p->getBlue() };
}

::testing::AssertionResult storedNear (Stored s, Stored e, int tolerance = 1)
{
    if (std::abs (s.a - e.a) <= tolerance && std::abs (s.r - e.r) <= tolerance && std::abs (s.g - e.g) <= tolerance
        && std::abs (s.b - e.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "stored (" << s.a << ", " << s.r << ", " << s.g << ", " << s.b
                                         << "), expected (" << e.a << ", " << e.r << ", " << e.g << ", " << e.b << ")";
}

/** How many pixels of two images of one size differ in any stored byte. */
int pixelsDiffering (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += storedNear (stored (a, x, y), stored (b, x, y), 0) ? 0 : 1;
    return differing;
}

class LightTest : public vt::test::GuiFixture
{
};

TEST_F (LightTest, LinesShareTheirLightBetweenTheTwoPixelsTheyFallBetween)
{
    const float root2 = std::sqrt (2.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Probe
    {
        int x, y;
        float alpha;
    };
    const struct
    {
        const char* what;
        float x0, y0, x1, y1;
        float total;
        std::vector<Probe> probes;
    } cases[] = {
        { "flat inside one column gap", 3.2f, 5.0f, 3.8f, 5.0f, 0.0f, {} },
        { "horizontal on a row", 2.0f, 10.0f, 6.0f, 10.0f, 5.0f, { { 2, 10, 1.0f }, { 6, 10, 1.0f }, { 4, 11, 0.0f }, { 7, 10, 0.0f } } },
        { "horizontal between rows", 2.0f, 10.5f, 6.0f, 10.5f, 5.0f, { { 4, 10, 0.5f }, { 4, 11, 0.5f } } },
        { "ends in either order", 6.0f, 10.5f, 2.0f, 10.5f, 5.0f, { { 4, 10, 0.5f }, { 4, 11, 0.5f } } },
        { "diagonal at 45 degrees", 2.0f, 2.0f, 8.0f, 8.0f, 7.0f * root2, { { 5, 5, root2 }, { 5, 6, 0.0f } } },
        { "steep between columns", 7.25f, 3.0f, 7.25f, 9.0f, 7.0f, { { 7, 5, 0.75f }, { 8, 5, 0.25f } } },
        { "wholly left of the buffer", -5.0f, 4.0f, -0.5f, 4.0f, 0.0f, { { 0, 4, 0.0f } } },
        { "wholly above the buffer", 3.0f, -9.0f, 3.5f, -0.5f, 0.0f, { { 3, 0, 0.0f } } },
        { "wholly right of the buffer", 64.5f, 4.0f, 70.0f, 4.0f, 0.0f, {} },
        { "partly outside", -3.0f, 4.0f, 2.0f, 4.0f, 3.0f, { { 0, 4, 1.0f }, { 2, 4, 1.0f } } },
        { "above the top row", 2.0f, -0.5f, 6.0f, -0.5f, 2.5f, { { 4, 0, 0.5f } } },
        { "not a number", nan, 4.0f, 6.0f, 4.0f, 0.0f, {} },
        { "an endless end", 0.0f, 4.0f, std::numeric_limits<float>::infinity(), 4.0f, 0.0f, {} },
    };

    Canvas canvas;
    Light light;
    for (const auto& c : cases)
    {
        light.begin (canvas.g, { 0.0f, 0.0f, 64.0f, 48.0f });
        light.line (c.x0, c.y0, c.x1, c.y1, 1.0f, 1.0f, 1.0f, 1.0f);
        EXPECT_NEAR (totalAlpha (light), c.total, 1.0e-4f) << c.what;
        for (const auto& p : c.probes)
            EXPECT_NEAR (light.sumAt (p.x, p.y)[3], p.alpha, 1.0e-5f) << c.what << " at " << p.x << ", " << p.y;
    }
}

TEST_F (LightTest, ALevelLineLightsItsTwoRowsAsTheWalkOverItsColumnsWould)
{
    // The walk the line's documentation describes, written out pixel by pixel: every whole
    // column from the left end to the right one inside the buffer, its light shared between
    // the row above the line's height and the one below; a pixel added to only with light.
    // A level line's sums must be these, bit for bit.
    constexpr int w = 40, h = 30;
    const auto walk = [] (float x0, float x1, float y, const float rgba[4]) {
        std::vector<float> sums ((size_t) (w * h * 4), 0.0f);
        const float vf = std::floor (y), f = y - vf;
        for (float u = std::max (std::ceil (std::min (x0, x1)), 0.0f); u <= std::min (std::floor (std::max (x0, x1)), (float) (w - 1)); u += 1.0f)
            for (const auto& [row, k] : { std::pair { (int) vf, 1.0f - f }, std::pair { (int) vf + 1, f } })
                if (k > 0.0f && row >= 0 && row < h)
                    for (int c = 0; c < 4; ++c)
                        sums[(size_t) ((row * w + (int) u) * 4 + c)] += k * rgba[c];
        return sums;
    };

    const float rgba[4] = { 0.7f, 0.3f, 0.11f, 0.9f };
    const struct
    {
        const char* what;
        float x0, x1, y;
    } cases[] = {
        { "between rows", 2.3f, 31.7f, 10.37f }, { "on a row", 0.0f, 39.0f, 12.0f },
        { "ends on whole columns", 4.0f, 9.0f, 3.5f }, { "right to left", 30.2f, 5.9f, 7.81f },
        { "past both sides", -6.5f, 52.0f, 20.2f }, { "half above the top row", 3.0f, 20.0f, -0.4f },
        { "half below the bottom row", 3.0f, 20.0f, 29.6f }, { "wholly below", 3.0f, 20.0f, 30.0f },
        { "one column", 17.0f, 17.0f, 5.25f }, { "between two columns", 17.2f, 17.8f, 5.25f },
    };

    Canvas canvas (w, h);
    Light light;
    for (const auto& c : cases)
    {
        light.begin (canvas.g, { 0.0f, 0.0f, (float) w, (float) h });
        light.line (c.x0, c.y, c.x1, c.y, rgba[0], rgba[1], rgba[2], rgba[3]);
        // Added twice over the same pixels, the light must also accumulate as the walk's.
        light.line (c.x0, c.y, c.x1, c.y, rgba[0], rgba[1], rgba[2], rgba[3]);
        auto expected = walk (c.x0, c.x1, c.y, rgba);
        const auto again = walk (c.x0, c.x1, c.y, rgba);
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] += again[i];

        int wrong = 0, top = h, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto sum = light.sumAt (x, y);
                bool any = false;
                for (int k = 0; k < 4; ++k)
                {
                    wrong += sum[(size_t) k] == expected[(size_t) ((y * w + x) * 4 + k)] ? 0 : 1;
                    any = any || sum[(size_t) k] != 0.0f;
                }
                if (any)
                    top = std::min (top, y), bottom = std::max (bottom, y);
            }
        EXPECT_EQ (wrong, 0) << c.what;
        EXPECT_EQ (light.getDirtyTop(), top) << c.what;
        EXPECT_EQ (light.getDirtyBottom(), bottom) << c.what;
    }
}

TEST_F (LightTest, LightIsCarriedPerChannelAndAccumulates)
{
    Canvas canvas;
    Light light;
    light.begin (canvas.g, { 0.0f, 0.0f, 64.0f, 48.0f });
    light.line (0.0f, 20.0f, 10.0f, 20.0f, 0.5f, 0.25f, 2.0f, 0.75f);
    light.line (5.0f, 20.0f, 10.0f, 20.0f, 0.5f, 0.25f, 2.0f, 0.75f);

    const auto once = light.sumAt (2, 20), twice = light.sumAt (7, 20);
    EXPECT_FLOAT_EQ (once[0], 0.5f);
    EXPECT_FLOAT_EQ (once[1], 0.25f);
    EXPECT_FLOAT_EQ (once[2], 2.0f);
    EXPECT_FLOAT_EQ (once[3], 0.75f);
    EXPECT_FLOAT_EQ (twice[2], 4.0f);
    EXPECT_EQ (light.getDirtyTop(), 20);
    EXPECT_EQ (light.getDirtyBottom(), 20);
}

TEST_F (LightTest, OcclusionStopsLightAtItsRowAndEveryBeginClearsIt)
{
    Canvas canvas;
    Light light;
    std::vector<float> ceiling (64, 100.0f);
    ceiling[4] = 10.0f;

    light.begin (canvas.g, { 0.0f, 0.0f, 64.0f, 48.0f });
    light.occlusion = ceiling;
    light.line (4.0f, 0.0f, 4.0f, 20.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ (light.sumAt (4, 9)[3], 1.0f);
    EXPECT_FLOAT_EQ (light.sumAt (4, 10)[3], 0.0f);
    EXPECT_FLOAT_EQ (totalAlpha (light), 10.0f);

    // Columns past the caller's array are not occluded.
    std::vector<float> shortRow (2, 0.0f);
    light.begin (canvas.g, { 0.0f, 0.0f, 64.0f, 48.0f });
    light.occlusion = shortRow;
    light.line (1.0f, 5.0f, 3.0f, 5.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ (light.sumAt (1, 5)[3], 0.0f);
    EXPECT_FLOAT_EQ (light.sumAt (2, 5)[3], 1.0f);
    EXPECT_FLOAT_EQ (light.sumAt (3, 5)[3], 1.0f);

    light.begin (canvas.g, { 0.0f, 0.0f, 64.0f, 48.0f });
    EXPECT_TRUE (light.occlusion.empty());
    light.line (4.0f, 0.0f, 4.0f, 20.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ (light.sumAt (4, 15)[3], 1.0f);
}

TEST_F (LightTest, TheBufferFollowsTheAreaAtTheDisplaysPixelScale)
{
    const struct
    {
        float scale;
        juce::Rectangle<float> area;
        float returned;
        int width, height;
    } cases[] = {
        { 1.0f, { 3.0f, 4.0f, 10.4f, 7.5f }, 1.0f, 10, 8 },     // round to nearest, halves up
        { 2.0f, { 3.0f, 4.0f, 10.4f, 7.5f }, 2.0f, 21, 15 },
        { 1.5f, { 0.0f, 0.0f, 10.0f, 10.0f }, 1.5f, 15, 15 },
        { 3.0f, { 0.0f, 0.0f, 10.0f, 10.0f }, 2.0f, 20, 20 },   // capped at 2
        // A window shown smaller than its design keeps the design's pixels.
        { 0.85f, { 2.0f, 2.0f, 688.0f, 100.4f }, 1.0f, 688, 100 },
        { 0.7f, { 0.0f, 0.0f, 10.0f, 10.0f }, 1.0f, 10, 10 },
        { 0.25f, { 0.0f, 0.0f, 10.0f, 10.0f }, 1.0f, 10, 10 },    // never below 1
        { 1.0f, { 5.0f, 5.0f, 0.0f, 0.0f }, 1.0f, 1, 1 },       // an empty area still gives a pixel
    };

    for (const auto& c : cases)
    {
        Canvas canvas (8, 8, c.scale);
        Light light;
        EXPECT_FLOAT_EQ (light.begin (canvas.g, c.area), c.returned) << c.scale;
        EXPECT_EQ (light.getWidth(), c.width) << c.scale;
        EXPECT_EQ (light.getHeight(), c.height) << c.scale;
        EXPECT_EQ (light.getImage().getWidth(), c.width);
        EXPECT_EQ (light.getImage().getHeight(), c.height);
    }
}

TEST_F (LightTest, ShownPixelsFollowTheLightTheTintAndTheAlphaRule)
{
    const juce::Colour tint (200, 100, 50);
    const struct
    {
        const char* what;
        float r, g, b, a;
        bool tint, byAlpha;
        Stored expected;
    } cases[] = {
        { "saturating sums", 2.0f, 0.5f, 0.0f, 1.0f, false, false, { 255, 255, 127, 0 } },
        { "alpha sum decides if a pixel is written", 0.3f, 0.3f, 0.3f, 0.001f, false, false, { 0, 0, 0, 0 } },
        { "strength from the brightest channel", 0.2f, 0.6f, 0.1f, 1.0f, false, false, { 153, 51, 153, 25 } },
        { "tinted, strength from the brightest channel", 0.2f, 0.6f, 0.1f, 1.0f, true, false, { 153, 120, 60, 30 } },
        { "too faint to show", 0.001f, 0.001f, 0.0f, 1.0f, false, false, { 0, 0, 0, 0 } },
        { "by alpha: the light's own hue", 0.5f, 0.25f, 0.0f, 0.5f, false, true, { 127, 127, 63, 0 } },
        { "by alpha: tinted", 0.0f, 0.0f, 0.0f, 0.5f, true, true, { 127, 100, 50, 25 } },
        { "by alpha: saturating", 3.0f, 3.0f, 3.0f, 3.0f, false, true, { 255, 255, 255, 255 } },
        { "by alpha: hue kept above full alpha", 3.0f, 1.5f, 0.0f, 3.0f, false, true, { 255, 255, 127, 0 } },
    };

    Canvas canvas;
    Light light;
    for (const auto& c : cases)
    {
        light.begin (canvas.g, { 0.0f, 0.0f, 64.0f, 48.0f });
        light.line (0.0f, 12.0f, 63.0f, 12.0f, c.r, c.g, c.b, c.a);
        light.show (canvas.g, tint, c.tint, c.byAlpha);
        EXPECT_TRUE (storedNear (stored (light.getImage(), 30, 12), c.expected)) << c.what;
        EXPECT_TRUE (storedNear (stored (light.getImage(), 30, 20), { 0, 0, 0, 0 }, 0)) << c.what;
    }
}

TEST_F (LightTest, TheHaloSpreadsSoftlyAroundTheTraceWithinItsMargin)
{
    Canvas canvas (64, 64);
    const auto frame = [&canvas] (float amount) {
        auto light = std::make_unique<Light>();
        light->glowAmount = amount;
        light->begin (canvas.g, { 0.0f, 0.0f, 64.0f, 64.0f });
        light->line (0.0f, 20.0f, 63.0f, 20.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        light->show (canvas.g, juce::Colours::white, false, false);
        return light;
    };

    const auto halo = frame (0.5f);
    const auto near = stored (halo->getImage(), 30, 22).a, further = stored (halo->getImage(), 30, 27).a;
    EXPECT_GT (near, further);
    EXPECT_GT (further, 0);
    EXPECT_EQ (stored (halo->getImage(), 30, 34).a, 0);   // beyond the 12-row margin
    EXPECT_EQ (stored (halo->getImage(), 30, 20).a, 255);

    const auto bare = frame (0.0f);
    EXPECT_EQ (stored (bare->getImage(), 30, 22).a, 0);
    EXPECT_EQ (stored (bare->getImage(), 30, 20).a, 255);
}

TEST_F (LightTest, EachFrameClearsOnlyWhatThePreviousOneLit)
{
    Canvas canvas (64, 64);
    for (const float amount : { 0.0f, 0.5f })
    {
        Light light;
        light.glowAmount = amount;
        light.begin (canvas.g, { 0.0f, 0.0f, 64.0f, 64.0f });
        light.line (0.0f, 10.0f, 63.0f, 10.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        light.show (canvas.g, juce::Colours::white, false, false);
        ASSERT_EQ (stored (light.getImage(), 5, 10).a, 255);

        light.begin (canvas.g, { 0.0f, 0.0f, 64.0f, 64.0f });
        EXPECT_FLOAT_EQ (light.sumAt (5, 10)[3], 0.0f) << amount;
        light.line (0.0f, 40.0f, 63.0f, 40.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        light.show (canvas.g, juce::Colours::white, false, false);
        EXPECT_EQ (stored (light.getImage(), 5, 10).a, 0) << amount;
        EXPECT_EQ (stored (light.getImage(), 5, 12).a, 0) << amount;
        EXPECT_EQ (stored (light.getImage(), 5, 40).a, 255) << amount;

        // A frame with nothing drawn clears what the one before wrote.
        light.begin (canvas.g, { 0.0f, 0.0f, 64.0f, 64.0f });
        light.show (canvas.g, juce::Colours::white, false, false);
        EXPECT_EQ (stored (light.getImage(), 5, 40).a, 0) << amount;
        EXPECT_EQ (stored (light.getImage(), 5, 42).a, 0) << amount;
    }
}

TEST_F (LightTest, ComposeNamesEveryPixelThatChangedAndLittleElse)
{
    // Frame after frame, every stored pixel that differs from the frame before lies in what
    // compose reports; an unchanged frame reports nothing, and a short line moving reports a
    // small part of the buffer, halo and all.
    struct Frame
    {
        const char* name;
        float y0, y1;   // a horizontal line 10..50 at y0, a short one 20..24 at y1; negative: none
        bool tint;
    };
    const Frame frames[] = {
        { "first", 12.0f, 40.0f, false },       { "the same again", 12.0f, 40.0f, false },
        { "short line moved", 12.0f, 41.5f, false }, { "long line gone", -1.0f, 41.5f, false },
        { "tinted", -1.0f, 41.5f, true },       { "nothing", -1.0f, -1.0f, true },
    };

    Canvas canvas (64, 64);
    for (const float amount : { 0.0f, 0.45f })
    {
        Light light;
        juce::Image before (juce::Image::ARGB, 64, 64, true);
        for (const auto& f : frames)
        {
            light.glowAmount = amount;
            light.begin (canvas.g, { 0.0f, 0.0f, 64.0f, 64.0f });
            if (f.y0 >= 0.0f)
                light.line (10.0f, f.y0, 50.0f, f.y0, 0.6f, 0.4f, 0.2f, 0.6f);
            if (f.y1 >= 0.0f)
                light.line (20.0f, f.y1, 24.0f, f.y1, 0.9f, 0.9f, 0.9f, 0.9f);
            const auto changed = light.compose (juce::Colours::orange, f.tint, false);

            int differing = 0, outside = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                {
                    const auto a = stored (before, x, y), b = stored (light.getImage(), x, y);
                    if (a.a != b.a || a.r != b.r || a.g != b.g || a.b != b.b)
                    {
                        ++differing;
                        outside += changed.containsPoint ({ x, y }) ? 0 : 1;
                    }
                }
            EXPECT_EQ (outside, 0) << f.name << ", halo " << amount;

            int area = 0;
            for (const auto& r : changed)
                area += r.getWidth() * r.getHeight();
            if (differing == 0)
            {
                EXPECT_EQ (area, 0) << f.name << ", halo " << amount;
            }
            if (juce::String (f.name) == "short line moved")
            {
                EXPECT_GT (differing, 0) << amount;
                EXPECT_LT (area, 64 * 64 / 6) << "halo " << amount;
            }
            before = light.getImage().createCopy();
        }
    }
}

TEST_F (LightTest, AComposeAfterOthersShowsWhatAComposeFromScratchShows)
{
    // A compose rewrites only the rows whose light, or whose halo's light, changed since the
    // last: frame after frame its image is byte for byte a new light's, made from the frame
    // alone. A slanted line stands still over most rows while short lines move, appear and go,
    // the colour, the rule and the halo change now and then; on a buffer of whole cells and on
    // one whose rows end in a cell cut short.
    for (const int width : { 96, 93 })
    {
    juce::Random random (42);
    Canvas canvas (width, 80);
    Light light;
    for (int frame = 0; frame < 120; ++frame)
    {
        const bool tint = (frame / 17) % 2 == 1;
        const bool byAlpha = (frame / 29) % 2 == 1;
        const float amount = (frame / 41) % 3 == 2 ? 0.0f : 0.45f;
        const auto colour = (frame / 23) % 2 == 1 ? juce::Colours::orange : juce::Colours::lightblue;
        const int moving = random.nextInt (4);
        std::vector<std::array<float, 4>> lines;
        if (frame % 37 != 36)   // now and then a frame with the standing line gone
            lines.push_back ({ 4.0f, 3.0f, 90.0f, 70.0f });
        for (int i = 0; i < moving; ++i)
        {
            const float y = random.nextFloat() * 79.0f, x = random.nextFloat() * 80.0f;
            lines.push_back ({ x, y, x + 3.0f + random.nextFloat() * 12.0f, y + (random.nextFloat() - 0.5f) * 2.0f });
        }
        // A dot in the last column, lighting the same two rows with light that shifts between
        // them from frame to frame.
        const float dotY = 40.25f + 0.5f * (float) (frame % 2);
        lines.push_back ({ (float) width - 1.0f, dotY, (float) width - 0.6f, dotY });
        if (frame % 5 == 0 && frame > 0)
            lines.clear();   // and now and then nothing at all

        const auto draw = [&] (Light& l) {
            l.glowAmount = amount;
            l.begin (canvas.g, { 0.0f, 0.0f, (float) width, 80.0f });
            for (const auto& v : lines)
                l.line (v[0], v[1], v[2], v[3], 0.7f, 0.5f, 0.3f, 0.8f);
            l.compose (colour, tint, byAlpha);
        };
        draw (light);
        Light fresh;
        draw (fresh);

        ASSERT_EQ (pixelsDiffering (light.getImage(), fresh.getImage()), 0) << "frame " << frame << ", width " << width;
    }
    }
}

TEST_F (LightTest, ALevelRowWhoseCellsRepeatIsWrittenAgainWhenAnyOfItsPixelsChanges)
{
    // A quiet trace lights long runs of cells alike. A frame that changes one pixel inside such
    // a run (a brighter pixel stepping along it, the run growing by a cell or losing its end)
    // or sways the row by a fraction must be shown as a compose from scratch shows it.
    struct Frame
    {
        float y, bumpX, runEnd;
    };
    const std::vector<Frame> frames { { 12.0f, 20.0f, 63.0f }, { 12.0f, 21.0f, 63.0f }, { 12.0f, 23.0f, 63.0f },
                                      { 12.0f, 24.0f, 63.0f }, { 12.0f, -1.0f, 63.0f }, { 12.0f, -1.0f, 59.0f },
                                      { 12.0f, -1.0f, 60.0f }, { 12.25f, -1.0f, 60.0f }, { 12.25f, 40.0f, 60.0f },
                                      { 12.0f, 40.0f, 60.0f }, { 12.0f, -1.0f, 63.0f } };
    for (const float halo : { 0.0f, 0.45f })
    {
        Canvas canvas;
        Light light;
        for (size_t i = 0; i < frames.size(); ++i)
        {
            const auto& f = frames[i];
            const auto draw = [&] (Light& l) {
                l.glowAmount = halo;
                l.begin (canvas.g, { 0.0f, 0.0f, 64.0f, 48.0f });
                l.line (0.0f, f.y, f.runEnd, f.y, 0.3f, 0.2f, 0.1f, 0.5f);
                if (f.bumpX >= 0.0f)
                    l.line (f.bumpX, f.y, f.bumpX, f.y, 0.4f, 0.4f, 0.4f, 0.4f);
                l.compose (juce::Colours::white, false, false);
            };
            draw (light);
            Light fresh;
            draw (fresh);
            EXPECT_EQ (pixelsDiffering (light.getImage(), fresh.getImage()), 0) << "halo " << halo << ", frame " << i;
        }
    }
}

TEST_F (LightTest, ANewAreaSizeStartsFromAClearBuffer)
{
    Canvas canvas (64, 64);
    Light light;
    light.begin (canvas.g, { 0.0f, 0.0f, 64.0f, 64.0f });
    light.line (0.0f, 10.0f, 63.0f, 10.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    light.show (canvas.g, juce::Colours::white, false, false);

    light.begin (canvas.g, { 0.0f, 0.0f, 40.0f, 30.0f });
    EXPECT_EQ (light.getWidth(), 40);
    EXPECT_FLOAT_EQ (totalAlpha (light), 0.0f);
    for (int y = 0; y < 30; ++y)
        ASSERT_EQ (stored (light.getImage(), 5, y).a, 0) << y;
}

TEST_F (LightTest, TheImageIsDrawnOverItsArea)
{
    const juce::Colour ground (0xff101010);
    for (const float scale : { 1.0f, 2.0f })
    {
        Light light;
        const auto image = vt::test::paintWith (100, 80, ground, [&] (juce::Graphics& g) {
            g.addTransform (juce::AffineTransform::scale (scale));
            const float s = light.begin (g, { 20.0f, 10.0f, 40.0f, 30.0f });
            light.line (0.0f, 5.0f * s, 40.0f * s, 5.0f * s, 1.0f, 0.5f, 0.0f, 1.0f);
            light.show (g, juce::Colours::white, false, false);
        });

        const auto at = [&] (float x, float y) { return vt::test::pixel (image, (int) (x * scale), (int) (y * scale)); };
        EXPECT_TRUE (vt::test::colourNear (at (40.0f, 15.0f), juce::Colour (255, 127, 0), 3)) << scale;
        EXPECT_TRUE (vt::test::colourNear (at (10.0f, 15.0f), ground, 0)) << scale;   // left of the area
        EXPECT_TRUE (vt::test::colourNear (at (40.0f, 30.0f), ground, 0)) << scale;   // below the trace
    }
}

TEST_F (LightTest, AtAScaleBetweenPixelsTheImageIsCopiedNotResampled)
{
    // At 115 % the area's origin (20.3, 10.9) falls between pixels: the buffer is made at the
    // display's scale and lands on whole pixels, so one lit buffer pixel lights exactly one
    // display pixel, at full strength, with nothing smeared around it.
    const juce::Colour ground (0xff101010);
    const float scale = 1.15f;
    Light light;
    const auto image = vt::test::paintWith (100, 80, ground, [&] (juce::Graphics& g) {
        g.addTransform (juce::AffineTransform::scale (scale));
        const float s = light.begin (g, { 20.3f, 10.9f, 40.0f, 30.0f });
        EXPECT_FLOAT_EQ (s, scale);
        light.line (0.0f, 10.0f, 30.0f, 10.0f, 1.0f, 0.5f, 0.0f, 1.0f);   // buffer row 10, columns 0..29
        light.show (g, juce::Colours::white, false, false);
    });

    // Display row of buffer row 10: the origin's 10.9 x 1.15 = 12.5 rounds to 13.
    const int left = (int) std::round (20.3f * scale), row = (int) std::round (10.9f * scale) + 10;
    int lit = 0;
    for (int y = row - 2; y <= row + 2; ++y)
        for (int x = left - 2; x < left + 34; ++x)
            lit += vt::test::channelDistance (vt::test::pixel (image, x, y), ground) > 8 ? 1 : 0;
    EXPECT_EQ (lit, 31);
    for (int x = left; x <= left + 30; ++x)
        EXPECT_TRUE (vt::test::colourNear (vt::test::pixel (image, x, row), juce::Colour (255, 127, 0), 1)) << x;
}
} // namespace

namespace
{
TEST_F (LightTest, OnAnOpaqueGroundTheOpaqueImageShowsWhatTheTransparentOneShows)
{
    // Composed onto the ground it is drawn over, the image is opaque and its draw a copy; the
    // window then holds, bit for bit, what the transparent image drawn over that ground gives:
    // into a window image with alpha or without, on pixels and between them, with and without
    // a halo, every rule, frame after frame as the lines move and the changes are kept. Where
    // the display is denser than the buffer may be (3x), the image is resampled: the two
    // differ there only by the rounding of the blend, two levels at most.
    struct Rule
    {
        bool tint, byAlpha;
        float amount;
    };
    const Rule rules[] = { { false, false, 0.45f }, { true, false, 0.45f }, { false, true, 0.45f },
                           { true, true, 0.45f },   { false, false, 0.0f },  { true, true, 0.0f } };
    const juce::Colour ground (0xff1a2b3c);
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const float scale : { 1.0f, 1.15f, 3.0f })
            for (const auto& rule : rules)
            {
                Light transparent, opaque;
                opaque.ground = ground;
                for (int frame = 0; frame < 4; ++frame)
                {
                    const auto paint = [&] (Light& light) {
                        juce::Image window (format, 300, 240, true);
                        juce::Graphics g (window);
                        g.fillAll (ground);
                        g.addTransform (juce::AffineTransform::scale (scale));
                        light.glowAmount = rule.amount;
                        const float s = light.begin (g, { 10.3f, 6.9f, 80.0f, 60.0f });
                        const float y = 10.0f + 7.5f * (float) frame;
                        light.line (2.0f * s, y * s, 70.0f * s, (y + 20.0f) * s, 0.9f, 0.6f, 0.3f, 0.8f);
                        light.line (5.0f * s, 30.0f * s, 60.0f * s, 30.0f * s, 0.2f, 0.5f, 1.4f, 0.5f);
                        light.line (30.0f * s, 4.0f * s, 30.5f * s, 50.0f * s, 0.01f, 0.001f, 0.0f, 0.001f);
                        light.compose (juce::Colours::orange, rule.tint, rule.byAlpha);
                        light.draw (g);
                        return window;
                    };
                    const auto want = paint (transparent), got = paint (opaque);
                    for (int y = 0; y < opaque.getHeight(); ++y)
                        for (int x = 0; x < opaque.getWidth(); ++x)
                            ASSERT_EQ (opaque.getImage().getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;

                    const int tolerance = scale > 2.0f ? 2 : 0;   // resampled: the blend rounded after the filter, not before
                    int worst = 0, lit = 0;
                    for (int y = 0; y < 240; ++y)
                        for (int x = 0; x < 300; ++x)
                        {
                            worst = std::max (worst, vt::test::channelDistance (want.getPixelAt (x, y), got.getPixelAt (x, y)));
                            lit += want.getPixelAt (x, y) != ground ? 1 : 0;
                        }
                    EXPECT_GT (lit, 100);
                    EXPECT_LE (worst, tolerance) << "format " << (int) format << ", scale " << scale << ", tint " << rule.tint
                                             << ", byAlpha " << rule.byAlpha << ", halo " << rule.amount << ", frame " << frame;
                }
            }
}

TEST_F (LightTest, WhereTheImageCoversNothingBeneathShows)
{
    // An owner leaves its ground unpainted in the covered area: whatever lay there, the window then holds, bit for bit, what the ground painted
    // everywhere gives, into a window with alpha or without, on pixels and between them, frame
    // after frame. A resampled image (3x, beyond the buffer's densest, or 85 %, below its
    // sparsest) covers nothing.
    const juce::Colour ground (0xff1a2b3c), other (0xffff00ff);
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const float scale : { 1.0f, 0.85f, 1.5f, 3.0f })
        {
            Light light;
            light.ground = ground;
            light.glowAmount = 0.45f;
            for (int frame = 0; frame < 4; ++frame)
            {
                juce::Rectangle<int> covered;
                const auto paint = [&] (bool leaveCovered) {
                    juce::Image window (format, 300, 240, true);
                    juce::Graphics g (window);
                    g.fillAll (other);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    const float s = light.begin (g, { 10.3f, 6.9f, 80.0f, 60.0f });
                    const float y = 12.0f + 9.5f * (float) frame;
                    light.line (2.0f * s, y * s, 70.0f * s, (y + 6.0f) * s, 0.9f, 0.6f, 0.3f, 0.8f);
                    light.compose (juce::Colours::orange, false, false);
                    covered = light.getCoveredArea();
                    {
                        juce::Graphics::ScopedSaveState saved (g);
                        if (leaveCovered)
                            g.excludeClipRegion (covered);
                        g.fillAll (ground);
                    }
                    light.draw (g);
                    return window;
                };
                const auto want = paint (false), got = paint (true);
                EXPECT_EQ (covered.isEmpty(), scale > 2.0f || scale < 1.0f);
                if (! covered.isEmpty())
                {
                    EXPECT_GT (covered.getHeight(), 20);   // the line and its halo's reach
                    EXPECT_TRUE (light.getArea().contains (covered.toFloat()));
                }
                int differing = 0;
                for (int y = 0; y < 240; ++y)
                    for (int x = 0; x < 300; ++x)
                        differing += want.getPixelAt (x, y) != got.getPixelAt (x, y) ? 1 : 0;
                EXPECT_EQ (differing, 0) << "format " << (int) format << ", scale " << scale << ", frame " << frame;
            }
        }
}

TEST_F (LightTest, ANewGroundMakesTheImageAnewOnIt)
{
    // The image is all ground where there is no light; a new ground, or none, leaves nothing
    // of the old one behind.
    Canvas canvas (64, 64);
    Light light;
    const auto frame = [&] (juce::Colour ground) {
        light.ground = ground;
        light.glowAmount = 0.45f;
        light.begin (canvas.g, { 0.0f, 0.0f, 64.0f, 64.0f });
        light.line (0.0f, 20.0f, 63.0f, 20.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        light.compose (juce::Colours::white, false, false);
    };

    frame (juce::Colours::darkblue);
    EXPECT_EQ (light.getImage().getPixelAt (5, 60), juce::Colours::darkblue);
    EXPECT_EQ (light.getImage().getPixelAt (5, 5), juce::Colours::darkblue);
    frame (juce::Colours::darkred);
    EXPECT_EQ (light.getImage().getPixelAt (5, 60), juce::Colours::darkred);
    EXPECT_EQ (light.getImage().getPixelAt (5, 5), juce::Colours::darkred);
    EXPECT_EQ (light.getImage().getPixelAt (5, 20), light.getImage().getPixelAt (40, 20));   // lit alike along the line

    frame (juce::Colours::transparentBlack);   // no ground: transparent again, where there is no light
    EXPECT_EQ (light.getImage().getFormat(), juce::Image::ARGB);
    EXPECT_EQ (light.getImage().getPixelAt (5, 60).getAlpha(), 0);
    EXPECT_EQ (light.getImage().getPixelAt (5, 5).getAlpha(), 0);
}
} // namespace

namespace
{
TEST_F (LightTest, AnOpaqueImageLandsThroughAClipOfManyRectanglesAsTheRendererDrawsIt)
{
    // The opaque image is copied straight into the window where it lands on whole pixels: the
    // copy must give the renderer's own draw of that image, bit for bit, through a clip made of
    // several rectangles that cut across the traces (a window repainting a few changed areas),
    // into a window with alpha or without, on pixels and between them, and nothing outside
    // the clip.
    const juce::Colour ground (0xff1a2b3c), other (0xffff00ff);
    juce::RectangleList<int> clip;
    for (const auto& r : { juce::Rectangle<int> (0, 0, 300, 9), { 20, 14, 37, 23 }, { 61, 10, 5, 80 }, { 90, 30, 120, 41 } })
        clip.add (r);

    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const float scale : { 1.0f, 1.15f, 1.5f, 2.0f })
        {
            Light light;
            light.ground = ground;
            light.glowAmount = 0.45f;
            const auto paint = [&] (bool byTheRenderer) {
                juce::Image window (format, 300, 240, true);
                juce::Graphics g (window);
                g.fillAll (other);
                g.reduceClipRegion (clip);
                g.addTransform (juce::AffineTransform::scale (scale));
                if (! byTheRenderer)
                {
                    const float s = light.begin (g, { 10.3f, 6.9f, 80.0f, 60.0f });
                    // From top to bottom: the band the compose writes is the whole image.
                    light.line (2.0f * s, 1.0f * s, 70.0f * s, 59.0f * s, 0.9f, 0.6f, 0.3f, 0.8f);
                    light.line (5.0f * s, 30.0f * s, 60.0f * s, 30.0f * s, 0.2f, 0.5f, 1.4f, 0.5f);
                    light.compose (juce::Colours::orange, false, false);
                    light.draw (g);
                    return window;
                }
                g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
                const auto area = light.getArea();
                g.drawImageTransformed (light.getImage(), juce::AffineTransform::scale (1.0f / scale).translated (area.getX(), area.getY()));
                return window;
            };
            const auto got = paint (false), want = paint (true);
            int differing = 0, lit = 0;
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 300; ++x)
                {
                    differing += got.getPixelAt (x, y) != want.getPixelAt (x, y) ? 1 : 0;
                    lit += got.getPixelAt (x, y) != other && got.getPixelAt (x, y) != ground ? 1 : 0;
                    if (! clip.containsPoint ({ x, y }))
                    {
                        ASSERT_EQ (got.getPixelAt (x, y), other) << x << ", " << y;
                    }
                }
            EXPECT_GT (lit, 100) << "format " << (int) format << ", scale " << scale;
            EXPECT_EQ (differing, 0) << "format " << (int) format << ", scale " << scale;
        }
}
} // namespace

namespace
{
TEST_F (LightTest, OnePixelLitMoreInALevelRowShowsAloneWhereverItFallsInItsCell)
{
    // A level row lights its cells alike and its pixels come out alike; one pixel with more
    // light, at any place in its cell, must show on its own, its neighbours and the cells
    // after it showing the row again. Without a halo its neighbours are exactly the row's
    // colour; with one, it is still brighter than both.
    for (const float halo : { 0.0f, 0.45f })
        for (int bump = 16; bump < 24; ++bump)
        {
            Canvas canvas;
            Light light;
            light.glowAmount = halo;
            light.begin (canvas.g, { 0.0f, 0.0f, 64.0f, 48.0f });
            light.line (0.0f, 12.0f, 63.0f, 12.0f, 0.3f, 0.2f, 0.1f, 0.5f);
            light.line ((float) bump, 12.0f, (float) bump, 12.0f, 0.4f, 0.4f, 0.4f, 0.4f);
            light.compose (juce::Colours::white, false, false);

            const auto at = [&] (int x) { return stored (light.getImage(), x, 12); };
            const auto brighter = [] (Stored a, Stored b) { return a.a > b.a && a.r > b.r && a.g > b.g && a.b > b.b; };
            EXPECT_TRUE (brighter (at (bump), at (bump - 1))) << "halo " << halo << ", bump " << bump;
            EXPECT_TRUE (brighter (at (bump), at (bump + 1))) << "halo " << halo << ", bump " << bump;
            if (halo == 0.0f)
            {
                for (const int x : { 4, bump - 1, bump + 1, bump + 4, bump + 8, 56 })
                    EXPECT_TRUE (storedNear (at (x), at (40), 0)) << "bump " << bump << ", x " << x;
            }
        }
}
} // namespace

namespace
{
TEST_F (LightTest, RowsLitByTheHaloAloneShowEachCellsToneMirroredAroundAMirroredTrace)
{
    // A level trace over whole cells centred in the buffer: the rows above and below it take
    // light from the halo alone, four pixels a cell, and the picture is its own mirror image.
    // Where the buffer ends in part of a cell, that part shows the cell's tone too.
    for (const int width : { 64, 62 })
    {
        Canvas canvas (width, 48);
        Light light;
        light.glowAmount = 0.45f;
        light.ground = juce::Colour (0xff102030);
        light.begin (canvas.g, { 0.0f, 0.0f, (float) width, 48.0f });
        light.line (20.0f, 20.0f, 43.0f, 20.0f, 0.9f, 0.7f, 0.5f, 1.0f);
        light.compose (juce::Colours::white, false, false);
        const auto& image = light.getImage();

        int haloPixels = 0;
        for (const int y : { 14, 16, 18, 23, 25, 27 })
            for (int x = 0; x < width; ++x)
            {
                EXPECT_EQ (image.getPixelAt (x, y), image.getPixelAt (x / 4 * 4, y)) << "width " << width << ", " << x << ", " << y;
                if (width == 64)
                {
                    EXPECT_EQ (image.getPixelAt (x, y), image.getPixelAt (63 - x, y)) << x << ", " << y;
                }
                haloPixels += image.getPixelAt (x, y) != light.ground ? 1 : 0;
            }
        EXPECT_GT (haloPixels, 100) << "width " << width;
    }
}
} // namespace
