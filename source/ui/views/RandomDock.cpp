#include "ui/views/RandomDock.h"

#include "ui/look/LookAndFeel.h"

namespace vuro::torvella::ui
{
RandomDock::RandomDock (std::vector<Chip> chipList, std::vector<Quick> quickList, const juce::StringArray& ticked, Words dockWords)
    : quicks (std::move (quickList)), words (std::move (dockWords))
{
    amountSlider.setRange (0.0, 100.0, 1.0);
    amountSlider.setValue (60.0, juce::dontSendNotification);

    for (const auto& chip : chipList)
    {
        auto button = std::make_unique<ChipButton> (chip.key);
        button->setTooltip (chip.tip);
        button->setClickingTogglesState (true);
        addAndMakeVisible (*button);
        chips.push_back (std::move (button));
    }

    pick (ticked);
}

void RandomDock::pick (const juce::StringArray& keys)
{
    for (auto& chip : chips)
        chip->setToggleState (keys.contains (chip->key), juce::dontSendNotification);
    repaint();
}

juce::StringArray RandomDock::tickedKeys() const
{
    juce::StringArray keys;
    for (const auto& chip : chips)
        if (chip->getToggleState())
            keys.add (chip->key);
    return keys;
}

void RandomDock::roll()
{
    const auto keys = tickedKeys();
    if (! keys.isEmpty() && onRoll)
        onRoll (keys, (float) amountSlider.getValue() / 100.0f);
}

juce::String RandomDock::getState() const
{
    return juce::String ((int) amountSlider.getValue()) + "|" + tickedKeys().joinIntoString (" ");
}

void RandomDock::setState (const juce::String& text)
{
    const int bar = text.indexOfChar ('|');
    if (bar < 0)
        return;

    int amount = 0;
    const auto digits = text.substring (0, bar).trimStart().initialSectionContainingOnly ("0123456789");
    for (int i = 0; i < digits.length(); ++i)
        amount = juce::jmin (100, amount * 10 + (int) (digits[i] - '0'));
    amountSlider.setValue (amount, juce::dontSendNotification);

    const auto rest = text.substring (bar + 1);
    juce::StringArray keys;
    if (rest.isNotEmpty())
        keys.addTokens (rest, " ", {});
    pick (keys);
}

void RandomDock::paint (juce::Graphics& g)
{
    LookAndFeel::drawPanel (g, getLocalBounds().toFloat(), words.title, true);
}
} // namespace vuro::torvella::ui
