#include "engine/Engine.h"

#include "dsp/Saturation.h"
#include "dsp/SignalGuards.h"
#include "params/IntegerSetting.h"
#include "params/MainRows.h"
#include "params/NoteValues.h"

#include <algorithm>
#include <cmath>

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
    e.tapsFeedbackL = e.tapsFeedbackR = 0.0f;
    for (float& d : e.tapDelay)
        d = finiteOr (d, 0.0f);
    e.echo.reset();
    e.space.reset();
    e.dcInL = e.dcInR = e.dcOutL = e.dcOutR = 0.0f;
    e.levelMeter = finiteOr (e.levelMeter, 0.0f);
    e.heatDrive = finiteOr (e.heatDrive, 0.0f);
    e.outGain = finiteOr (e.outGain, 1.0f);
    e.levelGain = finiteOr (e.levelGain, -1.0f);
}
} // namespace

void Engine::effects (const ParamSet& values, float* left, float* right, int n, double bpm) noexcept
{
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
        return;
    }

    if (chainFault)
    {
        clearChain (*this);
        chainFault = false;
    }

    const auto sr = (float) sampleRate;
    const auto at = [&values] (int index) { return values[(size_t) index]; };

    // HIGH PASS: at its lowest setting (up to 21 Hz) it is out of the road entirely.
    if (at (row::highPass) > 21.0f)
    {
        const float g = filterGain (at (row::highPass), sr);
        highPass (left, n, g, highPassL);
        highPass (right, n, g, highPassR);
    }

    // HEAT: a lopsided tanh drive through its tone low-pass, mixed in with the drive. It keeps
    // running after HEAT goes off until the drive has faded; ESCORIA and BITS need HEAT on.
    const bool heatOn = isOn (values, row::heatOn);
    const float heatAmount = finiteOr (at (row::heat), 0.0f);

    if ((heatOn && heatAmount > 0.0f) || heatDrive > 0.001f)
    {
        const float target = heatOn ? heatAmount : 0.0f;
        const float g = filterGain (finiteOr (at (row::heatTone), 16000.0f), sr);
        const float invD = 1.0f / ((g + 1.0f) * g + 1.0f);

        const float escoria = heatOn ? clamp01 (at (row::escoria)) : 0.0f;
        const float bits = heatOn ? clamp01 (at (row::bits)) : 0.0f;
        const bool crush = escoria > 0.0f || bits > 0.0f;
        const float steps = std::exp2 (15.0f - 12.0f * bits);   // per unit: 32768 down to 8
        const float hold = 46.0f * escoria * escoria + 1.0f;     // samples between renewals

        for (int i = 0; i < n; ++i)
        {
            heatDrive += (target - heatDrive) * 0.01f;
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
                // A fractional counter, so the held length averages `hold` samples.
                escoriaCount += 1.0f;
                if (escoriaCount >= hold)
                {
                    escoriaCount -= hold;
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
    }

    // TAPS: three taps locked to the tempo; tap 1 leans left, tap 2 right, tap 3 sits in the
    // middle and feeds back through a tone low-pass and the saturation.
    if (isOn (values, row::tapsOn))
    {
        const int lineLength = (int) tapsL.size();
        const double samplesPerBeat = (bpm > 20.0 ? 60.0 / bpm : 3.0) * sampleRate;

        int offset[3];
        float fraction[3];
        for (int t = 0; t < 3; ++t)
        {
            const double beats = vuro::tolvane::getRateBeats (readInteger (at (row::tap1Time + t), 0, 12), 4);
            const double target = std::min (std::max (beats * samplesPerBeat, 16.0), (double) (lineLength - 8));
            tapDelay[t] = tapDelay[t] > 0.0f ? tapDelay[t] + ((float) target - tapDelay[t]) * 0.05f : (float) target;

            // The write position is whole, so every sample reads the same fraction of the way
            // between the same two neighbours, `offset` and `offset` + 1 behind it.
            const double back = std::floor (-(double) tapDelay[t]);
            offset[t] = (int) back;
            fraction[t] = (float) (-(double) tapDelay[t] - back);
        }

        const float level1 = clamp01 (at (row::tap1Level));
        const float level2 = clamp01 (at (row::tap2Level));
        const float level3 = clamp01 (at (row::tap3Level));
        const float feedback = std::clamp (finiteOr (at (row::tapsFeedback), 0.0f), 0.0f, 0.95f);
        const float toneStep = 1.0f - (float) std::exp (-2.0 * (double) pi * (double) finiteOr (at (row::tapsTone), 16000.0f) / sampleRate);

        float* const lineL = tapsL.data();
        float* const lineR = tapsR.data();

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

            left[i] += 0.95f * level1 * tapL[0] + 0.35f * level2 * tapL[1] + 0.7f * level3 * tapL[2];
            right[i] += 0.35f * level1 * tapR[0] + 0.95f * level2 * tapR[1] + 0.7f * level3 * tapR[2];

            tapsWrite = w + 1 == lineLength ? 0 : w + 1;
        }

        tapsFeedbackL = flushTiny (tapsFeedbackL);
        tapsFeedbackR = flushTiny (tapsFeedbackR);
    }

    // The main level and its meter; a fresh engine starts at its target.
    {
        const float target = isOn (values, row::torvellaOn) ? finiteOr (at (row::torvellaLevel), 0.0f) : 0.0f;
        if (levelGain < 0.0f)
            levelGain = target;

        float meter = levelMeter;
        for (int i = 0; i < n; ++i)
        {
            levelGain += (target - levelGain) * 0.004f;
            left[i] *= levelGain;
            right[i] *= levelGain;
            meter = std::max (std::abs (right[i]), std::max (std::abs (left[i]), meter * 0.9995f));
        }
        levelMeter = flushTiny (meter);
        levelGain = flushTiny (levelGain);
    }

    // The winds join here: they share ECHO, SPACE, WIDTH and OUT, nothing before.
    if (windInL != nullptr && windInR != nullptr)
    {
        for (int i = 0; i < n; ++i)
        {
            left[i] += windInL[sliceOffset + i];
            right[i] += windInR[sliceOffset + i];
        }
    }

    float* const dryL = scratch[2].data();
    float* const dryR = scratch[3].data();
    const double echoBpm = std::max (bpm, 20.0);

    if (isOn (values, row::echoOn))
    {
        std::copy (left, left + n, dryL);
        std::copy (right, right + n, dryR);

        vuro::TapeEcho::Params p;
        const double seconds = 60.0 * vuro::tolvane::getRateBeats (readInteger (at (row::echoTime), 0, 12), 4) / echoBpm;
        p.time = std::min (std::max (seconds * sampleRate, 32.0), 3.9 * sampleRate);
        p.feedback = at (row::echoFeedback);
        p.tone = 4500.0f;
        p.wow = 0.25f;
        p.pingPong = false;
        p.level = at (row::echoLevel);
        p.type = readInteger (at (row::echoType), vuro::TapeEcho::tape, vuro::TapeEcho::reverse);
        echo.process (dryL, dryR, left, right, n, p);
    }

    if (isOn (values, row::spaceOn))
    {
        std::copy (left, left + n, dryL);
        std::copy (right, right + n, dryR);

        vuro::SpaceReverb::Params p;
        p.size = at (row::spaceSize);
        p.decay = at (row::spaceDecay);
        p.damping = 0.45f;
        p.preDelay = 18.0f;
        p.freeze = false;
        p.level = at (row::spaceLevel);
        p.type = readInteger (at (row::spaceType), vuro::SpaceReverb::hall, vuro::SpaceReverb::cloud);
        space.process (dryL, dryR, left, right, n, p);
    }

    // WIDTH and OUT, the DC blocker and the soft clip. A sample that still comes out as NaN
    // or infinity is written as 0, and the memories it passed through are cleared (the DC
    // blocker's now, the rest at the next slice) so that the sound comes back.
    {
        const float out = at (row::output);
        const float target = out > -100.0f ? std::pow (10.0f, out / 20.0f) : 0.0f;
        const float width = finiteOr (at (row::width), 1.0f);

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

        for (int i = 0; i < n; ++i)
        {
            outGain += (target - outGain) * 0.002f;
            const float mid = (left[i] + right[i]) * 0.5f;
            const float side = (left[i] - right[i]) * 0.5f * width;
            const float xL = (mid + side) * outGain;
            const float xR = (mid - side) * outGain;

            left[i] = dcBlockAndClip (xL, dcInL, dcOutL);
            right[i] = dcBlockAndClip (xR, dcInR, dcOutR);
        }

        outGain = flushTiny (outGain);
    }
}
} // namespace vuro::torvella
