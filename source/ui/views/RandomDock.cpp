/*
 * Lets the user tick parts and set an amount, then passes both to a callback. Ticks set by code go
 * through pick(), which the constructor, the quick buttons and setState() share; a click on a chip
 * toggles it directly, and both ways end in enableAction(). The action button and RETURN meet in
 * roll(). Geometry is worked out in layOut(), which touches no component; resized() applies its
 * result, and paint() places its texts around the bounds set there.
 */
#include "ui/views/RandomDock.h"

#include "ui/look/Legible.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Palette.h"

namespace vuro::torvella::ui
{
namespace
{
constexpr int kDefaultAmount = 60;
constexpr int kMargin = 16;
constexpr int kTop = 38;            // below the panel's title
constexpr int kRowHeight = 24;
constexpr int kGap = 6;
constexpr int kChipStep = 78;       // the narrowest chip and its gap
constexpr int kWideDock = 540;      // from here on the AMOUNT word has room
constexpr float kSmallText = 12.5f;

void makePill (juce::Component& c)
{
    c.getProperties().set ("style", "pill");
}

juce::Colour dimWords()
{
    const auto& palette = currentPalette();
    return legible::reach (palette.dimText, palette.panel, 5.0f);
}
} // namespace

//==============================================================================
RandomDock::Layout RandomDock::layOut (int width, int height, int numChips, const std::vector<int>& quickTextWidths,
                                       bool originalWide)
{
    Layout layout;
    const int area = juce::jmax (0, width - 2 * kMargin);

    // The gap is added to the area because the last chip in a row needs none after it. At width
    // 600 the area is 568 and 574 / 78 gives 7 per row. The lower bound of 1 keeps the divisions
    // below valid when there are no chips.
    const int perRow = juce::jmax (1, juce::jmin ((area + kGap) / kChipStep, numChips));
    const int rows = (numChips + perRow - 1) / perRow;
    // Chips stretch to fill the row: (568 - 36) / 7 = 76 px each.
    const int chipWidth = (area - kGap * (perRow - 1)) / perRow;
    // Fills row by row. With 7 per row, chip 8 goes to column 1 of row 1, at x = 98 and y = 68.
    for (int i = 0; i < numChips; ++i)
        layout.chips.emplace_back (kMargin + (i % perRow) * (chipWidth + kGap), kTop + (i / perRow) * (kRowHeight + kGap),
                                   chipWidth, kRowHeight);

    const int quickY = kTop + rows * (kRowHeight + kGap) + 4;
    const int minimum = width >= kWideDock ? 66 : 56;
    int x = kMargin;
    for (const int textWidth : quickTextWidths)
    {
        // Buttons that no longer fit shrink, down to width 0, but each still gets a rectangle, so
        // resized() can pair them by index.
        const int room = juce::jmax (0, width - kMargin - x);
        const int w = juce::jmin (room, juce::jmax (minimum, textWidth + 22));
        layout.quicks.emplace_back (x, quickY, w, kRowHeight);
        x += w + kGap;
    }

    layout.amountLabel = width >= kWideDock;
    // The 70 px hold the AMOUNT word, which paint() draws from 64 px left of the slider; the 96 px
    // kept on the other side are for the value text.
    const int amountX = x + (layout.amountLabel ? 70 : 4);
    layout.amount = { amountX, quickY, juce::jmax (0, juce::jmin (160, width - amountX - 96)), kRowHeight };

    const int bottom = height - 36;
    // The bottom row is built from right to left, each button placed from its right neighbour. At
    // width 600, ROLL starts at 496, CLOSE at 414 and ORIGINAL at 316, or at 280 when wide.
    layout.roll = { width - kMargin - 88, bottom, 88, kRowHeight };
    layout.close = { layout.roll.getX() - kGap - 76, bottom, 76, kRowHeight };
    const int originalWidth = originalWide ? 128 : 92;
    layout.original = { layout.close.getX() - kGap - originalWidth, bottom, originalWidth, kRowHeight };
    return layout;
}

juce::String RandomDock::amountText (int amount)
{
    const char* word = amount < 25 ? "SUBTLE" : amount < 50 ? "MILD" : amount < 80 ? "BOLD" : "WILD";
    return juce::String (word) + "  " + juce::String (amount) + "%";
}

//==============================================================================
RandomDock::RandomDock (std::vector<Chip> chipList, std::vector<Quick> quickList, const juce::StringArray& ticked, Words dockWords)
    : words (std::move (dockWords))
{
    setWantsKeyboardFocus (true);

    for (const auto& chip : chipList)
    {
        auto button = std::make_unique<ChipButton> (chip.key);
        button->setTooltip (chip.tip);
        // The toggle state flips before onClick runs, so enableAction() already sees the new tick.
        button->setClickingTogglesState (true);
        makePill (*button);
        button->onClick = [this] {
            enableAction();
            repaint();
        };
        addAndMakeVisible (*button);
        chips.push_back (std::move (button));
    }

    for (const auto& quick : quickList)
    {
        auto button = std::make_unique<juce::TextButton> (quick.name);
        makePill (*button);
        // Compares counts only, and relies on the chip loop above having filled the chips first.
        button->setTooltip ("Tick " + (quick.keys.size() == (int) chips.size() ? juce::String ("everything")
                                                                                  : quick.keys.joinIntoString (", ")));
        // The keys are copied into the callback because the constructor's list is gone by the time
        // of a click.
        button->onClick = [this, keys = quick.keys] { pick (keys); };
        addAndMakeVisible (*button);
        quicks.emplace_back (std::move (button), quick.keys);
    }

    amountSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    amountSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    amountSlider.setRange (0.0, 100.0, 1.0);
    amountSlider.setValue (kDefaultAmount, juce::dontSendNotification);
    // An Alt-click resets the amount as a double-click does.
    amountSlider.setDoubleClickReturnValue (true, kDefaultAmount, juce::ModifierKeys::altModifier);
    amountSlider.setTooltip ("AMOUNT: subtle (a nudge from where it is) .. wild (anything goes). Double-click = 60%");
    amountSlider.onValueChange = [this] { repaint(); };
    addChildComponent (amountSlider);
    // Without an amount the slider is only hidden: roll() and getState() still read its value.
    amountSlider.setVisible (words.amount);

    makePill (rollButton);
    rollButton.setToggleState (true, juce::dontSendNotification);
    rollButton.setButtonText (words.action);
    rollButton.setTooltip (words.actionTip);
    rollButton.onClick = [this] { roll(); };
    makePill (closeButton);
    closeButton.setButtonText (words.close);
    closeButton.setTooltip (words.closeTip);
    closeButton.onClick = [this] {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (rollButton);
    addAndMakeVisible (closeButton);

    makePill (originalButton);
    originalButton.onClick = [this] {
        if (onOriginal)
            onOriginal();
    };
    addChildComponent (originalButton);

    // originalState starts at -1, which matches no pair, so this first call always sets the
    // button's text and tooltip. It also runs resized(), so the chips and quick buttons must exist
    // by now.
    setOriginal (false, false);
    pick (ticked);
}

RandomDock::~RandomDock() = default;

//==============================================================================
juce::StringArray RandomDock::tickedKeys() const
{
    juce::StringArray keys;
    for (const auto& chip : chips)
        if (chip->getToggleState())
            keys.add (chip->key);
    return keys;
}

void RandomDock::enableAction()
{
    rollButton.setEnabled (! tickedKeys().isEmpty());
}

void RandomDock::roll()
{
    const auto keys = tickedKeys();
    // Checked here as well as on the button, because RETURN gets here even while the button is
    // disabled. A slider value of 60 is passed as 0.6.
    if (! keys.isEmpty() && onRoll)
        onRoll (keys, (float) amountSlider.getValue() / 100.0f);
}

void RandomDock::pick (const juce::StringArray& keys)
{
    // Set without notification, so no chip's onClick runs; the action and the repaint are updated
    // once, after the loop. Keys that match no chip are ignored.
    for (auto& chip : chips)
        chip->setToggleState (keys.contains (chip->key), juce::dontSendNotification);
    enableAction();
    repaint();
}

void RandomDock::setOriginal (bool visible, bool showingOriginal)
{
    // Packs the pair into 0..3, so one comparison detects a repeated call.
    const int state = (showingOriginal ? 1 : 0) + (visible ? 2 : 0);
    if (state == originalState)
        return;
    originalState = state;

    originalButton.setVisible (visible);
    originalButton.setButtonText (showingOriginal ? "BACK TO RANDOM" : "ORIGINAL");
    originalButton.setToggleState (showingOriginal, juce::dontSendNotification);
    originalButton.setTooltip (showingOriginal
                                   ? "BACK TO RANDOM: the last roll again (one undo step)"
                                   : "ORIGINAL: the sound you had before you rolled (one undo step). Click again: back to the roll");
    // The button's width depends on its toggle state, so the layout must run after that has been
    // set.
    resized();
    repaint();
}

//==============================================================================
juce::String RandomDock::getState() const
{
    // With nothing ticked this gives "60|". Keys must not contain blanks, since setState() splits
    // at them.
    return juce::String ((int) amountSlider.getValue()) + "|" + tickedKeys().joinIntoString (" ");
}

void RandomDock::setState (const juce::String& text)
{
    const int bar = text.indexOfChar ('|');
    if (bar < 0)
        return;

    int amount = 0;
    const auto digits = text.substring (0, bar).trimStart().initialSectionContainingOnly ("0123456789");
    // Capping after each digit keeps a long number from overflowing: "250" goes 2, 25, 100. Text
    // without leading digits gives 0.
    for (int i = 0; i < digits.length(); ++i)
        amount = juce::jmin (100, amount * 10 + (int) (digits[i] - '0'));
    amountSlider.setValue (amount, juce::dontSendNotification);

    const auto rest = text.substring (bar + 1);
    juce::StringArray keys;
    // An empty list is still passed on to pick(), so "60|" clears every tick.
    if (rest.isNotEmpty())
        keys.addTokens (rest, " ", {});
    pick (keys);
}

//==============================================================================
bool RandomDock::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        // Must come before the close, so that false passes Escape on.
        if (learnArmed && learnArmed())
            return false;
        if (onClose)
            onClose();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // RETURN counts as handled even when no chip is ticked and roll() does nothing.
        roll();
        return true;
    }
    return false;
}

void RandomDock::resized()
{
    // Must measure in the font size that layOut() expects, or the quick buttons' widths will not
    // suit their names.
    std::vector<int> textWidths;
    const auto font = LookAndFeel::font (kSmallText);
    for (const auto& quick : quicks)
        textWidths.push_back ((int) font.getStringWidthFloat (quick.first->getButtonText()));

    // The layout has one rectangle per chip and per quick button, in the same order, which the
    // index loops below rely on.
    const auto layout = layOut (getWidth(), getHeight(), (int) chips.size(), textWidths, originalButton.getToggleState());
    for (size_t i = 0; i < chips.size(); ++i)
        chips[i]->setBounds (layout.chips[i]);
    for (size_t i = 0; i < quicks.size(); ++i)
        quicks[i].first->setBounds (layout.quicks[i]);
    showAmountLabel = layout.amountLabel;
    amountSlider.setBounds (layout.amount);
    rollButton.setBounds (layout.roll);
    closeButton.setBounds (layout.close);
    originalButton.setBounds (layout.original);
}

void RandomDock::paint (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    g.setColour (palette.window.withAlpha ((juce::uint8) 0xF0));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    LookAndFeel::drawPanel (g, getLocalBounds().toFloat(), words.title, true);

    if (words.amount)
    {
        const auto slider = amountSlider.getBounds();
        g.setFont (LookAndFeel::font (kSmallText));
        g.setColour (dimWords());
        if (showAmountLabel)
            g.drawText ("AMOUNT", slider.getX() - 64, slider.getY(), 58, slider.getHeight(), juce::Justification::centredRight);
        g.setColour (palette.ink);
        g.drawText (amountText ((int) amountSlider.getValue()), slider.getRight() + 8, slider.getY(), 90, slider.getHeight(),
                    juce::Justification::centredLeft);
    }

    // A hidden ORIGINAL button keeps its bounds, so visibility decides where the hint must stop.
    // At width 600 that is 402 without the button and 304 with it at its narrow width.
    const int hintEnd = (originalButton.isVisible() ? originalButton.getX() : closeButton.getX()) - 12;
    const juce::Rectangle<int> hintArea { kMargin, getHeight() - 36, juce::jmax (0, hintEnd - kMargin), kRowHeight };
    g.setFont (LookAndFeel::font (13.0f));
    // A message takes the hint's place until it is emptied; this class does not repaint by itself
    // when the field changes.
    if (message.isNotEmpty())
    {
        g.setColour (palette.ink.withAlpha ((juce::uint8) 0xCC));
        g.drawText (message, hintArea, juce::Justification::centredLeft, true);
    }
    else
    {
        g.setColour (dimWords());
        g.drawText (words.hint, hintArea, juce::Justification::centredLeft, true);
    }
}
} // namespace vuro::torvella::ui
