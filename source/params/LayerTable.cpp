#include "params/ChoiceWords.h"
#include "params/LayerParams.h"
#include "params/ModuleBindings.h"
#include "params/NoteValues.h"
#include "params/TableBuilders.h"

// The layer table: 48 front-panel rows for each wind, then the 35 rows the winds share. The
// ids are the names the values are saved under, so neither they nor the order may change.
namespace vuro::tolvane
{
namespace
{
using Kind = ParamSpec::Kind;

/** What a row is, apart from its id and name. A choice row's max follows its word list. */
struct RowData
{
    Kind kind = ParamSpec::continuous;
    float min = 0.0f;
    float max = 1.0f;
    float def = 0.0f;
    float centre = 0.0f;
    const char* unit = nullptr;
    WordList words {};
};

struct WindRow
{
    const char* key;     // appended to "l1" .. "l4" for the id
    const char* label;   // appended to the wind's name for the name
    RowData data;
};

constexpr RowData toggleRow (bool on) { return { ParamSpec::toggle, 0.0f, 1.0f, on ? 1.0f : 0.0f }; }
constexpr RowData integerRow (int min, int max, int def, const char* unit = nullptr)
{
    return { ParamSpec::integer, (float) min, (float) max, (float) def, 0.0f, unit };
}
constexpr RowData realRow (float min, float max, float def, float centre = 0.0f, const char* unit = nullptr)
{
    return { ParamSpec::continuous, min, max, def, centre, unit };
}
constexpr RowData choiceRow (WordList words, int def)
{
    return { ParamSpec::choice, 0.0f, (float) words.size() - 1.0f, (float) def, 0.0f, nullptr, words };
}

// Words of the rows bound to a choice of a role module, as the module offers them.
constexpr std::array<const char*, 4> kOscModeWords { "ANALOG", "TABLE", "SAMPLE", "FM" };
constexpr std::array<const char*, 6> kFilterTypeWords { "LP 12", "LP 24", "LADDER", "BP", "HP", "NOTCH" };
constexpr std::array<const char*, 7> kModLfoWaveWords { "SINE", "TRIANGLE", "SAW", "RAMP", "SQUARE", "S&H", "DRIFT" };
constexpr std::array<const char*, 12> kModLfoSyncWords {
    "FREE", "4 BAR", "2 BAR", "1 BAR", "1/2", "1/4", "1/8", "1/16", "1/32", "1/4T", "1/8T", "1/16T"
};

// Row k of every wind. The ON row's default is that of SUR, ORIENTE and PONIENTE; NORTE
// starts on.
constexpr std::array<WindRow, kRowsPerWind> kWindRows { {
    { "On", "ON", toggleRow (false) },
    { "Level", "LEVEL", realRow (0.0f, 1.0f, 0.8f) },
    { "Pan", "PAN", realRow (-1.0f, 1.0f, 0.0f) },
    { "Octave", "OCTAVE", integerRow (-3, 3, 0, "oct") },
    { "KeyLow", "KEY LOW", integerRow (0, 127, 0) },
    { "KeyHigh", "KEY HIGH", integerRow (0, 127, 127) },
    { "VoiceMode", "VOICE", choiceRow (kWindVoiceWords, 0) },
    { "Voices", "VOICES", integerRow (1, 16, 8) },
    { "Unison", "UNISON", integerRow (1, 4, 1) },
    { "UniDetune", "UNISON DETUNE", realRow (0.0f, 1.0f, 0.25f) },
    { "Glide", "GLIDE", realRow (0.0f, 2000.0f, 0.0f, 250.0f, "ms") },
    { "Bend", "BEND", integerRow (0, 24, 2, "st") },
    { "OscMode", "OSC MODE", choiceRow (kOscModeWords, 0) },
    { "OscWave", "OSC WAVE", integerRow (0, 7, 0) },
    { "OscPitch", "OSC PITCH", realRow (-36.0f, 36.0f, 0.0f, 0.0f, "st") },
    { "OscFine", "OSC FINE", realRow (-100.0f, 100.0f, 0.0f, 0.0f, "ct") },
    { "OscShape", "OSC SHAPE", realRow (0.0f, 1.0f, 0.5f) },
    { "OscDetune", "OSC DETUNE", realRow (0.0f, 1.0f, 0.0f) },
    { "OscMod", "OSC MOD", realRow (0.0f, 1.0f, 0.0f) },
    { "OscLevel", "OSC LEVEL", realRow (0.0f, 1.0f, 0.8f) },
    { "NoiseColour", "NOISE COLOUR", realRow (0.0f, 1.0f, 0.3f) },
    { "NoiseLevel", "NOISE", realRow (0.0f, 1.0f, 0.0f) },
    { "FltType", "FILTER TYPE", choiceRow (kFilterTypeWords, 1) },
    { "Cutoff", "CUTOFF", realRow (20.0f, 20000.0f, 2400.0f, 900.0f, "Hz") },
    { "Res", "RESONANCE", realRow (0.0f, 1.0f, 0.2f) },
    { "FltDrive", "FILTER DRIVE", realRow (0.0f, 1.0f, 0.0f) },
    { "FltEnv", "FILTER ENV", realRow (-1.0f, 1.0f, 0.3f) },
    { "FltKey", "FILTER KEY", realRow (0.0f, 1.0f, 0.5f) },
    { "FltVel", "FILTER VEL", realRow (0.0f, 1.0f, 0.2f) },
    { "FA", "FILTER ATTACK", realRow (0.5f, 20000.0f, 2.0f, 300.0f, "ms") },
    { "FD", "FILTER DECAY", realRow (1.0f, 20000.0f, 500.0f, 600.0f, "ms") },
    { "FS", "FILTER SUSTAIN", realRow (0.0f, 1.0f, 0.3f) },
    { "FR", "FILTER RELEASE", realRow (1.0f, 20000.0f, 400.0f, 700.0f, "ms") },
    { "AA", "AMP ATTACK", realRow (0.5f, 20000.0f, 3.0f, 300.0f, "ms") },
    { "AD", "AMP DECAY", realRow (1.0f, 20000.0f, 600.0f, 600.0f, "ms") },
    { "AS", "AMP SUSTAIN", realRow (0.0f, 1.0f, 0.8f) },
    { "AR", "AMP RELEASE", realRow (1.0f, 20000.0f, 350.0f, 700.0f, "ms") },
    { "AVel", "AMP VEL", realRow (0.0f, 1.0f, 0.4f) },
    { "LfoWave", "LFO WAVE", choiceRow (kModLfoWaveWords, 0) },
    { "LfoRate", "LFO RATE", realRow (0.02f, 50.0f, 2.0f, 2.0f, "Hz") },
    { "LfoSync", "LFO SYNC", choiceRow (kModLfoSyncWords, 0) },
    { "LfoDest", "LFO DEST", choiceRow (kWindLfoDestWords, 1) },
    { "LfoAmount", "LFO AMOUNT", realRow (0.0f, 1.0f, 0.0f) },
    { "ArpOn", "ARP", toggleRow (false) },
    { "ArpMode", "ARP MODE", choiceRow (kArpModeWords, 0) },
    { "ArpRate", "ARP RATE", choiceRow (kArpRateWords, 3) },
    { "ArpOct", "ARP OCTAVES", integerRow (1, 4, 1) },
    { "ArpGate", "ARP GATE", realRow (0.05f, 1.0f, 0.5f) },
} };

struct SharedRow
{
    const char* id;
    const char* name;
    RowData data;
};

// Rows 202..226: the controls the winds share with THE TORVELLA's effects and the ferry. The
// main table has rows of its own for them, with the same ids; these are the layer engine's
// defaults (SPACE on here, off there).
constexpr std::array<SharedRow, kNumParams - 202> kSharedRows { {
    { "hold", "HOLD", toggleRow (false) },
    { "tempo", "TEMPO", realRow (40.0f, 240.0f, 110.0f, 110.0f, "BPM") },
    { "echoOn", "ECHO", toggleRow (false) },
    { "echoType", "ECHO TYPE", choiceRow (kEchoWords, 0) },
    { "echoTime", "ECHO TIME", choiceRow (kNoteValueWords, 8) },
    { "echoFeedback", "ECHO FEEDBACK", realRow (0.0f, 1.0f, 0.45f) },
    { "echoLevel", "ECHO LEVEL", realRow (0.0f, 1.0f, 0.3f) },
    { "spaceOn", "SPACE", toggleRow (true) },
    { "spaceType", "SPACE TYPE", choiceRow (kSpaceWords, 0) },
    { "spaceSize", "SPACE SIZE", realRow (0.0f, 1.0f, 0.6f) },
    { "spaceDecay", "SPACE DECAY", realRow (0.2f, 30.0f, 3.0f, 3.0f, "s") },
    { "spaceLevel", "SPACE LEVEL", realRow (0.0f, 1.0f, 0.2f) },
    { "width", "WIDTH", realRow (0.0f, 2.0f, 1.0f) },
    // OUT's range straddles 0 unevenly, so the knob mapping centres it on 0 dB.
    { "output", "OUT", realRow (-24.0f, 12.0f, 0.0f, 0.0f, "dB") },
    { "mixLock", "MIX LOCK", toggleRow (false) },
    { "balundaOn", "BALUNDA", toggleRow (false) },
    { "balundaPos", "BALUNDA POSITION", realRow (0.0f, 1.0f, 0.0f) },
    { "balundaRoute", "ROUTE", choiceRow (kRouteWords, 0) },
    { "balundaTide", "TIDE", toggleRow (false) },
    { "balundaTideRate", "TIDE RATE", choiceRow (kTideRateWords, 4) },
    { "balundaTideShape", "TIDE SHAPE", choiceRow (kTideShapeWords, 0) },
    { "balundaCrossing", "CROSSING", choiceRow (kCrossingWords, 4) },
    { "balundaPad", "PAD", toggleRow (false) },
    { "balundaPadX", "PAD X", realRow (0.0f, 1.0f, 0.0f) },
    { "balundaPadY", "PAD Y", realRow (0.0f, 1.0f, 0.0f) },
} };

constexpr std::array<const char*, kNumWinds> kWindNames { "NORTE", "SUR", "ORIENTE", "PONIENTE" };

ParamSpec makeRow (const juce::String& id, const juce::String& name, const RowData& data)
{
    ParamSpec row;
    row.id = id;
    row.name = name;
    row.unit = data.unit != nullptr ? juce::String (data.unit) : juce::String();
    row.kind = data.kind;
    row.min = data.min;
    row.max = data.max;
    row.def = data.def;
    row.centre = data.centre;
    row.choices = makeChoices (data.words);
    return row;
}
} // namespace

std::array<ParamSpec, kNumParams> buildTable()
{
    std::array<ParamSpec, kNumParams> rows;

    for (int wind = 0; wind < kNumWinds; ++wind)
    {
        const auto prefix = "l" + juce::String (wind + 1);
        const auto windName = juce::String (kWindNames[(size_t) wind]) + " ";

        for (int k = 0; k < kRowsPerWind; ++k)
        {
            const auto& w = kWindRows[(size_t) k];
            auto row = makeRow (prefix + w.key, windName + w.label, w.data);
            if (k == 0)
                row.def = wind == 0 ? 1.0f : 0.0f;
            rows[(size_t) (wind * kRowsPerWind + k)] = std::move (row);
        }
    }

    rows[192] = makeRow ("macro1", "MACRO 1", realRow (0.0f, 1.0f, 0.0f));
    rows[193] = makeRow ("macro2", "MACRO 2", realRow (0.0f, 1.0f, 0.0f));

    // Each morph group starts on its own source: MORPH 1 on WHEEL .. MORPH 8 on SUSTAIN.
    for (int n = 1; n <= 8; ++n)
        rows[(size_t) (193 + n)] = makeRow ("morph" + juce::String (n) + "Source", "MORPH " + juce::String (n) + " SOURCE",
                                            choiceRow (kMorphSourceWords, n - 1));

    for (size_t i = 0; i < kSharedRows.size(); ++i)
        rows[202 + i] = makeRow (kSharedRows[i].id, kSharedRows[i].name, kSharedRows[i].data);

    return rows;
}
} // namespace vuro::tolvane
