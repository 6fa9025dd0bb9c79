/*
 * Writes out the table of the rack's module types and answers look-ups in it. Small helpers each
 * make one parameter, Entry chains ports and parameters into a ModuleSpec, and makeSpecs appends
 * the finished entries to a vector whose positions are the ModuleType values. specs() keeps that
 * vector, and the public getters bring their index into range before they read it or a name table,
 * so a bad number gives a real entry instead of a read past the end. Modules hold their parameter
 * values by slot number and cables name ports the same way, so the order within an entry matters
 * as much as the order of the entries.
 */
#include "rackmodel/ModuleCatalogue.h"

#include <vector>

namespace vuro::tolvane
{
namespace
{
// Words of a choice list: split at '|' only, no quoting, so an empty word between two bars
// counts and an empty list has none.
juce::StringArray splitWords (const char* words)
{
    juce::StringArray result;
    result.addTokens (juce::String (words), "|", "");
    return result;
}

// The base of the other three parameter helpers. The name, unit and help are kept as bare
// pointers, so they must outlive the catalogue; string literals do. A centre bends the knob's
// travel: 20 to 20000 Hz with centre 900 puts 900 at the middle, where a linear knob would have
// 10010. As 0 means linear, a range cannot ask for a bend around the value 0.
ModuleParam knob (const char* name, float min, float max, float def, float centre = 0.0f,
                  const char* unit = "", const char* help = "")
{
    ModuleParam p;
    p.name = name;
    p.min = min;
    p.max = max;
    p.def = def;
    p.centre = centre;
    p.kind = ModuleParam::continuous;
    p.unit = unit;
    p.help = help;
    return p;
}

// An on/off value kept as a float, 0 or 1. The kind is set after knob() returns, since knob()
// marks what it makes as continuous.
ModuleParam toggle (const char* name, float def, const char* help = "")
{
    ModuleParam p = knob (name, 0.0f, 1.0f, def, 0.0f, "", help);
    p.kind = ModuleParam::toggle;
    return p;
}

// The bounds are both included and the default is the number itself, not an index: LENGTH with 1,
// 8, 8 starts at eight steps.
ModuleParam integer (const char* name, float min, float max, float def, const char* help = "")
{
    ModuleParam p = knob (name, min, max, def, 0.0f, "", help);
    p.kind = ModuleParam::integer;
    return p;
}

// The value of a choice is the index of its word, so the range follows from the list and the two
// cannot drift apart. Six filter types give 0 to 5, and a default of 1 picks LP 24. Putting a new
// word anywhere but at the end changes what the stored indices after it mean.
ModuleParam choice (const char* name, const char* words, int def, const char* help = "")
{
    const int count = splitWords (words).size();
    // A list of one word or none gets the range 0 to 0; without the test an empty list would end
    // at -1, below its own minimum.
    ModuleParam p = knob (name, 0.0f, count < 2 ? 0.0f : (float) (count - 1), (float) def, 0.0f, "", help);
    p.kind = ModuleParam::choice;
    p.choices = words;
    return p;
}

// Fills one entry slot by slot, each slot raising its count, so the counts always equal the
// slots in use.
class Entry
{
public:
    // Starts with no ports and no parameters and a width of one cell, the defaults of ModuleSpec;
    // the chained calls add to that.
    Entry (const char* name, Category category, const char* help)
    {
        spec.name = name;
        spec.category = category;
        spec.help = help;
    }

    // Needed only by a type that takes more than one floor cell. makeDefaultPatch places its
    // modules with these widths in mind.
    Entry& width (int cells)
    {
        spec.width = cells;
        return *this;
    }

    Entry& in (const char* name, int kind)
    {
        // An entry may name at most four inputs, a number OSC and MIX already reach. The count
        // before the increment is the new slot, so the first call fills slot 0, and that slot
        // number is what a cable stores as its bp.
        jassert (spec.numInputs < kMaxPorts);
        spec.inputs[(size_t) spec.numInputs++] = { name, kind };
        return *this;
    }

    Entry& out (const char* name, int kind)
    {
        // The same limit of four holds for outputs, counted apart from the inputs; KEYBOARD and
        // CONTROLS use them all. The slot number is a cable's ap.
        jassert (spec.numOutputs < kMaxPorts);
        spec.outputs[(size_t) spec.numOutputs++] = { name, kind };
        return *this;
    }

    Entry& param (const ModuleParam& p)
    {
        // The order of these calls fixes the index of each value in a module's p, so a parameter
        // put in the middle would shift the meaning of those behind it. STEPS comes closest to the
        // limit of twelve, with eleven.
        jassert (spec.numParams < kMaxModuleParams);
        spec.params[(size_t) spec.numParams++] = p;
        return *this;
    }

    // Public so that a chain can end in .spec. The chain works on a temporary, and push_back
    // copies the spec out before the temporary goes at the end of the statement.
    ModuleSpec spec;
};

// Shared by CLOCK and STEPS, whose default 4 is 1/16. The SYNC list of the LFO is a different one
// that starts with FREE and longer times, so 1/16 is 7 there: an index must not be carried from
// one list to the other.
constexpr const char* kClockRates = "1 BAR|1/2|1/4|1/8|1/16|1/32|1/4T|1/8T|1/16T|1/32T";

// Appends one entry per type, in the order of ModuleType. Nothing here names the enum value, so an
// entry moved or left out would give the types after it the wrong ports and parameters without a
// compile error. A new type goes last, together with a new enum value and a higher
// kNumModuleTypes.
void makeSpecs (std::vector<ModuleSpec>& specs)
{
    constexpr int audio = Port::audio, pitch = Port::pitch, control = Port::control, gate = Port::gate;

    specs.clear();
    // Room for all entries at once, so the vector does not move the ones already built while it
    // grows.
    specs.reserve ((size_t) kNumModuleTypes);

    // WAVE is an integer and not a choice because its eight words change with MODE; getChoices
    // gives nothing for it and getOscWaveNames has the words. Its range 0 to 7 has to match the
    // eight columns of kOscWaveNames and the eight kFmRatios. The inputs PITCH and SHAPE are slots
    // 0 and 3, the numbers makeDefaultPatch uses for its cables.
    specs.push_back (Entry ("OSC", categorySources,
                            "The oscillator the front panel plays. MODE: ANALOG (saw, pulse, triangle, sine, morph), "
                            "TABLE (eight home-made tables, SHAPE scans them), SAMPLE (a sound you load, or the built-in "
                            "snow), FM (two operators)")
                         .width (2)
                         .in ("PITCH", pitch).in ("MOD", audio).in ("SYNC", gate).in ("SHAPE", control)
                         .out ("OUT", audio)
                         .param (choice ("MODE", "ANALOG|TABLE|SAMPLE|FM", 0))
                         .param (integer ("WAVE", 0, 7, 0,
                                          "What it plays: in ANALOG the wave, in TABLE the table, in SAMPLE how it loops, in FM the ratio"))
                         .param (knob ("PITCH", -36, 36, 0, 0, "st"))
                         .param (knob ("FINE", -100, 100, 0, 0, "ct"))
                         .param (knob ("SHAPE", 0, 1, 0.5f, 0, "",
                                       "ANALOG: the pulse width or the morph; TABLE: the scan; SAMPLE: where it starts; FM: the modulator's feedback"))
                         .param (knob ("DETUNE", 0, 1, 0, 0, "", "A second copy, detuned: wider and slower beating as it turns"))
                         .param (knob ("MOD", 0, 1, 0, 0, "", "ANALOG: hard SYNC; TABLE: WARP; SAMPLE: the loop's length; FM: the depth"))
                         .param (knob ("LEVEL", 0, 1, 0.8f))
                         .spec);

    // LEVEL starts at 0, though the default patch already has a cable from here to the FILTER.
    specs.push_back (Entry ("NOISE", categorySources, "Noise: white to dark")
                         .out ("OUT", audio)
                         .param (knob ("COLOUR", 0, 1, 0.3f))
                         .param (knob ("LEVEL", 0, 1, 0))
                         .spec);

    specs.push_back (Entry ("SINE", categorySources,
                            "A plain sine with a phase input: patch one into another for FM, or slow it down for a modulation")
                         .in ("PITCH", pitch).in ("PM", audio)
                         .out ("OUT", audio)
                         .param (knob ("PITCH", -48, 48, 0, 0, "st"))
                         .param (knob ("FINE", -100, 100, 0, 0, "ct"))
                         .param (toggle ("KEY", 1, "On: follows the key; off: PITCH from middle C, whatever is played"))
                         .param (knob ("PM", 0, 1, 0.5f))
                         .param (knob ("LEVEL", 0, 1, 0.8f))
                         .spec);

    // No inputs and no parameters: canConnect turns down any cable into it, and makeModule has no
    // defaults to fill in. PITCH must stay output 0, where the default patch takes it.
    specs.push_back (Entry ("KEYBOARD", categoryInOut,
                            "The note: its pitch (with glide, bend and the layer's octave), velocity, gate and pressure")
                         .out ("PITCH", pitch).out ("VEL", control).out ("GATE", gate).out ("PRESS", control)
                         .spec);

    specs.push_back (Entry ("CONTROLS", categoryInOut, "The hands: mod wheel, expression pedal and the two MACRO knobs")
                         .out ("WHEEL", control).out ("EXPR", control).out ("MACRO 1", control).out ("MACRO 2", control)
                         .spec);

    specs.push_back (Entry ("CONSTANT", categoryInOut, "A fixed value")
                         .out ("OUT", control)
                         .param (knob ("VALUE", -1, 1, 0.5f))
                         .spec);

    // The five values are written by number in makeDefaultPatch, from ATTACK in slot 0 to VEL in
    // slot 4, so their order is fixed there too. The times bend around 300, 600 and 700 ms; a
    // linear ATTACK would have about 10 seconds at its middle.
    specs.push_back (Entry ("ENV", categoryModulation, "ADSR envelope. With nothing in GATE it follows the key")
                         .in ("GATE", gate)
                         .out ("ENV", control)
                         .param (knob ("ATTACK", 0.5f, 20000, 2, 300, "ms"))
                         .param (knob ("DECAY", 1, 20000, 400, 600, "ms"))
                         .param (knob ("SUSTAIN", 0, 1, 0.7f))
                         .param (knob ("RELEASE", 1, 20000, 300, 700, "ms"))
                         .param (knob ("VEL", 0, 1, 0.3f, 0, "", "How much the velocity sets its height"))
                         .spec);

    // Slots 2 and 3 are LOOP and VEL here, not SUSTAIN and RELEASE, so code that sets an ENV by
    // number does not fit an AD. At the end of a voice envelopesIdle also treats the two apart: an
    // AD has to reach stageIdle, while an ENV passes during its release too, once its s[0] is
    // below 0.0001.
    specs.push_back (Entry ("AD", categoryModulation, "Attack, decay. LOOP makes it cycle; a TRIG starts it again (else the key)")
                         .in ("TRIG", gate)
                         .out ("ENV", control).out ("END", gate)
                         .param (knob ("ATTACK", 0.5f, 20000, 5, 300, "ms"))
                         .param (knob ("DECAY", 1, 20000, 300, 600, "ms"))
                         .param (toggle ("LOOP", 0))
                         .param (knob ("VEL", 0, 1, 0))
                         .spec);

    // AMOUNT starts at 0, while the default patch runs five cables from OUT. Those cables take
    // output 0, so UNI has to stay behind OUT.
    specs.push_back (Entry ("LFO", categoryModulation, "A slow wave: free (Hz) or in time with the song. AMOUNT sets how far it reaches")
                         .in ("RATE", pitch).in ("RESET", gate)
                         .out ("OUT", control).out ("UNI", control)
                         .param (choice ("WAVE", "SINE|TRIANGLE|SAW|RAMP|SQUARE|S&H|DRIFT", 0))
                         .param (knob ("RATE", 0.02f, 50, 2, 2, "Hz"))
                         .param (choice ("SYNC", "FREE|4 BAR|2 BAR|1 BAR|1/2|1/4|1/8|1/16|1/32|1/4T|1/8T|1/16T", 0))
                         .param (knob ("AMOUNT", 0, 1, 0))
                         .param (toggle ("KEY RESET", 0, "On: every note starts it at its PHASE; off: one wave for every voice"))
                         .param (knob ("PHASE", 0, 1, 0))
                         .spec);

    specs.push_back (Entry ("RANDOM", categoryModulation, "Chance: one value per NOTE, a smooth DRIFT, or a STEP at RATE")
                         .out ("OUT", control)
                         .param (choice ("MODE", "NOTE|DRIFT|STEP", 0))
                         .param (knob ("RATE", 0.05f, 40, 1, 2, "Hz"))
                         .param (knob ("AMOUNT", 0, 1, 1))
                         .spec);

    // Without parameters numParams stays 0 and each parameter slot keeps its empty default, so
    // getChoices gives an empty list for it.
    specs.push_back (Entry ("S&H", categoryModulation, "Sample and hold: takes IN each time TRIG rises")
                         .in ("IN", control).in ("TRIG", gate)
                         .out ("OUT", control)
                         .spec);

    specs.push_back (Entry ("SLEW", categoryModulation, "Slows a signal down: RISE going up, FALL going down")
                         .in ("IN", control)
                         .out ("OUT", control)
                         .param (knob ("RISE", 0, 5000, 50, 300, "ms"))
                         .param (knob ("FALL", 0, 5000, 50, 300, "ms"))
                         .spec);

    specs.push_back (Entry ("CLOCK", categoryLogic, "Gates in time with the song")
                         .out ("GATE", gate)
                         .param (choice ("RATE", kClockRates, 4))
                         .param (knob ("WIDTH", 0.05f, 0.95f, 0.5f))
                         .param (knob ("SWING", 0, 0.75f, 0))
                         .spec);

    {
        // Kept in a named Entry because the eight step values are added in a loop, which a single
        // chain cannot hold.
        Entry steps ("STEPS", categoryModulation, "Eight steps. With a CLOCK in it steps on each gate, else in time with the song at RATE");
        steps.width (2).in ("CLOCK", gate).in ("RESET", gate).out ("OUT", control).out ("GATE", gate);
        static constexpr const char* stepNames[] = { "1", "2", "3", "4", "5", "6", "7", "8" };
        // Steps "1" to "8" land in slots 0 to 7, one below their names.
        for (auto* name : stepNames)
            steps.param (knob (name, -1, 1, 0));
        // These follow the steps in slots 8, 9 and 10. LENGTH starts at 1, so a pattern has at
        // least one step.
        steps.param (integer ("LENGTH", 1, 8, 8))
            .param (choice ("RATE", kClockRates, 4))
            .param (knob ("SLIDE", 0, 1, 0));
        specs.push_back (steps.spec);
    }

    // Inputs IN, CUTOFF and ENV are slots 0, 1 and 2, as the default patch counts them. ENV is
    // both an input and a parameter: the jack brings the signal and the knob sets its depth and,
    // by its sign, its direction.
    specs.push_back (Entry ("FILTER", categoryFilters,
                            "The filter the front panel plays: 12 and 24 dB, a driven LADDER, band pass, high pass, notch")
                         .width (2)
                         .in ("IN", audio).in ("CUTOFF", pitch).in ("ENV", control)
                         .out ("OUT", audio)
                         .param (choice ("TYPE", "LP 12|LP 24|LADDER|BP|HP|NOTCH", 1))
                         .param (knob ("CUTOFF", 20, 20000, 2400, 900, "Hz"))
                         .param (knob ("RES", 0, 1, 0.2f))
                         .param (knob ("DRIVE", 0, 1, 0))
                         .param (knob ("ENV", -1, 1, 0.3f, 0, "", "How far the ENV input opens it: up to eight octaves either way"))
                         .param (knob ("KEY", 0, 1, 0.5f, 0, "", "How far it follows the key"))
                         .param (knob ("VEL", 0, 1, 0.2f, 0, "", "How much the velocity opens the ENV"))
                         .spec);

    // FEEDBACK stops at 0.98 either way. At 1 a feedback loop no longer dies away, and above it
    // the sound would grow. Negative values turn the returning signal over.
    specs.push_back (Entry ("COMB", categoryFilters, "A comb tuned to the note: metal, strings, rooms")
                         .in ("IN", audio).in ("PITCH", pitch)
                         .out ("OUT", audio)
                         .param (knob ("TUNE", -24, 24, 0, 0, "st"))
                         .param (knob ("FEEDBACK", -0.98f, 0.98f, 0.7f))
                         .param (knob ("DAMP", 0, 1, 0.3f))
                         .param (knob ("MIX", 0, 1, 0.5f))
                         .spec);

    specs.push_back (Entry ("VOWEL", categoryFilters, "Three formants: A E I O U")
                         .in ("IN", audio).in ("VOWEL", control)
                         .out ("OUT", audio)
                         .param (knob ("VOWEL", 0, 1, 0))
                         .param (knob ("RES", 0, 1, 0.6f))
                         .param (knob ("MIX", 0, 1, 1))
                         .spec);

    // CTRL and AM are slots 1 and 2; the default patch puts the amp envelope in the first and the
    // LFO in the second.
    specs.push_back (Entry ("VCA", categoryShapers, "The amplifier: IN times CTRL (nothing in CTRL: open); AM moves it either way")
                         .in ("IN", audio).in ("CTRL", control).in ("AM", control)
                         .out ("OUT", audio)
                         .param (knob ("GAIN", 0, 2, 1))
                         .param (choice ("CURVE", "LINEAR|EXP", 0))
                         .spec);

    // Input and parameter of the same name also share a slot number, so "3" is slot 2 in both
    // lists.
    specs.push_back (Entry ("MIX", categoryShapers, "Four in, one out")
                         .in ("1", audio).in ("2", audio).in ("3", audio).in ("4", audio)
                         .out ("OUT", audio)
                         .param (knob ("1", 0, 1, 1))
                         .param (knob ("2", 0, 1, 1))
                         .param (knob ("3", 0, 1, 1))
                         .param (knob ("4", 0, 1, 1))
                         .spec);

    specs.push_back (Entry ("XFADE", categoryShapers, "From A to B")
                         .in ("A", audio).in ("B", audio).in ("CV", control)
                         .out ("OUT", audio)
                         .param (knob ("POSITION", 0, 1, 0.5f))
                         .spec);

    specs.push_back (Entry ("RING", categoryShapers, "A times B: bells, metal")
                         .in ("A", audio).in ("B", audio)
                         .out ("OUT", audio)
                         .param (knob ("MIX", 0, 1, 1))
                         .spec);

    specs.push_back (Entry ("FOLD", categoryShapers, "A wavefolder: the wave folds back on itself as it grows")
                         .in ("IN", audio).in ("FOLD", control)
                         .out ("OUT", audio)
                         .param (knob ("FOLD", 1, 10, 2, 3, "x"))
                         .param (knob ("SYMMETRY", -1, 1, 0))
                         .param (knob ("MIX", 0, 1, 1))
                         .spec);

    specs.push_back (Entry ("DRIVE", categoryShapers, "Saturation: SOFT, HARD, TUBE, FUZZ, then a tone")
                         .in ("IN", audio)
                         .out ("OUT", audio)
                         .param (knob ("DRIVE", 0, 1, 0.4f))
                         .param (choice ("TYPE", "SOFT|HARD|TUBE|FUZZ", 0))
                         .param (knob ("TONE", 200, 20000, 9000, 3000, "Hz"))
                         .param (knob ("LEVEL", 0, 1.5f, 1))
                         .spec);

    specs.push_back (Entry ("BITS", categoryShapers, "Fewer bits, a lower rate: old machines")
                         .in ("IN", audio)
                         .out ("OUT", audio)
                         .param (knob ("BITS", 1, 16, 8))
                         .param (knob ("RATE", 1, 64, 1, 8, "x"))
                         .param (knob ("MIX", 0, 1, 1))
                         .spec);

    specs.push_back (Entry ("SCALE", categoryLogic, "Scale and offset: makes a signal bigger, smaller, upside down")
                         .in ("IN", control)
                         .out ("OUT", control)
                         .param (knob ("SCALE", -2, 2, 1))
                         .param (knob ("OFFSET", -1, 1, 0))
                         .spec);

    specs.push_back (Entry ("MATH", categoryLogic, "A and B: add, take away, multiply, the smaller, the larger, how far apart")
                         .in ("A", control).in ("B", control)
                         .out ("OUT", control)
                         .param (choice ("MODE", "A+B|A-B|AxB|MIN|MAX|DIFF", 0))
                         .spec);

    // The default 2 is MINOR, so a new module changes pitches at once; CHROMATIC is 0.
    specs.push_back (Entry ("QUANTIZE", categoryLogic, "Pulls a pitch to a scale")
                         .in ("IN", pitch)
                         .out ("OUT", pitch)
                         .param (choice ("SCALE", "CHROMATIC|MAJOR|MINOR|DORIAN|PHRYGIAN|PENTATONIC|FIFTHS|OCTAVES", 2))
                         .spec);

    specs.push_back (Entry ("COMPARE", categoryLogic, "High while A is above B (nothing in B: THRESHOLD)")
                         .in ("A", control).in ("B", control)
                         .out ("GATE", gate).out ("NOT", gate)
                         .param (knob ("THRESHOLD", -1, 1, 0))
                         .spec);

    specs.push_back (Entry ("LOGIC", categoryLogic, "Gates: AND, OR, XOR, NAND, NOT A")
                         .in ("A", gate).in ("B", gate)
                         .out ("OUT", gate)
                         .param (choice ("MODE", "AND|OR|XOR|NAND|NOT A", 0))
                         .spec);

    specs.push_back (Entry ("DIVIDE", categoryLogic, "One gate out for every N in")
                         .in ("IN", gate).in ("RESET", gate)
                         .out ("OUT", gate)
                         .param (integer ("DIVIDE", 1, 16, 2))
                         .spec);

    specs.push_back (Entry ("FOLLOW", categoryModulation, "Follows a sound's level")
                         .in ("IN", audio)
                         .out ("OUT", control)
                         .param (knob ("ATTACK", 0.1f, 500, 5, 30, "ms"))
                         .param (knob ("RELEASE", 1, 3000, 120, 200, "ms"))
                         .param (knob ("GAIN", 0, 4, 1))
                         .spec);

    // FEEDBACK is held below 1 for the same reason as in COMB, here at 0.95.
    specs.push_back (Entry ("DELAY", categoryFilters, "A short delay inside the voice: chorus, flange, a small room")
                         .in ("IN", audio).in ("TIME", control)
                         .out ("OUT", audio)
                         .param (knob ("TIME", 0.1f, 80, 8, 10, "ms"))
                         .param (knob ("FEEDBACK", -0.95f, 0.95f, 0.3f))
                         .param (knob ("TONE", 200, 20000, 8000, 3000, "Hz"))
                         .param (knob ("MIX", 0, 1, 0.5f))
                         .spec);

    // The last entry, at position 32. It has no outputs, so canConnect refuses every cable that
    // would start here. L, R and PAN are slots 0, 1 and 2.
    specs.push_back (Entry ("OUT", categoryInOut, "Where the voice leaves the patch. Nothing in R: L is both")
                         .in ("L", audio).in ("R", audio).in ("PAN", control)
                         .param (knob ("LEVEL", 0, 1.5f, 1))
                         .param (knob ("PAN", -1, 1, 0))
                         .spec);
}

const std::vector<ModuleSpec>& specs()
{
    // C++ runs the initialiser of a local static once, even when several threads arrive together,
    // and the others wait for it. That first call allocates the vector and splits the choice
    // lists; later calls just return the reference. As the vector is const, references to its
    // entries stay good.
    static const std::vector<ModuleSpec> built = []
    {
        std::vector<ModuleSpec> s;
        makeSpecs (s);
        return s;
    }();
    return built;
}

// A type of -5 reads as 0, the OSC, and one of 40 as 32, the OUT. Callers that must tell an
// unknown type from a real one have to test it before they ask.
int clampType (int type) noexcept { return juce::jlimit (0, kNumModuleTypes - 1, type); }
// Clamps to the slots of the array, not to the numParams of the type, so an index between the two
// reaches an empty slot with no words.
int clampParam (int param) noexcept { return juce::jlimit (0, kMaxModuleParams - 1, param); }

// In the order of Role from 0. Two roles are played by the same module type, ENV, which is why
// they have names of their own.
const char* const kRoleNames[kNumRoles] = { "KEYBOARD", "OSC", "NOISE", "FILTER", "FILTER ENV", "AMP ENV", "VCA", "LFO", "OUT" };

// In the order of Category, so a group added to the enum needs its word at the same place.
const char* const kCategoryNames[kNumCategories] = { "SOURCES", "MODULATION", "FILTERS", "SHAPERS", "LOGIC", "IN / OUT" };

// One row per MODE, one column per WAVE. SAMPLE has four words, written twice so that WAVE 4 to 7
// still find a name: 5 reads ONE SHOT, like 1. The FM row spells out kFmRatios column by column,
// so column 6 is 1 : 7 and the ratio there is 7; change both together.
const char* const kOscWaveNames[4][8] = {
    { "SAW", "PULSE", "TRIANGLE", "SINE", "MORPH", "SAW x2", "SQUARE x2", "SUPER" },
    { "HARMONIC", "HOLLOW", "THROAT", "NARROW", "UNDERTONE", "ASH", "RESO", "STEPS" },
    { "LOOP", "ONE SHOT", "REVERSE", "PENDULUM", "LOOP", "ONE SHOT", "REVERSE", "PENDULUM" },
    { "1 : 0.5", "1 : 1", "1 : 1.5", "1 : 2", "1 : 3", "1 : 4", "1 : 7", "1 : 9" },
};

// By MODE as well: with MODE 3, FM, the SHAPE knob reads FEEDBACK and the MOD knob DEPTH.
const char* const kOscShapeNames[4] = { "SHAPE", "SCAN", "START", "FEEDBACK" };
const char* const kOscModNames[4] = { "SYNC", "WARP", "LENGTH", "DEPTH" };

// The upper bound 3 is the last row of the three OSC name tables; a fifth mode needs a new row in
// each of them and a new bound.
int clampMode (int mode) noexcept { return juce::jlimit (0, 3, mode); }
} // namespace

const ModuleSpec& getModuleSpec (int type)
{
    return specs()[(size_t) clampType (type)];
}

// Splits the words anew on each call and returns a list of its own, which allocates. For the
// FILTER's parameter 0 it gives six words; for a knob, toggle or integer it gives none, since only
// choice() sets the words.
juce::StringArray getChoices (int type, int param)
{
    return splitWords (getModuleSpec (type).params[(size_t) clampParam (param)].choices);
}

// Gives eight names in every mode, so a WAVE of 0 to 7 can index the result directly.
juce::StringArray getOscWaveNames (int mode)
{
    juce::StringArray names;
    for (auto* name : kOscWaveNames[clampMode (mode)])
        names.add (name);
    return names;
}

juce::String getOscShapeName (int mode)
{
    return kOscShapeNames[clampMode (mode)];
}

juce::String getOscModName (int mode)
{
    return kOscModNames[clampMode (mode)];
}

// The pointer is to a string literal, so the caller neither frees it nor needs to copy it.
const char* getRoleName (Role role)
{
    return kRoleNames[juce::jlimit (0, kNumRoles - 1, (int) role)];
}

const char* getCategoryName (Category category)
{
    return kCategoryNames[juce::jlimit (0, kNumCategories - 1, (int) category)];
}
} // namespace vuro::tolvane
