/*
 * Spells table indices as compile-time integers in two ways. Single rows come from one X-macro
 * list that is expanded into constants, while repeating rows are worked out as a base plus a
 * stride times a zero-based group number. Together the two cover rows 0..614 without a gap: the
 * lanes and steps fill 5..288, the winds 413..604. The functions do not check their arguments, so
 * an index out of range yields the number of some other row, or one outside the table.
 */
#pragma once

// Names for the rows of the main parameter set, so that code reads `row::cutoff` rather than
// a bare 314. Each name is the row's id in the main table (a test checks every pair against
// the table), so the table stays the one source of truth and these only spell its indices.
namespace vuro::torvella::row
{
// The numbers jump from 4 to 289 and from 412 to 605 because the rows between are reached through
// the functions below. The macro stays defined after this header, so other code can expand the
// same list with its own X. Each line but the last must end in a backslash, or the list is cut
// short.
#define VURO_MAIN_ROWS(X) \
    X (seqOn, 0) \
    X (trig, 1) \
    X (scale, 2) \
    X (keyReset, 3) \
    X (swing, 4) \
    X (osc1Pitch, 289) \
    X (osc1Fine, 290) \
    X (osc1Wave, 291) \
    X (osc1Pw, 292) \
    X (osc1Level, 293) \
    X (osc2Pitch, 294) \
    X (osc2Fine, 295) \
    X (osc2Wave, 296) \
    X (osc2Pw, 297) \
    X (osc2Level, 298) \
    X (sync, 299) \
    X (slop, 300) \
    X (noise, 301) \
    X (wavesOn, 302) \
    X (wave3Pitch, 303) \
    X (wave3Fine, 304) \
    X (wave3Table, 305) \
    X (wave3Scan, 306) \
    X (wave3Level, 307) \
    X (wave4Pitch, 308) \
    X (wave4Fine, 309) \
    X (wave4Table, 310) \
    X (wave4Scan, 311) \
    X (wave4Level, 312) \
    X (ring, 313) \
    X (cutoff, 314) \
    X (resonance, 315) \
    X (poles, 316) \
    X (filterDrive, 317) \
    X (envAmount, 318) \
    X (keyTrack, 319) \
    X (split, 320) \
    X (highPass, 321) \
    X (velocity, 322) \
    X (fbOn, 323) \
    X (fbTune, 324) \
    X (fbAmount, 325) \
    X (fbDamp, 326) \
    X (heatOn, 327) \
    X (heat, 328) \
    X (escoria, 329) \
    X (bits, 330) \
    X (heatTone, 331) \
    X (env1Attack, 332) \
    X (env1Decay, 333) \
    X (env1Sustain, 334) \
    X (env1Release, 335) \
    X (env2Attack, 336) \
    X (env2Decay, 337) \
    X (env2Sustain, 338) \
    X (env2Release, 339) \
    X (env3On, 340) \
    X (env3Attack, 341) \
    X (env3Decay, 342) \
    X (env3Sustain, 343) \
    X (env3Release, 344) \
    X (env3Dest, 345) \
    X (env3Amount, 346) \
    X (voiceMode, 347) \
    X (unison, 348) \
    X (detune, 349) \
    X (glide, 350) \
    X (bend, 351) \
    X (hold, 352) \
    X (wheelDest, 353) \
    X (wheelAmount, 354) \
    X (tapsOn, 355) \
    X (tap1Time, 356) \
    X (tap2Time, 357) \
    X (tap3Time, 358) \
    X (tap1Level, 359) \
    X (tap2Level, 360) \
    X (tap3Level, 361) \
    X (tapsFeedback, 362) \
    X (tapsTone, 363) \
    X (echoOn, 364) \
    X (echoType, 365) \
    X (echoTime, 366) \
    X (echoFeedback, 367) \
    X (echoLevel, 368) \
    X (spaceOn, 369) \
    X (spaceType, 370) \
    X (spaceSize, 371) \
    X (spaceDecay, 372) \
    X (spaceLevel, 373) \
    X (spread, 374) \
    X (width, 375) \
    X (output, 376) \
    X (mixLock, 377) \
    X (balundaOn, 378) \
    X (balundaPos, 379) \
    X (balundaRoute, 380) \
    X (balundaTide, 381) \
    X (balundaTideRate, 382) \
    X (balundaTideShape, 383) \
    X (balundaCrossing, 384) \
    X (balundaPad, 385) \
    X (balundaPadX, 386) \
    X (balundaPadY, 387) \
    X (tempo, 388) \
    X (lfo1On, 389) \
    X (lfo1Wave, 390) \
    X (lfo1Rate, 391) \
    X (lfo1Target, 392) \
    X (lfo1Depth, 393) \
    X (lfo2On, 394) \
    X (lfo2Wave, 395) \
    X (lfo2Rate, 396) \
    X (lfo2Target, 397) \
    X (lfo2Depth, 398) \
    X (lfo3On, 399) \
    X (lfo3Wave, 400) \
    X (lfo3Rate, 401) \
    X (lfo3Target, 402) \
    X (lfo3Depth, 403) \
    X (lfo4On, 404) \
    X (lfo4Wave, 405) \
    X (lfo4Rate, 406) \
    X (lfo4Target, 407) \
    X (lfo4Depth, 408) \
    X (torvellaOn, 409) \
    X (torvellaLevel, 410) \
    X (torvellaKeyLow, 411) \
    X (torvellaKeyHigh, 412) \
    X (macro1, 605) \
    X (macro2, 606)

// The semicolon belongs to the helper, so the list is expanded without one: X (cutoff, 314)
// becomes inline constexpr int cutoff = 314;
#define VURO_MAIN_ROW_CONSTANT(name, index) inline constexpr int name = index;
VURO_MAIN_ROWS (VURO_MAIN_ROW_CONSTANT)
#undef VURO_MAIN_ROW_CONSTANT

// Rows that come in groups: the four lanes of DID ADURO (lane 0..3), their 32 steps
// (step 0..31), the four LFOs (lfo 0..3), the winds (wind 0..3, key 0..47 as in the layer
// table) and the eight morph sources (group 0..7).
inline constexpr int numLanes = 4;
inline constexpr int numSteps = 32;
inline constexpr int numLfos = 4;

// A lane takes seven neighbouring rows from 5 on, one for each of these seven functions. Lane 3
// therefore ends at laneChance (3) = 11 + 21 = 32, right before the first step value at 33.
constexpr int laneDest (int lane) noexcept { return 5 + 7 * lane; }
constexpr int laneAmount (int lane) noexcept { return 6 + 7 * lane; }
constexpr int laneLength (int lane) noexcept { return 7 + 7 * lane; }
constexpr int laneRate (int lane) noexcept { return 8 + 7 * lane; }
constexpr int laneDirection (int lane) noexcept { return 9 + 7 * lane; }
constexpr int laneMutate (int lane) noexcept { return 10 + 7 * lane; }
constexpr int laneChance (int lane) noexcept { return 11 + 7 * lane; }
// Step values run lane by lane: stepValue (1, 0) = 65 and stepValue (3, 31) = 160, just below the
// acts. A step of 32 would land on the next lane's first step.
constexpr int stepValue (int lane, int step) noexcept { return 33 + 32 * lane + step; }
constexpr int stepAct (int lane, int step) noexcept { return 161 + 32 * lane + step; }

// lfoOn (2) = 399, the same row as lfo3On: the argument counts from 0, the names from 1.
constexpr int lfoOn (int lfo) noexcept { return 389 + 5 * lfo; }
constexpr int lfoWave (int lfo) noexcept { return 390 + 5 * lfo; }
constexpr int lfoRate (int lfo) noexcept { return 391 + 5 * lfo; }
constexpr int lfoTarget (int lfo) noexcept { return 392 + 5 * lfo; }
constexpr int lfoDepth (int lfo) noexcept { return 393 + 5 * lfo; }

inline constexpr int firstWind = 413;
inline constexpr int rowsPerWind = 48;
// wind (3, 47) = 413 + 144 + 47 = 604, the row before macro1.
constexpr int wind (int windIndex, int key) noexcept { return firstWind + rowsPerWind * windIndex + key; }

// morphSource (7) = 614 is the last row of the table.
constexpr int morphSource (int group) noexcept { return 607 + group; }
} // namespace vuro::torvella::row
