#pragma once

#include "platform/SettingsFile.h"
#include "ui/look/Skin.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>

/** The editor's own settings file and how its values are read. The file keeps four keys: the
    skin, the window's scale, and the states of the RANDOM dock and the RESET panel. It sits in
    the user's configuration folder: $XDG_CONFIG_HOME/Vellmor/VURO TORVELLA.settings. */
namespace vuro::torvella::ui::settings
{
inline constexpr const char* skinKey = "skin";
inline constexpr const char* scaleKey = "scale";
inline constexpr const char* randomKey = "random";
inline constexpr const char* resetKey = "reset";

inline constexpr Skin defaultSkin = Skin::acero;
inline constexpr float defaultScale = 0.85f;
inline constexpr float minScale = 0.7f;
inline constexpr float maxScale = 1.75f;

/** A change is written this long after it was made, unless something saves at once. */
inline constexpr int saveDelayMs = 3000;

/** The design canvas the editor scales as a whole. */
inline constexpr int canvasWidth = 1200;
inline constexpr int canvasHeight = 1124;

/** Where the file lives (the folder need not exist yet). */
juce::File location();

/** Opens (reads) the file at `location()`; one that cannot be read is set aside. */
std::unique_ptr<vuro::SettingsFile> open();

/** A stored text as a finite number: the whole text (blanks around it aside) must read as one;
    "nan", "inf", a number too large for a double and any other text give none. */
std::optional<double> finiteNumber (const juce::String& text);

/** The skin a stored "skin" text names: its number taken to its whole part;
    0, 1 and 3 stand, every other number is ACERO, and so is no text at all (no key). A text
    that is no finite number (a word, "nan", "inf") reads as 0: VURO. */
Skin skinFrom (const juce::String& stored);

/** The scale a stored "scale" text gives: the number it begins with, as the framework reads
    it ("1.2x" is 1.2, "inf" and "1e999" are infinite), clamped to 0.7 .. 1.75, so a text that
    begins with no number (or is "nan") is 0.7; no text at all (no key) is the default 0.85. */
float scaleFrom (const juce::String& stored);

/** The editor's size at a scale: the canvas times the scale, each side to the nearest
    integer. */
juce::Point<int> sizeAt (float scale);
} // namespace vuro::torvella::ui::settings
