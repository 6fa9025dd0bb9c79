#include "engine/Engine.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// New filter settings given to the engine glide in over the 64 samples from the block that
// brings them, rather than jump at its first sample (which clicks), however many blocks those
// are, and end exactly where the settings put the filter: from then on the engine plays as one
// given them all along. Where the filter stands is compared, coefficient by coefficient and bit
// for bit, with an engine given the new settings from the start; both play the same notes in the
// same blocks, so their envelopes, lanes and pitches, all the filter setting depends on besides
// the knobs, are the same.
namespace
{
namespace row = vuro::torvella::row;
using Voice = vuro::torvella::Engine::Voice;

/** Where the two voices' filters stand after their last calls, bit for bit the same. */
::testing::AssertionResult sameFilter (const Voice& a, const Voice& b)
{
    const auto& x = a.filterHeard;
    const auto& y = b.filterHeard;
    if (x.valid != y.valid || x.fourPole != y.fourPole)
        return ::testing::AssertionFailure() << "design or validity";
    const float first[] = { x.g[0], x.g[1], x.feedback[0], x.feedback[1], x.damping, x.drive, x.outputScale };
    const float second[] = { y.g[0], y.g[1], y.feedback[0], y.feedback[1], y.damping, y.drive, y.outputScale };
    for (size_t k = 0; k < std::size (first); ++k)
        if (std::bit_cast<std::uint32_t> (first[k]) != std::bit_cast<std::uint32_t> (second[k]))
            return ::testing::AssertionFailure() << "coefficient " << k << ": " << first[k] << " against " << second[k];
    return ::testing::AssertionSuccess();
}

struct Case
{
    std::string what;
    std::function<void (vuro::torvella::ParamSet&)> change;
};

TEST (FilterGlide, NewFilterSettingsGlideInAndEndExactlyOnThem)
{
    using vuro::torvella::ParamSet;
    const Case cases[] {
        { "CUTOFF", [] (ParamSet& v) { v[row::cutoff] = 2600.0f; } },
        { "RESONANCE", [] (ParamSet& v) { v[row::resonance] = 0.297f; } },
        { "DRIVE, ENV AMOUNT and SPLIT", [] (ParamSet& v) {
              v[row::filterDrive] = 0.7f;
              v[row::envAmount] = 0.4f;
              v[row::split] = 1.0f;
          } },
        { "CUTOFF of the 2 POLE filter", [] (ParamSet& v) {
              v[row::poles] = 0.0f;
              v[row::cutoff] = 600.0f;
          } },
        { "POLES", [] (ParamSet& v) { v[row::poles] = 1.0f - v[row::poles]; } },
    };

    constexpr int changeAt = 20;   // blocks

    for (const auto& c : cases)
    {
        for (const int blockSize : { 16, 64, 300 })
        {
            SCOPED_TRACE (c.what + ", blocks of " + std::to_string (blockSize));

            auto before = vuro::torvella::makeDefaultParamSet();
            before[row::resonance] = 0.2f;
            if (c.what.find ("2 POLE") != std::string::npos)
                before[row::poles] = 0.0f;
            auto after = before;
            c.change (after);

            // Engine 0 turns the knobs at block `changeAt`; engine 1 has them turned from the
            // start. A third key goes down in the block of the turn.
            using vuro::torvella::Engine;
            std::unique_ptr<Engine> engines[2] { std::make_unique<Engine>(), std::make_unique<Engine>() };
            for (auto& e : engines)
                e->prepare (48000.0, blockSize);
            juce::AudioBuffer<float> buffer (2, blockSize);

            const int glideBlocks = (Engine::filterGlideLength + blockSize - 1) / blockSize;
            for (int b = 0; b < changeAt + glideBlocks + 2; ++b)
            {
                juce::MidiBuffer midi;
                if (b == 0)
                    for (const int note : { 45, 52 })
                        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
                if (b == changeAt)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);

                const vuro::torvella::Transport transport;
                for (int e = 0; e < 2; ++e)
                    engines[e]->process (e == 0 && b < changeAt ? before : after, buffer, midi, transport);

                if (b < changeAt)
                    continue;

                // On the way the voices that sounded before the turn stand between (one that
                // starts on the way, or changes the design of its filter, starts where the
                // settings put it, then follows the glide); at its end every voice stands where
                // the new settings put it.
                const bool arrived = b >= changeAt + glideBlocks - 1;
                int sounding = 0;
                for (size_t v = 0; v < engines[0]->voices.size(); ++v)
                {
                    const auto& voice = engines[0]->voices[v];
                    if (! voice.active)
                        continue;
                    ++sounding;
                    if (arrived)
                    {
                        EXPECT_TRUE (sameFilter (voice, engines[1]->voices[v])) << "voice " << v << " after block " << b;
                    }
                    else if (voice.note != 60 && c.what != "POLES")
                    {
                        EXPECT_FALSE (sameFilter (voice, engines[1]->voices[v])) << "voice " << v << " after block " << b;
                    }
                }
                EXPECT_GE (sounding, 3);
            }
        }
    }
}
} // namespace
