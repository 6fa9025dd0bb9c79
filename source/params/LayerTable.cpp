#include "params/ChoiceWords.h"
#include "params/LayerParams.h"
#include "params/ModuleBindings.h"
#include "params/NoteValues.h"
#include "params/TableBuilders.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/RackModel.h"

#include <algorithm>
#include <string_view>

// The layer table: 48 front-panel rows for each wind, then the 35 rows the winds share. The
// ids are the names the values are saved under, so neither they nor the order may change.
namespace vuro::tolvane
{
namespace
{
using Kind = ParamSpec::Kind;

/** What a row is, apart from its id and name. A choice row's max follows its word list. A
    row bound to a role module says nothing itself: the module says it (see bindRow). */
struct RowData
{
    Kind kind = ParamSpec::continuous;
    float min = 0.0f;
    float max = 1.0f;
    float def = 0.0f;
    float centre = 0.0f;
    const char* unit = nullptr;
    WordList words {};
    bool fromModule = false;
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
constexpr RowData moduleRow()
{
    RowData data;
    data.fromModule = true;
    return data;
}

// Row k of every wind. The ON row's default is that of SUR, ORIENTE and PONIENTE; NORTE
// starts on. The rows bound to a role module take their range, kind, unit and words from the
// module catalogue and their default from the default patch, so the front knob and the
// module's knob can never disagree.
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
    { "OscMode", "OSC MODE", moduleRow() },
    { "OscWave", "OSC WAVE", moduleRow() },
    { "OscPitch", "OSC PITCH", moduleRow() },
    { "OscFine", "OSC FINE", moduleRow() },
    { "OscShape", "OSC SHAPE", moduleRow() },
    { "OscDetune", "OSC DETUNE", moduleRow() },
    { "OscMod", "OSC MOD", moduleRow() },
    { "OscLevel", "OSC LEVEL", moduleRow() },
    { "NoiseColour", "NOISE COLOUR", moduleRow() },
    { "NoiseLevel", "NOISE", moduleRow() },
    { "FltType", "FILTER TYPE", moduleRow() },
    { "Cutoff", "CUTOFF", moduleRow() },
    { "Res", "RESONANCE", moduleRow() },
    { "FltDrive", "FILTER DRIVE", moduleRow() },
    { "FltEnv", "FILTER ENV", moduleRow() },
    { "FltKey", "FILTER KEY", moduleRow() },
    { "FltVel", "FILTER VEL", moduleRow() },
    { "FA", "FILTER ATTACK", moduleRow() },
    { "FD", "FILTER DECAY", moduleRow() },
    { "FS", "FILTER SUSTAIN", moduleRow() },
    { "FR", "FILTER RELEASE", moduleRow() },
    { "AA", "AMP ATTACK", moduleRow() },
    { "AD", "AMP DECAY", moduleRow() },
    { "AS", "AMP SUSTAIN", moduleRow() },
    { "AR", "AMP RELEASE", moduleRow() },
    { "AVel", "AMP VEL", moduleRow() },
    { "LfoWave", "LFO WAVE", moduleRow() },
    { "LfoRate", "LFO RATE", moduleRow() },
    { "LfoSync", "LFO SYNC", moduleRow() },
    { "LfoDest", "LFO DEST", choiceRow (kWindLfoDestWords, 1) },
    { "LfoAmount", "LFO AMOUNT", moduleRow() },
    { "ArpOn", "ARP", toggleRow (false) },
    { "ArpMode", "ARP MODE", choiceRow (kArpModeWords, 0) },
    { "ArpRate", "ARP RATE", choiceRow (kArpRateWords, 3) },
    { "ArpOct", "ARP OCTAVES", integerRow (1, 4, 1) },
    { "ArpGate", "ARP GATE", realRow (0.05f, 1.0f, 0.5f) },
} };

static_assert ([] {
    for (size_t k = 0; k < kWindRows.size(); ++k)
        if (kWindRows[k].data.fromModule != (kBindings[k].role >= 0))
            return false;
    return true;
}(), "the rows that say nothing themselves are exactly the bound ones");

struct SharedRow
{
    const char* id;
    const char* name;
    RowData data;
};

// Rows rowHold.. (202..226): the controls the winds share with THE TORVELLA's effects and the ferry. The
// main table has rows of its own for them, with the same ids; these are the layer engine's
// defaults (SPACE on here, off there).
constexpr std::array<SharedRow, kNumParams - rowHold> kSharedRows { {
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

constexpr bool sameText (std::string_view a, std::string_view b)
{
    return a == b;
}

// The names the code uses for rows stand where the tables put them, or the build stops.
#define VURO_CHECK_WIND_ROW(name, index, rowId) \
    static_assert (sameText (kWindRows[name].key, rowId), "wind row " #name " is not where the table has " rowId);
VURO_WIND_ROWS (VURO_CHECK_WIND_ROW)
#undef VURO_CHECK_WIND_ROW

#define VURO_CHECK_SHARED_ROW(name, index, rowId) \
    static_assert (index < rowHold || sameText (kSharedRows[(size_t) (index - rowHold)].id, rowId), \
                   "shared row " #name " is not where the table has " rowId);
VURO_SHARED_ROWS (VURO_CHECK_SHARED_ROW)
#undef VURO_CHECK_SHARED_ROW

static_assert (rowHold + (int) kSharedRows.size() == kNumParams && rowBalundaPadY == kNumParams - 1,
               "every shared row has a name, the last one last");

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

/** A row's kind from its module parameter's kind, whose numbers differ: the catalogue's 1 is
    a choice and 3 an integer. */
int rowKindOf (int moduleKind)
{
    switch (moduleKind)
    {
        case ModuleParam::choice:  return ParamSpec::choice;
        case ModuleParam::toggle:  return ParamSpec::toggle;
        case ModuleParam::integer: return ParamSpec::integer;
        default:                   return ParamSpec::continuous;
    }
}

/** Fills a bound row from parameter `binding.param` of the patch's module with role
    `binding.role`: range, centre, kind, unit and words as the catalogue gives them, the
    default as the patch holds it. */
void bindRow (ParamSpec& row, const Binding& binding, const Patch& patch)
{
    const auto module = std::find_if (patch.modules.begin(), patch.modules.end(),
                                      [&] (const Module& m) { return m.role == binding.role; });

    // The default patch holds every role; without the module the row keeps the blank values.
    if (module == patch.modules.end())
    {
        jassertfalse;
        return;
    }

    const auto param = (size_t) juce::jlimit (0, kMaxModuleParams - 1, binding.param);
    const auto& spec = getModuleSpec (module->type).params[param];

    row.min = spec.min;
    row.max = spec.max;
    row.centre = spec.centre;
    row.unit = spec.unit;
    row.def = module->p[param];
    row.kind = rowKindOf (spec.kind);
    if (row.kind == ParamSpec::choice)
        row.choices = getChoices (module->type, (int) param);
}
} // namespace

std::array<ParamSpec, kNumParams> buildTable()
{
    std::array<ParamSpec, kNumParams> rows;

    // One default patch serves all four winds: it is where the bound rows' defaults come from.
    const Patch patch = makeDefaultPatch();

    for (int wind = 0; wind < kNumWinds; ++wind)
    {
        const auto prefix = "l" + juce::String (wind + 1);
        const auto windName = juce::String (kWindNames[(size_t) wind]) + " ";

        for (int k = 0; k < kRowsPerWind; ++k)
        {
            const auto& w = kWindRows[(size_t) k];
            auto row = makeRow (prefix + w.key, windName + w.label, w.data);
            if (kBindings[(size_t) k].role >= 0)
                bindRow (row, kBindings[(size_t) k], patch);
            if (k == 0)
                row.def = wind == 0 ? 1.0f : 0.0f;
            rows[(size_t) (wind * kRowsPerWind + k)] = std::move (row);
        }
    }

    rows[rowMacro1] = makeRow ("macro1", "MACRO 1", realRow (0.0f, 1.0f, 0.0f));
    rows[rowMacro2] = makeRow ("macro2", "MACRO 2", realRow (0.0f, 1.0f, 0.0f));

    // Each morph group starts on its own source: MORPH 1 on WHEEL .. MORPH 8 on SUSTAIN.
    for (int n = 1; n <= 8; ++n)
        rows[(size_t) (rowMorphSource + n - 1)] = makeRow ("morph" + juce::String (n) + "Source", "MORPH " + juce::String (n) + " SOURCE",
                                            choiceRow (kMorphSourceWords, n - 1));

    for (size_t i = 0; i < kSharedRows.size(); ++i)
        rows[rowHold + i] = makeRow (kSharedRows[i].id, kSharedRows[i].name, kSharedRows[i].data);

    return rows;
}
} // namespace vuro::tolvane
