#include "engine/VoiceEnvelope.h"

#include "dsp/Float4.h"

#include <algorithm>
#include <limits>

namespace vuro::torvella
{
namespace
{
constexpr float never = std::numeric_limits<float>::quiet_NaN();   // no comparison with it holds

/** The envelopes by lane: ENV 2 in lane 0 (whose value is cheapest to read out), then ENV 1
    and ENV 3; lane 3 is unused and stays idle. */
class EnvelopeLanes
{
public:
    EnvelopeLanes (Engine::Voice& voice, const EnvelopeRates (&rates)[3]) noexcept
        : stage { &voice.env2Stage, &voice.env1Stage, &voice.env3Stage, nullptr },
          level { &voice.env2Level, &voice.env1Level, &voice.env3Level, nullptr },
          rate { &rates[1], &rates[0], &rates[2], nullptr }
    {
        for (int k = 0; k < numEnvelopes; ++k)
        {
            values[k] = *level[k];
            if (isStill (*stage[k]))
                values[k] = 0.0f;
            aim (k);
        }
    }

    /** True when no envelope moves in a step: each is idle, or in a sustain that has settled. */
    bool allStill() const noexcept
    {
        for (int k = 0; k < numEnvelopes; ++k)
        {
            const int s = *stage[k];
            if (s == Engine::sustainStage)
            {
                const float x = values[k];
                if (x + (rate[k]->sustain - x) * rate[k]->decay != x)
                    return false;
            }
            else if (! isStill (s))
            {
                return false;
            }
        }
        return true;
    }

    void run (float* env2Levels, int n) noexcept
    {
        Float4 x = Float4::load (values);
        Float4 g = Float4::load (goal), f = Float4::load (factor);
        Float4 attackTest = Float4::load (attackAt), releaseTest = Float4::load (releaseBelow),
               decayTest = Float4::load (decayWithin);

        for (int i = 0; i < n; ++i)
        {
            x = x + (g - x) * f;

            // Only the samples where some envelope may leave its stage take the slow road.
            if (any (atLeast (x, attackTest) | lessThan (x, releaseTest) | lessThan (abs (x - g), decayTest)))
            {
                x.store (values);
                for (int k = 0; k < numEnvelopes; ++k)
                    leaveStage (k);
                x = Float4::load (values);
                g = Float4::load (goal), f = Float4::load (factor);
                attackTest = Float4::load (attackAt), releaseTest = Float4::load (releaseBelow);
                decayTest = Float4::load (decayWithin);
            }

            env2Levels[i] = x.first();
        }
        x.store (values);
    }

    void hold (float* env2Levels, int n) const noexcept { std::fill_n (env2Levels, n, values[0]); }

    void giveBack() const noexcept
    {
        for (int k = 0; k < numEnvelopes; ++k)
            *level[k] = values[k];
    }

private:
    static constexpr int numEnvelopes = 3;

    static bool isStill (int s) noexcept
    {
        return s != Engine::attack && s != Engine::decay && s != Engine::sustainStage && s != Engine::release;
    }

    /** Sets lane k's goal, factor and the tests that end its stage. */
    void aim (int k) noexcept
    {
        const auto& r = *rate[k];
        attackAt[k] = releaseBelow[k] = decayWithin[k] = never;
        switch (*stage[k])
        {
            case Engine::attack:       goal[k] = 1.6f, factor[k] = r.attack, attackAt[k] = 1.0f; break;
            case Engine::decay:        goal[k] = r.sustain, factor[k] = r.decay, decayWithin[k] = 0.0001f; break;
            case Engine::sustainStage: goal[k] = r.sustain, factor[k] = r.decay; break;
            case Engine::release:      goal[k] = 0.0f, factor[k] = r.release, releaseBelow[k] = 0.00001f; break;
            default:                   goal[k] = 0.0f, factor[k] = 0.0f; break;   // idle: stays at 0
        }
    }

    /** The end-of-stage tests of lane k, after a step. */
    void leaveStage (int k) noexcept
    {
        float& x = values[k];
        int& s = *stage[k];
        if (s == Engine::attack && x >= 1.0f)
        {
            x = 1.0f;
            s = Engine::decay;
        }
        else if (s == Engine::decay && std::abs (x - rate[k]->sustain) < 0.0001f)
        {
            s = Engine::sustainStage;
        }
        else if (s == Engine::release && x < 0.00001f)
        {
            x = 0.0f;
            s = Engine::idle;
        }
        else
        {
            return;
        }
        aim (k);
    }

    int* stage[4];
    float* level[4];
    const EnvelopeRates* rate[4];

    alignas (16) float values[4] {};
    alignas (16) float goal[4] {};
    alignas (16) float factor[4] {};
    alignas (16) float attackAt[4] { never, never, never, never };
    alignas (16) float releaseBelow[4] { never, never, never, never };
    alignas (16) float decayWithin[4] { never, never, never, never };
};
} // namespace

void runEnvelopes (Engine::Voice& voice, const EnvelopeRates (&rates)[3], float* env2Levels, int n) noexcept
{
    if (n <= 0)
        return;   // no step: not even an idle envelope is touched

    EnvelopeLanes lanes (voice, rates);
    if (lanes.allStill())
        lanes.hold (env2Levels, n);
    else
        lanes.run (env2Levels, n);
    lanes.giveBack();
}
} // namespace vuro::torvella
