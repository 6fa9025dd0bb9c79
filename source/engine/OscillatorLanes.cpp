#include "engine/OscillatorLanes.h"

#include "dsp/Double2Pair.h"
#include "dsp/Double4.h"
#include "engine/VoiceCall.h"

#include <algorithm>
#include <cmath>

// The phases of the four lanes are four double lanes `D`: two `Double2` in the form for every
// processor, one `Double4` in the AVX form.
namespace vuro::torvella
{
namespace
{
/** What a lane without a voice plays: silence, at no increment. */
const VoiceCall silentCall {};

/** One run of a pair's oscillators. */
struct PairRun
{
    OscillatorPair& pair;

    template <typename D, analog::Morph morph1, analog::Morph morph2>
    [[gnu::always_inline]] void run (LaneRun& left, LaneRun& right, int n) noexcept
    {
        const auto r1 = pair.osc[0].prepare<D, morph1>(), r2 = pair.osc[1].prepare<D, morph2>();
        const Float4 w = Float4::loadUnaligned (pair.spreadWeight);
        const D one (1.0);
        const D divisor = syncDivisor<D>();
        D p1 = D::loadUnaligned (pair.phase[0]);
        D p2 = D::loadUnaligned (pair.phase[1]);

        // One sample of both oscillators. Phases stay below 1.45 from their first step on;
        // only a phase handed in from outside can reach 2, and only on the first step. The
        // steps are forced inline, so that the phases stay in registers through the loop.
        const auto step = [&]<bool synced, bool first> (int i) __attribute__ ((always_inline))
        {
            p1 = p1 + r1.inc;
            const D wrapped = atLeast (p1, one);
            D wrapAt;
            if constexpr (synced)
                wrapAt = (p1 - one) / divisor;
            p1 = p1 - only (wrapped, one);

            p2 = p2 + r2.inc;
            if constexpr (synced)
                p2 = select (wrapped, wrapAt * r2.inc, p2);
            int far = 0;
            if constexpr (first)
                far = lanesOf (atLeast (p2, D (2.0)));
            p2 = p2 - only (atLeast (p2, one), one);
            if (far != 0)
                unwrapFar (p2, far);

            const Float4 o1 = pair.silent[0] ? Float4() : pair.osc[0].sample<morph1> (p1, r1);
            const Float4 o2 = pair.silent[1] ? Float4() : pair.osc[1].sample<morph2> (p2, r2);
            left.store (i, o1 + w * o2);
            right.store (i, w * o1 + o2);
        };

        const auto steps = [&]<bool synced>() __attribute__ ((always_inline))
        {
            if (n > 0)
                step.template operator()<synced, true> (0);
            for (int i = 1; i < n; ++i)
                step.template operator()<synced, false> (i);
        };
        if (pair.sync)
            steps.template operator()<true>();
        else
            steps.template operator()<false>();

        p1.storeUnaligned (pair.phase[0]);
        p2.storeUnaligned (pair.phase[1]);
    }

    /** The same for a pair taken up by one voice (`takeUpOne`), with four of its samples side
        by side instead of four voices: the phases step one sample after another, exactly as
        in a lane above, and the samples at four phases are worked out at once. The samples go
        into `pairs` as (left, right) pairs, one after another. */
    template <typename D, analog::Morph morph1, analog::Morph morph2>
    [[gnu::always_inline]] void runOne (float* pairs, int n) noexcept
    {
        const auto r1 = pair.osc[0].prepare<D, morph1>(), r2 = pair.osc[1].prepare<D, morph2>();
        const Float4 w (pair.spreadWeight[0]);
        const double inc1 = pair.osc[0].increment[0], inc2 = pair.osc[1].increment[0];
        const double divisor = std::max (inc1, 1.0e-9);
        double p1 = pair.phase[0][0], p2 = pair.phase[1][0];

        // One sample's step of both phases; only the first sample of the run can find OSC 2 at
        // 2 or more (a phase handed over from elsewhere).
        const auto step = [&]<bool synced, bool first> (double& t1, double& t2) __attribute__ ((always_inline))
        {
            p1 = p1 + inc1;
            const bool wrapped = p1 >= 1.0;
            p2 = p2 + inc2;
            if (synced && wrapped)
                p2 = (p1 - 1.0) / divisor * inc2;
            p1 = p1 - (wrapped ? 1.0 : 0.0);

            const bool far = first && p2 >= 2.0;
            p2 = p2 - (p2 >= 1.0 ? 1.0 : 0.0);
            if (far)
            {
                const double before = p2 + 1.0;
                p2 = before - std::floor (before);
            }
            t1 = p1, t2 = p2;
        };

        // Four samples at phases t1 and t2 into their pairs, the first `count` of them.
        const bool silent1 = pair.silent[0], silent2 = pair.silent[1];
        alignas (32) double t1[numLanes], t2[numLanes];
        const auto four = [&] (int i, int count) __attribute__ ((always_inline))
        {
            const Float4 o1 = silent1 ? Float4() : pair.osc[0].sample<morph1> (D::loadUnaligned (t1), r1);
            const Float4 o2 = silent2 ? Float4() : pair.osc[1].sample<morph2> (D::loadUnaligned (t2), r2);
            const Float4 l = o1 + w * o2, r = w * o1 + o2;
            if (count == numLanes)
            {
                interleaveLow (l, r).storeUnaligned (pairs + 2 * i);
                interleaveHigh (l, r).storeUnaligned (pairs + 2 * i + 4);
            }
            else
            {
                alignas (16) float both[2 * numLanes];
                interleaveLow (l, r).store (both);
                interleaveHigh (l, r).store (both + numLanes);
                std::copy_n (both, 2 * count, pairs + 2 * i);
            }
        };

        // The first four (whose first step may find OSC 2 far on), the whole fours after them,
        // then the rest; lanes past n step nowhere, at phase 0, and are never written out.
        const auto steps = [&]<bool synced>() __attribute__ ((always_inline))
        {
            const auto part = [&] (int i, int count) __attribute__ ((always_inline))
            {
                int j = 0;
                if (i == 0)
                    step.template operator()<synced, true> (t1[0], t2[0]), j = 1;
                for (; j < count; ++j)
                    step.template operator()<synced, false> (t1[j], t2[j]);
                for (; j < numLanes; ++j)
                    t1[j] = t2[j] = 0.0;
                four (i, count);
            };
            if (n <= 0)
                return;
            part (0, n < numLanes ? n : numLanes);
            int i = numLanes;
            for (; i + numLanes <= n; i += numLanes)
            {
                for (int j = 0; j < numLanes; ++j)
                    step.template operator()<synced, false> (t1[j], t2[j]);
                four (i, numLanes);
            }
            if (i < n)
                part (i, n - i);
        };
        if (pair.sync)
            steps.template operator()<true>();
        else
            steps.template operator()<false>();

        pair.phase[0][0] = p1;
        pair.phase[1][0] = p2;
    }

    /** Where OSC 1 wrapped within a sample is its overshoot over its increment; an increment
        that is zero or next to it divides as 10⁻⁹. */
    template <typename D>
    D syncDivisor() const noexcept
    {
        double divisor[numLanes];
        for (int l = 0; l < numLanes; ++l)
            divisor[l] = std::max (pair.osc[0].increment[l], 1.0e-9);
        return D::loadUnaligned (divisor);
    }

    /** An OSC 2 phase of 2 or more takes its fractional part, as the lone oscillator does;
        the lanes in `lanes` had one before the step above took 1 from it. */
    template <typename D>
    static void unwrapFar (D& p, int lanes) noexcept
    {
        double t[numLanes];
        p.storeUnaligned (t);
        for (int l = 0; l < numLanes; ++l)
        {
            if ((lanes >> l & 1) != 0)
            {
                const double before = t[l] + 1.0;
                t[l] = before - std::floor (before);
            }
        }
        p = D::loadUnaligned (t);
    }

    /** Both oscillators through `n` samples, each with the morph it plays: `run` (or
        `runOne`) with the morphs as template arguments. */
    template <typename D, bool one, typename... Out>
    [[gnu::always_inline]] void runAny (int n, Out&... out) noexcept
    {
        using analog::Morph;
        const auto withBoth = [&]<Morph morph1, Morph morph2> () __attribute__ ((always_inline))
        {
            if constexpr (one)
                runOne<D, morph1, morph2> (out..., n);
            else
                run<D, morph1, morph2> (out..., n);
        };
        const auto withSecond = [&]<Morph morph1> () __attribute__ ((always_inline))
        {
            switch (pair.morph[1])
            {
                case analog::pureSaw:         withBoth.template operator()<morph1, analog::pureSaw>(); break;
                case analog::sawToTriangle:   withBoth.template operator()<morph1, analog::sawToTriangle>(); break;
                case analog::triangleToPulse: withBoth.template operator()<morph1, analog::triangleToPulse>(); break;
                default:                      withBoth.template operator()<morph1, analog::pulseToSawPulse>(); break;
            }
        };
        switch (pair.morph[0])
        {
            case analog::pureSaw:         withSecond.template operator()<analog::pureSaw>(); break;
            case analog::sawToTriangle:   withSecond.template operator()<analog::sawToTriangle>(); break;
            case analog::triangleToPulse: withSecond.template operator()<analog::triangleToPulse>(); break;
            default:                      withSecond.template operator()<analog::pulseToSawPulse>(); break;
        }
    }
};

/** The form for every processor: each oscillator's four phases two `Double2`. */
VURO_DEFAULT_FORM void runOscillators (OscillatorPair& pair, LaneRun& left, LaneRun& right, int n) noexcept
{
    PairRun { pair }.runAny<Double2Pair, false> (n, left, right);
}

VURO_DEFAULT_FORM void runOscillatorsOne (OscillatorPair& pair, float* pairs, int n) noexcept
{
    PairRun { pair }.runAny<Double2Pair, true> (n, pairs);
}

#if VURO_AVX_FORMS
/** The same in the AVX form: each oscillator's four phases in one `Double4`. */
VURO_AVX_FORM void runOscillators (OscillatorPair& pair, LaneRun& left, LaneRun& right, int n) noexcept
{
    PairRun { pair }.runAny<Double4, false> (n, left, right);
}

VURO_AVX_FORM void runOscillatorsOne (OscillatorPair& pair, float* pairs, int n) noexcept
{
    PairRun { pair }.runAny<Double4, true> (n, pairs);
}
#endif
} // namespace

void OscillatorPair::takeUp (Engine::Voice* const* voices, const VoiceCall* const* calls, int count) noexcept
{
    count = std::clamp (count, 0, numLanes);
    const VoiceCall& first = count > 0 ? *calls[0] : silentCall;
    sync = first.sync;
    for (int k = 0; k < 2; ++k)
    {
        silent[k] = analog::isSilent (first.wave[k], first.pulseWidth[k], first.level[k]);
        morph[k] = analog::morphOf (first.wave[k]);
    }

    for (int l = 0; l < numLanes; ++l)
    {
        const VoiceCall& c = l < count ? *calls[l] : silentCall;
        for (int k = 0; k < 2; ++k)
        {
            auto& o = osc[k];
            o.increment[l] = c.increment[k];
            o.wave[l] = c.wave[k];
            o.pulseWidth[l] = c.pulseWidth[k];
            o.level[l] = c.level[k];
            phase[k][l] = l < count ? voices[l]->phase[k] : 0.0;
        }
        spreadWeight[l] = c.spreadWeight;
    }
}

void OscillatorPair::handBack (Engine::Voice* const* voices, int count) const noexcept
{
    for (int l = 0; l < count && l < numLanes; ++l)
        for (int k = 0; k < 2; ++k)
            voices[l]->phase[k] = phase[k][l];
}

void OscillatorPair::run (LaneRun& left, LaneRun& right, int n) noexcept
{
    runOscillators (*this, left, right, n < laneRunLength ? n : laneRunLength);
}

void OscillatorPair::takeUpOne (Engine::Voice& voice, const VoiceCall& call) noexcept
{
    // As `takeUp` with the voice in every lane: each setting read once and set in all four.
    sync = call.sync;
    for (int k = 0; k < 2; ++k)
    {
        silent[k] = analog::isSilent (call.wave[k], call.pulseWidth[k], call.level[k]);
        morph[k] = analog::morphOf (call.wave[k]);
        auto& o = osc[k];
        const double increment = call.increment[k], at = voice.phase[k];
        const float wave = call.wave[k], width = call.pulseWidth[k], level = call.level[k];
        for (int l = 0; l < numLanes; ++l)
        {
            o.increment[l] = increment;
            o.wave[l] = wave;
            o.pulseWidth[l] = width;
            o.level[l] = level;
            phase[k][l] = at;
        }
    }
    std::fill_n (spreadWeight, numLanes, call.spreadWeight);
}

void OscillatorPair::runOne (float* pairs, int n) noexcept
{
    runOscillatorsOne (*this, pairs, n < laneRunLength ? n : laneRunLength);
}
} // namespace vuro::torvella
