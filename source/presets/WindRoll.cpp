/*
 * Re-rolls chosen groups of a wind's rows in place, part by small moves around the current value
 * and part by fresh draws. The public roll turns the key list into flags, picks the winds, and
 * runs the flagged category functions on a short-lived roller bound to one wind's rows. All winds
 * and categories draw from one dice in a fixed sequence, so adding, removing or reordering a draw
 * changes everything rolled after it for the same dice.
 */
#include "presets/WindRoll.h"

#include "params/LayerParams.h"

#include <cmath>

namespace vuro::tolvane
{
namespace
{
constexpr int kPitchDest = 1;    // LFO DEST: OFF, PITCH, CUTOFF, SHAPE, AMP, PAN

// One wind's roll: its rows, the amount and the dice. Each category function takes exactly
// the draws its rules name, in the order they are written.
struct WindRollOf
{
    WindRollOf (ParamSet& blockToRoll, int wind, float amount, Dice& diceToUse)
        : block (blockToRoll), first (wind * kRowsPerWind), a (roll::clampAmount (amount)), dice (diceToUse)
    {
    }

    ParamSet& block;
    const int first;
    const float a;
    Dice& dice;

    // Takes a row counted from the wind's start, whereas getParamSpec, toKnob and fromKnob need
    // the block-wide index, hence `first + k` in jitterBy.
    float& at (int k) { return block[(size_t) (first + k)]; }

    /** The wind's spread; a weight scales all of it, floor included. */
    float spreadOf (float weight) const { return (0.1f + 0.7f * a) * weight; }

    /** One draw: the row moved by up to `spread` either way in knob space. */
    void jitterBy (int k, float spread)
    {
        const float u = dice.nextFloat();
        const int row = first + k;
        const ParamSpec& spec = getParamSpec (row);
        // A value that is not finite starts from the row's default, so it cannot spread through
        // the knob arithmetic.
        const float current = std::isfinite (at (k)) ? at (k) : spec.def;
        // With the knob at 0.9, spread 0.8 and u = 0.75, the move is +0.4 and 1.3 is held at 1.
        const float knob = juce::jlimit (0.0f, 1.0f, toKnob (row, current) + spread * (2.0f * u - 1.0f));
        at (k) = roll::settle (spec.kind, fromKnob (row, knob));
    }

    // Amount 0 still moves a row by up to 0.1 of its knob travel at weight 1; amount 1 gives 0.8.
    void jitter (int k, float weight = 1.0f) { jitterBy (k, spreadOf (weight)); }

    bool chance (float p) { return roll::chance (dice, p); }

    // An FM wind skips the mode's chance draw altogether, so its later draws shift against those
    // of other winds.
    void osc()
    {
        // FM stays FM, and nothing else ever becomes it.
        if (roll::truncated (at (rowOscMode)) != roll::kOscModeFm && chance (0.35f * a))
            at (rowOscMode) = (float) dice.nextInt (3);

        if (chance (0.25f + 0.5f * a))
            at (rowOscWave) = (float) dice.nextInt (8);

        // The draw 0, 1 or 2 becomes -12, 0 or 12.
        if (chance (0.25f * a))
            at (rowOscPitch) = (float) (12 * dice.nextInt (3) - 12);

        jitter (rowOscShape);
        jitter (rowOscDetune, 0.6f);
        jitter (rowOscMod, 0.5f);

        // Seven times in ten the fine tuning returns to zero, whatever it was; otherwise it moves
        // by at most 0.31 of the knob at full amount.
        if (dice.nextFloat() < 0.7f)
            at (rowOscFine) = 0.0f;
        else
            jitterBy (rowOscFine, 0.1f + 0.21f * a);

        if (dice.nextFloat() < 0.6f)
            at (rowNoiseLevel) = 0.0f;
        else
            at (rowNoiseLevel) = dice.nextFloat() * 0.4f * a;

        jitter (rowNoiseColour);
    }

    void filter()
    {
        if (chance (0.3f * a))
            at (rowFilterType) = (float) dice.nextInt (6);

        jitter (rowCutoff);
        // The limits are in the row's own units and apply after the jitter, so a cutoff that began
        // outside them is pulled in too.
        at (rowCutoff) = juce::jlimit (150.0f, 9000.0f, at (rowCutoff));

        jitter (rowResonance);
        at (rowResonance) = juce::jlimit (0.0f, 0.8f, at (rowResonance));

        jitter (rowFilterDrive, 0.7f);
        jitter (rowFilterEnv);
        jitter (rowFilterKey, 0.6f);
        jitter (rowFilterVel, 0.6f);
    }

    void envelopes()
    {
        for (int k : { rowFilterAttack, rowFilterDecay, rowFilterSustain, rowFilterRelease, rowAmpDecay, rowAmpRelease })
            jitter (k);

        jitter (rowAmpAttack, 0.6f);

        // Never a sustain so low that a held note dies away.
        jitter (rowAmpSustain);
        at (rowAmpSustain) = juce::jlimit (0.2f, 1.0f, at (rowAmpSustain));

        jitter (rowAmpVel, 0.6f);
    }

    void lfo()
    {
        if (chance (0.3f + 0.5f * a))
            at (rowLfoWave) = (float) dice.nextInt (7);

        // Either 0 or one of 3 to 7; 1 and 2 are never drawn.
        if (chance (0.3f * a))
            at (rowLfoSync) = dice.nextFloat() < 0.5f ? 0.0f : (float) (3 + dice.nextInt (5));

        jitter (rowLfoRate);

        if (chance (0.3f + 0.4f * a))
            at (rowLfoDest) = (float) dice.nextInt (6);

        // A vibrato stays gentle; other destinations may go deeper with the amount.
        const float u = dice.nextFloat();
        // Read after the destination may have changed, so the cap fits the one now in force: below
        // 0.12 for pitch, below 0.8 elsewhere at full amount. The old depth is replaced, not
        // jittered.
        at (rowLfoAmount) = roll::truncated (at (rowLfoDest)) == kPitchDest ? u * 0.12f : u * (0.2f + 0.6f * a);
    }

    void voices()
    {
        if (chance (0.2f * a))
            at (rowVoiceMode) = (float) dice.nextInt (3);

        if (chance (0.3f * a))
            at (rowUnison) = (float) (1 + dice.nextInt (3));

        jitter (rowUnisonDetune, 0.6f);

        if (dice.nextFloat() < 0.6f)
            at (rowGlide) = 0.0f;
        else
            jitterBy (rowGlide, 0.1f + 0.35f * a);
    }

    void arp()
    {
        if (chance (0.3f * a))
            at (rowArp) = roll::flipped (at (rowArp));

        // Mode, rate and octaves are redrawn at any amount, even when the arpeggiator is off.
        at (rowArpMode) = (float) dice.nextInt (5);
        at (rowArpRate) = (float) (1 + dice.nextInt (5));      // never 1/4
        at (rowArpOctaves) = (float) (1 + dice.nextInt (3));   // never 4 octaves
        jitter (rowArpGate);
    }
};

// The category functions in the order of kWindRollKeys.
constexpr std::array<void (WindRollOf::*)(), kWindRollKeys.size()> kCategoryRolls {
    &WindRollOf::osc, &WindRollOf::filter, &WindRollOf::envelopes, &WindRollOf::lfo, &WindRollOf::voices, &WindRollOf::arp
};
} // namespace

bool isWindRolled (const ParamSet& block, int layer, int wind) noexcept
{
    // Comes first because `wind` indexes the block below.
    if (wind < 0 || wind >= kNumWinds)
        return false;

    if (layer < 0)
        return block[(size_t) (wind * kRowsPerWind + rowOn)] >= 0.5f;

    return layer == wind;
}

void rollRandom (ParamSet& block, const juce::StringArray& keys, float amount, Dice& dice, int layer)
{
    // Flags make the caller's key order and repeated keys irrelevant: each category runs at most
    // once per wind.
    std::array<bool, kWindRollKeys.size()> ticked {};
    for (size_t c = 0; c < kWindRollKeys.size(); ++c)
        ticked[c] = keys.contains (juce::String (kWindRollKeys[c].data(), kWindRollKeys[c].size()));

    for (int wind = 0; wind < kNumWinds; ++wind)
    {
        if (! isWindRolled (block, layer, wind))
            continue;

        WindRollOf roller (block, wind, amount, dice);
        for (size_t c = 0; c < kWindRollKeys.size(); ++c)
            if (ticked[c])
                (roller.*kCategoryRolls[c]) ();
    }
}

void rollRandom (ParamSet& block, const juce::StringArray& keys, float amount, juce::Random& random, int layer)
{
    JuceDice dice (random);
    rollRandom (block, keys, amount, dice, layer);
}
} // namespace vuro::tolvane
