#include "presets/FactorySounds.h"

#include <array>
#include <initializer_list>
#include <string>

// THE TORVELLA's factory sounds in bank order. Each entry is one sound: the builder already
// holds its category's start (see B), and the lambda writes what the sound changes, through
// ids, destination names and LFO target names only. A sound never touches the rack, the
// winds' rows, SPREAD, WIDTH, OUT (the bank's level pass sets it), MIX LOCK, the ferry, the pad
// or TEMPO, and writes lane steps only among the first 24 of each lane.
//
// The bank's level pass trims OUT per sound; each sound is voiced so that, trimmed, it sits
// with the rest of its category (a sound with a large positive trim is quiet before it). Levels
// are read as a loudness meter reads them (integrated loudness, ITU-R BS.1770) on renders of
// the category's phrase and of a three-note chord held a few seconds and held twenty: on all
// three, every sound lies within 3 LU of the middle of its category, the middles of the
// categories lie within 6 LU of each other, and no chord reaches past the output's soft clip.
// A mono sound plays the chord's top note, so a bass's cutoff follows the key enough to carry
// C4. A sound that swells or builds up over a long hold is levelled where it settles, not only
// in its first seconds; unison voices are spread wide enough that they never fall back into
// step and out again. Short sounds read quiet on such a meter for their peaks, and a chord of
// them peaks higher still: the plucks lean on squares, whose loudness is high for their peak,
// and the drums answer velocity little, so that their notes reach the rest of the bank while
// their chords stay under the knee.
namespace vuro::torvella
{
namespace
{
// Note values of lane RATE, TAP TIME and ECHO TIME.
constexpr int n1_64 = 0, n1_32 = 2, n1_16T = 3, n1_16 = 4, n1_16D = 5, n1_8T = 6, n1_8 = 7, n1_8D = 8,
              n1_4T = 9, n1_4 = 10, n1_2 = 11, nBar = 12;

// LFO RATE.
constexpr int l1_32 = 0, l1_16 = 1, l1_8T = 2, l1_8 = 3, l1_4T = 4, l1_4 = 5, l1_2 = 6, lBar = 7, l2Bars = 8,
              l4Bars = 9, l8Bars = 10, l16Bars = 11;

// LFO WAVE.
constexpr int sine = 0, triangle = 1, square = 2, saw = 3, ramp = 4, randomLevels = 5, drift = 6;

// Step acts.
constexpr int on = 0, rest = 1, slide = 2, x2 = 3, x3 = 4, x4 = 5, maybe = 6, tie = 7;

// Lane DIRECTION.
constexpr int forward = 0, backward = 1, pendulum = 2, randomSteps = 3, drunk = 4;

// Choice rows.
constexpr int twoPole = 0;
constexpr int mono = 0, legato = 1, poly8 = 4, poly16 = 5, unisonMode = 7;
constexpr int hall = 0, room = 1, plate = 2, spring = 3, shimmer = 4, cloud = 5;
constexpr int tape = 0, digital = 1, bucket = 2, reverse = 3;
constexpr int minor = 1, phrygian = 2, dorian = 3, harmonic = 4, pentatonic = 5, fifths = 6, octaves = 7,
              freeScale = 8;
constexpr int trigLaneOne = 1, trigEveryLane = 2;

// Wave tables.
constexpr int tHarmonic = 0, tHollow = 1, tThroat = 2, tNarrow = 3, tUndertone = 4, tAsh = 5, tReso = 6,
              tSteps = 7;

std::string rowId (const char* prefix, int n, const char* suffix)
{
    return prefix + std::to_string (n) + suffix;
}

/** ENV n's four times and level. */
void env (B& b, int n, float attack, float decay, float sustain, float release)
{
    b.set (rowId ("env", n, "Attack").c_str(), attack);
    b.set (rowId ("env", n, "Decay").c_str(), decay);
    b.set (rowId ("env", n, "Sustain").c_str(), sustain);
    b.set (rowId ("env", n, "Release").c_str(), release);
}

/** Lane n's destination (by name), amount, length, rate and direction. */
void lane (B& b, int n, const char* destination, float amount, int length, int rate, int direction = forward)
{
    b.dest (rowId ("lane", n, "Dest").c_str(), destination);
    b.set (rowId ("lane", n, "Amount").c_str(), amount);
    b.set (rowId ("lane", n, "Length").c_str(), (float) length);
    b.set (rowId ("lane", n, "Rate").c_str(), (float) rate);
    b.set (rowId ("lane", n, "Direction").c_str(), (float) direction);
}

/** Lane n's step values from step 1 on. */
void steps (B& b, int n, std::initializer_list<float> values)
{
    int step = 1;
    for (float v : values)
        b.set (("l" + std::to_string (n) + "v" + std::to_string (step++)).c_str(), v);
}

/** Lane n's step values for a pitch lane of AMOUNT `amount`: each step plays the given
    semitones above the key (the lane moves 24 semitones times AMOUNT at full step). */
void notes (B& b, int n, float amount, std::initializer_list<float> semitones)
{
    int step = 1;
    for (float st : semitones)
        b.set (("l" + std::to_string (n) + "v" + std::to_string (step++)).c_str(), st / (24.0f * amount));
}

/** Lane n's step acts from step 1 on. */
void acts (B& b, int n, std::initializer_list<int> list)
{
    int step = 1;
    for (int a : list)
        b.set (("l" + std::to_string (n) + "a" + std::to_string (step++)).c_str(), (float) a);
}

/** The space after the voices: TYPE, SIZE, DECAY (s) and LEVEL. */
void space (B& b, int type, float size, float decay, float level)
{
    b.set ("spaceOn", 1).set ("spaceType", (float) type).set ("spaceSize", size).set ("spaceDecay", decay);
    b.set ("spaceLevel", level);
}

/** ECHO with its TYPE, TIME, FEEDBACK and LEVEL. */
void echo (B& b, int type, int time, float feedback, float level)
{
    b.set ("echoOn", 1).set ("echoType", (float) type).set ("echoTime", (float) time);
    b.set ("echoFeedback", feedback).set ("echoLevel", level);
}

/** HEAT switched on with its AMOUNT, ESCORIA, BITS and TONE. */
void heat (B& b, float amount, float escoria = 0.0f, float bits = 0.0f, float tone = 7000.0f)
{
    b.set ("heatOn", 1).set ("heat", amount).set ("escoria", escoria).set ("bits", bits).set ("heatTone", tone);
}

/** The FEEDBACK comb switched on with its TUNE, AMOUNT and DAMP. */
void feedback (B& b, int tune, float amount, float damp)
{
    b.set ("fbOn", 1).set ("fbTune", (float) tune).set ("fbAmount", amount).set ("fbDamp", damp);
}

/** WAVE 3 or 4 (n) with its TABLE, SCAN, PITCH and LEVEL; switches WAVES on. */
void wave (B& b, int n, int table, float scan, int pitch, float level)
{
    b.set ("wavesOn", 1);
    b.set (rowId ("wave", n, "Table").c_str(), (float) table);
    b.set (rowId ("wave", n, "Scan").c_str(), scan);
    b.set (rowId ("wave", n, "Pitch").c_str(), (float) pitch);
    b.set (rowId ("wave", n, "Level").c_str(), level);
}

/** OSC n's WAVE, PITCH, LEVEL (and PW). */
void osc (B& b, int n, float waveShape, int pitch, float level, float pw = 0.5f)
{
    b.set (rowId ("osc", n, "Wave").c_str(), waveShape);
    b.set (rowId ("osc", n, "Pitch").c_str(), (float) pitch);
    b.set (rowId ("osc", n, "Level").c_str(), level);
    b.set (rowId ("osc", n, "Pw").c_str(), pw);
}

/** The filter's CUTOFF, RESONANCE, ENV AMOUNT and DRIVE. */
void filter (B& b, float cutoff, float resonance, float envAmount, float drive)
{
    b.set ("cutoff", cutoff).set ("resonance", resonance).set ("envAmount", envAmount).set ("filterDrive", drive);
}

constexpr std::array<FactorySound, kNumMainSounds - 1> kSounds { {
    // BASS (1..9)
    { "Cave Bass", "BASS", [] (B& b)
      {
        b.set ("osc2Pitch", -12).set ("osc2Wave", 2).set ("osc2Level", 0.7f).set ("slop", 0.45f);
        b.set ("cutoff", 210).set ("resonance", 0.34f).set ("filterDrive", 0.55f).set ("envAmount", 0.42f);
        b.set ("env1Attack", 1).set ("env1Decay", 380).set ("env1Sustain", 0.18f).set ("env1Release", 260);
        b.set ("env2Attack", 1).set ("env2Decay", 900).set ("env2Sustain", 0.75f).set ("env2Release", 220);
        b.set ("glide", 35);
      } },
    { "Undertow", "BASS", [] (B& b)
      {
        // A slow, heavy pull under the floor: eight voices on one key, spread wide enough that they never
        // fall in and out of step, leaning in rather than struck, dark and driven hot.
        b.set ("voiceMode", unisonMode).set ("unison", 4).set ("detune", 0.3f);
        osc (b, 1, 0, 0, 1.0f);
        osc (b, 2, 0, -12, 1.0f);
        wave (b, 4, tUndertone, 0.2f, -12, 1.0f);
        filter (b, 700, 0.25f, 0.3f, 0.6f);
        b.set ("keyTrack", 0.9f);
        env (b, 1, 4, 600, 0.3f, 250);
        env (b, 2, 80, 900, 0.9f, 220);
        b.set ("glide", 45);
        heat (b, 0.17f, 0, 0, 3000);
      } },
    { "Basalt", "BASS", [] (B& b)
      {
        // Hard and square-edged: saw plus pulse into the open, buzzy 2 POLE filter and some HEAT.
        osc (b, 1, 3, 0, 0.35f, 0.4f);
        osc (b, 2, 2, -12, 0.35f, 0.3f);
        b.set ("poles", twoPole);
        filter (b, 260, 0.3f, 0.45f, 0.6f);
        env (b, 1, 1, 260, 0.3f, 150);
        env (b, 2, 1, 500, 0.75f, 150);
        heat (b, 0.45f, 0, 0, 3500);
      } },
    { "Sustained Hoover", "BASS", [] (B& b)
      {
        // The detuned, hollow hoover: saw plus narrow pulse in UNISON, a falling PW and a slow glide.
        b.set ("voiceMode", unisonMode).set ("unison", 3).set ("detune", 0.55f);
        osc (b, 1, 3, 0, 0.44f, 0.25f);
        osc (b, 2, 0, -12, 0.51f);
        filter (b, 1100, 0.1f, 0.25f, 0.4f);
        env (b, 1, 30, 800, 0.6f, 400);
        env (b, 2, 8, 900, 1.0f, 350);
        b.set ("glide", 90);
        b.lfo (0, triangle, l1_4, "PW 1", 0.5f);
      } },
    { "Sub Pressure", "BASS", [] (B& b)
      {
        // Triangles on the key and an octave below under a closed filter, nearly sines: pressure more than
        // pitch.
        osc (b, 1, 1, 0, 0.83f);
        osc (b, 2, 1, -12, 0.83f);
        b.set ("osc2Fine", 0);
        filter (b, 300, 0.0f, 0.12f, 0.2f);
        env (b, 1, 2, 300, 0.6f, 150);
        env (b, 2, 4, 600, 1.0f, 160);
        b.set ("slop", 0.1f).set ("keyTrack", 0.4f);
      } },
    { "Black Rubber", "BASS", [] (B& b)
      {
        // A bouncy, resonant pulse: the filter snaps shut after every key.
        osc (b, 1, 2, 0, 0.95f, 0.35f);
        osc (b, 2, 1, -12, 0.77f);
        filter (b, 260, 0.58f, 0.55f, 0.45f);
        b.set ("keyTrack", 1);
        env (b, 1, 1, 220, 0.0f, 120);
        env (b, 2, 1, 420, 0.7f, 120);
        b.set ("glide", 55);
      } },
    { "Tar Pit", "BASS", [] (B& b)
      {
        // Thick and slow to move: wide saws through a hot, dark filter, keys sliding into each other.
        osc (b, 1, 0, 0, 0.95f);
        osc (b, 2, 0, -12, 0.95f);
        b.set ("osc2Fine", 0.15f);
        filter (b, 230, 0.3f, 0.3f, 0.85f);
        env (b, 1, 25, 700, 0.5f, 300);
        env (b, 2, 6, 800, 0.95f, 260);
        heat (b, 0.6f, 0, 0, 2500);
        b.set ("glide", 140);
      } },
    { "Concrete Floor", "BASS", [] (B& b)
      {
        // A short, hard punch: square an octave down, the filter envelope closing fast.
        osc (b, 1, 2, -12, 0.76f);
        osc (b, 2, 0, 0, 0.4f);
        filter (b, 260, 0.15f, 0.6f, 0.7f);
        b.set ("keyTrack", 0.6f);
        env (b, 1, 1, 120, 0.08f, 90);
        env (b, 2, 1, 320, 0.55f, 90);
      } },
    { "Pressure Line", "BASS", [] (B& b)
      {
        // An acid line: one saw, a resonant ladder and a short filter envelope, with a quick glide.
        osc (b, 1, 0, 0, 0.95f);
        b.set ("osc2Level", 0);
        filter (b, 400, 0.72f, 0.5f, 0.85f);
        b.set ("keyTrack", 0.8f);
        env (b, 1, 1, 180, 0.05f, 100);
        env (b, 2, 1, 400, 0.8f, 100);
        b.set ("glide", 40).set ("velocity", 0.7f);
      } },

    // SEQUENCE (10..21)
    { "Hierro Line", "SEQUENCE", [] (B& b)
      {
        // A sixteenth-note line in the minor scale, struck by lane 1, with lane 2 working the filter over
        // seven steps.
        b.set ("trig", trigLaneOne).set ("scale", minor);
        lane (b, 1, "PITCH", 0.5f, 16, n1_16);
        notes (b, 1, 0.5f, { 0, 0, 12, 0, 7, 0, 3, 5, 0, 12, 10, 0, 7, 3, 0, 5 });
        acts (b, 1, { on, on, on, rest, on, on, on, on, on, on, on, rest, on, on, on, on });
        lane (b, 2, "CUTOFF", 0.3f, 7, n1_16);
        steps (b, 2, { 0.2f, 0.6f, 0.1f, 0.9f, 0.3f, 0.5f, 0.0f });
        osc (b, 1, 0, 0, 0.93f);
        osc (b, 2, 2, -12, 0.58f, 0.4f);
        filter (b, 420, 0.45f, 0.45f, 0.45f);
        env (b, 1, 1, 150, 0.0f, 80);
        env (b, 2, 1, 200, 0.25f, 90);
      } },
    { "Turbine Room", "SEQUENCE", [] (B& b)
      {
        // A turning machine: the comb whines above the key while lane 1 sweeps the filter in slides and lane
        // 2 the comb's damping.
        b.set ("trig", trigLaneOne);
        lane (b, 1, "CUTOFF", 0.35f, 8, n1_16);
        steps (b, 1, { 0.0f, 0.3f, 0.6f, 1.0f, 0.1f, 0.4f, 0.8f, 0.5f });
        acts (b, 1, { slide, slide, slide, on, slide, slide, on, on });
        lane (b, 2, "FB DAMP", 0.5f, 12, n1_16);
        steps (b, 2, { 0.0f, 0.5f, 1.0f, 0.5f, 0.2f, 0.8f, 0.0f, 0.6f, 0.9f, 0.3f, 0.7f, 0.1f });
        osc (b, 1, 3, -12, 0.87f, 0.3f);
        osc (b, 2, 0, 0, 0.62f);
        filter (b, 350, 0.4f, 0.3f, 0.5f);
        feedback (b, 12, 0.55f, 0.3f);
        env (b, 1, 1, 200, 0.2f, 100);
        env (b, 2, 1, 300, 0.45f, 120);
      } },
    { "Pulse Chamber", "SEQUENCE", [] (B& b)
      {
        // A pulse in a small room: lane 1 strikes and moves the pulse width, lane 2 jumps octaves on eighths.
        b.set ("trig", trigLaneOne).set ("scale", octaves);
        lane (b, 1, "PW 1", 0.45f, 16, n1_16);
        steps (b, 1, { 0.0f, 0.8f, 0.3f, 0.6f, 0.1f, 0.9f, 0.4f, 0.7f, 0.2f, 1.0f, 0.5f, 0.3f, 0.0f, 0.6f, 0.8f, 0.4f });
        lane (b, 2, "PITCH", 0.5f, 4, n1_8);
        notes (b, 2, 0.5f, { 0, 12, 0, 0 });
        osc (b, 1, 2, 0, 0.88f, 0.2f);
        osc (b, 2, 2, -12, 0.39f, 0.5f);
        filter (b, 900, 0.3f, 0.4f, 0.35f);
        env (b, 1, 1, 140, 0.0f, 80);
        env (b, 2, 1, 170, 0.1f, 90);
        space (b, room, 0.35f, 0.9f, 0.25f);
      } },
    { "Rust Ratchet", "SEQUENCE", [] (B& b)
      {
        // Ratchets: steps struck twice, three and four times, through a hot, corroded filter.
        b.set ("trig", trigLaneOne).set ("scale", phrygian);
        lane (b, 1, "PITCH", 0.5f, 8, n1_8);
        notes (b, 1, 0.5f, { 0, 0, 1, 0, 7, 0, 3, 1 });
        acts (b, 1, { on, x3, on, x2, on, x4, rest, x2 });
        osc (b, 1, 3, 0, 0.79f, 0.35f);
        osc (b, 2, 0, -12, 0.7f);
        filter (b, 500, 0.5f, 0.5f, 0.8f);
        env (b, 1, 1, 90, 0.0f, 60);
        env (b, 2, 1, 110, 0.0f, 70);
        heat (b, 0.55f, 0.05f, 0, 4000);
      } },
    { "Grid Under Snow", "SEQUENCE", [] (B& b)
      {
        // Soft, cold sixteenths in the pentatonic scale: a rounded table tone and a digital echo.
        b.set ("trig", trigLaneOne).set ("scale", pentatonic);
        lane (b, 1, "PITCH", 1.0f, 12, n1_16);
        notes (b, 1, 1.0f, { 0, 7, 12, 15, 12, 7, 19, 12, 10, 7, 3, 12 });
        osc (b, 1, 1, 0, 0.7f);
        b.set ("osc2Level", 0);
        wave (b, 3, tHarmonic, 0.1f, 12, 0.7f);
        b.set ("wave4Level", 0);
        filter (b, 1800, 0.15f, 0.3f, 0.2f);
        env (b, 1, 1, 200, 0.0f, 150);
        env (b, 2, 1, 260, 0.0f, 200);
        echo (b, digital, n1_8D, 0.4f, 0.3f);
      } },
    { "Corridor 9", "SEQUENCE", [] (B& b)
      {
        // Nine pitch steps against sixteen filter steps: the figure turns over a different way every bar.
        b.set ("trig", trigLaneOne).set ("scale", dorian);
        lane (b, 1, "PITCH", 0.5f, 9, n1_16);
        notes (b, 1, 0.5f, { 0, 3, 7, 10, 12, 10, 7, 5, 2 });
        lane (b, 2, "CUTOFF", 0.4f, 16, n1_16);
        steps (b, 2, { 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.1f });
        osc (b, 1, 0, 0, 0.82f);
        osc (b, 2, 0, 0, 0.82f);
        b.set ("osc2Fine", 0.12f);
        filter (b, 450, 0.35f, 0.4f, 0.6f);
        env (b, 1, 1, 160, 0.1f, 80);
        env (b, 2, 1, 200, 0.2f, 100);
        echo (b, tape, n1_8D, 0.35f, 0.25f);
      } },
    { "Signal Loss", "SEQUENCE", [] (B& b)
      {
        // A line that drops out: MAYBE steps in the pitch and amp lanes, and ESCORIA pulled down by lane 3.
        b.set ("trig", trigLaneOne);
        lane (b, 1, "PITCH", 0.5f, 16, n1_16);
        notes (b, 1, 0.5f, { 0, 12, 7, 0, 3, 12, 0, 10, 0, 7, 12, 5, 0, 3, 10, 0 });
        acts (b, 1, { on, maybe, on, maybe, on, maybe, maybe, on, on, maybe, on, maybe, maybe, on, maybe, on });
        b.set ("lane1Chance", 0.55f);
        lane (b, 2, "AMP", 0.8f, 5, n1_16);
        steps (b, 2, { 1.0f, 0.0f, 1.0f, 1.0f, 0.0f });
        acts (b, 2, { on, maybe, on, on, maybe });
        b.set ("lane2Chance", 0.4f);
        lane (b, 3, "ESCORIA", 0.5f, 6, n1_8, randomSteps);
        steps (b, 3, { 0.0f, 0.6f, 0.2f, 1.0f, 0.0f, 0.4f });
        osc (b, 1, 2, 0, 0.68f, 0.3f);
        osc (b, 2, 0, 12, 0.32f);
        filter (b, 1200, 0.3f, 0.35f, 0.4f);
        env (b, 1, 1, 120, 0.1f, 60);
        env (b, 2, 1, 150, 0.2f, 80);
        heat (b, 0.25f, 0.1f, 0.25f, 6000);
      } },
    { "Machine Choir", "SEQUENCE", [] (B& b)
      {
        // A singing machine: lane 1 opens the THROAT table's vowel on eighths while lane 2 climbs a chord.
        b.set ("trig", trigLaneOne).set ("scale", minor);
        lane (b, 1, "SCAN 3", 0.8f, 8, n1_8);
        steps (b, 1, { 0.0f, 0.5f, 1.0f, 0.3f, 0.8f, 0.1f, 0.6f, 0.9f });
        lane (b, 2, "PITCH", 0.5f, 4, n1_4);
        notes (b, 2, 0.5f, { 0, 3, 7, 10 });
        b.set ("osc1Level", 0.61f).set ("osc2Level", 0);
        wave (b, 3, tThroat, 0.2f, 0, 0.85f);
        wave (b, 4, tThroat, 0.6f, 12, 0.71f);
        filter (b, 2400, 0.2f, 0.2f, 0.3f);
        env (b, 1, 10, 300, 0.6f, 200);
        env (b, 2, 15, 300, 0.6f, 200);
      } },
    { "Low Orbit", "SEQUENCE", [] (B& b)
      {
        // Eighths swinging there and back: a PENDULUM pitch lane an octave down, the filter rising and
        // falling over bars.
        b.set ("trig", trigLaneOne).set ("scale", minor);
        lane (b, 1, "PITCH", 0.5f, 6, n1_8, pendulum);
        notes (b, 1, 0.5f, { 0, 3, 7, 8, 12, 7 });
        lane (b, 2, "CUTOFF", 0.3f, 4, n1_2);
        steps (b, 2, { 0.0f, 0.5f, 1.0f, 0.5f });
        acts (b, 2, { slide, slide, slide, slide });
        osc (b, 1, 1, -12, 1.0f);
        osc (b, 2, 0, -12, 0.76f);
        filter (b, 350, 0.4f, 0.35f, 0.4f);
        env (b, 1, 1, 300, 0.1f, 150);
        env (b, 2, 1, 350, 0.3f, 200);
        space (b, hall, 0.5f, 2.5f, 0.2f);
      } },
    { "Night Freight", "SEQUENCE", [] (B& b)
      {
        // A heavy train of sixteenths: every step struck, accents from lane 2 on AMP, hot and wide.
        b.set ("trig", trigLaneOne);
        lane (b, 1, "CUTOFF", 0.2f, 4, n1_16);
        steps (b, 1, { 1.0f, 0.3f, 0.5f, 0.2f });
        lane (b, 2, "AMP", 0.6f, 8, n1_16);
        steps (b, 2, { 1.0f, 0.2f, 0.5f, 0.2f, 1.0f, 0.2f, 0.7f, 0.4f });
        osc (b, 1, 0, 0, 1.0f);
        osc (b, 2, 0, -12, 1.0f);
        b.set ("osc2Fine", 0.12f);
        wave (b, 3, tHarmonic, 1.0f, 0, 1.0f);
        wave (b, 4, tUndertone, 0.6f, -12, 1.0f);
        filter (b, 600, 0.3f, 0.45f, 0.9f);
        env (b, 1, 1, 100, 0.1f, 60);
        env (b, 2, 1, 140, 0.35f, 80);
        heat (b, 0.5f, 0, 0, 5000);
      } },
    { "Furnace Sequence", "SEQUENCE", [] (B& b)
      {
        // The HEAT itself is sequenced: lane 2 stokes the drive while lane 1 plays the line.
        b.set ("trig", trigLaneOne).set ("scale", harmonic);
        lane (b, 1, "PITCH", 0.5f, 8, n1_16);
        notes (b, 1, 0.5f, { 0, 0, 11, 12, 7, 8, 3, 2 });
        lane (b, 2, "HEAT", 0.6f, 16, n1_16);
        steps (b, 2, { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.8f, 0.6f, 0.0f, 0.3f, 0.6f, 0.9f, 0.6f, 0.3f, 0.1f, 0.0f });
        osc (b, 1, 0, 0, 0.37f);
        osc (b, 2, 3, -12, 0.29f, 0.3f);
        filter (b, 650, 0.35f, 0.4f, 0.7f);
        env (b, 1, 1, 130, 0.1f, 60);
        env (b, 2, 1, 170, 0.3f, 80);
        heat (b, 0.3f, 0, 0, 3000);
      } },
    { "Dead Station", "SEQUENCE", [] (B& b)
      {
        // Sparse blips in an empty hall: lane 1 picks steps at random and rests more than it plays.
        b.set ("trig", trigLaneOne).set ("scale", fifths);
        lane (b, 1, "PITCH", 1.0f, 12, n1_8, randomSteps);
        notes (b, 1, 1.0f, { 0, 19, 12, 7, 24, 0, 12, 19, 7, 0, 24, 12 });
        acts (b, 1, { on, rest, on, on, rest, on, rest, on, on, on, rest, on });
        osc (b, 1, 1, 12, 0.71f);
        osc (b, 2, 2, 0, 0.71f, 0.15f);
        b.set ("noise", 0.71f);
        filter (b, 2200, 0.4f, 0.2f, 0.6f);
        feedback (b, 7, 0.4f, 0.4f);
        env (b, 1, 1, 200, 0.0f, 300);
        env (b, 2, 1, 450, 0.0f, 450);
        space (b, hall, 0.85f, 5.0f, 0.5f);
      } },

    // EVOLVE (22..28)
    { "La Colada", "EVOLVE", [] (B& b)
      {
        // Molten metal poured slowly: the filter drifts over bars, lane 1 slides it further at one step a
        // bar, HEAT glows.
        lane (b, 1, "CUTOFF", 0.3f, 4, nBar);
        steps (b, 1, { 0.0f, 0.6f, 0.3f, 1.0f });
        acts (b, 1, { slide, slide, slide, slide });
        osc (b, 1, 0, 0, 0.17f);
        osc (b, 2, 3, -12, 0.14f, 0.3f);
        b.set ("osc2Fine", 0.12f);
        filter (b, 500, 0.35f, 0.15f, 0.5f);
        env (b, 1, 1500, 3000, 0.6f, 2500);
        env (b, 2, 900, 2000, 1.0f, 2800);
        heat (b, 0.35f, 0, 0, 4000);
        space (b, hall, 0.6f, 4.0f, 0.25f);
        b.lfo (0, drift, l4Bars, "CUTOFF", 0.3f);
        b.lfo (1, sine, l8Bars, "RESONANCE", 0.25f);
      } },
    { "Veta Madre", "EVOLVE", [] (B& b)
      {
        // A vein of ore in two tables: SCAN 3 and SCAN 4 move through ASH and RESO over many bars.
        b.set ("osc1Level", 0).set ("osc2Level", 0);
        wave (b, 3, tAsh, 0.2f, 0, 0.71f);
        wave (b, 4, tReso, 0.3f, -12, 0.71f);
        filter (b, 2600, 0.2f, 0.1f, 0.3f);
        env (b, 1, 2000, 3000, 0.7f, 3000);
        env (b, 2, 700, 2500, 1.0f, 3000);
        space (b, cloud, 0.7f, 6.0f, 0.3f);
        b.lfo (0, sine, l8Bars, "SCAN 3", 0.8f);
        b.lfo (1, triangle, l4Bars, "SCAN 4", 0.6f);
        b.lfo (2, drift, l2Bars, "CUTOFF", 0.15f);
      } },
    { "Slow Crucible", "EVOLVE", [] (B& b)
      {
        // Slowly heating: the ladder's resonance rises and falls over sixteen bars, the comb's damping over
        // eight.
        osc (b, 1, 0, 0, 0.73f);
        osc (b, 2, 0, 12, 0.37f);
        b.set ("osc2Fine", 0.1f);
        filter (b, 700, 0.45f, 0.2f, 0.45f);
        feedback (b, 7, 0.35f, 0.5f);
        env (b, 1, 2500, 4000, 0.5f, 3000);
        env (b, 2, 1000, 3000, 1.0f, 3000);
        b.lfo (0, triangle, l16Bars, "RESONANCE", 0.5f);
        b.lfo (1, sine, l8Bars, "FB DAMP", 0.6f);
      } },
    { "Escoria", "EVOLVE", [] (B& b)
      {
        // Slag: the sound's rate falls and recovers as an LFO works the ESCORIA.
        osc (b, 1, 0, 0, 0.3f);
        osc (b, 2, 3, -12, 0.27f, 0.3f);
        wave (b, 3, tHarmonic, 0.8f, 12, 0.18f);
        b.set ("wave4Level", 0);
        filter (b, 1800, 0.3f, 0.2f, 0.6f);
        env (b, 1, 800, 2500, 0.6f, 2000);
        env (b, 2, 600, 2000, 1.0f, 2200);
        heat (b, 0.5f, 0.3f, 0.1f, 6000);
        b.lfo (0, triangle, l4Bars, "ESCORIA", 0.7f);
        b.lfo (1, drift, l2Bars, "BITS", 0.3f);
      } },
    { "Tidal Iron", "EVOLVE", [] (B& b)
      {
        // Metal in a slow tide: the filter and its SPLIT swell and ebb on long sines, the comb rings.
        osc (b, 1, 3, 0, 0.64f, 0.4f);
        osc (b, 2, 0, -12, 0.64f);
        filter (b, 1300, 0.35f, 0.15f, 0.7f);
        feedback (b, 12, 0.45f, 0.35f);
        env (b, 1, 1500, 3000, 0.6f, 2500);
        env (b, 2, 1200, 2500, 1.0f, 2800);
        space (b, plate, 0.6f, 4.0f, 0.25f);
        b.lfo (0, sine, l4Bars, "CUTOFF", 0.3f);
        b.lfo (1, sine, l8Bars, "SPLIT", 0.6f);
        wave (b, 3, tHollow, 0.6f, 0, 0.54f);
        b.set ("wave4Level", 0);
      } },
    { "Monolith Shift", "EVOLVE", [] (B& b)
      {
        // Lane 1 lifts OSC 2 by a fifth on the third of five one-bar steps.
        b.dest ("lane1Dest", "OSC 2 PITCH").set ("lane1Amount", 1).set ("lane1Length", 5).set ("lane1Rate", 12);
        b.set ("l1v3", 7.0f / 24.0f);
        b.set ("osc2Pitch", -12);
        b.set ("cutoff", 450).set ("resonance", 0.45f).set ("filterDrive", 0.6f).set ("envAmount", 0.1f);
        b.set ("fbOn", 1).set ("fbAmount", 0.3f).set ("fbDamp", 0.85f);
        b.set ("env2Attack", 600).set ("env2Decay", 2000).set ("env2Sustain", 1).set ("env2Release", 2500);
        b.set ("unison", 2).set ("detune", 0.3f);
        b.set ("spaceOn", 1).set ("spaceSize", 0.8f).set ("spaceDecay", 10);
        b.lfo (0, 6, 9, "CUTOFF", 0.35f);     // DRIFT over 4 bars
        b.lfo (1, 6, 10, "FEEDBACK", 0.4f);   // DRIFT over 8 bars
        b.lfo (2, 6, 8, "SPLIT", 0.5f);       // DRIFT over 2 bars
      } },
    { "Ore Drift", "EVOLVE", [] (B& b)
      {
        // Two saws drifting apart and back, the pulse widening, ENV 3 opening the table over seconds.
        osc (b, 1, 0, 0, 0.58f);
        osc (b, 2, 2.3f, 0, 0.53f, 0.3f);
        wave (b, 3, tHarmonic, 0.0f, -12, 0.37f);
        b.set ("wave4Level", 0);
        b.set ("env3On", 1).dest ("env3Dest", "SCAN 3").set ("env3Amount", 0.8f);
        env (b, 3, 4000, 5000, 0.6f, 3000);
        filter (b, 1300, 0.2f, 0.15f, 0.3f);
        env (b, 1, 1200, 3000, 0.6f, 2500);
        env (b, 2, 1000, 2500, 1.0f, 2500);
        b.lfo (0, drift, l2Bars, "OSC 2 FINE", 0.4f);
        b.lfo (1, drift, l4Bars, "PW 2", 0.5f);
      } },

    // DRONE (29..34)
    { "Cave Hum", "DRONE", [] (B& b)
      {
        // A dark hum in a big, wet cave: triangles under a low filter that drifts and follows the key, so
        // that a high note hums as a low one does, a long hall behind.
        osc (b, 1, 1, 0, 1.0f);
        osc (b, 2, 0.6f, -12, 1.0f);
        filter (b, 220, 0.3f, 0.1f, 0.4f);
        b.set ("keyTrack", 1);
        env (b, 1, 2000, 3000, 0.6f, 3000);
        env (b, 2, 1000, 3000, 1.0f, 3500);
        space (b, hall, 0.9f, 9.0f, 0.35f);
        b.lfo (0, drift, l4Bars, "CUTOFF", 0.2f);
      } },
    { "Mercury Floor", "DRONE", [] (B& b)
      {
        // A floor of liquid metal: the RESO table and a triangle under a comb whose damping runs like mercury.
        b.set ("osc1Level", 0.51f);
        osc (b, 2, 1, 12, 0.39f);
        wave (b, 3, tReso, 0.5f, 0, 0.51f);
        wave (b, 4, tReso, 0.2f, -12, 0.51f);
        filter (b, 2500, 0.25f, 0.1f, 0.6f);
        feedback (b, 19, 0.65f, 0.3f);
        env (b, 1, 2000, 3000, 0.6f, 3000);
        env (b, 2, 1000, 3000, 1.0f, 3500);
        space (b, plate, 0.7f, 6.0f, 0.3f);
        b.lfo (0, drift, l2Bars, "FB DAMP", 0.6f);
        b.lfo (1, sine, l4Bars, "SCAN 3", 0.4f);
      } },
    { "Fjord Wall", "DRONE", [] (B& b)
      {
        // A wall of sound between cliffs: four detuned voices on every key, saws under a long hall.
        b.set ("unison", 4).set ("detune", 0.5f);
        osc (b, 1, 0, 0, 0.8f);
        osc (b, 2, 0, -12, 0.8f);
        filter (b, 900, 0.2f, 0.1f, 0.35f);
        env (b, 1, 2500, 3000, 0.6f, 3000);
        env (b, 2, 1200, 3000, 1.0f, 4000);
        space (b, hall, 1.0f, 12.0f, 0.35f);
        b.lfo (0, triangle, l8Bars, "DETUNE", 0.4f);
        b.lfo (1, drift, l4Bars, "CUTOFF", 0.2f);
      } },
    { "Deep Sea Green", "DRONE", [] (B& b)
      {
        // Far down and muffled: soft triangles and the HOLLOW table under a low, slowly breathing filter.
        osc (b, 1, 1, 0, 0.28f);
        b.set ("osc2Level", 0);
        wave (b, 4, tHollow, 0.2f, -12, 0.28f);
        b.set ("wave3Level", 0);
        filter (b, 320, 0.35f, 0.05f, 0.2f);
        env (b, 1, 3000, 3000, 0.6f, 3000);
        env (b, 2, 1200, 3000, 1.0f, 4000);
        space (b, cloud, 0.8f, 10.0f, 0.4f);
        b.lfo (0, sine, l8Bars, "CUTOFF", 0.25f);
        b.lfo (1, drift, l4Bars, "RESONANCE", 0.3f);
      } },
    { "Shaft", "DRONE", [] (B& b)
      {
        // Wind howling down a mine shaft, one voice: noise and saws into a whistling 2 POLE filter and a
        // comb a fifth up.
        osc (b, 1, 0, 0, 0.8f);
        osc (b, 2, 0, -12, 0.8f);
        b.set ("noise", 0.8f);
        b.set ("poles", twoPole);
        filter (b, 1500, 0.6f, 0.1f, 0.9f);
        feedback (b, 7, 0.8f, 0.4f);
        env (b, 1, 1500, 3000, 0.6f, 2500);
        env (b, 2, 1200, 3000, 1.0f, 3500);
        b.lfo (0, drift, l2Bars, "CUTOFF", 0.25f);
        b.set ("voiceMode", mono);
      } },
    { "Low Generator", "DRONE", [] (B& b)
      {
        // A generator in the basement: a hot, narrow pulse and its harmonics, the width slowly wandering.
        osc (b, 1, 2, 0, 0.21f, 0.15f);
        osc (b, 2, 3, -12, 0.21f, 0.3f);
        filter (b, 700, 0.3f, 0.1f, 0.8f);
        heat (b, 0.6f, 0, 0, 2500);
        env (b, 1, 800, 3000, 0.6f, 2500);
        env (b, 2, 600, 3000, 1.0f, 3000);
        b.lfo (0, drift, l2Bars, "PW 1", 0.5f);
        b.lfo (1, sine, l4Bars, "PW 2", 0.3f);
      } },

    // PAD (35..42)
    { "Ceniza Poly", "PAD", [] (B& b)
      {
        // Ash-grey poly: two detuned saws, a slow attack and a filter drifting over bars.
        osc (b, 1, 0, 0, 0.48f);
        osc (b, 2, 0, 0, 0.48f);
        b.set ("osc2Fine", 0.16f);
        filter (b, 1100, 0.2f, 0.2f, 0.3f);
        env (b, 1, 600, 2000, 0.5f, 1500);
        env (b, 2, 450, 1500, 0.9f, 1600);
        space (b, hall, 0.6f, 3.5f, 0.25f);
        b.lfo (0, drift, l2Bars, "CUTOFF", 0.15f);
      } },
    { "Frozen Ladder", "PAD", [] (B& b)
      {
        // The ladder filter almost singing under cold triangles; its cutoff climbs slowly, rung by rung.
        osc (b, 1, 1, 0, 0.86f);
        osc (b, 2, 1, 12, 0.5f);
        filter (b, 900, 0.68f, 0.15f, 0.3f);
        env (b, 1, 900, 2500, 0.5f, 1800);
        env (b, 2, 700, 2000, 0.9f, 1800);
        space (b, plate, 0.7f, 4.0f, 0.3f);
        b.lfo (0, triangle, l4Bars, "CUTOFF", 0.2f);
      } },
    { "Hollow Snow", "PAD", [] (B& b)
      {
        // The HOLLOW table with a fall of noise, soft and wide under a plate.
        b.set ("osc1Level", 0).set ("osc2Level", 0);
        wave (b, 3, tHollow, 0.5f, 0, 0.4f);
        wave (b, 4, tHollow, 0.8f, 12, 0.23f);
        b.set ("wave4Fine", 0.1f).set ("noise", 0.07f);
        filter (b, 2500, 0.15f, 0.1f, 0.2f);
        env (b, 1, 800, 2000, 0.6f, 2000);
        env (b, 2, 700, 2000, 0.9f, 2200);
        space (b, plate, 0.8f, 5.0f, 0.35f);
        b.lfo (0, triangle, l4Bars, "SCAN 3", 0.4f);
      } },
    { "Choir of Rust", "PAD", [] (B& b)
      {
        // A choir from the THROAT table, its vowel moving on a slow LFO, worn and slightly out of tune.
        b.set ("osc1Level", 0.2f).set ("osc2Level", 0).set ("slop", 0.7f);
        wave (b, 3, tThroat, 0.4f, 0, 0.61f);
        wave (b, 4, tThroat, 0.7f, 0, 0.5f);
        b.set ("wave4Pitch", 0).set ("wave4Fine", 0.12f);
        filter (b, 3000, 0.2f, 0.1f, 0.2f);
        env (b, 1, 900, 2000, 0.6f, 2000);
        env (b, 2, 800, 2000, 0.9f, 2200);
        space (b, hall, 0.7f, 4.0f, 0.3f);
        b.lfo (0, sine, l2Bars, "SCAN 3", 0.5f);
        b.lfo (1, sine, l4Bars, "SCAN 4", 0.4f);
      } },
    { "Grey Hall", "PAD", [] (B& b)
      {
        // Soft saws, low and dark, sent deep into a large hall.
        osc (b, 1, 0.3f, 0, 0.59f);
        osc (b, 2, 0.3f, -12, 0.51f);
        b.set ("osc2Fine", 0.1f);
        filter (b, 700, 0.15f, 0.15f, 0.2f);
        env (b, 1, 1000, 2000, 0.6f, 2000);
        env (b, 2, 800, 2000, 0.9f, 2500);
        space (b, hall, 0.95f, 8.0f, 0.55f);
      } },
    { "Split Horizon", "PAD", [] (B& b)
      {
        // The two filters a long way apart: the SPLIT opens one side dark, the other bright, and an LFO
        // swings the horizon.
        b.set ("split", 1.6f);
        osc (b, 1, 0, 0, 0.49f);
        osc (b, 2, 2.5f, 0, 0.44f, 0.4f);
        b.set ("osc2Fine", 0.12f);
        filter (b, 700, 0.3f, 0.15f, 0.3f);
        env (b, 1, 700, 2000, 0.6f, 1800);
        env (b, 2, 600, 2000, 0.9f, 1800);
        space (b, hall, 0.6f, 3.0f, 0.25f);
        b.lfo (0, sine, l2Bars, "SPLIT", 0.6f);
      } },
    { "Poly Cave", "PAD", [] (B& b)
      {
        // A dark poly chord in a cloud of reverb, its comb adding the cave's ring.
        osc (b, 1, 0, 0, 0.43f);
        osc (b, 2, 1, -12, 0.38f);
        filter (b, 500, 0.3f, 0.25f, 0.35f);
        feedback (b, -12, 0.3f, 0.7f);
        env (b, 1, 400, 2000, 0.5f, 1600);
        env (b, 2, 350, 1500, 0.9f, 1800);
        space (b, cloud, 0.8f, 6.0f, 0.35f);
      } },
    { "Moving Chords", "PAD", [] (B& b)
      {
        // The held chord walks through the scale: lane 1 shifts it a step each half bar.
        b.set ("scale", minor);
        lane (b, 1, "PITCH", 0.5f, 4, n1_2);
        notes (b, 1, 0.5f, { 0, 5, 3, 7 });
        osc (b, 1, 0, 0, 0.35f);
        osc (b, 2, 2, 0, 0.27f, 0.35f);
        b.set ("osc2Fine", 0.1f);
        filter (b, 1200, 0.2f, 0.2f, 0.3f);
        env (b, 1, 300, 2000, 0.5f, 1500);
        env (b, 2, 400, 1500, 0.9f, 1600);
        space (b, hall, 0.5f, 3.0f, 0.25f);
      } },

    // LEAD (43..46)
    { "Sync Wire", "LEAD", [] (B& b)
      {
        // A tearing sync lead: OSC 2 hard-synced to OSC 1, ENV 3 sweeping its pitch down on every key.
        b.set ("sync", 1);
        osc (b, 1, 0, 0, 0);
        osc (b, 2, 0, 12, 0.47f);
        b.set ("env3On", 1).dest ("env3Dest", "OSC 2 PITCH").set ("env3Amount", 0.5f);
        env (b, 3, 1, 400, 0.25f, 300);
        filter (b, 2500, 0.25f, 0.3f, 0.7f);
        env (b, 1, 1, 500, 0.5f, 250);
        env (b, 2, 2, 600, 0.9f, 250);
        b.set ("glide", 30);
        heat (b, 0.35f, 0, 0, 7000);
      } },
    { "Mono Steel", "LEAD", [] (B& b)
      {
        // Cold and hard: saw plus pulse, a bright resonant ladder and a short push of the filter envelope.
        osc (b, 1, 3, 0, 0.76f, 0.3f);
        osc (b, 2, 0, 12, 0.76f);
        b.set ("osc2Fine", 0.05f);
        filter (b, 2200, 0.3f, 0.3f, 0.8f);
        env (b, 1, 1, 300, 0.4f, 200);
        env (b, 2, 1, 500, 0.9f, 200);
        b.set ("glide", 20);
      } },
    { "Needle", "LEAD", [] (B& b)
      {
        // A very narrow pulse an octave up, thin and piercing, with a slow glide between notes.
        osc (b, 1, 2, 12, 0.49f, 0.07f);
        b.set ("osc2Level", 0);
        filter (b, 5000, 0.3f, 0.1f, 0.2f);
        env (b, 1, 1, 400, 0.6f, 250);
        env (b, 2, 5, 500, 0.9f, 250);
        b.set ("glide", 60);
      } },
    { "Wire in the Snow", "LEAD", [] (B& b)
      {
        // A soft, legato lead that slides between keys, echoing into the distance.
        b.set ("voiceMode", legato).set ("glide", 160);
        osc (b, 1, 1, 0, 0.74f);
        osc (b, 2, 0.5f, 12, 0.4f);
        filter (b, 1800, 0.25f, 0.2f, 0.3f);
        env (b, 1, 30, 600, 0.5f, 400);
        env (b, 2, 25, 600, 0.9f, 500);
        echo (b, tape, n1_8D, 0.4f, 0.3f);
        space (b, hall, 0.6f, 3.0f, 0.2f);
      } },

    // PERC (47..51)
    { "Iron Kick", "PERC", [] (B& b)
      {
        // A hard kick: a triangle dropping two octaves in forty milliseconds into a low G, driven hot.
        osc (b, 1, 1, -17, 0.63f);
        b.set ("osc2Level", 0).set ("keyTrack", 0).set ("slop", 0);
        filter (b, 260, 0.2f, 0.3f, 0.85f);
        env (b, 1, 0.5f, 60, 0.0f, 60);
        env (b, 2, 0.5f, 320, 0.0f, 120);
        b.set ("env3On", 1).dest ("env3Dest", "PITCH").set ("env3Amount", 1.0f);
        env (b, 3, 0.5f, 40, 0.0f, 40);
        heat (b, 0.45f, 0, 0, 5000);
      } },
    { "Cave Snare", "PERC", [] (B& b)
      {
        // A snare in a cave: noise and a short tonal body, a small room ringing after it.
        osc (b, 1, 1, 7, 0.45f);
        b.set ("osc2Level", 0).set ("noise", 0.7f).set ("keyTrack", 0);
        filter (b, 8000, 0.2f, 0.2f, 0.7f);
        env (b, 1, 0.5f, 80, 0.0f, 80);
        env (b, 2, 0.5f, 400, 0.0f, 250);
        b.set ("env3On", 1).dest ("env3Dest", "OSC 1 PITCH").set ("env3Amount", 0.3f);
        env (b, 3, 0.5f, 30, 0.0f, 30);
        space (b, room, 0.5f, 1.2f, 0.45f);
        b.set ("velocity", 0.1f);
      } },
    { "Hat Machine", "PERC", [] (B& b)
      {
        // A drum machine's metal hat: two detuned squares far up and noise, above a steep HIGH PASS, gone
        // within a tenth of a second, every hit as hard as the last.
        osc (b, 1, 2, 24, 0.51f);
        osc (b, 2, 2, 24, 0.51f);
        b.set ("osc2Fine", 0.43f).set ("noise", 0.51f).set ("highPass", 2000).set ("keyTrack", 0);
        filter (b, 12000, 0.25f, 0.0f, 0.2f);
        env (b, 2, 2, 200, 0.0f, 100);
        b.set ("velocity", 0);
      } },
    { "Mine Rim", "PERC", [] (B& b)
      {
        // A rim knocked in a tunnel: a high, hollow click with a ring from the comb and a short room.
        osc (b, 1, 1, 19, 0.38f);
        osc (b, 2, 2, 24, 0.026f, 0.3f);
        b.set ("noise", 0.38f).set ("poles", twoPole).set ("highPass", 300).set ("keyTrack", 0);
        filter (b, 1800, 0.55f, 0.2f, 0.3f);
        feedback (b, 17, 0.94f, 0.25f);
        env (b, 1, 0.5f, 40, 0.0f, 40);
        env (b, 2, 1.5f, 220, 0.0f, 120);
        space (b, room, 0.3f, 0.8f, 0.25f);
        b.set ("velocity", 0.1f);
      } },
    { "Tom Shaft", "PERC", [] (B& b)
      {
        // A low tom falling in pitch, its boom carried down a long shaft.
        osc (b, 1, 1, -5, 0.73f);
        b.set ("osc2Level", 0).set ("noise", 0.18f).set ("keyTrack", 0);
        filter (b, 900, 0.2f, 0.2f, 0.7f);
        env (b, 1, 0.5f, 100, 0.0f, 100);
        env (b, 2, 0.5f, 750, 0.0f, 200);
        b.set ("env3On", 1).dest ("env3Dest", "PITCH").set ("env3Amount", 0.25f);
        env (b, 3, 0.5f, 140, 0.0f, 100);
        space (b, hall, 0.8f, 3.0f, 0.4f);
        b.set ("velocity", 0.1f);
      } },

    // TEXTURE (52..56)
    { "Static Field", "TEXTURE", [] (B& b)
      {
        // A field of static: noise and a buried tone broken up by ESCORIA and BITS, the crackle jumping at
        // random.
        b.set ("osc1Level", 0.14f).set ("osc2Level", 0).set ("noise", 0.41f);
        filter (b, 5000, 0.2f, 0.1f, 0.3f);
        env (b, 2, 200, 1000, 0.9f, 800);
        heat (b, 0.3f, 0.35f, 0.4f, 8000);
        b.lfo (0, randomLevels, l1_16, "ESCORIA", 0.6f);
      } },
    { "Broken Radio", "TEXTURE", [] (B& b)
      {
        // A radio between stations: a narrow band of sound, the tuning wandering by a lane, noise and a
        // rough rate.
        lane (b, 1, "CUTOFF", 0.25f, 7, n1_8, randomSteps);
        steps (b, 1, { 0.0f, 0.7f, 0.3f, 1.0f, 0.5f, 0.2f, 0.8f });
        acts (b, 1, { slide, slide, slide, slide, slide, slide, slide });
        osc (b, 1, 2, 0, 0.16f, 0.3f);
        osc (b, 2, 0, 7, 0.13f);
        b.set ("noise", 0.12f).set ("highPass", 700).set ("poles", twoPole);
        filter (b, 1800, 0.6f, 0.1f, 0.6f);
        env (b, 2, 100, 1000, 0.9f, 600);
        heat (b, 0.5f, 0.2f, 0.15f, 4000);
        b.lfo (0, drift, l1_2, "OSC 2 FINE", 0.8f);
      } },
    { "Wind in the Shaft", "TEXTURE", [] (B& b)
      {
        // Wind through a shaft: only noise, through a resonant filter that drifts like gusts, in a long hall.
        b.set ("osc1Level", 0).set ("osc2Level", 0).set ("noise", 0.4f).set ("keyTrack", 0.2f);
        filter (b, 900, 0.7f, 0.0f, 0.3f);
        env (b, 2, 400, 1000, 0.9f, 1500);
        space (b, hall, 0.8f, 5.0f, 0.35f);
        b.lfo (0, drift, l1_2, "CUTOFF", 0.35f);
      } },
    { "Ember Swarm", "TEXTURE", [] (B& b)
      {
        // A swarm of embers: lanes in thirty-seconds grain the sound on AMP and throw the pitch at random,
        // MAYBE steps thinning it.
        b.set ("scale", freeScale);
        lane (b, 1, "AMP", 1.0f, 12, n1_32);
        steps (b, 1, { 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1 });
        acts (b, 1, { on, maybe, on, maybe, maybe, on, maybe, on, on, maybe, maybe, on });
        b.set ("lane1Chance", 0.5f);
        lane (b, 2, "PITCH", 1.0f, 9, n1_32, randomSteps);
        steps (b, 2, { 0.5f, 0.8f, 0.1f, 0.95f, 0.3f, 0.65f, 0.2f, 0.75f, 0.4f });
        osc (b, 1, 2, 12, 0.36f, 0.35f);
        b.set ("osc2Level", 0).set ("noise", 0.51f);
        filter (b, 3000, 0.3f, 0.1f, 0.3f);
        feedback (b, 7, 0.45f, 0.4f);
        env (b, 2, 50, 1000, 0.9f, 800);
        space (b, cloud, 0.6f, 4.0f, 0.3f);
      } },
    { "Steps of Ash", "TEXTURE", [] (B& b)
      {
        // The STEPS and ASH tables stepped by the lanes: SCAN 3 in eighths, SCAN 4 in dotted eighths, grit
        // from BITS.
        lane (b, 1, "SCAN 3", 1.0f, 8, n1_8);
        steps (b, 1, { 0.0f, 0.6f, 0.2f, 1.0f, 0.4f, 0.8f, 0.1f, 0.5f });
        lane (b, 2, "SCAN 4", 1.0f, 5, n1_8D);
        steps (b, 2, { 1.0f, 0.3f, 0.7f, 0.0f, 0.5f });
        b.set ("osc1Level", 0).set ("osc2Level", 0).set ("noise", 0.058f);
        wave (b, 3, tSteps, 0.0f, 0, 0.34f);
        wave (b, 4, tAsh, 0.5f, -12, 0.34f);
        filter (b, 3500, 0.2f, 0.1f, 0.3f);
        env (b, 2, 100, 1000, 0.9f, 800);
        heat (b, 0.3f, 0.05f, 0.4f, 7000);
      } },

    // BASS (57..64)
    { "Two Cables", "BASS", [] (B& b)
      {
        // Two saws pulled apart in tune, side by side on the two filters.
        osc (b, 1, 0, 0, 0.8f);
        osc (b, 2, 0, -12, 0.8f);
        b.set ("osc2Fine", 0.22f);
        b.set ("poles", twoPole);
        filter (b, 380, 0.25f, 0.3f, 0.4f);
        env (b, 1, 2, 500, 0.35f, 200);
        env (b, 2, 2, 700, 0.85f, 200);
      } },
    { "Iron Drop", "BASS", [] (B& b)
      {
        // Every key falls an octave into place, a comb on the note ringing metallic in the body.
        osc (b, 1, 3, 0, 0.95f, 0.3f);
        osc (b, 2, 0, -12, 0.95f);
        filter (b, 1000, 0.3f, 0.35f, 0.8f);
        env (b, 1, 1, 300, 0.2f, 150);
        env (b, 2, 1, 600, 0.9f, 150);
        b.set ("env3On", 1).dest ("env3Dest", "PITCH").set ("env3Amount", 0.5f);
        env (b, 3, 0.5f, 140, 0, 100);
        feedback (b, 0, 0.45f, 0.55f);
      } },
    { "Plucked Wire", "BASS", [] (B& b)
      {
        // A plucked string of a bass: the comb rings at the note and the level falls away to half.
        osc (b, 1, 2, 0, 0.53f, 0.2f);
        osc (b, 2, 0, -12, 0.46f);
        filter (b, 1300, 0.2f, 0.45f, 0.35f);
        b.set ("keyTrack", 1);
        env (b, 1, 1, 220, 0.1f, 160);
        env (b, 2, 3, 500, 0.5f, 180);
        feedback (b, 0, 0.35f, 0.45f);
      } },
    { "Gravel", "BASS", [] (B& b)
      {
        // Grit: hot drive, a little ESCORIA and noise in a 2 POLE filter.
        osc (b, 1, 0, 0, 0.95f);
        osc (b, 2, 3, -12, 0.95f, 0.3f);
        b.set ("noise", 0.95f).set ("poles", twoPole);
        filter (b, 450, 0.35f, 0.35f, 0.9f);
        env (b, 1, 1, 350, 0.3f, 150);
        env (b, 2, 1, 600, 0.85f, 150);
        heat (b, 0.8f, 0.22f, 0, 5000);
      } },
    { "Fifth Below", "BASS", [] (B& b)
      {
        // The key and a fifth below it, both saws: a wide, open root.
        osc (b, 1, 0, 0, 0.95f);
        osc (b, 2, 0, -7, 0.95f);
        b.set ("osc2Fine", 0.03f);
        filter (b, 500, 0.25f, 0.35f, 0.8f);
        env (b, 1, 1, 400, 0.3f, 200);
        env (b, 2, 1, 700, 0.85f, 200);
      } },
    { "Hollow Tube", "BASS", [] (B& b)
      {
        // Odd harmonics only: the HOLLOW table an octave apart, round and woody.
        b.set ("osc1Level", 0).set ("osc2Level", 0);
        wave (b, 3, tHollow, 0.15f, 0, 0.59f);
        wave (b, 4, tHollow, 0.0f, -12, 0.62f);
        b.set ("poles", twoPole);
        filter (b, 650, 0.15f, 0.25f, 0.3f);
        env (b, 1, 2, 400, 0.4f, 200);
        env (b, 2, 3, 700, 0.85f, 200);
      } },
    { "Wet Clay", "BASS", [] (B& b)
      {
        // A soft, slurping bass: the resonant filter opens a little late, and the keys slide.
        osc (b, 1, 1.5f, 0, 0.7f, 0.4f);
        osc (b, 2, 1, -12, 0.54f);
        filter (b, 170, 0.55f, 0.4f, 0.35f);
        env (b, 1, 35, 320, 0.15f, 200);
        env (b, 2, 4, 600, 0.8f, 180);
        b.set ("glide", 80);
      } },
    { "Bit Mud", "BASS", [] (B& b)
      {
        // A dark bass crushed to a few BITS.
        osc (b, 1, 0, -12, 0.95f);
        osc (b, 2, 2, 0, 0.57f);
        filter (b, 280, 0.25f, 0.4f, 0.5f);
        env (b, 1, 1, 350, 0.3f, 150);
        env (b, 2, 1, 600, 0.85f, 150);
        heat (b, 0.3f, 0.08f, 0.72f, 6000);
      } },

    // LEAD (65..70)
    { "Throat Lead", "LEAD", [] (B& b)
      {
        // A talking lead: ENV 3 opens the THROAT table's mouth on every note.
        b.set ("osc1Level", 0.22f).set ("osc2Level", 0);
        wave (b, 3, tThroat, 0.0f, 0, 0.58f);
        wave (b, 4, tThroat, 0.3f, -12, 0.28f);
        b.set ("wave4Pitch", -12);
        b.set ("env3On", 1).dest ("env3Dest", "SCAN 3").set ("env3Amount", 0.9f);
        env (b, 3, 120, 500, 0.4f, 300);
        filter (b, 3500, 0.2f, 0.1f, 0.3f);
        env (b, 1, 5, 500, 0.6f, 250);
        env (b, 2, 10, 500, 0.9f, 250);
        b.set ("glide", 50);
      } },
    { "Ring Lead", "LEAD", [] (B& b)
      {
        // A bell-toned lead from two tables RING-modulated a fifth apart.
        b.set ("osc1Level", 0.76f).set ("osc2Level", 0);
        wave (b, 3, tHarmonic, 0.5f, 0, 0.76f);
        wave (b, 4, tHarmonic, 0.1f, 7, 0.76f);
        b.set ("ring", 0.7f);
        filter (b, 3000, 0.2f, 0.15f, 0.3f);
        env (b, 1, 1, 500, 0.5f, 300);
        env (b, 2, 2, 700, 0.8f, 350);
        b.set ("glide", 25);
      } },
    { "Glide Choir", "LEAD", [] (B& b)
      {
        // Three voices on every key gliding slowly between notes: a choir that slides.
        b.set ("voiceMode", unisonMode).set ("unison", 3).set ("detune", 0.3f).set ("glide", 250);
        b.set ("osc1Level", 0.34f).set ("osc2Level", 0);
        wave (b, 3, tThroat, 0.55f, 0, 0.61f);
        b.set ("wave4Level", 0);
        filter (b, 2500, 0.2f, 0.1f, 0.25f);
        env (b, 1, 60, 600, 0.6f, 400);
        env (b, 2, 60, 600, 0.9f, 450);
        space (b, hall, 0.5f, 2.5f, 0.2f);
      } },
    { "Bit Whistle", "LEAD", [] (B& b)
      {
        // A whistle an octave up crushed into a few BITS: a pure tone turned to steps.
        osc (b, 1, 1, 12, 0.39f);
        b.set ("osc2Level", 0);
        filter (b, 4000, 0.1f, 0.0f, 0.2f);
        env (b, 2, 8, 500, 0.9f, 250);
        heat (b, 0.2f, 0.05f, 0.62f, 9000);
        b.set ("glide", 40);
      } },
    { "Feedback Scream", "LEAD", [] (B& b)
      {
        // The FEEDBACK comb pushed to screaming an octave above the key, through a hot ladder.
        osc (b, 1, 0, 0, 0.36f);
        osc (b, 2, 3, 0, 0.29f, 0.3f);
        filter (b, 2200, 0.45f, 0.2f, 0.9f);
        feedback (b, 12, 0.92f, 0.15f);
        env (b, 1, 1, 600, 0.6f, 250);
        env (b, 2, 3, 600, 0.95f, 250);
        heat (b, 0.7f, 0, 0, 6000);
        b.set ("glide", 35);
      } },
    { "Square Mono", "LEAD", [] (B& b)
      {
        // The plain square lead: a square and a square an octave down, a touch of glide.
        osc (b, 1, 2, 0, 0.59f);
        osc (b, 2, 2, -12, 0.32f);
        b.set ("osc2Fine", 0.04f);
        filter (b, 2000, 0.2f, 0.3f, 0.3f);
        env (b, 1, 1, 400, 0.5f, 200);
        env (b, 2, 2, 500, 0.9f, 200);
        b.set ("glide", 30);
      } },

    // PLUCK (71..78)
    { "Felt Pluck", "PLUCK", [] (B& b)
      {
        // A felt hammer on a soft string: a square and a triangle under a low filter, a short fall and no
        // sustain.
        osc (b, 1, 2, 0, 0.69f);
        osc (b, 2, 0.7f, 12, 0.37f);
        filter (b, 500, 0.15f, 0.35f, 0.2f);
        env (b, 1, 1, 250, 0.0f, 250);
        env (b, 2, 2, 550, 0.0f, 400);
      } },
    { "Wire Pluck", "PLUCK", [] (B& b)
      {
        // A bright, ringing wire: the comb tuned to the note carries the pluck after the pulse has gone.
        osc (b, 1, 2, 0, 0.15f);
        b.set ("osc2Level", 0).set ("noise", 0.09f);
        filter (b, 3500, 0.15f, 0.3f, 0.2f);
        feedback (b, 0, 0.88f, 0.25f);
        env (b, 1, 1, 300, 0.0f, 250);
        env (b, 2, 1, 700, 0.0f, 500);
      } },
    { "Wood Pluck", "PLUCK", [] (B& b)
      {
        // A marimba-like knock: the RESO table's low peak and a square, a quick hollow decay.
        b.set ("osc2Level", 0);
        osc (b, 1, 2, 0, 0.46f);
        wave (b, 3, tReso, 0.1f, 0, 0.47f);
        wave (b, 4, tHollow, 0.0f, 12, 0.18f);
        filter (b, 1500, 0.2f, 0.3f, 0.2f);
        env (b, 1, 1, 150, 0.0f, 150);
        env (b, 2, 1, 320, 0.0f, 300);
      } },
    { "Muted Keys", "PLUCK", [] (B& b)
      {
        // Keys damped by a palm: a square and a saw, dark, the filter barely opening, very short.
        osc (b, 1, 2, 0, 1.0f);
        osc (b, 2, 0, 0, 0.91f);
        b.set ("osc2Fine", 0.08f);
        filter (b, 400, 0.2f, 0.3f, 0.3f);
        env (b, 1, 1, 120, 0.0f, 100);
        env (b, 2, 1, 200, 0.0f, 120);
      } },
    { "Pluck Echo", "PLUCK", [] (B& b)
      {
        // A short, bright pluck thrown into a dotted-eighth tape echo.
        osc (b, 1, 0, 0, 0.76f);
        osc (b, 2, 2, 12, 0.71f, 0.3f);
        filter (b, 900, 0.3f, 0.45f, 0.3f);
        env (b, 1, 1, 180, 0.0f, 150);
        env (b, 2, 1, 300, 0.0f, 250);
        echo (b, tape, n1_8D, 0.2f, 0.6f);
      } },
    { "Reso Pluck", "PLUCK", [] (B& b)
      {
        // A resonant ladder snapped shut by a fast filter envelope: the classic squelch.
        osc (b, 1, 2, 0, 0.56f);
        b.set ("osc2Level", 0);
        filter (b, 250, 0.78f, 0.55f, 0.3f);
        env (b, 1, 1, 200, 0.0f, 150);
        env (b, 2, 1, 350, 0.0f, 250);
        b.set ("velocity", 1);
      } },
    { "Poly Stab", "PLUCK", [] (B& b)
      {
        // A short, detuned stab: two voices on every key, squares, gone in a quarter of a second.
        b.set ("unison", 2).set ("detune", 0.35f);
        osc (b, 1, 2, 0, 0.53f);
        osc (b, 2, 2, 0, 0.53f);
        b.set ("osc2Fine", 0.15f);
        filter (b, 2500, 0.25f, 0.45f, 0.8f);
        env (b, 1, 1, 180, 0.0f, 150);
        env (b, 2, 1, 420, 0.0f, 220);
        b.set ("velocity", 1);
      } },
    { "Rubber Pluck", "PLUCK", [] (B& b)
      {
        // A pluck that bounces: a pulse through a resonant 2 POLE filter, the keys bending up into place.
        osc (b, 1, 2, 0, 0.64f);
        b.set ("osc2Level", 0).set ("poles", twoPole);
        filter (b, 350, 0.6f, 0.45f, 0.3f);
        env (b, 1, 1, 160, 0.0f, 120);
        env (b, 2, 1, 300, 0.0f, 200);
        b.set ("env3On", 1).dest ("env3Dest", "PITCH").set ("env3Amount", -0.06f);
        env (b, 3, 0.5f, 60, 0.0f, 60);
      } },

    // PAD (79..86)
    { "Steps Pad", "PAD", [] (B& b)
      {
        // The STEPS table under a stepped filter: lane 1 moves the cutoff in eighths without slides.
        lane (b, 1, "CUTOFF", 0.3f, 8, n1_8);
        steps (b, 1, { 0.0f, 0.5f, 0.25f, 0.75f, 0.125f, 1.0f, 0.375f, 0.625f });
        b.set ("osc1Level", 0.15f).set ("osc2Level", 0);
        wave (b, 3, tSteps, 0.4f, 0, 0.3f);
        wave (b, 4, tSteps, 0.9f, -12, 0.2f);
        filter (b, 800, 0.3f, 0.15f, 0.25f);
        env (b, 1, 500, 2000, 0.5f, 1500);
        env (b, 2, 400, 1500, 0.9f, 1800);
        space (b, room, 0.6f, 2.0f, 0.25f);
      } },
    { "Ash Pad", "PAD", [] (B& b)
      {
        // The ASH table's scattered harmonics, drifting through its frames.
        b.set ("osc1Level", 0).set ("osc2Level", 0);
        wave (b, 3, tAsh, 0.3f, 0, 0.72f);
        wave (b, 4, tAsh, 0.6f, -12, 0.58f);
        b.set ("wave4Fine", 0.08f);
        filter (b, 2000, 0.15f, 0.1f, 0.2f);
        env (b, 1, 900, 2000, 0.6f, 2000);
        env (b, 2, 800, 2000, 0.9f, 2200);
        space (b, cloud, 0.6f, 4.0f, 0.3f);
        b.lfo (0, drift, l2Bars, "SCAN 3", 0.5f);
      } },
    { "Reso Choir", "PAD", [] (B& b)
      {
        // The RESO table's moving peak and a resonant ladder: a choir of whistling vowels.
        b.set ("osc1Level", 0.085f).set ("osc2Level", 0);
        wave (b, 3, tReso, 0.45f, 0, 0.18f);
        wave (b, 4, tReso, 0.25f, 0, 0.14f);
        b.set ("wave4Fine", 0.1f);
        filter (b, 1400, 0.65f, 0.1f, 0.2f);
        env (b, 1, 800, 2000, 0.6f, 2000);
        env (b, 2, 700, 2000, 0.9f, 2200);
        space (b, hall, 0.7f, 4.0f, 0.3f);
        b.lfo (0, sine, l4Bars, "RESONANCE", 0.3f);
      } },
    { "Ring Haze", "PAD", [] (B& b)
      {
        // A haze of RING modulation: two tables a major seventh apart and a breath of noise, in a cloud.
        b.set ("osc1Level", 0.26f).set ("osc2Level", 0);
        wave (b, 3, tHarmonic, 0.3f, 0, 0.46f);
        wave (b, 4, tHollow, 0.3f, 11, 0.26f);
        b.set ("ring", 0.55f).set ("noise", 0.05f);
        filter (b, 2200, 0.2f, 0.1f, 0.2f);
        env (b, 1, 900, 2000, 0.6f, 2000);
        env (b, 2, 800, 2000, 0.9f, 2200);
        space (b, cloud, 0.8f, 6.0f, 0.35f);
        b.lfo (0, sine, l2Bars, "RING", 0.4f);
      } },
    { "Pulse Breath", "PAD", [] (B& b)
      {
        // Two pulses whose widths breathe on slow LFOs, with a little air.
        osc (b, 1, 2, 0, 0.52f, 0.3f);
        osc (b, 2, 2, 0, 0.47f, 0.6f);
        b.set ("osc2Fine", 0.12f).set ("noise", 0.08f);
        filter (b, 1500, 0.2f, 0.15f, 0.3f);
        env (b, 1, 700, 2000, 0.6f, 1600);
        env (b, 2, 600, 1500, 0.9f, 1800);
        space (b, room, 0.7f, 2.5f, 0.25f);
        b.lfo (0, sine, lBar, "PW 1", 0.5f);
        b.lfo (1, triangle, l2Bars, "PW 2", 0.5f);
      } },
    { "Feedback Halo", "PAD", [] (B& b)
      {
        // A halo over the chord: the FEEDBACK comb tuned an octave and a fifth up, into a shimmering space.
        osc (b, 1, 1, 0, 0.72f);
        osc (b, 2, 0, 0, 0.48f);
        filter (b, 1800, 0.2f, 0.1f, 0.25f);
        feedback (b, 19, 0.55f, 0.3f);
        env (b, 1, 800, 2000, 0.6f, 2000);
        env (b, 2, 700, 2000, 0.9f, 2200);
        space (b, shimmer, 0.7f, 5.0f, 0.35f);
        b.lfo (0, sine, l4Bars, "FEEDBACK", 0.3f);
      } },
    { "Thin Air", "PAD", [] (B& b)
      {
        // High and thin: a narrow pulse over a HIGH PASS, a trace of noise, far away in a hall.
        osc (b, 1, 2, 12, 0.51f, 0.12f);
        osc (b, 2, 1, 12, 0.37f);
        b.set ("osc2Fine", 0.15f).set ("noise", 0.1f).set ("highPass", 450);
        filter (b, 4000, 0.2f, 0.1f, 0.2f);
        env (b, 1, 900, 2000, 0.6f, 2000);
        env (b, 2, 800, 2000, 0.9f, 2400);
        space (b, hall, 0.8f, 5.0f, 0.4f);
        b.lfo (0, triangle, l2Bars, "HIGH PASS", 0.2f);
      } },
    { "Split Field", "PAD", [] (B& b)
      {
        // Left and right in two different fields: OSC 1 and WAVE 3 dark on one side, OSC 2 bright on the
        // other, the SPLIT walking.
        b.set ("split", -1.4f);
        osc (b, 1, 0, 0, 0.56f);
        osc (b, 2, 1.6f, 7, 0.45f, 0.3f);
        wave (b, 3, tNarrow, 0.5f, 0, 0.28f);
        b.set ("wave4Level", 0);
        filter (b, 900, 0.25f, 0.15f, 0.3f);
        env (b, 1, 600, 2000, 0.6f, 1800);
        env (b, 2, 500, 1500, 0.9f, 1800);
        space (b, hall, 0.6f, 3.0f, 0.25f);
        b.lfo (0, triangle, l4Bars, "SPLIT", 0.5f);
      } },

    // SEQUENCE (87..93)
    { "Pan Ratchets", "SEQUENCE", [] (B& b)
      {
        // Ratchets thrown across the stereo field: lane 1 strikes in twos and threes, lane 2 moves the PAN.
        b.set ("trig", trigLaneOne);
        lane (b, 1, "CUTOFF", 0.25f, 8, n1_8);
        steps (b, 1, { 1.0f, 0.4f, 0.7f, 0.2f, 0.9f, 0.3f, 0.6f, 0.0f });
        acts (b, 1, { on, x2, x3, on, x2, x4, on, x3 });
        lane (b, 2, "PAN", 0.7f, 6, n1_16);
        steps (b, 2, { 0.0f, 1.0f, 0.2f, 0.8f, 0.5f, 0.95f });
        osc (b, 1, 2, 0, 0.74f, 0.3f);
        osc (b, 2, 0, 12, 0.58f);
        filter (b, 900, 0.35f, 0.4f, 0.4f);
        env (b, 1, 1, 80, 0.0f, 50);
        env (b, 2, 1, 180, 0.0f, 80);
      } },
    { "Arp Under Ice", "SEQUENCE", [] (B& b)
      {
        // A two-octave arpeggio of the minor chord, glassy and distant under a plate.
        b.set ("trig", trigLaneOne).set ("scale", minor);
        lane (b, 1, "PITCH", 1.0f, 8, n1_16);
        notes (b, 1, 1.0f, { 0, 3, 7, 12, 15, 19, 24, 19 });
        osc (b, 1, 1, 0, 0.67f);
        b.set ("osc2Level", 0);
        wave (b, 3, tHarmonic, 0.35f, 12, 0.56f);
        b.set ("wave4Level", 0);
        filter (b, 2500, 0.2f, 0.3f, 0.2f);
        env (b, 1, 1, 160, 0.0f, 200);
        env (b, 2, 1, 220, 0.05f, 250);
        space (b, plate, 0.6f, 3.0f, 0.35f);
      } },
    { "Drunk Walker", "SEQUENCE", [] (B& b)
      {
        // A melody that staggers up and down the pentatonic scale: DRUNK pitch steps, a RANDOM filter lane.
        b.set ("trig", trigLaneOne).set ("scale", pentatonic);
        lane (b, 1, "PITCH", 1.0f, 8, n1_16, drunk);
        notes (b, 1, 1.0f, { 0, 3, 5, 7, 10, 12, 15, 17 });
        lane (b, 2, "CUTOFF", 0.3f, 5, n1_16, randomSteps);
        steps (b, 2, { 0.0f, 0.8f, 0.3f, 1.0f, 0.5f });
        osc (b, 1, 1.3f, 0, 0.87f, 0.3f);
        osc (b, 2, 0, 0, 0.43f);
        filter (b, 1200, 0.3f, 0.3f, 0.3f);
        env (b, 1, 1, 180, 0.1f, 100);
        env (b, 2, 1, 200, 0.2f, 120);
        echo (b, bucket, n1_8, 0.3f, 0.2f);
      } },
    { "Gate Pattern", "SEQUENCE", [] (B& b)
      {
        // A held chord tone chopped by lane 1 on AMP into a sixteenth-note gate; no strikes, just the gate.
        lane (b, 1, "AMP", 1.0f, 16, n1_16);
        steps (b, 1, { 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1 });
        osc (b, 1, 0, 0, 0.23f);
        osc (b, 2, 0, 7, 0.18f);
        b.set ("osc2Fine", 0.05f);
        filter (b, 1600, 0.25f, 0.1f, 0.3f);
        env (b, 2, 5, 600, 1.0f, 200);
      } },
    { "Scan Sequence", "SEQUENCE", [] (B& b)
      {
        // The wavetables played as a sequence: lane 1 steps through SCAN 3, lane 2 through SCAN 4.
        b.set ("trig", trigLaneOne);
        lane (b, 1, "SCAN 3", 1.0f, 8, n1_16);
        steps (b, 1, { 0.0f, 0.7f, 0.3f, 1.0f, 0.1f, 0.5f, 0.9f, 0.2f });
        lane (b, 2, "SCAN 4", 1.0f, 6, n1_8);
        steps (b, 2, { 1.0f, 0.0f, 0.5f, 0.8f, 0.2f, 0.6f });
        b.set ("osc1Level", 0).set ("osc2Level", 0);
        wave (b, 3, tNarrow, 0.0f, 0, 0.6f);
        wave (b, 4, tAsh, 0.5f, -12, 0.48f);
        filter (b, 3000, 0.2f, 0.2f, 0.2f);
        env (b, 1, 1, 200, 0.2f, 100);
        env (b, 2, 1, 220, 0.3f, 120);
      } },
    { "Three Against Four", "SEQUENCE", [] (B& b)
      {
        // Lane 1 strikes in threes on the pitch, lane 2 in fours on the filter: every lane strikes.
        b.set ("trig", trigEveryLane).set ("scale", minor);
        lane (b, 1, "PITCH", 0.5f, 3, n1_16);
        notes (b, 1, 0.5f, { 0, 7, 12 });
        lane (b, 2, "CUTOFF", 0.35f, 4, n1_16);
        steps (b, 2, { 1.0f, 0.0f, 0.4f, 0.2f });
        osc (b, 1, 0, 0, 1.0f);
        osc (b, 2, 2, -12, 1.0f, 0.4f);
        filter (b, 700, 0.45f, 0.35f, 0.6f);
        env (b, 1, 1, 110, 0.0f, 60);
        env (b, 2, 1, 170, 0.2f, 80);
      } },
    { "Sync Sequence", "SEQUENCE", [] (B& b)
      {
        // OSC 2 hard-synced to OSC 1, its pitch stepped by lane 1: the sync tearing in a new shape on every
        // step.
        b.set ("trig", trigLaneOne).set ("sync", 1).set ("scale", freeScale);
        lane (b, 1, "OSC 2 PITCH", 1.0f, 8, n1_16);
        steps (b, 1, { 0.1f, 0.5f, 0.3f, 0.8f, 0.2f, 1.0f, 0.4f, 0.65f });
        osc (b, 1, 0, 0, 0);
        osc (b, 2, 0, 5, 1.0f);
        filter (b, 1500, 0.25f, 0.35f, 0.4f);
        env (b, 1, 1, 150, 0.1f, 80);
        env (b, 2, 1, 180, 0.2f, 100);
      } },

    // EVOLVE (94..98)
    { "Lane Chain", "EVOLVE", [] (B& b)
      {
        // Lanes working on lanes: lane 1 sets how far lane 2 moves the filter, lane 3 how far lane 4 moves
        // SCAN 3, all at bar rates.
        lane (b, 1, "LANE 2 AMOUNT", 0.6f, 3, nBar);
        steps (b, 1, { 0.0f, 0.5f, 1.0f });
        acts (b, 1, { slide, slide, slide });
        lane (b, 2, "CUTOFF", 0.1f, 5, n1_2);
        steps (b, 2, { 0.0f, 1.0f, 0.3f, 0.8f, 0.5f });
        acts (b, 2, { slide, slide, slide, slide, slide });
        lane (b, 3, "LANE 4 AMOUNT", 0.7f, 2, nBar);
        steps (b, 3, { 0.2f, 1.0f });
        lane (b, 4, "SCAN 3", 0.2f, 7, n1_2);
        steps (b, 4, { 0.0f, 0.4f, 0.9f, 0.2f, 1.0f, 0.6f, 0.3f });
        acts (b, 4, { slide, slide, slide, slide, slide, slide, slide });
        osc (b, 1, 0, 0, 0.69f);
        b.set ("osc2Level", 0.42f);
        wave (b, 3, tThroat, 0.3f, 0, 0.56f);
        b.set ("wave4Level", 0);
        filter (b, 800, 0.3f, 0.15f, 0.35f);
        env (b, 1, 1000, 3000, 0.6f, 2500);
        env (b, 2, 800, 2000, 1.0f, 2500);
      } },
    { "Slow Mutation", "EVOLVE", [] (B& b)
      {
        // A figure that never comes round the same: two slow lanes MUTATE their steps on every pass.
        lane (b, 1, "CUTOFF", 0.3f, 6, n1_2);
        steps (b, 1, { 0.2f, 0.5f, 0.3f, 0.8f, 0.4f, 0.6f });
        acts (b, 1, { slide, slide, slide, slide, slide, slide });
        b.set ("lane1Mutate", 0.85f);
        lane (b, 2, "SCAN 4", 0.6f, 5, nBar);
        steps (b, 2, { 0.1f, 0.9f, 0.4f, 0.6f, 0.2f });
        acts (b, 2, { slide, slide, slide, slide, slide });
        b.set ("lane2Mutate", 0.7f);
        osc (b, 1, 1, 0, 0.52f);
        b.set ("osc2Level", 0);
        wave (b, 3, tHarmonic, 0.4f, 0, 0.35f);
        wave (b, 4, tAsh, 0.5f, 12, 0.26f);
        filter (b, 900, 0.25f, 0.1f, 0.25f);
        env (b, 1, 2000, 3000, 0.7f, 3000);
        env (b, 2, 1000, 2500, 1.0f, 3000);
        space (b, cloud, 0.7f, 7.0f, 0.35f);
      } },
    { "Iron Bloom", "EVOLVE", [] (B& b)
      {
        // Each chord blooms: ENV 3 opens the filter over four seconds while the comb's FEEDBACK swells and
        // falls.
        osc (b, 1, 3, 0, 0.6f, 0.3f);
        osc (b, 2, 0, 0, 0.49f);
        b.set ("osc2Fine", 0.15f);
        filter (b, 300, 0.4f, 0.0f, 0.4f);
        b.set ("env3On", 1).dest ("env3Dest", "CUTOFF").set ("env3Amount", 0.45f);
        env (b, 3, 4000, 4000, 0.6f, 3000);
        feedback (b, 12, 0.4f, 0.5f);
        env (b, 2, 700, 2000, 1.0f, 2500);
        b.lfo (0, triangle, l4Bars, "FEEDBACK", 0.6f);
      } },
    { "Breathing Wall", "EVOLVE", [] (B& b)
      {
        // A wall of detuned voices that breathes: lane 1 swells and hollows the level a bar at a time, noise
        // in its breath.
        b.set ("voiceMode", poly8).set ("unison", 3).set ("detune", 0.45f);
        lane (b, 1, "AMP", 0.5f, 2, nBar);
        steps (b, 1, { 1.0f, 0.0f });
        acts (b, 1, { slide, slide });
        osc (b, 1, 0, 0, 0.74f);
        osc (b, 2, 0, 0, 0.7f);
        b.set ("noise", 0.21f);
        filter (b, 1200, 0.2f, 0.1f, 0.3f);
        env (b, 1, 1500, 3000, 0.6f, 2500);
        env (b, 2, 1000, 2500, 1.0f, 3000);
        b.lfo (0, sine, l2Bars, "HIGH PASS", 0.35f);
      } },
    { "Tide Pool", "EVOLVE", [] (B& b)
      {
        // The sides pulled apart and back on an eight-bar sine, the detune washing with it, an echo lapping
        // behind.
        b.set ("voiceMode", poly16).set ("unison", 2).set ("detune", 0.25f);
        osc (b, 1, 1.4f, 0, 0.54f, 0.3f);
        osc (b, 2, 0, 12, 0.28f);
        wave (b, 3, tHollow, 0.4f, 0, 0.38f);
        b.set ("wave4Level", 0);
        filter (b, 1100, 0.3f, 0.15f, 0.3f);
        env (b, 1, 1200, 3000, 0.6f, 2500);
        env (b, 2, 1000, 2500, 1.0f, 2800);
        echo (b, tape, n1_4, 0.45f, 0.25f);
        b.lfo (0, sine, l8Bars, "SPLIT", 0.8f);
        b.lfo (1, triangle, l4Bars, "DETUNE", 0.5f);
      } },

    // DRONE (99..102)
    { "Sub Station", "DRONE", [] (B& b)
      {
        // Deep sub tones with a filter stepped once a bar by lane 1.
        lane (b, 1, "CUTOFF", 0.2f, 4, nBar);
        steps (b, 1, { 0.0f, 0.7f, 0.3f, 1.0f });
        acts (b, 1, { slide, slide, slide, slide });
        osc (b, 1, 1, -12, 0.84f);
        osc (b, 2, 0, 0, 0.29f);
        b.set ("osc2Fine", 0.04f);
        filter (b, 260, 0.3f, 0.1f, 0.3f);
        env (b, 1, 1200, 3000, 0.6f, 2500);
        env (b, 2, 1000, 3000, 1.0f, 3000);
      } },
    { "Ring Drone", "DRONE", [] (B& b)
      {
        // Two tables RING-modulated a fifth apart: a bell-like, inharmonic drone whose ring comes and goes.
        b.set ("osc1Level", 0.13f).set ("osc2Level", 0);
        wave (b, 3, tHarmonic, 0.4f, 0, 0.39f);
        wave (b, 4, tHarmonic, 0.2f, 7, 0.13f);
        b.set ("wave4Fine", 0.1f).set ("ring", 0.75f);
        filter (b, 2500, 0.2f, 0.1f, 0.3f);
        env (b, 1, 1500, 3000, 0.7f, 3000);
        env (b, 2, 1200, 3000, 1.0f, 3500);
        space (b, hall, 0.7f, 6.0f, 0.3f);
        b.lfo (0, triangle, l4Bars, "RING", 0.5f);
      } },
    { "Bit Drone", "DRONE", [] (B& b)
      {
        // A drone ground down to a few BITS, the depth of the grinding moving slowly.
        osc (b, 1, 0, 0, 0.21f);
        osc (b, 2, 2, -12, 0.21f, 0.4f);
        filter (b, 1200, 0.3f, 0.1f, 0.6f);
        heat (b, 0.4f, 0.12f, 0.6f, 7000);
        env (b, 1, 800, 3000, 0.6f, 2500);
        env (b, 2, 700, 3000, 1.0f, 3000);
        b.lfo (0, triangle, l2Bars, "BITS", 0.5f);
      } },
    { "Feedback Organ", "DRONE", [] (B& b)
      {
        // An organ built from the FEEDBACK comb an octave up on the UNDERTONE table; the damping opens and
        // shuts the stops.
        b.set ("osc1Level", 0.14f).set ("osc2Level", 0);
        wave (b, 3, tUndertone, 0.7f, 0, 0.24f);
        wave (b, 4, tUndertone, 0.3f, -12, 0.21f);
        filter (b, 3000, 0.15f, 0.1f, 0.3f);
        feedback (b, 12, 0.7f, 0.35f);
        env (b, 1, 600, 3000, 0.7f, 2500);
        env (b, 2, 500, 3000, 1.0f, 3000);
        space (b, room, 0.6f, 2.0f, 0.25f);
        b.lfo (0, sine, l2Bars, "FB DAMP", 0.4f);
        b.lfo (1, triangle, l4Bars, "FEEDBACK", 0.3f);
      } },

    // PERC (103..107)
    { "Shaker Lanes", "PERC", [] (B& b)
      {
        // A shaker played by the lanes: lane 1 grains the noise on AMP in thirty-seconds, lane 2 tilts the
        // tone.
        lane (b, 1, "AMP", 1.0f, 8, n1_32);
        steps (b, 1, { 1.0f, 0.3f, 0.8f, 0.2f, 0.9f, 0.4f, 0.6f, 0.1f });
        lane (b, 2, "CUTOFF", 0.2f, 3, n1_32);
        steps (b, 2, { 1.0f, 0.4f, 0.0f });
        b.set ("osc1Level", 0).set ("osc2Level", 0).set ("noise", 1.0f).set ("highPass", 1200);
        filter (b, 6000, 0.2f, 0.0f, 0.2f);
        env (b, 2, 4, 300, 0.0f, 220);
      } },
    { "Sub Kick", "PERC", [] (B& b)
      {
        // A deep, round kick: a triangle falling an octave into the sub, long and clean.
        osc (b, 1, 1, -19, 1.0f);
        osc (b, 2, 1, -19, 0.15f);
        b.set ("osc2Fine", 0).set ("keyTrack", 0).set ("slop", 0);
        filter (b, 300, 0.1f, 0.2f, 0.5f);
        env (b, 1, 0.5f, 80, 0.0f, 80);
        env (b, 2, 0.5f, 550, 0.0f, 200);
        b.set ("env3On", 1).dest ("env3Dest", "PITCH").set ("env3Amount", 0.5f);
        env (b, 3, 0.5f, 70, 0.0f, 60);
      } },
    { "Bit Snare", "PERC", [] (B& b)
      {
        // A snare crushed into BITS and a falling sample rate: eight-bit noise and a short body.
        osc (b, 1, 1, 5, 0.5f);
        b.set ("osc2Level", 0).set ("noise", 0.68f).set ("keyTrack", 0);
        filter (b, 6000, 0.2f, 0.2f, 0.4f);
        env (b, 1, 0.5f, 60, 0.0f, 60);
        env (b, 2, 0.5f, 150, 0.0f, 120);
        heat (b, 0.3f, 0.25f, 0.6f, 9000);
        b.set ("velocity", 0.1f);
      } },
    { "Clap Shaft", "PERC", [] (B& b)
      {
        // A clap: lane 1 strikes the noise four times in a thirty-two-millisecond step, a long shaft of
        // reverb after it; the lane rests out its other 23 steps, so a held key claps again every beat
        // and a half.
        b.set ("trig", trigLaneOne);
        lane (b, 1, "CUTOFF", 0.1f, 24, n1_64);
        steps (b, 1, { 1.0f });
        acts (b, 1, { x4, rest, rest, rest, rest, rest, rest, rest, rest, rest, rest, rest, rest, rest, rest, rest, rest, rest, rest,
                      rest, rest, rest, rest, rest });
        b.set ("osc1Level", 0).set ("osc2Level", 0).set ("noise", 0.4f).set ("highPass", 500).set ("keyTrack", 0);
        filter (b, 6000, 0.2f, 0.1f, 0.8f);
        env (b, 2, 2, 140, 0.0f, 150);
        space (b, hall, 0.6f, 2.5f, 0.9f);
      } },
    { "Low Conga", "PERC", [] (B& b)
      {
        // A low hand drum: a sine-like skin of two triangles with a little bend down and a resonant slap.
        osc (b, 1, 1, 0, 1.0f);
        osc (b, 2, 1, 0, 0.3f);
        b.set ("osc2Fine", 0).set ("keyTrack", 0.3f);
        filter (b, 500, 0.5f, 0.3f, 0.3f);
        env (b, 1, 0.5f, 60, 0.0f, 60);
        env (b, 2, 0.5f, 260, 0.0f, 150);
        b.set ("env3On", 1).dest ("env3Dest", "PITCH").set ("env3Amount", 0.1f);
        env (b, 3, 0.5f, 50, 0.0f, 50);
      } },

    // TEXTURE (108..111)
    { "Rain on Steel", "TEXTURE", [] (B& b)
      {
        // Rain on a steel roof: noise drops grained at random on AMP, each ringing a metal comb, under a plate.
        lane (b, 1, "AMP", 0.5f, 16, n1_64, randomSteps);
        steps (b, 1, { 1, 0.3f, 0.7f, 1, 0.2f, 0.8f, 0.4f, 1, 0.1f, 0.9f, 0.5f, 0.6f, 1, 0.3f, 0.7f, 0.2f });
        acts (b, 1, { on, maybe, maybe, on, maybe, on, maybe, on, maybe, on, maybe, on, on, maybe, maybe, on });
        b.set ("lane1Chance", 0.5f);
        b.set ("osc1Level", 0).set ("osc2Level", 0).set ("noise", 0.44f).set ("highPass", 250);
        filter (b, 6000, 0.2f, 0.0f, 0.7f);
        feedback (b, 24, 0.85f, 0.15f);
        env (b, 2, 20, 1000, 1.0f, 800);
        space (b, plate, 0.6f, 3.0f, 0.45f);
        b.lfo (0, randomLevels, l1_8, "FB DAMP", 0.5f);
      } },
    { "Engine Room", "TEXTURE", [] (B& b)
      {
        // The ship's engine room: a rumble of low pulses and noise, its filter pumping with the machines.
        lane (b, 1, "CUTOFF", 0.25f, 4, n1_8);
        steps (b, 1, { 1.0f, 0.2f, 0.6f, 0.1f });
        osc (b, 1, 2, -24, 0.22f, 0.3f);
        osc (b, 2, 0, -12, 0.19f);
        b.set ("osc2Fine", 0.2f).set ("noise", 0.16f);
        filter (b, 220, 0.35f, 0.0f, 0.8f);
        env (b, 2, 200, 1000, 0.9f, 800);
        heat (b, 0.6f, 0, 0, 2000);
      } },
    { "Glitch Steps", "TEXTURE", [] (B& b)
      {
        // Digital glitches: lanes in thirty-seconds jump the pitch at random and stab ESCORIA and BITS.
        b.set ("trig", trigLaneOne).set ("scale", freeScale);
        lane (b, 1, "PITCH", 1.0f, 16, n1_32, randomSteps);
        steps (b, 1, { 0.0f, 0.5f, 1.0f, 0.25f, 0.75f, 0.1f, 0.9f, 0.4f, 0.6f, 0.05f, 0.3f, 0.8f, 0.15f, 0.7f, 0.45f, 0.95f });
        acts (b, 1, { on, x2, rest, on, x3, on, rest, x2, on, tie, on, x4, rest, on, tie, on });
        lane (b, 2, "ESCORIA", 0.8f, 5, n1_32);
        steps (b, 2, { 0.0f, 1.0f, 0.0f, 0.5f, 1.0f });
        lane (b, 3, "BITS", 0.6f, 7, n1_32);
        steps (b, 3, { 1.0f, 0.0f, 0.3f, 0.0f, 0.8f, 0.0f, 0.5f });
        osc (b, 1, 3, 0, 0.58f, 0.3f);
        osc (b, 2, 2, 12, 0.29f, 0.2f);
        filter (b, 4000, 0.2f, 0.1f, 0.4f);
        env (b, 1, 1, 100, 0.3f, 80);
        env (b, 2, 1, 120, 0.4f, 100);
        heat (b, 0.2f, 0.05f, 0.05f, 9000);
      } },
    { "Static Choir", "TEXTURE", [] (B& b)
      {
        // Voices heard through static: the THROAT table singing under noise and a little BITS, far off in a
        // hall.
        b.set ("osc1Level", 0).set ("osc2Level", 0).set ("noise", 0.091f);
        wave (b, 3, tThroat, 0.5f, 0, 0.16f);
        wave (b, 4, tThroat, 0.25f, 12, 0.072f);
        filter (b, 3000, 0.25f, 0.1f, 0.3f);
        env (b, 2, 600, 1000, 0.9f, 1500);
        heat (b, 0.2f, 0.1f, 0.35f, 7000);
        space (b, hall, 0.7f, 4.0f, 0.35f);
      } },
} };
} // namespace

std::span<const FactorySound> getFactorySounds()
{
    return kSounds;
}
} // namespace vuro::torvella
