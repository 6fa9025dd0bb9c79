#include "engine/Engine.h"
#include "params/Destinations.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A block given bit for bit the values of the last one starts from the modulation that block
// left instead of working it out again. Whatever the lanes, the wheel, ENV 3 and the knobs do
// from block to block, what the engine plays and hands the winds must be bit for bit what an
// engine gives that works everything out in every block.
namespace
{
using vuro::torvella::Engine;
using vuro::torvella::ParamSet;
using vuro::torvella::Transport;
namespace row = vuro::torvella::row;

constexpr double sr = 48000.0;
constexpr int blockSize = 64;

bool sameBits (float a, float b)
{
    return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b);
}

/** The first sample where the two runs differ in their bits, or -1. */
long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (! sameBits (a[i], b[i]))
            return (long) i;
    return -1;
}

float dest (const char* name)
{
    return (float) vuro::torvella::findDest (name);
}

struct Case
{
    std::string what;
    std::function<void (ParamSet&)> setUp;
    bool notes;                            // a chord held through the middle of the render
    bool wheelMoves;                       // the wheel turned now and then
    std::function<void (ParamSet&, int)> turn;   // a knob moved before some blocks
};

/** Lanes with a figure on every step, moving the rows their DEST names. */
void lanesOn (ParamSet& values, const char* dest0, const char* dest1)
{
    values[row::seqOn] = 1.0f;
    values[row::laneDest (0)] = dest (dest0);
    values[row::laneDest (1)] = dest (dest1);
    for (int n = 0; n < 2; ++n)
    {
        values[row::laneAmount (n)] = n == 0 ? 0.8f : -0.6f;
        for (int k = 0; k < 16; ++k)
            values[(size_t) row::stepValue (n, k)] = (float) ((k * 5 + n * 3) % 11) / 10.0f;
    }
}

TEST (HeldModulation, BlocksThatStartFromTheLastBlocksModulationPlayWhatAWholePassGives)
{
    const Case cases[] = {
        { "silence, lanes standing", [] (ParamSet& v) { lanesOn (v, "CUTOFF", "NORTE CUTOFF"); }, false, false, {} },
        { "notes, lanes on main and wind rows",
          [] (ParamSet& v) { lanesOn (v, "CUTOFF", "NORTE RES"); }, true, false, {} },
        { "notes, lanes on pitch and TAPS LEVEL, SCALE on",
          [] (ParamSet& v) {
              lanesOn (v, "PITCH", "TAPS LEVEL");
              v[row::scale] = 3.0f;
              v[row::tapsOn] = 1.0f;
          },
          true, false, {} },
        { "the wheel turning on CUTOFF, no lanes",
          [] (ParamSet& v) {
              v[row::wheelDest] = dest ("CUTOFF");
              v[row::wheelAmount] = 0.7f;
          },
          true, true, {} },
        { "ENV 3 on each voice's RESONANCE with the lanes on AMP and PAN",
          [] (ParamSet& v) {
              lanesOn (v, "AMP", "PAN");
              v[row::env3On] = 1.0f;
              v[row::env3Dest] = dest ("RESONANCE");
              v[row::env3Amount] = 0.5f;
          },
          true, true, {} },
        { "CUTOFF turned every seventh block under the lanes",
          [] (ParamSet& v) { lanesOn (v, "NORTE CUTOFF", "RESONANCE"); }, true, true,
          [] (ParamSet& v, int b) {
              if (b % 7 == 3)
                  v[row::cutoff] = 300.0f + (float) (b % 50) * 90.0f;
          } },
    };

    for (const auto& c : cases)
    {
        // Engine 1 lets go of what it holds before every block, so it works everything out.
        std::unique_ptr<Engine> engines[2] { std::make_unique<Engine>(), std::make_unique<Engine>() };
        std::vector<float> out[2];
        std::vector<float> deltas[2];
        int held = 0;

        for (int e = 0; e < 2; ++e)
        {
            auto values = vuro::torvella::makeDefaultParamSet();
            c.setUp (values);
            Engine& engine = *engines[e];
            engine.prepare (sr, blockSize);
            juce::AudioBuffer<float> buffer (2, blockSize);

            const int blocks = (int) (2.0 * sr) / blockSize;
            for (int b = 0; b < blocks; ++b)
            {
                juce::MidiBuffer midi;
                if (c.notes && b == blocks / 8)
                    for (const int note : { 48, 55, 63 })
                        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 5);
                if (c.notes && b == blocks / 2)
                    for (const int note : { 48, 55, 63 })
                        midi.addEvent (juce::MidiMessage::noteOff (1, note), 20);
                if (c.wheelMoves && b % 40 == 11)
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, (b / 40 * 37) % 128), 30);
                if (c.turn)
                    c.turn (values, b);

                if (e == 1)
                    engine.heldModulation.valid = false;
                const bool keeps = engine.heldModulation.valid && engine.heldModulation.wholePass;

                // A song that plays, so that the lanes move without a note too.
                Transport transport;
                transport.positionValid = true;
                transport.playing = true;
                transport.ppq = (double) b * blockSize * 120.0 / 60.0 / sr;
                engine.process (values, buffer, midi, transport);

                held += e == 0 && keeps ? 1 : 0;
                for (int ch = 0; ch < 2; ++ch)
                    out[e].insert (out[e].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
                for (int r = row::firstWind; r < vuro::torvella::kNumParams; ++r)
                    deltas[e].push_back (engine.rowDelta[r]);
            }
        }

        EXPECT_GT (held, 100) << c.what << ": blocks that could keep what the last one left";
        ASSERT_EQ (out[0].size(), out[1].size());
        EXPECT_EQ (firstDifference (out[0], out[1]), -1) << c.what;
        EXPECT_EQ (firstDifference (deltas[0], deltas[1]), -1) << c.what << ": the winds' deltas";

        float loudest = 0.0f;
        for (const float x : out[0])
            loudest = std::max (loudest, std::abs (x));
        if (c.notes)
        {
            EXPECT_GT (loudest, 0.01f) << c.what;
        }
    }
}
} // namespace
