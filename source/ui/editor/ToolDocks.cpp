/*
 * Supplies the texts and part lists for two docks, one that rolls parts at random and one that
 * puts them back to the start. A part is known by a short key such as OSC, and that string is the
 * only link between chips, quick buttons and help table, so it must be spelled alike in each. One
 * shared base list is extended per dock, and both the chips and the button that picks everything
 * come from the extended list. Nothing here acts on the sound: callers get lists and lines of
 * text.
 */
#include "ui/editor/ToolDocks.h"

#include "params/LayerParams.h"

#include <array>
#include <string_view>

namespace vuro::torvella::ui::docks
{
namespace
{
struct Tip
{
    const char* key;
    const char* text;
};

// Keep an entry for each key in the lists below. The size is fixed at 18: a nineteenth entry does
// not compile until it is raised, and an entry removed without lowering it leaves a blank one with
// null pointers for partTip() to compare with.
constexpr std::array<Tip, 18> kTips { {
    { "VETAS", "VETAS: the sequencer: SEQ, TRIG, SCALE, KEY RESET, SWING, the four lanes and their 32 steps" },
    { "OSC", "OSC: OSC 1 and OSC 2 (PITCH FINE WAVE PW LEVEL), SYNC, SLOP, NOISE" },
    { "WAVES", "WAVES: its light, WAVE 3 and WAVE 4 (TABLE PITCH FINE SCAN LEVEL), RING" },
    { "FILTER", "FILTER: CUTOFF RES POLES DRIVE ENV AMOUNT KEY SPLIT HIGH PASS VELOCITY" },
    { "FEEDBACK", "FEEDBACK: its light, TUNE, AMOUNT, DAMP" },
    { "HEAT", "HEAT: its light, HEAT, ESCORIA, BITS, TONE" },
    { "ENVELOPES", "ENVELOPES: ENV 1 (filter), ENV 2 (amp), ENV 3 (its light, DEST, AMOUNT)" },
    { "VOICES", "VOICES: MONO / LEGATO / POLY, UNISON, DETUNE, GLIDE, BEND, the WHEEL (RANDOM leaves HOLD alone)" },
    { "TAPS", "TAPS: its light, the three taps' times and levels, FEEDBACK, TONE" },
    { "ECHO", "ECHO: its light, TYPE, TIME, FEEDBACK, LEVEL" },
    { "SPACE", "SPACE: its light, TYPE, SIZE, DECAY, LEVEL" },
    { "MIXER", "MIXER: SPREAD, WIDTH (RESET also puts back OUT)" },
    { "LFO", "LFO: the four LFOs: their lights, WAVE, RATE, TARGET, DEPTH" },
    { "SHORES", "SHORES: BALUNDA's shores B .. H, emptied (A is always the knobs)" },
    { "WINDS", "WINDS: the four winds' sound (OSC, FILTER, ENVELOPES, LFO, VOICES, ARP) on the wind you are looking at, or all "
               "of them from THE TORVELLA's page. Never their ON, KEYS or BEND, never into FM" },
    { "RACK", "RACK: the knobs of the modules you added in DI RAZUR (never the cables). RESET: the wind's patch back to the "
              "front's own" },
    { "MORPH", "MORPH: RESET only: the wind's morph reaches go (the sources stay)" },
    { "LAYERS", "LAYERS: RESET only: THE TORVELLA back on at full level on every key, every wind off and back to the start "
                "(its patch and morphs too)" },
} };

// THE TORVELLA's parts, the same for both docks and in this order.
const juce::StringArray& soundParts()
{
    static const juce::StringArray parts { "VETAS", "OSC",  "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES",
                                           "VOICES", "TAPS", "ECHO", "SPACE", "MIXER", "LFO" };
    return parts;
}

std::vector<RandomDock::Chip> chipsOf (const juce::StringArray& keys)
{
    std::vector<RandomDock::Chip> chips;
    for (const auto& key : keys)
        chips.push_back ({ key, partTip (key) });
    return chips;
}

juce::StringArray withExtras (std::initializer_list<const char*> extras)
{
    // A copy, since plain auto drops the reference: the extras go onto this list and the shared
    // soundParts() keeps its 13 keys.
    auto keys = soundParts();
    for (const auto* extra : extras)
        keys.add (extra);
    return keys;
}

const juce::StringArray& randomKeys()
{
    static const auto keys = withExtras ({ "WINDS", "RACK" });
    return keys;
}

const juce::StringArray& resetKeys()
{
    static const auto keys = withExtras ({ "LAYERS", "RACK", "MORPH", "SHORES" });
    return keys;
}
} // namespace

juce::String partTip (const juce::String& key)
{
    // The match is exact, case included: "osc" finds no entry and comes back as its own tip.
    for (const auto& tip : kTips)
        if (key == tip.key)
            return tip.text;
    return key;
}

std::vector<RandomDock::Chip> randomChips()
{
    return chipsOf (randomKeys());
}

std::vector<RandomDock::Chip> resetChips()
{
    return chipsOf (resetKeys());
}

std::vector<RandomDock::Quick> randomQuicks()
{
    // ALL follows randomKeys() by itself, but the other lists are written by hand, so a new part
    // must be added to them separately. VOICES and MIXER stand in none of those four: of these
    // buttons, only ALL picks them.
    return {
        { "THE VETAS", { "VETAS" } },
        { "THE SOUND", { "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES" } },
        { "THE TIME", { "TAPS", "ECHO", "SPACE", "LFO" } },
        { "THE WINDS", { "WINDS", "RACK" } },
        { "ALL", randomKeys() },
    };
}

std::vector<RandomDock::Quick> resetQuicks()
{
    return {
        { "SOUND ONLY", { "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES", "TAPS", "ECHO", "SPACE", "LFO" } },
        { "ALL BUT THE VETAS",
          { "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES", "TAPS", "ECHO", "SPACE", "MIXER", "LFO", "SHORES" } },
        { "EVERYTHING", resetKeys() },
    };
}

RandomDock::Words resetWords()
{
    RandomDock::Words words;
    words.title = "RESET";
    words.action = "RESET";
    words.close = "CANCEL";
    words.actionTip = "RESET (RETURN): what is ticked goes back to the start, as one undo step";
    words.closeTip = "CANCEL (ESC): nothing changes. The RESET key opens it again";
    words.hint = "EVERYTHING ELSE STAYS. UNDO TAKES IT BACK.";
    words.amount = false;
    return words;
}

juce::String rollMessage (const juce::StringArray& keys, int page)
{
    // Stays empty unless a wind's page is shown and the roll took in WINDS or RACK. The range test
    // must come before the cast to size_t: page -1 would turn into a huge index into kWindNames.
    juce::String wind;
    if (page >= 0 && page < vuro::tolvane::kNumWinds && (keys.contains ("WINDS") || keys.contains ("RACK")))
        wind << "  (" << vuro::tolvane::kWindNames[(size_t) page] << ")";

    return "RANDOM  " + keys.joinIntoString (" ") + wind + "   (OUT, HOLD, TEMPO, BALUNDA, ON AND KEYS NEVER CHANGE; NO FM, EVER)";
}

juce::String originalMessage (bool showingOriginal)
{
    return showingOriginal ? "ORIGINAL: WHAT YOU HAD BEFORE YOU ROLLED" : "BACK TO THE ROLL";
}
} // namespace vuro::torvella::ui::docks
