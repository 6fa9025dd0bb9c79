#pragma once

#include "params/IntegerSetting.h"
#include "params/ParamSpec.h"
#include "platform/JuceAdapter.h"

#include <juce_core/juce_core.h>

#include <cmath>

// What every RANDOM roll shares: the draws it takes and the small steps built on them. A roll
// takes its draws through `Dice`, so that one generator serves a whole roll in a fixed order
// and a test can script the draws and count them.
namespace vuro
{
/** The source of a roll's draws. Each call is one draw. */
class Dice
{
public:
    virtual ~Dice() = default;

    /** A float 0 <= u < 1. */
    virtual float nextFloat() = 0;

    /** A whole number 0..k-1, every one equally likely; k is at least 1. */
    virtual int nextInt (int k) = 0;
};

/** The program's generator as dice: every draw advances it by one step. */
class JuceDice final : public Dice
{
public:
    explicit JuceDice (juce::Random& randomToUse) noexcept : random (randomToUse) {}

    float nextFloat() override { return random.nextFloat(); }
    int nextInt (int k) override { return random.nextInt (juce::jmax (1, k)); }

private:
    juce::Random& random;
};

namespace roll
{
/** The OSC's MODE that no roll ever picks (ANALOG, TABLE, SAMPLE, FM): an FM voice swings
    from tone to clang with small moves, and RANDOM tells the user it never goes there. An
    oscillator already in FM keeps it. */
inline constexpr int kOscModeFm = 3;

/** The amount a roll works with: clamped to 0..1, NaN read as 0. */
inline float clampAmount (float amount) noexcept
{
    return amount > 0.0f ? juce::jmin (amount, 1.0f) : 0.0f;
}

/** One draw u; true when u < p. */
inline bool chance (Dice& dice, float p)
{
    return dice.nextFloat() < p;
}

/** A section light or switch turned over. */
inline float flipped (float value) noexcept
{
    return value > 0.5f ? 0.0f : 1.0f;
}

/** A value as a row of that kind holds it: integer, toggle and choice rows land on whole
    numbers, halves away from zero. */
inline float settle (int kind, float value) noexcept
{
    return kind == ParamRow::continuous ? value : (float) compat::roundHalfAway (value);
}

/** The whole number a stored selector stands for (anything not finite reads as 0). */
using vuro::truncated;
} // namespace roll
} // namespace vuro
