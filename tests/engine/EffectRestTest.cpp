#include "engine/Engine.h"
#include "engine/SpaceReverb.h"
#include "engine/TapeEcho.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include "EffectRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// An effect whose lines and filters hold nothing skips its work while its input is silence
// and only moves its clocks. Whatever comes after, a note after a long silence included, must
// be bit for bit what the same effect gives when it works through every silence, and a tail
// must never be cut while anything of it is left.
using namespace vt::test;

namespace
{
constexpr double sr = 48000.0;

bool sameBits (float a, float b)
{
    return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b);
}

/** The first sample where two renders differ, or −1. */
long firstDifference (const Stereo& a, const Stereo& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (! sameBits (a.left[i], b.left[i]) || ! sameBits (a.right[i], b.right[i]))
            return (long) i;
    return -1;
}

/** A burst of noise, then silence, then another burst and silence again: `second` is where
    the second burst starts, a burst lasts 0.05 s. */
std::vector<float> twoBursts (size_t n, size_t second, std::uint32_t seed)
{
    const auto burst = (size_t) (0.05 * sr);
    const auto noise = whiteNoise (n, 0.5f, seed);
    std::vector<float> x (n, 0.0f);
    for (size_t i = 0; i < burst; ++i)
        x[i] = noise[i];
    for (size_t i = second; i < std::min (second + burst, n); ++i)
        x[i] = noise[i];
    return x;
}

/** One effect run twice over the same input, once allowed to rest and once working through
    every silence, in runs of the given lengths in turn. Reports whether the resting one was at
    rest just before the second burst. */
template <typename Effect, typename Params>
bool runBoth (Effect& resting, Effect& working, const Params& p, const std::vector<float>& inL, const std::vector<float>& inR,
              size_t second, Stereo& restOut, Stereo& workOut)
{
    working.mayRest = false;
    const int lengths[] { 16, 16, 7, 64, 1, 16, 300 };
    bool restedBeforeSecond = false;
    for (size_t i = 0, k = 0; i < inL.size(); ++k)
    {
        const size_t n = std::min<size_t> ((size_t) lengths[k % std::size (lengths)], inL.size() - i);
        if (i + n > second && i <= second)
            restedBeforeSecond = resting.atRest();
        resting.process (inL.data() + i, inR.data() + i, restOut.left.data() + i, restOut.right.data() + i, (int) n, p);
        working.process (inL.data() + i, inR.data() + i, workOut.left.data() + i, workOut.right.data() + i, (int) n, p);
        i += n;
    }
    return restedBeforeSecond;
}
/** The largest size of the samples [from, to) of both channels. */
float peak (const Stereo& x, size_t from, size_t to)
{
    float largest = 0.0f;
    for (size_t i = from; i < to; ++i)
        largest = std::max ({ largest, std::abs (x.left[i]), std::abs (x.right[i]) });
    return largest;
}
} // namespace

TEST (EffectRest, AnEchoResumesAfterSilenceAsIfItHadWorkedThroughIt)
{
    // Every type, its clocks moving (TAPE's wobbles, REVERSE's heads); the second burst comes
    // after the lines have been silent for longer than they are long. The dry outputs hold −0,
    // which the work turns into +0 when it adds its silence. An echo 3.5 s late comes long
    // after its lines last took anything but zeros: it must still be heard.
    struct Case
    {
        int type;
        float feedback;
        double seconds;
    };
    for (const Case c : { Case { vuro::TapeEcho::tape, 0.4f, 0.05 }, Case { vuro::TapeEcho::digital, 0.3f, 0.05 },
                          Case { vuro::TapeEcho::bucket, 0.5f, 0.05 }, Case { vuro::TapeEcho::reverse, 0.3f, 0.05 },
                          Case { vuro::TapeEcho::digital, 0.0f, 3.5 } })
    {
        SCOPED_TRACE ("type " + std::to_string (c.type) + ", " + std::to_string (c.seconds) + " s");
        vuro::TapeEcho::Params p;
        p.type = c.type;
        p.time = c.seconds * sr;
        p.feedback = c.feedback;
        p.wow = 0.6f;
        p.level = 0.8f;

        const auto n = (size_t) (9.0 * sr), second = (size_t) (7.5 * sr);
        const auto inL = twoBursts (n, second, 1), inR = twoBursts (n, second, 2);
        auto resting = std::make_unique<vuro::TapeEcho>(), working = std::make_unique<vuro::TapeEcho>();
        resting->prepare (sr, 512);
        working->prepare (sr, 512);
        Stereo restOut (n), workOut (n);
        std::fill (restOut.left.begin(), restOut.left.end(), -0.0f);
        workOut.left = restOut.left;

        EXPECT_TRUE (runBoth (*resting, *working, p, inL, inR, second, restOut, workOut));
        EXPECT_EQ (firstDifference (restOut, workOut), -1);
        EXPECT_TRUE (resting->write == working->write && resting->delay == working->delay
                     && resting->wowPhase == working->wowPhase && resting->flutterPhase == working->flutterPhase
                     && resting->reversePhase == working->reversePhase);
        const auto late = (size_t) (c.seconds * sr);
        EXPECT_GT (peak (restOut, late, late + (size_t) (0.05 * sr)), 0.01f);   // the first burst's echo sounds
    }
}

TEST (EffectRest, AReverbResumesAfterSilenceAsIfItHadWorkedThroughIt)
{
    // Every type at its shortest decay, so that its tail has died well before the second burst.
    for (int type = vuro::SpaceReverb::hall; type <= vuro::SpaceReverb::cloud; ++type)
    {
        SCOPED_TRACE ("type " + std::to_string (type));
        vuro::SpaceReverb::Params p;
        p.type = type;
        p.decay = 0.2f;
        p.size = 0.7f;
        p.level = 0.9f;

        const auto n = (size_t) (6.0 * sr), second = (size_t) (4.5 * sr);
        const auto inL = twoBursts (n, second, 3), inR = twoBursts (n, second, 4);
        auto resting = std::make_unique<vuro::SpaceReverb>(), working = std::make_unique<vuro::SpaceReverb>();
        resting->prepare (sr, 512);
        working->prepare (sr, 512);
        resting->sizeNow = working->sizeNow = 0.2f;   // the size still glides through the silence
        Stereo restOut (n), workOut (n);

        EXPECT_TRUE (runBoth (*resting, *working, p, inL, inR, second, restOut, workOut));
        EXPECT_EQ (firstDifference (restOut, workOut), -1);
        EXPECT_TRUE (resting->modPhase == working->modPhase && resting->shimmerPhase == working->shimmerPhase
                     && resting->sizeNow == working->sizeNow && resting->preWrite == working->preWrite
                     && resting->lineWrite[7] == working->lineWrite[7]);
    }
}

TEST (EffectRest, ALongTailIsNeverCutWhileAnythingIsLeftOfIt)
{
    // A repeat at unity feedback rings for good, a HALL of 30 s takes minutes to reach zero:
    // neither may rest, and every sample is the working effect's.
    const auto n = (size_t) (5.0 * sr), second = n;
    const auto in = twoBursts (n, second, 5);
    {
        vuro::TapeEcho::Params p;
        p.type = vuro::TapeEcho::digital;
        p.time = 0.1 * sr;
        p.feedback = 1.0f;
        vuro::TapeEcho resting, working;
        resting.prepare (sr, 512);
        working.prepare (sr, 512);
        Stereo restOut (n), workOut (n);
        runBoth (resting, working, p, in, in, second, restOut, workOut);
        EXPECT_FALSE (resting.atRest());
        EXPECT_EQ (firstDifference (restOut, workOut), -1);
        EXPECT_GT (peak (restOut, n - (size_t) (0.1 * sr), n), 1.0e-3f);
    }
    {
        vuro::SpaceReverb::Params p;
        p.type = vuro::SpaceReverb::hall;
        p.decay = 30.0f;
        auto resting = std::make_unique<vuro::SpaceReverb>(), working = std::make_unique<vuro::SpaceReverb>();
        resting->prepare (sr, 512);
        working->prepare (sr, 512);
        Stereo restOut (n), workOut (n);
        runBoth (*resting, *working, p, in, in, second, restOut, workOut);
        EXPECT_FALSE (resting->atRest());
        EXPECT_EQ (firstDifference (restOut, workOut), -1);
        EXPECT_GT (peak (restOut, n - (size_t) (0.1 * sr), n), 1.0e-3f);
    }
}

TEST (EffectRest, TheWholeChainResumesAfterALongSilenceAsIfItHadWorkedThroughIt)
{
    // Every section of the chain on, HEAT crushing, a note, a silence longer than TAPS' lines
    // (8 s) and the repeats' tails, another note: the engine whose chain rests renders every sample of the engine whose
    // chain works all along, and its chain was at rest before the second note.
    using namespace vuro::torvella;
    auto values = makeDefaultParamSet();
    const auto set = [&values] (int r, float v) { values[(size_t) r] = v; };
    set (row::highPass, 80.0f);
    set (row::heatOn, 1.0f);
    set (row::heat, 0.5f);
    set (row::escoria, 0.3f);
    set (row::bits, 0.4f);
    set (row::tapsOn, 1.0f);
    set (row::tap1Level, 0.6f);
    set (row::tapsFeedback, 0.2f);
    for (int t = 0; t < 3; ++t)
        set (row::tap1Time + t, 2.0f);   // an eighth: the repeats die within seconds
    set (row::echoTime, 2.0f);
    set (row::echoOn, 1.0f);
    set (row::echoFeedback, 0.2f);
    set (row::echoLevel, 0.5f);
    set (row::spaceOn, 1.0f);
    set (row::spaceDecay, 0.5f);
    set (row::spaceLevel, 0.5f);

    std::unique_ptr<Engine> engines[2] { std::make_unique<Engine>(), std::make_unique<Engine>() };
    engines[1]->chainMayRest = false;
    const int block = 256;
    const auto seconds = [] (double s) { return (int) (s * sr) / block; };
    std::vector<float> out[2];
    size_t secondNote = 0;
    bool restedBeforeSecond = false;
    for (int e = 0; e < 2; ++e)
    {
        Engine& engine = *engines[e];
        engine.prepare (sr, block);
        juce::AudioBuffer<float> buffer (2, block);
        const Transport transport;
        const auto play = [&] (int blocks, const juce::MidiBuffer& midi)
        {
            for (int b = 0; b < blocks; ++b)
            {
                engine.process (values, buffer, b == 0 ? midi : juce::MidiBuffer(), transport);
                for (int ch = 0; ch < 2; ++ch)
                    out[e].insert (out[e].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + block);
            }
        };
        juce::MidiBuffer on, off;
        on.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
        off.addEvent (juce::MidiMessage::noteOff (1, 48), 0);

        play (seconds (0.3), on);
        play (seconds (14.0), off);
        if (e == 0)
        {
            restedBeforeSecond = engine.echo.atRest() && engine.space.atRest() && engine.tapsQuietWrites >= (int) engine.tapsL.size();

            // The silence has gone through the scope too: the first note is written over and
            // its peak has fallen away.
            EXPECT_TRUE (std::all_of (std::begin (engine.scope), std::end (engine.scope), [] (float x) { return sameBits (x, 0.0f); }));
            EXPECT_EQ (engine.scopePeak, 0.0f);
        }
        secondNote = out[e].size();
        play (seconds (0.3), on);
        play (seconds (1.0), off);
    }

    EXPECT_TRUE (restedBeforeSecond);
    ASSERT_EQ (out[0].size(), out[1].size());
    long differ = -1;
    for (size_t i = 0; i < out[0].size() && differ < 0; ++i)
        if (! sameBits (out[0][i], out[1][i]))
            differ = (long) i;
    EXPECT_EQ (differ, -1);
    float second = 0.0f;
    for (size_t i = secondNote; i < out[0].size(); ++i)
        second = std::max (second, std::abs (out[0][i]));
    EXPECT_GT (second, 0.01f);   // the second note sounds
}

namespace
{
struct SliceSilenceCase
{
    const char* name;
    int channels;
    bool winds;   // a winds' mix comes in: a burst in the middle of the silence, else +0
};
} // namespace

TEST (EffectRest, WhatASliceIsKnownToHoldIsWhatLookingAtItWouldFind)
{
    // The decimators tell the chain that they wrote silence, the chain tells the scope that it
    // let silence through, and the winds' engine tells the chain that its mix is silence; an
    // engine that takes none of that (its chain working through everything) looks at the
    // samples instead. Through notes, their tails, long silences and the winds' mix, both write
    // the same samples, scope and meters, bit for bit.
    using namespace vuro::torvella;
    const SliceSilenceCase cases[] = { { "stereo", 2, false }, { "mono", 1, false }, { "stereo with the winds", 2, true } };

    for (const auto& c : cases)
    {
        auto values = makeDefaultParamSet();
        values[(size_t) row::echoOn] = 1.0f;
        values[(size_t) row::echoFeedback] = 0.1f;
        values[(size_t) row::echoLevel] = 0.5f;

        const int block = 64;
        const int total = (int) (16.0 * sr) / block;
        const auto noteAt = [] (int b) { return b == 10 || b == 3000; };
        const auto windSounds = [&c] (int b) { return c.winds && b >= 2000 && b < 2100; };
        const auto wind = whiteNoise ((size_t) block, 0.3f, 7);
        const std::vector<float> quiet ((size_t) block, 0.0f);

        std::unique_ptr<Engine> engines[2] { std::make_unique<Engine>(), std::make_unique<Engine>() };
        engines[1]->chainMayRest = false;
        juce::AudioBuffer<float> buffers[2] { { c.channels, block }, { c.channels, block } };
        for (auto& e : engines)
            e->prepare (sr, block);

        long differs = -1;
        std::string what;
        for (int b = 0; b < total && differs < 0; ++b)
        {
            juce::MidiBuffer midi;
            if (noteAt (b))
                midi.addEvent (juce::MidiMessage::noteOn (1, 55, (juce::uint8) 100), 0);
            if (noteAt (b - 20))
                midi.addEvent (juce::MidiMessage::noteOff (1, 55), 0);

            for (int e = 0; e < 2; ++e)
            {
                auto& engine = *engines[e];
                const auto& in = windSounds (b) ? wind : quiet;
                engine.windInL = engine.windInR = c.winds ? in.data() : nullptr;
                engine.windsSilent = c.winds && ! windSounds (b);
                engine.process (values, buffers[e], midi, Transport {});
            }

            for (int ch = 0; ch < c.channels && differs < 0; ++ch)
                for (int i = 0; i < block; ++i)
                    if (! sameBits (buffers[0].getSample (ch, i), buffers[1].getSample (ch, i)))
                    {
                        differs = b;
                        what = "samples";
                        break;
                    }

            // The scope holds what came out.
            const auto& r = *engines[0];
            const auto& out = buffers[0];
            for (int i = 0; i < block && differs < 0; ++i)
            {
                const float shown = r.scope[(r.scopeWrite - block + i) & (Engine::scopeSize - 1)];
                const float played = c.channels > 1 ? (out.getSample (0, i) + out.getSample (1, i)) * 0.5f : out.getSample (0, i);
                if (! sameBits (shown, played))
                {
                    differs = b;
                    what = "scope against the samples";
                }
            }

            const auto& w = *engines[1];
            if (differs < 0
                && (std::memcmp (r.scope, w.scope, sizeof (r.scope)) != 0 || r.scopeWrite != w.scopeWrite
                    || ! sameBits (r.scopePeak, w.scopePeak) || ! sameBits (r.levelMeter, w.levelMeter)))
            {
                differs = b;
                what = "scope or meter";
            }
        }

        EXPECT_EQ (differs, -1) << c.name << ": " << what;
        EXPECT_TRUE (engines[0]->echo.atRest()) << c.name << ": the chain came to rest";
    }
}
