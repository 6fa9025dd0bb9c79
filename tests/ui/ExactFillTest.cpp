#include "ui/look/ExactFill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

// The fast fills against JUCE's own renderer: the same call through a juce::Graphics on a copy of
// the same image, over a ground of noise (opaque, clear and translucent pixels), must leave the
// very same bytes, at the scales the window is shown at, with a whole-pixel translation, for
// rectangles of every kind of edge.

namespace exact = vuro::anima::exact;

namespace
{
/** Premultiplied noise: a third of the pixels opaque, some clear, the rest translucent. */
juce::Image noise (int width, int height, juce::int64 seed)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Random random (seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int kind = random.nextInt (6);
            const auto alpha = (juce::uint8) (kind < 2 ? 255 : kind == 2 ? 0 : random.nextInt (256));
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                  (juce::uint8) random.nextInt (256), alpha));
        }
    return image;
}

::testing::AssertionResult sameBytes (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (std::memcmp (da.getPixelPointer (x, y), db.getPixelPointer (x, y), (size_t) da.pixelStride) != 0)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << a.getPixelAt (x, y).toString() << ", not "
                                                     << b.getPixelAt (x, y).toString();
    return ::testing::AssertionSuccess();
}

/** The transforms a canvas is painted at: the window's scales, and one with a translation. */
const juce::AffineTransform transforms[] = {
    juce::AffineTransform::scale (0.7f),  juce::AffineTransform::scale (0.85f), juce::AffineTransform(),
    juce::AffineTransform::scale (1.15f), juce::AffineTransform::scale (1.5f),  juce::AffineTransform::scale (2.0f),
    juce::AffineTransform::scale (0.85f).translated (3.0f, -2.0f), juce::AffineTransform::translation (5.0f, 7.0f),
};

/** Rectangles with every kind of edge: fractional, whole, a pixel wide, within one pixel, a
    streak under a pixel high, reaching past the image. */
const juce::Rectangle<float> areas[] = {
    { 10.3f, 7.6f, 40.2f, 12.9f }, { 8.0f, 8.0f, 24.0f, 16.0f }, { 30.1f, 4.2f, 0.6f, 20.3f }, { 3.1f, 3.2f, 0.3f, 0.4f },
    { 5.2f, 20.45f, 61.7f, 0.7f }, { -5.0f, -3.3f, 30.0f, 20.0f }, { 0.0f, 0.0f, 80.0f, 50.0f }, { 12.5f, 30.5f, 1.0f, 1.0f },
};

const juce::Colour colours[] = { juce::Colours::black.withAlpha ((juce::uint8) 0x1f), juce::Colours::white.withAlpha (0.03f),
                                 juce::Colour (0xff3c9c8cu), juce::Colour (0x80d86a3cu) };

void expectSameAsJuce (const std::function<void (juce::Image&, const juce::AffineTransform&)>& fast,
                       const std::function<void (juce::Graphics&)>& juceCall)
{
    int seed = 1;
    for (const auto& t : transforms)
    {
        SCOPED_TRACE ("transform " + juce::String (t.mat00) + " + (" + juce::String (t.mat02) + ", " + juce::String (t.mat12) + ")");
        const auto ground = noise (90, 60, seed++);
        auto expected = ground.createCopy(), actual = ground.createCopy();
        {
            juce::Graphics g (expected);
            g.addTransform (t);
            juceCall (g);
        }
        fast (actual, t);
        EXPECT_TRUE (sameBytes (actual, expected));
    }
}
} // namespace

TEST (ExactFill, BlendsAsTheRendererBlendsAPixelItCovers)
{
    juce::Random random (7);
    for (int count = 0; count <= 11; ++count)
        for (const auto& colour : colours)
        {
            const auto pixels = noise (count + 1, 1, count);
            const juce::Image::BitmapData data (pixels, juce::Image::BitmapData::readWrite);
            auto* row = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (0));
            std::vector<juce::PixelARGB> expected (row, row + count + 1);
            for (int i = 0; i < count; ++i)
                expected[(size_t) i].blend (colour.getPixelARGB());
            exact::blend (row, count, colour.getPixelARGB());
            for (int i = 0; i <= count; ++i)   // the pixel past the run is left alone
                EXPECT_EQ (row[i].getNativeARGB(), expected[(size_t) i].getNativeARGB()) << count << " pixels, pixel " << i;
        }
}

TEST (ExactFill, ARectangleIsWhatTheRendererFills)
{
    for (const auto& area : areas)
        for (const auto& colour : colours)
        {
            SCOPED_TRACE (area.toString() + " in " + colour.toString());
            expectSameAsJuce ([&] (juce::Image& image, const juce::AffineTransform& t) { exact::fillRect (image, t, area, colour); },
                              [&] (juce::Graphics& g) {
                                  g.setColour (colour);
                                  g.fillRect (area);
                              });
        }
}

TEST (ExactFill, ARoundedRectangleIsWhatTheRendererFills)
{
    for (const auto& area : areas)
        for (const float corner : { 4.0f, 0.5f, 12.0f })
        {
            SCOPED_TRACE (area.toString() + ", corner " + juce::String (corner));
            const auto colour = juce::Colour (0xdb2b2f38u);
            expectSameAsJuce ([&] (juce::Image& image, const juce::AffineTransform& t) { exact::fillRoundedRect (image, t, area, corner, colour); },
                              [&] (juce::Graphics& g) {
                                  g.setColour (colour);
                                  g.fillRoundedRectangle (area, corner);
                              });
        }
}

TEST (ExactFill, AVerticalGradientIsWhatTheRendererFills)
{
    const juce::Rectangle<float> gradientAreas[] = { { 0.0f, 0.0f, 200.0f, 200.0f }, { 10.3f, 7.6f, 40.2f, 32.9f }, { -4.0f, 5.5f, 60.0f, 0.4f } };
    for (const auto& area : gradientAreas)
    {
        SCOPED_TRACE (area.toString());
        const juce::ColourGradient gradient (juce::Colour (0xff5b6068u), 0.0f, area.getY(), juce::Colour (0xff202428u), 0.0f, area.getBottom(), false);
        expectSameAsJuce ([&] (juce::Image& image, const juce::AffineTransform& t) { exact::fillVerticalRuns (image, t, area, gradient).put (image); },
                          [&] (juce::Graphics& g) {
                              g.setGradientFill (gradient);
                              g.fillRect (area);
                          });
    }
}

// The same fills onto a picture held as runs: written out, the very bytes the renderer leaves on
// an image that starts the same (runs taken from the noise ground, pixel by pixel), for
// rectangles, rounded rectangles and ellipses, one over another so that runs are split again.
TEST (ExactFill, FillsOntoRunsAreWhatTheRendererFills)
{
    int seed = 11;
    for (const auto& t : transforms)
    {
        SCOPED_TRACE ("transform " + juce::String (t.mat00) + " + (" + juce::String (t.mat02) + ", " + juce::String (t.mat12) + ")");
        const auto ground = noise (90, 60, seed++);
        auto expected = ground.createCopy(), actual = ground.createCopy();
        exact::RowRuns runs (ground.getWidth(), ground.getHeight());
        for (int y = 0; y < ground.getHeight(); ++y)
            runs.take (ground, y, 0, ground.getWidth());
        juce::Graphics g (expected);
        g.addTransform (t);
        for (const auto& area : areas)
            for (const auto& colour : colours)
            {
                g.setColour (colour);
                g.fillRect (area);
                exact::fillRect (runs, t, area, colour);
                g.fillRoundedRectangle (area.translated (3.0f, 2.0f), 4.0f);
                exact::fillRoundedRect (runs, t, area.translated (3.0f, 2.0f), 4.0f, colour);
                g.fillEllipse (area.translated (-2.0f, 1.0f));
                exact::fillEllipse (runs, t, area.translated (-2.0f, 1.0f), colour);
            }
        runs.put (actual);
        EXPECT_TRUE (sameBytes (actual, expected));
    }
}

// An ARGB image blended straight into a context's pixels against the renderer drawing it: the
// same bytes where it lands a pixel to a pixel at a whole offset within the clip (transparent,
// translucent, opaque and additive pixels over a ground of noise); nothing drawn, and false,
// where it would be resampled, lands between pixels or is cut by the clip.
TEST (ExactFill, AnImageBlendedStraightIsTheImageDrawn)
{
    auto image = noise (37, 23, 5);
    {
        // A stretch of wholly transparent pixels, and pixels of light without alpha.
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        for (int y = 4; y < 12; ++y)
            for (int x = 0; x < 37; ++x)
                reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y))[x].setARGB (0, 0, 0, 0);
        reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (8))[3].setARGB (0, 40, 90, 200);
        reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (9))[30].setARGB (0, 1, 0, 0);
    }
    const struct
    {
        juce::AffineTransform context, image;
        bool straight;
    } cases[] = {
        { {}, juce::AffineTransform::translation (7.0f, 5.0f), true },
        { juce::AffineTransform::scale (2.0f), juce::AffineTransform::scale (0.5f).translated (3.0f, 4.5f), true },
        { juce::AffineTransform::translation (2.0f, 3.0f), {}, true },
        { {}, juce::AffineTransform::translation (7.5f, 5.0f), false },
        { juce::AffineTransform::scale (2.0f), juce::AffineTransform::translation (3.0f, 4.0f), false },
        { {}, juce::AffineTransform::translation (70.0f, 5.0f), false },   // past the clip's edge
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.image.mat00) + " + (" + juce::String (c.image.mat02) + ", " + juce::String (c.image.mat12) + ")");
        const auto ground = noise (90, 60, 9);
        auto expected = ground.createCopy(), actual = ground.createCopy();
        {
            juce::Graphics g (expected);
            g.addTransform (c.context);
            g.drawImageTransformed (image, c.image);
        }
        juce::Graphics g (actual);
        g.addTransform (c.context);
        EXPECT_EQ (exact::drawImage (g, image, c.image), c.straight);
        if (c.straight)
            EXPECT_TRUE (sameBytes (actual, expected));
        else
            EXPECT_TRUE (sameBytes (actual, ground));
    }
}

// A frame drawn straight into a context's pixels against the renderer's: the same bytes where
// its sides land on whole pixels within the clip (opaque and translucent, thin and thick, at a
// scale and an offset); nothing drawn, and false, where a side would fall between pixels or the
// clip cuts it.
TEST (ExactFill, AFrameOnWholePixelsIsTheFrameDrawn)
{
    const struct
    {
        juce::AffineTransform context;
        juce::Rectangle<float> area;
        float thickness;
        bool straight;
    } cases[] = {
        { {}, { 10.0f, 7.0f, 40.0f, 30.0f }, 1.0f, true },
        { juce::AffineTransform::scale (2.0f), { 5.0f, 3.0f, 20.0f, 12.0f }, 1.0f, true },
        { juce::AffineTransform::scale (2.0f).translated (4.0f, 6.0f), { 5.5f, 3.0f, 20.0f, 12.5f }, 1.5f, true },
        { juce::AffineTransform::translation (3.0f, 2.0f), { 10.0f, 7.0f, 4.0f, 3.0f }, 3.0f, true },
        { juce::AffineTransform::scale (0.85f), { 10.0f, 7.0f, 40.0f, 30.0f }, 1.0f, false },
        { {}, { 10.5f, 7.0f, 40.0f, 30.0f }, 1.0f, false },
        { {}, { 60.0f, 7.0f, 40.0f, 30.0f }, 1.0f, false },   // past the clip's edge
    };
    for (const auto& c : cases)
        for (const auto& colour : colours)
        {
            SCOPED_TRACE (c.area.toString() + " at " + juce::String (c.context.mat00) + " in " + colour.toString());
            const auto ground = noise (90, 60, 13);
            auto expected = ground.createCopy(), actual = ground.createCopy();
            {
                juce::Graphics g (expected);
                g.addTransform (c.context);
                g.setColour (colour);
                g.drawRect (c.area, c.thickness);
            }
            juce::Graphics g (actual);
            g.addTransform (c.context);
            EXPECT_EQ (exact::drawRect (g, c.area, c.thickness, colour), c.straight);
            EXPECT_TRUE (sameBytes (actual, c.straight ? expected : ground));
        }
}
