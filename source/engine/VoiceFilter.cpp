#include "engine/VoiceFilter.h"

#include "dsp/Float4Pair.h"
#include "dsp/Float8.h"
#include "dsp/PackedSaturation.h"
#include "params/MainRows.h"

#include <cmath>

namespace vuro::torvella
{
namespace
{
constexpr float twoPi = 6.283185307179586f;
constexpr float pi = 3.14159265358979f;

/** 20 Hz .. `top`; NaN counts as below. */
float limitCutoff (float hz, float top) noexcept
{
    return hz >= 20.0f ? (hz < top ? hz : top) : 20.0f;
}
} // namespace

FilterShared shareFilter (const ParamSet& values) noexcept
{
    const auto at = [&values] (int index) { return values[(size_t) index]; };
    FilterShared shared;
    shared.cutoff = at (row::cutoff) >= 20.0f ? at (row::cutoff) : 20.0f;
    shared.envDepth = at (row::envAmount) * 7.0f;
    shared.keyTrack = at (row::keyTrack);
    shared.slop = at (row::slop);
    shared.halfSplit = at (row::split) * 0.5f;
    const float poles = at (row::poles);
    shared.fourPole = poles >= 1.0f && poles < 2.0f;   // the integer part is 1

    const float resonance = at (row::resonance);
    const float drive = at (row::filterDrive);
    const float driveSquared = 1.0f + 5.0f * drive * drive;
    const float resonanceGain = shared.fourPole ? 1.0f + 0.9f * resonance : 1.0f;
    shared.driveGain = driveSquared * 0.55f;
    shared.outputGain = resonanceGain / (0.45f * std::sqrt (driveSquared) + 0.55f);
    shared.svfDamping = 2.0f - 1.94f * resonance;
    shared.ladderDepth = resonance * 1.04f * -4.0f;

    shared.feedbackSwitch = at (row::fbOn) > 0.5f;
    shared.feedbackTune = at (row::fbTune);
    shared.feedbackAmount = at (row::fbAmount) * 0.97f;
    shared.dampFactor = 1.0f - 0.92f * at (row::fbDamp);
    return shared;
}

void setUpFilter (FilterSetup& setup, const FilterShared& shared, int note, float basePitch, float env1Level,
                  float velocityScale, float slopCutoff, double rate, int combLength, Engine::Voice::FilterMemo* memo) noexcept
{
    const float r = (float) rate;

    // The cutoff is worked out in octaves, so that ENV AMOUNT, KEY, slop and SPLIT all move it
    // by musical intervals.
    const float cutoff = shared.cutoff;
    Engine::Voice::FilterMemo scratch;
    auto& m = memo != nullptr ? *memo : scratch;
    const bool sameCutoff = m.valid && m.cutoff == cutoff;   // never NaN: NaN is 20 above
    const float log2Cutoff = sameCutoff ? m.log2Cutoff : std::log2 (cutoff);
    const float octaves = log2Cutoff + shared.envDepth * env1Level * velocityScale
                          + (float) (note - 60) / 12.0f * shared.keyTrack + slopCutoff * 0.08f * shared.slop;
    const float halfSplit = shared.halfSplit;
    setup.fourPole = shared.fourPole;

    // Equal keys give equal results: ±0 compare equal, and so do their exponentials.
    if (sameCutoff && m.octaves == octaves && m.halfSplit == halfSplit && m.rate == rate && m.fourPole == setup.fourPole)
    {
        for (int ch = 0; ch < 2; ++ch)
            setup.cutoff[ch] = m.cutoffs[ch], setup.g[ch] = m.g[ch];
    }
    else
    {
        setup.cutoff[0] = limitCutoff (std::exp2 (octaves - halfSplit), 0.3f * r);
        setup.cutoff[1] = halfSplit == 0.0f ? setup.cutoff[0]   // no SPLIT: the same cutoff, worked out once
                                            : limitCutoff (std::exp2 (octaves + halfSplit), 0.3f * r);
        for (int ch = 0; ch < 2; ++ch)
        {
            const float f = setup.cutoff[ch];
            if (ch == 1 && f == setup.cutoff[0])
                setup.g[1] = setup.g[0];
            else
                setup.g[ch] = setup.fourPole ? 1.0f - std::exp (-twoPi * f / r)
                                             : std::tan ((f < 0.24f * r ? f : 0.24f * r) * pi / r);
        }
        m = { true, cutoff, log2Cutoff, octaves, halfSplit, rate, setup.fourPole,
              { setup.cutoff[0], setup.cutoff[1] }, { setup.g[0], setup.g[1] } };
    }

    setup.driveGain = shared.driveGain;
    setup.outputGain = shared.outputGain;

    // The ladder's resonance: a loop gain of 4.16 against the four stages' 1/4 at the cutoff
    // rings by itself at full RESONANCE. The sampled loop loses gain as the cutoff rises (the
    // feedback comes a sample late and each digital stage lags less than an analog one, so
    // the ring moves up to where the stages pass less): 1 / (1 − g) = e^(2π f / R) gives that
    // back, so that full RESONANCE still sings up to a cutoff of about R / 16, and changes
    // next to nothing at low cutoffs.
    setup.svfDamping = shared.svfDamping;
    for (int ch = 0; ch < 2; ++ch)
    {
        setup.ladderFeedback[ch] = shared.ladderDepth / (1.0f - setup.g[ch]);
        setup.svfDivisor[ch] = 1.0f + setup.g[ch] * (setup.g[ch] + setup.svfDamping);
    }

    // The comb rings at the note (bend, detune and slop included) moved by FB TUNE; its delay
    // stays inside the line, whose length holds a fifteenth of a second.
    setup.feedbackOn = shared.feedbackSwitch && combLength >= 8;
    if (setup.feedbackOn)
    {
        float hz = 440.0f * std::exp2 ((basePitch + shared.feedbackTune - 69.0f) / 12.0f);
        hz = hz >= 16.0f ? (hz < 0.25f * r ? hz : 0.25f * r) : 16.0f;
        const float delay = (float) (rate / (double) hz);
        const float longest = (float) (combLength - 4);
        setup.combDelay = delay >= 2.0f ? (delay < longest ? delay : longest) : 2.0f;
        setup.feedbackAmount = shared.feedbackAmount;
        setup.dampFactor = shared.dampFactor;
    }
    else
    {
        const FilterSetup off;
        setup.combDelay = off.combDelay, setup.feedbackAmount = off.feedbackAmount, setup.dampFactor = off.dampFactor;
    }
}

FilterSetup makeFilterSetup (const ParamSet& values, int note, float basePitch, float env1Level, float velocityScale,
                             float slopCutoff, double rate, int combLength, Engine::Voice::FilterMemo* memo) noexcept
{
    FilterSetup setup;
    setUpFilter (setup, shareFilter (values), note, basePitch, env1Level, velocityScale, slopCutoff, rate, combLength, memo);
    return setup;
}

void combRun (Engine::Voice& voice, const FilterSetup& setup, float* left, float* right, int n, int stride) noexcept
{
    if (! setup.feedbackOn)
        return;

    const int length = (int) voice.combL.size();
    float* const lineL = voice.combL.data();
    float* const lineR = voice.combR.data();
    float dampL = voice.combDampL, dampR = voice.combDampR;
    int write = voice.combWrite;

    for (int i = 0; i < n * stride; i += stride)
    {
        const auto tap = combTap (write, setup.combDelay, length);
        left[i] = combStep (left[i], lineL, tap, write, dampL, setup.feedbackAmount, setup.dampFactor);
        right[i] = combStep (right[i], lineR, tap, write, dampR, setup.feedbackAmount, setup.dampFactor);
        write = write + 1 == length ? 0 : write + 1;
    }

    voice.combDampL = dampL;
    voice.combDampR = dampR;
    voice.combWrite = write;
}

namespace
{
/** The FEEDBACK combs of a quad's voices, all on, side by side in eight lanes `V`: the left
    channels in the low half, the right ones in the high half. Each voice reads its own lines
    where its own tap falls (one lane at a time), and the steps from the read on are worked
    for all eight lanes at once, operation for operation those of `combStep`. Lanes without a
    voice read zeros, hear +0, and give +0. */
template <typename V>
[[gnu::always_inline]] inline void runCombs (Engine::Voice* const (&voice)[numLanes], const FilterSetup* const (&setup)[numLanes],
                                             int voices, LaneRun& left, LaneRun& right, int n) noexcept
{
    float* lineL[numLanes] {};
    float* lineR[numLanes] {};
    int length[numLanes] {}, write[numLanes] {};
    float delay[numLanes] {};
    alignas (16) float damp[2][numLanes] {}, amount[2][numLanes] {}, factor[2][numLanes] {};
    for (int l = 0; l < voices; ++l)
    {
        auto& v = *voice[l];
        lineL[l] = v.combL.data(), lineR[l] = v.combR.data();
        length[l] = (int) v.combL.size();
        write[l] = v.combWrite;
        delay[l] = setup[l]->combDelay;
        damp[0][l] = v.combDampL, damp[1][l] = v.combDampR;
        amount[0][l] = amount[1][l] = setup[l]->feedbackAmount;
        factor[0][l] = factor[1][l] = setup[l]->dampFactor;
    }

    // Forced inline, as everything the AVX form calls: built apart, an `V` of AVX lanes would
    // not come back whole.
    const auto both = [] (const float (&x)[2][numLanes]) __attribute__ ((always_inline))
    { return V::join (Float4::load (x[0]), Float4::load (x[1])); };
    V dampOf = both (damp);
    const V amountOf = both (amount), factorOf = both (factor), gain (1.1f), keep (0.8f);

    // The two neighbours each voice reads on each side, and how far between them.
    alignas (16) float first[2][numLanes] {}, second[2][numLanes] {}, fraction[2][numLanes] {};
    alignas (16) float x[2][numLanes];
    for (int i = 0; i < n; ++i)
    {
        for (int l = 0; l < voices; ++l)
        {
            const auto tap = combTap (write[l], delay[l], length[l]);
            first[0][l] = lineL[l][tap.i0], second[0][l] = lineL[l][tap.i1];
            first[1][l] = lineR[l][tap.i0], second[1][l] = lineR[l][tap.i1];
            fraction[0][l] = fraction[1][l] = tap.fraction;
        }

        const V a = both (first);
        const V y = (a + (both (second) - a) * both (fraction)) * gain;
        dampOf = dampOf + (sat (y) - dampOf) * factorOf;
        const V out = V::join (left.load (i), right.load (i)) * keep + dampOf * amountOf;
        out.lowHalf().store (x[0]);
        out.highHalf().store (x[1]);
        left.store (i, out.lowHalf());
        right.store (i, out.highHalf());

        for (int l = 0; l < voices; ++l)
        {
            lineL[l][write[l]] = x[0][l];
            lineR[l][write[l]] = x[1][l];
            write[l] = write[l] + 1 == length[l] ? 0 : write[l] + 1;
        }
    }

    dampOf.lowHalf().store (damp[0]);
    dampOf.highHalf().store (damp[1]);
    for (int l = 0; l < voices; ++l)
    {
        auto& v = *voice[l];
        v.combDampL = damp[0][l], v.combDampR = damp[1][l];
        v.combWrite = write[l];
    }
}

VURO_DEFAULT_FORM void runCombs (Engine::Voice* const (&voice)[numLanes], const FilterSetup* const (&setup)[numLanes],
                                 int voices, LaneRun& left, LaneRun& right, int n) noexcept
{
    runCombs<Float4Pair> (voice, setup, voices, left, right, n);
}

#if VURO_AVX_FORMS
VURO_AVX_FORM void runCombs (Engine::Voice* const (&voice)[numLanes], const FilterSetup* const (&setup)[numLanes],
                             int voices, LaneRun& left, LaneRun& right, int n) noexcept
{
    runCombs<Float8> (voice, setup, voices, left, right, n);
}
#endif
} // namespace

void combLanes (Engine::Voice* const (&voice)[numLanes], const FilterSetup* const (&setup)[numLanes], int voices,
                LaneRun& left, LaneRun& right, int n) noexcept
{
    voices = voices < numLanes ? voices : numLanes;
    n = n < laneRunLength ? n : laneRunLength;
    int on = 0;
    for (int l = 0; l < voices; ++l)
        on += setup[l]->feedbackOn ? 1 : 0;
    if (on == 0)
        return;

    if (on == voices)
    {
        runCombs (voice, setup, voices, left, right, n);
        return;
    }
    for (int l = 0; l < voices; ++l)
        combRun (*voice[l], *setup[l], left.lane (l), right.lane (l), n, LaneRun::stride);
}

namespace
{
/** A memory of four stages (or two integrators) of one channel of up to four voices, turned
    to one `Float4` per stage with a lane per voice, and back. Missing voices work on zero
    memories of their own. */
template <int stages>
struct StageMemories
{
    static_assert (stages == 2 || stages == 4);
    using Member = float (Engine::Voice::*)[stages];
    float* rows[numLanes];   // the voices' memories, each `stages` floats
    float spare[numLanes][stages] {};

    StageMemories (Engine::Voice* const (&voice)[numLanes], Member member) noexcept
    {
        #pragma GCC unroll 4
        for (int l = 0; l < numLanes; ++l)
            rows[l] = voice[l] != nullptr ? voice[l]->*member : spare[l];
    }

    StageMemories (const StageMemories&) = delete;

    void load (Float4 (&m)[stages]) const noexcept
    {
        if constexpr (stages == 4)
        {
            m[0] = Float4::loadUnaligned (rows[0]), m[1] = Float4::loadUnaligned (rows[1]);
            m[2] = Float4::loadUnaligned (rows[2]), m[3] = Float4::loadUnaligned (rows[3]);
            transpose (m[0], m[1], m[2], m[3]);
        }
        else
        {
            m[0] = Float4 (rows[0][0], rows[1][0], rows[2][0], rows[3][0]);
            m[1] = Float4 (rows[0][1], rows[1][1], rows[2][1], rows[3][1]);
        }
    }

    void store (const Float4 (&m)[stages]) const noexcept
    {
        if constexpr (stages == 4)
        {
            Float4 a = m[0], b = m[1], c = m[2], d = m[3];
            transpose (a, b, c, d);
            a.storeUnaligned (rows[0]), b.storeUnaligned (rows[1]), c.storeUnaligned (rows[2]), d.storeUnaligned (rows[3]);
        }
        else
        {
            alignas (16) float lanes[stages][numLanes];
            for (int k = 0; k < stages; ++k)
                m[k].store (lanes[k]);
            for (int r = 0; r < numLanes; ++r)
                for (int k = 0; k < stages; ++k)
                    rows[r][k] = lanes[k][r];
        }
    }
};

// Both filters are the scalar steps, lane by lane: the arithmetic below is that of one channel,
// operation for operation, and `sat` on packed lanes is bit for bit the scalar curve. A quad
// works both channels of four voices at once in eight lanes (`Float4Pair` or `Float8`), the
// left channels in the low half and the right ones in the high half; a voice alone works its
// two channels in lanes 0 and 1 of a `Float4`.

/** Where a quad keeps its channels: both channels of four voices in eight lanes `V`. */
template <typename V>
struct QuadLanes
{
    using Packed = V;

    /** Eight lanes from a setting of the left and the right channels, four voices each. */
    static V of (const float (&setting)[2][numLanes]) noexcept
    {
        return V::join (Float4::load (setting[0]), Float4::load (setting[1]));
    }

    /** A memory of `stages` stages of both channels of the four voices, each stage as eight
        lanes: the left channel's memories in the low half, the right one's in the high half. */
    template <int stages>
    struct Memories
    {
        using Member = typename StageMemories<stages>::Member;
        StageMemories<stages> channel[2];

        Memories (Engine::Voice* const (&voice)[numLanes], Member left, Member right) noexcept
            : channel { { voice, left }, { voice, right } }
        {
        }

        void load (V (&x)[stages]) const noexcept
        {
            Float4 m[2][stages];
            channel[0].load (m[0]);
            channel[1].load (m[1]);
            for (int k = 0; k < stages; ++k)
                x[k] = V::join (m[0][k], m[1][k]);
        }

        void store (const V (&x)[stages]) const noexcept
        {
            Float4 m[2][stages];
            for (int k = 0; k < stages; ++k)
                m[0][k] = x[k].lowHalf(), m[1][k] = x[k].highHalf();
            channel[0].store (m[0]);
            channel[1].store (m[1]);
        }
    };
};

/** Where a voice alone keeps its channels: the left one in lane 0 of a `Float4`, the right one
    in lane 1, the others at zero. */
struct OneLanes
{
    using Packed = Float4;

    static Float4 of (const float (&setting)[2][numLanes]) noexcept
    {
        return Float4 (setting[0][0], setting[1][0], 0.0f, 0.0f);
    }

    /** The voice's memories of `stages` stages, each stage one `Float4`. */
    template <int stages>
    struct Memories
    {
        using Member = float (Engine::Voice::*)[stages];
        float* left;
        float* right;

        Memories (Engine::Voice* const (&voice)[numLanes], Member l, Member r) noexcept
            : left (voice[0]->*l), right (voice[0]->*r)
        {
        }

        void load (Float4 (&x)[stages]) const noexcept
        {
            for (int k = 0; k < stages; ++k)
                x[k] = Float4 (left[k], right[k], 0.0f, 0.0f);
        }

        void store (const Float4 (&x)[stages]) const noexcept
        {
            for (int k = 0; k < stages; ++k)
            {
                alignas (16) float lanes[numLanes];
                x[k].store (lanes);
                left[k] = lanes[0], right[k] = lanes[1];
            }
        }
    };
};

/** The way of a glide of `count` coefficients, each packed as `Lanes` keeps them, in the order
    they were set up. */
template <typename Lanes, int count>
struct GlideWay
{
    using V = typename Lanes::Packed;
    V start[count], way[count];
    int set = 0;

    /** Puts `coefficient` (where it ends) back at `from`, keeping the way to its end. */
    void from (V& coefficient, const float (&from)[2][numLanes]) noexcept
    {
        start[set] = Lanes::of (from);
        way[set] = coefficient - start[set];
        coefficient = start[set];
        ++set;
    }

    /** The coefficients `along` (0..1) of their way. */
    template <typename... Coefficients>
    void move (V along, Coefficients&... coefficients) noexcept
    {
        int k = 0;
        ((coefficients = start[k] + way[k] * along, ++k), ...);
    }
};

/** The 4 POLE ladder of four voices: four one-pole stages, each saturating its memory, with
    the resonance fed back from the last stage of the previous sample; the output is the last
    stage, unsaturated. */
template <typename Lanes>
struct Ladder
{
    using V = typename Lanes::Packed;
    V gain, fb, dg;
    V s[4], t[4];
    typename Lanes::template Memories<4> stage, saturated;   // the stages and their saturated outputs

    Ladder (const QuadFilter::Settings& settings, Engine::Voice* const (&voice)[numLanes]) noexcept
        : gain (Lanes::of (settings.g)), fb (Lanes::of (settings.feedback)), dg (Lanes::of (settings.drive)),
          stage (voice, &Engine::Voice::ladderL, &Engine::Voice::ladderR),
          saturated (voice, &Engine::Voice::ladderSatL, &Engine::Voice::ladderSatR)
    {
        takeInput();
    }

    /** A glide: the coefficients go back to where they start, and move toward where they
        stand now as the run goes on. */
    void glideFrom (const QuadFilter::Settings& settings) noexcept
    {
        way.from (gain, settings.startG);
        way.from (fb, settings.startFeedback);
        way.from (dg, settings.startDrive);
        takeInput();
    }

    void glide (V along) noexcept
    {
        way.move (along, gain, fb, dg);
        takeInput();
    }

    /** The input's share of the first stage's drive: the driven input less the resonance's
        0.32 of it, dg (1 − 0.32 fb), worked out once per setting rather than per sample. */
    void takeInput() noexcept { inputGain = dg * (V (1.0f) - V (0.32f) * fb); }

    V inputGain;

    GlideWay<Lanes, 3> way;

    void load() noexcept
    {
        stage.load (s);
        saturated.load (t);
    }

    void store() const noexcept
    {
        stage.store (s);
        saturated.store (t);
    }

    /** The first stage hears the driven input with the last stage fed back, less 0.32 of the
        driven input times the feedback: in · dg (1 − 0.32 fb) + fb · s₃. The saturation is
        `ladderCurve`, the curve of `sat` in an operation fewer. The input's clamps; the
        stages' do not need to. A stage moves by a share g (0 ≤ g < 1) of the way
        from its own saturated value to a target within −1..1, and the curve keeps
        sat (s) ≥ s / 3 on 0..3 (odd on the other side): from within −3..3 the step stays
        inside, since s + g (1 − sat (s)) ≤ s + (3 − s) / 3. The memories start at 0. */
    V step (V in) noexcept
    {
        using vuro::ladderCurve;
        using vuro::ladderSat;
        const V u = in * inputGain + fb * s[3];
        s[0] = s[0] + (ladderSat (u) - t[0]) * gain;
        t[0] = ladderCurve (s[0]);
        s[1] = s[1] + (t[0] - t[1]) * gain;
        t[1] = ladderCurve (s[1]);
        s[2] = s[2] + (t[1] - t[2]) * gain;
        t[2] = ladderCurve (s[2]);
        s[3] = s[3] + (t[2] - t[3]) * gain;
        t[3] = ladderCurve (s[3]);
        return s[3];
    }
};

/** The 2 POLE state-variable low-pass of four voices: trapezoidal integrators, the first one
    saturating softly; the output is the low-pass. */
template <typename Lanes>
struct StateVariable
{
    using V = typename Lanes::Packed;
    V gain, dg, divisor;
    V ic[2];
    typename Lanes::template Memories<2> memory;

    StateVariable (const QuadFilter::Settings& settings, Engine::Voice* const (&voice)[numLanes]) noexcept
        : gain (Lanes::of (settings.g)), dg (Lanes::of (settings.drive)), divisor (Lanes::of (settings.divisor)),
          memory (voice, &Engine::Voice::svfL, &Engine::Voice::svfR)
    {
    }

    /** A glide, as the ladder's; the divisor follows the integrators' gain and the damping. */
    void glideFrom (const QuadFilter::Settings& settings) noexcept
    {
        damping = Lanes::of (settings.damping);
        way.from (gain, settings.startG);
        way.from (dg, settings.startDrive);
        way.from (damping, settings.startDamping);
    }

    void glide (V along) noexcept
    {
        way.move (along, gain, dg, damping);
        divisor = V (1.0f) + gain * (gain + damping);
    }

    V damping;
    GlideWay<Lanes, 3> way;

    void load() noexcept { memory.load (ic); }
    void store() const noexcept { memory.store (ic); }

    V step (V in) noexcept
    {
        using vuro::sat;
        const V two (2.0f), limit (1.6f);
        const V w = sat (in * dg);
        const V band = ((w - ic[1]) * gain + ic[0]) / divisor;
        const V low = ic[1] + gain * band;
        ic[1] = two * low - ic[1];
        ic[0] = limit * sat ((two * band - ic[0]) / limit);
        return low;
    }
};

/** The filters' inputs and outputs of a quad: each voice's samples in its own lane. */
template <typename V>
struct QuadRuns
{
    using Lanes = QuadLanes<V>;
    LaneRun& left;
    LaneRun& right;

    [[gnu::always_inline]] V load (int i) const noexcept { return V::join (left.load (i), right.load (i)); }

    [[gnu::always_inline]] void store (int i, V out) const noexcept
    {
        left.store (i, out.lowHalf());
        right.store (i, out.highHalf());
    }
};

/** Those of a voice alone, whose samples lie one after another as (left, right) pairs: each
    sample's pair goes into lanes 0 and 1 and back as it stands. */
struct OneRuns
{
    using Lanes = OneLanes;
    float* pairs;

    [[gnu::always_inline]] Float4 load (int i) const noexcept { return Float4::loadPair (pairs + 2 * i); }
    [[gnu::always_inline]] void store (int i, Float4 out) const noexcept { out.storePair (pairs + 2 * i); }
};

/** `n` samples of a filter design on the channels `Runs` holds. */
template <template <typename> class Filter, bool glide, typename Runs>
[[gnu::always_inline]] inline void runFilter (Engine::Voice* const (&voice)[numLanes], const QuadFilter::Settings& settings,
                                              const Runs& runs, int n) noexcept
{
    using V = typename Runs::Lanes::Packed;
    Filter<typename Runs::Lanes> filter (settings, voice);
    if constexpr (glide)
        filter.glideFrom (settings);
    filter.load();
    #pragma GCC unroll 4
    for (int i = 0; i < n; ++i)
    {
        if constexpr (glide)
            filter.glide (V (settings.along[i]));
        runs.store (i, filter.step (runs.load (i)));
    }
    filter.store();
}

/** The filters of a quad or a voice alone: the design the first voice has, its coefficients
    gliding when a voice's do. */
template <typename Runs>
[[gnu::always_inline]] inline void runDesign (Engine::Voice* const (&voice)[numLanes], bool fourPole,
                                              const QuadFilter::Settings& settings, const Runs& runs, int n) noexcept
{
    if (settings.gliding != 0)
    {
        if (fourPole)
            runFilter<Ladder, true> (voice, settings, runs, n);
        else
            runFilter<StateVariable, true> (voice, settings, runs, n);
    }
    else if (fourPole)
        runFilter<Ladder, false> (voice, settings, runs, n);
    else
        runFilter<StateVariable, false> (voice, settings, runs, n);
}

/** The filters of a quad in the form for every processor: each channel's four lanes a
    `Float4` of its own, the two channels' chains of dependent steps side by side. */
VURO_DEFAULT_FORM void runFilters (Engine::Voice* const (&voice)[numLanes], bool fourPole,
                                   const QuadFilter::Settings& settings, LaneRun& left, LaneRun& right, int n) noexcept
{
    runDesign (voice, fourPole, settings, QuadRuns<Float4Pair> { left, right }, n);
}

#if VURO_AVX_FORMS
/** The same in the AVX form: both channels of the four voices in one `Float8`, so that each
    step of the filter is one instruction for all eight. */
VURO_AVX_FORM void runFilters (Engine::Voice* const (&voice)[numLanes], bool fourPole,
                               const QuadFilter::Settings& settings, LaneRun& left, LaneRun& right, int n) noexcept
{
    runDesign (voice, fourPole, settings, QuadRuns<Float8> { left, right }, n);
}
#endif

/** The filters of a voice alone, its two channels in one `Float4`. */
VURO_ALSO_AVX void runFiltersOne (Engine::Voice* const (&voice)[numLanes], bool fourPole,
                                  const QuadFilter::Settings& settings, float* pairs, int n) noexcept
{
    runDesign (voice, fourPole, settings, OneRuns { pairs }, n);
}
} // namespace

void QuadFilter::startGlides() noexcept
{
    // Lanes that do not glide (a voice just started, or none) start where they end.
    if (settings.gliding != 0)
        for (int lane = 0; lane < numLanes; ++lane)
            if ((settings.gliding & 1 << lane) == 0)
                for (int ch = 0; ch < 2; ++ch)
                {
                    settings.startG[ch][lane] = settings.g[ch][lane];
                    settings.startDrive[ch][lane] = settings.drive[ch][lane];
                    if (fourPole)
                        settings.startFeedback[ch][lane] = settings.feedback[ch][lane];
                    else
                    {
                        if (lane >= voices)
                            settings.damping[ch][lane] = 0.0f;
                        settings.startDamping[ch][lane] = settings.damping[ch][lane];
                    }
                }
}

void QuadFilter::run (LaneRun& left, LaneRun& right, int n) noexcept
{
    if (voices == 0)
        return;

    startGlides();
    runFilters (voice, fourPole, settings, left, right, n < laneRunLength ? n : laneRunLength);
}

void QuadFilter::runOne (float* pairs, int n) noexcept
{
    if (voices == 0)
        return;

    startGlides();
    runFiltersOne (voice, fourPole, settings, pairs, n < laneRunLength ? n : laneRunLength);
}

void FilterLanes::add (Engine::Voice& v, const FilterSetup& setup, float* left, float* right) noexcept
{
    const int lane = filters.size();
    if (lane >= maxVoices)
        return;

    filters.add (v, setup);
    channel[0][lane] = left;
    channel[1][lane] = right;
}

// The channels lie one after another; the filters want the four voices of a sample side by
// side: four samples at a time are turned around, the rest one by one. Missing voices read
// silence and are not written back.
void FilterLanes::run (int n) noexcept
{
    const int voices = filters.size();
    if (voices == 0)
        return;

    n = n < maxRun ? n : maxRun;
    alignas (16) static constexpr float silence[maxRun] {};
    LaneRun lanes[2];
    const int whole = n & ~3;
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* in[numLanes];
        for (int l = 0; l < numLanes; ++l)
            in[l] = l < voices ? channel[ch][l] : silence;

        for (int i = 0; i < whole; i += 4)
        {
            Float4 a = Float4::loadUnaligned (in[0] + i), b = Float4::loadUnaligned (in[1] + i),
                   c = Float4::loadUnaligned (in[2] + i), d = Float4::loadUnaligned (in[3] + i);
            transpose (a, b, c, d);
            lanes[ch].store (i, a), lanes[ch].store (i + 1, b), lanes[ch].store (i + 2, c), lanes[ch].store (i + 3, d);
        }
        for (int i = whole; i < n; ++i)
            lanes[ch].store (i, Float4 (in[0][i], in[1][i], in[2][i], in[3][i]));
    }

    filters.run (lanes[0], lanes[1], n);

    for (int ch = 0; ch < 2; ++ch)
        for (int l = 0; l < voices; ++l)
            for (int i = 0; i < n; ++i)
                channel[ch][l][i] = lanes[ch].at[i][l];
}
} // namespace vuro::torvella
