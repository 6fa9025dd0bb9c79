#pragma once

#include "engine/Engine.h"
#include "engine/VoiceLanes.h"

#include <cmath>

namespace vuro::torvella
{
/** The step factors of one envelope: each stage moves a fixed fraction of the way to its goal
    per sample. */
struct EnvelopeRates
{
    float attack = 1.0f, decay = 1.0f, release = 1.0f;
    float sustain = 0.0f;
};

/** The fraction of the way to its goal that a one-pole approach with a time constant of
    `seconds` covers in one sample at `rate`. */
inline float stepFactor (double seconds, double rate) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (seconds * rate)));
}

/** The step factors of the times `attackMs`, `decayMs` and `releaseMs` at `rate`. */
inline EnvelopeRates envelopeFactors (float attackMs, float decayMs, float releaseMs, double rate) noexcept
{
    // The attack aims at 1.6 and stops at 1, which it reaches after ln (1.6 / 0.6) ≈ 0.98 time
    // constants: the set time is the rise from 0 to full. Decay and release come within e⁻⁶
    // of their goal in the set time.
    const double attackDivisor = (double) 0.98f;
    const double attack = (attackMs > 0.05f ? (double) attackMs : 0.05) * 0.001 / attackDivisor;
    const double decay = (decayMs > 0.05f ? (double) decayMs : 0.05) * 0.001 / 6.0;
    const double release = (releaseMs > 0.05f ? (double) releaseMs : 0.05) * 0.001 / 6.0;

    EnvelopeRates rates;
    rates.attack = stepFactor (attack, rate);
    rates.decay = stepFactor (decay, rate);
    rates.release = stepFactor (release, rate);
    return rates;
}

/** The envelopes of one lane: its voice (whose stages and levels move) and that voice's rates
    of ENV 1, 2 and 3. A lane without a voice stays idle and silent. */
struct EnvelopeLane
{
    Engine::Voice* voice = nullptr;
    const EnvelopeRates* rates = nullptr;   // three
};

/** Steps the three envelopes of up to four voices `n` times (at most `laneRunLength`) and
    writes each voice's ENV 2 level after each step to its lane of `env2Levels`. Every envelope
    follows the same law (S the sustain level):

    | stage   | step                                | leaves when                              |
    | attack  | level += (1.6 − level) · attack     | level ≥ 1: level = 1, decay              |
    | decay   | level += (S − level) · decay        | |level − S| < 0.0001: sustain            |
    | sustain | level += (S − level) · decay        | never by itself (follows a moved S)      |
    | release | level += (0 − level) · release      | level < 0.00001: level = 0, idle         |
    | idle    | level = 0                           | never by itself                          |

    Each stage is one step toward a goal, level += (goal − level) · factor, so all twelve
    envelopes take their steps together, an envelope of four voices to a `Float4`, and a stage
    only needs attention on the rare sample where one of them leaves it. A sustain whose step
    no longer moves the level, and idle, stay where they are: when all are there, the run is
    filled without stepping (the same step on the same numbers gives the same result). */
void runEnvelopes (const EnvelopeLane (&lanes)[numLanes], LaneRun& env2Levels, int n) noexcept;

/** The same for one voice, `n` steps of any number, its ENV 2 levels into `env2Levels`. */
void runEnvelopes (Engine::Voice& voice, const EnvelopeRates (&rates)[3], float* env2Levels, int n) noexcept;
} // namespace vuro::torvella
