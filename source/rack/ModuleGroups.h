#pragma once

#include "dsp/Float4.h"
#include "rack/LaneRun.h"
#include "rack/ModuleInterpreter.h"

#include <array>

// The module types by group, each in a file of its own: the sources (OSC, NOISE, SINE), the
// modulation (ENV, AD, LFO, RANDOM, S&H, SLEW, FOLLOW, STEPS), the filters (FILTER, COMB,
// VOWEL, DELAY), the shapers (VCA, MIX, XFADE, RING, FOLD, DRIVE, BITS), the logic types
// (CLOCK, SCALE, MATH, QUANTIZE, COMPARE, LOGIC, DIVIDE) and in and out (KEYBOARD, CONTROLS,
// CONSTANT, OUT). Each takes one module of one voice through a run of samples; the
// interpreter makes the outputs safe after.
namespace vuro::tolvane
{
/** The stages of ENV (AD counts 0 idle, 1 attack, 2 decay). */
enum EnvStage : int
{
    stageIdle = 0,
    stageAttack = 1,
    stageDecay = 2,
    stageSustain = 3,
    stageRelease = 4
};

enum FilterType : int
{
    filterLp12 = 0,
    filterLp24 = 1,
    filterLadder = 2,
    filterBandPass = 3,
    filterHighPass = 4,
    filterNotch = 5
};

enum DriveType : int
{
    driveSoft = 0,
    driveHard = 1,
    driveTube = 2,
    driveFuzz = 3
};

enum MathMode : int
{
    mathAdd = 0,
    mathSubtract = 1,
    mathMultiply = 2,
    mathMin = 3,
    mathMax = 4,
    mathDiff = 5
};

enum LogicMode : int
{
    logicAnd = 0,
    logicOr = 1,
    logicXor = 2,
    logicNand = 3,
    logicNotA = 4
};

/** The longest delay a COMB or DELAY reads back, in samples, in a line of kDelayLength. */
inline constexpr int kMaxDelaySamples = kDelayLength - 4;

/** The first three formants, in Hz, of the vowels A, E, I, O, U, in that order. */
inline constexpr std::array<std::array<float, 3>, 5> kVowels { {
    { 730.0f, 1090.0f, 2440.0f },
    { 530.0f, 1840.0f, 2480.0f },
    { 270.0f, 2290.0f, 3010.0f },
    { 570.0f, 840.0f, 2410.0f },
    { 300.0f, 870.0f, 2240.0f },
} };

/** The notes of one octave of a QUANTIZE scale, in semitones from its root, rising. */
struct QuantiseScale
{
    int count = 0;
    std::array<int, 12> semitones {};
};

/** QUANTIZE's scales, in the order of its SCALE words: CHROMATIC, MAJOR, MINOR, DORIAN,
    PHRYGIAN, PENTATONIC, FIFTHS, OCTAVES. */
inline constexpr std::array<QuantiseScale, 8> kQuantiseScales { {
    { 12, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
    { 7, { 0, 2, 4, 5, 7, 9, 11 } },
    { 7, { 0, 2, 3, 5, 7, 8, 10 } },
    { 7, { 0, 2, 3, 5, 7, 9, 10 } },
    { 7, { 0, 1, 3, 5, 7, 8, 10 } },
    { 5, { 0, 3, 5, 7, 10 } },
    { 2, { 0, 7 } },
    { 1, { 0 } },
} };

/** A pitch (octaves from middle C) pulled to the nearest note of scale `scale` (clamped to
    0..7), rooted on C. Of two notes equally near, the one met first in the scale's order
    wins, the note an octave up after its own. */
float quantise (float pitch, int scale) noexcept;

/** The one-pole coefficient of the tone low pass of DRIVE and DELAY at `hz` (1 Hz when it
    is 1 or less). */
float toneCoefficient (float hz, double sampleRate) noexcept;

/** Evaluates one module of one voice over its samples, by its type. */
void runModule (ModuleRun& m) noexcept;

/** The function of a module type (what runModule calls for it); null for a type outside the
    catalogue. */
ModuleFunction moduleFunctionOf (int type) noexcept;

/** The side-by-side form of a module type, null for a type that has none. */
LanesFunction lanesFunctionOf (int type) noexcept;

/** The knob (NOISE's LEVEL, the LFO's AMOUNT) at 0 or below which a module of `type` is
    silent: its outputs hold 0 and its state stays as it is. -1 for a type that has none. */
constexpr int silencingKnob (int type) noexcept
{
    return type == typeNoise ? 1 : (type == typeLfo ? 3 : -1);
}

/** Whether a module whose silencing knob is at 0 or below has nothing left to fade: its
    outputs 0..outputs-1 stood at 0 at the last sample it made. One that was sounding runs once
    more, so that its type takes its outputs down to 0 across the run (the LFO's AMOUNT). */
inline bool restsSilent (const Engine::ModState& state, int outputs) noexcept
{
    for (int port = 0; port < outputs; ++port)
        if (state.out[port] != 0.0f)
            return false;
    return true;
}

/** When knob `level` is at 0 or below in every voice of the run and each has come to rest
    (restsSilent), their outputs 0..outputs-1 hold 0 over the whole run, as hold (port, 0.0f)
    in each would leave them, and true; false, having done nothing, otherwise. */
inline bool holdSilenceWhileLevelsOff (LaneRun& run, int level, int outputs) noexcept
{
    for (int l = 0; l < run.count; ++l)
        if (run.p[l][level] > 0.0f || ! restsSilent (*run.state[l], outputs))
            return false;

    for (int port = 0; port < outputs; ++port)
        run.hold (port, Float4 (0.0f));
    return true;
}

// Sources.
void runOsc (ModuleRun& m) noexcept;

/** OSC through a whole run in the voices of a side-by-side run when every one plays the
    plain ANALOG SAW (steady note and SHAPE at its middle, no SYNC, MOD or DETUNE), each voice
    given exactly what runOsc gives it. False, having done nothing, otherwise. */
bool runOscLanes (LaneRun& run) noexcept;
void runNoise (ModuleRun& m) noexcept;

/** NOISE through a whole run in the voices of a side-by-side run when every one is silent (LEVEL 0): each
    holds 0, as runNoise gives it. False, having done nothing, otherwise. */
bool runNoiseLanes (LaneRun& run) noexcept;
void runSine (ModuleRun& m) noexcept;

// Modulation.
void runEnv (ModuleRun& m) noexcept;

/** ENV through a whole run in the voices of a side-by-side run while every one is in its
    held decay, each voice given exactly what runEnv gives it. False, having done nothing,
    when any voice is not. */
bool runEnvLanes (LaneRun& run) noexcept;
void runAd (ModuleRun& m) noexcept;
void runLfo (ModuleRun& m) noexcept;

/** LFO through a whole run in the voices of a side-by-side run when every one is silent (AMOUNT 0): both
    outputs hold 0 and the phase stays, as runLfo gives it. False, having done nothing,
    otherwise. */
bool runLfoLanes (LaneRun& run) noexcept;
void runRandom (ModuleRun& m) noexcept;
void runSampleHold (ModuleRun& m) noexcept;
void runSlew (ModuleRun& m) noexcept;
void runFollow (ModuleRun& m) noexcept;
void runSteps (ModuleRun& m) noexcept;

// Filters.
void runFilter (ModuleRun& m) noexcept;

/** FILTER through a whole run in the voices of a side-by-side run, each voice
    given exactly what runFilter gives it. False, having done nothing, when the voices cannot
    go together (another TYPE, or coefficients due on other samples). */
bool runFilterLanes (LaneRun& run) noexcept;
void runComb (ModuleRun& m) noexcept;
void runVowel (ModuleRun& m) noexcept;
void runDelay (ModuleRun& m) noexcept;

// Shapers.
void runVca (ModuleRun& m) noexcept;

/** VCA through a whole run in the voices of a side-by-side run, each given exactly what runVca gives it;
    every group can take it (true). */
bool runVcaLanes (LaneRun& run) noexcept;
void runMix (ModuleRun& m) noexcept;
void runXfade (ModuleRun& m) noexcept;
void runRing (ModuleRun& m) noexcept;
void runFold (ModuleRun& m) noexcept;
void runDrive (ModuleRun& m) noexcept;
void runBits (ModuleRun& m) noexcept;

// Logic.
void runClock (ModuleRun& m) noexcept;
void runScale (ModuleRun& m) noexcept;
void runMath (ModuleRun& m) noexcept;
void runQuantize (ModuleRun& m) noexcept;
void runCompare (ModuleRun& m) noexcept;
void runLogic (ModuleRun& m) noexcept;
void runDivide (ModuleRun& m) noexcept;

// In and out.
void runKeyboard (ModuleRun& m) noexcept;

/** KEYBOARD through a whole run in the voices of a side-by-side run, each given exactly what runKeyboard gives
    it; every group can take it (true). */
bool runKeyboardLanes (LaneRun& run) noexcept;
void runControls (ModuleRun& m) noexcept;
void runConstant (ModuleRun& m) noexcept;
void runOut (ModuleRun& m) noexcept;

/** OUT through a whole run in the voices of a side-by-side run, each given exactly what runOut gives it;
    every group can take it (true). */
bool runOutLanes (LaneRun& run) noexcept;
} // namespace vuro::tolvane
