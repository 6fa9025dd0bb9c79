#include "BlockRoadRig.h"

#include "params/LayerParams.h"
#include "processor/Ferry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// No row that scales, places or mixes the sound clicks when it changes, in either engine,
// whatever size of block the host sends: one write of the host, the host's ramp with one write
// per block, or the ferry crossing between two shores that differ only in that row.
//
// A quiet chord far from the soft clip's knee, whose highs above 16 kHz are small: a gain,
// pan or width that steps bursts there. The measure is the loudest 128 samples above 16 kHz
// once the chord has settled, against the loudest of the steady sounds before and after the
// change, each played alone with the row held from the first sample.
namespace
{
using namespace vt::test::processor;
namespace tl = vuro::tolvane;

constexpr double kRate = 48000.0;
constexpr int kLength = 72000;       // 1.5 s
constexpr int kSettled = 14400;      // 0.3 s: the chord's attack is over
constexpr int kMoveAt = 24000;       // 0.5 s: the write, the start of the ramp, the crossing
constexpr int kRampLength = 24000;   // 0.5 s
constexpr int kWindow = 128;
constexpr int kHop = 16;
constexpr double kHighs = 16000.0;
constexpr int kBlockSizes[] = { 64, 512, 4096 };
constexpr double kStepMarginDb = 6.0;
constexpr double kFerryMarginDb = 3.0;

/** The energy of the loudest window above 16 kHz from kSettled on, both channels together. */
double loudestHighs (const juce::AudioBuffer<float>& out)
{
    const int n = out.getNumSamples();
    std::vector<double> power ((size_t) n, 0.0);
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
    {
        const auto highs = vt::test::highPass (out.getReadPointer (ch), (size_t) n, kHighs, kRate);
        for (int i = 0; i < n; ++i)
            power[(size_t) i] += highs[(size_t) i] * highs[(size_t) i];
    }

    double loudest = 0.0;
    for (int start = kSettled; start + kWindow <= n; start += kHop)
    {
        double sum = 0.0;
        for (int i = start; i < start + kWindow; ++i)
            sum += power[(size_t) i];
        loudest = std::max (loudest, sum);
    }
    return loudest;
}

/** Which engine plays: NORTE's INIT patch at LEVEL 0.4 with THE TORVELLA off, or THE TORVELLA
    alone, its triangle low-passed and its two filters an octave apart, so that its sound is
    dark and wide. */
enum class Sound
{
    norte,
    torvella
};

/** A row that changes from one value to another, with what must be on for it to be heard. */
struct RowMove
{
    std::string name;
    int row;
    float from, to;
    Sound sound;
    std::vector<std::pair<int, float>> setup {};
};

const std::vector<RowMove>& rowMoves()
{
    const auto norte = [] (int key) { return row::wind (0, key); };
    static const std::vector<RowMove> moves {
        { "NORTE LEVEL", norte (tl::rowLevel), 0.4f, 0.2f, Sound::norte },
        { "NORTE PAN", norte (tl::rowPan), 0.0f, 0.6f, Sound::norte },
        { "NORTE OSC LEVEL", norte (tl::rowOscLevel), 0.8f, 0.3f, Sound::norte },
        { "NORTE NOISE LEVEL", norte (tl::rowNoiseLevel), 0.0f, 0.4f, Sound::norte },
        { "NORTE LFO AMOUNT", norte (tl::rowLfoAmount), 0.0f, 0.6f, Sound::norte, { { norte (tl::rowLfoDest), 4.0f } } },
        { "ECHO LEVEL (winds)", row::echoLevel, 0.2f, 0.8f, Sound::norte, { { row::echoOn, 1.0f } } },
        { "SPACE LEVEL (winds)", row::spaceLevel, 0.2f, 0.8f, Sound::norte, { { row::spaceOn, 1.0f } } },
        { "WIDTH", row::width, 1.0f, 0.5f, Sound::torvella },
        { "OUT", row::output, 0.0f, -6.0f, Sound::torvella },
        { "TORVELLA LEVEL", row::torvellaLevel, 0.4f, 0.2f, Sound::torvella },
        { "OSC 1 LEVEL", row::osc1Level, 0.8f, 0.3f, Sound::torvella },
        { "OSC 2 LEVEL", row::osc2Level, 0.8f, 0.3f, Sound::torvella },
        { "WAVE 3 LEVEL", row::wave3Level, 0.8f, 0.3f, Sound::torvella, { { row::wavesOn, 1.0f } } },
        { "SPREAD", row::spread, 0.0f, 1.0f, Sound::torvella, { { row::unison, 2.0f } } },
        { "TAP 1", row::tap1Level, 0.2f, 0.9f, Sound::torvella, { { row::tapsOn, 1.0f } } },
        { "ECHO LEVEL", row::echoLevel, 0.2f, 0.8f, Sound::torvella, { { row::echoOn, 1.0f } } },
        { "SPACE LEVEL", row::spaceLevel, 0.2f, 0.8f, Sound::torvella, { { row::spaceOn, 1.0f } } },
    };
    return moves;
}

class RowGlide : public BlockRoadFixture
{
protected:
    /** A new processor playing `move`'s sound with its row at `value`: every rendering then
        draws the same random numbers. */
    void fresh (const RowMove& move, float value)
    {
        if (processor != nullptr)
            processor->setPlayHead (nullptr);
        processor = std::make_unique<VuroTorvellaProcessor>();

        if (move.sound == Sound::norte)
        {
            windsOn ({ 0 });
            set (row::torvellaOn, 0.0f);
            set (row::wind (0, tl::rowLevel), 0.4f);
        }
        else
        {
            windsOn ({});
            set (row::osc1Wave, 1.0f);
            set (row::cutoff, 1200.0f);
            set (row::split, 1.0f);
            set (row::seqOn, 0.0f);
        }
        for (const auto& [r, v] : move.setup)
            set (r, v);
        set (move.row, value);

        auto& head = usePlayHead();
        head.playing = false;
        head.bpm = 120.0;
    }

    /** Notes 48 and 60 at velocity 0.5, held from the first sample, in blocks of `blockSize`. */
    juce::AudioBuffer<float> playChord (int blockSize, const std::function<void (int)>& beforeBlock = {})
    {
        processor->prepareToPlay (kRate, blockSize);
        return render (kLength, blockSize,
                       { { 0, juce::MidiMessage::noteOn (1, 48, 0.5f) }, { 0, juce::MidiMessage::noteOn (1, 60, 0.5f) } },
                       beforeBlock);
    }

    /** The louder of the steady sounds before and after the move, in blocks of `blockSize`. */
    double steadyHighs (const RowMove& move, int blockSize)
    {
        double loudest = 0.0;
        for (const float value : { move.from, move.to })
        {
            fresh (move, value);
            loudest = std::max (loudest, loudestHighs (playChord (blockSize)));
        }
        return loudest;
    }

    /** How far, in dB, the highs of `out` rise over the steady sounds' `steady`. */
    static double overDb (const juce::AudioBuffer<float>& out, double steady)
    {
        return 10.0 * std::log10 (std::max (loudestHighs (out), 1.0e-30) / std::max (steady, 1.0e-30));
    }

    /** One write of the host at kMoveAt. */
    juce::AudioBuffer<float> oneWrite (const RowMove& move, int blockSize)
    {
        fresh (move, move.from);
        return playChord (blockSize, [&] (int start) {
            if (start <= kMoveAt && kMoveAt < start + blockSize)
                set (move.row, move.to);
        });
    }

    /** The host's ramp over kRampLength from kMoveAt on, one write at the start of each block. */
    juce::AudioBuffer<float> hostRamp (const RowMove& move, int blockSize)
    {
        fresh (move, move.from);
        return playChord (blockSize, [&] (int start) {
            if (start < kMoveAt || start > kMoveAt + kRampLength)
                return;
            const float along = std::min ((float) (start - kMoveAt) / (float) kRampLength, 1.0f);
            set (move.row, move.from + (move.to - move.from) * along);
        });
    }

    /** The ferry taken by hand from shore A (the knobs) to shore B, which differs from it only
        in the row, crossing in 1/16 at kMoveAt. */
    juce::AudioBuffer<float> ferryCrossing (const RowMove& move, int blockSize)
    {
        fresh (move, move.from);
        auto shoreB = knobs();
        shoreB[(size_t) move.row] = move.to;
        VuroTorvellaProcessor::ShoreSlots slots;
        slots[1] = VuroTorvellaProcessor::Shore { "B", shoreB };
        processor->putShores (slots);

        set (row::balundaRoute, 0.0f);             // two shores
        set (vuro::balunda::rowPad, 0.0f);
        set (vuro::balunda::rowTide, 0.0f);
        set (vuro::balunda::rowCrossing, 1.0f);    // 1/16
        set (vuro::balunda::rowPosition, 0.0f);
        set (row::balundaOn, 1.0f);

        return playChord (blockSize, [&] (int start) {
            if (start <= kMoveAt && kMoveAt < start + blockSize)
                set (vuro::balunda::rowPosition, 1.0f);
        });
    }
};

TEST_F (RowGlide, NoRowThatScalesPlacesOrMixesTheSoundClicksWhenItChanges)
{
    std::string table = "highs above 16 kHz over the steady sound, worst 128 samples (dB)\n"
                        "                        write    ramp 64   ramp 512  ramp 4096 ferry 64  ferry 512 ferry 4096\n";
    for (const auto& move : rowMoves())
    {
        double write = -1000.0;
        double ramps[std::size (kBlockSizes)] {}, ferries[std::size (kBlockSizes)] {};
        for (size_t b = 0; b < std::size (kBlockSizes); ++b)
        {
            const int blockSize = kBlockSizes[b];
            SCOPED_TRACE (move.name + ", blocks of " + std::to_string (blockSize));
            const double steady = steadyHighs (move, blockSize);
            ASSERT_GT (steady, 0.0);

            const auto written = oneWrite (move, blockSize);
            const auto ramped = hostRamp (move, blockSize);
            const auto crossed = ferryCrossing (move, blockSize);
            for (const auto* out : { &written, &ramped, &crossed })
                EXPECT_TRUE (cleanSamples (*out));

            write = std::max (write, overDb (written, steady));
            ramps[b] = overDb (ramped, steady);
            ferries[b] = overDb (crossed, steady);
            EXPECT_LE (overDb (written, steady), kStepMarginDb) << "one write";
            EXPECT_LE (ramps[b], kStepMarginDb) << "host ramp";
            EXPECT_LE (ferries[b], kFerryMarginDb) << "ferry crossing";
        }

        char line[256];
        std::snprintf (line, sizeof (line), "  %-20s %+7.1f %+9.1f %+9.1f %+9.1f %+9.1f %+9.1f %+9.1f\n", move.name.c_str(),
                       write, ramps[0], ramps[1], ramps[2], ferries[0], ferries[1], ferries[2]);
        table += line;
    }
    std::printf ("%s", table.c_str());
}

// The measure hears a step: the steady chord of NORTE with its level halved from one sample on.
TEST_F (RowGlide, TheMeasureHearsAStep)
{
    const auto& move = rowMoves().front();
    const double steady = steadyHighs (move, 512);
    fresh (move, move.from);
    auto out = playChord (512);
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        for (int i = kMoveAt; i < kLength; ++i)
            out.setSample (ch, i, 0.5f * out.getSample (ch, i));

    EXPECT_GT (overDb (out, steady), kStepMarginDb + 10.0);
}
} // namespace
