#pragma once

#include "ui/editor/FrontTable.h"

#include <juce_core/juce_core.h>

#include <array>

// The words of the layer panels: the chips, the wind cards, the MORPH block and the VARIATION
// buttons, and the status lines of their actions. Pure, so tests read them as tables.
namespace vuro::torvella::ui::layers
{
/** Chip 0 is THE TORVELLA, chips 1..4 the winds. */
inline constexpr int numChips = 5;

/** The chip's name: "THE TORVELLA", "NORTE", ... (chip clamped to 0..4). */
juce::String chipName (int chip);
/** The chip's own tooltip. */
juce::String chipTip (int chip);
/** The tooltip of the chip's ON switch. */
juce::String chipOnTip (int chip);
/** The main rows of the chip's ON and LEVEL. */
int chipOnRow (int chip);
int chipLevelRow (int chip);

/** One knob of a wind card: its key in the wind's rows, caption, tooltip after the wind's
    name, and whether it is drawn from the middle (the front's own row shape). */
using CardKnob = front::KnobRow;

inline constexpr std::array<CardKnob, 4> cardKnobs { {
    { 2, "PAN", " PAN", true },
    { 3, "OCT", " OCTAVE: the whole layer up or down (-3 .. +3)", true },
    { 4, "LOW", " KEY LOW: the lowest key the wind takes (THE KEYS below shows every layer's)", false },
    { 5, "HIGH", " KEY HIGH: the highest key the wind takes", false },
} };

inline constexpr const char* frontTabTip = "FRONT: the wind's panel (Tab: DI RAZUR)";
inline constexpr const char* rackTabTip =
    "DI RAZUR: the same wind as a patch. The front's knobs are its standard modules' knobs; add modules, pull and plug cables (Tab: FRONT)";
inline constexpr const char* morphEditTip =
    "MORPH EDIT: on = turning a wind's knob sets how far the chosen group moves it (an arc shows the reach), off = knobs turn as usual";
inline constexpr const char* morphClearTip = "CLEAR: the chosen group lets go of every knob (one undo step)";
inline constexpr const char* macro1Tip = "MACRO 1: a hand of yours for a MORPH group (MIDI-learn it, automate it)";
inline constexpr const char* macro2Tip = "MACRO 2: a second hand";

juce::String morphGroupTip (int group);
juce::String morphSourceTip (int group);
juce::String variationTip (int slot);

/** The source words of the MORPH groups, in the order of their choices. */
inline constexpr std::array<const char*, 8> sourceWords { "WHEEL", "VELOCITY", "PRESSURE", "EXPRESSION", "MACRO 1", "MACRO 2", "KEY", "SUSTAIN" };

// The actions' status lines and undo labels (n is a slot or group index, 0-based).
juce::String variationSaid (int slot);
juce::String morphEditSaid (bool on, int group, float sourceRow);
juce::String morphClearLabel (int group);
juce::String morphClearSaid (int group);
juce::String snowLabel (int wind);
juce::String snowSaid (int wind);
/** The name a loaded file goes by: its name without extension, in capitals, without control
    characters (which would split an undo step's name). */
juce::String sampleName (const juce::File& file);
juce::String loadLabel (int wind, const juce::File& file);
juce::String loadSaid (int wind, const juce::File& file);
inline constexpr const char* unreadableSaid = "SAMPLE  |  THAT FILE IS NOT A SOUND TORVELLA CAN READ";
/** The title of LOAD's dialog. */
juce::String loadTitle (int wind);
/** The files LOAD offers, in either case (the framework's own dialog tells case apart). */
inline constexpr const char* loadPatterns = "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.WAV;*.AIF;*.AIFF;*.FLAC;*.OGG";
} // namespace vuro::torvella::ui::layers
