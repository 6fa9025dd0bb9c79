/*
 * Builds the 615 control descriptions as one vector whose positions are the main row numbers.
 * buildTable first sizes the vector, then hands it to a chain of writers that assign finished rows
 * by index; their ranges do not overlap, so their order among themselves does not matter, but the
 * sizing has to come first. The rows are made by small factories, one for each kind of value, and
 * the tail is copied from the layer table with changed defaults for the winds' switches. getActTip
 * stands apart and only looks up a text.
 */
#include "params/ChoiceWords.h"
#include "params/Destinations.h"
#include "params/LayerParams.h"
#include "params/MainParams.h"
#include "params/NoteValues.h"
#include "params/TableBuilders.h"

// The main parameter table: THE TORVELLA's rows and the instrument-wide controls (0..412),
// then the copies of the winds' rows of the layer table (413..614). The row index is the
// address of a control everywhere inside the program; the id is the name it is saved under,
// so neither may ever change.
namespace vuro::torvella
{
namespace
{
constexpr int kFirstWindRow = 413;
// 615 - 413 = 202 rows. The layer table has 227, so its rows 202..226 have no copy here, and
// raising kNumParams would pull more of them in.
constexpr int kNumWindCopies = kNumParams - kFirstWindRow;   // layer rows 0..201

// A null unit leaves the unit empty, and a centre of 0 records that the row has no centre of its
// own. The default is stored as given, so the caller has to keep it within min and max.
ParamSpec real (const juce::String& id, const juce::String& name, float min, float max, float def, const char* unit,
                float centre)
{
    ParamSpec row;
    row.id = id;
    row.name = name;
    row.unit = unit != nullptr ? juce::String (unit) : juce::String();
    row.kind = ParamSpec::continuous;
    row.min = min;
    row.max = max;
    row.def = def;
    row.centre = centre;
    return row;
}

// The limits become floats because all kinds share one row layout. The centre keeps the layout's
// 0, meaning none.
ParamSpec integer (const juce::String& id, const juce::String& name, int min, int max, int def, const char* unit)
{
    ParamSpec row;
    row.id = id;
    row.name = name;
    row.unit = unit != nullptr ? juce::String (unit) : juce::String();
    row.kind = ParamSpec::integer;
    row.min = (float) min;
    row.max = (float) max;
    row.def = (float) def;
    return row;
}

// Leaves min and max at the layout's own 0 and 1, which are just the two states, so only the
// default needs setting.
ParamSpec toggle (const juce::String& id, const juce::String& name, bool on)
{
    ParamSpec row;
    row.id = id;
    row.name = name;
    row.kind = ParamSpec::toggle;
    row.def = on ? 1.0f : 0.0f;
    return row;
}

// The value of a choice is the position of its word, counted from 0, so min keeps its 0 and a list
// of 13 words gets max 12. The default is a position too, and means another word if the list is
// reordered.
ParamSpec choice (const juce::String& id, const juce::String& name, juce::StringArray words, int def)
{
    ParamSpec row;
    row.id = id;
    row.name = name;
    row.kind = ParamSpec::choice;
    row.max = (float) (words.size() - 1);   // max follows the list, so the two cannot disagree
    row.def = (float) def;
    // Moved last: max above needs the size while the list is still filled.
    row.choices = std::move (words);
    return row;
}

// Turns a fixed word table such as kDirectionWords into a string list and hands over to the
// overload above, so max is derived in one place.
ParamSpec choice (const juce::String& id, const juce::String& name, WordList words, int def)
{
    return choice (id, name, makeChoices (words), def);
}

// Lane 1's default figure over its first 16 steps; steps 17..32 repeat it.
constexpr std::array<float, 16> kLaneOneFigure { 0.0f, 0.55f, 0.25f, 0.85f, 0.1f, 0.6f, 0.35f, 1.0f,
                                                 0.15f, 0.5f, 0.3f, 0.75f, 0.05f, 0.65f, 0.4f, 0.9f };

constexpr int kNumLanes = 4;
constexpr int kStepsPerLane = 32;

// Fills rows 5..32, seven for each lane. Lanes are counted from 1 here because the number goes
// into the saved id, such as lane1Dest; the row functions in MainRows.h count the same lanes from
// 0.
void writeLanes (std::vector<ParamSpec>& rows)
{
    const auto destWords = getDestNames();
    // Looked up by name, so the default does not hang on CUTOFF's position in the destination
    // list.
    const int laneOneDest = findDest ("CUTOFF");

    for (int lane = 1; lane <= kNumLanes; ++lane)
    {
        const auto n = juce::String (lane);
        const auto id = "lane" + n;
        const auto name = "LANE " + n + " ";
        // Lane 3 starts at 5 + 7 * 2 = 19 and ends at 25. The order of the seven writes below has
        // to match laneDest to laneChance.
        const int first = 5 + 7 * (lane - 1);
        const bool isFirst = lane == 1;

        // Lane 1 alone starts aimed at CUTOFF, with amount 0.3; the others take the first word of
        // the list and 0.5.
        rows[(size_t) first + 0] = choice (id + "Dest", name + "DEST", destWords, isFirst ? laneOneDest : 0);
        rows[(size_t) first + 1] = real (id + "Amount", name + "AMOUNT", -1.0f, 1.0f, isFirst ? 0.3f : 0.5f, "%", 0.0f);
        rows[(size_t) first + 2] = integer (id + "Length", name + "LENGTH", 1, 32, 16, nullptr);
        // Position 4 of kNoteValueWords is 1/16, so the default length of 16 steps spans 16 * 0.25
        // = 4 quarter notes.
        rows[(size_t) first + 3] = choice (id + "Rate", name + "RATE", tolvane::kNoteValueWords, 4);
        rows[(size_t) first + 4] = choice (id + "Direction", name + "DIRECTION", kDirectionWords, 0);
        rows[(size_t) first + 5] = real (id + "Mutate", name + "MUTATE", 0.0f, 1.0f, 0.0f, "%", 0.0f);
        rows[(size_t) first + 6] = real (id + "Chance", name + "CHANCE", 0.0f, 1.0f, 0.5f, "%", 0.0f);
    }
}

// Fills two blocks of 4 * 32 = 128 rows, the values from 33 and the acts from 161, which share one
// offset per step.
void writeSteps (std::vector<ParamSpec>& rows)
{
    for (int lane = 1; lane <= kNumLanes; ++lane)
    {
        const auto l = juce::String (lane);

        for (int step = 1; step <= kStepsPerLane; ++step)
        {
            const auto s = juce::String (step);
            // Lane 2, step 3 gives 32 + 2 = 34: the value l2v3 goes to row 67 and the act l2a3 to
            // row 195.
            const int offset = kStepsPerLane * (lane - 1) + (step - 1);
            // The remainder makes 16 entries serve 32 steps: step 17 reads entry 0 again, step 32
            // entry 15. Without it the index would run off the array.
            const float value = lane == 1 ? kLaneOneFigure[(size_t) ((step - 1) % 16)] : 0.0f;

            rows[(size_t) (33 + offset)] = real ("l" + l + "v" + s, "LANE " + l + " STEP " + s, 0.0f, 1.0f, value, "%", 0.0f);
            rows[(size_t) (161 + offset)] = choice ("l" + l + "a" + s, "LANE " + l + " ACT " + s, kActWords, 0);
        }
    }
}

// Times are in milliseconds, sustain is a level from 0 to 1. writeVoice fills this by position, so
// the order of the members must not change.
struct EnvelopeDefaults
{
    float attack, decay, sustain, release;
};

// Writes four rows in a run from first; n goes only into the ids and names, so the caller has to
// make the two agree. Envelope 3 starts at 341 rather than 340, as its switch comes before it.
void writeEnvelope (std::vector<ParamSpec>& rows, int first, int n, EnvelopeDefaults d)
{
    const auto id = "env" + juce::String (n);
    const auto name = "ENV " + juce::String (n) + " ";

    // The centre puts 300 ms at the middle of the knob; an even spread over 0.5..10000 would have
    // about 5000 ms there and crowd the short times into the first few percent.
    rows[(size_t) first + 0] = real (id + "Attack", name + "ATTACK", 0.5f, 10000.0f, d.attack, "ms", 300.0f);
    rows[(size_t) first + 1] = real (id + "Decay", name + "DECAY", 1.0f, 10000.0f, d.decay, "ms", 400.0f);
    rows[(size_t) first + 2] = real (id + "Sustain", name + "SUSTAIN", 0.0f, 1.0f, d.sustain, "%", 0.0f);
    rows[(size_t) first + 3] = real (id + "Release", name + "RELEASE", 1.0f, 10000.0f, d.release, "ms", 400.0f);
}

// Fills rows 389..408, five for each LFO. The arrays below give each LFO its own defaults,
// although all four start switched off.
void writeLfos (std::vector<ParamSpec>& rows)
{
    constexpr int waves[] = { 0, 1, 6, 5 };     // SINE, TRIANGLE, DRIFT, RANDOM
    constexpr int rates[] = { 8, 9, 7, 3 };     // 2 BARS, 4 BARS, 1 BAR, 1/8
    // These are positions in the LFO target list, written as numbers rather than looked up by name
    // as lane 1's destination is, so a change in that list's order must be followed here.
    constexpr int targets[] = { 0, 11, 15, 1 }; // CUTOFF, SCAN 3, FEEDBACK, RESONANCE
    const auto targetWords = getLfoTargetNames();

    for (int n = 1; n <= 4; ++n)
    {
        const auto id = "lfo" + juce::String (n);
        const auto name = "LFO " + juce::String (n);
        // LFO 4 starts at 389 + 15 = 404 and ends at 408, right before torvellaOn.
        const int first = 389 + 5 * (n - 1);
        const auto k = (size_t) (n - 1);

        rows[(size_t) first + 0] = toggle (id + "On", name, false);
        rows[(size_t) first + 1] = choice (id + "Wave", name + " WAVE", kLfoWaveWords, waves[k]);
        rows[(size_t) first + 2] = choice (id + "Rate", name + " RATE", kLfoRateWords, rates[k]);
        rows[(size_t) first + 3] = choice (id + "Target", name + " TARGET", targetWords, targets[k]);
        rows[(size_t) first + 4] = real (id + "Depth", name + " DEPTH", -1.0f, 1.0f, 0.3f, "%", 0.0f);
    }
}

// Fills rows 289..354. Each index is written out and has to match the name that MainRows.h gives
// that row, since a swapped pair would make code read the wrong control.
void writeVoice (std::vector<ParamSpec>& rows)
{
    // Returns a reference, so that an assignment replaces the row in the table; with a returned
    // copy the write would be lost. The index is not checked.
    auto at = [&rows] (int index) -> ParamSpec& { return rows[(size_t) index]; };

    // OSC
    at (289) = integer ("osc1Pitch", "OSC 1 PITCH", -24, 24, 0, "st");
    at (290) = real ("osc1Fine", "OSC 1 FINE", -0.5f, 0.5f, 0.0f, "st", 0.0f);
    at (291) = real ("osc1Wave", "OSC 1 WAVE", 0.0f, 3.0f, 0.0f, "wave", 0.0f);
    at (292) = real ("osc1Pw", "PW 1", 0.05f, 0.95f, 0.5f, "%", 0.0f);
    at (293) = real ("osc1Level", "LEVEL 1", 0.0f, 1.0f, 0.8f, "%", 0.0f);
    at (294) = integer ("osc2Pitch", "OSC 2 PITCH", -24, 24, 0, "st");
    // The default of 0.07 semitones is 7 cents, so the two oscillators are slightly apart in pitch
    // before a knob is turned.
    at (295) = real ("osc2Fine", "OSC 2 FINE", -0.5f, 0.5f, 0.07f, "st", 0.0f);
    at (296) = real ("osc2Wave", "OSC 2 WAVE", 0.0f, 3.0f, 0.0f, "wave", 0.0f);
    at (297) = real ("osc2Pw", "PW 2", 0.05f, 0.95f, 0.5f, "%", 0.0f);
    at (298) = real ("osc2Level", "LEVEL 2", 0.0f, 1.0f, 0.8f, "%", 0.0f);
    at (299) = toggle ("sync", "SYNC", false);
    at (300) = real ("slop", "SLOP", 0.0f, 1.0f, 0.35f, "%", 0.0f);
    at (301) = real ("noise", "NOISE", 0.0f, 1.0f, 0.0f, "%", 0.0f);

    // WAVES
    at (302) = toggle ("wavesOn", "WAVES", false);
    at (303) = integer ("wave3Pitch", "WAVE 3 PITCH", -24, 24, 0, "st");
    at (304) = real ("wave3Fine", "WAVE 3 FINE", -0.5f, 0.5f, 0.0f, "st", 0.0f);
    at (305) = choice ("wave3Table", "WAVE 3 TABLE", kWaveTableWords, 0);
    at (306) = real ("wave3Scan", "SCAN 3", 0.0f, 1.0f, 0.3f, "%", 0.0f);
    at (307) = real ("wave3Level", "LEVEL 3", 0.0f, 1.0f, 0.6f, "%", 0.0f);
    // Starts an octave below WAVE 3, whose default is 0.
    at (308) = integer ("wave4Pitch", "WAVE 4 PITCH", -24, 24, -12, "st");
    at (309) = real ("wave4Fine", "WAVE 4 FINE", -0.5f, 0.5f, 0.0f, "st", 0.0f);
    at (310) = choice ("wave4Table", "WAVE 4 TABLE", kWaveTableWords, 1);
    at (311) = real ("wave4Scan", "SCAN 4", 0.0f, 1.0f, 0.5f, "%", 0.0f);
    at (312) = real ("wave4Level", "LEVEL 4", 0.0f, 1.0f, 0.6f, "%", 0.0f);
    at (313) = real ("ring", "RING", 0.0f, 1.0f, 0.0f, "%", 0.0f);

    // FILTER
    at (314) = real ("cutoff", "CUTOFF", 20.0f, 16000.0f, 1400.0f, "Hz", 700.0f);
    at (315) = real ("resonance", "RESONANCE", 0.0f, 1.0f, 0.2f, "%", 0.0f);
    at (316) = choice ("poles", "POLES", kPoleWords, 1);
    at (317) = real ("filterDrive", "DRIVE", 0.0f, 1.0f, 0.3f, "%", 0.0f);
    at (318) = real ("envAmount", "ENV AMOUNT", -1.0f, 1.0f, 0.35f, "%", 0.0f);
    at (319) = real ("keyTrack", "KEY", 0.0f, 1.0f, 0.5f, "%", 0.0f);
    at (320) = real ("split", "SPLIT", -2.0f, 2.0f, 0.0f, "oct", 0.0f);
    // The default equals the minimum, so this knob starts at the bottom of its range.
    at (321) = real ("highPass", "HIGH PASS", 20.0f, 2000.0f, 20.0f, "Hz", 150.0f);
    at (322) = real ("velocity", "VELOCITY", 0.0f, 1.0f, 0.4f, "%", 0.0f);

    // FEEDBACK and HEAT
    at (323) = toggle ("fbOn", "FEEDBACK", false);
    at (324) = integer ("fbTune", "FB TUNE", -24, 24, 0, "st");
    at (325) = real ("fbAmount", "FB AMOUNT", 0.0f, 1.0f, 0.5f, "%", 0.0f);
    at (326) = real ("fbDamp", "FB DAMP", 0.0f, 1.0f, 0.4f, "%", 0.0f);
    at (327) = toggle ("heatOn", "HEAT", false);
    at (328) = real ("heat", "HEAT AMOUNT", 0.0f, 1.0f, 0.4f, "%", 0.0f);
    at (329) = real ("escoria", "ESCORIA", 0.0f, 1.0f, 0.0f, "%", 0.0f);
    at (330) = real ("bits", "BITS", 0.0f, 1.0f, 0.0f, "%", 0.0f);
    at (331) = real ("heatTone", "HEAT TONE", 800.0f, 16000.0f, 7000.0f, "Hz", 4000.0f);

    // ENVELOPES
    writeEnvelope (rows, 332, 1, { 2.0f, 450.0f, 0.35f, 300.0f });
    writeEnvelope (rows, 336, 2, { 2.0f, 600.0f, 0.85f, 250.0f });
    at (340) = toggle ("env3On", "ENV 3", false);
    writeEnvelope (rows, 341, 3, { 800.0f, 1500.0f, 0.5f, 1200.0f });
    at (345) = choice ("env3Dest", "ENV 3 DEST", getDestNames(), findDest ("SCAN 3"));
    at (346) = real ("env3Amount", "ENV 3 AMOUNT", -1.0f, 1.0f, 0.5f, "%", 0.0f);

    // VOICES
    at (347) = choice ("voiceMode", "VOICES", kVoiceModeWords, 6);
    at (348) = integer ("unison", "UNISON", 1, 4, 1, nullptr);
    at (349) = real ("detune", "DETUNE", 0.0f, 1.0f, 0.25f, "%", 0.0f);
    at (350) = real ("glide", "GLIDE", 0.0f, 2000.0f, 0.0f, "ms", 250.0f);
    at (351) = integer ("bend", "BEND", 0, 12, 2, "st");
    at (352) = toggle ("hold", "HOLD", false);
    at (353) = choice ("wheelDest", "WHEEL DEST", getDestNames(), findDest ("CUTOFF"));
    at (354) = real ("wheelAmount", "WHEEL AMOUNT", -1.0f, 1.0f, 0.5f, "%", 0.0f);
}

// Fills rows 355..388. The using line lets the shared note values, which live in the tolvane
// namespace, be named without a prefix.
void writeEffects (std::vector<ParamSpec>& rows)
{
    auto at = [&rows] (int index) -> ParamSpec& { return rows[(size_t) index]; };
    using namespace tolvane;

    // TAPS
    at (355) = toggle ("tapsOn", "TAPS", false);
    // Positions 8, 10 and 11 are 1/8D, 1/4 and 1/2, so by kNoteValueBeats the taps default to
    // 0.75, 1 and 2 quarter notes: later and, by the levels below, quieter from tap to tap.
    at (356) = choice ("tap1Time", "TAP 1 TIME", kNoteValueWords, 8);
    at (357) = choice ("tap2Time", "TAP 2 TIME", kNoteValueWords, 10);
    at (358) = choice ("tap3Time", "TAP 3 TIME", kNoteValueWords, 11);
    at (359) = real ("tap1Level", "TAP 1", 0.0f, 1.0f, 0.55f, "%", 0.0f);
    at (360) = real ("tap2Level", "TAP 2", 0.0f, 1.0f, 0.4f, "%", 0.0f);
    at (361) = real ("tap3Level", "TAP 3", 0.0f, 1.0f, 0.3f, "%", 0.0f);
    at (362) = real ("tapsFeedback", "TAPS FEEDBACK", 0.0f, 0.95f, 0.3f, "%", 0.0f);
    at (363) = real ("tapsTone", "TAPS TONE", 400.0f, 16000.0f, 3500.0f, "Hz", 3000.0f);

    // ECHO
    at (364) = toggle ("echoOn", "ECHO", false);
    at (365) = choice ("echoType", "ECHO TYPE", kEchoWords, 0);
    at (366) = choice ("echoTime", "ECHO TIME", kNoteValueWords, 8);
    at (367) = real ("echoFeedback", "ECHO FEEDBACK", 0.0f, 1.0f, 0.45f, "%", 0.0f);
    at (368) = real ("echoLevel", "ECHO LEVEL", 0.0f, 1.0f, 0.3f, "%", 0.0f);

    // SPACE
    at (369) = toggle ("spaceOn", "SPACE", false);
    at (370) = choice ("spaceType", "SPACE TYPE", kSpaceWords, 0);
    at (371) = real ("spaceSize", "SPACE SIZE", 0.0f, 1.0f, 0.6f, "%", 0.0f);
    // The middle of the knob is 3 s instead of the 15.1 s an even spread from 0.2 to 30 would
    // give.
    at (372) = real ("spaceDecay", "SPACE DECAY", 0.2f, 30.0f, 4.0f, "s", 3.0f);
    at (373) = real ("spaceLevel", "SPACE LEVEL", 0.0f, 1.0f, 0.3f, "%", 0.0f);

    // MIXER and MIX LOCK. OUT has no centre of its own, but its range straddles 0 unevenly, so
    // the knob mapping centres it on 0 dB.
    at (374) = real ("spread", "SPREAD", 0.0f, 1.0f, 0.5f, "%", 0.0f);
    at (375) = real ("width", "WIDTH", 0.0f, 2.0f, 1.0f, "%", 0.0f);
    at (376) = real ("output", "OUT", -24.0f, 12.0f, 0.0f, "dB", 0.0f);
    at (377) = toggle ("mixLock", "MIX LOCK", false);

    // BALUNDA and TEMPO. The ferry's position and pad are continuous without a unit.
    at (378) = toggle ("balundaOn", "BALUNDA", false);
    at (379) = real ("balundaPos", "BALUNDA POSITION", 0.0f, 1.0f, 0.0f, nullptr, 0.0f);
    at (380) = choice ("balundaRoute", "ROUTE", kRouteWords, 0);
    at (381) = toggle ("balundaTide", "TIDE", false);
    at (382) = choice ("balundaTideRate", "TIDE RATE", kTideRateWords, 4);
    at (383) = choice ("balundaTideShape", "TIDE SHAPE", kTideShapeWords, 0);
    at (384) = choice ("balundaCrossing", "CROSSING", kCrossingWords, 4);
    at (385) = toggle ("balundaPad", "PAD", false);
    at (386) = real ("balundaPadX", "PAD X", 0.0f, 1.0f, 0.0f, nullptr, 0.0f);
    at (387) = real ("balundaPadY", "PAD Y", 0.0f, 1.0f, 0.0f, nullptr, 0.0f);
    // Centre and default are both 110, so a fresh tempo knob points to the middle, although the
    // midpoint of the range is 140.
    at (388) = real ("tempo", "TEMPO", 40.0f, 240.0f, 110.0f, "BPM", 110.0f);
}

// Fills rows 409..412, the last ones before the winds. The key limits default to 0 and 127, so
// together they span the whole MIDI note range.
void writeTorvella (std::vector<ParamSpec>& rows)
{
    rows[409] = toggle ("torvellaOn", "TORVELLA", true);
    rows[410] = real ("torvellaLevel", "TORVELLA LEVEL", 0.0f, 1.25f, 1.0f, "%", 0.0f);
    rows[411] = integer ("torvellaKeyLow", "TORVELLA KEY LOW", 0, 127, 0, nullptr);
    rows[412] = integer ("torvellaKeyHigh", "TORVELLA KEY HIGH", 0, 127, 127, nullptr);
}

// The winds, macros and morph sources are the layer table's rows, copied whole, except that
// every wind starts off here: a fresh sound is THE TORVELLA alone.
void copyWindRows (std::vector<ParamSpec>& rows)
{
    for (int j = 0; j < kNumWindCopies; ++j)
    {
        // A copy of its own, so changing the default below leaves the layer table as it was.
        ParamSpec row = tolvane::getParamSpec (j);
        // Rows 0, 48, 96 and 144 are the winds' ON switches. The remainder alone would also catch
        // 192, which lands on 605, macro1; the first test keeps the shared rows' defaults
        // untouched.
        if (j < tolvane::kFirstSharedRow && j % tolvane::kRowsPerWind == 0)
            row.def = 0.0f;
        rows[(size_t) (kFirstWindRow + j)] = std::move (row);
    }
}
} // namespace

std::vector<ParamSpec> buildTable()
{
    // All rows exist from here on as blank defaults; the writers assign by index and never grow
    // the vector.
    std::vector<ParamSpec> rows ((size_t) kNumParams);

    rows[0] = toggle ("seqOn", "SEQ", true);
    rows[1] = choice ("trig", "TRIG", kTriggerWords, 0);
    rows[2] = choice ("scale", "SCALE", kScaleWords, 1);
    rows[3] = toggle ("keyReset", "KEY RESET", true);
    rows[4] = real ("swing", "SWING", 0.0f, 0.75f, 0.0f, "%", 0.0f);

    writeLanes (rows);
    writeSteps (rows);
    writeVoice (rows);
    writeEffects (rows);
    writeLfos (rows);
    writeTorvella (rows);
    copyWindRows (rows);

    return rows;
}

// Tip for a step's act, indexed by the same number as the choice in the act rows, so the texts
// must stay in the order of kActWords.
juce::String getActTip (int act)
{
    static constexpr std::array<const char*, 8> tips {
        "ON: the step plays (and with TRIG, strikes the envelopes)",
        "REST: the lane holds where it was; with TRIG, no strike",
        "SLIDE: the step glides into the next one",
        "x2: the step strikes twice inside itself",
        "x3: three strikes",
        "x4: four strikes",
        "MAYBE: the step comes by the lane's CHANCE (the same dice every time the bar comes round)",
        "TIE: the step plays its value but strikes nothing: the note goes on",
    };

    // An act below 0 gets the ON text and one above 7 the TIE text, instead of reading outside the
    // array.
    return tips[(size_t) juce::jlimit (0, (int) tips.size() - 1, act)];
}
} // namespace vuro::torvella
