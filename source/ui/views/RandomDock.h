#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace vuro::torvella::ui
{
/** The tick-and-apply panel docked at the bottom of the canvas, for RANDOM and for RESET: one
    chip per part of the sound, an amount (RANDOM only) and an action handed to the owner.

    For now it holds its chips and amount and keeps its state text (the amount, "|", then the
    ticked keys joined by single blanks), which the editor stores in its settings; its face is
    a titled panel. Message thread only. */
class RandomDock : public juce::Component
{
public:
    /** One tickable part: its key (also its text) and its tooltip. */
    struct Chip
    {
        juce::String key;
        juce::String tip;
    };

    /** A button that ticks a fixed group of parts. */
    struct Quick
    {
        juce::String name;
        juce::StringArray keys;
    };

    /** The texts that make the dock a RANDOM or a RESET panel; RANDOM's by default. */
    struct Words
    {
        juce::String title { "RANDOM" };
        juce::String action { "ROLL" };
        juce::String close { "CLOSE" };
        juce::String actionTip { "ROLL (RETURN): roll again. Every roll is one undo step" };
        juce::String closeTip { "Close RANDOM (ESC; the RANDOM key opens it again)" };
        juce::String hint { "TICK WHAT CHANGES, THEN ROLL" };
        bool amount = true;
    };

    /** A chip's button, which knows its key. */
    struct ChipButton : juce::TextButton
    {
        explicit ChipButton (const juce::String& chipKey) : juce::TextButton (chipKey), key (chipKey) {}
        const juce::String key;
    };

    RandomDock (std::vector<Chip> chips, std::vector<Quick> quicks, const juce::StringArray& ticked, Words words);

    /** The action: the ticked keys in chip order and the amount 0..1. */
    std::function<void (const juce::StringArray& keys, float amount)> onRoll;
    /** Asked for by CLOSE and Escape. */
    std::function<void()> onClose;
    /** The ORIGINAL toggle's action. */
    std::function<void()> onOriginal;

    /** Ticks exactly the chips whose keys are in `keys`. */
    void pick (const juce::StringArray& keys);

    /** Hands the ticked keys and the amount to `onRoll`; nothing when no chip is ticked. */
    void roll();

    /** The amount as a whole number, "|", the ticked keys joined by single blanks. */
    juce::String getState() const;

    /** Restores a state text; a text without "|" is ignored. */
    void setState (const juce::String& text);

    int getNumChips() const noexcept { return (int) chips.size(); }
    const Words& getWords() const noexcept { return words; }

    void paint (juce::Graphics& g) override;

private:
    juce::StringArray tickedKeys() const;

    std::vector<std::unique_ptr<ChipButton>> chips;
    std::vector<Quick> quicks;
    juce::Slider amountSlider;
    Words words;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomDock)
};
} // namespace vuro::torvella::ui
