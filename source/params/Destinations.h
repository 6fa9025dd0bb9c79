#pragma once

#include "params/LayerParams.h"
#include "params/MainRows.h"

#include <juce_core/juce_core.h>

#include <array>
#include <string_view>

namespace vuro::torvella
{
/** What a modulation destination moves. */
enum DestKind : int
{
    destOff = 0,
    destRow = 1,        // the main parameter row `index`
    destPitch = 2,      // all four oscillator pitches
    destOsc1Pitch = 3,
    destOsc2Pitch = 4,
    destWave3Pitch = 5,
    destWave4Pitch = 6,
    destAmp = 7,
    destPan = 8,
    destLaneAmount = 9  // the AMOUNT of lane `index` + 1
};

/** Whether a destination kind moves an oscillator pitch (all four or one of them). */
constexpr bool isPitchKind (int kind) noexcept
{
    return kind >= destPitch && kind <= destWave4Pitch;
}

/** One modulation destination of the lanes, ENV 3 and the mod wheel. */
struct Dest
{
    const char* name;
    int kind;
    int index;   // the main row (kind 1), the lane 0..3 (kind 9), else -1
};

/** One of the rows the four LFOs can move. */
struct LfoTarget
{
    const char* name;
    int index;   // the main row
};

inline constexpr int kNumDests = 62;
inline constexpr int kNumLfoTargets = 31;

// A destination's position in this list is the value stored in a DEST row.
inline constexpr std::array<Dest, kNumDests> kDests { {
    { "OFF", destOff, -1 },
    { "PITCH", destPitch, -1 },
    { "OSC 1 PITCH", destOsc1Pitch, -1 },
    { "OSC 2 PITCH", destOsc2Pitch, -1 },
    { "WAVE 3 PITCH", destWave3Pitch, -1 },
    { "WAVE 4 PITCH", destWave4Pitch, -1 },
    { "OSC 1 WAVE", destRow, row::osc1Wave },
    { "OSC 2 WAVE", destRow, row::osc2Wave },
    { "PW 1", destRow, row::osc1Pw },
    { "PW 2", destRow, row::osc2Pw },
    { "SCAN 3", destRow, row::wave3Scan },
    { "SCAN 4", destRow, row::wave4Scan },
    { "LEVEL 1", destRow, row::osc1Level },
    { "LEVEL 2", destRow, row::osc2Level },
    { "LEVEL 3", destRow, row::wave3Level },
    { "LEVEL 4", destRow, row::wave4Level },
    { "NOISE", destRow, row::noise },
    { "RING", destRow, row::ring },
    { "CUTOFF", destRow, row::cutoff },
    { "RESONANCE", destRow, row::resonance },
    { "SPLIT", destRow, row::split },
    { "HIGH PASS", destRow, row::highPass },
    { "DRIVE", destRow, row::filterDrive },
    { "ENV AMOUNT", destRow, row::envAmount },
    { "FEEDBACK", destRow, row::fbAmount },   // FB AMOUNT, not the FEEDBACK switch
    { "FB DAMP", destRow, row::fbDamp },
    { "HEAT", destRow, row::heat },   // HEAT AMOUNT, not the HEAT switch
    { "ESCORIA", destRow, row::escoria },
    { "BITS", destRow, row::bits },
    { "AMP", destAmp, -1 },
    { "PAN", destPan, -1 },
    { "TAPS LEVEL", destRow, row::tap1Level },   // and with it tap 2 and tap 3
    { "TAPS FEEDBACK", destRow, row::tapsFeedback },
    { "ECHO LEVEL", destRow, row::echoLevel },
    { "SPACE LEVEL", destRow, row::spaceLevel },
    { "SLOP", destRow, row::slop },
    { "DETUNE", destRow, row::detune },
    { "LANE 1 AMOUNT", destLaneAmount, 0 },
    { "LANE 2 AMOUNT", destLaneAmount, 1 },
    { "LANE 3 AMOUNT", destLaneAmount, 2 },
    { "LANE 4 AMOUNT", destLaneAmount, 3 },
    { "OSC 2 FINE", destRow, row::osc2Fine },
    { "NORTE CUTOFF", destRow, row::wind (0, tolvane::rowCutoff) },
    { "NORTE RES", destRow, row::wind (0, tolvane::rowResonance) },
    { "NORTE SHAPE", destRow, row::wind (0, tolvane::rowOscShape) },
    { "NORTE LEVEL", destRow, row::wind (0, tolvane::rowLevel) },
    { "NORTE PAN", destRow, row::wind (0, tolvane::rowPan) },
    { "SUR CUTOFF", destRow, row::wind (1, tolvane::rowCutoff) },
    { "SUR RES", destRow, row::wind (1, tolvane::rowResonance) },
    { "SUR SHAPE", destRow, row::wind (1, tolvane::rowOscShape) },
    { "SUR LEVEL", destRow, row::wind (1, tolvane::rowLevel) },
    { "SUR PAN", destRow, row::wind (1, tolvane::rowPan) },
    { "ORIENTE CUTOFF", destRow, row::wind (2, tolvane::rowCutoff) },
    { "ORIENTE RES", destRow, row::wind (2, tolvane::rowResonance) },
    { "ORIENTE SHAPE", destRow, row::wind (2, tolvane::rowOscShape) },
    { "ORIENTE LEVEL", destRow, row::wind (2, tolvane::rowLevel) },
    { "ORIENTE PAN", destRow, row::wind (2, tolvane::rowPan) },
    { "PONIENTE CUTOFF", destRow, row::wind (3, tolvane::rowCutoff) },
    { "PONIENTE RES", destRow, row::wind (3, tolvane::rowResonance) },
    { "PONIENTE SHAPE", destRow, row::wind (3, tolvane::rowOscShape) },
    { "PONIENTE LEVEL", destRow, row::wind (3, tolvane::rowLevel) },
    { "PONIENTE PAN", destRow, row::wind (3, tolvane::rowPan) },
} };

inline constexpr std::array<LfoTarget, kNumLfoTargets> kLfoTargets { {
    { "CUTOFF", row::cutoff },
    { "RESONANCE", row::resonance },
    { "DRIVE", row::filterDrive },
    { "ENV AMOUNT", row::envAmount },
    { "SPLIT", row::split },
    { "HIGH PASS", row::highPass },
    { "OSC 1 WAVE", row::osc1Wave },
    { "OSC 2 WAVE", row::osc2Wave },
    { "PW 1", row::osc1Pw },
    { "PW 2", row::osc2Pw },
    { "OSC 2 FINE", row::osc2Fine },
    { "SCAN 3", row::wave3Scan },
    { "SCAN 4", row::wave4Scan },
    { "RING", row::ring },
    { "NOISE", row::noise },
    { "FEEDBACK", row::fbAmount },
    { "FB DAMP", row::fbDamp },
    { "HEAT", row::heat },
    { "ESCORIA", row::escoria },
    { "BITS", row::bits },
    { "SLOP", row::slop },
    { "DETUNE", row::detune },
    { "LANE 1 AMOUNT", row::laneAmount (0) },
    { "LANE 2 AMOUNT", row::laneAmount (1) },
    { "LANE 3 AMOUNT", row::laneAmount (2) },
    { "LANE 4 AMOUNT", row::laneAmount (3) },
    { "TAPS FEEDBACK", row::tapsFeedback },
    { "ECHO LEVEL", row::echoLevel },
    { "SPACE LEVEL", row::spaceLevel },
    { "SPREAD", row::spread },
    { "WIDTH", row::width },
} };

/** The names of the LFO targets in list order: the choice words of the LFO TARGET rows. */
juce::StringArray getLfoTargetNames();

/** The names of the destinations in list order: the choice words of the DEST rows. */
juce::StringArray getDestNames();

/** Position of the first destination named exactly `name`, or -1. */
int findDest (std::string_view name) noexcept;

/** Position of the first LFO target named exactly `name`, or -1. */
int findLfoTarget (std::string_view name) noexcept;

/** The destination a DEST row's value stands for: truncated toward zero, clamped to 0..61,
    so a value outside the list reads as its nearest end. NaN reads as OFF. */
int readDest (float value) noexcept;

/** The LFO target a TARGET row's value stands for: truncated, clamped to 0..30. */
int readLfoTarget (float value) noexcept;
} // namespace vuro::torvella
