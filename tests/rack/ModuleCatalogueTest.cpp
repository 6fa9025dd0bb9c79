/*
 * Holds the module catalogue to a second copy of itself and checks the lookups and knob curves
 * built on it. expectedCatalogue lists the entries in order of module type, and the first test
 * walks both lists slot by slot, including the unused ones. Later tests cover the rules each entry
 * must keep, how out-of-range types and indices are clamped, and the names shown for modes, roles
 * and categories. The last part tests modToKnob and modFromKnob as a pair, first at fixed points,
 * then over the whole range of every parameter against a reference curve, and last for
 * allocations.
 */
#include "rackmodel/ModuleCatalogue.h"

#include "params/ModuleKnobs.h"

#include "../support/Allocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vuro::tolvane;

namespace
{
// The catalogue written out a second time, independently of the source, as a check on
// every name, port, range, default, centre, kind, unit, word list and help text.
struct ExpectedParam
{
    const char* name;
    // A centre of 0 stands for no centre. Otherwise it is the value found at the middle of the
    // knob's travel, as with CUTOFF, where 900 Hz sits at 0.5 between 20 and 20000.
    float min, max, def, centre;
    char kind;   // C continuous, H choice, T toggle, I integer
    const char* unit;
    // The words of a choice, split at bars. Their number fixes the range: twelve words for the
    // LFO's SYNC go with a max of 11. Other kinds leave this empty.
    const char* words;
    const char* help;
};

struct ExpectedEntry
{
    const char* name;
    Category category;
    int width;
    const char* inputs;    // "NAME/kind;..." with kind a(udio), p(itch), c(ontrol), g(ate)
    const char* outputs;
    const char* help;
    // The position in this list is the parameter index used throughout the tests, so FILTER's
    // CUTOFF is parameter 1.
    std::vector<ExpectedParam> params;
};

// The index of an entry is its module type, so a new module has to be inserted here at the same
// place as in the enum; adding it anywhere else shifts every comparison after it. The list is
// built on the first call and then shared by reference.
const std::vector<ExpectedEntry>& expectedCatalogue()
{
    static const std::vector<ExpectedEntry> entries {
    { "OSC", categorySources, 2, "PITCH/p;MOD/a;SYNC/g;SHAPE/c", "OUT/a",
      "The oscillator the front panel plays. MODE: ANALOG (saw, pulse, triangle, sine, morph), TABLE (eight home-made tables, SHAPE scans them), SAMPLE (a sound you load, or the built-in snow), FM (two operators)",
      { { "MODE", 0.0f, 3.0f, 0.0f, 0.0f, 'H', "", "ANALOG|TABLE|SAMPLE|FM", "" },
        { "WAVE", 0.0f, 7.0f, 0.0f, 0.0f, 'I', "", "", "What it plays: in ANALOG the wave, in TABLE the table, in SAMPLE how it loops, in FM the ratio" },
        { "PITCH", -36.0f, 36.0f, 0.0f, 0.0f, 'C', "st", "", "" },
        { "FINE", -100.0f, 100.0f, 0.0f, 0.0f, 'C', "ct", "", "" },
        { "SHAPE", 0.0f, 1.0f, 0.5f, 0.0f, 'C', "", "", "ANALOG: the pulse width or the morph; TABLE: the scan; SAMPLE: where it starts; FM: the modulator's feedback" },
        { "DETUNE", 0.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "A second copy, detuned: wider and slower beating as it turns" },
        { "MOD", 0.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "ANALOG: hard SYNC; TABLE: WARP; SAMPLE: the loop's length; FM: the depth" },
        { "LEVEL", 0.0f, 1.0f, 0.8f, 0.0f, 'C', "", "", "" } } },
    { "NOISE", categorySources, 1, "", "OUT/a",
      "Noise: white to dark",
      { { "COLOUR", 0.0f, 1.0f, 0.3f, 0.0f, 'C', "", "", "" },
        { "LEVEL", 0.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" } } },
    { "SINE", categorySources, 1, "PITCH/p;PM/a", "OUT/a",
      "A plain sine with a phase input: patch one into another for FM, or slow it down for a modulation",
      { { "PITCH", -48.0f, 48.0f, 0.0f, 0.0f, 'C', "st", "", "" },
        { "FINE", -100.0f, 100.0f, 0.0f, 0.0f, 'C', "ct", "", "" },
        { "KEY", 0.0f, 1.0f, 1.0f, 0.0f, 'T', "", "", "On: follows the key; off: PITCH from middle C, whatever is played" },
        { "PM", 0.0f, 1.0f, 0.5f, 0.0f, 'C', "", "", "" },
        { "LEVEL", 0.0f, 1.0f, 0.8f, 0.0f, 'C', "", "", "" } } },
    { "KEYBOARD", categoryInOut, 1, "", "PITCH/p;VEL/c;GATE/g;PRESS/c",
      "The note: its pitch (with glide, bend and the layer's octave), velocity, gate and pressure",
      {  } },
    { "CONTROLS", categoryInOut, 1, "", "WHEEL/c;EXPR/c;MACRO 1/c;MACRO 2/c",
      "The hands: mod wheel, expression pedal and the two MACRO knobs",
      {  } },
    { "CONSTANT", categoryInOut, 1, "", "OUT/c",
      "A fixed value",
      { { "VALUE", -1.0f, 1.0f, 0.5f, 0.0f, 'C', "", "", "" } } },
    { "ENV", categoryModulation, 1, "GATE/g", "ENV/c",
      "ADSR envelope. With nothing in GATE it follows the key",
      { { "ATTACK", 0.5f, 20000.0f, 2.0f, 300.0f, 'C', "ms", "", "" },
        { "DECAY", 1.0f, 20000.0f, 400.0f, 600.0f, 'C', "ms", "", "" },
        { "SUSTAIN", 0.0f, 1.0f, 0.7f, 0.0f, 'C', "", "", "" },
        { "RELEASE", 1.0f, 20000.0f, 300.0f, 700.0f, 'C', "ms", "", "" },
        { "VEL", 0.0f, 1.0f, 0.3f, 0.0f, 'C', "", "", "How much the velocity sets its height" } } },
    { "AD", categoryModulation, 1, "TRIG/g", "ENV/c;END/g",
      "Attack, decay. LOOP makes it cycle; a TRIG starts it again (else the key)",
      { { "ATTACK", 0.5f, 20000.0f, 5.0f, 300.0f, 'C', "ms", "", "" },
        { "DECAY", 1.0f, 20000.0f, 300.0f, 600.0f, 'C', "ms", "", "" },
        { "LOOP", 0.0f, 1.0f, 0.0f, 0.0f, 'T', "", "", "" },
        { "VEL", 0.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" } } },
    { "LFO", categoryModulation, 1, "RATE/p;RESET/g", "OUT/c;UNI/c",
      "A slow wave: free (Hz) or in time with the song. AMOUNT sets how far it reaches",
      { { "WAVE", 0.0f, 6.0f, 0.0f, 0.0f, 'H', "", "SINE|TRIANGLE|SAW|RAMP|SQUARE|S&H|DRIFT", "" },
        { "RATE", 0.02f, 50.0f, 2.0f, 2.0f, 'C', "Hz", "", "" },
        { "SYNC", 0.0f, 11.0f, 0.0f, 0.0f, 'H', "", "FREE|4 BAR|2 BAR|1 BAR|1/2|1/4|1/8|1/16|1/32|1/4T|1/8T|1/16T", "" },
        { "AMOUNT", 0.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" },
        { "KEY RESET", 0.0f, 1.0f, 0.0f, 0.0f, 'T', "", "", "On: every note starts it at its PHASE; off: one wave for every voice" },
        { "PHASE", 0.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" } } },
    { "RANDOM", categoryModulation, 1, "", "OUT/c",
      "Chance: one value per NOTE, a smooth DRIFT, or a STEP at RATE",
      { { "MODE", 0.0f, 2.0f, 0.0f, 0.0f, 'H', "", "NOTE|DRIFT|STEP", "" },
        { "RATE", 0.05f, 40.0f, 1.0f, 2.0f, 'C', "Hz", "", "" },
        { "AMOUNT", 0.0f, 1.0f, 1.0f, 0.0f, 'C', "", "", "" } } },
    { "S&H", categoryModulation, 1, "IN/c;TRIG/g", "OUT/c",
      "Sample and hold: takes IN each time TRIG rises",
      {  } },
    { "SLEW", categoryModulation, 1, "IN/c", "OUT/c",
      "Slows a signal down: RISE going up, FALL going down",
      { { "RISE", 0.0f, 5000.0f, 50.0f, 300.0f, 'C', "ms", "", "" },
        { "FALL", 0.0f, 5000.0f, 50.0f, 300.0f, 'C', "ms", "", "" } } },
    { "CLOCK", categoryLogic, 1, "", "GATE/g",
      "Gates in time with the song",
      { { "RATE", 0.0f, 9.0f, 4.0f, 0.0f, 'H', "", "1 BAR|1/2|1/4|1/8|1/16|1/32|1/4T|1/8T|1/16T|1/32T", "" },
        { "WIDTH", 0.05f, 0.95f, 0.5f, 0.0f, 'C', "", "", "" },
        { "SWING", 0.0f, 0.75f, 0.0f, 0.0f, 'C', "", "", "" } } },
    { "STEPS", categoryModulation, 2, "CLOCK/g;RESET/g", "OUT/c;GATE/g",
      "Eight steps. With a CLOCK in it steps on each gate, else in time with the song at RATE",
      { { "1", -1.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" },
        { "2", -1.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" },
        { "3", -1.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" },
        { "4", -1.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" },
        { "5", -1.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" },
        { "6", -1.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" },
        { "7", -1.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" },
        { "8", -1.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" },
        { "LENGTH", 1.0f, 8.0f, 8.0f, 0.0f, 'I', "", "", "" },
        { "RATE", 0.0f, 9.0f, 4.0f, 0.0f, 'H', "", "1 BAR|1/2|1/4|1/8|1/16|1/32|1/4T|1/8T|1/16T|1/32T", "" },
        { "SLIDE", 0.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" } } },
    { "FILTER", categoryFilters, 2, "IN/a;CUTOFF/p;ENV/c", "OUT/a",
      "The filter the front panel plays: 12 and 24 dB, a driven LADDER, band pass, high pass, notch",
      { { "TYPE", 0.0f, 5.0f, 1.0f, 0.0f, 'H', "", "LP 12|LP 24|LADDER|BP|HP|NOTCH", "" },
        { "CUTOFF", 20.0f, 20000.0f, 2400.0f, 900.0f, 'C', "Hz", "", "" },
        { "RES", 0.0f, 1.0f, 0.2f, 0.0f, 'C', "", "", "" },
        { "DRIVE", 0.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" },
        { "ENV", -1.0f, 1.0f, 0.3f, 0.0f, 'C', "", "", "How far the ENV input opens it: up to eight octaves either way" },
        { "KEY", 0.0f, 1.0f, 0.5f, 0.0f, 'C', "", "", "How far it follows the key" },
        { "VEL", 0.0f, 1.0f, 0.2f, 0.0f, 'C', "", "", "How much the velocity opens the ENV" } } },
    { "COMB", categoryFilters, 1, "IN/a;PITCH/p", "OUT/a",
      "A comb tuned to the note: metal, strings, rooms",
      { { "TUNE", -24.0f, 24.0f, 0.0f, 0.0f, 'C', "st", "", "" },
        { "FEEDBACK", -0.98f, 0.98f, 0.7f, 0.0f, 'C', "", "", "" },
        { "DAMP", 0.0f, 1.0f, 0.3f, 0.0f, 'C', "", "", "" },
        { "MIX", 0.0f, 1.0f, 0.5f, 0.0f, 'C', "", "", "" } } },
    { "VOWEL", categoryFilters, 1, "IN/a;VOWEL/c", "OUT/a",
      "Three formants: A E I O U",
      { { "VOWEL", 0.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" },
        { "RES", 0.0f, 1.0f, 0.6f, 0.0f, 'C', "", "", "" },
        { "MIX", 0.0f, 1.0f, 1.0f, 0.0f, 'C', "", "", "" } } },
    { "VCA", categoryShapers, 1, "IN/a;CTRL/c;AM/c", "OUT/a",
      "The amplifier: IN times CTRL (nothing in CTRL: open); AM moves it either way",
      { { "GAIN", 0.0f, 2.0f, 1.0f, 0.0f, 'C', "", "", "" },
        { "CURVE", 0.0f, 1.0f, 0.0f, 0.0f, 'H', "", "LINEAR|EXP", "" } } },
    { "MIX", categoryShapers, 1, "1/a;2/a;3/a;4/a", "OUT/a",
      "Four in, one out",
      { { "1", 0.0f, 1.0f, 1.0f, 0.0f, 'C', "", "", "" },
        { "2", 0.0f, 1.0f, 1.0f, 0.0f, 'C', "", "", "" },
        { "3", 0.0f, 1.0f, 1.0f, 0.0f, 'C', "", "", "" },
        { "4", 0.0f, 1.0f, 1.0f, 0.0f, 'C', "", "", "" } } },
    { "XFADE", categoryShapers, 1, "A/a;B/a;CV/c", "OUT/a",
      "From A to B",
      { { "POSITION", 0.0f, 1.0f, 0.5f, 0.0f, 'C', "", "", "" } } },
    { "RING", categoryShapers, 1, "A/a;B/a", "OUT/a",
      "A times B: bells, metal",
      { { "MIX", 0.0f, 1.0f, 1.0f, 0.0f, 'C', "", "", "" } } },
    { "FOLD", categoryShapers, 1, "IN/a;FOLD/c", "OUT/a",
      "A wavefolder: the wave folds back on itself as it grows",
      { { "FOLD", 1.0f, 10.0f, 2.0f, 3.0f, 'C', "x", "", "" },
        { "SYMMETRY", -1.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" },
        { "MIX", 0.0f, 1.0f, 1.0f, 0.0f, 'C', "", "", "" } } },
    { "DRIVE", categoryShapers, 1, "IN/a", "OUT/a",
      "Saturation: SOFT, HARD, TUBE, FUZZ, then a tone",
      { { "DRIVE", 0.0f, 1.0f, 0.4f, 0.0f, 'C', "", "", "" },
        { "TYPE", 0.0f, 3.0f, 0.0f, 0.0f, 'H', "", "SOFT|HARD|TUBE|FUZZ", "" },
        { "TONE", 200.0f, 20000.0f, 9000.0f, 3000.0f, 'C', "Hz", "", "" },
        { "LEVEL", 0.0f, 1.5f, 1.0f, 0.0f, 'C', "", "", "" } } },
    { "BITS", categoryShapers, 1, "IN/a", "OUT/a",
      "Fewer bits, a lower rate: old machines",
      { { "BITS", 1.0f, 16.0f, 8.0f, 0.0f, 'C', "", "", "" },
        { "RATE", 1.0f, 64.0f, 1.0f, 8.0f, 'C', "x", "", "" },
        { "MIX", 0.0f, 1.0f, 1.0f, 0.0f, 'C', "", "", "" } } },
    { "SCALE", categoryLogic, 1, "IN/c", "OUT/c",
      "Scale and offset: makes a signal bigger, smaller, upside down",
      { { "SCALE", -2.0f, 2.0f, 1.0f, 0.0f, 'C', "", "", "" },
        { "OFFSET", -1.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" } } },
    { "MATH", categoryLogic, 1, "A/c;B/c", "OUT/c",
      "A and B: add, take away, multiply, the smaller, the larger, how far apart",
      { { "MODE", 0.0f, 5.0f, 0.0f, 0.0f, 'H', "", "A+B|A-B|AxB|MIN|MAX|DIFF", "" } } },
    { "QUANTIZE", categoryLogic, 1, "IN/p", "OUT/p",
      "Pulls a pitch to a scale",
      { { "SCALE", 0.0f, 7.0f, 2.0f, 0.0f, 'H', "", "CHROMATIC|MAJOR|MINOR|DORIAN|PHRYGIAN|PENTATONIC|FIFTHS|OCTAVES", "" } } },
    { "COMPARE", categoryLogic, 1, "A/c;B/c", "GATE/g;NOT/g",
      "High while A is above B (nothing in B: THRESHOLD)",
      { { "THRESHOLD", -1.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" } } },
    { "LOGIC", categoryLogic, 1, "A/g;B/g", "OUT/g",
      "Gates: AND, OR, XOR, NAND, NOT A",
      { { "MODE", 0.0f, 4.0f, 0.0f, 0.0f, 'H', "", "AND|OR|XOR|NAND|NOT A", "" } } },
    { "DIVIDE", categoryLogic, 1, "IN/g;RESET/g", "OUT/g",
      "One gate out for every N in",
      { { "DIVIDE", 1.0f, 16.0f, 2.0f, 0.0f, 'I', "", "", "" } } },
    { "FOLLOW", categoryModulation, 1, "IN/a", "OUT/c",
      "Follows a sound's level",
      { { "ATTACK", 0.1f, 500.0f, 5.0f, 30.0f, 'C', "ms", "", "" },
        { "RELEASE", 1.0f, 3000.0f, 120.0f, 200.0f, 'C', "ms", "", "" },
        { "GAIN", 0.0f, 4.0f, 1.0f, 0.0f, 'C', "", "", "" } } },
    { "DELAY", categoryFilters, 1, "IN/a;TIME/c", "OUT/a",
      "A short delay inside the voice: chorus, flange, a small room",
      { { "TIME", 0.1f, 80.0f, 8.0f, 10.0f, 'C', "ms", "", "" },
        { "FEEDBACK", -0.95f, 0.95f, 0.3f, 0.0f, 'C', "", "", "" },
        { "TONE", 200.0f, 20000.0f, 8000.0f, 3000.0f, 'C', "Hz", "", "" },
        { "MIX", 0.0f, 1.0f, 0.5f, 0.0f, 'C', "", "", "" } } },
    { "OUT", categoryInOut, 1, "L/a;R/a;PAN/c", "",
      "Where the voice leaves the patch. Nothing in R: L is both",
      { { "LEVEL", 0.0f, 1.5f, 1.0f, 0.0f, 'C', "", "", "" },
        { "PAN", -1.0f, 1.0f, 0.0f, 0.0f, 'C', "", "", "" } } },
    };
    return entries;
}

// C falls through to the default, and so does any letter that is not known, which then shows up as
// a kind mismatch unless the parameter really is continuous.
int kindOf (char letter)
{
    switch (letter)
    {
        case 'H': return ModuleParam::choice;
        case 'T': return ModuleParam::toggle;
        case 'I': return ModuleParam::integer;
        default: return ModuleParam::continuous;
    }
}

// Audio is the fallback for "a" and for any other text.
int portKindOf (const juce::String& letter)
{
    if (letter == "p") return Port::pitch;
    if (letter == "c") return Port::control;
    if (letter == "g") return Port::gate;
    return Port::audio;
}

// Takes the short form apart and compares it with the port array. "MACRO 1/c" gives the name MACRO
// 1 and the kind control, split at the last slash. An empty string stands for a module without
// ports on that side.
void expectPorts (const std::array<Port, kMaxPorts>& ports, int count, const char* expected, const juce::String& where)
{
    juce::StringArray items;
    items.addTokens (expected, ";", "");
    // Drops blank items, so that a module without ports on this side compares as a count of 0.
    items.removeEmptyStrings();
    // An ASSERT in a helper returns from the helper only; the calling test goes on to its next
    // check. It has to come first, since items is indexed up to count below.
    ASSERT_EQ (count, items.size()) << where;

    // Goes over the whole array and not just the used part, so a leftover port beyond count is
    // noticed.
    for (int i = 0; i < kMaxPorts; ++i)
    {
        const Port& port = ports[(size_t) i];
        if (i < count)
        {
            EXPECT_STREQ (port.name, items[i].upToLastOccurrenceOf ("/", false, false).toRawUTF8()) << where << " port " << i;
            EXPECT_EQ (port.kind, portKindOf (items[i].fromLastOccurrenceOf ("/", false, false))) << where << " port " << i;
        }
        else
        {
            EXPECT_STREQ (port.name, "") << where << " empty port " << i;
            EXPECT_EQ (port.kind, Port::audio) << where << " empty port " << i;
        }
    }
}

// An unused slot must read as a plain 0 to 1 continuous parameter without texts. The knob
// functions can be asked about such a slot, and with this range they pass values straight through.
void expectEmptyParam (const ModuleParam& p, const juce::String& where)
{
    EXPECT_STREQ (p.name, "") << where;
    EXPECT_EQ (p.min, 0.0f) << where;
    EXPECT_EQ (p.max, 1.0f) << where;
    EXPECT_EQ (p.def, 0.0f) << where;
    EXPECT_EQ (p.centre, 0.0f) << where;
    EXPECT_EQ (p.kind, ModuleParam::continuous) << where;
    EXPECT_STREQ (p.choices, "") << where;
    EXPECT_STREQ (p.unit, "") << where;
    EXPECT_STREQ (p.help, "") << where;
}
} // namespace

TEST (ModuleCatalogue, EveryEntryMatchesItsDescription)
{
    const auto& expected = expectedCatalogue();
    // Stops here on a difference in size, because the loop indexes the expected list by type.
    ASSERT_EQ ((int) expected.size(), kNumModuleTypes);

    for (int type = 0; type < kNumModuleTypes; ++type)
    {
        const ExpectedEntry& e = expected[(size_t) type];
        const ModuleSpec& spec = getModuleSpec (type);
        const juce::String where = juce::String (type) + " " + e.name;

        EXPECT_STREQ (spec.name, e.name) << where;
        EXPECT_EQ (spec.category, e.category) << where;
        EXPECT_EQ (spec.width, e.width) << where;
        EXPECT_STREQ (spec.help, e.help) << where;
        expectPorts (spec.inputs, spec.numInputs, e.inputs, where + " inputs");
        expectPorts (spec.outputs, spec.numOutputs, e.outputs, where + " outputs");

        // Guards the access to e.params below, which runs up to the spec's own count.
        ASSERT_EQ (spec.numParams, (int) e.params.size()) << where;
        for (int i = 0; i < kMaxModuleParams; ++i)
        {
            const ModuleParam& p = spec.params[(size_t) i];
            const juce::String slot = where + " param " + juce::String (i);
            // Slots beyond the module's parameters are checked for being blank and then skipped,
            // as there is no expected entry to compare them with.
            if (i >= spec.numParams)
            {
                expectEmptyParam (p, slot);
                continue;
            }

            const ExpectedParam& x = e.params[(size_t) i];
            EXPECT_STREQ (p.name, x.name) << slot;
            // Both sides come from written constants, so the ranges and defaults are compared
            // exactly, without a tolerance.
            EXPECT_EQ (p.min, x.min) << slot;
            EXPECT_EQ (p.max, x.max) << slot;
            EXPECT_EQ (p.def, x.def) << slot;
            EXPECT_EQ (p.centre, x.centre) << slot;
            EXPECT_EQ (p.kind, kindOf (x.kind)) << slot;
            EXPECT_STREQ (p.unit, x.unit) << slot;
            EXPECT_STREQ (p.choices, x.words) << slot;
            EXPECT_STREQ (p.help, x.help) << slot;
        }
    }
}

TEST (ModuleCatalogue, EntriesKeepTheirInvariants)
{
    for (int type = 0; type < kNumModuleTypes; ++type)
    {
        const ModuleSpec& spec = getModuleSpec (type);
        EXPECT_GE (spec.numInputs, 0);
        EXPECT_LE (spec.numInputs, kMaxPorts);
        EXPECT_GE (spec.numOutputs, 0);
        EXPECT_LE (spec.numOutputs, kMaxPorts);
        EXPECT_TRUE (spec.width == 1 || spec.width == 2) << spec.name;

        for (int i = 0; i < spec.numParams; ++i)
        {
            const ModuleParam& p = spec.params[(size_t) i];
            const juce::String where = juce::String (spec.name) + " " + p.name;
            // The range must not be empty, because the knob position is a distance divided by max
            // - min.
            EXPECT_LT (p.min, p.max) << where;
            EXPECT_GE (p.def, p.min) << where;
            EXPECT_LE (p.def, p.max) << where;

            if (p.kind == ModuleParam::choice)
            {
                EXPECT_EQ (p.min, 0.0f) << where;
                // Choices count from 0, so seven words need a max of 6. One word added without
                // raising max would leave the last choice out of the knob's reach.
                EXPECT_EQ (p.max, (float) getChoices (type, i).size() - 1.0f) << where;
                // A default between two words would not name any choice.
                EXPECT_EQ (p.def, std::floor (p.def)) << where;
            }
            else if (p.kind == ModuleParam::toggle)
            {
                EXPECT_EQ (p.min, 0.0f) << where;
                EXPECT_EQ (p.max, 1.0f) << where;
            }

            // Since 0 means that no centre is set, a real centre has to be some other value. It
            // must lie strictly inside the range: at either end the logarithm behind the curve
            // gives no usable exponent, because the fraction there is 0 or 1.
            if (p.centre != 0.0f)
            {
                EXPECT_EQ (p.kind, ModuleParam::continuous) << where;
                EXPECT_GT (p.centre, p.min) << where;
                EXPECT_LT (p.centre, p.max) << where;
            }
        }
    }
}

TEST (ModuleCatalogue, TypesAreClamped)
{
    // Compares addresses, so a number out of range has to give the very same entry as the first or
    // last type and not a copy. The catalogue has 33 entries, numbered 0 to 32, which puts 40 past
    // the end.
    EXPECT_EQ (&getModuleSpec (-5), &getModuleSpec (typeOsc));
    EXPECT_EQ (&getModuleSpec (40), &getModuleSpec (typeOut));
    EXPECT_STREQ (getModuleSpec (-5).name, "OSC");
    EXPECT_STREQ (getModuleSpec (40).name, "OUT");
}

TEST (ModuleCatalogue, ChoicesSplitAtBars)
{
    EXPECT_TRUE (getChoices (typeOsc, 1).isEmpty()) << "WAVE is an integer; its labels depend on MODE";
    // Index 12 is past the last slot and is clamped to it. NOISE leaves that slot empty, so there
    // are no words to return.
    EXPECT_TRUE (getChoices (typeNoise, 12).isEmpty());

    const auto sync = getChoices (typeLfo, 2);
    ASSERT_EQ (sync.size(), 12);
    EXPECT_EQ (sync[0], "FREE");
    EXPECT_EQ (sync[11], "1/16T");

    EXPECT_EQ (getChoices (typeVca, 1), juce::StringArray ({ "LINEAR", "EXP" }));
    EXPECT_EQ (getChoices (typeQuantize, 0)[2], "MINOR");
    // Both arguments are out of range here: type -3 becomes OSC and parameter -1 becomes MODE.
    EXPECT_EQ (getChoices (-3, -1), juce::StringArray ({ "ANALOG", "TABLE", "SAMPLE", "FM" })) << "OSC MODE";
}

TEST (ModuleCatalogue, OscLabelsFollowTheMode)
{
    // The label gives the ratio after the colon, and the loop at the end reads it back as a
    // number. The ratios are whole or end in .5, which floats hold exactly, so the comparison
    // needs no tolerance.
    const juce::StringArray fm { "1 : 0.5", "1 : 1", "1 : 1.5", "1 : 2", "1 : 3", "1 : 4", "1 : 7", "1 : 9" };
    EXPECT_EQ (getOscWaveNames (3), fm);
    EXPECT_EQ (getOscWaveNames (7), fm);
    EXPECT_EQ (getOscWaveNames (-1), juce::StringArray ({ "SAW", "PULSE", "TRIANGLE", "SINE", "MORPH", "SAW x2", "SQUARE x2", "SUPER" }));
    EXPECT_EQ (getOscWaveNames (1)[4], "UNDERTONE");
    // WAVE runs from 0 to 7 in every mode, so the four ways of looping appear twice to fill eight
    // names.
    EXPECT_EQ (getOscWaveNames (2), juce::StringArray ({ "LOOP", "ONE SHOT", "REVERSE", "PENDULUM", "LOOP", "ONE SHOT", "REVERSE", "PENDULUM" }));

    const char* shapes[] = { "SHAPE", "SCAN", "START", "FEEDBACK" };
    const char* mods[] = { "SYNC", "WARP", "LENGTH", "DEPTH" };
    for (int mode = 0; mode < 4; ++mode)
    {
        EXPECT_EQ (getOscShapeName (mode), shapes[mode]);
        EXPECT_EQ (getOscModName (mode), mods[mode]);
    }
    // A mode above the last gives the name for FM, and one below 0 gives the name for ANALOG.
    EXPECT_EQ (getOscShapeName (9), "FEEDBACK");
    EXPECT_EQ (getOscModName (-2), "SYNC");

    // The FM labels name the ratios the interpreter uses, in the same order.
    for (int w = 0; w < 8; ++w)
        EXPECT_EQ (fm[w].fromFirstOccurrenceOf (": ", false, false).getFloatValue(), kFmRatios[(size_t) w]);
}

TEST (ModuleCatalogue, RoleAndCategoryNames)
{
    const char* roles[] = { "KEYBOARD", "OSC", "NOISE", "FILTER", "FILTER ENV", "AMP ENV", "VCA", "LFO", "OUT" };
    for (int r = 0; r < kNumRoles; ++r)
        EXPECT_STREQ (getRoleName ((Role) r), roles[r]);
    // roleNone has no name of its own and gets the first one; a number past the last role gets
    // OUT.
    EXPECT_STREQ (getRoleName (roleNone), "KEYBOARD");
    EXPECT_STREQ (getRoleName ((Role) 12), "OUT");

    const char* categories[] = { "SOURCES", "MODULATION", "FILTERS", "SHAPERS", "LOGIC", "IN / OUT" };
    for (int c = 0; c < kNumCategories; ++c)
        EXPECT_STREQ (getCategoryName ((Category) c), categories[c]);
}

// ---------------------------------------------------------------------------------------------
// Knob mapping

namespace
{
// The knob curve in double precision, straight from its definition: p^s with the skew that
// puts the centre at the knob's middle.
double referenceKnob (const ModuleParam& p, double value)
{
    // Limiting comes first so that t stays within 0 to 1. A negative t under a fractional power
    // would give NaN.
    const double v = juce::jlimit ((double) p.min, (double) p.max, value);
    const double t = (v - p.min) / ((double) p.max - p.min);
    // Stepped kinds are linear, and so is a range whose centre is not strictly inside it, such as
    // 0 to 1 with centre 0. A centre of 0 does lie inside a range like -1 to 1, but there it is
    // the exact middle, s comes out as 1 and the curve is still linear. A lopsided range across
    // zero would bend.
    if (p.kind != ModuleParam::continuous || ! (p.min < p.centre && p.centre < p.max))
        return t;
    // Solves c^s = 0.5 for the fraction c at which the centre lies. For CUTOFF, c is 880 / 19980,
    // about 0.044, and s is about 0.222; the default of 2400 Hz, at fraction 0.119, then lands at
    // 0.6236.
    const double s = std::log (0.5) / std::log ((p.centre - (double) p.min) / ((double) p.max - p.min));
    return std::pow (t, s);
}
} // namespace

// One value and the knob position it should give, with a tolerance of its own, because the ends
// are expected exactly and the points on a curve are not.
struct KnobCase
{
    const char* what;
    int type, param;
    float value, knob;
    float tolerance;
};

// GoogleTest looks this up by the type of its argument, so it has to stay in the same namespace as
// KnobCase. It makes a failure print the case's description.
void PrintTo (const KnobCase& c, std::ostream* os) { *os << c.what; }

class KnobPoints : public ::testing::TestWithParam<KnobCase> {};

TEST_P (KnobPoints, ValueToKnob)
{
    const auto& c = GetParam();
    EXPECT_NEAR (modToKnob (c.type, c.param, c.value), c.knob, c.tolerance) << c.what;
}

// ENV ATTACK shows how far a centre stretches the low end: 2 ms is less than a ten-thousandth of
// the range, yet sits at 0.2087 of the travel. Values outside the range must give 0 or 1 exactly.
// The NOISE case asks for slot 12, is clamped to 11, and gets 0.3 back unchanged from the blank 0
// to 1 slot.
INSTANTIATE_TEST_SUITE_P (ModuleCatalogue, KnobPoints, ::testing::Values (
    KnobCase { "ENV ATTACK centre", typeEnv, 0, 300.0f, 0.5f, 1.0e-5f },
    KnobCase { "ENV ATTACK default", typeEnv, 0, 2.0f, 0.2087f, 1.0e-4f },
    KnobCase { "FILTER CUTOFF centre", typeFilter, 1, 900.0f, 0.5f, 1.0e-5f },
    KnobCase { "FILTER CUTOFF default", typeFilter, 1, 2400.0f, 0.6236f, 1.0e-4f },
    KnobCase { "FILTER CUTOFF below range", typeFilter, 1, 5.0f, 0.0f, 0.0f },
    KnobCase { "FILTER CUTOFF above range", typeFilter, 1, 30000.0f, 1.0f, 0.0f },
    KnobCase { "CONSTANT is linear about 0", typeConstant, 0, 0.5f, 0.75f, 1.0e-7f },
    KnobCase { "NOISE slot 12 reads the empty slot 11", typeNoise, 12, 0.3f, 0.3f, 1.0e-7f },
    KnobCase { "LFO RATE centre", typeLfo, 1, 2.0f, 0.5f, 1.0e-5f },
    KnobCase { "FOLLOW ATTACK centre", typeFollow, 0, 30.0f, 0.5f, 1.0e-5f },
    KnobCase { "NaN reads as the bottom", typeFilter, 1, std::nanf (""), 0.0f, 0.0f }));

TEST (ModuleCatalogue, KnobToValueAtFixedPoints)
{
    EXPECT_NEAR (modFromKnob (typeEnv, 0, 0.5f), 300.0f, 0.01f);
    EXPECT_NEAR (modFromKnob (typeFilter, 1, 0.5f), 900.0f, 0.05f);
    // A knob outside 0 to 1 is held at the ends, and the result must be the written limit itself.
    EXPECT_EQ (modFromKnob (typeFilter, 1, -1.0f), 20.0f);
    EXPECT_EQ (modFromKnob (typeFilter, 1, 2.0f), 20000.0f);
    // Every ordered comparison with NaN is false, so a simple limit can let it through. The
    // mapping has to turn it into the bottom of the range instead.
    EXPECT_EQ (modFromKnob (typeFilter, 1, std::nanf ("")), 20.0f);
}

// A knob position and the whole value it should give. The tolerance is missing on purpose, since a
// stepped value has to be exact.
struct StepCase
{
    const char* what;
    int type, param;
    float knob, value;
};

void PrintTo (const StepCase& c, std::ostream* os) { *os << c.what; }

class SteppedKnobs : public ::testing::TestWithParam<StepCase> {};

// Stepped kinds round halves away from zero (never to even).
TEST_P (SteppedKnobs, LandOnWholeNumbers)
{
    const auto& c = GetParam();
    EXPECT_EQ (modFromKnob (c.type, c.param, c.knob), c.value) << c.what;
}

// The half-way cases depend on the range: knob 0.5 on CLOCK RATE, 0 to 9, is 4.5, and on STEPS
// LENGTH, 1 to 8, it is 1 + 3.5 = 4.5. Rounding to even would give 4 for both, so these two tell
// the rules apart.
INSTANTIATE_TEST_SUITE_P (ModuleCatalogue, SteppedKnobs, ::testing::Values (
    StepCase { "CLOCK RATE 4.5 goes up", typeClock, 0, 0.5f, 5.0f },
    StepCase { "CLOCK RATE 4.05", typeClock, 0, 0.45f, 4.0f },
    StepCase { "STEPS LENGTH 4.5 goes up", typeSteps, 8, 0.5f, 5.0f },
    StepCase { "SINE KEY below half", typeSine, 2, 0.49f, 0.0f },
    StepCase { "SINE KEY at half", typeSine, 2, 0.5f, 1.0f },
    StepCase { "OSC MODE 1.5 goes up, not to even", typeOsc, 0, 0.5f, 2.0f },
    StepCase { "LFO SYNC 5.5 goes up", typeLfo, 2, 0.5f, 6.0f },
    StepCase { "DIVIDE top", typeDivide, 0, 1.0f, 16.0f },
    StepCase { "DIVIDE bottom", typeDivide, 0, 0.0f, 1.0f }));

TEST (ModuleCatalogue, ContinuousKnobsAreNotRounded)
{
    // BITS counts bits but is continuous: a knob between steps gives a fractional count.
    const float bits = modFromKnob (typeBits, 0, 0.5f);
    // BITS runs from 1 to 16 without a centre, so the middle of the knob is 1 + 15 / 2 = 8.5.
    EXPECT_NEAR (bits, 8.5f, 1.0e-5f);
    EXPECT_NE (bits, std::round (bits));
}

// Checks both directions at 65 evenly spaced values of every parameter, ends included. The
// in-between values of stepped parameters go through modToKnob as well, and the reference expects
// them to stay unrounded; rounding belongs to modFromKnob alone.
TEST (ModuleCatalogue, KnobCurveMatchesItsDefinitionEverywhere)
{
    for (int type = 0; type < kNumModuleTypes; ++type)
    {
        const ModuleSpec& spec = getModuleSpec (type);
        for (int i = 0; i < spec.numParams; ++i)
        {
            const ModuleParam& p = spec.params[(size_t) i];
            const juce::String where = juce::String (spec.name) + " " + p.name;
            // Lies below any knob position, so the first step passes the check for a falling
            // curve.
            float lastKnob = -1.0f;

            for (int step = 0; step <= 64; ++step)
            {
                const double value = p.min + ((double) p.max - p.min) * step / 64.0;
                const float knob = modToKnob (type, i, (float) value);
                EXPECT_NEAR (knob, referenceKnob (p, value), 2.0e-5) << where << " at " << value;
                EXPECT_GE (knob, lastKnob) << where << ": the curve never falls";
                lastKnob = knob;

                // The way back is tested for continuous kinds only, because a stepped kind rounds
                // and would not return the value between two steps.
                if (p.kind == ModuleParam::continuous)
                {
                    const float back = modFromKnob (type, i, knob);
                    // The tolerance grows with the range: about 0.2 Hz for CUTOFF, but 0.00001 for
                    // a parameter from 0 to 1.
                    EXPECT_NEAR (back, value, 1.0e-5 * ((double) p.max - p.min)) << where;
                }
            }

            // The ends must be hit exactly on the way to the knob. On the way back a few units in
            // the last place are allowed, as the value is calculated from the range.
            EXPECT_EQ (modToKnob (type, i, p.min), 0.0f) << where;
            EXPECT_EQ (modToKnob (type, i, p.max), 1.0f) << where;
            EXPECT_FLOAT_EQ (modFromKnob (type, i, 0.0f), p.min) << where;
            EXPECT_FLOAT_EQ (modFromKnob (type, i, 1.0f), p.max) << where;
        }
    }
}

TEST (ModuleCatalogue, SteppedKnobsVisitEveryStepAndNothingElse)
{
    for (int type = 0; type < kNumModuleTypes; ++type)
    {
        const ModuleSpec& spec = getModuleSpec (type);
        for (int i = 0; i < spec.numParams; ++i)
        {
            const ModuleParam& p = spec.params[(size_t) i];
            if (p.kind == ModuleParam::continuous)
                continue;

            // One flag per whole value, both ends included: 0 to 9 needs ten.
            std::vector<bool> seen ((size_t) (p.max - p.min + 1.0f), false);
            // A thousand steps are fine enough for the widest stepped range here, DIVIDE with 15
            // intervals. Its end values own only half an interval each, about 33 knob positions.
            for (int step = 0; step <= 1000; ++step)
            {
                const float value = modFromKnob (type, i, step / 1000.0f);
                ASSERT_EQ (value, std::floor (value)) << spec.name << " " << p.name;
                // These two checks also protect the write below, which uses the value as an index
                // into seen.
                ASSERT_GE (value, p.min);
                ASSERT_LE (value, p.max);
                seen[(size_t) (value - p.min)] = true;
            }
            for (size_t s = 0; s < seen.size(); ++s)
                EXPECT_TRUE (seen[s]) << spec.name << " " << p.name << " never reaches " << p.min + (float) s;

            // Each whole value comes back from its own knob position.
            for (float v = p.min; v <= p.max; v += 1.0f)
                EXPECT_EQ (modFromKnob (type, i, modToKnob (type, i, v)), v) << spec.name << " " << p.name;
        }
    }
}

TEST (ModuleCatalogue, KnobMappingAllocatesNothing)
{
    (void) modToKnob (typeFilter, 1, 1000.0f);   // the catalogue and its curves exist from here on

    // Counting begins after the warm-up call, so building the catalogue is left out. Nothing in
    // the loop may use a GoogleTest macro or a juce::String, since their allocations could be
    // counted too.
    vt::test::AllocationCounter allocations;
    // Collecting the results gives them a use, so the calls cannot simply be dropped by the
    // optimiser.
    float sink = 0.0f;
    for (int type = 0; type < kNumModuleTypes; ++type)
        for (int i = 0; i < kMaxModuleParams; ++i)
        {
            // Runs over the unused slots as well. For parameters whose minimum is above 0.3, such
            // as CUTOFF, the value is first limited to the bottom, and the added 0.1 moves the
            // knob off the end so that the way back has a curve to work out.
            sink += modFromKnob (type, i, modToKnob (type, i, 0.3f) + 0.1f);
            sink += (float) getModuleSpec (type).numOutputs;
        }
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_TRUE (std::isfinite (sink));
}
