#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The component properties through which the code that makes a control tells the
    look-and-feel how to draw it, and the timer tells it what is heard. A missing property
    always means its default.

    - "style" (string, buttons): "pill" (default), "tab", "preset", "icon", "light", "roll".
    - "side" (string, knobs): "roll" lights the ring in the accent; anything else like "text".
    - "bipolar" (bool, knobs): the lit arc starts at the middle of the travel.
    - "heard" (knobs and sliders: a number 0..1, the heard position; toggles: a bool, the heard
      state; combo boxes: true while the heard choice differs from the shown one). Present only
      while what is heard differs from what the control shows.
    - "midiTarget" (int, any control): what a right click learns; read by the editor, not here. */
namespace vuro::torvella::property
{
inline constexpr const char* style = "style";
inline constexpr const char* side = "side";
inline constexpr const char* bipolar = "bipolar";
inline constexpr const char* heard = "heard";
inline constexpr const char* midiTarget = "midiTarget";

/** A knob's or slider's heard position: the number in "heard" when it holds a finite number
    (not clamped here), else none. */
std::optional<float> heardPosition (const juce::Component& control);

/** A toggle's heard state: "heard" read as a bool when present, else none. */
std::optional<bool> heardState (const juce::Component& control);

/** A combo box's heard mark: true only while "heard" holds the bool true. */
bool heardDiffers (const juce::Component& control);

/** "bipolar" as a bool, false when absent. */
bool isBipolar (const juce::Component& control);

/** "side" is "roll": the knob's ring is lit in the accent. */
bool isRollSide (const juce::Component& control);
} // namespace vuro::torvella::property
