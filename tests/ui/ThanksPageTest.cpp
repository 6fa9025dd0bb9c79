/*
 * Checks a page of names laid over another component, from the table behind it to the pixels it
 * paints, and a small clickable spot. Setting the page's size turns the table into placed items;
 * scrolling, the clock and the hovered item then change how those items are shown. The tests drive
 * the clock by calling the timer callback themselves, so no real time passes, and they send key
 * and mouse events straight to the handlers. Where brightness is compared, the clock is set first,
 * because every line fades in by the page's time.
 */
#include "support/gui/GuiHarness.h"
#include "ui/look/NameSpot.h"
#include "ui/look/ThanksPage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using vuro::thanks::Entry;
using vuro::thanks::Page;
using Style = vuro::thanks::Page::Style;
using namespace vt::test;

namespace
{
TEST (ThanksEntries, OpeningDedicationFourSectionsOfNamesClosingDedication)
{
    const auto& table = vuro::thanks::entries;
    // One opening, four headings, 32 + 20 + 3 + 19 = 74 names and one closing make 80. It must
    // hold before front() and back() are read.
    ASSERT_EQ (table.size(), 80u);
    EXPECT_EQ (table.front().kind, 4);
    EXPECT_EQ (table.back().kind, 3);
    EXPECT_EQ (juce::String::fromUTF8 (table.front().note).length(), 109);
    EXPECT_EQ (juce::String::fromUTF8 (table.back().note).length(), 52);

    std::vector<int> sections;
    // Leaves out the first and last entries, the two dedications, which are the only ones with a
    // note.
    for (size_t i = 1; i + 1 < table.size(); ++i)
    {
        const auto& e = table[i];
        // Has to stop the test on another kind, because the branch below counts everything that is
        // not a heading as a name. A heading must also come before the first name, or
        // sections.back() would be called on an empty list.
        ASSERT_TRUE (e.kind == 0 || e.kind == 1) << i;
        EXPECT_EQ (std::strlen (e.note), 0u) << i;
        EXPECT_GT (std::strlen (e.text), 0u) << i;
        if (e.kind == 0)
            sections.push_back (0);
        else
            ++sections.back();
    }
    EXPECT_EQ (sections, (std::vector<int> { 32, 20, 3, 19 }));
}

class ThanksPageTest : public GuiFixture
{
protected:
    /** Opens `page` over a target of the given size and runs its clock on to `seconds`. */
    void openFor (Page& page, juce::Component& target, int w, int h, float seconds)
    {
        // The target gets its size first, because the page takes over the target's bounds when it
        // is shown.
        target.setSize (w, h);
        page.showOver (target);
        // Each callback adds a fixed step to the page's time, so the loop ends at the first step
        // at or past `seconds`. With 0 no callback runs and the page stays at its very first
        // moment.
        while (page.getTime() < seconds)
            page.timerCallback();
    }

    static int nameSize (const Page& page)
    {
        // Reads the first name only, as all names share one size. Doubling and rounding gives
        // whole numbers that compare exactly: 14 becomes 28.
        for (const auto& item : page.getItems())
            if (item.style == Style::name)
                return juce::roundToInt (item.font.getHeight() * 2.0f);   // in half pixels
        // A page without names gives 0, which matches none of the expected sizes.
        return 0;
    }
};

TEST_F (ThanksPageTest, TheLayoutShrinksToFitAndScrollsBeyondItsFloor)
{
    struct Box
    {
        int index;
        float x, y, w, h;
    };
    // The size falls from 17 as the window shrinks, but not below 11: at 600 x 300 the content is
    // 614.8 px against 270 of room, so it scrolls instead. The first item stands at 34 px, scaled
    // with the names, plus half the spare height: 34 + (1094 - 766) / 2 = 198 in the first case,
    // and just 34 * 11 / 17 = 22 in the last, where nothing is spare.
    const struct
    {
        int width, height;
        float base;          // the names' size
        float content;
        bool scrolls;
        std::vector<Box> items;
    } cases[] = {
        { 1200, 1124, 17.0f, 766.0f, false,
          { { 0, 50.0f, 198.0f, 1100.0f, 18.0f }, { 2, 50.0f, 256.0f, 1100.0f, 44.2f }, { 3, 300.0f, 300.2f, 600.0f, 38.0f },
            { 4, 50.0f, 356.2f, 1100.0f, 20.0f }, { 5, 81.762f, 384.2f, 99.530f, 29.75f }, { 83, 300.0f, 886.0f, 600.0f, 20.0f } } },
        { 1000, 700, 14.0f, 661.529f, false,
          { { 0, 40.0f, 32.235f, 920.0f, 18.0f }, { 2, 40.0f, 86.353f, 920.0f, 36.4f }, { 3, 200.0f, 122.753f, 600.0f, 38.0f },
            { 4, 40.0f, 175.576f, 920.0f, 20.0f }, { 5, 72.863f, 202.165f, 82.672f, 24.5f }, { 83, 200.0f, 626.0f, 600.0f, 20.0f } } },
        { 800, 600, 11.0f, 557.059f, false,
          { { 0, 40.0f, 28.471f, 720.0f, 18.0f }, { 2, 40.0f, 78.706f, 720.0f, 28.6f }, { 3, 100.0f, 107.306f, 600.0f, 38.0f },
            { 4, 40.0f, 156.953f, 720.0f, 20.0f }, { 5, 63.964f, 182.129f, 65.814f, 19.25f }, { 83, 100.0f, 528.0f, 600.0f, 20.0f } } },
        { 600, 300, 11.0f, 614.809f, true,
          { { 0, 40.0f, 22.0f, 520.0f, 18.0f }, { 2, 40.0f, 72.235f, 520.0f, 28.6f }, { 3, 40.0f, 100.835f, 520.0f, 38.0f },
            { 4, 40.0f, 150.482f, 520.0f, 20.0f }, { 5, 77.968f, 175.659f, 65.814f, 19.25f }, { 83, 40.0f, 579.279f, 520.0f, 20.0f } } },
    };

    for (const auto& c : cases)
    {
        Page page;
        page.setSize (c.width, c.height);
        const auto& items = page.getItems();
        // The 80 entries become 84 items: two lead the page, and each dedication gives one item
        // for its text and one for its note. That puts the opening at 2, its note at 3, the first
        // heading at 4 and the closing note at 83.
        ASSERT_EQ (items.size(), 84u) << c.width;
        EXPECT_EQ (nameSize (page), juce::roundToInt (c.base * 2.0f)) << c.width;
        EXPECT_NEAR (page.getContentHeight(), c.content, 0.01f) << c.width;
        // The page keeps 30 px of its height free of content, so scrolling starts when the content
        // exceeds the height less 30.
        EXPECT_EQ (page.getContentHeight() > (float) c.height - 30.0f, c.scrolls) << c.width;

        for (const auto& b : c.items)
        {
            const auto& item = items[(size_t) b.index];
            EXPECT_NEAR (item.x, b.x, 0.01f) << c.width << " item " << b.index;
            EXPECT_NEAR (item.y, b.y, 0.01f) << c.width << " item " << b.index;
            EXPECT_NEAR (item.w, b.w, 0.01f) << c.width << " item " << b.index;
            EXPECT_NEAR (item.h, b.h, 0.01f) << c.width << " item " << b.index;
        }

        // Every name row lies in the column and is centred on the page, a gap of 30 s apart.
        const float s = c.base / 17.0f, column = std::min (1100.0f, (float) c.width - 80.0f);
        // Walks row by row, not item by item: i moves past a whole row of names at once, which is
        // why the loop header has no step.
        for (size_t i = 0; i < items.size();)
        {
            EXPECT_EQ (items[i].order, (float) i);
            if (items[i].style != Style::name)
            {
                ++i;
                continue;
            }
            size_t j = i;
            // Names of one row carry the very same y, so an exact comparison is enough to find
            // where the row ends.
            while (j + 1 < items.size() && items[j + 1].style == Style::name && items[j + 1].y == items[i].y)
            {
                // A name's box reaches 2 px past its text on both sides, so a gap of 30 s between
                // texts is 4 px less between boxes.
                EXPECT_NEAR (items[j + 1].x - (items[j].x + items[j].w), 30.0f * s - 4.0f, 0.01f);
                ++j;
            }
            // Takes the 2 px margins off again, so that the texts are measured against the column
            // and not their boxes.
            const float left = items[i].x + 2.0f, right = items[j].x + items[j].w - 2.0f;
            EXPECT_NEAR ((left + right) / 2.0f, (float) c.width / 2.0f, 0.01f);
            EXPECT_LE (right - left, column + 0.01f);
            i = j + 1;
        }
    }
}

TEST_F (ThanksPageTest, ANameWiderThanTheColumnStandsOnItsOwnRow)
{
    // The two short names would fit side by side, but the long one stands between them. Keeping
    // the table's order therefore takes three rows.
    const std::array<Entry, 5> table { {
        { 4, "opening", "a short note" },
        { 1, "Al", "" },
        { 1, "A Name Far Too Long To Fit Into So Narrow A Column", "" },
        { 1, "Bo", "" },
        { 3, "closing", "bye" },
    } };
    Page page (table);
    // The column is the width less 80, here 220 px, which is the limit the long name has to exceed
    // below.
    page.setSize (300, 900);

    // These point at the page's own items, so the size is set before they are gathered and not
    // changed while they are in use.
    std::vector<const Page::Item*> names;
    for (const auto& item : page.getItems())
        if (item.style == Style::name)
            names.push_back (&item);
    ASSERT_EQ (names.size(), 3u);
    EXPECT_LT (names[0]->y, names[1]->y);
    EXPECT_LT (names[1]->y, names[2]->y);
    EXPECT_GT (names[1]->w, 220.0f);
    // The page shows names in capitals, whatever their case in the table, and doesn't cut one that
    // is too wide.
    EXPECT_EQ (names[1]->text, "A NAME FAR TOO LONG TO FIT INTO SO NARROW A COLUMN");
    EXPECT_EQ (page.getItems()[3].h, 20.0f);   // a note shorter than 91 characters takes one line
}

TEST_F (ThanksPageTest, ContentThatFitsIsCentredAndDoesNotScroll)
{
    Page page;
    page.setSize (1200, 1124);
    const float before = page.getItems()[0].y;
    // The content is 766 px and the room 1094, so there is nothing to scroll and the request is
    // dropped.
    page.scrollBy (300.0f);
    EXPECT_EQ (page.getScroll(), 0.0f);
    EXPECT_EQ (page.footerText(), "CLICK OR ESC = CLOSE");
    // At full size the first item sits 34 px below the top of the content, so taking 34 off gives
    // the content's own top, half the spare height.
    EXPECT_NEAR (before - 34.0f, (1094.0f - page.getContentHeight()) / 2.0f, 0.01f);

    page.setSize (600, 300);
    EXPECT_EQ (page.footerText(), "SCROLL = MOVE   CLICK OR ESC = CLOSE");
    page.scrollBy (100.0f);
    EXPECT_EQ (page.getScroll(), 100.0f);
    page.scrollBy (10000.0f);
    // The furthest scroll brings the content's end to the bottom of the room: 614.8 - (300 - 30) =
    // 344.8.
    EXPECT_NEAR (page.getScroll(), page.getContentHeight() - 270.0f, 0.01f);
    page.scrollBy (-20000.0f);
    EXPECT_EQ (page.getScroll(), 0.0f);

    // Stops at the end of the content, about 345. The resize must then clamp the stored value
    // itself, as no scroll call follows it.
    page.scrollBy (400.0f);
    page.setSize (1200, 1124);   // a larger window takes the scroll back
    EXPECT_EQ (page.getScroll(), 0.0f);
}

TEST_F (ThanksPageTest, KeysCloseOrScrollOnlyWithoutModifiers)
{
    using K = juce::KeyPress;
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    const struct
    {
        // A modifier makes even a known key unused, so keyPressed returns false for it and the
        // page neither closes nor scrolls.
        K key;
        bool used, closes;
        float scroll;   // from 1000
    } cases[] = {
        { K (K::escapeKey), true, true, 1000.0f },
        { K (K::returnKey), true, true, 1000.0f },
        { K (K::spaceKey), true, true, 1000.0f },
        { K (K::upKey), true, false, 880.0f },
        { K (K::downKey), true, false, 1120.0f },
        { K (K::pageUpKey), true, false, 500.0f },
        { K (K::pageDownKey), true, false, 1500.0f },
        { K (K::escapeKey, ctrl, 0), false, false, 1000.0f },
        { K (K::escapeKey, shift, 0), false, false, 1000.0f },
        { K (K::downKey, alt, 0), false, false, 1000.0f },
        { K ('a'), false, false, 1000.0f },
        { K (K::homeKey), false, false, 1000.0f },
    };

    // One target serves all cases: each page is destroyed at the end of its turn, and a JUCE
    // component leaves its parent then.
    juce::Component target;
    for (const auto& c : cases)
    {
        Page page;
        int closed = 0;
        page.onClose = [&closed] { ++closed; };
        // PAGE DOWN must reach 1500 without being clamped. With 150 - 30 = 120 px of room, that
        // takes content of at least 1620 px.
        openFor (page, target, 160, 150, 0.0f);   // a narrow window: content taller than 1500
        page.scrollBy (1000.0f);
        ASSERT_EQ (page.getScroll(), 1000.0f);

        EXPECT_EQ (page.keyPressed (c.key), c.used) << c.key.getTextDescription();
        EXPECT_EQ (closed, c.closes ? 1 : 0) << c.key.getTextDescription();
        // The clock stops on closing even when onClose is set; the action doesn't have to stop it.
        EXPECT_EQ (page.isTimerRunning(), ! c.closes) << c.key.getTextDescription();
        EXPECT_EQ (page.getScroll(), c.scroll) << c.key.getTextDescription();
    }
}

TEST_F (ThanksPageTest, TheWheelScrollsAndAnyClickCloses)
{
    juce::Component target;
    Page page;
    openFor (page, target, 600, 300, 0.0f);
    juce::MouseWheelDetails wheel {};
    // One unit of wheel movement is 160 px, and a negative delta moves down the page: -0.5 gives
    // 80. The full unit back would lead to -80, which is held at 0.
    wheel.deltaY = -0.5f;
    page.mouseWheelMove (mouseEventAt (page, { 10, 10 }, {}), wheel);
    EXPECT_EQ (page.getScroll(), 80.0f);
    wheel.deltaY = 1.0f;
    page.mouseWheelMove (mouseEventAt (page, { 10, 10 }, {}), wheel);
    EXPECT_EQ (page.getScroll(), 0.0f);

    // Without a close action of its own, closing hides the page and stops its clock.
    EXPECT_TRUE (page.isVisible());
    // A right click, to show that the button makes no difference.
    page.mouseUp (mouseEventAt (page, { 10, 10 }, rightButton()));
    EXPECT_FALSE (page.isVisible());
    EXPECT_FALSE (page.isTimerRunning());
}

TEST_F (ThanksPageTest, OpeningStartsAFreshClockThatSlowsAfterThreeSeconds)
{
    juce::Component target;
    Page page;
    openFor (page, target, 800, 600, 2.0f);
    page.scrollBy (50.0f);

    // Showing a page that is already open has to start it over, not add it to the target a second
    // time.
    page.showOver (target);   // again: fresh clock, top of the page, still one child
    EXPECT_EQ (target.getNumChildComponents(), 1);
    EXPECT_EQ (page.getParentComponent(), &target);
    EXPECT_EQ (page.getBounds(), target.getLocalBounds());
    EXPECT_EQ (page.getTime(), 0.0f);
    EXPECT_EQ (page.getScroll(), 0.0f);
    EXPECT_TRUE (page.isVisible());
    EXPECT_EQ (page.getTimerInterval(), 33);
    EXPECT_TRUE (page.getWantsKeyboardFocus());

    page.timerCallback();
    EXPECT_NEAR (page.getTime(), 0.033f, 1.0e-6f);
    // The interval changes within the callback that takes the time past 3 s, so up to and
    // including 3 s it must still be 33 ms. The loop relies on each callback moving the time on.
    while (page.getTime() <= 3.0f)
    {
        EXPECT_EQ (page.getTimerInterval(), 33);
        page.timerCallback();
    }
    EXPECT_EQ (page.getTimerInterval(), 66);
    const float t = page.getTime();
    // The step grows with the interval, 0.066 s for 66 ms, so the page's time keeps its pace at
    // the slower rate.
    page.timerCallback();
    EXPECT_NEAR (page.getTime(), t + 0.066f, 1.0e-5f);
}

TEST_F (ThanksPageTest, LinesFadeInOneAfterAnother)
{
    // A line starts at 0.25 s plus 0.018 s for each place in the order, and the first is full 0.6
    // s later. The last of the 84 items starts at 0.25 + 0.018 * 83 = 1.744 s and is half faded in
    // at 2.044 s.
    const struct
    {
        float time, order, fade;
    } cases[] = {
        { 0.0f, 0.0f, 0.0f }, { 0.25f, 0.0f, 0.0f }, { 0.55f, 0.0f, 0.5f }, { 0.85f, 0.0f, 1.0f }, { 5.0f, 0.0f, 1.0f },
        { 0.268f, 1.0f, 0.0f }, { 0.568f, 1.0f, 0.5f }, { 0.25f + 0.018f * 83.0f + 0.3f, 83.0f, 0.5f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (Page::fadeOf (c.time, c.order), c.fade, 1.0e-5f) << c.time << " " << c.order;

    // Nothing shows before the first line: the page is its background alone.
    juce::Component target;
    Page page;
    openFor (page, target, 800, 600, 0.0f);
    const auto dark = paintOnto (page, juce::Colours::black);
    int bright = 0;
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 800; x += 2)
            bright += lightness (pixel (dark, x, y)) > 0.05 ? 1 : 0;
    EXPECT_EQ (bright, 0);
}

TEST_F (ThanksPageTest, OnlyNamesHoverAndAHoveredNameBrightens)
{
    juce::Component target;
    Page page;
    // At 5 s every line has faded in fully, so a change in brightness can only come from the
    // hover.
    openFor (page, target, 1200, 1124, 5.0f);
    const auto& items = page.getItems();
    const auto centreOf = [&items] (int i) {
        const auto& item = items[(size_t) i];
        return juce::Point<float> (item.x + item.w / 2.0f, item.y + item.h / 2.0f);
    };

    page.mouseMove (mouseEventAt (page, centreOf (4), {}));   // a heading
    EXPECT_EQ (page.getHover(), -1);
    page.mouseMove (mouseEventAt (page, centreOf (2), {}));   // the dedication
    EXPECT_EQ (page.getHover(), -1);

    const auto box = [&items] (int i) {
        const auto& item = items[(size_t) i];
        return juce::Rectangle<float> (item.x, item.y, item.w, item.h).toNearestInt();
    };
    // Takes the brightest pixel rather than an average, so the dark ground between the letters
    // doesn't weigh on the result.
    const auto brightest = [] (const juce::Image& image, juce::Rectangle<int> area) {
        double most = 0.0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                most = std::max (most, lightness (pixel (image, x, y)));
        return most;
    };

    const auto before = paintOnto (page, juce::Colours::black);
    page.mouseMove (mouseEventAt (page, centreOf (10), {}));
    EXPECT_EQ (page.getHover(), 10);
    const auto after = paintOnto (page, juce::Colours::black);
    EXPECT_GT (brightest (after, box (10)), brightest (before, box (10)) + 0.05);
    // The next name serves as a control: it must not change, so the whole page can't have become
    // brighter.
    EXPECT_NEAR (brightest (after, box (11)), brightest (before, box (11)), 1.0e-6);

    page.mouseExit (mouseEventAt (page, { -5, -5 }, {}));
    EXPECT_EQ (page.getHover(), -1);
}

TEST_F (ThanksPageTest, ThePageAtTheDesignSizeMatchesTheReference)
{
    juce::Component target;
    Page page;
    openFor (page, target, 1200, 1124, 5.0f);
    EXPECT_TRUE (matchesReference (paintOnto (page, juce::Colours::black), "thanks-page"));
}

TEST_F (ThanksPageTest, TheNameSpotOpensOnAPlainClickInsideIt)
{
    vuro::thanks::NameSpot spot;
    spot.setSize (120, 30);
    int clicks = 0;
    spot.onClick = [&clicks] { ++clicks; };

    EXPECT_EQ (spot.getTooltip(), "THANK YOU: the people behind this");
    EXPECT_EQ (spot.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // The spot is 120 x 30, so x = 130 lies outside while the corner (0, 0) still counts as
    // inside.
    const struct
    {
        juce::Point<float> at;
        juce::ModifierKeys mods;
        int clicks;
    } cases[] = {
        { { 60, 15 }, leftButton(), 1 },
        { { 60, 15 }, rightButton(), 0 },
        { { 60, 15 }, ctrlLeft(), 0 },
        { { 130, 15 }, leftButton(), 0 },   // released outside
        { { 0, 0 }, leftButton(), 1 },
    };
    for (const auto& c : cases)
    {
        // Reset for every case, so the number expected is that of one release and not a running
        // total.
        clicks = 0;
        spot.mouseUp (mouseEventAt (spot, c.at, c.mods, juce::Point<float> (60, 15)));
        EXPECT_EQ (clicks, c.clicks) << c.at.toString();
    }

    spot.onClick = nullptr;
    spot.mouseUp (mouseEventAt (spot, { 60, 15 }));   // nothing to call: nothing happens
}
} // namespace
