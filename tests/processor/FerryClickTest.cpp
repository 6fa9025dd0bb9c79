#include "BlockRoadRig.h"

#include "pad/Engine.h"
#include "pad/Letters.h"
#include "params/MainParams.h"
#include "processor/Ferry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Nothing that moves the sound while a chord holds clicks, whatever size of block the host
// sends: neither the ferry crossing between shores that differ in stepped rows (an engine
// changes them only on a sample where it has no share of the sound), nor the ferry, the host
// or the XYZW pad moving CUTOFF and RESONANCE (blended every sub-block and glided into the
// filter).
//
// The measure is independent of how either is made: the output's level in the highs, in every
// 10 ms once the chord has settled, against what the steady sounds the output moves among reach
// there, each played alone. A switch in a sounding engine, or a filter setting that jumps,
// bursts above them.
namespace
{
using namespace vt::test::processor;
using Slots = VuroTorvellaProcessor::ShoreSlots;
using Values = VuroTorvellaProcessor::Values;

constexpr double kRate = 48000.0;
constexpr double kTempo = 137.0;
constexpr int kSettled = 12000;            // the chord's attack is over
constexpr int kWindow = 480;               // 10 ms
constexpr int kBlockSizes[] = { 64, 300, 1024, 2048, 4096 };

int secondsToSamples (double seconds)
{
    return (int) (seconds * kRate);
}

using Levels = std::vector<double>;

/** The level above `from` Hz of each 10 ms of the output, the louder channel's. */
Levels highsOf (const juce::AudioBuffer<float>& out, double from)
{
    Levels loudest;
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
    {
        const auto highs = vt::test::highPass (out.getReadPointer (ch), (size_t) out.getNumSamples(), from, kRate);
        const auto levels = vt::test::windowRms (highs, kWindow);
        loudest.resize (levels.size());
        for (size_t w = 0; w < levels.size(); ++w)
            loudest[w] = std::max (loudest[w], levels[w]);
    }
    return loudest;
}

/** How far, in dB, the output's highs rise over the bound at their worst 10 ms once the chord
    has settled. */
double worstOverDb (const Levels& out, const Levels& bound)
{
    double worst = -1000.0;
    for (size_t w = (size_t) (kSettled / kWindow); w < std::min (out.size(), bound.size()); ++w)
        worst = std::max (worst, vt::test::toDb (out[w] / std::max (bound[w], 1.0e-9)));
    return worst;
}

/** The louder of the two in each window. */
void raiseTo (Levels& bound, const Levels& levels)
{
    bound.resize (std::max (bound.size(), levels.size()));
    for (size_t w = 0; w < levels.size(); ++w)
        bound[w] = std::max (bound[w], levels[w]);
}

/** The chord held from the first sample. */
std::vector<Timed> chord()
{
    return { { 0, juce::MidiMessage::noteOn (1, 57, 0.8f) },
             { 0, juce::MidiMessage::noteOn (1, 60, 0.8f) },
             { 0, juce::MidiMessage::noteOn (1, 64, 0.8f) } };
}

/** A move made at a moment of the song: to POSITION or PAD X, PAD Y; to a row's value; or the
    XYZW pad's dot to where CUTOFF and RESONANCE take these values. */
struct Move
{
    double at;   // seconds
    float first, second;
};

class FerryClick : public BlockRoadFixture
{
protected:
    void SetUp() override { fresh(); }

    /** A new processor: every rendering then draws the same random numbers, so a steady sound
        played alone is, sample for sample, what an engine plays of it inside a crossing. The
        sound is a soft chord on THE TORVELLA alone, triangles through a low-passed ladder with
        few highs of its own, so that a click would stand out. */
    void fresh()
    {
        if (processor != nullptr)
            processor->setPlayHead (nullptr);
        processor = std::make_unique<VuroTorvellaProcessor>();

        windsOn ({});
        set (row::osc1Wave, 1.0f);
        set (row::osc2Level, 0.0f);
        set (row::cutoff, 1200.0f);
        set (row::resonance, 0.6f);

        auto& head = usePlayHead();
        head.playing = false;   // a stopped host: the tide runs free at its tempo
        head.bpm = kTempo;
    }

    /** Sets every row in which `values` differs from the knobs. */
    void setAll (const Values& values)
    {
        const auto now = knobs();
        for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
            if (values[(size_t) r] != now[(size_t) r])
                set (r, values[(size_t) r]);
    }

    /** Stores shores B to the last of `count`, each `shore (k)`. */
    void storeShores (int count, const std::function<Values (int)>& shore)
    {
        Slots slots;
        for (int k = 1; k < count; ++k)
            slots[(size_t) k] = VuroTorvellaProcessor::Shore { "SHORE " + juce::String (k), shore (k) };
        processor->putShores (slots);
    }

    /** The ferry on, over a route of `shores` shores or on the pad, moved by the tide (SINE,
        a cycle of 1/2) or by hand (crossing at 1/16), from A. */
    void ferryOn (int shores, bool pad, bool tide)
    {
        set (row::balundaRoute, (float) (shores - 2));
        set (vuro::balunda::rowPad, pad ? 1.0f : 0.0f);
        set (vuro::balunda::rowTide, tide ? 1.0f : 0.0f);
        set (vuro::balunda::rowTideRate, 1.0f);    // 1/2
        set (vuro::balunda::rowTideShape, 0.0f);   // SINE
        set (vuro::balunda::rowCrossing, 1.0f);    // 1/16
        set (vuro::balunda::rowPosition, 0.0f);
        set (vuro::balunda::rowPadX, 0.0f);
        set (vuro::balunda::rowPadY, 0.0f);
        set (row::balundaOn, 1.0f);
    }

    /** The chord held for `length` samples, in host blocks of `blockSize`. */
    juce::AudioBuffer<float> playChord (int blockSize, int length, const std::function<void (int)>& beforeBlock = {})
    {
        processor->prepareToPlay (kRate, blockSize);
        return render (length, blockSize, chord(), beforeBlock);
    }

    /** Runs `move` before the block that holds each of `moves`' moments. */
    static std::function<void (int)> atMoves (const std::vector<Move>& moves, int blockSize, const std::function<void (const Move&)>& move)
    {
        return [&moves, blockSize, move] (int start) {
            for (const auto& m : moves)
                if (start <= secondsToSamples (m.at) && secondsToSamples (m.at) < start + blockSize)
                    move (m);
        };
    }
};

//==============================================================================
// Shores that differ in stepped rows. The output's highs above 5 kHz may not exceed by more
// than a small margin the louder of the shores' steady sounds at that moment (a crossfade of
// two sounds is never louder than the louder of the two). The margin leaves room for an engine
// that switched: it plays on from where its oscillators stood, not as the steady sound of its
// new shore from the start.
class FerrySwitchClick : public FerryClick
{
protected:
    static constexpr int kLength = 110000;     // two tide cycles of 1/2 at 137 BPM, and a settling
    static constexpr double kHighs = 5000.0;
    static constexpr double kMarginDb = 3.5;

    /** Shore `k` (0 is A, the knobs): POLES, WAVES, WAVE 3 TABLE and OSC PITCH apart. */
    Values shoreSound (int k) const
    {
        constexpr int oscPitch[] = { 0, 7, -5, 12, -12, 3, -7, 5 };
        auto values = knobs();
        if (k == 0)
            return values;

        values[(size_t) row::poles] = (float) (k % 2);
        values[(size_t) row::wavesOn] = 1.0f;
        values[(size_t) row::wave3Table] = (float) (k % 8);
        values[(size_t) row::osc1Pitch] = (float) oscPitch[k];
        return values;
    }

    /** The highs of shore `k`'s steady sound, played alone in blocks of `blockSize`. */
    Levels steadyHighsOf (int k, int blockSize)
    {
        fresh();
        setAll (shoreSound (k));
        const auto levels = highsOf (playChord (blockSize, kLength), kHighs);
        fresh();
        return levels;
    }

    /** What a crossfade among the first `count` shores can reach in the highs at each moment:
        the louder of their steady sounds, each played alone in the same blocks from the same
        first sample (a fresh processor plays the same notes the same way every time). */
    Levels steadyHighs (int count, int blockSize)
    {
        auto& known = steadyCache[blockSize];
        Levels loudest;
        for (int k = 0; k < count; ++k)
        {
            if ((int) known.size() <= k)
                known.push_back (steadyHighsOf (k, blockSize));
            raiseTo (loudest, known[(size_t) k]);
        }
        return loudest;
    }

    std::map<int, std::vector<Levels>> steadyCache;
};

struct Crossing
{
    std::string what;
    int shores;
    bool pad;
    bool tide;
    std::vector<Move> moves;   // POSITION, or PAD X and PAD Y
};

TEST_F (FerrySwitchClick, NoCrossingIsLouderInTheHighsThanItsShoresAtAnyBlockSize)
{
    const std::vector<Crossing> crossings {
        { "route of 3, tide SINE 1/2", 3, false, true, {} },
        { "route of 2, tide SINE 1/2", 2, false, true, {} },
        { "route of 8, tide SINE 1/2", 8, false, true, {} },
        { "route of 8, hand moves at 1/16", 8, false, false, { { 0.3, 1.0f, 0.0f }, { 1.2, 0.0f, 0.0f }, { 1.9, 0.6f, 0.0f } } },
        { "route of 3, hand moves at 1/16", 3, false, false, { { 0.3, 1.0f, 0.0f }, { 0.8, 0.2f, 0.0f }, { 1.3, 0.9f, 0.0f } } },
        { "pad, tide SINE 1/2", 4, true, true, {} },
        { "pad, hand moves at 1/16", 4, true, false,
          { { 0.3, 1.0f, 0.0f }, { 0.6, 1.0f, 1.0f }, { 0.9, 0.0f, 1.0f }, { 1.2, 0.0f, 0.0f }, { 1.5, 0.7f, 0.6f } } },
    };

    for (const auto& crossing : crossings)
    {
        const int count = crossing.pad ? 4 : crossing.shores;

        for (const int blockSize : kBlockSizes)
        {
            SCOPED_TRACE (crossing.what + ", blocks of " + std::to_string (blockSize));
            fresh();
            storeShores (count, [this] (int k) { return shoreSound (k); });
            ferryOn (crossing.shores, crossing.pad, crossing.tide);

            const auto out = playChord (blockSize, kLength, atMoves (crossing.moves, blockSize, [&] (const Move& m) {
                if (crossing.pad)
                {
                    set (vuro::balunda::rowPadX, m.first);
                    set (vuro::balunda::rowPadY, m.second);
                }
                else
                {
                    set (vuro::balunda::rowPosition, m.first);
                }
            }));

            EXPECT_LE (worstOverDb (highsOf (out, kHighs), steadyHighs (count, blockSize)), kMarginDb);
            EXPECT_TRUE (cleanSamples (out));
        }
    }
}

// The promise itself, seen block by block: whenever the main engine's stepped values change,
// the block starts with the second engine holding the whole share, and whenever the second
// engine's change, with the main engine holding it.
TEST_F (FerrySwitchClick, AnEngineChangesItsSteppedValuesOnlyWhereItsShareIsZero)
{
    struct Case
    {
        const char* what;
        int shores;
        bool pad;
        bool tide;
    };

    const Case cases[] {
        { "route of 2, tide", 2, false, true },  { "route of 3, tide", 3, false, true },
        { "route of 8, tide", 8, false, true },  { "route of 8, hand moves", 8, false, false },
        { "pad, tide", 4, true, true },          { "pad, hand moves", 4, true, false },
    };

    for (const auto& c : cases)
    {
        for (const int blockSize : kBlockSizes)
        {
            SCOPED_TRACE (std::string (c.what) + ", blocks of " + std::to_string (blockSize));
            fresh();
            storeShores (c.shores, [this] (int k) { return shoreSound (k); });
            set (row::balundaRoute, (float) (c.shores - 2));
            set (vuro::balunda::rowPad, c.pad ? 1.0f : 0.0f);
            set (vuro::balunda::rowTide, c.tide ? 1.0f : 0.0f);
            set (vuro::balunda::rowTideRate, 0.0f);    // 1/4: fast
            set (vuro::balunda::rowCrossing, 1.0f);    // 1/16
            set (row::balundaOn, 1.0f);
            processor->prepareToPlay (kRate, blockSize);

            const auto& main = processor->blockValues;
            const auto& second = processor->fadeValues;
            float lastMain = 0.0f, lastSecond = 0.0f;
            int mainChanges = 0, secondChanges = 0;
            int corner = 0;

            for (int start = 0; start < secondsToSamples (2.0); start += blockSize)
            {
                // By hand: off to the far end, a corner further on, every quarter of a second.
                if (! c.tide && start / secondsToSamples (0.25) != (start - blockSize) / secondsToSamples (0.25))
                {
                    ++corner;
                    set (vuro::balunda::rowPosition, (float) (corner % 2));
                    set (vuro::balunda::rowPadX, (float) (corner % 2));
                    set (vuro::balunda::rowPadY, (float) ((corner / 2) % 2));
                }

                // The share where the last block that played ended; a block of no samples
                // now and then plays nothing and must move nothing.
                const float startShare = processor->fadeMix;
                if (start % (7 * blockSize) == 3 * blockSize)
                    block (0);
                block (blockSize, start == 0 ? std::initializer_list<Timed> { { 0, juce::MidiMessage::noteOn (1, 60, 0.8f) } }
                                             : std::initializer_list<Timed> {});

                if (start > 0 && main[(size_t) row::osc1Pitch] != lastMain)
                {
                    ++mainChanges;
                    EXPECT_EQ (startShare, 1.0f) << "at sample " << start;
                }
                if (start > 0 && second[(size_t) row::osc1Pitch] != lastSecond)
                {
                    ++secondChanges;
                    EXPECT_EQ (startShare, 0.0f) << "at sample " << start;
                }
                lastMain = main[(size_t) row::osc1Pitch];
                lastSecond = second[(size_t) row::osc1Pitch];
            }

            // Two shores never switch (A stays with the main engine, B with the second).
            if (c.pad || c.shores > 2)
            {
                EXPECT_GT (mainChanges + secondChanges, 1);
            }
            else
            {
                EXPECT_EQ (mainChanges + secondChanges, 0);
            }
        }
    }
}

// The measure sees a click: the same stepped rows switched on the knobs with the ferry off.
TEST_F (FerrySwitchClick, TheMeasureHearsASwitchInASoundingEngine)
{
    const auto steady = steadyHighs (2, 300);
    const auto b = shoreSound (1);

    const auto out = playChord (300, kLength, [&] (int start) {
        if (start >= secondsToSamples (0.5) && start < secondsToSamples (0.5) + 300)
            for (const int r : { (int) row::poles, (int) row::wavesOn, (int) row::wave3Table, (int) row::osc1Pitch })
                set (r, b[(size_t) r]);
    });

    EXPECT_GT (worstOverDb (highsOf (out, kHighs), steady), kMarginDb + 2.0);
}

//==============================================================================
// CUTOFF and RESONANCE moved while the chord holds: by the ferry between shores that differ in
// them and in a level (by hand and by the tide, on a route and on the pad), by the host
// automating either, and by the XYZW pad. Above 12 kHz the low-passed chord has next to
// nothing of its own, so a filter setting that jumps shows at once. In no 10 ms may the highs
// rise by more than 3 dB over the loudest 10 ms of the steady sounds the motion passes there,
// each played alone with its values held: the settings between the places it goes to, in
// quarter steps (a resonant filter between two settings can be brighter than at either, so the
// ends alone would not bound it); around a move of the host or the pad, those of that move, and
// along the ferry's way, all of its way. The lanes stand still, so that a steady sound is
// steady.
class FilterClick : public FerryClick
{
protected:
    static constexpr int kLength = 72000;          // 1.5 s: a tide cycle and a half, every move made
    static constexpr int kSteadyLength = 16800;    // the settling and 100 ms of the steady sound
    static constexpr double kHighs = 12000.0;
    static constexpr double kMarginDb = 3.0;
    static constexpr int kSteadyBlock = 256;

    // The shores: A is the knobs; B, C and D differ from it and from each other in CUTOFF (Hz),
    // RESONANCE and OSC 1 LEVEL, continuous rows all.
    static constexpr float kCutoff[] = { 1200.0f, 2600.0f, 700.0f, 3400.0f };
    static constexpr float kResonance[] = { 0.6f, 0.3f, 0.8f, 0.4f };
    static constexpr float kLevel[] = { 0.8f, 0.3f, 1.0f, 0.5f };
    static constexpr int kShores = 4;

    /** The sound: the chord with the lanes standing still, the shores stored. */
    void freshSound()
    {
        fresh();
        set (row::seqOn, 0.0f);
        storeShores (kShores, [this] (int k) {
            auto values = knobs();
            values[(size_t) row::cutoff] = kCutoff[k];
            values[(size_t) row::resonance] = kResonance[k];
            values[(size_t) row::osc1Level] = kLevel[k];
            return values;
        });
    }

    /** Where a motion holds the sound still: rows and the plain values they are set to. */
    using Setting = std::vector<std::pair<int, float>>;

    /** The loudest 10 ms above `kHighs` of the steady sound at `setting`, once settled. */
    double steadyLevelOf (const Setting& setting)
    {
        if (const auto known = steadyCache.find (setting); known != steadyCache.end())
            return known->second;

        freshSound();
        for (const auto& [r, value] : setting)
            set (r, value);
        const auto levels = highsOf (playChord (kSteadyBlock, kSteadyLength), kHighs);
        const double loudest = *std::max_element (levels.begin() + kSettled / kWindow, levels.end());
        steadyCache.emplace (setting, loudest);
        return loudest;
    }

    /** The loudest of `settings`' steady sounds. */
    double steadyLevel (const std::vector<Setting>& settings)
    {
        double loudest = 0.0;
        for (const auto& setting : settings)
            loudest = std::max (loudest, steadyLevelOf (setting));
        return loudest;
    }

    /** `from` .. `to` in quarter steps of the row's knob, `from` left out. */
    std::vector<float> quarterSteps (int r, float from, float to) const
    {
        const auto* p = processor->params[(size_t) r];
        const float a = p->convertTo0to1 (from), b = p->convertTo0to1 (to);
        std::vector<float> steps;
        for (int q = 1; q <= 4; ++q)
            steps.push_back (p->convertFrom0to1 (a + (b - a) * (float) q / 4.0f));
        return steps;
    }

    /** The ferry parked at every quarter of the legs of a route of `shores`. */
    static std::vector<Setting> routeStops (int shores)
    {
        std::vector<Setting> stops;
        const int quarters = 4 * (shores - 1);
        for (int q = 0; q <= quarters; ++q)
            stops.push_back ({ { row::balundaRoute, (float) (shores - 2) }, { vuro::balunda::rowCrossing, 0.0f },
                               { vuro::balunda::rowPosition, (float) q / (float) quarters }, { row::balundaOn, 1.0f } });
        return stops;
    }

    /** The ferry's puck parked at every quarter, both ways, of the square from the corner A
        to (`side`, `side`): the whole pad, or the tide's orbit around its dot in A's corner. */
    static std::vector<Setting> padStops (float side)
    {
        std::vector<Setting> stops;
        for (int x = 0; x <= 4; ++x)
            for (int y = 0; y <= 4; ++y)
                stops.push_back ({ { vuro::balunda::rowPad, 1.0f }, { vuro::balunda::rowCrossing, 0.0f },
                                   { vuro::balunda::rowPadX, side * (float) x / 4.0f },
                                   { vuro::balunda::rowPadY, side * (float) y / 4.0f }, { row::balundaOn, 1.0f } });
        return stops;
    }

    /** What a path of moves of `rows` (one or two), the first where it starts, can reach in
        each 10 ms, in blocks of `blockSize`: around each leg (from one block before its move
        to one block after the next, where the move may land), the loudest of the settings it
        passes, in quarter steps of their knobs. */
    Levels pathBound (const std::vector<int>& rows, const std::vector<Move>& moves, int blockSize)
    {
        Levels bound ((size_t) (kLength / kWindow), 0.0);
        for (size_t m = 0; m < moves.size(); ++m)
        {
            const auto& from = moves[m > 0 ? m - 1 : 0];
            const auto& to = moves[m];
            std::vector<std::vector<float>> steps;
            for (size_t i = 0; i < rows.size(); ++i)
                steps.push_back (quarterSteps (rows[i], i == 0 ? from.first : from.second, i == 0 ? to.first : to.second));

            std::vector<Setting> stops;
            for (size_t q = m > 0 ? 0 : 3; q < 4; ++q)
            {
                Setting stop;
                for (size_t i = 0; i < rows.size(); ++i)
                    stop.push_back ({ rows[i], steps[i][q] });
                stops.push_back (stop);
            }

            const double level = steadyLevel (stops);
            const int first = std::max (secondsToSamples (to.at) - blockSize, 0) / kWindow;
            const int last = m + 1 < moves.size() ? (secondsToSamples (moves[m + 1].at) + blockSize) / kWindow : (int) bound.size();
            for (int w = first; w < std::min (last + 1, (int) bound.size()); ++w)
                bound[(size_t) w] = std::max (bound[(size_t) w], level);
        }
        return bound;
    }

    /** The XYZW pad with X on CUTOFF and Y on RESONANCE, its dot put by hand where `moves`
        give those values (the first from the start), its timer ticking every 16 ms of the song
        as the message thread would between the host's blocks. */
    juce::AudioBuffer<float> playXyzwPad (const std::vector<Move>& moves, int blockSize)
    {
        auto& pad = *processor->pad;
        pad.stopTimer();
        double nowMs = 0.0;
        pad.clock = [&nowMs] { return nowMs; };

        vuro::pad::Template axes;
        axes.t[0] = vuro::torvella::getParamSpec (row::cutoff).id;
        axes.t[1] = vuro::torvella::getParamSpec (row::resonance).id;
        pad.applyTemplate (axes, false);
        pad.set ("on", true);

        const auto putDot = [this] (float cutoff, float resonance) {
            const float at[] = { processor->params[(size_t) row::cutoff]->convertTo0to1 (cutoff),
                                 processor->params[(size_t) row::resonance]->convertTo0to1 (resonance) };
            for (int axis = 0; axis < 2; ++axis)
                processor->apvts.getParameter ("pad" + vuro::pad::axisLetter (axis))->setValueNotifyingHost (at[axis]);
        };
        putDot (moves.front().first, moves.front().second);
        pad.timerCallback();

        double nextTickMs = 0.0;
        auto out = playChord (blockSize, kLength, [&] (int first) {
            for (; nextTickMs <= 1000.0 * (double) first / kRate; nextTickMs += 16.0)
            {
                nowMs = nextTickMs;
                for (const auto& m : moves)
                    if (m.at * 1000.0 <= nextTickMs && nextTickMs < m.at * 1000.0 + 16.0)
                        putDot (m.first, m.second);
                pad.timerCallback();
            }
        });
        pad.clock = nullptr;
        return out;
    }

    std::map<Setting, double> steadyCache;
};

TEST_F (FilterClick, NothingThatMovesCutoffResonanceOrALevelClicksAtAnyBlockSize)
{
    enum Kind
    {
        ferry,
        host,
        xyzwPad
    };

    struct Motion
    {
        std::string what;
        Kind kind;
        bool pad = false;       // ferry: on the pad, else on a route of three shores
        bool tide = false;      // ferry: the tide moves it, else the hand
        int row = -1;           // host: the row it automates
        std::vector<Move> moves {};
    };

    const std::vector<Motion> motions {
        { "ferry by hand, route of 3", ferry, false, false, -1, { { 0.3, 1.0f, 0.0f }, { 0.7, 0.2f, 0.0f }, { 1.0, 0.9f, 0.0f } } },
        { "ferry by the tide, route of 3", ferry, false, true },
        { "ferry by hand on the pad", ferry, true, false, -1,
          { { 0.3, 1.0f, 0.0f }, { 0.55, 1.0f, 1.0f }, { 0.8, 0.0f, 1.0f }, { 1.05, 0.0f, 0.0f }, { 1.3, 0.7f, 0.6f } } },
        { "ferry by the tide on the pad", ferry, true, true },
        { "host automates RESONANCE", host, false, false, row::resonance,
          { { 0.0, 0.2f, 0.0f }, { 0.3, 0.297f, 0.0f }, { 0.6, 0.2f, 0.0f }, { 0.9, 0.8f, 0.0f }, { 1.2, 0.5f, 0.0f } } },
        { "host automates CUTOFF", host, false, false, row::cutoff,
          { { 0.0, 1200.0f, 0.0f }, { 0.3, 1700.0f, 0.0f }, { 0.6, 900.0f, 0.0f }, { 0.9, 2600.0f, 0.0f }, { 1.2, 1200.0f, 0.0f } } },
        { "XYZW pad on CUTOFF and RESONANCE", xyzwPad, false, false, -1,
          { { 0.0, 1200.0f, 0.6f }, { 0.3, 2600.0f, 0.6f }, { 0.55, 2600.0f, 0.8f }, { 0.8, 700.0f, 0.3f }, { 1.05, 1200.0f, 0.697f },
            { 1.3, 1800.0f, 0.45f } } },
    };

    std::string table = "highs above 12 kHz over the steady sounds, worst 10 ms (dB):\n";
    for (const auto& motion : motions)
    {
        table += "  " + motion.what + ":";
        for (const int blockSize : kBlockSizes)
        {
            SCOPED_TRACE (motion.what + ", blocks of " + std::to_string (blockSize));
            freshSound();
            const auto rows = motion.kind == host ? std::vector<int> { motion.row } : std::vector<int> { row::cutoff, row::resonance };
            const auto bound = motion.kind == ferry
                                 ? Levels ((size_t) (kLength / kWindow),
                                           steadyLevel (motion.pad ? padStops (motion.tide ? 0.6f : 1.0f) : routeStops (3)))
                                 : pathBound (rows, motion.moves, blockSize);

            freshSound();

            juce::AudioBuffer<float> out;
            if (motion.kind == xyzwPad)
            {
                out = playXyzwPad (motion.moves, blockSize);
            }
            else
            {
                if (motion.kind == ferry)
                    ferryOn (motion.pad ? kShores : 3, motion.pad, motion.tide);

                out = playChord (blockSize, kLength, atMoves (motion.moves, blockSize, [&] (const Move& m) {
                    if (motion.kind == host)
                    {
                        set (motion.row, m.first);
                    }
                    else if (motion.pad)
                    {
                        set (vuro::balunda::rowPadX, m.first);
                        set (vuro::balunda::rowPadY, m.second);
                    }
                    else
                    {
                        set (vuro::balunda::rowPosition, m.first);
                    }
                }));
            }

            const double over = worstOverDb (highsOf (out, kHighs), bound);
            EXPECT_LE (over, kMarginDb);
            EXPECT_TRUE (cleanSamples (out));

            char cell[32];
            std::snprintf (cell, sizeof (cell), "  %d: %+.1f", blockSize, over);
            table += cell;
        }
        table += "\n";
    }
    std::printf ("%s", table.c_str());
}

// The measure hears a jump: the steady chord with a step of a hundredth of its peak added from
// one sample on.
TEST_F (FilterClick, TheMeasureHearsAJump)
{
    freshSound();
    const Levels bound ((size_t) (kLength / kWindow), steadyLevel ({ {} }));

    freshSound();
    auto out = playChord (kSteadyBlock, kLength);
    const float step = 0.01f * out.getMagnitude (0, kLength);
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        for (int i = secondsToSamples (0.7); i < kLength; ++i)
            out.setSample (ch, i, out.getSample (ch, i) + step);

    EXPECT_GT (worstOverDb (highsOf (out, kHighs), bound), kMarginDb + 6.0);
}
} // namespace
