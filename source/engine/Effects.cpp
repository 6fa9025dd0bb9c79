#include "engine/Engine.h"

#include "dsp/Float4.h"
#include "dsp/Glide.h"
#include "engine/LevelMeter.h"
#include "dsp/PackedGuards.h"
#include "dsp/Saturation.h"
#include "dsp/SignalGuards.h"
#include "params/IntegerSetting.h"
#include "params/MainRows.h"
#include "params/NoteValues.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

// THE TORVELLA's output chain at the host rate, run once per slice on the slice's samples:
// HIGH PASS, HEAT (drive, tone, ESCORIA, BITS), TAPS, the main level, then the winds' mix,
// ECHO, SPACE, WIDTH, OUT, a DC blocker and a soft clip.
namespace vuro::torvella
{
namespace
{
constexpr float pi = 3.14159265358979323846f;

// The HIGH PASS and HEAT TONE filters are the same two-integrator state-variable filter;
// HIGH PASS damps it with 1.41 (a Butterworth-like 12 dB per octave), HEAT TONE with 1.
constexpr float highPassDamping = 1.41f;

bool isOn (const ParamSet& values, int row) noexcept
{
    return values[(size_t) row] > 0.5f;
}

bool isPlusZero (float x) noexcept
{
    return std::bit_cast<std::uint32_t> (x) == 0;
}

/** A gain that glides toward `target` from +0 or above stays there: a +0 times it stays +0. */
bool staysPlus (float gain, float target) noexcept
{
    return std::isfinite (gain) && std::isfinite (target) && ! std::signbit (gain) && ! std::signbit (target);
}

/** Whether the `count` samples of `line` from `from` on (wrapping) are all +0. */
bool zerosFrom (const std::vector<float>& line, int from, int count) noexcept
{
    const int len = (int) line.size();
    count = std::min (count, len);
    const int first = std::min (count, len - from);
    return allPlusZero (line.data() + from, first) && allPlusZero (line.data(), count - first);
}

/** The filter's prewarped gain for a cutoff in Hz, kept below 0.45 of the rate. */
float filterGain (float hz, float sr) noexcept
{
    return std::tan (std::min (0.45f * sr, hz) * pi / sr);
}

/** One step of the state-variable filter with memories ic: returns the band output and leaves
    the low output in `low`. */
inline float svfStep (float x, float g, float invD, float* ic, float& low) noexcept
{
    const float band = ((x - ic[1]) * g + ic[0]) * invD;
    low = g * band + ic[1];
    ic[0] = 2.0f * band - ic[0];
    ic[1] = 2.0f * low - ic[1];
    return band;
}

void highPass (float* x, int n, float g, float* ic) noexcept
{
    const float invD = 1.0f / ((highPassDamping + g) * g + 1.0f);
    for (int i = 0; i < n; ++i)
    {
        float low;
        const float band = svfStep (x[i], g, invD, ic, low);
        x[i] = x[i] - highPassDamping * band - low;
    }
    ic[0] = flushTiny (ic[0]);
    ic[1] = flushTiny (ic[1]);
}

/** WIDTH and OUT at a gain and width that hold through the slice, then each channel's DC blocker (its
    memories holding its last input and its last unclipped output) and the soft clip: the
    same arithmetic, sample for sample, as the step by step road of `Engine::effects`, with
    everything but the blockers' own recursion worked four samples at a time. The blockers'
    recursion runs first; when a sample would come out NaN or infinite (which the step by step
    road handles by clearing the chain) nothing is written and false returned. */
bool widthAndOutHeld (float* left, float* right, int n, float gain, float width, float& inL, float& inR, float& outL,
                      float& outR) noexcept
{
    constexpr int most = Engine::sliceLength;
    if (n > most)
        return false;

    // The blockers' inputs, each after its last one; past n, zeros (never written out).
    alignas (16) float xL[most + 5], xR[most + 5];
    xL[0] = inL, xR[0] = inR;
    std::fill_n (xL + 1 + n, 4, 0.0f);
    std::fill_n (xR + 1 + n, 4, 0.0f);
    inFours (n, [&]<typename T> (int i)
    {
        const T l = get<T> (left + i), r = get<T> (right + i);
        const T mid = (l + r) * T (0.5f);
        const T side = (l - r) * T (0.5f) * T (width);
        put (xL + 1 + i, (mid + side) * T (gain));
        put (xR + 1 + i, (mid - side) * T (gain));
    });

    // Each blocker's input steps, four at a time, as pairs (left, right); past n, unused. The
    // inputs past n are zeros, so whole fours read only what the arrays hold.
    alignas (16) float dLR[2 * most + 8];
    for (int i = 0; i < n; i += 4)
    {
        const Float4 dL = Float4::loadUnaligned (xL + 1 + i) - Float4::loadUnaligned (xL + i);
        const Float4 dR = Float4::loadUnaligned (xR + 1 + i) - Float4::loadUnaligned (xR + i);
        interleaveLow (dL, dR).store (dLR + 2 * i);
        interleaveHigh (dL, dR).store (dLR + 2 * i + 4);
    }

    // Both recursions side by side in lanes 0 (left) and 1 (right) of one register, lane by lane
    // the same operations as one at a time (flushTiny included), stored as pairs.
    alignas (16) float yLR[2 * most + 8];
    std::fill_n (yLR + 2 * n, 8, 0.0f);   // read past n by the last four when n is not whole fours
    const Float4 pole (0.9995f);
    Float4 y (outL, outR, 0.0f, 0.0f);
    for (int i = 0; i < n; ++i)
    {
        y = flushTiny (Float4::loadPair (dLR + 2 * i) + pole * y);
        y.storeUnaligned (yLR + 2 * i);
    }
    const float yl = y.lane (0), yr = y.lane (1);
    // A NaN or infinity stays in the recursion from where it came: the last outputs tell.
    if (n > 0 && ! (std::isfinite (yl) && std::isfinite (yr)))
        return false;

    // Each side's outputs four at a time, soft clipped where one passes the knee.
    alignas (16) float yL[most + 4], yR[most + 4];
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const Float4 a = Float4::load (yLR + 2 * i), b = Float4::load (yLR + 2 * i + 4);
        const Float4 l = evenLanes (a, b), r = oddLanes (a, b);
        if (lanesOf (lessThan (Float4 (kSoftClipKnee), maxOf (abs (a), abs (b)))) == 0)
        {
            l.storeUnaligned (left + i);
            r.storeUnaligned (right + i);
            continue;
        }
        l.store (yL + i);
        r.store (yR + i);
        softClip (yL + i, left + i, 4);
        softClip (yR + i, right + i, 4);
    }
    for (; i < n; ++i)
    {
        left[i] = softClip (yLR[2 * i]);
        right[i] = softClip (yLR[2 * i + 1]);
    }
    inL = xL[n], inR = xR[n], outL = yl, outR = yr;
    return true;
}

/** After a sample came out as NaN or infinity: every memory that may hold one is cleared, so
    the main voice and the winds sound again from the next slice on. */
void clearChain (Engine& e) noexcept
{
    std::fill (std::begin (e.highPassL), std::end (e.highPassL), 0.0f);
    std::fill (std::begin (e.highPassR), std::end (e.highPassR), 0.0f);
    std::fill (std::begin (e.heatToneL), std::end (e.heatToneL), 0.0f);
    std::fill (std::begin (e.heatToneR), std::end (e.heatToneR), 0.0f);
    e.escoriaHeldL = e.escoriaHeldR = 0.0f;
    e.escoriaCount = finiteOr (e.escoriaCount, 0.0f);
    std::fill (e.tapsL.begin(), e.tapsL.end(), 0.0f);
    std::fill (e.tapsR.begin(), e.tapsR.end(), 0.0f);
    e.tapsQuietWrites = (int) e.tapsL.size();
    e.tapsFeedbackL = e.tapsFeedbackR = 0.0f;
    for (float& d : e.tapDelay)
        d = finiteOr (d, 0.0f);
    e.echo.reset();
    e.space.reset();
    e.dcInL = e.dcInR = e.dcOutL = e.dcOutR = 0.0f;
    e.levelMeter = finiteOr (e.levelMeter, 0.0f);
    e.heatDrive = finiteOr (e.heatDrive, 0.0f);
    e.outGain = finiteOr (e.outGain, 1.0f);
    e.width = finiteOr (e.width, 1.0f);
    e.levelGain = finiteOr (e.levelGain, -1.0f);
}
} // namespace

/** What the stages of one slice of `effects` share: its samples, its rows, and what is known
    of its silence. Silence (every sample +0) that reaches a stage at rest would leave it as it
    is and come out as the same silence: such a stage only moves what moves whatever it hears
    (its glides, counters and clocks), exactly as its work would. Whether the slice is silent at
    a point of the chain is looked at only where a stage at rest asks. */
struct Engine::ChainSlice
{
    const ParamSet& values;
    float* const left;
    float* const right;
    const int n;
    const bool mayRest;   // false: every stage works through silence (to compare with)
    enum class Silence { yes, no, unknown } silence;

    float at (int row) const noexcept { return values[(size_t) row]; }
    bool on (int row) const noexcept { return isOn (values, row); }

    bool silent() noexcept
    {
        if (silence == Silence::unknown)
            silence = allPlusZero (left, n) && allPlusZero (right, n) ? Silence::yes : Silence::no;
        return silence == Silence::yes;
    }

    /** A stage worked on the samples: what was known of their silence no longer holds. */
    void worked() noexcept { silence = Silence::unknown; }
};

// The stages below compile into the one body of `effects`: a slice is a few samples long
// (16 at 48 kHz), and a call per stage cost an eighth more of the whole engine's work at rest.

// HIGH PASS: at its lowest setting (up to 21 Hz) it is out of the road entirely.
[[gnu::always_inline]] inline void Engine::highPassStage (ChainSlice& s) noexcept
{
    if (s.at (row::highPass) <= 21.0f)
        return;
    const bool atRest = isPlusZero (highPassL[0]) && isPlusZero (highPassL[1]) && isPlusZero (highPassR[0])
                     && isPlusZero (highPassR[1]);
    if (s.mayRest && atRest && s.silent())
        return;
    const float g = filterGain (s.at (row::highPass), (float) sampleRate);
    highPass (s.left, s.n, g, highPassL);
    highPass (s.right, s.n, g, highPassR);
    s.worked();
}

// HEAT: a lopsided tanh drive through its tone low-pass, mixed in with the drive. It keeps
// running after HEAT goes off until the drive has faded; ESCORIA and BITS need HEAT on.
[[gnu::always_inline]] inline void Engine::heatStage (ChainSlice& s) noexcept
{
    const bool heatOn = s.on (row::heatOn);
    const float heatAmount = finiteOr (s.at (row::heat), 0.0f);
    if (! ((heatOn && heatAmount > 0.0f) || heatDrive > 0.001f))
        return;

    float* const left = s.left;
    float* const right = s.right;
    const int n = s.n;
    const float target = heatOn ? heatAmount : 0.0f;
    const float escoria = heatOn ? clamp01 (s.at (row::escoria)) : 0.0f;
    const float bits = heatOn ? clamp01 (s.at (row::bits)) : 0.0f;
    const bool crush = escoria > 0.0f || bits > 0.0f;
    const float hold = 46.0f * escoria * escoria + 1.0f;     // samples between renewals

    // A fractional counter, so the held length averages `hold` samples.
    const auto count = [&]
    {
        escoriaCount += 1.0f;
        const bool renew = escoriaCount >= hold;
        if (renew)
            escoriaCount -= hold;
        return renew;
    };

    // At rest the drive of +0 is tanh (bias) − tanh (bias) = +0, the tone filter stays
    // empty, and a crushed sample renews its held +0.
    const bool atRest = isPlusZero (heatToneL[0]) && isPlusZero (heatToneL[1]) && isPlusZero (heatToneR[0])
                     && isPlusZero (heatToneR[1]) && (! crush || (isPlusZero (escoriaHeldL) && isPlusZero (escoriaHeldR)))
                     && std::isfinite (heatDrive) && std::isfinite (target);
    if (s.mayRest && atRest && s.silent())
    {
        for (int i = 0; i < n; ++i)
        {
            heatDrive = glideStep (heatDrive, target, 0.01f);
            if (crush)
                count();
        }
        return;
    }

    const float g = filterGain (finiteOr (s.at (row::heatTone), 16000.0f), (float) sampleRate);
    const float invD = 1.0f / ((g + 1.0f) * g + 1.0f);
    const float steps = std::exp2 (15.0f - 12.0f * bits);   // per unit: 32768 down to 8

    for (int i = 0; i < n; ++i)
    {
        heatDrive = glideStep (heatDrive, target, 0.01f);
        const float d = heatDrive;
        const float f = 36.0f * d * d + 1.0f;
        const float bias = 0.22f * d;
        const float k = 1.3f / (0.65f * std::sqrt (f) + 0.35f);
        const float offset = std::tanh (bias);   // keeps silence at 0
        const float wet = std::min (6.0f * d, 1.0f);

        float lowL, lowR;
        const float xL = left[i], xR = right[i];
        svfStep ((std::tanh (xL * f + bias) - offset) * k, g, invD, heatToneL, lowL);
        svfStep ((std::tanh (xR * f + bias) - offset) * k, g, invD, heatToneR, lowR);
        left[i] = xL + (lowL - xL) * wet;
        right[i] = xR + (lowR - xR) * wet;

        if (crush)
        {
            if (count())
            {
                escoriaHeldL = bits > 0.0f ? std::round (left[i] * steps) / steps : left[i];
                escoriaHeldR = bits > 0.0f ? std::round (right[i] * steps) / steps : right[i];
            }
            left[i] = escoriaHeldL;
            right[i] = escoriaHeldR;
        }
    }

    for (float* ic : { heatToneL, heatToneR })
    {
        ic[0] = flushTiny (ic[0]);
        ic[1] = flushTiny (ic[1]);
    }
    s.worked();
}

// TAPS: three taps locked to the tempo; tap 1 leans left, tap 2 right, tap 3 sits in the
// middle and feeds back through a tone low-pass and the saturation.
[[gnu::always_inline]] inline void Engine::tapsStage (ChainSlice& s, double bpm) noexcept
{
    if (! s.on (row::tapsOn))
        return;

    float* const left = s.left;
    float* const right = s.right;
    const int n = s.n;
    const int lineLength = (int) tapsL.size();
    const double samplesPerBeat = (bpm > 20.0 ? 60.0 / bpm : 3.0) * sampleRate;
    for (int t = 0; t < 3; ++t)
    {
        const double beats = vuro::tolvane::getRateBeats (readInteger (s.at (row::tap1Time + t), 0, 12), 4);
        const double target = std::min (std::max (beats * samplesPerBeat, 16.0), (double) (lineLength - 8));
        tapDelay[t] = tapDelay[t] > 0.0f ? tapDelay[t] + ((float) target - tapDelay[t]) * 0.05f : (float) target;
    }

    // The taps' levels glide toward their rows.
    const float levelTargets[3] { clamp01 (s.at (row::tap1Level)), clamp01 (s.at (row::tap2Level)), clamp01 (s.at (row::tap3Level)) };
    if (std::exchange (tapLevelsJump, false))
        std::copy (std::begin (levelTargets), std::end (levelTargets), tapLevels);

    // At rest the lines hold only +0 (their latest writes, as many as they are long, were
    // all +0) and so does the feedback: every tap reads +0 and +0 is written over +0.
    const bool atRest = tapsQuietWrites >= lineLength && isPlusZero (tapsFeedbackL) && isPlusZero (tapsFeedbackR);
    if (s.mayRest && atRest && s.silent())
    {
        tapsWrite = (int) (((std::int64_t) tapsWrite + n) % lineLength);
        for (int t = 0; t < 3; ++t)
        {
            glide (tapLevels[t], levelTargets[t], levelGlideShare, n);
            tapLevels[t] = flushTiny (tapLevels[t]);   // as the working road leaves them
        }
        return;
    }

    // The write position is whole, so every sample reads the same fraction of the way
    // between the same two neighbours, `offset` and `offset` + 1 behind it.
    int offset[3];
    float fraction[3];
    for (int t = 0; t < 3; ++t)
    {
        const double back = std::floor (-(double) tapDelay[t]);
        offset[t] = (int) back;
        fraction[t] = (float) (-(double) tapDelay[t] - back);
    }

    float level1 = tapLevels[0], level2 = tapLevels[1], level3 = tapLevels[2];
    const bool levelsHold = glideHolds (level1, levelTargets[0], levelGlideShare)
                         && glideHolds (level2, levelTargets[1], levelGlideShare)
                         && glideHolds (level3, levelTargets[2], levelGlideShare);
    const float feedback = std::clamp (finiteOr (s.at (row::tapsFeedback), 0.0f), 0.0f, 0.95f);
    const float toneStep = 1.0f - (float) std::exp (-2.0 * (double) pi * (double) finiteOr (s.at (row::tapsTone), 16000.0f) / sampleRate);

    float* const lineL = tapsL.data();
    float* const lineR = tapsR.data();
    const int firstWrite = tapsWrite;

    for (int i = 0; i < n; ++i)
    {
        const int w = tapsWrite;
        float tapL[3], tapR[3];
        for (int t = 0; t < 3; ++t)
        {
            int i0 = w + offset[t];
            if (i0 < 0)
                i0 += lineLength;
            const int i1 = i0 + 1 == lineLength ? 0 : i0 + 1;
            tapL[t] = lineL[i0] + (lineL[i1] - lineL[i0]) * fraction[t];
            tapR[t] = lineR[i0] + (lineR[i1] - lineR[i0]) * fraction[t];
        }

        tapsFeedbackL += (tapL[2] - tapsFeedbackL) * toneStep;
        tapsFeedbackR += (tapR[2] - tapsFeedbackR) * toneStep;
        lineL[w] = flushTiny (left[i] + feedback * sat (tapsFeedbackL));
        lineR[w] = flushTiny (right[i] + feedback * sat (tapsFeedbackR));

        if (! levelsHold)
        {
            level1 = glideStep (level1, levelTargets[0], levelGlideShare);
            level2 = glideStep (level2, levelTargets[1], levelGlideShare);
            level3 = glideStep (level3, levelTargets[2], levelGlideShare);
        }
        left[i] += 0.95f * level1 * tapL[0] + 0.35f * level2 * tapL[1] + 0.7f * level3 * tapL[2];
        right[i] += 0.35f * level1 * tapR[0] + 0.95f * level2 * tapR[1] + 0.7f * level3 * tapR[2];

        tapsWrite = w + 1 == lineLength ? 0 : w + 1;
    }

    tapsFeedbackL = flushTiny (tapsFeedbackL);
    tapsFeedbackR = flushTiny (tapsFeedbackR);
    tapLevels[0] = flushTiny (level1), tapLevels[1] = flushTiny (level2), tapLevels[2] = flushTiny (level3);
    tapsQuietWrites = zerosFrom (tapsL, firstWrite, n) && zerosFrom (tapsR, firstWrite, n)
                          ? std::min (tapsQuietWrites + n, lineLength)
                          : 0;
    s.worked();
}

// The main level and its meter; a fresh engine starts at its target.
[[gnu::always_inline]] inline void Engine::levelStage (ChainSlice& s) noexcept
{
    float* const left = s.left;
    float* const right = s.right;
    const int n = s.n;
    const float target = s.on (row::torvellaOn) ? finiteOr (s.at (row::torvellaLevel), 0.0f) : 0.0f;
    if (levelGain < 0.0f)
        levelGain = target;

    const auto fall = [] (float meter, float l, float r) { return meterStep (meter, std::abs (l), std::abs (r)); };
    float meter = levelMeter;
    if (s.mayRest && staysPlus (levelGain, target) && s.silent())
    {
        // +0 times the gain stays +0; the gain glides and the meter falls.
        glide (levelGain, target, levelGlideShare, n);
        if (! isPlusZero (meter))
            for (int i = 0; i < n; ++i)
                meter = fall (meter, 0.0f, 0.0f);
    }
    else
    {
        float gain = levelGain;   // in a register: the samples cannot overwrite it
        if (sameBits (glideStep (gain, target, levelGlideShare), gain))
        {
            // A gain that holds: the products (none at a gain of 1, which changes no
            // sample) and their sizes four at a time, then the meter.
            alignas (16) float sizeL[sliceLength + 4], sizeR[sliceLength + 4];   // n is at most a slice
            const bool unity = gain == 1.0f;
            inFours (n, [&]<typename T> (int i)
            {
                using std::abs;
                T l = get<T> (left + i), r = get<T> (right + i);
                if (! unity)
                {
                    l = l * T (gain), r = r * T (gain);
                    put (left + i, l), put (right + i, r);
                }
                put (sizeL + i, abs (l)), put (sizeR + i, abs (r));
            });
            meter = fallThrough (meter, sizeL, sizeR, n);
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                gain = glideStep (gain, target, levelGlideShare);
                left[i] *= gain;
                right[i] *= gain;
                meter = fall (meter, left[i], right[i]);
            }
        }
        levelGain = gain;
        s.worked();
    }
    levelMeter = flushTiny (meter);
    levelGain = flushTiny (levelGain);
}

// The winds join here: they share ECHO, SPACE, WIDTH and OUT, nothing before.
[[gnu::always_inline]] inline void Engine::joinWinds (ChainSlice& s) noexcept
{
    if (windInL == nullptr || windInR == nullptr)
        return;
    const int n = s.n;
    const float* const windL = windInL + sliceOffset;
    const float* const windR = windInR + sliceOffset;
    if (s.silent() && ((s.mayRest && windsSilent) || (allPlusZero (windL, n) && allPlusZero (windR, n))))
        return;
    for (int i = 0; i < n; ++i)
    {
        s.left[i] += windL[i];
        s.right[i] += windR[i];
    }
    s.worked();
}

// ECHO and SPACE hear a silent slice as no input at all (a line effect at rest then only
// moves its clocks); otherwise the slice is their dry input, copied to the chain's scratch.
template <typename Effect, typename Params>
[[gnu::always_inline]] inline void Engine::throughLines (ChainSlice& s, Effect& effect, const Params& p) noexcept
{
    if (s.silent())
    {
        const bool rests = s.mayRest && effect.atRest() && effect.lastType == p.type;
        effect.process (nullptr, nullptr, s.left, s.right, s.n, p);
        if (! rests)
            s.worked();
        return;
    }
    float* const dryL = scratch[2].data();
    float* const dryR = scratch[3].data();
    std::copy (s.left, s.left + s.n, dryL);
    std::copy (s.right, s.right + s.n, dryR);
    effect.process (dryL, dryR, s.left, s.right, s.n, p);
}

[[gnu::always_inline]] inline void Engine::echoStage (ChainSlice& s, double bpm) noexcept
{
    if (! s.on (row::echoOn))
        return;
    vuro::TapeEcho::Params p;
    const double seconds = 60.0 * vuro::tolvane::getRateBeats (readInteger (s.at (row::echoTime), 0, 12), 4) / std::max (bpm, 20.0);
    p.time = std::min (std::max (seconds * sampleRate, 32.0), 3.9 * sampleRate);
    p.feedback = s.at (row::echoFeedback);
    p.tone = 4500.0f;
    p.wow = 0.25f;
    p.pingPong = false;
    p.level = s.at (row::echoLevel);
    p.type = readInteger (s.at (row::echoType), vuro::TapeEcho::tape, vuro::TapeEcho::reverse);
    throughLines (s, echo, p);
}

[[gnu::always_inline]] inline void Engine::spaceStage (ChainSlice& s) noexcept
{
    if (! s.on (row::spaceOn))
        return;
    vuro::SpaceReverb::Params p;
    p.size = s.at (row::spaceSize);
    p.decay = s.at (row::spaceDecay);
    p.damping = 0.45f;
    p.preDelay = 18.0f;
    p.freeze = false;
    p.level = s.at (row::spaceLevel);
    p.type = readInteger (s.at (row::spaceType), vuro::SpaceReverb::hall, vuro::SpaceReverb::cloud);
    throughLines (s, space, p);
}

// WIDTH and OUT, the DC blocker and the soft clip. A sample that still comes out as NaN or
// infinity is written as 0, and the memories it passed through are cleared (the DC blocker's
// now, the rest at the next slice) so that the sound comes back.
[[gnu::always_inline]] inline void Engine::outStage (ChainSlice& s) noexcept
{
    float* const left = s.left;
    float* const right = s.right;
    const int n = s.n;
    const float out = s.at (row::output);
    if (! outTargetSet || ! sameBits (out, outDecibels))
    {
        outDecibels = out;
        outTarget = out > -100.0f ? std::pow (10.0f, out / 20.0f) : 0.0f;
        outTargetSet = true;
    }
    const float target = outTarget;
    const float widthTarget = finiteOr (s.at (row::width), 1.0f);
    if (std::exchange (widthJumps, false))
        width = widthTarget;

    // At rest +0 comes in, +0 goes out and the blocker's memories stay +0.
    const bool atRest = isPlusZero (dcInL) && isPlusZero (dcInR) && isPlusZero (dcOutL) && isPlusZero (dcOutR)
                     && staysPlus (outGain, target);
    if (s.mayRest && atRest && s.silent())
    {
        glide (outGain, target, outGlideShare, n);
        glide (width, widthTarget, outGlideShare, n);
        chainOutputSilent = true;   // the silence came through untouched
    }
    else
    {
        // The blocker's memories hold the unclipped value. A non-finite result (an infinity
        // would clip to a finite 1, then poison the memory) is caught before the clip.
        const auto dcBlockAndClip = [this] (float x, float& previousIn, float& previousOut) noexcept
        {
            const float y = flushTiny (x - previousIn + 0.9995f * previousOut);
            if (! std::isfinite (y))
            {
                previousIn = previousOut = 0.0f;
                chainFault = true;
                return 0.0f;
            }
            previousIn = x;
            previousOut = y;
            return softClip (y);
        };

        // The gain, the width and the memories in registers: the samples cannot overwrite them.
        float gain = outGain, spread = width, inL = dcInL, inR = dcInR, outL = dcOutL, outR = dcOutR;
        const bool held = glideHolds (gain, target, outGlideShare) && glideHolds (spread, widthTarget, outGlideShare);
        const bool done = held && widthAndOutHeld (left, right, n, gain, spread, inL, inR, outL, outR);
        for (int i = 0; i < (done ? 0 : n); ++i)
        {
            gain = glideStep (gain, target, outGlideShare);
            spread = glideStep (spread, widthTarget, outGlideShare);
            const float mid = (left[i] + right[i]) * 0.5f;
            const float side = (left[i] - right[i]) * 0.5f * spread;
            const float xL = (mid + side) * gain;
            const float xR = (mid - side) * gain;

            left[i] = dcBlockAndClip (xL, inL, outL);
            right[i] = dcBlockAndClip (xR, inR, outR);
        }
        outGain = gain;
        width = spread;
        dcInL = inL, dcInR = inR, dcOutL = outL, dcOutR = outR;
    }

    outGain = flushTiny (outGain);
    width = flushTiny (width);
}
void Engine::effects (const ParamSet& values, float* left, float* right, int n, double bpm) noexcept
{
    // What the caller knew of the input holds for this call alone; the output is known silent
    // only where the last stage says so.
    const bool inputSilent = std::exchange (chainInputSilent, false);
    chainOutputSilent = false;

    if (! isPrepared() || left == nullptr || right == nullptr || n <= 0)
        return;

    // ECHO and SPACE take their dry copies in the slice-long scratch buffers: a longer run is
    // worked through slice by slice.
    if (n > sliceLength)
    {
        const int start = sliceOffset;
        for (int done = 0; done < n; done += sliceLength)
        {
            sliceOffset = start + done;
            effects (values, left + done, right + done, std::min (sliceLength, n - done), bpm);
        }
        sliceOffset = start;
        chainOutputSilent = false;
        return;
    }

    if (chainFault)
    {
        clearChain (*this);
        chainFault = false;
    }

    ChainSlice slice { values, left, right, n, chainMayRest,
                       inputSilent ? ChainSlice::Silence::yes : ChainSlice::Silence::unknown };
    echo.mayRest = space.mayRest = slice.mayRest;

    highPassStage (slice);
    heatStage (slice);
    tapsStage (slice, bpm);
    levelStage (slice);
    joinWinds (slice);
    echoStage (slice, bpm);
    spaceStage (slice);
    outStage (slice);
}
} // namespace vuro::torvella
