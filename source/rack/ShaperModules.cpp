#include "rack/ModuleGroups.h"

#include "dsp/Float4.h"
#include "rack/RunLoops.h"
#include "dsp/SignalGuards.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

// VCA, MIX, XFADE, RING, FOLD, DRIVE and BITS: memoryless shapes of their inputs, except the
// tone filter of DRIVE and the held sample of BITS.
namespace vuro::tolvane
{
namespace
{
constexpr float halfPiF = 1.57079632679490f;

/** tanh(0.25): the TUBE curve is shifted by it so that silence stays silent. */
constexpr float tubeOffset = 0.24491866f;

/** DRIVE's curve of one type through its samples, then the tone low pass. */
template <int Type>
void driveSamples (ModuleRun& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;
    const float drive = p[0];
    const float push = 20.0f * drive * drive + 1.0f;
    const float fall = 0.5f * drive + 1.0f;

    for (int i = m.begin; i < m.end; ++i)
    {
        const float x = push * m.in[0][i];

        float y;
        if constexpr (Type == driveHard)
            y = limit (x, -1.0f, 1.0f);
        else if constexpr (Type == driveTube)
            y = std::tanh (x + 0.25f) - tubeOffset;
        else if constexpr (Type == driveFuzz)
            y = x > 0.0f ? 1.0f - std::exp (-3.0f * x) : (x < 0.0f ? std::exp (3.0f * x) - 1.0f : 0.0f);
        else
            y = std::tanh (x);

        // The tone low pass, then a level that falls as DRIVE rises.
        st.s[0] = flushTiny (st.s[0] + (y - st.s[0]) * st.c[0]);
        m.out[0][i] = st.s[0] * p[3] / fall;
    }
}
} // namespace

/** |x|, one sample or four. */
inline float magnitude (float x) noexcept { return std::abs (x); }
inline Float4 magnitude (Float4 x) noexcept { return abs (x); }

/** std::max (x, 0.0f), one sample or four: a NaN stays NaN. */
inline float atLeastZero (float x) noexcept { return std::max (x, 0.0f); }
inline Float4 atLeastZero (Float4 x) noexcept { return maxOf (Float4 (0.0f), x); }

/** The VCA through its samples: whether CTRL is patched (else it is open, 1 under either
    curve), its curve and whether AM reads anything are fixed over a run. */
template <bool Open, bool Exponential, bool Modulated>
void vcaSamples (ModuleRun& m) noexcept
{
    const float gain = m.p[0];
    const float* in = m.in[0] + m.begin;
    const float* control = m.in[1] + m.begin;
    const float* am = m.in[2] + m.begin;
    float* out = m.out[0] + m.begin;

    // Four samples at a time where four remain, each lane the same operations as one alone.
    // The products are looked at as they are made: where all lie within the output limit
    // they are safe as they are.
    int within = 15;
    bool tailWithin = true;
    const auto shape = [&]<typename T> (int i)
    {
        // EXP squares the control and keeps its sign.
        T ctrl = Open ? T (1.0f) : get<T> (control + i);
        if constexpr (Exponential)
            ctrl = ctrl * magnitude (ctrl);

        // With nothing in AM its factor is exactly 1, which leaves the product as it is.
        T y;
        if constexpr (Modulated)
            y = atLeastZero (T (1.0f) + get<T> (am + i)) * ctrl * get<T> (in + i) * T (gain);
        else
            y = ctrl * get<T> (in + i) * T (gain);
        put (out + i, y);

        if constexpr (std::is_same_v<T, Float4>)
            within &= lanesOf (atLeast (Float4 (kOutputLimit), abs (y)));
        else
            tailWithin = tailWithin && isSafe (y);
    };
    inFoursOfRun (m.end - m.begin, shape);

    if (within == 15 && tailWithin)
        m.madeSafe (0);
}

[[gnu::always_inline]] inline void vcaRun (ModuleRun& m) noexcept
{
    const bool open = ! m.patched (1);
    const bool exponential = whole (m.p[1], 0, 1) == 1;
    const bool modulated = ! m.silent (2);

    switch ((open ? 4 : 0) + (exponential ? 2 : 0) + (modulated ? 1 : 0))
    {
        case 0:  vcaSamples<false, false, false> (m); break;
        case 1:  vcaSamples<false, false, true> (m); break;
        case 2:  vcaSamples<false, true, false> (m); break;
        case 3:  vcaSamples<false, true, true> (m); break;
        case 4:  vcaSamples<true, false, false> (m); break;
        case 5:  vcaSamples<true, false, true> (m); break;
        case 6:  vcaSamples<true, true, false> (m); break;
        default: vcaSamples<true, true, true> (m); break;
    }
}

void runVca (ModuleRun& m) noexcept
{
    vcaRun (m);
}

namespace
{
/** The VCA's rows in every voice of a side-by-side run, as vcaSamples makes each voice's:
    CTRL patched or open (1), curved in the voices of `exponential` (Curved: in some), AM
    reaching some voice or none. */
template <bool Open, bool Curved, bool Modulated>
void vcaRows (LaneRun& run, Float4 gain, Float4 exponential) noexcept
{
    WithinLimit rows;
    for (int i = 0; i < kRunLength; ++i)
    {
        Float4 ctrl = Open ? Float4 (1.0f) : Float4::load (run.in[1][i]);
        if constexpr (Curved)
            ctrl = select (exponential, ctrl * magnitude (ctrl), ctrl);
        const Float4 in = Float4::load (run.in[0][i]);
        Float4 y;
        if constexpr (Modulated)
            y = atLeastZero (Float4 (1.0f) + Float4::load (run.in[2][i])) * ctrl * in * gain;
        else
            y = ctrl * in * gain;
        y.store (run.out[0][i]);
        rows.look (y);
    }
    run.safeWhere (0, rows);
}
} // namespace

bool runVcaLanes (LaneRun& run) noexcept
{
    // The curve may differ from voice to voice. A voice that AM reaches nothing in reads 0
    // there, and a factor of exactly 1 leaves its product as it is.
    const bool open = ! run.patched (1);
    const bool modulated = run.in[2] != kLaneSilence;
    const Float4 gain = run.eachVoice ([&] (int l) { return run.p[l][0]; });
    const Float4 exponential = lessThan (Float4 (0.0f), run.eachVoice ([&] (int l) { return whole (run.p[l][1], 0, 1) == 1 ? 1.0f : 0.0f; }));
    const bool curved = ! open && any (exponential);

    switch ((open ? 4 : 0) + (curved ? 2 : 0) + (modulated ? 1 : 0))
    {
        case 0:  vcaRows<false, false, false> (run, gain, exponential); break;
        case 1:  vcaRows<false, false, true> (run, gain, exponential); break;
        case 2:  vcaRows<false, true, false> (run, gain, exponential); break;
        case 3:  vcaRows<false, true, true> (run, gain, exponential); break;
        case 4:  vcaRows<true, false, false> (run, gain, exponential); break;
        default: vcaRows<true, false, true> (run, gain, exponential); break;
    }
    return true;
}

void runMix (ModuleRun& m) noexcept
{
    for (int i = m.begin; i < m.end; ++i)
    {
        float sum = 0.0f;
        for (int j = 0; j < 4; ++j)
            sum += m.in[j][i] * m.p[j];
        m.out[0][i] = sum;
    }
}

void runXfade (ModuleRun& m) noexcept
{
    for (int i = m.begin; i < m.end; ++i)
    {
        const float position = limit (m.in[2][i] + m.p[0], 0.0f, 1.0f);
        m.out[0][i] = (1.0f - position) * m.in[0][i] + position * m.in[1][i];
    }
}

void runRing (ModuleRun& m) noexcept
{
    if (! m.patched (1))
    {
        std::copy (m.in[0] + m.begin, m.in[0] + m.end, m.out[0] + m.begin);
        return;
    }

    const float mix = m.p[0];
    for (int i = m.begin; i < m.end; ++i)
    {
        const float a = m.in[0][i];
        m.out[0][i] = (1.0f - mix) * a + mix * 1.4f * a * m.in[1][i];
    }
}

void runFold (ModuleRun& m) noexcept
{
    const float* p = m.p;
    for (int i = m.begin; i < m.end; ++i)
    {
        const float x = m.in[0][i];
        const float amount = std::max (p[0] * (1.0f + m.in[1][i]), 0.0f);
        const float folded = std::sin ((amount * x + 0.5f * p[1]) * halfPiF);
        m.out[0][i] = (1.0f - p[2]) * x + p[2] * folded;
    }
}

void runDrive (ModuleRun& m) noexcept
{
    switch (whole (m.p[1], -1, driveFuzz + 1))
    {
        case driveHard: driveSamples<driveHard> (m); break;
        case driveTube: driveSamples<driveTube> (m); break;
        case driveFuzz: driveSamples<driveFuzz> (m); break;
        default:        driveSamples<driveSoft> (m); break;
    }
}

void runBits (ModuleRun& m) noexcept
{
    const float* p = m.p;
    auto& st = *m.state;

    // A new sample is taken every RATE samples; a fractional RATE carries its remainder on,
    // so the taking averages out at the exact rate.
    const float rate = p[1] > 1.0f ? p[1] : 1.0f;
    const float steps = std::exp2 (p[0] - 1.0f);

    for (int i = m.begin; i < m.end; ++i)
    {
        const float x = m.in[0][i];
        st.s[1] += 1.0f;
        if (st.s[1] >= rate)
        {
            st.s[1] -= rate;
            st.s[0] = std::round (x * steps) / steps;   // halves away from zero
        }

        m.out[0][i] = (1.0f - p[2]) * x + p[2] * st.s[0];
    }
}
} // namespace vuro::tolvane
