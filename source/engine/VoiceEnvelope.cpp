#include "engine/VoiceEnvelope.h"

#include "dsp/Float4Pair.h"
#include "dsp/Float8.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vuro::torvella
{
namespace
{
constexpr float never = std::numeric_limits<float>::quiet_NaN();   // no comparison with it holds
constexpr float infinity = std::numeric_limits<float>::infinity();

/** The next float above x, as `std::nextafter (x, infinity)` gives it, without a call into the
    maths library for each envelope of each voice on every call. */
float nextUp (float x) noexcept
{
    if (! (x < infinity))
        return x;   // +inf and NaN stay
    if (x == 0.0f)
        return std::numeric_limits<float>::denorm_min();
    const auto bits = std::bit_cast<std::uint32_t> (x);
    return std::bit_cast<float> (x > 0.0f ? bits + 1u : bits - 1u);
}

/** The three envelopes of four voices, a `Float4` per envelope and a voice per lane; or the
    three of one voice in one `Float4` (ENV 2, ENV 1, ENV 3 and a spare lane). Each envelope
    has a slot, a row and a lane of the arrays below: in the quad row k holds ENV k + 1, in
    the one voice's form row 0 holds all three.

    A lane's step is left for the slow road when its level falls below `below` or reaches
    `atLeast`. For the attack and the release these are the stage's own ends. For the decay
    they bound from the side it comes from the levels that can lie within 0.0001 of S; the
    slow road then applies the exact test, so that a level a step or two short of the band
    costs a look and nothing else. */
class EnvelopeQuad
{
public:
    [[gnu::always_inline]] explicit EnvelopeQuad (const EnvelopeLane (&lanes)[numLanes]) noexcept
    {
        static constexpr int Engine::Voice::*stages[numEnvelopes] { &Engine::Voice::env1Stage, &Engine::Voice::env2Stage,
                                                                    &Engine::Voice::env3Stage };
        static constexpr float Engine::Voice::*levels[numEnvelopes] { &Engine::Voice::env1Level, &Engine::Voice::env2Level,
                                                                      &Engine::Voice::env3Level };
        #pragma GCC unroll 4
        for (int l = 0; l < numLanes; ++l)
        {
            Engine::Voice* v = lanes[l].voice;
            #pragma GCC unroll 3
            for (int k = 0; k < numEnvelopes; ++k)
            {
                if (v != nullptr)
                {
                    stage[k][l] = &(v->*stages[k]);
                    level[k][l] = &(v->*levels[k]);
                    rate[k][l] = &lanes[l].rates[k];
                }
                else
                {
                    spareStage[k][l] = Engine::idle;
                    spareLevel[k][l] = 0.0f;
                    stage[k][l] = &spareStage[k][l];
                    level[k][l] = &spareLevel[k][l];
                    rate[k][l] = &spareRates;
                }

                values[k][l] = isStill (*stage[k][l]) ? 0.0f : *level[k][l];
                aim (k, l);
            }
        }
    }

    /** The one voice's form: ENV 2, ENV 1 and ENV 3 in lanes 0, 1 and 2 of row 0. */
    [[gnu::always_inline]] EnvelopeQuad (Engine::Voice& v, const EnvelopeRates (&rates)[3]) noexcept
    {
        slot (0, 0, &v.env2Stage, &v.env2Level, &rates[1]);
        slot (0, 1, &v.env1Stage, &v.env1Level, &rates[0]);
        slot (0, 2, &v.env3Stage, &v.env3Level, &rates[2]);
        spareStage[0][3] = Engine::idle;
        slot (0, 3, &spareStage[0][3], &spareLevel[0][3], &spareRates);
    }

    /** Two voices' form, for a quad whose first two lanes alone have a voice: row 0 holds
        both ENV 2s (lanes 0 and 1) and both ENV 1s (lanes 2 and 3), row 1 both ENV 3s and
        two spare lanes, so that the six envelopes step in eight lanes. */
    struct TwoVoices
    {
    };

    [[gnu::always_inline]] EnvelopeQuad (const EnvelopeLane (&lanes)[numLanes], TwoVoices) noexcept
    {
        for (int v = 0; v < 2; ++v)
        {
            Engine::Voice& voice = *lanes[v].voice;
            const EnvelopeRates* const rates = lanes[v].rates;
            slot (0, v, &voice.env2Stage, &voice.env2Level, &rates[1]);
            slot (0, 2 + v, &voice.env1Stage, &voice.env1Level, &rates[0]);
            slot (1, v, &voice.env3Stage, &voice.env3Level, &rates[2]);
            spareStage[1][2 + v] = Engine::idle;
            spareLevel[1][2 + v] = 0.0f;
            slot (1, 2 + v, &spareStage[1][2 + v], &spareLevel[1][2 + v], &spareRates);
        }
    }

    /** True when no envelope of the first `rows` rows (3 in the quad, 1 in the one voice's
        form) moves in a step: each is idle, or in a sustain that has settled. */
    [[gnu::always_inline]] bool allStill (int rows) const noexcept
    {
        for (int k = 0; k < rows; ++k)
        {
            for (int l = 0; l < numLanes; ++l)
            {
                const int s = *stage[k][l];
                if (s == Engine::sustainStage)
                {
                    const float x = values[k][l];
                    if (x + (rate[k][l]->sustain - x) * rate[k][l]->decay != x)
                        return false;
                }
                else if (! isStill (s))
                {
                    return false;
                }
            }
        }
        return true;
    }

    /** `n` steps of the three envelopes: ENV 1 and ENV 3 side by side in eight lanes `V`
        (`Float4Pair`, or `Float8` in the AVX form), ENV 2 in a `Float4` of its own. */
    template <typename V>
    [[gnu::always_inline]] void run (LaneRun& env2Levels, int n) noexcept
    {
        const auto both = [this] (const float (&of)[numEnvelopes][numLanes]) __attribute__ ((always_inline))
        { return V::join (Float4::load (of[0]), Float4::load (of[2])); };

        V x13, g13, f13, lo13, hi13;
        Float4 x2, g2, f2, lo2, hi2;
        const auto reload = [&] __attribute__ ((always_inline))
        {
            x13 = both (values), g13 = both (goal), f13 = both (factor), lo13 = both (below), hi13 = both (atLeastAt);
            x2 = Float4::load (values[1]), g2 = Float4::load (goal[1]), f2 = Float4::load (factor[1]);
            lo2 = Float4::load (below[1]), hi2 = Float4::load (atLeastAt[1]);
        };
        const auto keep = [&] __attribute__ ((always_inline))
        {
            x13.lowHalf().store (values[0]);
            x2.store (values[1]);
            x13.highHalf().store (values[2]);
        };
        reload();

        // Bits 0..3 are ENV 1's lanes, 4..7 ENV 3's, 8..11 ENV 2's.
        const auto leavingOf = [&] (V a13, Float4 a2) __attribute__ ((always_inline))
        { return lanesOf (lessThan (a13, lo13) | atLeast (a13, hi13)) | lanesOf (lessThan (a2, lo2) | atLeast (a2, hi2)) << 8; };

        inChecked (n, [&] (int i) __attribute__ ((always_inline))
        {
            V a13 = x13;
            Float4 a2 = x2, out[4];
            #pragma GCC unroll 4
            for (int j = 0; j < 4; ++j)
            {
                a13 = a13 + (g13 - a13) * f13;
                a2 = a2 + (g2 - a2) * f2;
                out[j] = a2;
            }
            if (leavingOf (a13, a2) != 0)
                return false;
            x13 = a13, x2 = a2;
            #pragma GCC unroll 4
            for (int j = 0; j < 4; ++j)
                env2Levels.store (i + j, out[j]);
            return true;
        },
        [&] (int i) __attribute__ ((always_inline))
        {
            x13 = x13 + (g13 - x13) * f13;
            x2 = x2 + (g2 - x2) * f2;
            if (const int leaving = leavingOf (x13, x2); leaving != 0)
            {
                keep();
                for (int bit = 0; bit < 12; ++bit)
                    if ((leaving >> bit & 1) != 0)
                        leaveStage (bit < 4 ? 0 : (bit < 8 ? 2 : 1), bit & 3);
                reload();
            }
            env2Levels.store (i, x2);
        });

        keep();
    }

    /** `n` steps of the one voice's form, its ENV 2 levels one after another. */
    [[gnu::always_inline]] void runOne (float* env2Levels, int n) noexcept
    {
        Float4 x = Float4::load (values[0]), g, f, lo, hi;
        const auto reload = [&] __attribute__ ((always_inline))
        {
            x = Float4::load (values[0]), g = Float4::load (goal[0]), f = Float4::load (factor[0]);
            lo = Float4::load (below[0]), hi = Float4::load (atLeastAt[0]);
        };
        reload();

        inChecked (n, [&] (int i) __attribute__ ((always_inline))
        {
            Float4 a = x, out[4];
            #pragma GCC unroll 4
            for (int j = 0; j < 4; ++j)
            {
                a = a + (g - a) * f;
                out[j] = a;
            }
            if (lanesOf (lessThan (a, lo) | atLeast (a, hi)) != 0)
                return false;
            x = a;
            #pragma GCC unroll 4
            for (int j = 0; j < 4; ++j)
                out[j].storeFirst (env2Levels + i + j);
            return true;
        },
        [&] (int i) __attribute__ ((always_inline))
        {
            x = x + (g - x) * f;
            if (const int leaving = lanesOf (lessThan (x, lo) | atLeast (x, hi)); leaving != 0)
            {
                x.store (values[0]);
                for (int l = 0; l < numLanes; ++l)
                    if ((leaving >> l & 1) != 0)
                        leaveStage (0, l);
                reload();
            }
            x.storeFirst (env2Levels + i);
        });

        x.store (values[0]);
    }

    /** `n` steps of the two voices' form in eight lanes `V`; their ENV 2 levels into lanes 0
        and 1 of `env2Levels`, zeros into the others, as the quad's form leaves them. */
    template <typename V>
    [[gnu::always_inline]] void runTwo (LaneRun& env2Levels, int n) noexcept
    {
        const auto both = [this] (const float (&of)[numEnvelopes][numLanes]) __attribute__ ((always_inline))
        { return V::join (Float4::load (of[0]), Float4::load (of[1])); };

        V x, g, f, lo, hi;
        const auto reload = [&] __attribute__ ((always_inline))
        { x = both (values), g = both (goal), f = both (factor), lo = both (below), hi = both (atLeastAt); };
        const auto keep = [&] __attribute__ ((always_inline))
        {
            x.lowHalf().store (values[0]);
            x.highHalf().store (values[1]);
        };
        reload();

        const Float4 env2Lanes = twoLanes(), zero (0.0f);
        inChecked (n, [&] (int i) __attribute__ ((always_inline))
        {
            V a = x;
            Float4 out[4];
            #pragma GCC unroll 4
            for (int j = 0; j < 4; ++j)
            {
                a = a + (g - a) * f;
                out[j] = a.lowHalf();
            }
            if (lanesOf (lessThan (a, lo) | atLeast (a, hi)) != 0)
                return false;
            x = a;
            #pragma GCC unroll 4
            for (int j = 0; j < 4; ++j)
                env2Levels.store (i + j, select (env2Lanes, out[j], zero));
            return true;
        },
        [&] (int i) __attribute__ ((always_inline))
        {
            x = x + (g - x) * f;

            // Bits 0..3 are row 0's lanes, 4..7 row 1's.
            if (const int leaving = lanesOf (lessThan (x, lo) | atLeast (x, hi)); leaving != 0)
            {
                keep();
                for (int bit = 0; bit < 8; ++bit)
                    if ((leaving >> bit & 1) != 0)
                        leaveStage (bit >> 2, bit & 3);
                reload();
            }

            env2Levels.store (i, select (env2Lanes, x.lowHalf(), zero));
        });

        keep();
    }

    [[gnu::always_inline]] void holdTwo (LaneRun& env2Levels, int n) const noexcept
    {
        const Float4 x = select (twoLanes(), Float4::load (values[0]), Float4 (0.0f));
        for (int i = 0; i < n; ++i)
            env2Levels.store (i, x);
    }

    [[gnu::always_inline]] void hold (LaneRun& env2Levels, int n) const noexcept
    {
        const Float4 x = Float4::load (values[1]);
        for (int i = 0; i < n; ++i)
            env2Levels.store (i, x);
    }

    [[gnu::always_inline]] void holdOne (float* env2Levels, int n) const noexcept
    {
        std::fill_n (env2Levels, n, values[0][0]);
    }

    /** The levels of the first `rows` rows back to their voices. */
    [[gnu::always_inline]] void giveBack (int rows) const noexcept
    {
        for (int k = 0; k < rows; ++k)
            for (int l = 0; l < numLanes; ++l)
                *level[k][l] = values[k][l];
    }

private:
    static constexpr int numEnvelopes = 3;   // ENV 1, ENV 2, ENV 3

    /** `n` steps, four at a time by `four` (which takes them and returns true, or returns
        false and leaves everything as it was when some envelope ended up outside its stage's
        bounds), else one at a time by `one`, which looks after each step. Within a stage an
        envelope only moves toward its goal, so once outside a bound it stays outside: when the
        fourth step is inside, so were the three before it, and looking once is the same as
        looking after each. Four steps that end outside are taken again one by one. */
    template <typename Four, typename One>
    [[gnu::always_inline]] static void inChecked (int n, Four&& four, One&& one) noexcept
    {
        int i = 0;
        while (i < n)
        {
            if (i + 4 <= n && four (i)) [[likely]]
            {
                i += 4;
                continue;
            }
            for (const int end = std::min (i + 4, n); i < end; ++i)
                one (i);
        }
    }

    /** A mask of lanes 0 and 1. */
    static Float4 twoLanes() noexcept
    {
        const Float4 index (0.0f, 1.0f, 2.0f, 3.0f);
        return lessThan (index, Float4 (2.0f));
    }

    [[gnu::always_inline]] void slot (int k, int l, int* stageOf, float* levelOf, const EnvelopeRates* rateOf) noexcept
    {
        stage[k][l] = stageOf;
        level[k][l] = levelOf;
        rate[k][l] = rateOf;
        values[k][l] = isStill (*stageOf) ? 0.0f : *levelOf;
        aim (k, l);
    }

    static bool isStill (int s) noexcept
    {
        return s != Engine::attack && s != Engine::decay && s != Engine::sustainStage && s != Engine::release;
    }

    /** Sets the goal, factor and slow-road bounds of envelope k in lane l. Forced inline: every
        run aims all twelve, each with k and l known where it is written. */
    [[gnu::always_inline]] void aim (int k, int l) noexcept
    {
        const auto& r = *rate[k][l];
        const float x = values[k][l];
        below[k][l] = atLeastAt[k][l] = never;
        switch (*stage[k][l])
        {
            case Engine::attack:
                goal[k][l] = 1.6f, factor[k][l] = r.attack, atLeastAt[k][l] = 1.0f;
                break;
            case Engine::decay:
            {
                // Within 0.0001 of S from above means below S + 0.0001 (as summed in float)
                // or at it; from below, at or above S − 0.0001. A level that is neither
                // (S itself, or not a number) takes the slow road at every step.
                constexpr float within = 0.0001f;
                const float s = r.sustain;
                goal[k][l] = s, factor[k][l] = r.decay;
                if (x > s)
                    below[k][l] = nextUp (s + within);
                else if (x < s)
                    atLeastAt[k][l] = s - within;
                else
                    below[k][l] = infinity;
                break;
            }
            case Engine::sustainStage:
                goal[k][l] = r.sustain, factor[k][l] = r.decay;
                break;
            case Engine::release:
                goal[k][l] = 0.0f, factor[k][l] = r.release, below[k][l] = 0.00001f;
                break;
            default:   // idle: stays at 0
                goal[k][l] = 0.0f, factor[k][l] = 0.0f;
                break;
        }
    }

    /** The end-of-stage tests of envelope k in lane l, after a step. */
    void leaveStage (int k, int l) noexcept
    {
        float& x = values[k][l];
        int& s = *stage[k][l];
        if (s == Engine::attack && x >= 1.0f)
        {
            x = 1.0f;
            s = Engine::decay;
        }
        else if (s == Engine::decay && std::abs (x - rate[k][l]->sustain) < 0.0001f)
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
        aim (k, l);
    }

    // The slots in use are all set by a constructor before anything reads them (a spare one
    // as it is taken), so none is cleared first: a quad of one voice leaves two rows unset.
    int* stage[numEnvelopes][numLanes];
    float* level[numEnvelopes][numLanes];
    const EnvelopeRates* rate[numEnvelopes][numLanes];
    int spareStage[numEnvelopes][numLanes];
    float spareLevel[numEnvelopes][numLanes];
    EnvelopeRates spareRates;

    alignas (16) float values[numEnvelopes][numLanes];
    alignas (16) float goal[numEnvelopes][numLanes];
    alignas (16) float factor[numEnvelopes][numLanes];
    alignas (16) float below[numEnvelopes][numLanes];
    alignas (16) float atLeastAt[numEnvelopes][numLanes];
};

/** The steps of the envelopes in the form for every processor. */
VURO_DEFAULT_FORM void stepEnvelopes (EnvelopeQuad& quad, LaneRun& env2Levels, int n) noexcept
{
    quad.run<Float4Pair> (env2Levels, n);
}

/** The steps of two voices' envelopes in the form for every processor. */
VURO_DEFAULT_FORM void stepTwoVoices (EnvelopeQuad& quad, LaneRun& env2Levels, int n) noexcept
{
    quad.runTwo<Float4Pair> (env2Levels, n);
}

#if VURO_AVX_FORMS
/** The same in the AVX form: ENV 1 and ENV 3 in one `Float8`. */
VURO_AVX_FORM void stepEnvelopes (EnvelopeQuad& quad, LaneRun& env2Levels, int n) noexcept
{
    quad.run<Float8> (env2Levels, n);
}

/** The same in the AVX form: the six envelopes in one `Float8`. */
VURO_AVX_FORM void stepTwoVoices (EnvelopeQuad& quad, LaneRun& env2Levels, int n) noexcept
{
    quad.runTwo<Float8> (env2Levels, n);
}
#endif
} // namespace

VURO_ALSO_AVX void runEnvelopes (const EnvelopeLane (&lanes)[numLanes], LaneRun& env2Levels, int n) noexcept
{
    n = std::min (n, laneRunLength);
    if (n <= 0)
        return;   // no step: not even an idle envelope is touched

    // Two voices fill six lanes of eight: stepped in one register rather than three.
    if (lanes[0].voice != nullptr && lanes[1].voice != nullptr && lanes[2].voice == nullptr && lanes[3].voice == nullptr)
    {
        EnvelopeQuad two (lanes, EnvelopeQuad::TwoVoices {});
        if (two.allStill (2))
            two.holdTwo (env2Levels, n);
        else
            stepTwoVoices (two, env2Levels, n);
        two.giveBack (2);
        return;
    }

    EnvelopeQuad quad (lanes);
    if (quad.allStill (3))
        quad.hold (env2Levels, n);
    else
        stepEnvelopes (quad, env2Levels, n);
    quad.giveBack (3);
}

VURO_ALSO_AVX void runEnvelopes (Engine::Voice& voice, const EnvelopeRates (&rates)[3], float* env2Levels, int n) noexcept
{
    if (n <= 0)
        return;   // no step: not even an idle envelope is touched

    EnvelopeQuad one (voice, rates);
    if (one.allStill (1))
        one.holdOne (env2Levels, n);
    else
        one.runOne (env2Levels, n);
    one.giveBack (1);
}
} // namespace vuro::torvella
