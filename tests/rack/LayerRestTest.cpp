#include "LayerProcessRig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Resting at silence: the layer engine keeps the winds' settings while the block stays bit for
// bit the same, looks at no voice while none can sound, leaves the arpeggiators with nothing to
// do alone, lets its output stage write zeros once nothing is left in it and keeps a display
// that would come out the same. Whatever is played, turned, sent or handed over before, during
// and after silence, an engine that rests must play, show and hold bit for bit what an engine
// does that does all of the work in every slice; and a change made while it rests is heard
// and shown.
namespace
{
using namespace vt::test;

bool sameBits (float a, float b)
{
    return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b);
}

template <typename T, size_t N>
bool sameBits (const T (&a)[N], const T (&b)[N])
{
    return std::memcmp (a, b, sizeof (a)) == 0;
}

/** The first thing that differs between two displays, or empty. */
std::string displayDifference (const Engine::Display& a, const Engine::Display& b)
{
    if (! sameBits (a.scope, b.scope))
        return "scope";
    if (! sameBits (a.voices, b.voices) || ! sameBits (a.keys, b.keys))
        return "voices or keys";
    if (! sameBits (a.peaks, b.peaks) || ! sameBits (a.peak, b.peak))
        return "peaks";
    if (! sameBits (a.morph, b.morph))
        return "morph";
    if (! sameBits (a.moduleCounts, b.moduleCounts))
        return "module counts";
    for (int w = 0; w < kNumLayers; ++w)
        for (int m = 0; m < a.moduleCounts[w]; ++m)
            if (a.moduleIds[w][m] != b.moduleIds[w][m] || ! sameBits (a.moduleLevels[w][m], b.moduleLevels[w][m]))
                return "modules of wind " + std::to_string (w);
    if (a.hold != b.hold || a.bpm != b.bpm || a.noteCount != b.noteCount)
        return "hold, bpm or note count";
    return {};
}

/** The first thing that differs in what the two engines hold, or empty. */
std::string stateDifference (const Engine& a, const Engine& b)
{
    if (! sameBits (a.dcInL, b.dcInL) || ! sameBits (a.dcInR, b.dcInR) || ! sameBits (a.dcOutL, b.dcOutL)
        || ! sameBits (a.dcOutR, b.dcOutR))
        return "DC blockers";
    if (! sameBits (a.scopePeak, b.scopePeak) || a.scopeWrite != b.scopeWrite
        || std::memcmp (a.scope.data(), b.scope.data(), sizeof (a.scope)) != 0)
        return "scope";
    if (a.startCounter != b.startCounter || a.valuesStamps != b.valuesStamps || a.beat != b.beat)
        return "counters or clock";

    for (int w = 0; w < kNumLayers; ++w)
    {
        const auto& s = a.layers[(size_t) w];
        const auto& t = b.layers[(size_t) w];
        const std::string wind = " of wind " + std::to_string (w);
        if (! sameBits (s.gain, t.gain) || ! sameBits (s.front, t.front) || s.voiceKey != t.voiceKey)
            return "gain, front or voice key" + wind;
        if (s.valuesStamp != t.valuesStamp || s.baseCount != t.baseCount || ! sameBits (s.base, t.base))
            return "module values" + wind;
        if (s.heldCount != t.heldCount || ! sameBits (s.peak, t.peak))
            return "held keys or peak" + wind;
        if (s.arpCount != t.arpCount || s.arpStep != t.arpStep || s.arpNote != t.arpNote || s.arpRunning != t.arpRunning
            || s.nextStep != t.nextStep || s.noteOffAt != t.noteOffAt)
            return "arpeggiator" + wind;
    }

    for (int v = 0; v < kNumVoices; ++v)
    {
        const auto& p = a.voices[(size_t) v];
        const auto& q = b.voices[(size_t) v];
        if (p.active != q.active || p.gate != q.gate || p.killed != q.killed || p.note != q.note
            || p.startOrder != q.startOrder)
            return "voice " + std::to_string (v);
    }
    return {};
}

/** Two rigs given the same from start to end: one rests, the other does all of the work. */
struct Twins
{
    LayerRig resting, working;
    std::string difference;   // the first, with where it was found
    int blocks = 0;
    int silentBlocks = 0;     // blocks the resting engine said it wrote as nothing but +0

    explicit Twins (const Rack& rack) : resting (rack), working (rack) { working.engine->resting = false; }

    /** Does the same to both rigs (their blocks, transports, MIDI, racks...). */
    void both (const std::function<void (LayerRig&)>& act)
    {
        act (resting);
        act (working);
    }

    /** Renders n samples a sub-block at a time (the MIDI sent goes into the first), comparing
        every sample, the display and the engines' state after each. */
    void run (int n, const std::string& what)
    {
        for (int done = 0; done < n && difference.empty(); done += resting.subBlock, ++blocks)
        {
            const int length = std::min (resting.subBlock, n - done);
            std::vector<float> l1, r1, l2, r2;
            resting.run (length, l1, r1);
            working.run (length, l2, r2);

            const auto where = [&] (const std::string& it) { return it + " (" + what + ", block " + std::to_string (blocks) + ")"; };
            for (int i = 0; i < length && difference.empty(); ++i)
                if (! sameBits (l1[(size_t) i], l2[(size_t) i]) || ! sameBits (r1[(size_t) i], r2[(size_t) i]))
                    difference = where ("sample " + std::to_string (i));

            // A block said to be silence is +0 throughout, so that the chain need not look.
            if (resting.engine->wroteSilence)
            {
                ++silentBlocks;
                for (int i = 0; i < length && difference.empty(); ++i)
                    if (! sameBits (l1[(size_t) i], 0.0f) || ! sameBits (r1[(size_t) i], 0.0f))
                        difference = where ("said to be silence, sample " + std::to_string (i));
            }

            if (const auto d = displayDifference (resting.display(), working.display()); difference.empty() && ! d.empty())
                difference = where ("display: " + d);
            if (const auto d = stateDifference (*resting.engine, *working.engine); difference.empty() && ! d.empty())
                difference = where ("state: " + d);
        }
    }
};

constexpr int ms = 48;   // samples per millisecond at the rig's rate

/** The tone patch on every wind, with the first four MORPH groups moving its OSC's (id 2)
    parameters 2..5 on wind 0, so that every source chosen is heard. */
Rack morphRack()
{
    Rack rack = rackOf (tonePatch());
    for (int g = 0; g < 4; ++g)
        rack.morphs.push_back ({ 0, 2, 2 + g, g, 0.25f });
    return rack;
}

struct Step
{
    std::function<void (LayerRig&)> act;
    int samples;
    const char* what;
};

struct Case
{
    const char* name;
    std::function<Rack()> rack;
    std::function<void (LayerRig&)> setUp;
    std::vector<Step> steps;
};

void noop (LayerRig&) {}

std::vector<Case> cases()
{
    const auto silence = [] (int samples) { return Step { noop, samples, "silence" }; };
    const auto toRest = Step { noop, 4500 * ms, "a tail coming to rest" };
    const auto row = [] (int w, int r, float value) { return [=] (LayerRig& rig) { rig.wind (w, r) = value; }; };

    return {
        { "a note, its tail down to rest, the note again",
          [] { return rackOf (tonePatch()); },
          [] (LayerRig& rig) { rig.wind (0, rowOn) = 1.0f; },
          { { [] (LayerRig& rig) { rig.noteOn (60); }, 250 * ms, "note" },
            { [] (LayerRig& rig) { rig.noteOff (60); }, 100 * ms, "release" },
            toRest,
            { [] (LayerRig& rig) { rig.noteOn (60, 90, 17); }, 250 * ms, "note again" },
            { [] (LayerRig& rig) { rig.noteOff (60); }, 300 * ms, "release again" } } },

        { "knobs turned while resting",
          [] { return rackOf (tonePatch()); },
          [] (LayerRig& rig) { rig.allOn(); },
          { silence (300 * ms),
            { row (0, rowLevel, 0.3f), 20 * ms, "LEVEL" },
            { row (1, rowOscPitch, 7.0f), 20 * ms, "a row bound to the OSC" },
            { row (2, rowLfoDest, 2.0f), 20 * ms, "LFO DEST" },
            { row (3, rowVoiceMode, (float) voiceMono), 20 * ms, "VOICE mode" },
            { row (0, rowUnison, 3.0f), 20 * ms, "UNISON" },
            { row (1, rowGlide, 200.0f), 20 * ms, "GLIDE" },
            { [] (LayerRig& rig) { rig.noteOn (48); rig.noteOn (55, 70, 40); }, 300 * ms, "notes" },
            { [] (LayerRig& rig) { rig.noteOff (48); rig.noteOff (55); }, 200 * ms, "release" },
            toRest,
            { row (1, rowOscPitch, 0.0f), 20 * ms, "the OSC row back" },
            { [] (LayerRig& rig) { rig.noteOn (60); }, 200 * ms, "note" } } },

        { "controllers, macros and morph sources while resting",
          morphRack,
          [] (LayerRig& rig) {
              rig.wind (0, rowOn) = 1.0f;
              rig.block[rowMorphSource + 0] = (float) morphWheel;
              rig.block[rowMorphSource + 1] = (float) morphMacro1;
              rig.block[rowMorphSource + 2] = (float) morphPressure;
              rig.block[rowMorphSource + 3] = (float) morphExpression;
          },
          { silence (200 * ms),
            { [] (LayerRig& rig) { rig.controller (1, 100); }, 20 * ms, "wheel" },
            { [] (LayerRig& rig) { rig.block[rowMacro1] = 0.6f; }, 20 * ms, "MACRO 1" },
            { [] (LayerRig& rig) { rig.send (juce::MidiMessage::channelPressureChange (1, 90)); }, 20 * ms, "pressure" },
            { [] (LayerRig& rig) { rig.controller (11, 30); }, 20 * ms, "expression" },
            { [] (LayerRig& rig) { rig.block[rowMorphSource + 3] = (float) morphSustain; }, 20 * ms, "a source row" },
            { [] (LayerRig& rig) { rig.controller (64, 127); }, 20 * ms, "pedal down" },
            { [] (LayerRig& rig) { rig.noteOn (62); }, 20 * ms, "note" },
            { [] (LayerRig& rig) { rig.noteOff (62); }, 100 * ms, "key up under the pedal" },
            { [] (LayerRig& rig) { rig.controller (64, 0); }, 100 * ms, "pedal up" },
            toRest,
            { [] (LayerRig& rig) { rig.controller (1, 0); }, 20 * ms, "wheel back" },
            { [] (LayerRig& rig) { rig.noteOn (64); }, 100 * ms, "note" } } },

        { "the arpeggiator stopped, off, and on again",
          [] { return rackOf (tonePatch()); },
          [] (LayerRig& rig) {
              rig.wind (0, rowOn) = 1.0f;
              rig.wind (0, rowArp) = 1.0f;
              rig.wind (0, rowArpMode) = (float) arpRandom;
              rig.wind (0, rowArpRate) = 3.0f;
          },
          { { [] (LayerRig& rig) { rig.noteOn (60); rig.noteOn (64); rig.noteOn (67); }, 600 * ms, "keys" },
            { [] (LayerRig& rig) { rig.noteOff (60); rig.noteOff (64); rig.noteOff (67); }, 200 * ms, "keys up" },
            toRest,
            { [] (LayerRig& rig) { rig.wind (0, rowArp) = 0.0f; }, 100 * ms, "ARP off" },
            { [] (LayerRig& rig) { rig.wind (0, rowArp) = 1.0f; }, 100 * ms, "ARP on" },
            { [] (LayerRig& rig) { rig.noteOn (62); rig.noteOn (65, 80, 30); }, 700 * ms, "keys again" },
            { [] (LayerRig& rig) { rig.wind (0, rowArp) = 0.0f; }, 300 * ms, "ARP off while keys are down" } } },

        { "HOLD over silence",
          [] { return rackOf (tonePatch()); },
          [] (LayerRig& rig) { rig.wind (0, rowOn) = 1.0f; },
          { silence (100 * ms),
            { [] (LayerRig& rig) { rig.block[rowHold] = 1.0f; }, 20 * ms, "HOLD on" },
            { [] (LayerRig& rig) { rig.noteOn (57); }, 100 * ms, "note" },
            { [] (LayerRig& rig) { rig.noteOff (57); }, 200 * ms, "key up under HOLD" },
            { [] (LayerRig& rig) { rig.block[rowHold] = 0.0f; }, 100 * ms, "HOLD off" },
            toRest,
            { [] (LayerRig& rig) { rig.noteOn (57); }, 100 * ms, "note" } } },

        { "a rack handed over while resting",
          [] { return rackOf (tonePatch()); },
          [] (LayerRig& rig) { rig.allOn(); },
          { silence (300 * ms),
            { [] (LayerRig& rig) { rig.publish (rackOf (constantPatch (0.5f))); }, 20 * ms, "new rack" },
            { [] (LayerRig& rig) { rig.noteOn (50); }, 100 * ms, "note on it" },
            { [] (LayerRig& rig) { rig.noteOff (50); }, 100 * ms, "release" },
            toRest,
            { [] (LayerRig& rig) { rig.publish (morphRack()); }, 20 * ms, "another" },
            { [] (LayerRig& rig) { rig.noteOn (50); }, 100 * ms, "note on that" } } },

        { "keys with every wind off, the tempo moved",
          [] { return rackOf (tonePatch()); },
          [] (LayerRig& rig) { rig.wind (0, rowOn) = 0.0f; },
          { silence (100 * ms),
            { [] (LayerRig& rig) { rig.noteOn (60); }, 50 * ms, "a key nothing plays" },
            { [] (LayerRig& rig) { rig.noteOff (60); }, 50 * ms, "up again" },
            { [] (LayerRig& rig) { rig.transport.bpm = 90.0; }, 50 * ms, "tempo" },
            { [] (LayerRig& rig) { rig.wind (0, rowOn) = 1.0f; rig.noteOn (60); }, 100 * ms, "wind on, note" } } },

        { "one channel, sub-blocks of 10",
          [] { return rackOf (tonePatch()); },
          [] (LayerRig& rig) {
              rig.wind (0, rowOn) = 1.0f;
              rig.channels = 1;
              rig.subBlock = 10;
          },
          { { [] (LayerRig& rig) { rig.noteOn (72); }, 100 * ms, "note" },
            { [] (LayerRig& rig) { rig.noteOff (72); }, 100 * ms, "release" },
            toRest,
            { [] (LayerRig& rig) { rig.noteOn (72, 100, 3); }, 100 * ms, "note again" } } },
    };
}

TEST (LayerRest, AnEngineThatRestsPlaysShowsAndHoldsWhatOneThatWorksEverySliceDoes)
{
    for (const auto& c : cases())
    {
        Twins twins (c.rack());
        twins.both (c.setUp);
        for (const auto& step : c.steps)
        {
            twins.both (step.act);
            twins.run (step.samples, step.what);
        }

        EXPECT_EQ (twins.difference, "") << c.name;

        // The rests checked here happened, and the working engine took none.
        const auto& rested = twins.resting.engine->rested;
        EXPECT_GT (rested.windsKept, 100u) << c.name;
        EXPECT_GT (rested.scansSkipped, 100u) << c.name;
        EXPECT_GT (rested.outputsRested, 100u) << c.name;
        EXPECT_GT (rested.displaysKept, 100u) << c.name;
        EXPECT_GT (rested.arpsSkipped, 100u) << c.name;
        EXPECT_GT (twins.silentBlocks, 100) << c.name;
        EXPECT_FALSE (twins.working.engine->wroteSilence) << c.name;
        const auto& none = twins.working.engine->rested;
        EXPECT_EQ (none.windsKept + none.scansSkipped + none.outputsRested + none.displaysKept + none.arpsSkipped, 0u)
            << c.name;
    }
}

TEST (LayerRest, ATailIsPlayedToTheEndBeforeTheOutputRests)
{
    // The DC blocker's memory falls by 0.9995 a sample after a note: the output stage keeps
    // running (and the samples keep changing) until it is exactly 0.
    LayerRig rig (rackOf (constantPatch (1.0f)));
    rig.wind (0, rowOn) = 1.0f;
    rig.noteOn (60);
    rig.render (100 * ms);
    rig.noteOff (60);
    rig.render (20 * ms);
    ASSERT_EQ (rig.activeVoices(), 0);

    const auto restedBefore = rig.engine->rested.outputsRested;
    const auto tail = rig.render (500 * ms);
    EXPECT_EQ (rig.engine->rested.outputsRested, restedBefore) << "no rest while the blocker holds anything";
    EXPECT_NE (tail.back(), 0.0f);
    EXPECT_NE (rig.engine->dcOutL, 0.0f);

    rig.render (4500 * ms);
    EXPECT_EQ (rig.engine->dcOutL, 0.0f);
    EXPECT_GT (rig.engine->rested.outputsRested, restedBefore);
}

struct LevelCase
{
    float level;
    float value;
};

TEST (LayerRest, ALevelTurnedWhileRestingIsHeardAtTheNextNote)
{
    // One centred voice of a CONSTANT patch plays LEVEL × 0.5 × VALUE; the first sample passes
    // the DC blocker unchanged.
    for (const auto c : { LevelCase { 0.5f, 1.0f }, LevelCase { 1.0f, 0.5f }, LevelCase { 0.125f, -1.0f } })
    {
        LayerRig rig (rackOf (constantPatch (c.value)));
        rig.wind (0, rowOn) = 1.0f;
        rig.render (200 * ms);
        const auto kept = rig.engine->rested.windsKept;
        EXPECT_GT (kept, 100u);

        rig.wind (0, rowLevel) = c.level;
        rig.render (64);
        rig.noteOn (60);
        const auto out = rig.render (64);
        EXPECT_EQ (out[0], c.level * 0.5f * c.value) << c.level;
        EXPECT_EQ (rig.engine->layers[0].gain, c.level);
    }
}

struct ShownCase
{
    const char* what;
    std::function<void (LayerRig&)> change;
    std::function<bool (const Engine::Display&)> shows;
};

TEST (LayerRest, TheDisplayShowsAChangeMadeWhileRestingAtTheNextBlock)
{
    const ShownCase cases[] = {
        { "wheel", [] (LayerRig& rig) { rig.controller (1, 127); }, [] (const Engine::Display& d) { return d.morph[0] == 1.0f; } },
        { "MACRO 2 row", [] (LayerRig& rig) { rig.block[rowMacro2] = 0.75f; },
          [] (const Engine::Display& d) { return d.morph[1] == 0.75f; } },
        { "pedal", [] (LayerRig& rig) { rig.controller (64, 127); }, [] (const Engine::Display& d) { return d.morph[2] == 1.0f; } },
        { "HOLD", [] (LayerRig& rig) { rig.block[rowHold] = 1.0f; }, [] (const Engine::Display& d) { return d.hold; } },
        { "tempo", [] (LayerRig& rig) { rig.transport.bpm = 97.0; }, [] (const Engine::Display& d) { return d.bpm == 97.0; } },
        { "a key", [] (LayerRig& rig) { rig.noteOn (40); },
          [] (const Engine::Display& d) { return d.noteCount == 1; } },
        { "a rack", [] (LayerRig& rig) { rig.publish (rackOf (constantPatch (1.0f))); },
          [] (const Engine::Display& d) { return d.moduleCounts[0] == 3 && d.moduleCounts[1] == 3; } },
        { "a note", [] (LayerRig& rig) { rig.noteOn (60); }, [] (const Engine::Display& d) { return d.voices[0] == 1 && d.peaks[0] > 0.0f; } },
    };

    for (const auto& c : cases)
    {
        LayerRig rig (rackOf (tonePatch()));
        rig.wind (0, rowOn) = 1.0f;
        rig.block[rowMorphSource + 0] = (float) morphWheel;
        rig.block[rowMorphSource + 1] = (float) morphMacro2;
        rig.block[rowMorphSource + 2] = (float) morphSustain;
        rig.render (200 * ms);
        const auto kept = rig.engine->rested.displaysKept;
        ASSERT_GT (kept, 100u) << c.what;
        ASSERT_FALSE (c.shows (rig.display())) << c.what;

        c.change (rig);
        rig.render (64);
        EXPECT_TRUE (c.shows (rig.display())) << c.what;
    }
}
} // namespace

namespace
{
/** Plays the same to a rig: notes on and off, the wheel and pressure moved, then silence. */
void playForDisplay (LayerRig& rig, int block)
{
    switch (block)
    {
        case 0: rig.noteOn (57); break;
        case 9: rig.noteOn (64, 80); break;
        case 17: rig.controller (1, 90); break;
        case 23: rig.send (juce::MidiMessage::channelPressureChange (1, 70)); break;
        case 31: rig.noteOff (57); break;
        case 44: rig.noteOff (64); break;
        default: break;
    }
}
} // namespace

TEST (LayerRest, AWindowLookingEveryFewBlocksSeesWhatOneLookingEveryBlockSawAfterItsLastLook)
{
    // The display is made anew only for a window that has taken the last one: one looking every
    // `gap` blocks sees, bit for bit, the display one looking every block saw at the block after
    // its own last look, and between its looks the display it will take is not made again.
    for (const int gap : { 1, 3, 7, 25 })
    {
        LayerRig everyBlock (morphRack()), lagging (morphRack());
        everyBlock.allOn();
        lagging.allOn();
        lagging.windowLooksEveryBlock = false;

        std::vector<Engine::Display> seen;
        int madeAt = 0;   // the block the lagging window's next display is made at
        for (int b = 0; b < 400; ++b)
        {
            playForDisplay (everyBlock, b);
            playForDisplay (lagging, b);
            std::vector<float> l, r;
            everyBlock.run (64, l, r);
            lagging.run (64, l, r);
            seen.push_back (everyBlock.display());

            if (b % gap == gap - 1)
            {
                const auto look = lagging.display();
                ASSERT_EQ (displayDifference (look, seen[(size_t) madeAt]), "") << "gap " << gap << ", block " << b;
                madeAt = b + 1;
            }
            else if (b >= madeAt)
            {
                // Not taken: the engine holds the display of the block after the last look.
                const juce::SpinLock::ScopedLockType lock (lagging.engine->displayLock);
                ASSERT_EQ (displayDifference (lagging.engine->display, seen[(size_t) madeAt]), "") << "gap " << gap << ", block " << b;
            }
        }
        // The looks covered a second note, the wheel moved and both notes let go.
        EXPECT_EQ (seen[5].voices[0], 1);
        EXPECT_EQ (seen[20].voices[0], 2);
        EXPECT_NE (seen[20].morph[0], seen[5].morph[0]);
        EXPECT_EQ (seen.back().noteCount, 2);
    }
}
