#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vuro::torvella::ui
{
/** The tick-and-apply panel docked at the bottom of the canvas, for RANDOM and for RESET: one
    pill per part of the sound ("chips"), quick buttons that tick fixed groups, an AMOUNT slider
    (RANDOM only), the action, a close button, an optional ORIGINAL toggle and a hint line. It
    changes nothing itself: the action hands the ticked keys and the amount to its owner.

    Its state round-trips through a short text (the amount, "|", then the ticked keys joined by
    single blanks) that the editor keeps in its settings. Message thread only. */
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

    /** Where the dock's pieces go in a dock of `width` x `height`, for `numChips` chips and
        quick buttons whose names measure `quickTextWidths` in the dock's 12.5 px font. */
    struct Layout
    {
        std::vector<juce::Rectangle<int>> chips;
        std::vector<juce::Rectangle<int>> quicks;
        juce::Rectangle<int> amount, roll, close, original;
        bool amountLabel = true;
    };

    static Layout layOut (int width, int height, int numChips, const std::vector<int>& quickTextWidths, bool originalWide);

    /** The amount's word: SUBTLE below 25, MILD below 50, BOLD below 80, else WILD; then two
        blanks and the amount with "%". */
    static juce::String amountText (int amount);

    RandomDock (std::vector<Chip> chips, std::vector<Quick> quicks, const juce::StringArray& ticked, Words words);
    ~RandomDock() override;

    /** Hands the ticked keys (in chip order) and the amount 0..1 to `onRoll`; nothing when no
        chip is ticked. */
    void roll();

    /** Ticks exactly the chips whose keys are in `keys` (case-sensitive); the action is enabled
        exactly while a chip is ticked. */
    void pick (const juce::StringArray& keys);

    /** Shows or hides the ORIGINAL toggle; `showingOriginal` makes it "BACK TO RANDOM". Nothing
        when called again with the same pair. */
    void setOriginal (bool visible, bool showingOriginal);

    /** The amount as a whole number, "|", the ticked keys joined by single blanks. */
    juce::String getState() const;

    /** Restores a state text; a text without "|" is ignored. */
    void setState (const juce::String& text);

    int getNumChips() const noexcept { return (int) chips.size(); }
    const Words& getWords() const noexcept { return words; }
    juce::StringArray tickedKeys() const;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    std::function<void (const juce::StringArray& keys, float amount)> onRoll;
    std::function<void()> onClose;
    std::function<void()> onOriginal;
    /** True while a MIDI learn is armed: Escape is then not this panel's but goes on to the
        editor, whose Escape cancels the learn first and leaves the panel open. */
    std::function<bool()> learnArmed;

    std::vector<std::unique_ptr<ChipButton>> chips;
    std::vector<std::pair<std::unique_ptr<juce::TextButton>, juce::StringArray>> quicks;
    juce::TextButton rollButton { "ROLL" };
    juce::TextButton closeButton { "CLOSE" };
    juce::TextButton originalButton { "ORIGINAL" };
    juce::Slider amountSlider;
    juce::String message;
    Words words;
    bool showAmountLabel = true;
    int originalState = -1;

private:
    void enableAction();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomDock)
};
} // namespace vuro::torvella::ui
