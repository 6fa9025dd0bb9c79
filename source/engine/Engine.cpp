/*
 * Sets up the engine's state, empties it and hands parts of it to the message thread. The
 * constructor makes the storage for the voices' calls and seeds the generators; `prepare` then
 * sizes the buffers from the sample rate and ends in `reset`, which clears contents without
 * changing a size. `copyView` and `readRecorded` are the ways out: the first copies members as
 * they stand, the second takes events from a queue and frees their slots.
 */
#include "engine/Engine.h"

#include "engine/VoiceCall.h"

#include "dsp/WaveTables.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include <algorithm>
#include <cmath>

namespace vuro::torvella
{
namespace
{
// The generators are seeded with fixed numbers so that a given sequence of calls plays the
// same voice offsets and MUTATE patterns in every run and in both engines.
constexpr int voiceSeed (int voice) noexcept { return 24301 + 977 * voice; }
constexpr std::int64_t laneSeeds[Engine::numLanes] = { 0xC0FFEE, 0xC1000D, 0xC1002C, 0xC1004B };

constexpr int numDestRows()
{
    int n = 0;
    for (const auto& dest : kDests)
        n += dest.kind == destRow ? 1 : 0;
    return n;
}

// The six are TAP 2, TAP 3 and the four lane AMOUNT rows, so 56 movable rows need exactly 50
// destination rows in `kDests`. With fewer, the list would end in zeros that read as row 0.
static_assert (numDestRows() + 6 == Engine::numMovable, "the movable list holds every destination row and six more");

constexpr std::array<int, Engine::numMovable> buildMovable()
{
    std::array<int, Engine::numMovable> rows {};
    size_t n = 0;
    for (const auto& dest : kDests)
        if (dest.kind == destRow)
            rows[n++] = dest.index;

    rows[n++] = row::tap2Level;   // TAP 2 and 3 ride with TAPS LEVEL
    rows[n++] = row::tap3Level;
    for (int lane = 0; lane < row::numLanes; ++lane)
        rows[n++] = row::laneAmount (lane);

    return rows;
}

constexpr std::array<int, Engine::numMovable> movableRows = buildMovable();

// Takes plain arrays and vectors alike. A vector keeps its size, so one not yet sized stays empty.
template <typename Array>
void zero (Array& a) noexcept
{
    std::fill (std::begin (a), std::end (a), 0.0f);
}
} // namespace

Engine::Engine() : keptSharedCall (std::make_unique<KeptSharedCall>()), voiceCalls (std::make_unique<VoiceCall[]> (numVoices))
{
    for (int i = 0; i < numVoices; ++i)
        voices[(size_t) i].rng.setSeed (voiceSeed (i));

    for (int n = 0; n < numLanes; ++n)
        lanes[(size_t) n].rng.setSeed (laneSeeds[n]);
}

// Defined here because the header only declares `KeptSharedCall` and `VoiceCall`, and a
// `unique_ptr` needs the complete type to delete what it owns.
Engine::~Engine() = default;

const std::array<int, Engine::numMovable>& Engine::movable() noexcept
{
    return movableRows;
}

void Engine::prepare (double newSampleRate, int newMaxBlock)
{
    sampleRate = newSampleRate >= 8000.0 ? newSampleRate : 8000.0;   // NaN too
    internalRate = 2.0 * sampleRate;
    maxBlock = std::max (newMaxBlock, 16);

    // Everything the audio thread reads that is built on first use is built here, on the
    // message thread: the wave tables, and the parameter table with its knob mapping (the
    // block road maps the movable rows to and from knob positions). The movable list is a
    // compile-time table.
    tables();
    fromKnob (movable()[0], toKnob (movable()[0], 0.0f));

    // A fifteenth of a second at the internal rate and 8 samples more: a 48000 Hz host gives 96000
    // / 15 + 8 = 6408.
    const auto combLength = (size_t) std::floor (internalRate / 15.0) + 8;
    for (auto& v : voices)
    {
        v.combL.assign (combLength, 0.0f);
        v.combR.assign (combLength, 0.0f);
    }

    mixL.assign ((size_t) (2 * sliceLength), 0.0f);
    mixR.assign ((size_t) (2 * sliceLength), 0.0f);

    // Eight seconds, counted at the host rate unlike the combs: 384008 samples at 48000 Hz.
    const auto tapsLength = (size_t) std::floor (8.0 * sampleRate) + 8;
    tapsL.assign (tapsLength, 0.0f);
    tapsR.assign (tapsLength, 0.0f);

    for (auto& s : scratch)
        s.assign ((size_t) sliceLength, 0.0f);

    echo.prepare (sampleRate, maxBlock);
    space.prepare (sampleRate, maxBlock);

    // Has to come after the sizing, since `reset` takes `tapsQuietWrites` from the new length of
    // `tapsL`.
    reset();
}

void Engine::reset()
{
    for (auto& v : voices)
    {
        v.active = false;
        v.gate = false;
        v.env1Stage = v.env2Stage = v.env3Stage = idle;
        v.env1Level = v.env2Level = v.env3Level = 0.0f;
        zero (v.ladderL);
        zero (v.ladderSatL);
        zero (v.svfL);
        zero (v.ladderR);
        zero (v.ladderSatR);
        zero (v.svfR);
        zero (v.combL);
        zero (v.combR);
        v.combDampL = v.combDampR = 0.0f;
    }

    activeVoices = 0;
    sustain = false;
    heldCount = 0;
    std::fill (std::begin (keyDown), std::end (keyDown), false);

    for (auto& lane : lanes)
    {
        lane.lastCounter = noCounter;
        lane.value = lane.out = lane.smooth = 0.0f;
        lane.slide = false;
        zero (lane.mutation);
    }

    freeClock = 0.0;
    lastBeat = -1.0;
    clockRunning = false;

    halfBandL.reset();
    halfBandR.reset();
    // Zero is the cautious count, though the history was just cleared: it claims less silence than
    // there is, never more.
    silentDecimatorInputs = 0;
    heldModulation.valid = false;
    givenFilter.valid = false;
    filterGlide = {};
    heldModulation.wholePass = false;
    zero (highPassL);
    zero (highPassR);
    zero (heatToneL);
    zero (heatToneR);
    dcInL = dcInR = dcOutL = dcOutR = 0.0f;
    zero (tapsL);
    zero (tapsR);
    tapsWrite = 0;
    // The lines were just filled with +0, so the count of quiet writes can stand at its full
    // length at once.
    tapsQuietWrites = (int) tapsL.size();
    tapsFeedbackL = tapsFeedbackR = 0.0f;
    echo.reset();
    space.reset();
    // This and the two flags below make the smoothed levels start at their targets, so that
    // nothing fades in from before the reset.
    levelGain = -1.0f;
    widthJumps = true;
    tapLevelsJump = true;

    // `scopeWrite` keeps its place: a ring of zeros reads the same from any start.
    zero (scope);
    scopePeak = 0.0f;
    glow = 0.0f;
}

void Engine::copyView (View& view) const
{
    constexpr int mask = scopeSize - 1;
    static_assert ((scopeSize & mask) == 0, "the scope ring's length is a power of two");

    // Look back from 1025 samples behind the writer for a rising zero crossing, so that the
    // 1024 samples shown never reach the position being written.
    int start = (scopeWrite + 3 * scopeSize / 4 - 1) & mask;
    // With `scopeWrite` at 100 the search starts at (100 + 3071) & 4095 = 3171, and 1024 samples
    // from there end at 98, two behind the writer. Searching backwards only moves away from the
    // writer. Without a crossing, as in silence, `start` stays where it was.
    for (int k = 0; k < 2048; ++k)
    {
        const int j = (start - k) & mask;
        if (scope[(j - 1) & mask] <= 0.0f && scope[j] > 0.0f)
        {
            start = j;
            break;
        }
    }

    for (int n = 0; n < 1024; ++n)
        view.scope[n] = scope[(start + n) & mask];

    for (int n = 0; n < numLanes; ++n)
    {
        const auto& lane = lanes[(size_t) n];
        view.step[n] = lane.pos;
        view.length[n] = laneLength[n];
        std::copy (std::begin (lane.mutation), std::end (lane.mutation), view.mutation[n]);
        view.value[n] = lane.out;
        view.flash[n] = lane.flash;
    }

    view.scopePeak = scopePeak;
    view.glow = glow;
    view.level = levelMeter;
    view.activeVoices = activeVoices;
    view.gatedVoices = (int) std::count_if (voices.begin(), voices.end(), [] (const Voice& v) { return v.active && v.gate; });
    view.clockRunning = clockRunning;
    view.hold = holdShown;
    // Relaxed is enough for a count that is only shown: no other member's value is ordered by it.
    view.noteOnCount = noteOnCount.load (std::memory_order_relaxed);
}

int Engine::readRecorded (RecEvent* dest, int maxEvents) noexcept
{
    if (dest == nullptr || maxEvents <= 0)
        return 0;

    // The waiting events may wrap round the ring's end, hence two ranges: six events from slot 60
    // come as 60 to 63, then 0 and 1. An empty queue gives two sizes of 0.
    int start1, size1, start2, size2;
    recFifo.prepareToRead (maxEvents, start1, size1, start2, size2);
    std::copy_n (recEvents.begin() + start1, size1, dest);
    std::copy_n (recEvents.begin() + start2, size2, dest + size1);
    // Frees the slots for the writer, so it must follow both copies.
    recFifo.finishedRead (size1 + size2);
    return size1 + size2;
}
} // namespace vuro::torvella
