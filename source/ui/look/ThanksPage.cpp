/*
 * Turns a table of entries into positioned text items and shows them as a fading, scrollable
 * overlay. A size change runs `resized`, which calls `build` with smaller and smaller name sizes
 * until the content fits or the floor is reached. The timer then only advances `time` and
 * repaints; `paint` combines the stored items with `time`, `scroll` and `hover`, so nothing is
 * laid out again per frame. Items keep unscrolled coordinates, and both drawing and hit testing
 * subtract `scroll`.
 */
#include "ui/look/ThanksPage.h"

#include "platform/TextCase.h"

#include <algorithm>
#include <cmath>

namespace vuro::thanks
{
namespace
{
constexpr float largestBase = 17.0f;
constexpr float smallestBase = 11.0f;
constexpr float footerRoom = 30.0f;   // the bottom strip the content may not use
constexpr int firstPeriodMs = 33;
constexpr int restingPeriodMs = 66;   // after three seconds the page repaints half as often

const juce::Colour lightText { 220, 216, 204 };
const juce::Colour sentenceText { 138, 135, 126 };
const juce::Colour quietText { 86, 84, 78 };
const juce::Colour drift { 255, 244, 220 };

juce::uint8 alphaOf (float a)
{
    return (juce::uint8) std::round (std::clamp (a, 0.0f, 1.0f) * 255.0f);
}

juce::String fromUtf8 (const char* text)
{
    return text != nullptr ? juce::String::fromUTF8 (text) : juce::String();
}

/** The lines of one layout pass: where the next line goes, and the names gathered for the
    row being filled. */
struct Layout
{
    // Refers to the page's own vector, so each line or flush appends directly to what will be
    // painted.
    std::vector<Page::Item>& items;
    float width, column, left, y = 0.0f, order = 0.0f;

    // Centres the box on the page and advances `y` by its height. A `maxWidth` of 0, or one wider
    // than the column, falls back to the column: with width 1000 and column 920, a 600 limit puts
    // x at 200.
    void line (const juce::String& text, juce::Font font, float h, Page::Style style, float maxWidth = 0.0f)
    {
        const float w = maxWidth > 0.0f && maxWidth <= column ? maxWidth : column;
        items.push_back ({ text, font, (width - w) / 2.0f, y, w, h, style, order });
        order += 1.0f;
        y += h;
    }

    // Places the gathered names side by side, centred as a group, then empties `row` for the next
    // one. Names of 100 and 150 with a gap of 30 total 280, so in a 920 column they start 320 from
    // its left edge.
    void flush (std::vector<juce::String>& row, juce::Font font, float gap, float rowHeight)
    {
        // An empty row must leave here: `row.size() - 1` is unsigned and would wrap to a huge gap
        // count.
        if (row.empty())
            return;

        float total = gap * (float) (row.size() - 1);
        std::vector<float> widths;
        for (const auto& name : row)
        {
            widths.push_back (font.getStringWidthFloat (name));
            total += widths.back();
        }

        float x = left + (column - total) / 2.0f;
        for (size_t i = 0; i < row.size(); ++i)
        {
            // The box is 2 pixels wider than the name on both sides, which also widens its hover
            // area; `x` still advances by the bare width, so spacing is unaffected.
            items.push_back ({ row[i], font, x - 2.0f, y, widths[i] + 4.0f, rowHeight, Page::Style::name, order });
            order += 1.0f;
            x += widths[i] + gap;
        }
        y += rowHeight;
        row.clear();
    }
};
} // namespace

// The span does not own the entries, so the table must outlive the page.
Page::Page (std::span<const Entry> entryTable) : table (entryTable)
{
    setWantsKeyboardFocus (true);
}

Page::~Page()
{
    stopTimer();
    onClose = nullptr;
}

// Order 10 starts at 0.25 + 0.18 = 0.43 s and is fully in at 1.03 s.
float Page::fadeOf (float time, float order)
{
    return std::clamp ((time - 0.25f - 0.018f * order) / 0.6f, 0.0f, 1.0f);
}

juce::Font Page::engraved (float size, float kerning)
{
    return juce::Font (size, juce::Font::plain).withExtraKerningFactor (kerning);
}

void Page::showOver (juce::Component& target)
{
    if (getParentComponent() != &target)
        target.addChildComponent (this);
    // The default action is installed only when none is set, and it stays for later openings. A
    // custom one replaces the hiding too, so it has to take the page off the screen itself.
    if (! onClose)
        onClose = [this] {
            stopTimer();
            setVisible (false);
        };

    // This reaches `resized` only when the size changes; reopening at the same size reuses the
    // existing items.
    setBounds (target.getLocalBounds());
    setVisible (true);
    scroll = 0.0f;
    time = 0.0f;
    startTimer (firstPeriodMs);
    toFront (true);
    // Comes after `setVisible`, because a component that is not showing cannot take the focus.
    grabKeyboardFocus();
}

void Page::close()
{
    stopTimer();
    if (onClose)
        onClose();
}

void Page::scrollBy (float amount)
{
    // The distance by which the content overruns the view, 0 when it fits: content 900 in a height
    // of 630 leaves 300 to scroll. A non-finite amount counts as no movement, as a NaN would
    // otherwise stay in `scroll`.
    const float room = std::max (contentHeight - ((float) getHeight() - footerRoom), 0.0f);
    scroll = std::clamp (scroll + (std::isfinite (amount) ? amount : 0.0f), 0.0f, room);
    repaint();
}

juce::String Page::footerText() const
{
    // Uses the same limit as `scrollBy`, so the scroll hint appears exactly when there is room to
    // move.
    return contentHeight > (float) getHeight() - footerRoom ? "SCROLL = MOVE   CLICK OR ESC = CLOSE" : "CLICK OR ESC = CLOSE";
}

void Page::mouseMove (const juce::MouseEvent& e)
{
    int found = -1;
    for (int i = 0; i < (int) items.size(); ++i)
    {
        const auto& item = items[(size_t) i];
        if (item.style == Style::name
            && juce::Rectangle<float> (item.x, item.y - scroll, item.w, item.h).contains (e.position))
            found = i;
    }

    if (found != hover)
    {
        hover = found;
        repaint();
    }
}

void Page::mouseExit (const juce::MouseEvent&)
{
    if (hover != -1)
    {
        hover = -1;
        repaint();
    }
}

void Page::mouseUp (const juce::MouseEvent&)
{
    close();
}

void Page::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A positive `deltaY` moves towards the top, hence the minus: 0.1 scrolls by -16 pixels.
    scrollBy (-wheel.deltaY * 160.0f);
}

bool Page::keyPressed (const juce::KeyPress& key)
{
    // Combinations with a modifier are left unhandled so that they can pass on to other key
    // handlers.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey || code == juce::KeyPress::spaceKey)
    {
        close();
        return true;
    }

    const float amount = code == juce::KeyPress::upKey       ? -120.0f
                       : code == juce::KeyPress::downKey     ? 120.0f
                       : code == juce::KeyPress::pageUpKey   ? -500.0f
                       : code == juce::KeyPress::pageDownKey ? 500.0f
                                                             : 0.0f;
    if (amount == 0.0f)
        return false;
    scrollBy (amount);
    return true;
}

void Page::timerCallback()
{
    // Time advances by the nominal interval, not by a measured one, so late callbacks slow the
    // animation instead of making it jump. The test against 60 tells the two periods apart, so the
    // timer is restarted only once per opening. By 3 s, an item of order 83 has long finished
    // fading, at about 2.34 s.
    const int period = getTimerInterval();
    time += (float) period / 1000.0f;
    if (time > 3.0f && period < 60)
        startTimer (restingPeriodMs);
    repaint();
}

// `s` scales the gaps with the name size (base 11 gives about 0.65), while headings and notes keep
// fixed font sizes. `resized` may call this several times, so each pass starts from an empty list.
void Page::build (float base, float width, float column)
{
    items.clear();
    const float s = base / largestBase;
    Layout layout { items, width, column, (width - column) / 2.0f, 34.0f * s };

    layout.line ("THANK YOU", engraved (12.0f, 0.5f), 18.0f, Style::heading);
    layout.line (title + " exists because of these people.", engraved (11.5f, 0.05f), 18.0f, Style::sentence);
    layout.y += 22.0f * s;

    const auto nameFont = engraved (base, 0.1f);
    const float gap = 30.0f * s, rowHeight = 1.75f * base;
    std::vector<juce::String> row;
    float rowWidth = 0.0f;

    for (const auto& entry : table)
    {
        const auto text = fromUtf8 (entry.text);
        const auto note = fromUtf8 (entry.note);

        if (entry.kind == 1)
        {
            const auto name = compat::upperCase (text);
            const float w = nameFont.getStringWidthFloat (name);
            // `rowWidth` mirrors the total that `flush` computes. In a 920 column, 800 used plus a
            // gap of 30 and a name of 100 makes 930, so the row is flushed first. A name wider
            // than the column still gets a row of its own.
            if (! row.empty() && rowWidth + gap + w > column)
            {
                layout.flush (row, nameFont, gap, rowHeight);
                rowWidth = 0.0f;
            }
            rowWidth += w + (row.empty() ? 0.0f : gap);
            row.push_back (name);
            continue;
        }

        // Any other kind ends the current row, keeping its names above what follows.
        layout.flush (row, nameFont, gap, rowHeight);
        rowWidth = 0.0f;

        if (entry.kind == 4)
        {
            layout.line (compat::upperCase (text), engraved (2.1f * base, 0.22f), 2.6f * base, Style::dedication);
            // A note of 91 characters or more gets a taller box, into which `drawFittedText` can
            // wrap it.
            layout.line (note, engraved (13.0f, 0.0f), note.length() >= 91 ? 38.0f : 20.0f, Style::sentence, 600.0f);
        }
        else if (entry.kind == 0)
        {
            layout.y += 18.0f * s;
            layout.line (text, engraved (10.5f, 0.6f), 20.0f, Style::heading);
            layout.y += 8.0f * s;
        }
        else
        {
            layout.y += 34.0f * s;
            layout.line (compat::upperCase (text), engraved (1.15f * base, 0.16f), 1.9f * base, Style::dedication);
            layout.line (note, engraved (13.0f, 0.0f), 20.0f, Style::sentence, 600.0f);
        }
    }

    // Names at the end of the table have no later entry to flush them.
    layout.flush (row, nameFont, gap, rowHeight);
    contentHeight = layout.y + 24.0f * s;
}

void Page::resized()
{
    const float width = (float) getWidth(), height = (float) getHeight();
    if (width <= 0.0f || height <= 0.0f)
        return;

    const float viewHeight = height - footerRoom;
    // 40 pixels stay free on both sides up to the 1100 cap: a width of 1000 gives 920, and one
    // below 80 gives 0.
    const float column = std::max (std::min (1100.0f, width - 80.0f), 0.0f);

    // At most 13 passes, from 17 down to 11. Steps of 0.5 are exact in a float, and the floor test
    // ends the loop even when the content never fits.
    for (float base = largestBase;; base -= 0.5f)
    {
        build (base, width, column);
        if (base <= smallestBase || contentHeight <= viewHeight)
            break;
    }

    if (! items.empty() && contentHeight < viewHeight)
        for (auto& item : items)
            item.y += (viewHeight - contentHeight) / 2.0f;

    // The old index refers to a list that has been rebuilt, and a taller window may leave less
    // room to scroll.
    hover = -1;
    scroll = std::clamp (scroll, 0.0f, std::max (contentHeight - viewHeight, 0.0f));
}

void Page::paintItem (juce::Graphics& g, const Item& item, int index, float lightX) const
{
    const float top = item.y - scroll;
    if (top + item.h < 0.0f || top > (float) getHeight())
        return;

    const float a = fadeOf (time, item.order);
    if (a <= 0.0f)
        return;

    const auto base = item.style == Style::sentence ? sentenceText
                    : item.style == Style::heading  ? quietText
                                                    : lightText;
    const float cx = item.x + item.w / 2.0f;
    // Falls linearly from 1 at the light to 0 half a page width away. On a page 1000 wide, an item
    // 250 away gets 0.5, hence a brightness factor of 0.96.
    const float light = std::clamp (1.0f - std::abs (cx - lightX) / (0.5f * (float) getWidth()), 0.0f, 1.0f);
    const float factor = index == hover && item.style == Style::name ? 1.25f : 0.86f + 0.2f * light;
    const auto box = juce::Rectangle<float> (item.x, top, item.w, item.h).toNearestInt();

    g.setFont (item.font);
    const auto text = [&] (juce::Colour colour, int dy) {
        g.setColour (colour);
        g.drawFittedText (item.text, box.translated (0, dy), juce::Justification::centred, 3, 0.9f);
    };
    // A dark copy one pixel up and a faint light one a pixel down make the text look cut in; the
    // face goes last to cover both.
    text (juce::Colours::black.withAlpha (alphaOf (0.75f * a)), -1);
    text (juce::Colours::white.withAlpha (alphaOf (0.05f * a)), 1);
    text (base.withMultipliedBrightness (factor).withAlpha (alphaOf (a)), 0);

    if (item.style == Style::heading)
    {
        const float tw = item.font.getStringWidthFloat (item.text);
        const float y = top + item.h / 2.0f;
        g.setColour (quietText.withAlpha (alphaOf (0.6f * a)));
        // Each rule is 56 long and ends 18 clear of the text, hence the 74 on the left.
        g.fillRect (juce::Rectangle<float> (cx - tw / 2.0f - 74.0f, y, 56.0f, 1.0f));
        g.fillRect (juce::Rectangle<float> (cx + tw / 2.0f + 18.0f, y, 56.0f, 1.0f));
    }
}

void Page::paint (juce::Graphics& g)
{
    const float width = (float) getWidth(), height = (float) getHeight();
    // Swings between 8% and 92% of the width, one cycle taking about 90 s.
    const float lightX = width * (0.5f + 0.42f * std::sin (0.07f * time));

    g.setGradientFill (juce::ColourGradient (juce::Colour (22, 22, 21), 0.0f, 0.0f, juce::Colour (12, 12, 11), 0.0f, height, false));
    g.fillAll();
    // The casts select the 0 to 255 overload of `withAlpha`; a plain int would be ambiguous with
    // the float one.
    g.setGradientFill (juce::ColourGradient (drift.withAlpha ((juce::uint8) 0x12), lightX, 0.35f * height,
                                             drift.withAlpha ((juce::uint8) 0), lightX + 0.55f * width, 0.35f * height, true));
    g.fillAll();

    for (const float quarter : { 0.25f, 0.5f, 0.75f })
    {
        const float x = std::round (width * quarter);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        g.fillRect (juce::Rectangle<float> (x, 0.0f, 1.0f, height));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x06));
        g.fillRect (juce::Rectangle<float> (x + 1.0f, 0.0f, 1.0f, height));
    }

    for (int i = 0; i < (int) items.size(); ++i)
        paintItem (g, items[(size_t) i], i, lightX);

    g.setFont (juce::Font (10.0f));
    // Starts at 1.5 s and stops at 0.8 opacity, reached at 2.3 s.
    g.setColour (quietText.withAlpha (alphaOf (std::clamp (time - 1.5f, 0.0f, 0.8f))));
    g.drawText (footerText(), juce::Rectangle<float> (0.0f, height - 24.0f, width, 16.0f), juce::Justification::centred, true);
}
} // namespace vuro::thanks
