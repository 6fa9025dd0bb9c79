#include "BlockRoadRig.h"

#include <gtest/gtest.h>

#include <cstring>

// The checks a plug-in validator makes: every rate and block size a host may choose, blocks
// larger than announced, busy MIDI and parameters that never sit still; and the same sound
// whatever multiple of 64 the host's blocks are.
namespace
{
using namespace vt::test::processor;

/** Chords on a few channels, bends and wheel moves, every so often, over `total` samples. */
std::vector<Timed> busyMidi (int total, double rate)
{
    std::vector<Timed> events;
    juce::Random random (4711);
    const int step = (int) (rate * 0.05);
    int chord = 48;

    for (int at = 0; at < total; at += step)
    {
        const int phase = (at / step) % 6;
        if (phase == 0)
        {
            chord = 36 + random.nextInt (40);
            for (const int interval : { 0, 4, 7, 11 })
                events.push_back ({ at + random.nextInt (step / 2), juce::MidiMessage::noteOn (1, chord + interval, 0.3f + 0.7f * random.nextFloat()) });
        }
        else if (phase == 4)
        {
            for (const int interval : { 0, 4, 7, 11 })
                events.push_back ({ at, juce::MidiMessage::noteOff (1, chord + interval) });
        }

        events.push_back ({ at + 3, juce::MidiMessage::pitchWheel (1, random.nextInt (16384)) });
        events.push_back ({ at + 7, juce::MidiMessage::controllerEvent (1, 1, random.nextInt (128)) });
    }

    std::sort (events.begin(), events.end(), [] (const Timed& a, const Timed& b) { return a.at < b.at; });
    return events;
}

class BlockRoadMatrix : public BlockRoadFixture
{
protected:
    /** The whole instrument: both engines, four winds, LFOs, ECHO, SPACE and TAPS. */
    void everythingOn()
    {
        windsOn ({ 0, 1, 2, 3 });
        set (row::echoOn, 1.0f);
        set (row::spaceOn, 1.0f);
        set (row::tapsOn, 1.0f);
        for (int n = 0; n < 4; ++n)
        {
            set (row::lfoOn (n), 1.0f);
            set (row::lfoWave (n), (float) (n + 1));
            set (row::lfoRate (n), (float) n);
            set (row::lfoTarget (n), (float) (n * 7));
            set (row::lfoDepth (n), 0.8f);
        }
    }
};

TEST_F (BlockRoadMatrix, EveryRateAndBlockSizeGivesCleanSoundUnderBusyMidiAndMovingParameters)
{
    constexpr int prepared = 512;
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const int blockSizes[] = { 1, 16, 64, 100, 512, 1024, prepared + 1 };

    for (const double rate : rates)
    {
        for (const int blockSize : blockSizes)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (blockSize));
            processor = std::make_unique<VuroTorvellaProcessor>();
            processor->prepareToPlay (rate, std::min (blockSize, prepared));
            everythingOn();
            usePlayHead();

            // A random row to a random place every 32 samples of song; a block plays the ones
            // made before it. The pad's axes are left out: they are the pad's to move.
            juce::Random random ((juce::int64) (rate + blockSize));
            int nextMove = 0;
            const auto moveParameters = [&] (int start) {
                for (; nextMove <= start; nextMove += 32)
                {
                    auto* parameter = processor->params[(size_t) random.nextInt (VuroTorvellaProcessor::numParams)];
                    parameter->setValueNotifyingHost (random.nextFloat());
                }
            };

            const int total = (int) (rate * 0.4);
            const auto out = render (total, blockSize, busyMidi (total, rate), moveParameters);

            ASSERT_TRUE (cleanSamples (out)) << "NaN, infinity or a subnormal in the output";
        }
    }
}

TEST_F (BlockRoadMatrix, BlocksThatAreMultiplesOf64GiveTheSameSamples)
{
    // A song whose beats per sample are a power of two, so that every song position a block
    // or a sub-block computes is exact, however the blocks fall.
    constexpr double rate = 48000.0;
    constexpr double bpm = 48000.0 * 60.0 / 16384.0;   // 175.78125: a beat every 16384 samples
    const int total = 48000;
    const auto events = busyMidi (total, rate);

    const auto play = [&] (int blockSize) {
        processor = std::make_unique<VuroTorvellaProcessor>();
        processor->prepareToPlay (rate, blockSize);
        everythingOn();
        set (row::cutoff, 800.0f);
        usePlayHead().bpm = bpm;
        return render (total, blockSize, events);
    };

    const auto reference = play (64);
    ASSERT_TRUE (cleanSamples (reference));
    ASSERT_GT (vt::test::rms (reference.getReadPointer (0), (size_t) total), 0.01) << "the test needs sound";

    for (const int blockSize : { 128, 192, 512, 1024 })
    {
        const auto out = play (blockSize);
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto* a = reference.getReadPointer (ch);
            const auto* b = out.getReadPointer (ch);
            int first = -1;
            for (int i = 0; i < total && first < 0; ++i)
                if (std::memcmp (a + i, b + i, sizeof (float)) != 0)
                    first = i;
            EXPECT_EQ (first, -1) << "blocks of " << blockSize << ", channel " << ch << ": first difference at sample " << first;
        }
    }
}
} // namespace
