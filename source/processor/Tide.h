#pragma once

#include <array>

namespace vuro::balunda
{
/** A point on the ferry's square pad, each coordinate 0..1: A at (0, 0), B at (1, 0),
    C at (0, 1), D at (1, 1). */
struct Puck
{
    float x = 0.0f;
    float y = 0.0f;
};

/** Beats (quarter notes) of one tide cycle by TIDE RATE index: 1/4 .. 64 BARS, a bar being
    four beats whatever the song's metre. */
inline constexpr std::array<double, 9> kTideCycleBeats { 1.0, 2.0, 4.0, 8.0, 16.0, 32.0, 64.0, 128.0, 256.0 };

/** Beats a hand-made move from one shore to the next takes, by CROSSING index; 0 is CUT. */
inline constexpr std::array<double, 9> kCrossingBeats { 0.0, 0.25, 1.0, 2.0, 4.0, 8.0, 16.0, 32.0, 64.0 };

/** The tide's motions by TIDE SHAPE index; any other index moves as `sine`. */
enum TideShape : int
{
    sine = 0,   // to the far end and back, smoothly; a circle on the pad
    ramp = 1,   // to the far end, then a jump back; a figure eight on the pad
    step = 2,   // each shore (corner) in turn for an equal share of the cycle
    hold = 3    // rests on each shore (corner) for half its share, then glides on
};

/** One tide cycle in beats for a TIDE RATE index (clamped to 0..8). */
double tideCycleBeats (int rate) noexcept;

/** The time of a hand-made move for a CROSSING index (clamped to 0..8); 0 means CUT. */
double crossingBeats (int crossing) noexcept;

/** The tempo the ferry counts in: `bpm`, 120 when it is not above 0, then 20..999. */
double ferryTempo (double bpm) noexcept;

/** Beats that `samples` samples last at `sampleRate` and `bpm` (after `ferryTempo`); 0 when the
    rate is not above 0 or the count is negative. */
double blockBeats (int samples, double sampleRate, double bpm) noexcept;

/** The tide's phase in cycles after a block. Locked to the song it is the song position over
    the cycle; otherwise it runs on from `phase` by the block's beats. The cycle counts at least
    a quarter beat. A free-running phase is kept within 0..1, which changes no position; a
    phase or song position that is not finite starts again at 0. */
double advanceTide (double phase, double beats, double cycleBeats, bool lockedToSong, double songPosition) noexcept;

/** Where the tide puts the ferry on a route of `shores` shores (clamped to 2..8) at the
    fraction `f` (0..1) of its cycle: a position 0..1, 0 being A and 1 the route's last shore. */
float routeTide (int shape, double f, int shores) noexcept;

/** Where the tide puts the puck at the fraction `f` of its cycle: around `target` (each
    coordinate kept within 0.3..0.7) for SINE and RAMP, along the corners A, B, D, C for STEP
    and HOLD. Each coordinate of the result lies within 0..1. */
Puck padTide (int shape, double f, Puck target) noexcept;
} // namespace vuro::balunda
