#include "presets/RandomRoll.h"

#include "params/Destinations.h"
#include "params/MainParams.h"

#include <cmath>

namespace vuro::torvella
{
namespace
{
// The main rows the roll writes, by their place in the parameter table.
enum Row : int
{
    trig = 1,
    scale = 2,
    swing = 4,
    firstLane = 5,        // DEST, AMOUNT, LENGTH, RATE, DIRECTION, MUTATE, CHANCE; 7 per lane
    firstStepValue = 33,  // 32 per lane
    firstStepAct = 161,   // 32 per lane

    osc1Pitch = 289,
    osc1Wave = 291,
    osc1Pw = 292,
    osc1Level = 293,
    osc2Pitch = 294,
    osc2Fine = 295,
    osc2Wave = 296,
    osc2Pw = 297,
    osc2Level = 298,
    sync = 299,
    slop = 300,
    noise = 301,

    wavesOn = 302,
    wave3Pitch = 303,
    wave3Table = 305,
    wave3Scan = 306,
    wave3Level = 307,
    wave4Pitch = 308,
    wave4Table = 310,
    wave4Scan = 311,
    wave4Level = 312,
    ring = 313,

    cutoff = 314,
    resonance = 315,
    poles = 316,
    filterDrive = 317,
    envAmount = 318,
    keyTrack = 319,
    split = 320,
    highPass = 321,
    velocity = 322,

    fbOn = 323,
    fbTune = 324,
    fbAmount = 325,
    fbDamp = 326,

    heatOn = 327,
    heat = 328,
    escoria = 329,
    bits = 330,
    heatTone = 331,

    env1Attack = 332,     // then decay, sustain, release; ENV 2 from 336
    env2Attack = 336,
    env3On = 340,
    env3Attack = 341,     // then decay, sustain, release
    env3Dest = 345,
    env3Amount = 346,

    voiceMode = 347,
    unison = 348,
    detune = 349,
    glide = 350,

    tapsOn = 355,
    tap1Time = 356,
    tap1Level = 359,
    tap2Level = 360,
    tap3Level = 361,
    tapsFeedback = 362,
    tapsTone = 363,

    echoOn = 364,
    echoType = 365,
    echoTime = 366,
    echoFeedback = 367,
    echoLevel = 368,

    spaceOn = 369,
    spaceType = 370,
    spaceSize = 371,
    spaceDecay = 372,
    spaceLevel = 373,

    spread = 374,
    width = 375,

    firstLfo = 389        // on, WAVE, RATE, TARGET, DEPTH; 5 per LFO
};

constexpr int kNumLanes = 4;
constexpr int kStepsPerLane = 32;
constexpr int kNumLfos = 4;

// Offsets of a lane's settings and of an LFO's rows from their first row.
enum LaneSetting : int { laneDest, laneAmount, laneLength, laneRate, laneDirection, laneMutate, laneChance };
enum LfoRow : int { lfoOn, lfoWave, lfoRate, lfoTarget, lfoDepth };

// One roll of a set: the amount, the dice and the steps every part is made of. Each part
// function takes exactly the draws its rules name, in the order they are written.
struct MainRoll
{
    MainRoll (ParamSet& valuesToRoll, float amount, Dice& diceToUse)
        : values (valuesToRoll), a (roll::clampAmount (amount)), dice (diceToUse)
    {
    }

    ParamSet& values;
    const float a;
    Dice& dice;

    float& at (int row) { return values[(size_t) row]; }

    float spreadOf (float weight) const { return 0.12f + 0.88f * weight * a; }

    /** One draw: the row moved by up to the spread either way in knob space. */
    void jitter (int row, float weight = 1.0f)
    {
        const float u = dice.nextFloat();
        const ParamSpec& spec = getParamSpec (row);
        const float current = std::isfinite (at (row)) ? at (row) : spec.def;
        const float knob = juce::jlimit (0.0f, 1.0f, toKnob (row, current) + spreadOf (weight) * (2.0f * u - 1.0f));
        at (row) = roll::settle (spec.kind, fromKnob (row, knob));
    }

    void flip (int row) { at (row) = roll::flipped (at (row)); }

    /** One draw: any of the row's choices. */
    void pick (int row) { at (row) = (float) dice.nextInt ((int) getParamSpec (row).max + 1); }

    bool chance (float p) { return roll::chance (dice, p); }

    /** One draw: "u <= p", where the edge itself counts. */
    bool chanceOrEqual (float p) { return dice.nextFloat() <= p; }

    void atMost (int row, float limit) { at (row) = juce::jmin (at (row), limit); }
    void clampRow (int row, float low, float high) { at (row) = juce::jlimit (low, high, at (row)); }

    /** One draw: a destination from kGoodDests, as its position in the destination table. */
    int pickDest() { return findDest (kGoodDests[(size_t) dice.nextInt ((int) kGoodDests.size())]); }

    static bool isPitchDest (float stored)
    {
        const int kind = kDests[(size_t) readDest (stored)].kind;
        return kind >= destPitch && kind <= destWave4Pitch;
    }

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
            at (trig) = (float) dice.nextInt (3);
        if (chance (0.3f * a))
            at (scale) = (float) dice.nextInt (9);

        if (dice.nextFloat() < 0.6f)
            at (swing) = 0.0f;
        else
            jitter (swing, 0.5f);

        for (int lane = 0; lane < kNumLanes; ++lane)
            rollLane (lane);
    }

    void rollLane (int lane)
    {
        const int first = firstLane + 7 * lane;

        if (chance (0.35f + 0.6f * a))
        {
            const int picked = pickDest();
            at (first + laneDest) = dice.nextFloat() < 0.15f * (1.0f - a) ? 0.0f : (float) picked;
        }

        const bool pitchLane = isPitchDest (at (first + laneDest));

        const float amountDraw = dice.nextFloat();
        if (pitchLane)
            at (first + laneAmount) = amountDraw < 0.5f ? 0.5f : 1.0f;
        else
            at (first + laneAmount) = juce::jlimit (-1.0f, 1.0f, (2.0f * amountDraw - 0.6f) * (0.3f + 0.7f * a));

        if (chance (0.2f + 0.5f * a))
            at (first + laneLength) = (float) kLengths[(size_t) dice.nextInt ((int) kLengths.size())];

        if (chance (0.3f + 0.5f * a))
        {
            // Mostly the busy sixteenths and eighths, now and then any note value.
            if (dice.nextFloat() < 0.7f)
                at (first + laneRate) = (float) (4 + dice.nextInt (4));
            else
                at (first + laneRate) = (float) dice.nextInt (13);
        }

        if (chanceOrEqual (0.3f + 0.35f * a))
            pick (first + laneDirection);

        if (dice.nextFloat() < 0.5f)
            at (first + laneMutate) = 0.0f;
        else
            at (first + laneMutate) = dice.nextFloat() * a * 0.6f;

        at (first + laneChance) = 0.3f + 0.6f * dice.nextFloat();

        rollFigure (lane, pitchLane);
    }

    /** The lane's step values: a figure over a few anchors, written over all 32 steps whatever
        the lane's length; then the acts. A pitch lane keeps to k/24, up to a major third up. */
    void rollFigure (int lane, bool pitchLane)
    {
        std::array<float, 4> anchors {};
        for (auto& f : anchors)
            f = dice.nextFloat();

        if (pitchLane)
            for (auto& f : anchors)
                f = dice.nextFloat() >= 0.5f ? (float) compat::roundHalfAway (8.0 * f) / 24.0f : 0.0f;

        const int inUse = 2 + dice.nextInt (3);

        for (int s = 0; s < kStepsPerLane; ++s)
        {
            if (dice.nextFloat() < 0.4f + 0.6f * a)
            {
                const int i = dice.nextInt (inUse);
                const float nudge = pitchLane ? 0.0f : (dice.nextFloat() - 0.5f) * 0.4f * a;
                at (firstStepValue + kStepsPerLane * lane + s) = juce::jlimit (0.0f, 1.0f, anchors[(size_t) i] + nudge);
            }

            if (dice.nextFloat() < 0.25f + 0.5f * a)
                at (firstStepAct + kStepsPerLane * lane + s) = (float) actFor (dice.nextFloat());
        }
    }

    void osc()
    {
        for (int row : { osc1Wave, osc2Wave, osc1Pw, osc2Pw, slop })
            jitter (row);

        if (chance (0.3f + 0.5f * a))
            at (osc2Pitch) = (float) kOscIntervals[(size_t) dice.nextInt ((int) kOscIntervals.size())];

        if (chance (0.2f * a))
            at (osc1Pitch) = dice.nextFloat() < 0.5f ? 0.0f : -12.0f;

        at (osc2Fine) = (2.0f * dice.nextFloat() - 1.0f) * 0.15f;

        jitter (osc1Level, 0.5f);
        at (osc1Level) = juce::jmax (at (osc1Level), 0.5f);
        jitter (osc2Level, 0.6f);

        if (chance (0.15f * a))
            flip (sync);

        if (dice.nextFloat() < 0.7f)
            at (noise) = 0.0f;
        else
            at (noise) = dice.nextFloat() * 0.4f * a;
    }

    void waves()
    {
        if (chance (0.2f + 0.3f * a))
            flip (wavesOn);
        if (chanceOrEqual (0.3f + 0.7f * a))
            pick (wave3Table);
        if (chanceOrEqual (0.3f + 0.7f * a))
            pick (wave4Table);

        jitter (wave3Scan);
        jitter (wave4Scan);

        if (chance (0.4f * a))
            at (wave3Pitch) = (float) kWaveIntervals[(size_t) dice.nextInt ((int) kWaveIntervals.size())];
        if (chance (0.4f * a))
            at (wave4Pitch) = (float) kWaveIntervals[(size_t) dice.nextInt ((int) kWaveIntervals.size())];

        jitter (wave3Level, 0.6f);
        jitter (wave4Level, 0.6f);

        if (dice.nextFloat() < 0.6f)
            at (ring) = 0.0f;
        else
            at (ring) = dice.nextFloat() * a;
    }

    void filter()
    {
        jitter (cutoff);
        clampRow (cutoff, 90.0f, 6000.0f);

        jitter (resonance);
        atMost (resonance, a > 0.7f ? 0.92f : 0.75f);

        if (chance (0.2f * a))
            at (poles) = (float) dice.nextInt (2);

        for (int row : { filterDrive, envAmount, keyTrack, velocity })
            jitter (row);

        if (dice.nextFloat() < 0.6f)
            at (split) = 0.0f;
        else
            jitter (split);

        if (dice.nextFloat() < 0.7f)
        {
            at (highPass) = getParamSpec (highPass).min;
        }
        else
        {
            jitter (highPass);
            atMost (highPass, 300.0f);
        }
    }

    void feedback()
    {
        if (chance (0.2f + 0.3f * a))
            flip (fbOn);

        at (fbTune) = (float) kFbTunes[(size_t) dice.nextInt ((int) kFbTunes.size())];

        jitter (fbAmount);
        atMost (fbAmount, 0.9f);
        jitter (fbDamp);
    }

    void heatPart()
    {
        if (chance (0.2f + 0.3f * a))
            flip (heatOn);

        jitter (heat);

        if (dice.nextFloat() < 0.65f)
            at (escoria) = 0.0f;
        else
            at (escoria) = dice.nextFloat() * 0.5f * a;

        if (dice.nextFloat() < 0.75f)
            at (bits) = 0.0f;
        else
            at (bits) = dice.nextFloat() * 0.5f * a;

        jitter (heatTone);
    }

    void envelopes()
    {
        // ENV 3's times move whether its light is on or not, so turning it on later finds a
        // rolled envelope.
        for (int first : { env1Attack, env2Attack, env3Attack })
            for (int k = 0; k < 4; ++k)
                jitter (first + k, 0.8f);

        // Keep the amp envelope from swelling for seconds except at large amounts.
        atMost (env2Attack, 600.0f + 4000.0f * a);

        if (chance (0.2f + 0.3f * a))
            flip (env3On);

        if (chance (0.5f * a))
            at (env3Dest) = (float) pickDest();

        jitter (env3Amount);
    }

    void voices()
    {
        if (chance (0.25f * a))
            at (voiceMode) = (float) dice.nextInt (8);
        if (chance (0.3f * a))
            at (unison) = (float) (1 + dice.nextInt (3));

        jitter (detune);

        if (dice.nextFloat() < 0.5f)
            at (glide) = 0.0f;
        else
            jitter (glide, 0.5f);
    }

    /** One draw, and one more when the time is rolled: 1/16D .. 1/2. */
    void rollTime (int row, float p)
    {
        if (chance (p))
            at (row) = (float) (5 + dice.nextInt (7));
    }

    void taps()
    {
        if (chance (0.2f + 0.3f * a))
            flip (tapsOn);

        for (int k = 0; k < 3; ++k)
            rollTime (tap1Time + k, 0.3f + 0.6f * a);

        for (int row : { tap1Level, tap2Level, tap3Level, tapsTone })
            jitter (row);

        jitter (tapsFeedback);
        atMost (tapsFeedback, 0.75f);
    }

    void echo()
    {
        if (chance (0.2f + 0.3f * a))
            flip (echoOn);
        if (chanceOrEqual (0.3f + 0.7f * a))
            pick (echoType);

        rollTime (echoTime, 0.4f + 0.5f * a);

        jitter (echoFeedback);
        atMost (echoFeedback, 0.8f);
        jitter (echoLevel);
        atMost (echoLevel, 0.6f);
    }

    void space()
    {
        if (chance (0.2f + 0.3f * a))
            flip (spaceOn);
        if (chanceOrEqual (0.3f + 0.7f * a))
            pick (spaceType);

        jitter (spaceSize);
        jitter (spaceDecay);
        atMost (spaceDecay, 12.0f);
        jitter (spaceLevel);
        atMost (spaceLevel, 0.6f);
    }

    void mixer()
    {
        jitter (spread, 0.7f);
        jitter (width, 0.6f);
        clampRow (width, 0.5f, 1.6f);
    }

    void lfos()
    {
        // The targets before SPREAD: the LFOs never roll onto the stereo image.
        const int targets = findLfoTarget ("SPREAD");

        for (int n = 0; n < kNumLfos; ++n)
        {
            const int first = firstLfo + 5 * n;

            if (chance (0.2f + 0.35f * a))
                flip (first + lfoOn);

            if (chanceOrEqual (0.3f + 0.7f * a))
                pick (first + lfoWave);

            if (chance (0.3f + 0.7f * a))
            {
                // Slow rates (1/4 .. 8 BARS) most of the time at small amounts.
                const float u = dice.nextFloat();
                at (first + lfoRate) = u < 0.7f - 0.4f * a ? (float) (5 + dice.nextInt (6)) : (float) dice.nextInt (12);
            }

            if (chance (0.3f + 0.6f * a))
                at (first + lfoTarget) = (float) dice.nextInt (targets);

            jitter (first + lfoDepth);
            at (first + lfoDepth) = juce::jlimit (-1.0f, 1.0f, at (first + lfoDepth) * (0.4f + 0.4f * a));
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

    for (size_t part = 0; part < kRollParts.size(); ++part)
        if (parts.contains (juce::String (kRollParts[part].data(), kRollParts[part].size())))
            (roller.*kPartRolls[part]) ();
}

void rollRandom (ParamSet& values, const juce::StringArray& parts, float amount, juce::Random& random)
{
    JuceDice dice (random);
    rollRandom (values, parts, amount, dice);
}
} // namespace vuro::torvella
