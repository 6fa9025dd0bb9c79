/*
 * Rolls the chosen parts of a parameter set in place. rollRandom wraps the set, the clamped amount
 * and the dice in a MainRoll, then walks kRollParts and calls the matching member function through
 * kPartRolls. Each part writes straight into the shared values, so later steps read rows that
 * earlier ones have already moved, and caps must follow the jitter they limit. All draws come from
 * one Dice, so adding, removing or reordering a draw changes the results after it for the same
 * seed.
 */
#include "presets/RandomRoll.h"

#include "params/Destinations.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include <cmath>

namespace vuro::torvella
{
namespace
{
// One roll of a set: the amount, the dice and the steps every part is made of. Each part
// function takes exactly the draws its rules name, in the order they are written.
struct MainRoll
{
    MainRoll (ParamSet& valuesToRoll, float amount, Dice& diceToUse)
        : values (valuesToRoll), a (roll::clampAmount (amount)), dice (diceToUse)
    {
    }

    // Both references belong to the caller and must outlive the roller; writes land in the
    // caller's set at once.
    ParamSet& values;
    const float a;
    Dice& dice;

    float& at (int row) { return values[(size_t) row]; }

    // The spread never reaches zero: at amount 0 a row can still move by 0.12 of its knob travel,
    // and at amount 1 with weight 1 by the whole travel.
    float spreadOf (float weight) const { return 0.12f + 0.88f * weight * a; }

    /** One draw: the row moved by up to the spread either way in knob space. */
    void jitter (int row, float weight = 1.0f)
    {
        // For example, a knob at 0.5 with amount 0.5 and weight 1 has a spread of 0.56, so u =
        // 0.75 moves it by 0.28 to 0.78.
        const float u = dice.nextFloat();
        const ParamSpec& spec = getParamSpec (row);
        // A stored NaN or infinity starts from the default, otherwise it would carry through the
        // sum below.
        const float current = std::isfinite (at (row)) ? at (row) : spec.def;
        const float knob = juce::jlimit (0.0f, 1.0f, toKnob (row, current) + spreadOf (weight) * (2.0f * u - 1.0f));
        at (row) = roll::settle (spec.kind, fromKnob (row, knob));
    }

    // Takes no draw of its own; callers decide with chance first.
    void flip (int row) { at (row) = roll::flipped (at (row)); }

    /** One draw: any of the row's choices. */
    void pick (int row) { at (row) = (float) dice.nextInt ((int) getParamSpec (row).max + 1); }

    // The test is strict, so a probability of 0 never hits: steps scaled purely by the amount do
    // nothing at amount 0.
    bool chance (float p) { return roll::chance (dice, p); }

    /** One draw: "u <= p", where the edge itself counts. */
    bool chanceOrEqual (float p) { return dice.nextFloat() <= p; }

    void atMost (int row, float limit) { at (row) = juce::jmin (at (row), limit); }
    void clampRow (int row, float low, float high) { at (row) = juce::jlimit (low, high, at (row)); }

    /** One draw: a destination from kGoodDests, as its position in the destination table. */
    int pickDest() { return findDest (kGoodDests[(size_t) dice.nextInt ((int) kGoodDests.size())]); }

    static bool isPitchDest (float stored)
    {
        return isPitchKind (kDests[(size_t) readDest (stored)].kind);
    }

    // The bounds are cumulative: c = 0.75 passes 0.62 and 0.72 and stops at 0.80, giving act 2.
    // The last bound lies above any draw, so the final return is only a fallback.
    static int actFor (float c)
    {
        for (const auto& entry : kRolledActs)
            if (c < entry.below)
                return entry.act;
        return kRolledActs.back().act;
    }

    void vetas()
    {
        if (chance (0.3f * a))
            at (row::trig) = (float) dice.nextInt (3);
        if (chance (0.3f * a))
            at (row::scale) = (float) dice.nextInt (9);

        // Cleared in six rolls of ten whatever the amount; only the other branch takes a second
        // draw.
        if (dice.nextFloat() < 0.6f)
            at (row::swing) = 0.0f;
        else
            jitter (row::swing, 0.5f);

        for (int lane = 0; lane < row::numLanes; ++lane)
            rollLane (lane);
    }

    void rollLane (int lane)
    {
        if (chance (0.35f + 0.6f * a))
        {
            // Drawn before the test below, so the number of draws is the same whether the lane is
            // cleared or not.
            const int picked = pickDest();
            // Clearing to destination 0 fades out as the amount grows: 15% at amount 0, none at 1.
            at (row::laneDest (lane)) = dice.nextFloat() < 0.15f * (1.0f - a) ? 0.0f : (float) picked;
        }

        // Read after the destination may have changed, because the amount and the step values
        // below must suit the new one.
        const bool pitchLane = isPitchDest (at (row::laneDest (lane)));

        const float amountDraw = dice.nextFloat();
        // Pitch lanes get only a half or full amount. Others lean positive, since draws above 0.3
        // give a value above zero: at amount 1 a draw of 0.2 gives -0.2, and one of 0.9 is cut
        // from 1.2 to 1.
        if (pitchLane)
            at (row::laneAmount (lane)) = amountDraw < 0.5f ? 0.5f : 1.0f;
        else
            at (row::laneAmount (lane)) = juce::jlimit (-1.0f, 1.0f, (2.0f * amountDraw - 0.6f) * (0.3f + 0.7f * a));

        if (chance (0.2f + 0.5f * a))
            at (row::laneLength (lane)) = (float) kLengths[(size_t) dice.nextInt ((int) kLengths.size())];

        if (chance (0.3f + 0.5f * a))
        {
            // Mostly the busy sixteenths and eighths, now and then any note value.
            if (dice.nextFloat() < 0.7f)
                at (row::laneRate (lane)) = (float) (4 + dice.nextInt (4));
            else
                at (row::laneRate (lane)) = (float) dice.nextInt (13);
        }

        if (chanceOrEqual (0.3f + 0.35f * a))
            pick (row::laneDirection (lane));

        if (dice.nextFloat() < 0.5f)
            at (row::laneMutate (lane)) = 0.0f;
        else
            at (row::laneMutate (lane)) = dice.nextFloat() * a * 0.6f;

        // Redrawn on every roll regardless of amount, landing between 0.3 and 0.9.
        at (row::laneChance (lane)) = 0.3f + 0.6f * dice.nextFloat();

        rollFigure (lane, pitchLane);
    }

    /** The lane's step values: a figure over a few anchors, written over all 32 steps whatever
        the lane's length; then the acts. A pitch lane keeps to k/24, up to a major third up. */
    void rollFigure (int lane, bool pitchLane)
    {
        std::array<float, 4> anchors {};
        for (auto& f : anchors)
            f = dice.nextFloat();

        // Four further draws send about half the anchors to 0. The rest keep their first draw on
        // the grid: 0.6 gives 4.8, rounded to 5, so 5/24.
        if (pitchLane)
            for (auto& f : anchors)
                f = dice.nextFloat() >= 0.5f ? (float) compat::roundHalfAway (8.0 * f) / 24.0f : 0.0f;

        // Two to four anchors are used, though all four were drawn.
        const int inUse = 2 + dice.nextInt (3);

        for (int s = 0; s < row::numSteps; ++s)
        {
            // At amount 1 every step is rewritten; below that, skipped steps keep their old value
            // and the figure mixes with what was there.
            if (dice.nextFloat() < 0.4f + 0.6f * a)
            {
                const int i = dice.nextInt (inUse);
                // A pitch lane takes no draw here, as a nudge would push it off the 1/24 grid.
                // Elsewhere the nudge stays within 0.2 either way.
                const float nudge = pitchLane ? 0.0f : (dice.nextFloat() - 0.5f) * 0.4f * a;
                at (row::stepValue (lane, s)) = juce::jlimit (0.0f, 1.0f, anchors[(size_t) i] + nudge);
            }

            if (dice.nextFloat() < 0.25f + 0.5f * a)
                at (row::stepAct (lane, s)) = (float) actFor (dice.nextFloat());
        }
    }

    void osc()
    {
        for (int r : { row::osc1Wave, row::osc2Wave, row::osc1Pw, row::osc2Pw, row::slop })
            jitter (r);

        if (chance (0.3f + 0.5f * a))
            at (row::osc2Pitch) = (float) kOscIntervals[(size_t) dice.nextInt ((int) kOscIntervals.size())];

        if (chance (0.2f * a))
            at (row::osc1Pitch) = dice.nextFloat() < 0.5f ? 0.0f : -12.0f;

        at (row::osc2Fine) = (2.0f * dice.nextFloat() - 1.0f) * 0.15f;

        jitter (row::osc1Level, 0.5f);
        // The floor comes after the jitter, so OSC 1 ends at half level or more even if it started
        // lower.
        at (row::osc1Level) = juce::jmax (at (row::osc1Level), 0.5f);
        jitter (row::osc2Level, 0.6f);

        if (chance (0.15f * a))
            flip (row::sync);

        // At amount 0 both branches end at 0, so even the smallest roll removes existing noise.
        if (dice.nextFloat() < 0.7f)
            at (row::noise) = 0.0f;
        else
            at (row::noise) = dice.nextFloat() * 0.4f * a;
    }

    void waves()
    {
        if (chance (0.2f + 0.3f * a))
            flip (row::wavesOn);
        if (chanceOrEqual (0.3f + 0.7f * a))
            pick (row::wave3Table);
        if (chanceOrEqual (0.3f + 0.7f * a))
            pick (row::wave4Table);

        jitter (row::wave3Scan);
        jitter (row::wave4Scan);

        if (chance (0.4f * a))
            at (row::wave3Pitch) = (float) kWaveIntervals[(size_t) dice.nextInt ((int) kWaveIntervals.size())];
        if (chance (0.4f * a))
            at (row::wave4Pitch) = (float) kWaveIntervals[(size_t) dice.nextInt ((int) kWaveIntervals.size())];

        jitter (row::wave3Level, 0.6f);
        jitter (row::wave4Level, 0.6f);

        if (dice.nextFloat() < 0.6f)
            at (row::ring) = 0.0f;
        else
            at (row::ring) = dice.nextFloat() * a;
    }

    void filter()
    {
        jitter (row::cutoff);
        // Applies to the stored value too, so a cutoff that was outside 90..6000 before the roll
        // is pulled in.
        clampRow (row::cutoff, 90.0f, 6000.0f);

        jitter (row::resonance);
        // The higher ceiling needs an amount above 0.7; at exactly 0.7 it is still 0.75.
        atMost (row::resonance, a > 0.7f ? 0.92f : 0.75f);

        if (chance (0.2f * a))
            at (row::poles) = (float) dice.nextInt (2);

        for (int r : { row::filterDrive, row::envAmount, row::keyTrack, row::velocity })
            jitter (r);

        if (dice.nextFloat() < 0.6f)
            at (row::split) = 0.0f;
        else
            jitter (row::split);

        if (dice.nextFloat() < 0.7f)
        {
            at (row::highPass) = getParamSpec (row::highPass).min;
        }
        else
        {
            jitter (row::highPass);
            atMost (row::highPass, 300.0f);
        }
    }

    void feedback()
    {
        if (chance (0.2f + 0.3f * a))
            flip (row::fbOn);

        // Takes its draw and replaces the tuning on every roll, even at amount 0.
        at (row::fbTune) = (float) kFbTunes[(size_t) dice.nextInt ((int) kFbTunes.size())];

        jitter (row::fbAmount);
        // Capped after the jitter, so a higher amount set by hand comes down to 0.9 as well.
        atMost (row::fbAmount, 0.9f);
        jitter (row::fbDamp);
    }

    void heatPart()
    {
        if (chance (0.2f + 0.3f * a))
            flip (row::heatOn);

        jitter (row::heat);

        if (dice.nextFloat() < 0.65f)
            at (row::escoria) = 0.0f;
        else
            at (row::escoria) = dice.nextFloat() * 0.5f * a;

        if (dice.nextFloat() < 0.75f)
            at (row::bits) = 0.0f;
        else
            at (row::bits) = dice.nextFloat() * 0.5f * a;

        jitter (row::heatTone);
    }

    void envelopes()
    {
        // ENV 3's times move whether its light is on or not, so turning it on later finds a
        // rolled envelope. Each envelope's DECAY, SUSTAIN and RELEASE follow its ATTACK.
        for (int first : { row::env1Attack, row::env2Attack, row::env3Attack })
            for (int k = 0; k < 4; ++k)
                jitter (first + k, 0.8f);

        // Keep the amp envelope from swelling for seconds except at large amounts.
        atMost (row::env2Attack, 600.0f + 4000.0f * a);

        if (chance (0.2f + 0.3f * a))
            flip (row::env3On);

        // Shares the lanes' destination list, and at full amount changes in half the rolls.
        if (chance (0.5f * a))
            at (row::env3Dest) = (float) pickDest();

        jitter (row::env3Amount);
    }

    void voices()
    {
        if (chance (0.25f * a))
            at (row::voiceMode) = (float) dice.nextInt (8);
        if (chance (0.3f * a))
            at (row::unison) = (float) (1 + dice.nextInt (3));

        jitter (row::detune);

        if (dice.nextFloat() < 0.5f)
            at (row::glide) = 0.0f;
        else
            jitter (row::glide, 0.5f);
    }

    /** One draw, and one more when the time is rolled: 1/16D .. 1/2. */
    void rollTime (int row, float p)
    {
        // Gives positions 5 to 11 of the time choices.
        if (chance (p))
            at (row) = (float) (5 + dice.nextInt (7));
    }

    void taps()
    {
        if (chance (0.2f + 0.3f * a))
            flip (row::tapsOn);

        // Relies on the three tap times being consecutive rows.
        for (int k = 0; k < 3; ++k)
            rollTime (row::tap1Time + k, 0.3f + 0.6f * a);

        for (int r : { row::tap1Level, row::tap2Level, row::tap3Level, row::tapsTone })
            jitter (r);

        jitter (row::tapsFeedback);
        atMost (row::tapsFeedback, 0.75f);
    }

    void echo()
    {
        if (chance (0.2f + 0.3f * a))
            flip (row::echoOn);
        if (chanceOrEqual (0.3f + 0.7f * a))
            pick (row::echoType);

        rollTime (row::echoTime, 0.4f + 0.5f * a);

        jitter (row::echoFeedback);
        atMost (row::echoFeedback, 0.8f);
        jitter (row::echoLevel);
        atMost (row::echoLevel, 0.6f);
    }

    void space()
    {
        if (chance (0.2f + 0.3f * a))
            flip (row::spaceOn);
        if (chanceOrEqual (0.3f + 0.7f * a))
            pick (row::spaceType);

        jitter (row::spaceSize);
        jitter (row::spaceDecay);
        atMost (row::spaceDecay, 12.0f);
        jitter (row::spaceLevel);
        atMost (row::spaceLevel, 0.6f);
    }

    void mixer()
    {
        jitter (row::spread, 0.7f);
        jitter (row::width, 0.6f);
        // Limits the width on both sides, whatever the jitter or the earlier value was.
        clampRow (row::width, 0.5f, 1.6f);
    }

    void lfos()
    {
        // The targets before SPREAD: the LFOs never roll onto the stereo image.
        const int targets = findLfoTarget ("SPREAD");

        for (int n = 0; n < row::numLfos; ++n)
        {
            if (chance (0.2f + 0.35f * a))
                flip (row::lfoOn (n));

            if (chanceOrEqual (0.3f + 0.7f * a))
                pick (row::lfoWave (n));

            if (chance (0.3f + 0.7f * a))
            {
                // Slow rates (1/4 .. 8 BARS) most of the time at small amounts.
                const float u = dice.nextFloat();
                // The slow share shrinks from 70% at amount 0 to 30% at 1; otherwise any of
                // positions 0 to 11 may come up.
                at (row::lfoRate (n)) = u < 0.7f - 0.4f * a ? (float) (5 + dice.nextInt (6)) : (float) dice.nextInt (12);
            }

            // nextInt stops one short of its argument, which keeps SPREAD itself out.
            if (chance (0.3f + 0.6f * a))
                at (row::lfoTarget (n)) = (float) dice.nextInt (targets);

            jitter (row::lfoDepth (n));
            // Scales the jittered depth by 0.4 to 0.8, so repeated rolls tend to pull it towards
            // zero: 0.5 at amount 0.5 becomes 0.3.
            at (row::lfoDepth (n)) = juce::jlimit (-1.0f, 1.0f, at (row::lfoDepth (n)) * (0.4f + 0.4f * a));
        }
    }
};

// The part functions in the order of kRollParts.
constexpr std::array<void (MainRoll::*)(), kRollParts.size()> kPartRolls {
    &MainRoll::vetas, &MainRoll::osc,       &MainRoll::waves,  &MainRoll::filter, &MainRoll::feedback,
    &MainRoll::heatPart, &MainRoll::envelopes, &MainRoll::voices, &MainRoll::taps, &MainRoll::echo,
    &MainRoll::space, &MainRoll::mixer,     &MainRoll::lfos
};
} // namespace

void rollRandom (ParamSet& values, const juce::StringArray& parts, float amount, Dice& dice)
{
    MainRoll roller (values, amount, dice);

    // Walks the fixed list rather than the caller's, so the order or repetition of names in
    // `parts` cannot change the draws.
    for (size_t part = 0; part < kRollParts.size(); ++part)
        if (parts.contains (juce::String (kRollParts[part].data(), kRollParts[part].size())))
            (roller.*kPartRolls[part]) ();
}

void rollRandom (ParamSet& values, const juce::StringArray& parts, float amount, juce::Random& random)
{
    // The wrapper only refers to the generator, so the caller's `random` is left advanced by the
    // draws taken.
    JuceDice dice (random);
    rollRandom (values, parts, amount, dice);
}
} // namespace vuro::torvella
