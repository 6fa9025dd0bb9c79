#pragma once

#include "params/ParamSpec.h"

namespace vuro::tolvane
{
/** The layer block holds 48 rows for each of the four winds (wind L at L x 48), then the
    rows the winds share. */
inline constexpr int kNumWinds = 4;
inline constexpr int kRowsPerWind = 48;
inline constexpr int kFirstSharedRow = kNumWinds * kRowsPerWind;

/** The winds by layer index; their rows' names begin with these. */
inline constexpr std::array<const char*, kNumWinds> kWindNames { "NORTE", "SUR", "ORIENTE", "PONIENTE" };

/** Names for a wind's rows: wind L's row k is at kRowsPerWind × L + k, its id "l" L+1 and the
    key given here. A test checks every name against the table. */
#define VURO_WIND_ROWS(X) \
    X (rowOn, 0, "On") \
    X (rowLevel, 1, "Level") \
    X (rowPan, 2, "Pan") \
    X (rowOctave, 3, "Octave") \
    X (rowKeyLow, 4, "KeyLow") \
    X (rowKeyHigh, 5, "KeyHigh") \
    X (rowVoiceMode, 6, "VoiceMode") \
    X (rowVoices, 7, "Voices") \
    X (rowUnison, 8, "Unison") \
    X (rowUnisonDetune, 9, "UniDetune") \
    X (rowGlide, 10, "Glide") \
    X (rowBend, 11, "Bend") \
    X (rowOscMode, 12, "OscMode") \
    X (rowOscWave, 13, "OscWave") \
    X (rowOscPitch, 14, "OscPitch") \
    X (rowOscFine, 15, "OscFine") \
    X (rowOscShape, 16, "OscShape") \
    X (rowOscDetune, 17, "OscDetune") \
    X (rowOscMod, 18, "OscMod") \
    X (rowOscLevel, 19, "OscLevel") \
    X (rowNoiseColour, 20, "NoiseColour") \
    X (rowNoiseLevel, 21, "NoiseLevel") \
    X (rowFilterType, 22, "FltType") \
    X (rowCutoff, 23, "Cutoff") \
    X (rowResonance, 24, "Res") \
    X (rowFilterDrive, 25, "FltDrive") \
    X (rowFilterEnv, 26, "FltEnv") \
    X (rowFilterKey, 27, "FltKey") \
    X (rowFilterVel, 28, "FltVel") \
    X (rowFilterAttack, 29, "FA") \
    X (rowFilterDecay, 30, "FD") \
    X (rowFilterSustain, 31, "FS") \
    X (rowFilterRelease, 32, "FR") \
    X (rowAmpAttack, 33, "AA") \
    X (rowAmpDecay, 34, "AD") \
    X (rowAmpSustain, 35, "AS") \
    X (rowAmpRelease, 36, "AR") \
    X (rowAmpVel, 37, "AVel") \
    X (rowLfoWave, 38, "LfoWave") \
    X (rowLfoRate, 39, "LfoRate") \
    X (rowLfoSync, 40, "LfoSync") \
    X (rowLfoDest, 41, "LfoDest") \
    X (rowLfoAmount, 42, "LfoAmount") \
    X (rowArp, 43, "ArpOn") \
    X (rowArpMode, 44, "ArpMode") \
    X (rowArpRate, 45, "ArpRate") \
    X (rowArpOctaves, 46, "ArpOct") \
    X (rowArpGate, 47, "ArpGate")

#define VURO_LAYER_ROW_ENUMERATOR(name, index, rowId) name = index,
enum WindRowIndex : int
{
    VURO_WIND_ROWS (VURO_LAYER_ROW_ENUMERATOR)
};

/** Rows that the four winds share, with their ids; rowMorphSource is the first of eight, one
    per MORPH group. From rowHold on they are THE TORVELLA's shared controls, in the table's
    order (the table checks every name and id as it compiles). */
#define VURO_SHARED_ROWS(X) \
    X (rowMacro1, 192, "macro1") \
    X (rowMacro2, 193, "macro2") \
    X (rowMorphSource, 194, "morph1Source") \
    X (rowHold, 202, "hold") \
    X (rowTempo, 203, "tempo") \
    X (rowEchoOn, 204, "echoOn") \
    X (rowEchoType, 205, "echoType") \
    X (rowEchoTime, 206, "echoTime") \
    X (rowEchoFeedback, 207, "echoFeedback") \
    X (rowEchoLevel, 208, "echoLevel") \
    X (rowSpaceOn, 209, "spaceOn") \
    X (rowSpaceType, 210, "spaceType") \
    X (rowSpaceSize, 211, "spaceSize") \
    X (rowSpaceDecay, 212, "spaceDecay") \
    X (rowSpaceLevel, 213, "spaceLevel") \
    X (rowWidth, 214, "width") \
    X (rowOutput, 215, "output") \
    X (rowMixLock, 216, "mixLock") \
    X (rowBalundaOn, 217, "balundaOn") \
    X (rowBalundaPos, 218, "balundaPos") \
    X (rowBalundaRoute, 219, "balundaRoute") \
    X (rowBalundaTide, 220, "balundaTide") \
    X (rowBalundaTideRate, 221, "balundaTideRate") \
    X (rowBalundaTideShape, 222, "balundaTideShape") \
    X (rowBalundaCrossing, 223, "balundaCrossing") \
    X (rowBalundaPad, 224, "balundaPad") \
    X (rowBalundaPadX, 225, "balundaPadX") \
    X (rowBalundaPadY, 226, "balundaPadY")

enum SharedRowIndex : int
{
    VURO_SHARED_ROWS (VURO_LAYER_ROW_ENUMERATOR)
};
#undef VURO_LAYER_ROW_ENUMERATOR

/** Layer row `index`, the index clamped to 0..226. The first call anywhere builds the table. */
const ParamSpec& getParamSpec (int index);

/** Knob position 0..1 of a plain value of layer row `index` (index and value clamped). */
float toKnob (int index, float value);

/** Plain value of layer row `index` at a knob position (clamped to 0..1); never rounds. */
float fromKnob (int index, float knob);

/** The default layer block: every layer row at its default. */
ParamSet makeDefaultParamSet();
} // namespace vuro::tolvane
