/*
 * Drives the engine through direct calls and whole blocks, then reads its public fields, so a
 * change in internal state shows up as well as a change in output. The tests follow the engine's
 * life: construction, prepare, which sizes the buffers, notes and process, then reset. Parameters
 * reach it through a pointer to a ParamSet, which process stores itself and which a test must set
 * by hand when it calls noteOn directly. copyView is checked apart, as the one-way copy from
 * engine state into a View for display. Allocation counters guard the paths that must not touch
 * the heap once prepare has run.
 */
#include "dsp/WaveTables.h"
#include "engine/Engine.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include "support/Allocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace vuro::torvella;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Exact comparison: -0.0f passes and a NaN fails. An empty vector also passes, so a buffer check
// proves something only after prepare has given the buffer a size.
bool allZero (const std::vector<float>& v)
{
    return std::all_of (v.begin(), v.end(), [] (float x) { return x == 0.0f; });
}

// Takes the array by reference so that N is deduced, which means a bare pointer will not match.
// Comparing with T() lets the same code serve float arrays and the bool keyDown flags, where T()
// is false.
template <typename T, size_t N>
bool allZero (const T (&a)[N])
{
    return std::all_of (a, a + N, [] (T x) { return x == T(); });
}

// Pins the defaults that later code starts from. Several fields begin at values outside their
// working range, such as -1 for a mode or a beat, so "nothing seen yet" differs from a real 0.
TEST (Engine, ConstructionState)
{
    auto engine = std::make_unique<Engine>();
    const Engine& e = *engine;

    // Plausible rates are in place before prepare, with the internal one at twice the outer one,
    // yet isPrepared is false. A valid rate therefore says nothing about whether the buffers
    // exist.
    EXPECT_EQ (e.sampleRate, 48000.0);
    EXPECT_EQ (e.internalRate, 96000.0);
    EXPECT_EQ (e.maxBlock, 512);
    EXPECT_FALSE (e.isPrepared());

    for (const auto& v : e.voices)
    {
        EXPECT_FALSE (v.active || v.gate);
        EXPECT_EQ (v.note, 60);
        EXPECT_EQ (v.groupSize, 1);
        EXPECT_FLOAT_EQ (v.velocity, 0.8f);
        EXPECT_FLOAT_EQ (v.pitch, 60.0f);
        EXPECT_EQ (v.env2Stage, Engine::idle);
        EXPECT_TRUE (v.combL.empty());
    }

    for (const auto& lane : e.lanes)
    {
        // noCounter marks a lane that has not taken a step, while pos already reads 0. The
        // position alone cannot tell a fresh lane from one standing on its first step.
        EXPECT_EQ (lane.lastCounter, Engine::noCounter);
        EXPECT_EQ (lane.pos, 0);
        EXPECT_EQ (lane.prevPos, -1);
        EXPECT_EQ (lane.strikes, 1);
        EXPECT_FALSE (lane.slide);
        EXPECT_TRUE (allZero (lane.mutation));
    }

    EXPECT_EQ (e.heldCount, 0);
    // The tests use voice modes from 0 to 7, so -1 equals none of them and a first comparison with
    // a chosen mode must differ.
    EXPECT_EQ (e.lastVoiceMode, -1);
    EXPECT_EQ (e.lastUnison, -1);
    EXPECT_EQ (e.lastNote, 60.0f);
    EXPECT_EQ (e.params, nullptr);
    EXPECT_EQ (e.noteOnCount.load(), 0u);
    EXPECT_EQ (e.freeClock, 0.0);
    EXPECT_EQ (e.lastBeat, -1.0);
    EXPECT_EQ (e.recLane.load(), -1);
    EXPECT_EQ (e.recFirstNote.load(), -1);
    EXPECT_EQ (e.recFifo.getTotalSize(), 64);
    // juce::AbstractFifo keeps one slot empty to tell full from empty, so 64 slots hold at most 63
    // items.
    EXPECT_EQ (e.recFifo.getFreeSpace(), 63);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ (e.laneLength[n], 16);
    EXPECT_EQ (e.outGain, 1.0f);
    EXPECT_EQ (e.levelGain, -1.0f);
    EXPECT_EQ (e.heatDrive, 0.0f);
    EXPECT_EQ (e.windInL, nullptr);
    EXPECT_TRUE (allZero (e.rowDelta));
    EXPECT_TRUE (allZero (e.scope));
}

// Every generator has its fixed seed: two engines draw the same numbers, each voice and lane
// its own.
TEST (Engine, GeneratorsHaveFixedSeeds)
{
    auto a = std::make_unique<Engine>();
    auto b = std::make_unique<Engine>();

    for (int i = 0; i < Engine::numVoices; ++i)
    {
        // Voice i is seeded with 24301 + 977 * i, giving 24301 for voice 0 and 25278 for voice 1.
        // The match also requires that construction draws nothing, because one early draw would
        // shift the whole sequence.
        juce::Random reference (24301 + 977 * i);
        for (int k = 0; k < 4; ++k)
        {
            const int expected = reference.nextInt();
            EXPECT_EQ (a->voices[(size_t) i].rng.nextInt(), expected);
            EXPECT_EQ (b->voices[(size_t) i].rng.nextInt(), expected);
        }
    }

    // The lane seeds lie 31 apart. They are written out here, not computed, so that a change to
    // the engine's seeding cannot change the expectation with it.
    const juce::int64 laneSeeds[] = { 12648430, 12648461, 12648492, 12648523 };
    for (int n = 0; n < 4; ++n)
    {
        juce::Random reference (laneSeeds[n]);
        for (int k = 0; k < 4; ++k)
        {
            const float expected = reference.nextFloat();
            EXPECT_EQ (a->lanes[(size_t) n].rng.nextFloat(), expected);
            EXPECT_EQ (b->lanes[(size_t) n].rng.nextFloat(), expected);
        }
    }

    // The same keys give two engines the same voice offsets, whatever came before in the process.
    ParamSet values {};
    values[row::slop] = 1.0f;
    values[row::voiceMode] = 6.0f;   // POLY 32
    // Both engines have given up the same number of draws above, so their generators still stand
    // level here. Drawing from only one of them earlier would break the comparison below.
    for (auto* e : { a.get(), b.get() })
    {
        e->prepare (44100.0, 128);
        // process is bypassed, so params is set by hand. It starts as null and has to point at the
        // values before blockStartChecks and the notes that depend on them.
        e->params = &values;
        e->blockStartChecks();
        for (int note = 40; note < 80; note += 3)
            e->noteOn (note, 0.5f);
    }
    // The loop above plays 14 notes, 40 to 79 in steps of 3, which is fewer than the voices of
    // POLY 32. Voices that never sounded are compared too and must agree as well.
    for (size_t i = 0; i < Engine::numVoices; ++i)
    {
        const auto& va = a->voices[i];
        const auto& vb = b->voices[i];
        EXPECT_EQ (va.active, vb.active);
        EXPECT_EQ (va.note, vb.note);
        EXPECT_EQ (va.phase[0], vb.phase[0]);
        EXPECT_EQ (va.phase[1], vb.phase[1]);
        EXPECT_EQ (va.slopPitch, vb.slopPitch);
        EXPECT_EQ (va.slopCutoff, vb.slopCutoff);
    }
    // Keeps the equalities above from passing on nothing: with slop at full, two voices must
    // really get different offsets. If slop had no effect, both would be equal and this would
    // fail.
    EXPECT_NE (a->voices[0].slopPitch, a->voices[1].slopPitch);
}

TEST (Engine, PrepareSizesEveryBuffer)
{
    struct Case
    {
        double rate;
        int block;
        double expectedRate;
        int expectedBlock;
        size_t comb, taps;
    };

    // The sizes follow from the rate after clamping. comb is 2 * rate / 15 rounded down, plus 8:
    // for 44100 that is 5880 + 8 = 5888, and for 8000 it is 1066 + 8 = 1074. taps is 8 * rate + 8,
    // so 48000 gives 384008. The rate has a floor of 8000 and the block a floor of 16; a NaN rate
    // and a negative block must land on those floors too.
    const Case cases[] = {
        { 4000.0, 8, 8000.0, 16, 1074, 64008 },
        { 44100.0, 1, 44100.0, 16, 5888, 352808 },
        { 48000.0, 512, 48000.0, 512, 6408, 384008 },
        { 96000.0, 2048, 96000.0, 2048, 12808, 768008 },
        { std::nan (""), -3, 8000.0, 16, 1074, 64008 },
    };

    // One engine goes through all the cases in turn, so prepare must also work when repeated. The
    // last case follows the largest one, which means the buffers have to shrink from 12808 to 1074
    // and not just grow.
    auto engine = std::make_unique<Engine>();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        engine->prepare (c.rate, c.block);
        EXPECT_TRUE (engine->isPrepared());
        EXPECT_EQ (engine->sampleRate, c.expectedRate);
        EXPECT_EQ (engine->internalRate, 2.0 * c.expectedRate);
        EXPECT_EQ (engine->maxBlock, c.expectedBlock);
        for (const auto& v : engine->voices)
        {
            EXPECT_EQ (v.combL.size(), c.comb);
            EXPECT_EQ (v.combR.size(), c.comb);
        }
        // These sizes stay the same in every case: 16 samples of scratch and 32 for the mix, twice
        // as many, matching the doubled internal rate. They do not grow with maxBlock, so code
        // that fills them must work in pieces of at most 16 outer samples.
        EXPECT_EQ (engine->mixL.size(), 32u);
        EXPECT_EQ (engine->mixR.size(), 32u);
        EXPECT_EQ (engine->tapsL.size(), c.taps);
        EXPECT_EQ (engine->tapsR.size(), c.taps);
        for (const auto& s : engine->scratch)
            EXPECT_EQ (s.size(), 16u);
        // The echo and the space run at the outer rate, not at the doubled internal one.
        EXPECT_EQ (engine->echo.sampleRate, c.expectedRate);
        EXPECT_EQ (engine->space.sampleRate, c.expectedRate);
    }

    // What the audio thread reads now exists: the wave tables and the knob mapping of the
    // movable rows cost no allocation.
    vt::test::AllocationCounter counter;
    EXPECT_NE (vuro::tables().cycle (5, 5, 5), nullptr);
    float sum = 0.0f;
    // movable() is called under the counter as well, so handing out the list must not allocate
    // either.
    for (int r : Engine::movable())
        sum += fromKnob (r, toKnob (r, 0.5f));
    EXPECT_TRUE (std::isfinite (sum));
    EXPECT_EQ (counter.count(), 0u);
}

/** Puts a value into everything `reset` may or may not touch. */
void dirty (Engine& e, const ParamSet& values, const float* wind)
{
    // Each value differs from what reset should leave behind, so a field that reset misses cannot
    // pass by already being clear. A new field that reset must clear needs a value here and a
    // check in the test below.
    for (auto& v : e.voices)
    {
        v.active = v.gate = true;
        v.env1Stage = v.env2Stage = v.env3Stage = Engine::decay;
        v.env1Level = v.env2Level = v.env3Level = 0.5f;
        std::fill_n (v.ladderL, 4, 0.1f);
        std::fill_n (v.ladderSatL, 4, 0.1f);
        std::fill_n (v.svfL, 2, 0.1f);
        std::fill_n (v.ladderR, 4, 0.1f);
        std::fill_n (v.ladderSatR, 4, 0.1f);
        std::fill_n (v.svfR, 2, 0.1f);
        std::fill (v.combL.begin(), v.combL.end(), 0.2f);
        std::fill (v.combR.begin(), v.combR.end(), 0.2f);
        v.combDampL = v.combDampR = 0.3f;
        v.phase[0] = 0.25;
        v.combWrite = 7;
        v.noiseState = 0.4f;
    }
    e.activeVoices = 5;
    e.sustain = true;
    e.heldCount = 3;
    std::fill_n (e.keyDown, 128, true);
    std::fill_n (e.keyVelocity, 128, 0.6f);
    for (auto& lane : e.lanes)
    {
        lane.lastCounter = 9;
        lane.value = lane.out = lane.smooth = 0.5f;
        lane.slide = true;
        std::fill_n (lane.mutation, 32, 0.1f);
        lane.pos = 3;
        lane.flash = 0.7f;
        lane.strikes = 3;
    }
    e.freeClock = 12.0;
    e.lastBeat = 11.0;
    e.clockRunning = true;
    // Pushing 1 repeatedly carries it through the filters' history, so the check covers more than
    // the newest entry.
    for (int i = 0; i < 40; ++i)
    {
        e.halfBandL.push (1.0f, 1.0f);
        e.halfBandR.push (1.0f, 1.0f);
    }
    // One element per array is enough because allZero reads the whole array. Using index 0 on one
    // side and 1 on the other covers both positions.
    e.highPassL[0] = e.highPassR[1] = e.heatToneL[1] = e.heatToneR[0] = 0.5f;
    e.dcInL = e.dcInR = e.dcOutL = e.dcOutR = 0.5f;
    std::fill (e.tapsL.begin(), e.tapsL.end(), 0.5f);
    std::fill (e.tapsR.begin(), e.tapsR.end(), 0.5f);
    e.tapsWrite = 99;
    e.tapsFeedbackL = e.tapsFeedbackR = 0.5f;
    std::fill (e.echo.lineL.begin(), e.echo.lineL.end(), 0.5f);
    e.echo.write = 17;
    e.echo.delay = 300.0;
    std::fill (e.space.lines[3].begin(), e.space.lines[3].end(), 0.5f);
    e.space.preWrite = 21;
    e.levelGain = 0.7f;
    std::fill_n (e.scope, Engine::scopeSize, 0.5f);
    e.scopePeak = e.glow = 0.5f;

    // The ones reset leaves alone.
    e.bend = 0.25f;
    e.wheel = 0.75f;
    e.holdSeen = true;
    e.lastVoiceMode = 4;
    e.lastUnison = 2;
    e.noteOnCount = 42;
    e.params = &values;
    e.lastNote = 72.0f;
    e.recLane = 2;
    e.recFirstNote = 50;
    int s1, n1, s2, n2;
    // Leaves one item pending in the FIFO. prepareToWrite only reports where to write; it is
    // finishedWrite that makes the count go up, and no payload is needed for that.
    e.recFifo.prepareToWrite (1, s1, n1, s2, n2);
    e.recFifo.finishedWrite (1);
    e.escoriaCount = 3.0f;
    e.escoriaHeldL = e.escoriaHeldR = 0.5f;
    std::fill_n (e.tapDelay, 3, 500.0f);
    e.heatDrive = 0.5f;
    e.outGain = 0.5f;
    e.levelMeter = 0.5f;
    std::fill_n (e.laneLength, 4, 7);
    e.rowDelta[500] = 0.5f;
    // Only the address is kept here, and the test later compares pointers. The array has to
    // outlive the engine's use of it.
    e.windInL = e.windInR = wind;
}

TEST (Engine, ResetClearsExactlyItsList)
{
    auto engine = std::make_unique<Engine>();
    Engine& e = *engine;
    // prepare has to come before dirty. Without it the taps and comb vectors would be empty, the
    // fills would do nothing and the allZero checks would pass without testing anything.
    e.prepare (8000.0, 64);
    ParamSet values {};
    const float wind[64] {};
    dirty (e, values, wind);

    e.reset();

    for (const auto& v : e.voices)
    {
        EXPECT_FALSE (v.active || v.gate);
        EXPECT_EQ (v.env1Stage + v.env2Stage + v.env3Stage, 0);
        // The sums are sound because dirty gave the terms the same sign: one level left at 0.5
        // makes the total 0.5, and nothing can cancel it.
        EXPECT_EQ (v.env1Level + v.env2Level + v.env3Level, 0.0f);
        EXPECT_TRUE (allZero (v.ladderL) && allZero (v.ladderSatL) && allZero (v.svfL));
        EXPECT_TRUE (allZero (v.ladderR) && allZero (v.ladderSatR) && allZero (v.svfR));
        EXPECT_TRUE (allZero (v.combL) && allZero (v.combR));
        EXPECT_EQ (v.combDampL + v.combDampR, 0.0f);
        // Untouched: where a voice's oscillators and comb stood.
        EXPECT_EQ (v.phase[0], 0.25);
        EXPECT_EQ (v.combWrite, 7);
    }
    EXPECT_EQ (e.activeVoices, 0);
    EXPECT_FALSE (e.sustain);
    EXPECT_EQ (e.heldCount, 0);
    // The keys are released but their velocities stay. An entry in keyVelocity therefore says
    // nothing about whether its key is down; keyDown does.
    EXPECT_TRUE (allZero (e.keyDown));
    EXPECT_EQ (e.keyVelocity[10], 0.6f);

    for (const auto& lane : e.lanes)
    {
        // lastCounter goes back to noCounter while pos keeps its 3, so after a reset the lane
        // still reports the step it stood on even though its counter has been forgotten.
        EXPECT_EQ (lane.lastCounter, Engine::noCounter);
        EXPECT_EQ (lane.value + lane.out + lane.smooth, 0.0f);
        EXPECT_FALSE (lane.slide);
        EXPECT_TRUE (allZero (lane.mutation));
        EXPECT_EQ (lane.pos, 3);
        EXPECT_EQ (lane.flash, 0.7f);
        EXPECT_EQ (lane.strikes, 3);
    }
    EXPECT_EQ (e.freeClock, 0.0);
    EXPECT_EQ (e.lastBeat, -1.0);
    EXPECT_FALSE (e.clockRunning);

    EXPECT_TRUE (allZero (e.halfBandL.firsts) && allZero (e.halfBandL.seconds) && allZero (e.halfBandR.firsts)
                 && allZero (e.halfBandR.seconds));
    EXPECT_TRUE (allZero (e.highPassL) && allZero (e.highPassR) && allZero (e.heatToneL) && allZero (e.heatToneR));
    EXPECT_EQ (e.dcInL + e.dcInR + e.dcOutL + e.dcOutR, 0.0f);
    EXPECT_TRUE (allZero (e.tapsL) && allZero (e.tapsR));
    EXPECT_EQ (e.tapsWrite, 0);
    EXPECT_EQ (e.tapsFeedbackL + e.tapsFeedbackR, 0.0f);
    EXPECT_TRUE (allZero (e.echo.lineL));
    EXPECT_EQ (e.echo.write, 0);
    EXPECT_EQ (e.echo.delay, 0.0);
    EXPECT_TRUE (allZero (e.space.lines[3]));
    EXPECT_EQ (e.space.preWrite, 0);
    // The gain returns to its -1 marker and not to 0, the same state as after construction. 0
    // would be a real gain.
    EXPECT_EQ (e.levelGain, -1.0f);
    EXPECT_TRUE (allZero (e.scope));
    EXPECT_EQ (e.scopePeak + e.glow, 0.0f);

    // Left alone.
    EXPECT_EQ (e.bend, 0.25f);
    EXPECT_EQ (e.wheel, 0.75f);
    EXPECT_TRUE (e.holdSeen);
    EXPECT_EQ (e.lastVoiceMode, 4);
    EXPECT_EQ (e.lastUnison, 2);
    EXPECT_EQ (e.noteOnCount.load(), 42u);
    EXPECT_EQ (e.params, &values);
    EXPECT_EQ (e.lastNote, 72.0f);
    EXPECT_EQ (e.recLane.load(), 2);
    EXPECT_EQ (e.recFirstNote.load(), 50);
    EXPECT_EQ (e.recFifo.getNumReady(), 1);
    EXPECT_EQ (e.escoriaCount, 3.0f);
    EXPECT_EQ (e.escoriaHeldL + e.escoriaHeldR, 1.0f);
    EXPECT_EQ (e.tapDelay[2], 500.0f);
    EXPECT_EQ (e.heatDrive, 0.5f);
    EXPECT_EQ (e.outGain, 0.5f);
    EXPECT_EQ (e.levelMeter, 0.5f);
    EXPECT_EQ (e.laneLength[3], 7);
    EXPECT_EQ (e.rowDelta[500], 0.5f);
    EXPECT_EQ (e.windInL, wind);
    EXPECT_EQ (e.windInR, wind);
}

// Uses real notes where the test above uses planted values. The count goes by noteOn calls, so two
// calls give 2, and it must survive reset because a reader of the View sees it as a running total.
TEST (Engine, ResetAfterNotesSilencesButKeepsTheCount)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (8000.0, 64);
    ParamSet values {};
    values[row::voiceMode] = 7.0f;   // UNISON
    engine->params = &values;
    engine->blockStartChecks();
    engine->noteOn (60, 1.0f);
    engine->noteOn (64, 1.0f);

    engine->reset();
    for (const auto& v : engine->voices)
        EXPECT_FALSE (v.active);
    EXPECT_EQ (engine->heldCount, 0);
    EXPECT_EQ (engine->noteOnCount.load(), 2u);

    View view;
    engine->copyView (view);
    EXPECT_EQ (view.gatedVoices, 0);
    EXPECT_EQ (view.noteOnCount, 2u);
}

TEST (Engine, FreshViewIsEmpty)
{
    auto engine = std::make_unique<Engine>();
    View view;
    // Fills the View with 9s first, so that a field copyView failed to write would show up and not
    // pass as a lucky zero.
    std::fill_n (view.scope, 1024, 9.0f);
    view.gatedVoices = view.activeVoices = 9;
    engine->copyView (view);

    EXPECT_TRUE (allZero (view.scope));
    for (int n = 0; n < 4; ++n)
    {
        EXPECT_EQ (view.length[n], 16);
        EXPECT_EQ (view.step[n], 0);
        EXPECT_EQ (view.value[n], 0.0f);
    }
    EXPECT_EQ (view.activeVoices, 0);
    EXPECT_EQ (view.gatedVoices, 0);
    EXPECT_EQ (view.noteOnCount, 0u);
    EXPECT_FALSE (view.clockRunning);
    EXPECT_FALSE (view.hold);
}

// The scope window starts on a rising zero crossing, the nearest one at or before 1025
// samples behind the writer, so it never reaches the position being written.
TEST (Engine, ViewScopeStartsOnARisingCrossing)
{
    auto engine = std::make_unique<Engine>();
    Engine& e = *engine;
    constexpr int size = Engine::scopeSize;
    const double period = 97.3;

    // 0 makes the look back wrap round the start of the ring at once, and 4095 puts the writer on
    // the last slot.
    for (int write : { 0, 1234, 3000, 4095 })
    {
        SCOPED_TRACE (write);
        // The phase is measured from the writer, so the samples behind it have the same shape for
        // each write position. A period of 97.3 is not a whole number of samples, so crossings
        // fall between samples.
        for (int i = 0; i < size; ++i)
            e.scope[i] = (float) std::sin (2.0 * pi * (i - write) / period + 1.0);
        e.scopeWrite = write;

        View view;
        e.copyView (view);

        int expectedStart = -1;
        for (int behind = 1025; behind < 1025 + 2048 && expectedStart < 0; ++behind)
        {
            // C++ gives % the sign of its left side, so 2 * size is added to keep that positive.
            // With write 0 and behind 1025 this is (8192 - 1025) % 4096 = 3071. The same wrap
            // finds the sample before j when j is 0.
            const int j = (write - behind + 2 * size) % size;
            if (e.scope[(j + size - 1) % size] <= 0.0f && e.scope[j] > 0.0f)
                expectedStart = j;
        }
        ASSERT_GE (expectedStart, 0);
        const int behind = (write - expectedStart + size) % size;
        // The bound is 1025 + 97 + 1 = 1123. Landing further back would mean the nearest crossing
        // had been passed over.
        EXPECT_LT (behind, 1025 + (int) period + 1);   // one period is enough to find it

        EXPECT_GT (view.scope[0], 0.0f);
        // ASSERT stops at the first wrong sample, which avoids up to 1024 failures from a single
        // shifted window.
        for (int n = 0; n < 1024; ++n)
            ASSERT_EQ (view.scope[n], e.scope[(expectedStart + n) % size]) << n;
    }

    // Nothing rises anywhere: the window starts 1025 samples behind the writer.
    for (int i = 0; i < size; ++i)
        e.scope[i] = 1.0f + (float) i;
    e.scopeWrite = 2000;
    View view;
    e.copyView (view);
    // On a ring of 4096, going forward 3071 is the same as going back 1025: 2000 + 3071 - 4096 =
    // 975, where the ramp holds 976. The 1024 samples end at index 1998, two short of the writer,
    // which is why 1025 is the smallest distance used.
    EXPECT_EQ (view.scope[0], 1.0f + (float) (2000 + 3071 - size));
    EXPECT_EQ (view.scope[1023], 1.0f + (float) (2000 + 3071 - size + 1023));
}

TEST (Engine, ViewCopiesLanesMetersAndFlags)
{
    auto engine = std::make_unique<Engine>();
    Engine& e = *engine;
    for (int n = 0; n < 4; ++n)
    {
        e.lanes[(size_t) n].pos = n + 3;
        e.lanes[(size_t) n].out = 0.1f * (float) n;
        e.lanes[(size_t) n].flash = 0.2f * (float) n;
        // Index 31 is the last step a lane can have, beyond the lengths of 20 to 23 set below. The
        // whole mutation row must be copied, not just the part in use.
        e.lanes[(size_t) n].mutation[31] = -0.05f * (float) n;
        e.laneLength[n] = 20 + n;
    }
    e.scopePeak = 0.3f;
    e.glow = 0.4f;
    e.levelMeter = 0.6f;
    e.activeVoices = 5;
    // Covers the three mixes of the flags: voice 2 has both, voice 3 is active only and voice 4
    // gated only. gatedVoices must come out as 1, counting just voice 2. activeVoices is the
    // engine's own field, so the View shows the planted 5 and not the two voices flagged here.
    e.voices[2].active = e.voices[2].gate = true;
    e.voices[3].active = true;
    e.voices[4].gate = true;
    e.clockRunning = true;
    e.holdShown = true;
    e.noteOnCount = 77;

    View view;
    e.copyView (view);
    for (int n = 0; n < 4; ++n)
    {
        EXPECT_EQ (view.step[n], n + 3);
        EXPECT_EQ (view.value[n], 0.1f * (float) n);
        EXPECT_EQ (view.flash[n], 0.2f * (float) n);
        EXPECT_EQ (view.mutation[n][31], -0.05f * (float) n);
        EXPECT_EQ (view.length[n], 20 + n);
    }
    EXPECT_EQ (view.scopePeak, 0.3f);
    EXPECT_EQ (view.glow, 0.4f);
    EXPECT_EQ (view.level, 0.6f);
    EXPECT_EQ (view.activeVoices, 5);
    EXPECT_EQ (view.gatedVoices, 1);
    EXPECT_TRUE (view.clockRunning);
    EXPECT_TRUE (view.hold);
    EXPECT_EQ (view.noteOnCount, 77u);
}

// The order is part of the contract, not just the set of rows: 300 comes after 373, for example.
// Sorting the list or inserting a row in the middle would shift the index of those behind it.
TEST (Engine, MovableRowsInTheirOrder)
{
    const int expected[] = { 291, 296, 292, 297, 306, 311, 293, 298, 307, 312, 301, 313, 314, 315,
                             320, 321, 317, 318, 325, 326, 328, 329, 330, 359, 362, 368, 373, 300,
                             349, 295, 436, 437, 429, 414, 415, 484, 485, 477, 462, 463, 532, 533,
                             525, 510, 511, 580, 581, 573, 558, 559, 360, 361, 6, 13, 20, 27 };
    const auto& rows = Engine::movable();
    // Must be an ASSERT, since std::equal below walks expected for as many entries as rows has and
    // would read past its end if rows were longer.
    ASSERT_EQ (rows.size(), std::size (expected));
    EXPECT_TRUE (std::equal (rows.begin(), rows.end(), expected));
    // The same address on both calls means one shared list, so callers may keep the reference.
    EXPECT_EQ (&rows, &Engine::movable());
}

//==============================================================================
juce::MidiBuffer notesAt (std::initializer_list<std::pair<int, int>> noteAndPosition)
{
    juce::MidiBuffer midi;
    for (auto [note, position] : noteAndPosition)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), position);
    return midi;
}

// Before prepare nothing is sized: a block must come out silent and leave the engine alone.
TEST (Engine, ProcessBeforePrepareIsSilent)
{
    // The buffer is filled with NaN because it survives scaling by zero. Only samples that are
    // really overwritten can compare equal to 0.
    auto engine = std::make_unique<Engine>();
    ParamSet values {};
    juce::AudioBuffer<float> buffer (2, 100);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 100; ++i)
            buffer.setSample (ch, i, std::nanf (""));

    const auto midi = notesAt ({ { 60, 0 } });
    engine->process (values, buffer, midi, Transport {});

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), 0.0f);
    EXPECT_EQ (engine->noteOnCount.load(), 0u);
    EXPECT_FALSE (engine->voices[0].active);
    // The pointer is stored even though the block is skipped. It points at the caller's ParamSet,
    // which must stay alive for as long as the engine may read it.
    EXPECT_EQ (engine->params, &values);

    // Empty buffers return at once, prepared or not.
    juce::AudioBuffer<float> none (2, 0), noChannels (0, 64);
    // The MIDI still carries a note at position 0. Since the count stays 0, an empty buffer drops
    // its events and does not play them later, even once the engine is prepared.
    engine->process (values, none, midi, Transport {});
    engine->process (values, noChannels, midi, Transport {});
    engine->prepare (48000.0, 64);
    engine->process (values, none, midi, Transport {});
    engine->process (values, noChannels, midi, Transport {});
    EXPECT_EQ (engine->noteOnCount.load(), 0u);
}

TEST (Engine, ProcessPlaysTheBlockEventsAndStops)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (48000.0, 64);
    ParamSet values {};
    values[row::voiceMode] = 3.0f;          // POLY 4
    values[row::laneLength (0)] = 40.0f;   // clamped to 32
    values[row::laneLength (1)] = 0.5f;    // at least 1
    values[row::laneLength (2)] = 9.9f;
    values[row::hold] = 1.0f;

    juce::AudioBuffer<float> buffer (1, 40);
    // The block has 40 samples, so valid positions run from 0 to 39. The note at 39 is the last to
    // count; those at 40 and 500 lie outside and must be ignored.
    const auto midi = notesAt ({ { 60, 0 }, { 62, 20 }, { 64, 39 }, { 65, 40 }, { 67, 500 } });
    engine->process (values, buffer, midi, Transport {});

    // HOLD's own note first (nothing was held), then the three events inside the block.
    EXPECT_EQ (engine->noteOnCount.load(), 4u);
    // POLY 4 has exactly enough voices for HOLD's note 36 and the three played notes. Each keeps
    // its own voice in order of arrival, so the voice index shows the order of the events.
    EXPECT_EQ (engine->voices[0].note, 36);
    EXPECT_EQ (engine->voices[1].note, 60);
    EXPECT_EQ (engine->voices[2].note, 62);
    EXPECT_EQ (engine->voices[3].note, 64);
    EXPECT_FALSE (engine->keyDown[65]);
    EXPECT_EQ (engine->laneLength[0], 32);
    // Lengths are cut to whole steps and then held between 1 and 32: 0.5 becomes 1 and 9.9 becomes
    // 9. Lane 3 was never set, so its 0 becomes 1 as well.
    EXPECT_EQ (engine->laneLength[1], 1);
    EXPECT_EQ (engine->laneLength[2], 9);
    EXPECT_EQ (engine->laneLength[3], 1);
    EXPECT_TRUE (engine->holdShown);
    EXPECT_TRUE (engine->holdSeen);
    EXPECT_EQ (engine->lastVoiceMode, 3);
}

TEST (Engine, ProcessAllocatesNothing)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (48000.0, 256);
    ParamSet values {};
    values[row::voiceMode] = 7.0f;
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Sets a note on every 4 samples and its release 2 samples later. The last pair falls at 252
    // and 254, so all the events lie inside the block of 256.
    for (int i = 0; i < 64; ++i)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, 30 + i, (juce::uint8) 90), i * 4);
        midi.addEvent (juce::MidiMessage::noteOff (1, 30 + i), i * 4 + 2);
    }
    // Controller 64 is the sustain pedal, pressed at 100, so later releases arrive with the pedal
    // down. The wheel, whose centre is 8192, is bent upwards next, and all notes off follows at
    // 200.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 100);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 101);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 200);

    // The counter starts only now because building the MidiBuffer and the audio buffer allocates
    // by itself.
    vt::test::AllocationCounter counter;
    for (int block = 0; block < 4; ++block)
    {
        // The blocks run in modes 0, 2, 4 and 6, so switching the voice mode between blocks is
        // held to the same rule as playing.
        values[row::voiceMode] = (float) (block * 2);
        engine->process (values, buffer, midi, Transport {});
    }
    View view;
    engine->copyView (view);
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace
