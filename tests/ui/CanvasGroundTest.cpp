#include "EditorFixture.h"

#include "ui/editor/EditorSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The canvas's ground copied from its image against the ground painted directly, as the canvas
// always painted it, on every skin, on THE TORVELLA page and a wind page (FRONT and DI RAZUR), at
// the window's sizes: the whole editor painted both ways at the image's origin leaves the very
// same bytes; with its origin elsewhere, and in the parts a tick repaints, as near as the
// renderer's own painting of one picture at two origins.

using namespace vt::test;
using vuro::torvella::Skin;

namespace
{
/** How far apart two images are: the pixels that differ, the most any channel differs by, the first. */
struct Apart
{
    int pixels = 0, most = 0;
    juce::String first;
};

Apart apart (const juce::Image& a, const juce::Image& b)
{
    Apart d;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
    {
        const auto* p = da.getLinePointer (y);
        const auto* q = db.getLinePointer (y);
        if (std::memcmp (p, q, (size_t) (a.getWidth() * da.pixelStride)) == 0)
            continue;
        for (int x = 0; x < a.getWidth() * da.pixelStride; ++x)
            if (p[x] != q[x])
            {
                const int pixel = x / da.pixelStride;
                if (x % da.pixelStride == 0 || p[x - 1] == q[x - 1])
                    if (d.pixels++ == 0)
                        d.first << "(" << pixel << ", " << y << ") " << a.getPixelAt (pixel, y).toString() << " against "
                                << b.getPixelAt (pixel, y).toString();
                d.most = std::max (d.most, std::abs ((int) p[x] - (int) q[x]));
            }
    }
    return d;
}

::testing::AssertionResult sameBytes (const juce::Image& a, const juce::Image& b)
{
    const auto d = apart (a, b);
    if (d.pixels == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << d.pixels << " pixels differ, by up to " << d.most << ", the first " << d.first;
}

/** The renderer itself gives a pixel here and there one step apart when the same picture is
    painted with its origin elsewhere or within another clip (it rounds edges found in device
    space): the copied ground stays as near to the painted one as that. */
::testing::AssertionResult nearlySame (const juce::Image& a, const juce::Image& b)
{
    const auto d = apart (a, b);
    const int allowed = std::max (4, a.getWidth() * a.getHeight() / 100000);
    if (d.most <= 1 && d.pixels <= allowed)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << d.pixels << " pixels differ (at most " << allowed << " may), by up to " << d.most
                                         << " (at most 1 may), the first " << d.first;
}

class CanvasGroundCopy : public EditorFixture, public ::testing::WithParamInterface<Skin>
{
protected:
    /** The editor painted into an image of `size`, its origin at `origin`, over the window's
        colour, within `clip` when it is not empty; onto `onto` when it is valid. */
    juce::Image paint (VuroTorvellaEditor& editor, bool copies, juce::Point<int> size, juce::Point<int> origin,
                       const juce::RectangleList<int>& clip = {}, const juce::Image& onto = {})
    {
        auto image = onto.isValid() ? onto.createCopy() : juce::Image (juce::Image::ARGB, size.x, size.y, true);
        if (! onto.isValid())
            image.clear (image.getBounds(), palette().window);
        editor.ground.copies = copies;
        juce::Graphics g (image);
        if (! clip.isEmpty())
            g.reduceClipRegion (clip);
        g.setOrigin (origin);
        editor.paintEntireComponent (g, false);
        editor.ground.copies = true;
        return image;
    }
};

TEST_P (CanvasGroundCopy, TheCopiedGroundIsThePaintedOne)
{
    storeSettings ({ { "skin", juce::String ((int) GetParam()) } });
    auto editor = openEditor();
    ASSERT_EQ (vuro::torvella::currentSkin(), GetParam());

    const struct
    {
        const char* name;
        int page;
        bool rack;
    } pages[] = { { "THE TORVELLA", -1, false }, { "NORTE, FRONT", 0, false }, { "SUR, DI RAZUR", 1, true } };

    for (const auto& page : pages)
        for (const float scale : { 0.7f, 0.85f, 1.15f, 2.0f })
            for (const auto origin : { juce::Point<int> (0, 0), juce::Point<int> (4, 30) })
            {
                SCOPED_TRACE (juce::String (page.name) + " at " + juce::String (scale) + ", origin " + origin.toString());
                editor->showPage (page.page);
                editor->showRack (page.rack);
                const auto size = vuro::torvella::ui::settings::sizeAt (scale);
                editor->setSize (size.x, size.y);
                const juce::Point<int> image (size.x + origin.x + 3, size.y + origin.y + 3);

                const auto direct = paint (*editor, false, image, origin);
                const auto copied = paint (*editor, true, image, origin);
                if (origin.isOrigin())
                    EXPECT_TRUE (sameBytes (copied, direct));
                else
                    EXPECT_TRUE (nearlySame (copied, direct));

                // What a tick repaints: a few parts, one of them reaching the canvas's last row and column.
                juce::RectangleList<int> parts;
                parts.add ({ origin.x + 20, origin.y + 50, 300, 40 });
                parts.add ({ origin.x + size.x / 2, origin.y + size.y / 3, 120, 90 });
                parts.add ({ origin.x + size.x - 30, origin.y + size.y - 20, 40, 30 });
                auto blank = direct.createCopy();
                blank.clear (blank.getBounds(), juce::Colours::magenta);
                EXPECT_TRUE (nearlySame (paint (*editor, true, image, origin, parts, blank), paint (*editor, false, image, origin, parts, blank)));
            }
}

// A tick's paint of many small areas far apart (its clip's bounds cover nearly the whole canvas)
// skips what lies between them: within them it is the whole paint, frames, titles and fields
// crossing their edges included, but for the renderer's own rounding.
TEST_P (CanvasGroundCopy, APaintOfSmallAreasFarApartIsTheWholePaintThere)
{
    storeSettings ({ { "skin", juce::String ((int) GetParam()) } });
    auto editor = openEditor();
    for (const int page : { -1, 1 })
        for (const float scale : { 0.85f, 1.5f })
        {
            SCOPED_TRACE ("page " + juce::String (page) + " at " + juce::String (scale));
            editor->showPage (page);
            const auto size = vuro::torvella::ui::settings::sizeAt (scale);
            editor->setSize (size.x, size.y);
            const juce::Point<int> image (size.x, size.y);
            juce::RectangleList<int> spots;
            for (int y = 3; y < size.y; y += 29)
                for (int x = 5 + (y / 29) % 3 * 17; x < size.x; x += 53)
                    spots.add ({ x, y, 9, 7 });

            const auto whole = paint (*editor, true, image, {});
            auto blank = whole.createCopy();
            blank.clear (blank.getBounds(), juce::Colours::magenta);
            auto expected = blank.createCopy();
            {
                juce::Graphics g (expected);
                g.reduceClipRegion (spots);
                g.drawImageAt (whole, 0, 0);
            }
            // The renderer blends a translucent mark within a small clip a step or three apart from
            // the same mark within a large one; a mark left out would differ by far more.
            const auto d = apart (paint (*editor, true, image, {}, spots, blank), expected);
            EXPECT_LE (d.most, 4) << d.pixels << " pixels differ, the first " << d.first;
        }
}

INSTANTIATE_SKIN_TESTS (CanvasGroundCopy);

TEST_F (CanvasGroundCopy, TheGroundIsKeptForASkinAndScaleAndMadeAgainOnAChange)
{
    auto editor = openEditor();
    editor->showPage (-1);
    const auto size = vuro::torvella::ui::settings::sizeAt (1.0f);
    editor->setSize (size.x, size.y);
    const auto first = paint (*editor, true, size, {});
    const auto kept = editor->ground.getImage();
    ASSERT_TRUE (kept.isValid());
    paint (*editor, true, size, {});
    EXPECT_EQ (editor->ground.getImage().getPixelData(), kept.getPixelData()) << "a second paint of the same canvas keeps the image";

    editor->showPage (0);   // another page: other panels
    paint (*editor, true, size, {});
    EXPECT_NE (editor->ground.getImage().getPixelData(), kept.getPixelData());
}

// ACERO's cheeks are kept from the first ground made at a scale: a ground made again (another
// page, a skin changed back, the scale changed back) is the very one made afresh.
TEST_F (CanvasGroundCopy, AGroundMadeAgainWithTheKeptCheeksIsTheOneMadeAfresh)
{
    storeSettings ({ { "skin", juce::String ((int) Skin::acero) } });
    auto editor = openEditor();
    ASSERT_TRUE (palette().isAcero);
    editor->showPage (-1);
    const auto at = [&editor] (float scale) {
        const auto size = vuro::torvella::ui::settings::sizeAt (scale);
        editor->setSize (size.x, size.y);
        return size;
    };
    for (const float scale : { 2.0f, 0.85f })
    {
        SCOPED_TRACE (scale);
        const auto size = at (scale);
        paint (*editor, true, size, {});
        const auto afresh = editor->ground.getImage().createCopy();

        editor->applySkin (Skin::vuro);
        paint (*editor, true, size, {});
        editor->applySkin (Skin::acero);
        paint (*editor, true, size, {});
        EXPECT_TRUE (sameBytes (editor->ground.getImage(), afresh)) << "after a skin changed back";

        at (1.15f);
        paint (*editor, true, at (1.15f), {});
        editor->showPage (1);
        paint (*editor, true, at (scale), {});
        editor->showPage (-1);
        paint (*editor, true, size, {});
        EXPECT_TRUE (sameBytes (editor->ground.getImage(), afresh)) << "after another scale and another page";
    }
}

// Each skin's gradient and texture are kept for the skins last shown: a ground made on a skin
// change, to every skin and back, at two scales and on two pages, is the one painted directly.
TEST_F (CanvasGroundCopy, AGroundMadeOnASkinChangeIsThePaintedOne)
{
    auto editor = openEditor();
    for (const float scale : { 2.0f, 0.85f })
        for (const int page : { -1, 2 })
            for (const auto skin : { Skin::acero, Skin::vuro, Skin::noche, Skin::rojo, Skin::acero, Skin::noche })
            {
                SCOPED_TRACE (juce::String (scale) + ", page " + juce::String (page) + ", skin " + juce::String ((int) skin));
                editor->showPage (page);
                editor->applySkin (skin);
                const auto size = vuro::torvella::ui::settings::sizeAt (scale);
                editor->setSize (size.x, size.y);
                EXPECT_TRUE (sameBytes (paint (*editor, true, size, {}), paint (*editor, false, size, {})));
            }
}
} // namespace
