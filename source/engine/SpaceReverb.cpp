#include "engine/SpaceReverb.h"

#include "dsp/Glide.h"
#include "dsp/Saturation.h"
#include "dsp/SignalGuards.h"
#include "platform/JuceAdapter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace vuro
{
namespace
{
constexpr double twoPi = 6.283185307179586476925;
constexpr float hadamardScale = 0.35355338f;   // 1 / sqrt (8): keeps the mixing lossless
constexpr float springAllpassGain = 0.62f;

inline double wrapPhase (double phase) noexcept
{
    // Below 2, as a phase one step on is, the floor is 0 or 1: the same result without it.
    if (phase >= 0.0 && phase < 2.0)
        return phase >= 1.0 ? phase - 1.0 : phase;
    return phase - std::floor (phase);
}

/** Linear interpolation of `line` at `offset` samples before `write`, wrapping. */
inline float readLinear (const float* line, int len, int write, double offset) noexcept
{
    double p = (double) write - offset;
    if (p < 0.0)
        p += (double) len;
    const double floorP = std::floor (p);
    int i0 = (int) floorP;
    if (i0 >= len)
        i0 -= len;
    const int i1 = i0 + 1 == len ? 0 : i0 + 1;
    const float fraction = (float) (p - floorP);
    return line[i0] + (line[i1] - line[i0]) * fraction;
}

/** y[j] = Σ (−1)^popcount(j & k) · x[k], the Sylvester-ordered Hadamard transform. */
inline void hadamard8 (float* x) noexcept
{
    for (int half = 1; half < 8; half *= 2)
        for (int start = 0; start < 8; start += 2 * half)
            for (int k = start; k < start + half; ++k)
            {
                const float a = x[k], b = x[k + half];
                x[k] = a + b;
                x[k + half] = a - b;
            }
}

inline void zero (std::vector<float>& v) noexcept
{
    std::fill (v.begin(), v.end(), 0.0f);
}

/** Whether the `count` samples of `line` written last before `writeNow` (wrapping) are all
    zero. */
inline bool zerosBefore (const std::vector<float>& line, int writeNow, int count) noexcept
{
    const int len = (int) line.size();
    count = std::min (count, len);
    const int from = writeNow - count < 0 ? writeNow - count + len : writeNow - count;
    const int first = std::min (count, len - from);
    return allPlusZero (line.data() + from, first) && allPlusZero (line.data(), count - first);
}

/** What moves once a sample whatever the reverb hears: the size glides, the modulation and
    (SHIMMER, not frozen) the shimmer heads turn. */
struct Clocks
{
    float sizeTarget, sizeShare;
    double modStep;
    bool shimmerTurns;
    double shimmerStep;

    Clocks (const SpaceReverb& r, const SpaceReverb::Params& params, int type) noexcept
        : sizeTarget (std::clamp (finiteOr (params.size, r.sizeNow), 0.0f, 1.0f)),
          sizeShare (r.sizeGlideShare()),
          modStep ((type == SpaceReverb::cloud ? 0.17 : 0.31) / r.sampleRate),
          shimmerTurns (! params.freeze && type == SpaceReverb::shimmer), shimmerStep (1.0 / (0.045 * r.sampleRate))
    {
    }

    void glideSize (SpaceReverb& r) const noexcept { r.sizeNow += (sizeTarget - r.sizeNow) * sizeShare; }

    void turn (SpaceReverb& r) const noexcept
    {
        if (shimmerTurns)
            r.shimmerPhase = wrapPhase (r.shimmerPhase + shimmerStep);
        r.modPhase = wrapPhase (r.modPhase + modStep);
    }
};

/** A write position `n` samples on. */
inline void moveOn (std::int32_t& position, int n, int len) noexcept
{
    // Within the line and less than a line on, one wrap at most: no division.
    if (position >= 0 && position < len && n >= 0 && n < len)
    {
        position += n;
        if (position >= len)
            position -= len;
        return;
    }
    position = (std::int32_t) (((std::int64_t) position + n) % len);
}
} // namespace

void SpaceReverb::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    preLine.assign ((size_t) std::floor (0.26 * sampleRate) + 8, 0.0f);
    for (int k = 0; k < numAllpasses; ++k)
    {
        allpassLength[k] = std::max (1, compat::roundHalfAway (sampleRate * allpassMs[(size_t) k] / 1000.0));
        allpass[(size_t) k].assign ((size_t) allpassLength[k], 0.0f);
    }
    for (int j = 0; j < numLines; ++j)
        lines[(size_t) j].assign ((size_t) std::floor (sampleRate * 2.2 * lineMs[(size_t) j] / 1000.0) + 64, 0.0f);
    shimmerLine.assign ((size_t) std::floor (0.1 * sampleRate) + 8, 0.0f);

    std::size_t longest = std::max (preLine.size(), shimmerLine.size());
    for (const auto& a : allpass)
        longest = std::max (longest, a.size());
    for (const auto& l : lines)
        longest = std::max (longest, l.size());
    longestLength = (std::int32_t) longest;

    reset();
}

void SpaceReverb::reset() noexcept
{
    wetJumps = true;
    zero (preLine);
    preWrite = 0;
    for (int k = 0; k < numAllpasses; ++k)
    {
        zero (allpass[(size_t) k]);
        allpassWrite[k] = 0;
    }
    for (int j = 0; j < numLines; ++j)
    {
        zero (lines[(size_t) j]);
        lineWrite[j] = 0;
        damp[j] = 0.0f;
    }
    modPhase = 0.0;
    std::fill (std::begin (springX), std::end (springX), 0.0f);
    std::fill (std::begin (springY), std::end (springY), 0.0f);
    springLow = springHigh = 0.0f;
    zero (shimmerLine);
    shimmerWrite = 0;
    shimmerPhase = 0.0;
    shimmerIn = shimmerLow = shimmerOut = 0.0f;
    quietWrites = longestLine();
}

float SpaceReverb::sizeGlideShare() const noexcept
{
    if (sizeShareRate != sampleRate)
    {
        sizeShare = 1.0f - (float) std::exp (-twoPi * 2.0 / sampleRate);
        sizeShareRate = sampleRate;
    }
    return sizeShare;
}

bool SpaceReverb::atRest() const noexcept
{
    if (quietWrites < longestLine())
        return false;

    // A float is ±0 when no bit but its sign is set (a NaN never is): the states are folded
    // into one word rather than compared one by one, as this is asked twice a slice.
    std::uint32_t bits = 0;
    const auto fold = [&bits] (float x) noexcept { bits |= std::bit_cast<std::uint32_t> (x); };
    for (const float x : { springLow, springHigh, shimmerIn, shimmerLow, shimmerOut })
        fold (x);
    for (int j = 0; j < numLines; ++j)
        fold (damp[j]);
    for (int k = 0; k < numSpringStages; ++k)
    {
        fold (springX[k]);
        fold (springY[k]);
    }
    return (bits & 0x7fffffffu) == 0;
}

void SpaceReverb::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples, const Params& params) noexcept
{
    if (preLine.size() < 2 || shimmerLine.size() < 8 || lines[0].empty() || outL == nullptr || outR == nullptr || numSamples <= 0)
        return;

    const int type = std::clamp ((int) params.type, 0, 5);
    if (type != lastType)
    {
        lastType = type;
        reset();   // the old type's tail stops at once
    }

    const float level = finiteOr (params.level, 0.0f);
    if (std::exchange (wetJumps, false))
        wetLevel = level;

    const bool silentInput = allPlusZero (inL, numSamples) && allPlusZero (inR, numSamples);
    if (silentInput && mayRest && atRest())
    {
        // Every read is +0, every write +0 into +0: only the clocks and write positions move,
        // and the outputs take the +0 the work would add.
        // A size that one step leaves as it is stays there: only the phases turn.
        const Clocks clocks (*this, params, type);
        const float size = sizeNow;
        clocks.glideSize (*this);
        const bool sizeHolds = std::bit_cast<std::uint32_t> (sizeNow) == std::bit_cast<std::uint32_t> (size);
        sizeNow = size;
        for (int i = 0; i < numSamples; ++i)
        {
            if (! sizeHolds)
                clocks.glideSize (*this);
            clocks.turn (*this);
        }
        if (clocks.shimmerTurns)
            moveOn (shimmerWrite, numSamples, (int) shimmerLine.size());
        moveOn (preWrite, numSamples, (int) preLine.size());
        for (int k = 0; k < numAllpasses; ++k)
            moveOn (allpassWrite[k], numSamples, allpassLength[k]);
        for (int j = 0; j < numLines; ++j)
            moveOn (lineWrite[j], numSamples, (int) lines[(size_t) j].size());

        vuro::glide (wetLevel, level, levelGlideShare, numSamples);
        const float wet = wetLevel * 0.0f;
        for (int i = 0; i < numSamples; ++i)
        {
            outL[i] += wet;
            outR[i] += wet;
        }
    }
    else
    {
        work (inL, inR, outL, outR, numSamples, params, type);

        // The input stage writes SHIMMER's line only while it is not frozen: a frozen SHIMMER
        // never rests.
        bool quiet = silentInput && ! (type == shimmer && params.freeze) && zerosBefore (preLine, preWrite, numSamples)
                  && (type != shimmer || zerosBefore (shimmerLine, shimmerWrite, numSamples));
        for (int k = 0; k < numAllpasses; ++k)
            quiet = quiet && zerosBefore (allpass[(size_t) k], allpassWrite[k], numSamples);
        for (int j = 0; j < numLines; ++j)
            quiet = quiet && zerosBefore (lines[(size_t) j], lineWrite[j], numSamples);
        quietWrites = quiet ? (std::int32_t) std::min<std::int64_t> ((std::int64_t) quietWrites + numSamples, longestLine()) : 0;
    }

    // Inputs are cleaned, so only a finite input of absurd size could overflow the network;
    // should that ever happen, the reverb starts afresh rather than ringing with NaN for good.
    bool healthy = std::isfinite (springLow) && std::isfinite (springHigh) && std::isfinite (shimmerIn)
                && std::isfinite (shimmerLow) && std::isfinite (shimmerOut);
    for (int j = 0; j < numLines; ++j)
        healthy = healthy && std::isfinite (damp[j]);
    for (int k = 0; k < numSpringStages; ++k)
        healthy = healthy && std::isfinite (springY[k]);
    if (! healthy)
        reset();
}

void SpaceReverb::work (const float* inL, const float* inR, float* outL, float* outR, int numSamples, const Params& params, int type) noexcept
{
    const Clocks clocks (*this, params, type);
    const auto& shape = shapes[(size_t) type];
    const double sr = sampleRate;
    const bool freeze = params.freeze;
    const float decay = std::clamp (finiteOr (params.decay, 2.0f), 0.2f, shape.maxDecay);
    const float damping = std::clamp (finiteOr (params.damping, 0.0f), 0.0f, 1.0f);
    const float dampCoeff = freeze ? 1.0f : 1.0f - 0.85f * std::clamp (damping * shape.dampScale, 0.0f, 1.0f);
    const float g = shape.diffusion;
    const int preLength = (int) preLine.size();
    const int preDelay = std::clamp ((int) (std::clamp (finiteOr (params.preDelay, 0.0f), 0.0f, 250.0f) * sr / 1000.0), 0, preLength - 2);
    const float level = finiteOr (params.level, 0.0f);
    const bool wetHolds = glideHolds (wetLevel, level, levelGlideShare);
    float wet = wetLevel;

    const float springLowCoeff = (float) std::exp (-twoPi * 4200.0 / sr);
    const float springHighCoeff = (float) std::exp (-twoPi * 180.0 / sr);
    const float shimmerCoeff = (float) std::exp (-twoPi * 300.0 / sr);

    // The decay gain of a line of d samples is 10^(−3 d / (sr T)) = exp (d · gainPerSample).
    const double gainPerSample = -3.0 * std::log (10.0) / (sr * (double) decay);
    const double msToSamples = sr / 1000.0;

    const double shimmerWindow = 0.045 * sr;
    const int shimmerLength = (int) shimmerLine.size();

    int lineLength[numLines];
    float* lineData[numLines];
    for (int j = 0; j < numLines; ++j)
    {
        lineLength[j] = (int) lines[(size_t) j].size();
        lineData[j] = lines[(size_t) j].data();
    }

    // The unmodulated lines' delays and gains change only while the size glides.
    double baseDelay[numLines] {};
    float baseGain[numLines] {};
    double lastScale = -1.0;

    for (int i = 0; i < numSamples; ++i)
    {
        clocks.glideSize (*this);
        const double scale = std::min ((double) sizeNow * shape.sizeScale + shape.sizeBase, 2.2);
        if (scale != lastScale)
        {
            lastScale = scale;
            for (int j = 0; j < numLines; ++j)
            {
                baseDelay[j] = lineMs[(size_t) j] * scale * msToSamples;
                baseGain[j] = (float) std::exp (std::clamp (baseDelay[j], 2.0, (double) lineLength[j] - 4.0) * gainPerSample);
            }
        }

        float x = freeze ? 0.0f : (cleanInput (inL, i) + cleanInput (inR, i)) * 0.5f;

        // Input stage.
        if (! freeze && type == spring)
        {
            // Twelve first-order allpasses smear a transient into a chirp.
            for (int k = 0; k < numSpringStages; ++k)
            {
                const float y = flushTiny (-springAllpassGain * x + springX[k] + springAllpassGain * springY[k]);
                springX[k] = x;
                springY[k] = y;
                x = y;
            }
            shimmerOut = 0.0f;
        }
        else if (! freeze && type == shimmer)
        {
            // Two read heads whose delay shrinks by one sample per sample play the reverb's
            // own output an octave up; triangle windows hide the jumps of each head.
            shimmerLine[(size_t) shimmerWrite] = shimmerIn;
            float sum = 0.0f;
            for (double phase : { shimmerPhase, shimmerPhase + 0.5 })
            {
                const double q = wrapPhase (phase);
                const float window = (float) (1.0 - std::abs (2.0 * q - 1.0));
                sum += window * readLinear (shimmerLine.data(), shimmerLength, shimmerWrite, (1.0 - q) * shimmerWindow + 2.0);
            }
            if (++shimmerWrite == shimmerLength)
                shimmerWrite = 0;
            shimmerLow = flushTinyWhenSilent (shimmerLow + (sum - shimmerLow) * (1.0f - shimmerCoeff), sum);
            shimmerOut = flushTiny (sum - shimmerLow);
            x += sat (2.0f * shimmerOut);
        }
        else
        {
            shimmerOut = 0.0f;
        }

        // Pre-delay: with no delay the sample just written is read back.
        preLine[(size_t) preWrite] = x;
        int readAt = preWrite - preDelay;
        if (readAt < 0)
            readAt += preLength;
        float p = preLine[(size_t) readAt];
        if (++preWrite == preLength)
            preWrite = 0;

        // Diffusion.
        for (int k = 0; k < numAllpasses; ++k)
        {
            float* buf = allpass[(size_t) k].data();
            int& pos = allpassWrite[k];
            const float v = -g * p + buf[pos];
            buf[pos] = flushTiny (p + g * v);
            if (++pos == allpassLength[k])
                pos = 0;
            p = v;
        }
        const float injected = 0.35f * p;

        // Line modulation.
        const double s1 = std::sin (twoPi * modPhase);
        const double s2 = std::sin (twoPi * modPhase * 1.53 + 1.1);

        float e[numLines];
        for (int j = 0; j < numLines; ++j)
        {
            double d = baseDelay[j];
            bool modulated = true;
            if (type == cloud)
                d += (0.6 + 0.08 * j) * ((j & 1) != 0 ? s1 : s2) * shape.modDepth;
            else if (j == 0)
                d += s1 * shape.modDepth;
            else if (j == 5)
                d += s2 * shape.modDepth;
            else
                modulated = false;
            d = std::clamp (d, 2.0, (double) lineLength[j] - 4.0);

            const float r = readLinear (lineData[j], lineLength[j], lineWrite[j], d);
            damp[j] = flushTiny (damp[j] + (r - damp[j]) * dampCoeff);
            float gain = 1.0f;
            if (! freeze)
                gain = modulated ? (float) std::exp (d * gainPerSample) : baseGain[j];
            e[j] = damp[j] * gain;
        }

        // Mixing back: the even lines take the diffused input, the odd lines its inverse.
        float mixed[numLines];
        std::copy (e, e + numLines, mixed);
        hadamard8 (mixed);
        for (int j = 0; j < numLines; ++j)
        {
            const float in = (j & 1) == 0 ? injected : -injected;
            lineData[j][lineWrite[j]] = flushTiny (hadamardScale * mixed[j] + in);
            if (++lineWrite[j] == lineLength[j])
                lineWrite[j] = 0;
        }

        float oL = 0.3f * (e[0] + e[2] + e[4] + e[6]);
        float oR = 0.3f * (e[1] + e[3] + e[5] + e[7]);

        if (type == spring)
        {
            // The mid part band-limited to 180..4200 Hz, plus half of the side part.
            const float mid = (oL + oR) * 0.5f;
            springLow = flushTiny (springLow + (mid - springLow) * (1.0f - springLowCoeff));
            springHigh = flushTinyWhenSilent (springHigh + (springLow - springHigh) * (1.0f - springHighCoeff), springLow);
            const float band = 1.4f * (springLow - springHigh);
            const float side = (oL - oR) * 0.5f;
            oL = band + side * 0.5f;
            oR = band - side * 0.5f;
        }

        shimmerIn = flushTiny ((oL + oR) * 0.5f);
        if (type == shimmer)
        {
            oL += 0.7f * shimmerOut;
            oR += 0.7f * shimmerOut;
        }

        if (! wetHolds)
            wet = glideStep (wet, level, levelGlideShare);
        outL[i] += wet * oL;
        outR[i] += wet * oR;

        clocks.turn (*this);
    }
    wetLevel = wet;
}
} // namespace vuro
