#include "engine/VoiceCall.h"

#include "dsp/Float4.h"
#include "dsp/WaveTables.h"
#include "engine/AnalogOscillator.h"
#include "params/MainRows.h"

#include <algorithm>
#include <cmath>

// One voice of THE TORVELLA for one slice at the internal rate: oscillators, noise, envelopes,
// the comb and filters, the amplifier and the pan. Everything that depends on the parameter
// set is worked out once per call; per sample only phases, envelopes, noise and filters move.
// The samples are worked in stages over the whole run (phases, each oscillator, the mix, each
// envelope, the comb, the filters, the output), each a short loop with its choices made once.
namespace vuro::torvella
{
namespace
{
/** Cycles per sample at the internal rate for a pitch in semitones: 0..0.45. */
double increment (float semitones, float& hz, double rate) noexcept
{
    hz = 440.0f * std::exp2 ((semitones - 69.0f) / 12.0f);
    const double inc = (double) hz / rate;
    return inc > 0.0 ? (inc < 0.45 ? inc : 0.45) : 0.0;   // NaN gives 0 too
}

/** The band-limited level of the wave tables whose top harmonic lies at or below 0.45 · rate. */
int tableLevel (float hz, double rate) noexcept
{
    const double r = 0.45 * rate / std::max ((double) hz, 1.0);
    if (r >= 1024.0)
        return 0;
    const double x = r > 1.0 ? 1024.0 / r : 1024.0;
    const double level = std::ceil (std::log2 (x));
    return level > 0.0 ? (level < 10.0 ? (int) level : 10) : 0;
}

VoiceCall::WaveSource waveSource (const Tables& waveTables, const ParamSet& values, int firstRow, float hz,
                                 double rate) noexcept
{
    const float tableValue = values[(size_t) firstRow + 2];
    const int table = tableValue >= 0.0f ? (tableValue < (float) Tables::numTables ? (int) tableValue : Tables::numTables - 1) : 0;

    float s = values[(size_t) firstRow + 3] * 7.0f;
    s = s > 0.0f ? (s < 7.0f ? s : 7.0f) : 0.0f;   // a negative product (or NaN) gives frame 0
    const int frame = std::min ((int) s, 6);         // SCAN 1 plays frame 7 whole

    const int level = std::isfinite (hz) ? tableLevel (hz, rate) : 10;

    VoiceCall::WaveSource source;
    source.frameA = waveTables.cycle (table, frame, level);
    source.frameB = waveTables.cycle (table, frame + 1, level);
    source.frameFraction = s - (float) frame;
    return source;
}

inline float readTable (const VoiceCall::WaveSource& source, double phase) noexcept
{
    const double x = phase * (double) Tables::cycleLength;
    int j = (int) x;
    j = j < 0 ? 0 : (j > Tables::cycleLength - 1 ? Tables::cycleLength - 1 : j);
    const float fr = (float) (x - (double) j);
    const float a = source.frameA[j] + (source.frameA[j + 1] - source.frameA[j]) * fr;
    const float b = source.frameB[j] + (source.frameB[j + 1] - source.frameB[j]) * fr;
    return a + (b - a) * source.frameFraction;
}

/** An envelope's step factors, from the engine's memo when its times and the rate are those
    it last saw (the factors are a pure function of them). */
EnvelopeRates envelopeRates (Engine::EnvelopeMemo& memo, int envelope, const ParamSet& values, int firstRow,
                             double rate) noexcept
{
    const float attackMs = values[(size_t) firstRow];
    const float decayMs = values[(size_t) firstRow + 1];
    const float releaseMs = values[(size_t) firstRow + 3];

    float* const times = memo.times[envelope];
    float* const factors = memo.factors[envelope];
    if (! (memo.rate[envelope] == rate && times[0] == attackMs && times[1] == decayMs && times[2] == releaseMs))
    {
        const auto worked = envelopeFactors (attackMs, decayMs, releaseMs, rate);
        times[0] = attackMs;
        times[1] = decayMs;
        times[2] = releaseMs;
        factors[0] = worked.attack;
        factors[1] = worked.decay;
        factors[2] = worked.release;
        memo.rate[envelope] = rate;
    }

    EnvelopeRates rates;
    rates.attack = factors[0];
    rates.decay = factors[1];
    rates.release = factors[2];
    rates.sustain = values[(size_t) firstRow + 2];
    return rates;
}
} // namespace

float Engine::analog (double phase, double increment, float wave, float pw) noexcept
{
    return analog::analogSample (phase, increment, wave, pw);
}

void startVoiceCall (VoiceCall& call, Engine& engine, Engine::Voice& voice, const ParamSet& values,
                     const float* pitchOffsets, float gain, float pan, int n) noexcept
{
    const auto at = [&values] (int index) { return values[(size_t) index]; };
    const double rate = engine.internalRate;
    constexpr float noOffsets[4] {};
    const float* offsets = pitchOffsets != nullptr ? pitchOffsets : noOffsets;

    call.count = std::max (0, std::min (n, (int) std::min (engine.mixL.size(), engine.mixR.size())));

    const int groupSize = std::max (1, voice.groupSize);
    const float u = Engine::unisonPosition (voice.index, groupSize);

    // Glide: a one-pole approach to the note with a time constant of a third of GLIDE, stepped
    // once per call.
    const float glide = at (row::glide);
    if (glide >= 0.5f)
    {
        const float m = std::exp ((float) call.count / (glide * -0.001f * (float) rate / 3.0f));
        voice.pitch += ((float) voice.note - voice.pitch) * (1.0f - m);
    }
    else
    {
        voice.pitch = (float) voice.note;
    }

    // Drift: new targets every 97th call, approached by 2 % per call.
    if (voice.driftCounter++ > 95)
    {
        voice.driftCounter = 0;
        for (auto& target : voice.driftTarget)
            target = (voice.rng.nextFloat() * 2.0f - 1.0f) * 0.14f;
    }
    for (int k = 0; k < 4; ++k)
        voice.drift[k] += (voice.driftTarget[k] - voice.drift[k]) * 0.02f;

    const float slop = at (row::slop);
    const float basePitch = voice.pitch + engine.bend * at (row::bend) + 0.32f * u * at (row::detune)
                            + 0.06f * slop * voice.slopPitch;

    float hz[4] {};
    call.increment[0] = increment (basePitch + at (row::osc1Pitch) + at (row::osc1Fine) + voice.drift[0] * slop + offsets[0],
                                   hz[0], rate);
    call.increment[1] = increment (basePitch + at (row::osc2Pitch) + at (row::osc2Fine) + voice.drift[1] * slop + offsets[1],
                                   hz[1], rate);

    call.wave[0] = at (row::osc1Wave), call.pulseWidth[0] = at (row::osc1Pw), call.level[0] = at (row::osc1Level);
    call.wave[1] = at (row::osc2Wave), call.pulseWidth[1] = at (row::osc2Pw), call.level[1] = at (row::osc2Level);
    call.sync = at (row::sync) > 0.5f;

    // With WAVES off the WAVE oscillators neither sound nor move: nothing of theirs is needed.
    call.wavesOn = at (row::wavesOn) > 0.5f;
    if (call.wavesOn)
    {
        call.increment[2] = increment (basePitch + at (row::wave3Pitch) + at (row::wave3Fine) + 0.3f * voice.drift[2] * slop
                                           + offsets[2],
                                       hz[2], rate);
        call.increment[3] = increment (basePitch + at (row::wave4Pitch) + at (row::wave4Fine) + 0.3f * voice.drift[3] * slop
                                           + offsets[3],
                                       hz[3], rate);
        call.level[2] = at (row::wave3Level);
        call.level[3] = at (row::wave4Level);
        call.ring = at (row::ring);
        const auto& waveTables = tables();
        call.tables[0] = waveSource (waveTables, values, row::wave3Pitch, hz[2], rate);
        call.tables[1] = waveSource (waveTables, values, row::wave4Pitch, hz[3], rate);
    }

    call.noise = at (row::noise);

    call.envelopes[0] = envelopeRates (engine.envelopeMemo, 0, values, row::env1Attack, rate);
    call.envelopes[1] = envelopeRates (engine.envelopeMemo, 1, values, row::env2Attack, rate);
    call.envelopes[2] = envelopeRates (engine.envelopeMemo, 2, values, row::env3Attack, rate);

    const float velocityScale = 1.0f - (1.0f - voice.velocity) * at (row::velocity);
    const float polyTrim = Engine::isPoly (Engine::readVoiceMode (values)) ? 0.5f : 1.0f;
    const float voiceGain = 0.5f / std::sqrt ((float) groupSize) * gain * polyTrim;

    // Equal-power pan; at the centre both sides come out at unity.
    float position = u * at (row::detune) * 0.85f + pan;
    position = std::isfinite (position) ? std::clamp (position, -1.0f, 1.0f) : 0.0f;
    call.leftFactor = std::sqrt ((1.0f - position) * 0.5f) * 1.4142f;
    call.rightFactor = std::sqrt ((1.0f + position) * 0.5f) * 1.4142f;

    // SPREAD sends OSC 1 and WAVE 3 mostly left, OSC 2 and WAVE 4 mostly right.
    call.spreadWeight = 1.0f - 0.75f * at (row::spread);

    const int combLength = (int) std::min (voice.combL.size(), voice.combR.size());
    if (voice.combWrite < 0 || voice.combWrite >= combLength)
        voice.combWrite = 0;   // the lines were sized anew for another rate
    call.filter = makeFilterSetup (values, voice.note, basePitch, voice.env1Level, velocityScale, voice.slopCutoff,
                                   rate, combLength);
    call.outputScale = call.filter.outputGain * velocityScale * voiceGain;
}

void renderSources (Engine::Voice& voice, const VoiceCall& call, VoiceSamples& samples, int n) noexcept
{
    float* const left = samples.left;
    float* const right = samples.right;

    // The two analog oscillators. OSC 2 restarts at the exact sub-sample point of OSC 1's wrap
    // when SYNC is on: OSC 1 notes that point for every sample (−1: no wrap).
    alignas (16) float a1[VoiceCall::maxRun], a2[VoiceCall::maxRun];
    alignas (16) double wrapAt[VoiceCall::maxRun];
    const double inc1 = call.increment[0], inc2 = call.increment[1];
    const bool sync = call.sync;

    double p1 = voice.phase[0];
    analog::analogRun ([&] (int i)
                       {
                           p1 += inc1;
                           const bool wrapped = p1 >= 1.0;
                           if (sync)
                               wrapAt[i] = wrapped ? (p1 - 1.0) / std::max (inc1, 1.0e-9) : -1.0;
                           if (wrapped)
                               p1 -= 1.0;
                           return p1;
                       },
                       inc1, call.wave[0], call.pulseWidth[0], call.level[0], a1, n);
    voice.phase[0] = p1;

    double p2 = voice.phase[1];
    analog::analogRun ([&] (int i)
                       {
                           p2 += inc2;
                           if (sync && wrapAt[i] >= 0.0)
                               p2 = wrapAt[i] * inc2;
                           if (p2 >= 1.0)
                               p2 -= std::floor (p2);
                           return p2;
                       },
                       inc2, call.wave[1], call.pulseWidth[1], call.level[1], a2, n);
    voice.phase[1] = p2;

    // The SPREAD mix into the two filter inputs. At SPREAD 0 both filters hear the same mix;
    // at SPREAD 1 the left one hears mostly OSC 1 and WAVE 3, the right one mostly OSC 2 and
    // WAVE 4. The terms of the WAVES and the noise are only added when they sound (adding a
    // zero changes nothing).
    const float w = call.spreadWeight;
    inFours (n, [&]<typename T> (int i)
    {
        const T o1 = get<T> (a1 + i), o2 = get<T> (a2 + i);
        put (left + i, o1 + T (w) * o2);
        put (right + i, T (w) * o1 + o2);
    });

    if (call.wavesOn)
    {
        alignas (16) float a3[VoiceCall::maxRun], a4[VoiceCall::maxRun];
        const double inc3 = call.increment[2], inc4 = call.increment[3];
        const float level3 = call.level[2], level4 = call.level[3], ring = call.ring;
        double p3 = voice.phase[2], p4 = voice.phase[3];
        for (int i = 0; i < n; ++i)
        {
            p3 += inc3;
            if (p3 >= 1.0)
                p3 -= 1.0;
            p4 += inc4;
            if (p4 >= 1.0)
                p4 -= 1.0;

            float w3 = readTable (call.tables[0], p3);
            const float w4 = readTable (call.tables[1], p4);
            if (ring > 0.0f)
                w3 = w3 + (1.4f * w3 * w4 - w3) * ring;   // WAVE 3 crossfades into the ring product
            a3[i] = w3 * level3;
            a4[i] = w4 * level4;
        }
        voice.phase[2] = p3;
        voice.phase[3] = p4;
        inFours (n, [&]<typename T> (int i)
        {
            const T w3 = get<T> (a3 + i), w4 = get<T> (a4 + i);
            put (left + i, get<T> (left + i) + w3 + T (w) * w4);
            put (right + i, get<T> (right + i) + T (w) * w3 + w4);
        });
    }

    if (call.noise > 0.0f)
    {
        float state = voice.noiseState;
        for (int i = 0; i < n; ++i)
        {
            const float r = voice.rng.nextFloat() * 2.0f - 1.0f;
            state += (r - state) * 0.35f;
            const float noiseSample = state * call.noise * 1.4f;
            left[i] += noiseSample;
            right[i] += noiseSample;
        }
        voice.noiseState = state;
    }

    // ENV 1 and ENV 3 only need their levels at the end (ENV 1 sets the filter once per call,
    // ENV 3 is read by the block road); ENV 2 drives the amplifier sample by sample.
    runEnvelopes (voice, call.envelopes, samples.envelope, n);

    combRun (voice, call.filter, left, right, n);
}

void addVoiceOutput (const VoiceCall& call, const VoiceSamples& samples, float* mixL, float* mixR, int n) noexcept
{
    const float scale = call.outputScale, leftFactor = call.leftFactor, rightFactor = call.rightFactor;
    inFours (n, [&]<typename T> (int i)
    {
        const T amplitude = get<T> (samples.envelope + i) * T (scale);
        put (mixL + i, get<T> (mixL + i) + get<T> (samples.left + i) * amplitude * T (leftFactor));
        put (mixR + i, get<T> (mixR + i) + get<T> (samples.right + i) * amplitude * T (rightFactor));
    });
}

void Engine::renderVoice (Voice& voice, const ParamSet& values, const float* pitchOffsets, float gain, float pan,
                          int n) noexcept
{
    VoiceCall call;
    startVoiceCall (call, *this, voice, values, pitchOffsets, gain, pan, n);

    VoiceSamples samples;
    for (int done = 0; done < call.count; done += VoiceCall::maxRun)
    {
        const int length = std::min (call.count - done, VoiceCall::maxRun);
        renderSources (voice, call, samples, length);

        FilterLanes filters;
        filters.add (voice, call.filter, samples.left, samples.right);
        filters.run (length);

        addVoiceOutput (call, samples, mixL.data() + done, mixR.data() + done, length);
    }

    endVoiceCall (voice);
}
} // namespace vuro::torvella
