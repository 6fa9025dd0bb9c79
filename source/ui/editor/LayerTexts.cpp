/*
 * Builds the words of the layer panels and their undo steps from an index, a file or a row value.
 * Wind and chip indices are clamped before a table lookup, so one out of range gives the nearest
 * entry's text; group and slot indices are only raised by one for display and are not checked. The
 * functions hold no changing state, and the row lookups use the same chip numbering as the names.
 */
#include "ui/editor/LayerTexts.h"

#include "params/LayerParams.h"
#include "params/MainRows.h"
#include "platform/JuceAdapter.h"
#include "platform/KeyNames.h"
#include "platform/TextCase.h"

#include <cmath>

namespace vuro::torvella::ui::layers
{
namespace
{
int clampChip (int chip)
{
    return juce::jlimit (0, numChips - 1, chip);
}

juce::String windOf (int wind)
{
    return vuro::tolvane::kWindNames[(size_t) juce::jlimit (0, 3, wind)];
}

juce::String number (int index)
{
    return juce::String (index + 1);
}
} // namespace

juce::String chipName (int chip)
{
    const int c = clampChip (chip);
    // Chip 0 comes before the winds, so the wind names are read with c - 1: chip 2 is wind 1.
    return c == 0 ? juce::String ("THE TORVELLA") : windOf (c - 1);
}

juce::String chipTip (int chip)
{
    // Each tip ends in a blank because the shortcut is appended right after it.
    static const std::array<const char*, numChips> tips {
        "THE TORVELLA: TORVELLA's own voice (four oscillators, DID ADURO). Click: its page. ",
        "NORTE: the north wind. Click: its page (FRONT, DI RAZUR). ",
        "SUR: the south wind. Click: its page. ",
        "ORIENTE: the east wind. Click: its page. ",
        "PONIENTE: the west wind. Click: its page. ",
    };
    const int c = clampChip (chip);
    // The digit is the chip index itself: command-3 goes with ORIENTE, matching the page keys,
    // whose page number is one lower.
    return tips[(size_t) c] + vuro::keys::name (vuro::keys::Key::command) + "-" + juce::String (c);
}

juce::String chipOnTip (int chip)
{
    const int c = clampChip (chip);
    return chipName (c) + " ON: the layer plays (off keeps every setting" + (c == 0 ? ")" : " and its patch)");
}

int chipOnRow (int chip)
{
    const int c = clampChip (chip);
    // For a wind the second argument picks the row within its block, 0 for ON here and 1 for LEVEL
    // in chipLevelRow.
    return c == 0 ? row::torvellaOn : row::wind (c - 1, 0);
}

int chipLevelRow (int chip)
{
    const int c = clampChip (chip);
    return c == 0 ? row::torvellaLevel : row::wind (c - 1, 1);
}

juce::String morphGroupTip (int group)
{
    return "MORPH " + number (group) + ": pick this group. With EDIT on, turn any wind knob (here or in DI RAZUR) to set how far its SOURCE moves it";
}

juce::String morphSourceTip (int group)
{
    return "MORPH " + number (group) + " SOURCE: what moves the group (WHEEL, VELOCITY, PRESSURE, EXPRESSION, MACRO 1, MACRO 2, KEY, SUSTAIN)";
}

juce::String variationTip (int slot)
{
    return "VARIATION " + number (slot)
           + ": the winds' knobs and patches as another take (the torvella stays). Click: go there (this one is kept); an empty one "
             "starts as a copy. Right-click: COPY HERE, EMPTY";
}

juce::String variationSaid (int slot)
{
    return "VARIATION " + number (slot) + "  |  UNDO TAKES YOU BACK";
}

juce::String morphEditSaid (bool on, int group, float sourceRow)
{
    if (! on)
        return "MORPH  |  EDIT OFF  |  THE KNOBS TURN AS USUAL";
    // The source's word from the row's value with its fraction dropped; none outside 0..7.
    const double truncated = std::isfinite (sourceRow) ? std::trunc ((double) sourceRow) : -1.0;
    // 7.9 truncates to 7 and gives SUSTAIN; 8 or a non-finite value gives an empty word, so the
    // table is not read past its end.
    const juce::String word = truncated >= 0.0 && truncated <= 7.0 ? sourceWords[(size_t) truncated] : "";
    return "MORPH " + number (group) + "  |  EDIT  |  TURN A KNOB: HOW FAR " + word + " TAKES IT";
}

juce::String morphClearLabel (int group)
{
    return "MORPH " + number (group) + "  CLEAR";
}

juce::String morphClearSaid (int group)
{
    return "MORPH " + number (group) + "  |  CLEAR  |  UNDO BRINGS IT BACK";
}

juce::String snowLabel (int wind)
{
    // Undo labels part their pieces with two blanks, status lines with bars.
    return windOf (wind) + "  SAMPLE  THE SNOW";
}

juce::String snowSaid (int wind)
{
    return "SAMPLE  |  " + windOf (wind) + "  |  THE SNOW";
}

juce::String sampleName (const juce::File& file)
{
    return compat::shownName (file.getFileNameWithoutExtension());
}

juce::String loadLabel (int wind, const juce::File& file)
{
    return windOf (wind) + "  SAMPLE  " + sampleName (file);
}

juce::String loadSaid (int wind, const juce::File& file)
{
    return "SAMPLE  |  " + windOf (wind) + "  |  " + sampleName (file);
}

juce::String loadTitle (int wind)
{
    return "A sound for " + windOf (wind);
}
} // namespace vuro::torvella::ui::layers
