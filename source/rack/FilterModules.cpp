#include "rack/ModuleGroups.h"

#include "dsp/InstructionSets.h"
#include "dsp/PackedGuards.h"
#include "dsp/PackedSaturation.h"
#include "dsp/Saturation.h"
#include "dsp/SignalGuards.h"
#include "rack/FilterTangent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

// FILTER, COMB, VOWEL and DELAY. The filter and the formants are trapezoidal state-variable
// filters whose tangent coefficients are worked out every fourth sample; COMB and DELAY run
// on the voice's two delay lines and saturate what they write back, so their feedback can
// never run away.
namespace vuro::tolvane
{
namespace
{
constexpr float piF = 3.14159265358979f;
constexpr float twoPiF = 6.28318530717959f;

/** Samples between coefficient updates of FILTER and VOWEL, counted down in `tick`. */
constexpr int kCoefficientInterval = 4;

/** Whether the coefficients are due on this sample: on the first sample of a voice and then
    every fourth. */
bool coefficientsDue (Engine::ModState& st) noexcept
{
    if (st.tick > 0)
    {
        --st.tick;
        return false;
    }
    st.tick = kCoefficientInterval - 1;
    return true;
}

/** What a state-variable filter tuned to `hz` takes the tangent of: kept below 0.42 of the
    sample rate, where the tangent still behaves. */
float svfArgument (float hz, float highest, float rate) noexcept
{
    return piF * std::min (hz, highest) / rate;
}

/** svfArgument in each lane, bit for bit, for cutoffs that are numbers. */
Float4 svfArguments (Float4 hz, float highest, float rate) noexcept
{
    return Float4 (piF) * minOf (hz, Float4 (highest)) / Float4 (rate);
}

float svfArgument (float hz, double sampleRate) noexcept
{
    return svfArgument (hz, (float) (0.42 * sampleRate), (float) sampleRate);
}

/** The tangent coefficient of a state-variable filter tuned to `hz`. */
float svfCoefficient (float hz, double sampleRate) noexcept
{
    return filterTangent (svfArgument (hz, sampleRate));
}

template <typename T>
struct SvfOut
{
    T band, low;
};

/** The denominator of a state-variable step with coefficient g and damping k. */
template <typename T>
inline T svfDenominator (T g, T k) noexcept
{
    return (g + k) * g + T (1.0f);
}

/** One trapezoidal state-variable step with coefficient g (and the denominator that goes with
    it and the damping) on the memories (m1, m2), in one voice (float) or four (Float4). */
template <typename T>
inline SvfOut<T> svfStepWith (T g, T denominator, T x, T& m1, T& m2) noexcept
{
    const T band = ((x - m2) * g + m1) / denominator;
    const T low = g * band + m2;
    m1 = flushTiny (T (2.0f) * band - m1);
    m2 = flushTiny (T (2.0f) * low - m2);
    return { band, low };
}

/** One trapezoidal state-variable step with coefficient g and damping k on the memories
    (m1, m2). k times the band pass peaks at 1 at the tuned frequency. */
inline SvfOut<float> svfStep (float g, float k, float x, float& m1, float& m2) noexcept
{
    return svfStepWith (g, svfDenominator (g, k), x, m1, m2);
}

/** The voice's delay line of the module's slot, or null when it has none: a third COMB or
    DELAY, or a voice whose lines are not allocated. */
float* delayLineOf (const ModuleRun& m, int*& write) noexcept
{
    const int slot = m.module->delaySlot;
    if (slot < 0 || slot >= kDelayLines)
        return nullptr;

    auto& line = m.voice.delay[(size_t) slot];
    if ((int) line.size() < kDelayLength)
        return nullptr;

    write = &m.voice.delayWrite[slot];
    *write &= kDelayLength - 1;
    return line.data();
}

/** The line read `delay` samples (1..kMaxDelaySamples) behind the write position, between
    samples by a straight line. The read position is a double: in single precision its
    fraction would wobble by up to 10^-4 from sample to sample near the end of the line. */
float readDelay (const float* line, int write, float delay) noexcept
{
    double r = (double) write - (double) delay;
    if (r < 0.0)
        r += (double) kDelayLength;

    const int whole = (int) r;
    const int i = whole & (kDelayLength - 1);
    const float a = line[i];
    return a + (line[(i + 1) & (kDelayLength - 1)] - a) * (float) (r - (double) whole);
}

/** Writes the saturated feedback sum and moves the write position on. */
void writeDelay (float* line, int& write, float value) noexcept
{
    line[write] = flushTiny (sat (value));
    write = (write + 1) & (kDelayLength - 1);
}

/** The CUTOFF knob in octaves (of 20 Hz at least). A FILTER keeps it in c[4], with the knob
    value it came from in c[3] and a mark in c[5], so that while the knob holds no logarithm is
    needed; a zeroed state keeps none. */
inline float knobOctavesOf (Engine::ModState& st, const float* p) noexcept
{
    auto& c = st.c;
    const float knob = p[1];
    if (! (c[5] == kCoefficientsKept && c[3] == knob))
    {
        c[3] = knob;
        c[4] = std::log2 (std::max (knob, 20.0f));
        c[5] = kCoefficientsKept;
    }
    return c[4];
}

/** What a FILTER reads of its knobs over a run, worked out once. */
struct FilterKnobs
{
    FilterKnobs (Engine::ModState& st, const float* values, float velocity, double sampleRate) noexcept
        : p (values),
          sampleRate (sampleRate),
          res (p[2]),
          // The cutoff in octaves is the knob, the CUTOFF input, the ENV input (up to eight
          // octaves, less of it at low velocities as VEL asks) and the key.
          knobOctaves (knobOctavesOf (st, p)),
          velocityOpen (1.0f - (1.0f - velocity) * p[6]),
          top ((float) (0.45 * sampleRate)),
          ladderTop ((float) (0.3 * sampleRate)),
          rate ((float) sampleRate),
          // DRIVE pushes the input into the saturator and takes back about the level it adds.
          drive (p[3]),
          driveGain (6.0f * drive * drive + 1.0f),
          makeUp (0.4f * std::sqrt (driveGain) + 0.6f)
    {
    }

    explicit FilterKnobs (const ModuleRun& m) noexcept : FilterKnobs (*m.state, m.p, m.voice.velocity, m.sampleRate) {}

    const float* p;
    double sampleRate;
    float res, knobOctaves, velocityOpen, top, ladderTop, rate, drive, driveGain, makeUp;
};

/** The mark in c[11] that c[0] holds a coefficient kept for the octaves in c[2]. */
template <int Type>
constexpr float kFilterKept = Type == filterLadder ? kCoefficientsKept + 1.0f : kCoefficientsKept;

/** The cutoff in octaves at a sample whose CUTOFF and ENV inputs and voice pitch are those
    given, in one voice (float) or four (Float4, each lane the same operations). */
template <typename T>
inline T filterOctaves (T knobOctaves, T cutoff, T envelope, T envelopeAmount, T velocityOpen, T key, T pitch) noexcept
{
    return knobOctaves + cutoff + envelope * envelopeAmount * T (8.0f) * velocityOpen + key * pitch;
}

/** The cutoff in Hz for its octaves, 16 Hz to 0.45 of the sample rate (and 20 Hz at least). */
inline float filterCutoff (const FilterKnobs& knobs, float octaves) noexcept
{
    return limit (filterPower (octaves), 20.0f, knobs.top);
}

/** filterCutoff in each lane, bit for bit, for voices at one sample rate. */
inline Float4 filterCutoffs (const FilterKnobs& knobs, Float4 octaves) noexcept
{
    return limit (filterPowers (octaves), Float4 (20.0f), Float4 (knobs.top));
}

/** Works out a FILTER's coefficient and damping into c[0] and c[1] for the cutoff at a sample
    whose CUTOFF and ENV inputs and voice pitch are those given. The tangent (or exponential) is
    the costly part of an update, and a cutoff that holds still (a settled envelope, no
    modulation) needs it only once: it is kept with the octaves it was made for. The ladder's
    coefficient is another function of them. */
template <int Type>
inline void retuneFilter (const FilterKnobs& knobs, Engine::ModState& st, float cutoff, float envelope, float pitch) noexcept
{
    constexpr float kept = kFilterKept<Type>;
    const float* p = knobs.p;

    const float octaves = filterOctaves (knobs.knobOctaves, cutoff, envelope, p[4], knobs.velocityOpen, p[5], pitch);
    if (! (st.c[11] == kept && st.c[2] == octaves))
    {
        const float fc = filterCutoff (knobs, octaves);
        if constexpr (Type == filterLadder)
            st.c[0] = 1.0f - std::exp (-twoPiF * std::min (fc, knobs.ladderTop) / knobs.rate);
        else
            st.c[0] = svfCoefficient (fc, knobs.sampleRate);
        st.c[2] = octaves;
        st.c[11] = kept;
    }
    st.c[1] = 2.0f - 1.97f * knobs.res;
}

/** One sample of a FILTER of one type, after the drive, in one voice (float) or four
    (Float4): its memories s, coefficient g, damping k and the two denominators that go with
    them. */
template <int Type, typename T>
inline T filterStep (T x, T g, T k, T den, T firstDen, T res, T* s) noexcept
{
    if constexpr (Type == filterLp12)
    {
        return svfStepWith (g, den, x, s[0], s[1]).low;
    }
    else if constexpr (Type == filterLp24)
    {
        return svfStepWith (g, den, svfStepWith (g, firstDen, x, s[0], s[1]).low, s[2], s[3]).low;
    }
    else if constexpr (Type == filterLadder)
    {
        // Four saturating one-pole stages; the last one's output, less a little of the
        // input, is fed back to the first. s[4..7] keep each stage's saturated output.
        T w = sat (x - T (4.16f) * res * (s[3] - T (0.32f) * x));
        for (int j = 0; j < 4; ++j)
        {
            s[j] = flushTiny (s[j] + (w - s[4 + j]) * g);
            s[4 + j] = sat (s[j]);
            w = s[4 + j];
        }
        return (T (1.0f) + T (0.9f) * res) * s[3];
    }
    else if constexpr (Type == filterBandPass)
    {
        return k * svfStepWith (g, den, x, s[0], s[1]).band;
    }
    else if constexpr (Type == filterHighPass)
    {
        const auto v = svfStepWith (g, den, x, s[0], s[1]);
        return x - k * v.band - v.low;
    }
    else
    {
        return x - k * svfStepWith (g, den, x, s[0], s[1]).band;
    }
}

/** A FILTER whose output went wrong starts again from silence; the coefficients come back on
    the next sample. */
inline void restartFilter (Engine::ModState& st) noexcept
{
    std::fill (std::begin (st.s), std::end (st.s), 0.0f);
    std::fill (std::begin (st.c), std::end (st.c), 0.0f);
}

/** A FILTER of one type through its samples. The type is fixed over a run, so each type has
    its own loop; so are the knob cutoff, the drive and the limits, worked out once here. The
    memories, coefficients and countdown live in locals over the run and go back into the
    state at its end. */
template <int Type, bool Undriven>
void filterSamplesOf (ModuleRun& m, const FilterKnobs& knobs) noexcept
{
    auto& st = *m.state;

    float s[8];
    std::copy (st.s, st.s + 8, s);
    float g = st.c[0], k = st.c[1];
    float den = svfDenominator (g, k), firstDen = svfDenominator (g, 1.41f);
    int tick = st.tick;

    for (int i = m.begin; i < m.end; ++i)
    {
        // On the first sample of a voice and then every fourth.
        if (tick > 0)
        {
            --tick;
        }
        else
        {
            tick = kCoefficientInterval - 1;
            retuneFilter<Type> (knobs, st, m.in[1][i], m.in[2][i], m.pitch[i]);
            g = st.c[0];
            k = st.c[1];
            den = svfDenominator (g, k);
            firstDen = svfDenominator (g, 1.41f);
        }

        // At DRIVE 0 the gain is exactly 1, which leaves the input as it is.
        float x = m.in[0][i];
        if constexpr (! Undriven)
        {
            x *= knobs.driveGain;
            if (knobs.drive > 0.0f)
                x = sat (x) / knobs.makeUp;
        }

        float y = filterStep<Type> (x, g, k, den, firstDen, knobs.res, s);

        if (! std::isfinite (y))
        {
            restartFilter (st);
            std::fill (std::begin (s), std::end (s), 0.0f);
            g = k = 0.0f;
            tick = 0;
            y = 0.0f;
        }

        m.out[0][i] = y;
    }

    std::copy (s, s + 8, st.s);
    st.tick = tick;
}

/** Whether every value of out[begin..end-1] is finite. */
bool allFinite (const float* out, int begin, int end) noexcept
{
    const Float4 largest (std::numeric_limits<float>::max());
    int finite = 15;
    bool tailFinite = true;
    inFours (end - begin, [&]<typename T> (int i)
    {
        if constexpr (std::is_same_v<T, Float4>)
            finite &= lanesOf (atLeast (largest, abs (Float4::loadUnaligned (out + begin + i))));
        else
            tailFinite = tailFinite && std::isfinite (out[begin + i]);
    });
    return finite == 15 && tailFinite;
}

/** LP24 through its samples with its two state-variable filters in two lanes of one register,
    the second a sample behind the first: each step takes the first filter (lane 0) through
    sample i and the second (lane 1) through sample i - 1 on what the first gave there, each
    lane with the coefficients of its own sample and through the operations filterStep takes
    it through. Lanes 2 and 3 idle at 0 (coefficient 0, denominator 1). The first sample's
    first filter and the last sample's second go alone. False, with the state part way, when an
    output is not finite: the caller then goes sample by sample from the state it had. */
template <bool Undriven>
bool lp24Staggered (ModuleRun& m, const FilterKnobs& knobs) noexcept
{
    auto& st = *m.state;
    const float* in = m.in[0];
    float* out = m.out[0];
    const int begin = m.begin, end = m.end;

    float s[4];
    std::copy (st.s, st.s + 4, s);
    float g = st.c[0], den = svfDenominator (g, st.c[1]), firstDen = svfDenominator (g, 1.41f);
    int tick = st.tick;

    // On the first sample of a voice and then every fourth: whether the coefficients moved on.
    const auto retuneAt = [&] (int i) noexcept
    {
        if (tick > 0)
        {
            --tick;
            return false;
        }
        tick = kCoefficientInterval - 1;
        retuneFilter<filterLp24> (knobs, st, m.in[1][i], m.in[2][i], m.pitch[i]);
        g = st.c[0];
        den = svfDenominator (g, st.c[1]);
        firstDen = svfDenominator (g, 1.41f);
        return true;
    };
    const auto driven = [&] (float x) noexcept
    {
        if constexpr (! Undriven)
        {
            x *= knobs.driveGain;
            if (knobs.drive > 0.0f)
                x = sat (x) / knobs.makeUp;
        }
        return x;
    };

    retuneAt (begin);
    float firstLow = svfStepWith (g, firstDen, driven (in[begin]), s[0], s[1]).low;

    Float4 m1 (s[0], s[2], 0.0f, 0.0f), m2 (s[1], s[3], 0.0f, 0.0f);
    Float4 gains (g, g, 0.0f, 0.0f), denominators (firstDen, den, 1.0f, 1.0f);
    Float4 low (firstLow, 0.0f, 0.0f, 0.0f);
    const Float4 two (2.0f);
    const auto step = [&] (int i) noexcept
    {
        const float x = driven (in[i]);
        const Float4 both = interleaveLow (Float4::loadFirst (&x), low);
        const Float4 band = ((both - m2) * gains + m1) / denominators;
        low = gains * band + m2;
        m1 = flushTiny (two * band - m1);
        m2 = flushTiny (two * low - m2);
        oddLanes (low, low).storeFirst (out + i - 1);
    };

    // Stretches of samples between updates, each update's sample taking the new coefficients
    // in lane 0 beside the old ones in lane 1.
    for (int i = begin + 1; i < end;)
    {
        const int stretch = std::min (tick, end - i);
        tick -= stretch;
        if (stretch == kCoefficientInterval - 1)
        {
            // The usual stretch, between two updates: its count known.
            static_assert (kCoefficientInterval == 4);
            step (i);
            step (i + 1);
            step (i + 2);
            i += 3;
        }
        else
        {
            for (const int until = i + stretch; i < until; ++i)
                step (i);
        }
        if (i == end)
            break;

        const float gBefore = g, denBefore = den;
        retuneAt (i);
        gains = Float4 (g, gBefore, 0.0f, 0.0f);
        denominators = Float4 (firstDen, denBefore, 1.0f, 1.0f);
        step (i++);
        gains = Float4 (g, g, 0.0f, 0.0f);
        denominators = Float4 (firstDen, den, 1.0f, 1.0f);
    }

    alignas (16) float first[4], second[4];
    m1.store (first);
    m2.store (second);
    s[0] = first[0];
    s[1] = second[0];
    s[2] = first[1];
    s[3] = second[1];
    firstLow = low.first();
    out[end - 1] = svfStepWith (g, den, firstLow, s[2], s[3]).low;

    std::copy (s, s + 4, st.s);
    st.tick = tick;

    // Outputs within the limit are finite and safe as they are.
    if (m.wholeRun && allSafe (out))
    {
        m.madeSafe (0);
        return true;
    }
    return allFinite (out, begin, end);
}

template <int Type>
void filterSamples (ModuleRun& m) noexcept
{
    const FilterKnobs knobs (m);
    if constexpr (Type == filterLp24)
    {
        // Going a sample by two pays from a few samples on.
        if (m.end - m.begin >= 4)
        {
            // What it changes: the memories of the two filters, the coefficients and their
            // octaves, the mark and the countdown.
            auto& st = *m.state;
            const Float4 s = Float4::loadUnaligned (st.s), c = Float4::loadUnaligned (st.c);
            const float mark = st.c[11];
            const int tick = st.tick;
            if (knobs.drive == 0.0f ? lp24Staggered<true> (m, knobs) : lp24Staggered<false> (m, knobs))
                return;
            s.storeUnaligned (st.s);
            c.storeUnaligned (st.c);
            st.c[11] = mark;
            st.tick = tick;
        }
    }

    if (knobs.drive == 0.0f)
        filterSamplesOf<Type, true> (m, knobs);
    else
        filterSamplesOf<Type, false> (m, knobs);
}

/** A FILTER of one type in every voice of the run side by side, a voice per lane, each lane
    going through the same operations as filterSamples. Padding lanes repeat the first voice
    and are thrown away. Should a voice's output go wrong, every voice goes on alone from the
    next sample. */
template <int Type>
[[gnu::always_inline]] inline void filterLanes (LaneRun& run) noexcept
{
    // The memories the type steps: the ladder's four stages and their saturated outputs, the
    // two state-variable filters of LP24, or one.
    constexpr int used = Type == filterLadder ? 8 : (Type == filterLp24 ? 4 : 2);

    const int count = run.count;
    int tick = run.state[0]->tick;

    // The voices' knobs, worked out once each; a padding lane takes the first voice's.
    std::array<std::optional<FilterKnobs>, kMaxLanes> made;
    const FilterKnobs* knobs[kMaxLanes];
    alignas (16) float memories[8][kMaxLanes];
    alignas (16) float res[kMaxLanes], driveGain[kMaxLanes], makeUp[kMaxLanes], driven[kMaxLanes];
    for (int l = 0; l < kMaxLanes; ++l)
    {
        knobs[l] = l < count || l == 0 ? &made[(size_t) l].emplace (*run.state[l], run.p[l], run.voice (l).velocity, run.sampleRate())
                                       : knobs[0];
        const auto& k = *knobs[l];
        for (int j = 0; j < used; ++j)
            memories[j][l] = run.state[l]->s[j];
        res[l] = k.res;
        driveGain[l] = k.driveGain;
        makeUp[l] = k.makeUp;
        driven[l] = k.drive > 0.0f ? 1.0f : 0.0f;
    }

    Float4 s[8];
    for (int j = 0; j < used; ++j)
        s[j] = Float4::load (memories[j]);
    const Float4 resOf = Float4::load (res), gainOf = Float4::load (driveGain), makeUpOf = Float4::load (makeUp);
    const Float4 drivenOf = lessThan (Float4 (0.0f), Float4::load (driven));
    const bool anyDriven = any (drivenOf);   // else every lane takes its input as it is

    Float4 g, k, den, firstDen;
    const auto takeCoefficients = [&] () noexcept
    {
        alignas (16) float gs[kMaxLanes], ks[kMaxLanes];
        for (int l = 0; l < kMaxLanes; ++l)
        {
            gs[l] = run.state[l]->c[0];
            ks[l] = run.state[l]->c[1];
        }
        g = Float4::load (gs);
        k = Float4::load (ks);
        den = svfDenominator (g, k);
        firstDen = svfDenominator (g, Float4 (1.41f));
    };
    takeCoefficients();

    // Where every voice's cutoff inputs and pitch hold over the run, the first update of the
    // run gives what every later one would.
    const bool still = run.steadyInput (1) && run.steadyInput (2) && (run.pitchHeld() & run.all) == run.all;
    bool tuned = false;

    // What the cutoff is made of in each voice, and the octaves each voice's coefficient was
    // last worked out for (keptLanes: the voices that keep one).
    alignas (16) float knobOctavesOf[kMaxLanes], envelopeAmountOf[kMaxLanes], velocityOpenOf[kMaxLanes], keyOf[kMaxLanes];
    for (int l = 0; l < kMaxLanes; ++l)
    {
        knobOctavesOf[l] = knobs[l]->knobOctaves;
        envelopeAmountOf[l] = knobs[l]->p[4];
        velocityOpenOf[l] = knobs[l]->velocityOpen;
        keyOf[l] = knobs[l]->p[5];
    }
    const Float4 knobOctaves = Float4::load (knobOctavesOf), envelopeAmount = Float4::load (envelopeAmountOf);
    const Float4 velocityOpen = Float4::load (velocityOpenOf), key = Float4::load (keyOf);
    alignas (16) float keptOctaves[kMaxLanes] {};
    int keptLanes = 0;
    const auto keepOctaves = [&] () noexcept
    {
        keptLanes = 0;
        for (int l = 0; l < kMaxLanes; ++l)
        {
            keptOctaves[l] = run.state[l]->c[2];
            keptLanes |= run.state[l]->c[11] == kFilterKept<Type> ? 1 << l : 0;
        }
    };
    keepOctaves();
    const float highest = (float) (0.42 * run.sampleRate());

    // An update at sample i, each voice's as retuneFilter makes it: the cutoffs worked out side
    // by side, and only the voices whose cutoff moved retuned, their tangents four at a time.
    // The first of the run takes every voice's damping too. Inlined: called, it would take the
    // address of the coefficients and memories, which the steps would then keep in memory.
    // (No noexcept of its own: clang takes the attribute only before it, GCC only after, and
    // the function it is inlined into is noexcept already.)
    const auto retune = [&] (int i, bool first) __attribute__ ((always_inline))
    {
        const Float4 octaves = filterOctaves (knobOctaves, Float4::load (run.in[1][i]), Float4::load (run.in[2][i]),
                                              envelopeAmount, velocityOpen, key, Float4::load (run.pitch[i]));
        const Float4 kept = Float4::load (keptOctaves);
        const int moved = ~(lanesOf (atLeast (kept, octaves)) & lanesOf (atLeast (octaves, kept)) & keptLanes) & run.all;
        if (moved == 0 && ! first)
            return;

        if constexpr (Type == filterLadder)
        {
            for (int l = 0; l < count; ++l)
                if ((moved >> l & 1) != 0)
                    retuneFilter<Type> (*knobs[l], *run.state[l], run.in[1][i][l], run.in[2][i][l], run.pitch[i][l]);
        }
        else if (moved != 0)
        {
            // Every lane's, those that did not move thrown away.
            alignas (16) float octavesOf[kMaxLanes], tangents[kMaxLanes];
            octaves.store (octavesOf);
            filterTangents (svfArguments (filterCutoffs (*knobs[0], octaves), highest, knobs[0]->rate)).store (tangents);
            for (int l = 0; l < count; ++l)
            {
                if ((moved >> l & 1) == 0)
                    continue;
                auto& c = run.state[l]->c;
                c[0] = tangents[l];
                c[2] = octavesOf[l];
                c[11] = kFilterKept<Type>;
                keptOctaves[l] = octavesOf[l];
            }
            keptLanes |= moved;
        }

        if (first)
            for (int l = 0; l < count; ++l)
                run.state[l]->c[1] = 2.0f - 1.97f * knobs[l]->res;
        takeCoefficients();
        if constexpr (Type == filterLadder)
            keepOctaves();
    };

    const auto* x = run.in[0];
    auto* y = run.out[0];
    const int all = run.all;
    WithinLimit rows;
    int i = 0;
    for (; i < kRunLength; ++i)
    {
        if (tick > 0)
        {
            --tick;
        }
        else
        {
            tick = kCoefficientInterval - 1;
            if (! (still && tuned))
            {
                retune (i, ! tuned);
                tuned = true;
            }
        }

        Float4 in = Float4::load (x[i]) * gainOf;
        if (anyDriven)
            in = select (drivenOf, sat (in) / makeUpOf, in);

        const Float4 out = filterStep<Type> (in, g, k, den, firstDen, resOf, s);
        out.store (y[i]);
        rows.look (out);

        if ((lanesOf (atLeast (Float4 (std::numeric_limits<float>::max()), abs (out))) & all) != all)
            break;
    }

    // Back into each voice: its memories and countdown.
    for (int j = 0; j < used; ++j)
        s[j].store (memories[j]);
    for (int l = 0; l < count; ++l)
    {
        auto& st = *run.state[l];
        for (int j = 0; j < used; ++j)
            st.s[j] = memories[j][l];
        st.tick = tick;
    }
    if (i == kRunLength)
    {
        run.safeWhere (0, rows);
        return;
    }

    // A voice whose output went wrong at sample i starts again from silence there, as
    // filterSamples does; every voice then goes on alone.
    run.inputsApart (3);
    for (int l = 0; l < count; ++l)
    {
        auto& st = *run.state[l];
        if (! std::isfinite (y[i][l]))
        {
            restartFilter (st);
            st.tick = 0;
            y[i][l] = 0.0f;
        }
        if (i + 1 < kRunLength)
        {
            auto& m = run.alone (l, 3);
            m.begin = i + 1;
            filterSamples<Type> (m);
            run.takeBack (l, 1, i + 1);
        }
    }
}

/** The FILTER type chosen by a voice's TYPE. */
int filterTypeOf (const float* p) noexcept
{
    const int type = whole (p[0], -1, filterNotch + 1);
    return type >= filterLp12 && type < filterNotch ? type : filterNotch;
}
} // namespace

float toneCoefficient (float hz, double sampleRate) noexcept
{
    const float fc = hz > 1.0f ? hz : 1.0f;
    return 1.0f - std::exp (-twoPiF * fc / (float) sampleRate);
}

void runFilter (ModuleRun& m) noexcept
{
    switch (filterTypeOf (m.p))
    {
        case filterLp12:      filterSamples<filterLp12> (m); break;
        case filterLp24:      filterSamples<filterLp24> (m); break;
        case filterLadder:    filterSamples<filterLadder> (m); break;
        case filterBandPass:  filterSamples<filterBandPass> (m); break;
        case filterHighPass:  filterSamples<filterHighPass> (m); break;
        default:              filterSamples<filterNotch> (m); break;
    }
}

VURO_ALSO_AVX bool runFilterLanes (LaneRun& run) noexcept
{
    // Side by side only voices of one type whose coefficients fall due on the same samples.
    const int type = filterTypeOf (run.p[0]);
    for (int l = 1; l < run.count; ++l)
        if (filterTypeOf (run.p[l]) != type || run.state[l]->tick != run.state[0]->tick)
            return false;

    switch (type)
    {
        case filterLp12:      filterLanes<filterLp12> (run); break;
        case filterLp24:      filterLanes<filterLp24> (run); break;
        case filterLadder:    filterLanes<filterLadder> (run); break;
        case filterBandPass:  filterLanes<filterBandPass> (run); break;
        case filterHighPass:  filterLanes<filterHighPass> (run); break;
        default:              filterLanes<filterNotch> (run); break;
    }
    return true;
}

/** COMB and DELAY alike: the input plus a line read `delayAt (i)` samples back, smoothed by a
    one-pole low pass in the loop and fed back by FEEDBACK (p[1]); MIX (p[3]) blends the smoothed
    line, scaled by `wetGain`, into the dry input. Without a line of its own (more line modules in
    the voice than lines) the module passes its input through. */
template <typename DelayAt>
void runFeedbackLine (ModuleRun& m, float smoothing, float wetGain, DelayAt&& delayAt) noexcept
{
    int* write = nullptr;
    float* line = delayLineOf (m, write);
    if (line == nullptr)
    {
        std::copy (m.in[0] + m.begin, m.in[0] + m.end, m.out[0] + m.begin);
        return;
    }

    auto& st = *m.state;
    const float feedback = m.p[1];
    const float mix = m.p[3];

    for (int i = m.begin; i < m.end; ++i)
    {
        const float x = m.in[0][i];
        const float y = readDelay (line, *write, delayAt (i));
        st.s[0] = flushTiny (st.s[0] + (y - st.s[0]) * smoothing);
        writeDelay (line, *write, st.s[0] * feedback + x);

        m.out[0][i] = (1.0f - mix) * x + mix * wetGain * st.s[0];
    }
}

void runComb (ModuleRun& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;

    runFeedbackLine (m, 1.0f - 0.9f * p[2], 1.4f, [&] (int i)
    {
        // Tuned to the played note plus TUNE and the PITCH input. The delay is worked out
        // again only when that note changes: c[0] keeps the note, c[1] its delay.
        const float note = (m.in[1][i] + m.pitch[i]) * 12.0f + 60.0f + p[0];
        float delay = st.c[1];
        if (! (note == st.c[0] && delay > 0.0f))
        {
            delay = limit ((float) (m.sampleRate / std::max (noteHz ((double) note), 1.0)), 2.0f, (float) kMaxDelaySamples);
            st.c[0] = note;
            st.c[1] = delay;
        }
        return delay;
    });
}

void runVowel (ModuleRun& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    float* s = st.s;
    const float mix = p[2];

    for (int i = m.begin; i < m.end; ++i)
    {
        if (coefficientsDue (st))
        {
            // The knob runs A, E, I, O, U at 0, 0.25, 0.5, 0.75, 1, gliding between
            // neighbours. The three tangents are kept with the position they were made for.
            const float q = limit (0.5f * m.in[1][i] + p[0], 0.0f, 1.0f) * 4.0f;
            if (! (st.c[11] == kCoefficientsKept && st.c[4] == q))
            {
                const int v = std::min ((int) q, 3);
                const float f = q - (float) v;
                for (int j = 0; j < 3; ++j)
                {
                    const float a = kVowels[(size_t) v][(size_t) j];
                    const float formant = a + (kVowels[(size_t) v + 1][(size_t) j] - a) * f;
                    st.c[j] = svfCoefficient (formant, m.sampleRate);
                }
                st.c[4] = q;
                st.c[11] = kCoefficientsKept;
            }
            st.c[3] = 0.5f - 0.46f * p[1];
        }

        const float x = m.in[0][i];
        const float k = st.c[3];
        const float b1 = svfStep (st.c[0], k, x, s[0], s[1]).band;
        const float b2 = svfStep (st.c[1], k, x, s[2], s[3]).band;
        const float b3 = svfStep (st.c[2], k, x, s[4], s[5]).band;

        float y = (1.0f - mix) * x + mix * 2.0f * k * (b1 + 0.7f * b2 + 0.45f * b3);

        if (! std::isfinite (y))
        {
            // Only a RES beyond its range can get here: start the formants again from silence.
            std::fill (s, s + 6, 0.0f);
            st.tick = 0;
            y = 0.0f;
        }

        m.out[0][i] = y;
    }
}

void runDelay (ModuleRun& m) noexcept
{
    const float* p = m.p;
    const float rate = (float) m.sampleRate;

    runFeedbackLine (m, m.state->c[0], 1.0f, [&] (int i)
    {
        // The TIME input stretches or shrinks TIME, between a twentieth and twice it.
        const float stretch = limit (1.0f + 0.9f * m.in[1][i], 0.05f, 2.0f);
        return limit (rate * stretch * p[0] * 0.001f, 1.0f, (float) kMaxDelaySamples);
    });
}
} // namespace vuro::tolvane
