#include "engine/Engine.h"
#include "engine/SpaceReverb.h"
#include "engine/TapeEcho.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

// A caller may stamp the values it gives the engine: the same stamp as the latest block's
// stands for the same values, which are then not compared. An engine given stamps must render
// exactly what an engine that compares the values of every block renders. And the effects
// keep what they work out from the sample rate alone: prepared again at another rate, they
// must sound as if prepared at that rate from the start.
namespace
{
using namespace vuro::torvella;

constexpr double sr = 48000.0;
constexpr int block = 64;

bool sameBits (float a, float b)
{
    return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b);
}

long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (! sameBits (a[i], b[i]))
            return (long) i;
    return -1;
}

struct StampCase
{
    const char* name;
    int row;
    float value;
};

/** A held note in blocks of 64 samples; at block 20 `row` is set to `value`, at block 40 set
    back. `stamped`: the values carry a stamp that moves on exactly when they change; else
    none. `change`: false plays the values unchanged throughout. */
std::vector<float> render (const StampCase& c, bool stamped, bool change)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (sr, block);
    auto values = makeDefaultParamSet();
    const float before = values[(size_t) c.row];

    juce::AudioBuffer<float> buffer (2, block);
    const Transport transport;
    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

    std::vector<float> out;
    std::uint64_t stamp = 7;
    for (int b = 0; b < 60; ++b)
    {
        if (change && (b == 20 || b == 40))
        {
            values[(size_t) c.row] = b == 20 ? c.value : before;
            ++stamp;
        }
        engine->valuesStamp = stamped ? stamp : 0;
        engine->process (values, buffer, b == 0 ? on : juce::MidiBuffer(), transport);
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + block);
    }
    return out;
}
} // namespace

TEST (ValuesStamp, AStampedEngineRendersWhatAnEngineComparingEveryBlockRenders)
{
    const StampCase cases[] {
        { "CUTOFF (the filter glides)", row::cutoff, 300.0f },
        { "OSC 1 PITCH (a movable row)", row::osc1Pitch, 7.0f },
        { "OSC 1 WAVE", row::osc1Wave, 3.0f },
        { "the main level (the chain)", row::torvellaLevel, 0.2f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto stamped = render (c, true, true);
        const auto compared = render (c, false, true);
        EXPECT_EQ (firstDifference (stamped, compared), -1);

        // The change is heard at all: the case tells the two roads apart.
        EXPECT_NE (firstDifference (compared, render (c, false, false)), -1);
    }
}

namespace
{
/** `effect` prepared at `first` (when above 0), then at 96 kHz, fed a burst and its tail while
    its setting glides (TIME for the echo, SIZE for the reverb). */
template <typename Effect, typename Params>
std::vector<float> renderAfter (double first, Params p, void (*move) (Params&))
{
    auto effect = std::make_unique<Effect>();
    if (first > 0.0)
    {
        effect->prepare (first, block);
        std::vector<float> in (block, 0.25f), l (block), r (block);
        effect->process (in.data(), in.data(), l.data(), r.data(), block, p);
    }
    effect->prepare (96000.0, block);

    std::vector<float> out;
    std::vector<float> l (block), r (block);
    for (int b = 0; b < 200; ++b)
    {
        if (b == 30)
            move (p);
        std::vector<float> in (block, b < 10 ? 0.3f * (float) ((b * 7) % 5 - 2) : 0.0f);
        std::fill (l.begin(), l.end(), 0.0f);
        std::fill (r.begin(), r.end(), 0.0f);
        effect->process (in.data(), in.data(), l.data(), r.data(), block, p);
        out.insert (out.end(), l.begin(), l.end());
        out.insert (out.end(), r.begin(), r.end());
    }
    return out;
}
} // namespace

TEST (ValuesStamp, EffectsPreparedAgainAtAnotherRateSoundAsIfPreparedThereFirst)
{
    vuro::TapeEcho::Params echo;
    echo.time = 4000.0;
    echo.feedback = 0.5f;
    echo.level = 1.0f;
    const auto echoMove = +[] (vuro::TapeEcho::Params& p) { p.time = 9000.0; };
    const auto echoAlone = renderAfter<vuro::TapeEcho> (0.0, echo, echoMove);
    EXPECT_EQ (firstDifference (renderAfter<vuro::TapeEcho> (22050.0, echo, echoMove), echoAlone), -1);

    vuro::SpaceReverb::Params space;
    space.size = 0.5f;   // where a fresh reverb's size stands, which preparing again keeps
    space.decay = 0.5f;
    space.level = 1.0f;
    const auto spaceMove = +[] (vuro::SpaceReverb::Params& p) { p.size = 0.9f; };
    const auto spaceAlone = renderAfter<vuro::SpaceReverb> (0.0, space, spaceMove);
    EXPECT_EQ (firstDifference (renderAfter<vuro::SpaceReverb> (22050.0, space, spaceMove), spaceAlone), -1);
}
