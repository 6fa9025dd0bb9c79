#pragma once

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
    { "OSC 1 WAVE", destRow, 291 },
    { "OSC 2 WAVE", destRow, 296 },
    { "PW 1", destRow, 292 },
    { "PW 2", destRow, 297 },
    { "SCAN 3", destRow, 306 },
    { "SCAN 4", destRow, 311 },
    { "LEVEL 1", destRow, 293 },
    { "LEVEL 2", destRow, 298 },
    { "LEVEL 3", destRow, 307 },
    { "LEVEL 4", destRow, 312 },
    { "NOISE", destRow, 301 },
    { "RING", destRow, 313 },
    { "CUTOFF", destRow, 314 },
    { "RESONANCE", destRow, 315 },
    { "SPLIT", destRow, 320 },
    { "HIGH PASS", destRow, 321 },
    { "DRIVE", destRow, 317 },
    { "ENV AMOUNT", destRow, 318 },
    { "FEEDBACK", destRow, 325 },   // FB AMOUNT, not the FEEDBACK switch
    { "FB DAMP", destRow, 326 },
    { "HEAT", destRow, 328 },       // HEAT AMOUNT, not the HEAT switch
    { "ESCORIA", destRow, 329 },
    { "BITS", destRow, 330 },
    { "AMP", destAmp, -1 },
    { "PAN", destPan, -1 },
    { "TAPS LEVEL", destRow, 359 }, // and with it rows 360 and 361
    { "TAPS FEEDBACK", destRow, 362 },
    { "ECHO LEVEL", destRow, 368 },
    { "SPACE LEVEL", destRow, 373 },
    { "SLOP", destRow, 300 },
    { "DETUNE", destRow, 349 },
    { "LANE 1 AMOUNT", destLaneAmount, 0 },
    { "LANE 2 AMOUNT", destLaneAmount, 1 },
    { "LANE 3 AMOUNT", destLaneAmount, 2 },
    { "LANE 4 AMOUNT", destLaneAmount, 3 },
    { "OSC 2 FINE", destRow, 295 },
    { "NORTE CUTOFF", destRow, 436 },
    { "NORTE RES", destRow, 437 },
    { "NORTE SHAPE", destRow, 429 },
    { "NORTE LEVEL", destRow, 414 },
    { "NORTE PAN", destRow, 415 },
    { "SUR CUTOFF", destRow, 484 },
    { "SUR RES", destRow, 485 },
    { "SUR SHAPE", destRow, 477 },
    { "SUR LEVEL", destRow, 462 },
    { "SUR PAN", destRow, 463 },
    { "ORIENTE CUTOFF", destRow, 532 },
    { "ORIENTE RES", destRow, 533 },
    { "ORIENTE SHAPE", destRow, 525 },
    { "ORIENTE LEVEL", destRow, 510 },
    { "ORIENTE PAN", destRow, 511 },
    { "PONIENTE CUTOFF", destRow, 580 },
    { "PONIENTE RES", destRow, 581 },
    { "PONIENTE SHAPE", destRow, 573 },
    { "PONIENTE LEVEL", destRow, 558 },
    { "PONIENTE PAN", destRow, 559 },
} };

inline constexpr std::array<LfoTarget, kNumLfoTargets> kLfoTargets { {
    { "CUTOFF", 314 },
    { "RESONANCE", 315 },
    { "DRIVE", 317 },
    { "ENV AMOUNT", 318 },
    { "SPLIT", 320 },
    { "HIGH PASS", 321 },
    { "OSC 1 WAVE", 291 },
    { "OSC 2 WAVE", 296 },
    { "PW 1", 292 },
    { "PW 2", 297 },
    { "OSC 2 FINE", 295 },
    { "SCAN 3", 306 },
    { "SCAN 4", 311 },
    { "RING", 313 },
    { "NOISE", 301 },
    { "FEEDBACK", 325 },
    { "FB DAMP", 326 },
    { "HEAT", 328 },
    { "ESCORIA", 329 },
    { "BITS", 330 },
    { "SLOP", 300 },
    { "DETUNE", 349 },
    { "LANE 1 AMOUNT", 6 },
    { "LANE 2 AMOUNT", 13 },
    { "LANE 3 AMOUNT", 20 },
    { "LANE 4 AMOUNT", 27 },
    { "TAPS FEEDBACK", 362 },
    { "ECHO LEVEL", 368 },
    { "SPACE LEVEL", 373 },
    { "SPREAD", 374 },
    { "WIDTH", 375 },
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
