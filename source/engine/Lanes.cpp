#include "engine/Engine.h"

#include "dsp/SignalGuards.h"
#include "engine/Hash01.h"
#include "params/IntegerSetting.h"
#include "params/MainRows.h"
#include "params/NoteValues.h"

#include <algorithm>
#include <cmath>

// The four lanes of the step sequencer: the song position becomes a step counter (with
// swing), each new step plays its act, and the output glides or jumps to what modulates.
namespace vuro::torvella
{
namespace
{
enum Direction : int
{
    forward = 0,
    backward = 1,
    pendulum = 2,
    random = 3,
    drunk = 4
};

enum Act : int
{
    actOn = 0,
    actRest = 1,
    actSlide = 2,
    actTimes2 = 3,
    actTimes4 = 5,
    actMaybe = 6,
    actTie = 7
};

enum TrigMode : int
{
    trigOff = 0,
    trigLane1 = 1,
    trigEveryLane = 2
};

// The hash salts of the three random step choices, per lane.
constexpr std::uint64_t maybeSalt = 32, randomSalt = 102, drunkSalt = 212;

// How far DRUNK looks back: its position is a walk over the last 64 step counters.
constexpr std::int64_t drunkWindow = 64;

constexpr float smoothing = 0.45f;   // per slice, toward the output (pitch lanes jump)
constexpr float flashFade = 0.82f;   // per slice

float setting (const ParamSet& values, int index) noexcept
{
    return values[(size_t) index];
}

/** The flash one slice on. */
float fadeFlash (float flash) noexcept
{
    return flushTiny (flash * flashFade);
}

/** Folds a walk position r (0..2 len − 3) back and forth over len steps: 0 1 .. len−1 .. 1. */
int fold (std::int64_t r, int len) noexcept
{
    return (int) (r < len ? r : 2 * (std::int64_t) len - 2 - r);
}

/** The value lane n gives step position `pos` (0..31): its step value plus its MUTATE offset. */
float stepValue (const ParamSet& values, const Engine::Lane& lane, int n, int pos) noexcept
{
    const int k = std::clamp (pos, 0, Engine::numSteps - 1);
    return clamp01 (setting (values, row::stepValue (n, k)) + lane.mutation[k]);
}

/** Where a song position falls on a lane's steps: the step counter and how far into the step. */
struct StepPlace
{
    std::int64_t counter = 0;
    float f = 0.0f;   // 0..0.9999
};

/** Song position to step for steps of `cycle` beats: SWING lengthens the first step of every
    pair and shortens the second; the counter counts steps since song position 0. */
StepPlace stepPlace (double cycle, float swing, double beat) noexcept
{
    const double first = (1.0 + (double) swing) * cycle;
    const double pair = 2.0 * cycle;
    const double p = std::floor (beat / pair);
    const double rem = beat - p * pair;

    StepPlace place;
    double frac;
    if (rem < first)
    {
        place.counter = 2 * (std::int64_t) p;
        frac = rem / first;
    }
    else
    {
        place.counter = 2 * (std::int64_t) p + 1;
        frac = (rem - first) / std::max (pair - first, 1.0e-9);
    }
    place.f = (float) std::clamp (frac, 0.0, 0.9999);
    return place;
}

/** Runs lane n for one slice at the place `place` on its steps; returns how many times it struck.
    Out of line: most slices find the lane still (see `runLanes`). */
[[gnu::noinline]] int advanceLane (Engine::Lane& lane, int n, const ParamSet& values,
                                   const Engine::LaneSettings& settings, const StepPlace& place) noexcept
{
    const std::int64_t counter = place.counter;
    const float f = place.f;
    const int length = settings.length[n];
    const int direction = settings.direction[n];

    int struck = 0;

    if (counter != lane.lastCounter)
    {
        // Once per pass through the pattern the MUTATE offsets take a damped random step.
        const std::int64_t period = direction == pendulum ? (length > 1 ? 2 * length - 2 : 1) : length;
        const std::int64_t epoch = counter / period;

        if (lane.lastCounter != Engine::noCounter && epoch != lane.mutateEpoch)
        {
            const float mutate = clamp01 (setting (values, row::laneMutate (n)));
            for (float& offset : lane.mutation)
            {
                const float x = lane.rng.nextFloat();
                offset = std::clamp (0.88f * offset + (x - 0.5f) * mutate * 0.32f, -0.5f, 0.5f);
            }
        }
        lane.mutateEpoch = epoch;

        lane.lastCounter = counter;
        lane.prevPos = lane.pos;
        lane.pos = Engine::lanePosition (direction, counter, length, n);
        const int k = std::clamp (lane.pos, 0, Engine::numSteps - 1);

        const int act = readInteger (setting (values, row::stepAct (n, k)), actOn, actTie);
        const bool ok = act != actMaybe
                        || setting (values, row::laneChance (n)) > hash01 ((std::uint64_t) counter, maybeSalt + (std::uint64_t) n);

        lane.strikes = 1;
        lane.strikeIndex = 0;

        if (act == actRest || ! ok)
        {
            lane.slide = false;   // the previous value stays
        }
        else
        {
            lane.value = stepValue (values, lane, n, lane.pos);

            if (act == actTie)
            {
                lane.slide = false;
            }
            else
            {
                lane.slide = act == actSlide;
                if (lane.slide)
                {
                    lane.slideFrom = lane.value;
                    lane.slideTo = stepValue (values, lane, n, Engine::lanePosition (direction, counter + 1, length, n));
                }

                lane.strikes = act >= actTimes2 && act <= actTimes4 ? act - actTimes2 + 2 : 1;
                ++struck;
            }
        }
    }

    // x2..x4 strike again at evenly spaced points inside the step.
    if (lane.strikes >= 2)
    {
        const int j = std::min ((int) ((float) lane.strikes * f), lane.strikes - 1);
        if (j > lane.strikeIndex)
        {
            lane.strikeIndex = j;
            ++struck;
        }
    }

    lane.out = lane.slide ? lane.slideFrom + (lane.slideTo - lane.slideFrom) * f : lane.value;

    // Pitch steps land exactly; everything else glides there.
    const float before = lane.smooth;
    if (settings.jumps[n])
        lane.smooth = lane.out;
    else
        lane.smooth = flushTiny (lane.smooth + (lane.out - lane.smooth) * smoothing);

    // Within the step the output stays, and so does a glide that this step left where it
    // stood: the next one from there would too.
    lane.still = lane.strikes < 2 && ! lane.slide && sameBits (lane.smooth, before);
    lane.stillJumps = settings.jumps[n];

    if (struck > 0)
        lane.flash = 1.0f;
    lane.flash = fadeFlash (lane.flash);

    return struck;
}
} // namespace

int Engine::lanePosition (int direction, std::int64_t counter, int length, int lane) noexcept
{
    const int len = std::min (length, numSteps);
    if (len < 2)
        return 0;

    const std::int64_t n = std::max<std::int64_t> (counter, 0);
    const std::int64_t q = 2 * (std::int64_t) len - 2;   // one there-and-back of a walk

    switch (std::clamp (direction, (int) forward, (int) drunk))
    {
        case forward:
            return (int) (n % len);

        case backward:
            return len - 1 - (int) (n % len);

        case pendulum:
            return fold (n % q, len);

        case random:
            return std::min ((int) ((float) len * hash01 ((std::uint64_t) n, randomSalt + (std::uint64_t) lane)), len - 1);

        default:
        {
            // A walk of ±1 steps over the last 64 counters, folded at both ends: the same song
            // position always lands on the same step.
            std::int64_t sum = 0;
            for (std::int64_t i = std::max<std::int64_t> (n - drunkWindow, 0); i < n; ++i)
                sum += hash01 ((std::uint64_t) i, drunkSalt + (std::uint64_t) lane) >= 0.5f ? 1 : -1;

            return fold (((sum % q) + q) % q, len);
        }
    }
}

Engine::LaneSettings Engine::readLaneSettings (const ParamSet& values, int beatsPerBar) noexcept
{
    LaneSettings settings;
    beatsPerBar = std::max (beatsPerBar, 1);
    for (int n = 0; n < numLanes; ++n)
    {
        settings.cycle[n] = vuro::tolvane::getRateBeats (readInteger (setting (values, row::laneRate (n)), 0, 12), beatsPerBar);
        settings.length[n] = readInteger (setting (values, row::laneLength (n)), 1, numSteps);
        settings.direction[n] = readInteger (setting (values, row::laneDirection (n)), forward, drunk);
        settings.jumps[n] = isPitchKind (kDests[(size_t) readDest (setting (values, row::laneDest (n)))].kind);
    }
    const float swing = std::clamp (setting (values, row::swing), 0.0f, 0.75f);
    settings.swing = std::isnan (swing) ? 0.0f : swing;
    settings.seq = setting (values, row::seqOn) > 0.5f;
    settings.trig = readInteger (setting (values, row::trig), trigOff, trigEveryLane);
    return settings;
}

void Engine::runLanes (const ParamSet& values, const LaneSettings& settings, double beat) noexcept
{
    // Far beyond any song (or not a number): there would be no step counter to give.
    if (! (std::abs (beat) < 1.0e12))
        return;

    // The song went backward: every lane starts again at the step of the new position.
    if (lastBeat > beat + 1.0e-6)
    {
        for (auto& lane : lanes)
        {
            std::fill (std::begin (lane.mutation), std::end (lane.mutation), 0.0f);
            lane.lastCounter = noCounter;
        }
    }
    lastBeat = beat;

    // Lanes at the same RATE stand at the same place on their steps: worked out once for them.
    const int trig = settings.trig;
    StepPlace place;
    for (int n = 0; n < numLanes; ++n)
    {
        if (n == 0 || settings.cycle[n] != settings.cycle[n - 1])
            place = stepPlace (settings.cycle[n], settings.swing, beat);

        // A still lane on the step it stood on moves nothing but its flash, and strikes not.
        auto& lane = lanes[(size_t) n];
        if (lane.still && place.counter == lane.lastCounter && lane.stillJumps == settings.jumps[n])
        {
            lane.flash = fadeFlash (lane.flash);
            continue;
        }

        const int struck = advanceLane (lane, n, values, settings, place);
        const bool strikesVoices = settings.seq && (trig == trigEveryLane || (trig == trigLane1 && n == 0));

        if (struck > 0 && strikesVoices)
            strikeGatedVoices();
    }
}
} // namespace vuro::torvella
