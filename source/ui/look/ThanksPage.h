#pragma once

#include "ui/look/ThanksEntries.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <span>
#include <vector>

namespace vuro::thanks
{
/** The thanks page: a full-window overlay that thanks the people behind the synthesizer,
    section by section, under a slowly drifting light, the lines fading in one after another.
    It lays its table out to fit the window, shrinking the names' size down to a floor and
    scrolling beyond that. Any click, Return, Escape or Space closes it. It draws fixed
    colours and does not follow the skin. Message thread only. */
class Page : public juce::Component,
             public juce::Timer
{
public:
    enum class Style
    {
        dedication = 1,
        sentence = 2,   // a sentence or a note
        heading = 3,
        name = 4
    };

    /** One laid-out line, in page coordinates before scrolling; `order` is its place in
        layout order, which sets when it fades in. */
    struct Item
    {
        juce::String text;
        juce::Font font;
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
        Style style = Style::sentence;
        float order = 0.0f;
    };

    /** A page over `table` (the program's own entries unless a test brings its own). */
    explicit Page (std::span<const Entry> table = entries);
    ~Page() override;

    /** How far the item laid out `order`-th has faded in, `time` seconds after opening: the
        first starts at 0.25 s, each later one 18 ms after the one before, each taking 0.6 s. */
    static float fadeOf (float time, float order);

    /** The default typeface at `size`, plain, with that extra kerning factor. */
    static juce::Font engraved (float size, float kerning);

    /** Opens the page over `target`: added as its child if it is not one, sized to its whole
        area, shown from the top with a fresh clock, its 33 ms timer started, brought to the
        front with the keyboard focus. When no close action is set, closing stops the timer
        and hides the page. */
    void showOver (juce::Component& target);

    /** Moves the view by `amount` pixels, kept between the top and the end of the content. */
    void scrollBy (float amount);

    const std::vector<Item>& getItems() const noexcept { return items; }
    float getScroll() const noexcept { return scroll; }
    float getTime() const noexcept { return time; }
    float getContentHeight() const noexcept { return contentHeight; }
    int getHover() const noexcept { return hover; }
    /** The footer's text for the current layout. */
    juce::String footerText() const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void timerCallback() override;

    std::function<void()> onClose;
    const juce::String title { "VURO TORVELLA" };

private:
    void close();
    /** One layout pass with the names at size `base`: fills `items` and `contentHeight`. */
    void build (float base, float width, float column);
    void paintItem (juce::Graphics& g, const Item& item, int index, float lightX) const;

    std::span<const Entry> table;
    std::vector<Item> items;
    float scroll = 0.0f;
    float time = 0.0f;
    float contentHeight = 0.0f;
    int hover = -1;

    JUCE_DECLARE_NON_COPYABLE (Page)
};
} // namespace vuro::thanks
