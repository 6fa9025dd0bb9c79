#include "presets/WindRoll.h"

#include "params/LayerParams.h"

#include <cmath>

namespace vuro::tolvane
{
namespace
{
// A wind's rows that the roll writes, by k (the wind's row is 48 x wind + k).
enum WindRow : int
{
    on = 0,
    voiceMode = 6,
    unison = 8,
    uniDetune = 9,
    glide = 10,
    oscMode = 12,
    oscWave = 13,
    oscPitch = 14,
    oscFine = 15,
    oscShape = 16,
    oscDetune = 17,
    oscMod = 18,
    noiseColour = 20,
    noiseLevel = 21,
    fltType = 22,
    cutoff = 23,
    res = 24,
    fltDrive = 25,
    fltEnv = 26,
    fltKey = 27,
    fltVel = 28,
    filterAttack = 29,
    filterDecay = 30,
    filterSustain = 31,
    filterRelease = 32,
    ampAttack = 33,
    ampDecay = 34,
    ampSustain = 35,
    ampRelease = 36,
    ampVel = 37,
    lfoWave = 38,
    lfoRate = 39,
    lfoSync = 40,
    lfoDest = 41,
    lfoAmount = 42,
    arpOn = 43,
    arpMode = 44,
    arpRate = 45,
    arpOct = 46,
    arpGate = 47
};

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

    float& at (int k) { return block[(size_t) (first + k)]; }

    /** The wind's spread; a weight scales all of it, floor included. */
    float spreadOf (float weight) const { return (0.1f + 0.7f * a) * weight; }

    /** One draw: the row moved by up to `spread` either way in knob space. */
    void jitterBy (int k, float spread)
    {
        const float u = dice.nextFloat();
        const int row = first + k;
        const ParamSpec& spec = getParamSpec (row);
        const float current = std::isfinite (at (k)) ? at (k) : spec.def;
        const float knob = juce::jlimit (0.0f, 1.0f, toKnob (row, current) + spread * (2.0f * u - 1.0f));
        at (k) = roll::settle (spec.kind, fromKnob (row, knob));
    }

    void jitter (int k, float weight = 1.0f) { jitterBy (k, spreadOf (weight)); }

    bool chance (float p) { return roll::chance (dice, p); }

    void osc()
    {
        // FM stays FM, and nothing else ever becomes it.
        if (roll::truncated (at (oscMode)) != roll::kOscModeFm && chance (0.35f * a))
            at (oscMode) = (float) dice.nextInt (3);

        if (chance (0.25f + 0.5f * a))
            at (oscWave) = (float) dice.nextInt (8);

        if (chance (0.25f * a))
            at (oscPitch) = (float) (12 * dice.nextInt (3) - 12);

        jitter (oscShape);
        jitter (oscDetune, 0.6f);
        jitter (oscMod, 0.5f);

        if (dice.nextFloat() < 0.7f)
            at (oscFine) = 0.0f;
        else
            jitterBy (oscFine, 0.1f + 0.21f * a);

        if (dice.nextFloat() < 0.6f)
            at (noiseLevel) = 0.0f;
        else
            at (noiseLevel) = dice.nextFloat() * 0.4f * a;

        jitter (noiseColour);
    }

    void filter()
    {
        if (chance (0.3f * a))
            at (fltType) = (float) dice.nextInt (6);

        jitter (cutoff);
        at (cutoff) = juce::jlimit (150.0f, 9000.0f, at (cutoff));

        jitter (res);
        at (res) = juce::jlimit (0.0f, 0.8f, at (res));

        jitter (fltDrive, 0.7f);
        jitter (fltEnv);
        jitter (fltKey, 0.6f);
        jitter (fltVel, 0.6f);
    }

    void envelopes()
    {
        for (int k : { filterAttack, filterDecay, filterSustain, filterRelease, ampDecay, ampRelease })
            jitter (k);

        jitter (ampAttack, 0.6f);

        // Never a sustain so low that a held note dies away.
        jitter (ampSustain);
        at (ampSustain) = juce::jlimit (0.2f, 1.0f, at (ampSustain));

        jitter (ampVel, 0.6f);
    }

    void lfo()
    {
        if (chance (0.3f + 0.5f * a))
            at (lfoWave) = (float) dice.nextInt (7);

        if (chance (0.3f * a))
            at (lfoSync) = dice.nextFloat() < 0.5f ? 0.0f : (float) (3 + dice.nextInt (5));

        jitter (lfoRate);

        if (chance (0.3f + 0.4f * a))
            at (lfoDest) = (float) dice.nextInt (6);

        // A vibrato stays gentle; other destinations may go deeper with the amount.
        const float u = dice.nextFloat();
        at (lfoAmount) = roll::truncated (at (lfoDest)) == kPitchDest ? u * 0.12f : u * (0.2f + 0.6f * a);
    }

    void voices()
    {
        if (chance (0.2f * a))
            at (voiceMode) = (float) dice.nextInt (3);

        if (chance (0.3f * a))
            at (unison) = (float) (1 + dice.nextInt (3));

        jitter (uniDetune, 0.6f);

        if (dice.nextFloat() < 0.6f)
            at (glide) = 0.0f;
        else
            jitterBy (glide, 0.1f + 0.35f * a);
    }

    void arp()
    {
        if (chance (0.3f * a))
            at (arpOn) = roll::flipped (at (arpOn));

        at (arpMode) = (float) dice.nextInt (5);
        at (arpRate) = (float) (1 + dice.nextInt (5));   // never 1/4
        at (arpOct) = (float) (1 + dice.nextInt (3));    // never 4 octaves
        jitter (arpGate);
    }
};

// The category functions in the order of kWindRollKeys.
constexpr std::array<void (WindRollOf::*)(), kWindRollKeys.size()> kCategoryRolls {
    &WindRollOf::osc, &WindRollOf::filter, &WindRollOf::envelopes, &WindRollOf::lfo, &WindRollOf::voices, &WindRollOf::arp
};
} // namespace

bool isWindRolled (const ParamSet& block, int layer, int wind) noexcept
{
    if (wind < 0 || wind >= kNumWinds)
        return false;

    if (layer < 0)
        return block[(size_t) (wind * kRowsPerWind + on)] >= 0.5f;

    return layer == wind;
}

void rollRandom (ParamSet& block, const juce::StringArray& keys, float amount, Dice& dice, int layer)
{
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
