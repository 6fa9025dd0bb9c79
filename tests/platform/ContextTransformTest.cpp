/*
 * Paints the same image twice onto identical copies of a noise target, once through
 * copyOpaqueImage with drawing as the fallback and once through drawImageTransformed alone, then
 * compares the bytes. The table of cases supplies the context state, the image's transform and
 * whether a copy is expected, and runs for the four pairings of RGB and ARGB. Two smaller tests
 * cover images that must be declined and the transform read back from a context.
 */
#include "platform/ContextTransform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

// An opaque image copied straight into a context's target against the same image drawn by the
// renderer: byte for byte the same wherever the copy is made, and no copy (false, nothing
// painted) where it could not be the same.

namespace
{
/** An image of `format` filled with noise seeded `seed`; opaque where `opaque`. */
juce::Image noise (juce::Image::PixelFormat format, int w, int h, juce::int64 seed, bool opaque)
{
    // Left uncleared, since the loops below write each pixel.
    juce::Image image (format, w, h, false);
    // A fixed seed makes the same noise on each run, so a failing pixel can be reproduced.
    juce::Random random (seed);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            auto* p = data.getPixelPointer (x, y);
            if (format == juce::Image::ARGB)
            {
                // Premultiplied: no channel above the alpha.
                const auto a = (juce::uint8) (opaque ? 255 : random.nextInt (256));
                // nextInt (a + 1) gives 0..a, which keeps the channels premultiplied; at a = 0 it
                // can only give 0. The sum is an int, so 255 + 1 does not wrap.
                reinterpret_cast<juce::PixelARGB*> (p)->setARGB (a, (juce::uint8) random.nextInt (a + 1), (juce::uint8) random.nextInt (a + 1),
                                                                 (juce::uint8) random.nextInt (a + 1));
            }
            else
                reinterpret_cast<juce::PixelRGB*> (p)->setARGB (255, (juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                                (juce::uint8) random.nextInt (256));
        }
    return image;
}

::testing::AssertionResult sameBytes (const juce::Image& a, const juce::Image& b)
{
    // Takes size and pixel stride from `a` alone, so both images must match in size and format;
    // here both are copies of one target.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    // Compares whole rows first and looks for the pixel only in a row that differs. The length is
    // width times pixel stride, not the line stride, so padding at a row's end is not compared.
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            for (int x = 0; x < a.getWidth(); ++x)
                if (std::memcmp (da.getPixelPointer (x, y), db.getPixelPointer (x, y), (size_t) da.pixelStride) != 0)
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << "): " << a.getPixelAt (x, y).toString() << " against "
                                                         << b.getPixelAt (x, y).toString();
    return ::testing::AssertionSuccess();
}

struct Case
{
    // More than a label: copied() and drawn() look for "within a translucent layer" by its text to
    // know that a layer must be ended. Renaming that case means changing both.
    const char* name;
    std::function<void (juce::Graphics&)> setUp;   // the context's state before the image comes
    juce::AffineTransform transform;               // the image's, in the context's user space
    bool copies;                                   // whether the copy is made (else the caller draws)
};

// The identity. It stands above the table because the table copies it while statics are
// initialised in order.
const juce::AffineTransform none;

// A copy is expected where the combined transform puts image pixels on target pixels, the clip is
// made of rectangles and the opacity is full. The 2.4, 3.6 translation appears twice: at low
// resampling quality it is rounded and copied, at the default it is resampled and declined. The
// -7, 40 case leaves only columns 0..29 and rows 40..47 of the 37 by 23 image's area on the 64 by
// 48 target.
const Case cases[] = {
    { "plain", [] (juce::Graphics&) {}, none, true },
    { "at a whole-pixel translation", [] (juce::Graphics&) {}, juce::AffineTransform::translation (9.0f, 6.0f), true },
    { "reaching past the target's edges", [] (juce::Graphics&) {}, juce::AffineTransform::translation (-7.0f, 40.0f), true },
    { "a moved origin", [] (juce::Graphics& g) { g.setOrigin (5, 3); }, none, true },
    { "a clip of rectangles",
      [] (juce::Graphics& g) {
          // The image covers x 3..39, y 4..26. The first part cuts its left side, the second runs
          // past both the image and the target, and the third starts at x = 40 and misses it.
          juce::RectangleList<int> parts;
          parts.add ({ 2, 1, 10, 30 });
          parts.add ({ 20, 12, 60, 5 });
          parts.add ({ 40, 30, 9, 40 });
          g.reduceClipRegion (parts);
      },
      juce::AffineTransform::translation (3.0f, 4.0f), true },
    { "a clip that leaves nothing", [] (juce::Graphics& g) { g.reduceClipRegion (juce::Rectangle<int> (200, 200, 5, 5)); }, none, true },
    { "the canvas at 2x, the image at its pixels",
      [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (2.0f)); }, juce::AffineTransform::scale (0.5f), true },
    { "the canvas at 0.85, the image at its pixels, a clip in units",
      [] (juce::Graphics& g) {
          // The origin is set before the scale and so stays at 4, 2 in pixels. The image's 1 /
          // 0.85 cancels the 0.85, while the clip's left edge falls between pixels, at 4 + 3 *
          // 0.85 = 6.55.
          g.setOrigin (4, 2);
          g.addTransform (juce::AffineTransform::scale (0.85f));
          g.reduceClipRegion (juce::Rectangle<int> (3, 5, 31, 17));
      },
      juce::AffineTransform::scale (1.0f / 0.85f), true },
    { "a translation rounded as the renderer rounds it",
      [] (juce::Graphics& g) { g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality); },
      juce::AffineTransform::translation (2.4f, 3.6f), true },
    { "within a translucent layer",
      [] (juce::Graphics& g) {
          // The clip comes first so that it bounds the layer. The layer is left open for the
          // caller to end, and 0.6 is applied only then, so the image goes into the layer at full
          // strength.
          g.reduceClipRegion (juce::Rectangle<int> (6, 4, 40, 30));
          g.beginTransparencyLayer (0.6f);
      },
      juce::AffineTransform::translation (1.0f, 2.0f), true },
    { "between pixels, resampled", [] (juce::Graphics&) {}, juce::AffineTransform::translation (2.4f, 3.6f), false },
    { "scaled", [] (juce::Graphics&) {}, juce::AffineTransform::scale (1.5f), false },
    { "translucent", [] (juce::Graphics& g) { g.setOpacity (0.5f); }, none, false },
    { "a clip that is not rectangles",
      [] (juce::Graphics& g) {
          // The curved edge covers some pixels only partly, which a plain copy of bytes cannot
          // reproduce.
          juce::Path ellipse;
          ellipse.addEllipse (3.0f, 3.0f, 40.0f, 30.0f);
          g.reduceClipRegion (ellipse);
      },
      none, false },
};

/** What `copyOpaqueImage` leaves in `target`, falling back to drawing as a caller does, and
    whether it copied. */
std::pair<juce::Image, bool> copied (const juce::Image& target, const juce::Image& source, const Case& c)
{
    // An Image is a shared handle; without a real copy, painting would change the target for the
    // cases that follow.
    auto out = target.createCopy();
    bool done = false;
    {
        juce::Graphics g (out);
        c.setUp (g);
        done = vuro::compat::copyOpaqueImage (g, source, c.transform);
        if (! done)
            g.drawImageTransformed (source, c.transform);
        // Until the layer ends, its pixels have not reached `out`.
        if (c.name == juce::String ("within a translucent layer"))
            g.endTransparencyLayer();
    }
    return { out, done };
}

juce::Image drawn (const juce::Image& target, const juce::Image& source, const Case& c)
{
    auto out = target.createCopy();
    juce::Graphics g (out);
    c.setUp (g);
    g.drawImageTransformed (source, c.transform);
    if (c.name == juce::String ("within a translucent layer"))
        g.endTransparencyLayer();
    return out;
}

TEST (CopyOpaqueImage, GivesWhatTheRendererDrawsByteForByteOrDeclines)
{
    for (const auto from : { juce::Image::RGB, juce::Image::ARGB })
        for (const auto to : { juce::Image::RGB, juce::Image::ARGB })
        {
            // Smaller than the target, so the comparison also shows that pixels around the image
            // stay untouched. The seeds differ to keep source and target noise apart.
            const auto source = noise (from, 37, 23, 11, true);
            const auto target = noise (to, 64, 48, 29, false);   // translucent pixels too: the copy replaces them
            for (const auto& c : cases)
            {
                SCOPED_TRACE (juce::String (c.name) + (from == juce::Image::RGB ? ", RGB" : ", ARGB") + " onto "
                              + (to == juce::Image::RGB ? "RGB" : "ARGB"));
                const auto [result, done] = copied (target, source, c);
                // Needed beside the byte check: the fallback draws the right pixels, so a function
                // that declined each case would otherwise pass.
                EXPECT_EQ (done, c.copies);
                EXPECT_TRUE (sameBytes (result, drawn (target, source, c)));
            }
        }
}

TEST (CopyOpaqueImage, DeclinesAnImageThatIsNotColour)
{
    juce::Image target (juce::Image::ARGB, 16, 16, true);
    juce::Graphics g (target);
    EXPECT_FALSE (vuro::compat::copyOpaqueImage (g, juce::Image (juce::Image::SingleChannel, 8, 8, true), {}));
    EXPECT_FALSE (vuro::compat::copyOpaqueImage (g, juce::Image(), {}));
}

TEST (DeviceTransform, IsTheTransformToTheTargetsPixels)
{
    juce::Image target (juce::Image::ARGB, 16, 16, true);
    juce::Graphics g (target);
    // The order matters: origin then scale keeps the offset at 3, 4, while scaling first would
    // give 4.5, 6. User point 2, 2 lands on 3 + 2 * 1.5 = 6 and 4 + 2 * 1.5 = 7.
    g.setOrigin (3, 4);
    g.addTransform (juce::AffineTransform::scale (1.5f));
    const auto t = vuro::compat::deviceTransform (g);
    // ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE (t.has_value());
    EXPECT_FLOAT_EQ (t->mat00, 1.5f);
    EXPECT_FLOAT_EQ (t->mat11, 1.5f);
    EXPECT_FLOAT_EQ (t->mat02, 3.0f);
    EXPECT_FLOAT_EQ (t->mat12, 4.0f);
}
} // namespace
