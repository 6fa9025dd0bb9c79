#include "engine/TapeEcho.h"

#include "dsp/Glide.h"
#include "dsp/Saturation.h"
#include "dsp/SignalGuards.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vuro
{
namespace
{
constexpr double twoPi = 6.283185307179586476925;
constexpr double flutterHz = 6.3;

/** What sets the four types apart. */
struct Character
{
    double glideSeconds;   // time constant of a change of delay time
    double highPassHz;     // high-pass of the repeats
    float wobble;          // share of the `wow` setting that reaches the read position
    double wowHz;          // rate of the slow wobble
    float drive;           // saturation drive of the feedback path
};

constexpr Character characters[4] = {
    { 0.12, 90.0, 1.0f, 0.55, 1.1f },    // TAPE
    { 0.01, 30.0, 0.0f, 0.55, 1.1f },    // DIGITAL: no wobble, saturates only above unity feedback
    { 0.12, 140.0, 0.35f, 0.9, 1.8f },   // BUCKET
    { 0.12, 90.0, 0.0f, 0.55, 1.1f },    // REVERSE: its read heads do not wobble
};

inline double wrapPhase (double phase) noexcept
{
    return phase - std::floor (phase);
}

/** Four-point Catmull-Rom interpolation of `line` at position p (0 <= p < len). */
inline float readCubic (const float* line, int len, double p) noexcept
{
    const double floorP = std::floor (p);
    int i1 = (int) floorP;
    if (i1 >= len)
        i1 -= len;
    const int i0 = i1 == 0 ? len - 1 : i1 - 1;
    const int i2 = i1 + 1 >= len ? i1 + 1 - len : i1 + 1;
    const int i3 = i2 + 1 >= len ? i2 + 1 - len : i2 + 1;
    const float x = (float) (p - floorP);
    const float a = line[i0], b = line[i1], c = line[i2], e = line[i3];
    return ((((e - a) * 0.5f + (b - c) * 1.5f) * x + (a - 2.5f * b + 2.0f * c - 0.5f * e)) * x + (c - a) * 0.5f) * x + b;
}

/** The position `offset` samples before `write`, wrapped into the line. */
inline double behind (int write, double offset, int len) noexcept
{
    const double p = (double) write - offset;
    return p < 0.0 ? p + (double) len : p;
}

inline bool allFinite (std::initializer_list<double> values) noexcept
{
    for (auto v : values)
        if (! std::isfinite (v))
            return false;
    return true;
}

/** Whether the `count` samples of `line` from `from` on (wrapping) are all zero. */
inline bool zerosFrom (const float* line, int len, int from, int count) noexcept
{
    count = std::min (count, len);
    const int first = std::min (count, len - from);
    return allPlusZero (line + from, first) && allPlusZero (line, count - first);
}

/** What moves once a sample whatever the echo hears: the reverse heads, then both wobbles. */
inline void moveClocks (TapeEcho& e, bool isReverse, double wowStep, double flutterStep) noexcept
{
    if (isReverse)
        e.reversePhase = wrapPhase (e.reversePhase + 1.0 / std::max (e.delay, 64.0));
    e.wowPhase += wowStep;
    if (e.wowPhase >= 1.0)
        e.wowPhase -= 1.0;
    e.flutterPhase += flutterStep;
    if (e.flutterPhase >= 1.0)
        e.flutterPhase -= 1.0;
}
} // namespace

void TapeEcho::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const auto len = (size_t) std::floor (4.0 * sampleRate) + 16;
    lineL.assign (len, 0.0f);
    lineR.assign (len, 0.0f);
    reset();
}

void TapeEcho::reset() noexcept
{
    wetJumps = true;
    std::fill (lineL.begin(), lineL.end(), 0.0f);
    std::fill (lineR.begin(), lineR.end(), 0.0f);
    write = 0;
    delay = 0.0;
    wowPhase = flutterPhase = 0.0;
    toneL = toneR = lowL = lowR = tone2L = tone2R = 0.0f;
    reversePhase = 0.0;
    quietWrites = (std::int32_t) lineL.size();
}

double TapeEcho::delayGlide (int type) const noexcept
{
    if (glideRate != sampleRate)
    {
        for (int t = 0; t < 4; ++t)
            glides[t] = 1.0 - std::exp (-1.0 / (characters[t].glideSeconds * sampleRate));
        glideRate = sampleRate;
    }
    return glides[type];
}

bool TapeEcho::atRest() const noexcept
{
    return quietWrites >= (std::int32_t) lineL.size() && toneL == 0.0f && toneR == 0.0f && lowL == 0.0f && lowR == 0.0f
        && tone2L == 0.0f && tone2R == 0.0f;
}

void TapeEcho::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples, const Params& params) noexcept
{
    const int len = (int) lineL.size();
    if (len < 16 || (int) lineR.size() != len || outL == nullptr || outR == nullptr || numSamples <= 0)
        return;

    const int type = std::clamp ((int) params.type, 0, 3);
    if (type != lastType)
    {
        lastType = type;
        reset();   // a new type starts from empty lines
    }

    const auto& ch = characters[type];
    const bool isReverse = type == reverse;
    const double maxDelay = isReverse ? 0.5 * len - 8.0 : (double) len - 8.0;
    const double time = finiteOr (params.time, 0.0);
    const double target = time < 1.0 ? 1.0 : std::min (time, maxDelay);
    if (delay <= 0.0)
        delay = target;   // the first time set after a clear is taken at once, without a slide

    const double glide = delayGlide (type);
    const double wowStep = ch.wowHz / sampleRate;
    const double flutterStep = flutterHz / sampleRate;
    const float level = finiteOr (params.level, 0.0f);
    if (std::exchange (wetJumps, false))
        wetLevel = level;

    const float* const lL = lineL.data();
    const float* const lR = lineR.data();
    const int firstWrite = write;
    const bool silentInput = allPlusZero (inL, numSamples) && allPlusZero (inR, numSamples);

    if (silentInput && mayRest && atRest())
    {
        // Every read is +0, every write +0 into +0: only the clocks move, and the outputs
        // take the +0 the work would add.
        // A delay that one step leaves as it is stays there: only the clocks move.
        const bool delayHolds = delay + (target - delay) * glide == delay;
        for (int i = 0; i < numSamples; ++i)
        {
            if (! delayHolds)
                delay += (target - delay) * glide;
            moveClocks (*this, isReverse, wowStep, flutterStep);
        }
        write = (std::int32_t) (((std::int64_t) write + numSamples) % len);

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
        work (inL, inR, outL, outR, numSamples, params, type, target, glide);
        quietWrites = silentInput && zerosFrom (lL, len, firstWrite, numSamples) && zerosFrom (lR, len, firstWrite, numSamples)
                          ? (std::int32_t) std::min<std::int64_t> ((std::int64_t) quietWrites + numSamples, len)
                          : 0;
    }

    // Inputs are cleaned, so only a finite input of absurd size could overflow the lines;
    // should that ever happen, the echo starts afresh rather than ringing with NaN for good.
    if (! allFinite ({ toneL, toneR, tone2L, tone2R, lowL, lowR, delay }))
        reset();
}

void TapeEcho::work (const float* inL, const float* inR, float* outL, float* outR, int numSamples, const Params& params,
                     int type, double target, double glide) noexcept
{
    const int len = (int) lineL.size();
    const auto& ch = characters[type];
    const bool isReverse = type == reverse;
    const double sr = sampleRate;
    const float toneHz = type == bucket ? std::min (finiteOr (params.tone, 3000.0f), 3000.0f) : finiteOr (params.tone, 4500.0f);
    const float t = (float) std::exp (-twoPi * std::clamp (toneHz, 200.0f, 16000.0f) / sr);
    const float h = (float) std::exp (-twoPi * ch.highPassHz / sr);
    const double wobble = (double) ch.wobble * std::clamp (finiteOr (params.wow, 0.0f), 0.0f, 1.0f);
    const double wowDepth = 0.0035 * sr * wobble;
    const double flutterDepth = 0.0006 * sr * wobble;
    const float feedback = std::clamp (finiteOr (params.feedback, 0.0f), 0.0f, 1.05f);
    const float drive = ch.drive;
    const bool digitalClip = type == digital && feedback <= 1.0f;
    const float level = finiteOr (params.level, 0.0f);
    const bool wetHolds = glideHolds (wetLevel, level, levelGlideShare);
    float wet = wetLevel;
    const double wowStep = ch.wowHz / sr;
    const double flutterStep = flutterHz / sr;
    const double maxOffset = (double) len - 8.0;

    float* const lL = lineL.data();
    float* const lR = lineR.data();

    for (int i = 0; i < numSamples; ++i)
    {
        delay += (target - delay) * glide;

        // The delayed signal.
        float rL, rR;
        if (! isReverse)
        {
            double d = delay;
            if (wobble > 0.0)
                d += wowDepth * std::sin (twoPi * wowPhase) + flutterDepth * std::sin (twoPi * flutterPhase);
            const double p = behind (write, std::clamp (d, 1.0, maxOffset), len);
            rL = readCubic (lL, len, p);
            rR = readCubic (lR, len, p);
        }
        else
        {
            // Two heads whose read offsets grow by two samples per sample while the write
            // position moves by one: each window of M samples is heard backwards at normal
            // speed, and the triangle windows of the two heads add up to one.
            const double windowLength = std::max (delay, 64.0);
            const double qa = wrapPhase (reversePhase);
            const double qb = wrapPhase (reversePhase + 0.5);
            const double pa = behind (write, std::clamp (2.0 * qa * windowLength + 1.0, 1.0, maxOffset), len);
            const double pb = behind (write, std::clamp (2.0 * qb * windowLength + 1.0, 1.0, maxOffset), len);
            const float wa = (float) (1.0 - std::abs (2.0 * qa - 1.0));
            const float wb = (float) (1.0 - std::abs (2.0 * qb - 1.0));
            rL = readCubic (lL, len, pa) * wa + readCubic (lL, len, pb) * wb;
            rR = readCubic (lR, len, pa) * wa + readCubic (lR, len, pb) * wb;
        }
        rL = flushTiny (rL);
        rR = flushTiny (rR);

        // The repeats' low-pass (two poles for BUCKET) and high-pass.
        toneL = flushTiny (toneL + (rL - toneL) * (1.0f - t));
        toneR = flushTiny (toneR + (rR - toneR) * (1.0f - t));
        float xL = toneL, xR = toneR;
        if (type == bucket)
        {
            tone2L = flushTiny (tone2L + (xL - tone2L) * (1.0f - t));
            tone2R = flushTiny (tone2R + (xR - tone2R) * (1.0f - t));
            xL = tone2L;
            xR = tone2R;
        }
        lowL = flushTinyWhenSilent (lowL + (xL - lowL) * (1.0f - h), xL);
        lowR = flushTinyWhenSilent (lowR + (xR - lowR) * (1.0f - h), xR);
        const float hpL = xL - lowL;
        const float hpR = xR - lowR;

        // Feedback: a hard clip at ±2 for DIGITAL up to unity feedback, else a soft saturation
        // that reaches ±1 / drive.
        float fbL = feedback * hpL, fbR = feedback * hpR;
        if (digitalClip)
        {
            fbL = std::clamp (fbL, -2.0f, 2.0f);
            fbR = std::clamp (fbR, -2.0f, 2.0f);
        }
        else
        {
            fbL = sat (fbL * drive) / drive;
            fbR = sat (fbR * drive) / drive;
        }

        const float a = cleanInput (inL, i);
        const float b = cleanInput (inR, i);
        if (params.pingPong)
        {
            lL[write] = flushTiny ((a + b) * 0.5f + fbR);
            lR[write] = flushTiny (fbL);
        }
        else
        {
            lL[write] = flushTiny (a + fbL);
            lR[write] = flushTiny (b + fbR);
        }
        if (++write == len)
            write = 0;

        if (! wetHolds)
            wet = glideStep (wet, level, levelGlideShare);
        if (type == bucket)
        {
            outL[i] += wet * hpL;
            outR[i] += wet * hpR;
        }
        else
        {
            outL[i] += wet * rL;
            outR[i] += wet * rR;
        }

        moveClocks (*this, isReverse, wowStep, flutterStep);
    }
    wetLevel = wet;
}
} // namespace vuro
