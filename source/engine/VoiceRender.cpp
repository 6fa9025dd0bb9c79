#include "engine/Engine.h"

#include "engine/VoiceFilter.h"
#include "engine/WaveTables.h"

#include <algorithm>
#include <cmath>

// One voice of THE TORVELLA for one slice at the internal rate: oscillators, noise, envelopes,
// the comb and filters, the amplifier and the pan. Everything that depends on the parameter
// set is worked out once per call; per sample only phases, envelopes, noise and filters move.
namespace vuro::torvella
{
namespace
{
constexpr int rowOsc1 = 289;     // pitch, fine, wave, pulse width, level; OSC 2 follows at 294
constexpr int rowOsc2 = 294;
constexpr int rowSync = 299;
constexpr int rowSlop = 300;
constexpr int rowNoise = 301;
constexpr int rowWavesOn = 302;
constexpr int rowWave3 = 303;    // pitch, fine, table, scan, level; WAVE 4 follows at 308
constexpr int rowWave4 = 308;
constexpr int rowRing = 313;
constexpr int rowVelocity = 322;
constexpr int rowEnv1 = 332;     // attack, decay, sustain, release
constexpr int rowEnv2 = 336;
constexpr int rowEnv3 = 341;
constexpr int rowDetune = 349;
constexpr int rowGlide = 350;
constexpr int rowBendRange = 351;
constexpr int rowSpread = 374;

/** The PolyBLEP residual: the difference between a band-limited step and the naive one, in
    the sample on either side of a discontinuity at phase 0 (dt the increment). */
inline double blep (double x, double dt) noexcept
{
    if (x < dt)
    {
        const double y = x / dt;
        return 2.0 * y - y * y - 1.0;
    }
    if (x > 1.0 - dt)
    {
        const double y = (x - 1.0) / dt;
        return y * y + 2.0 * y + 1.0;
    }
    return 0.0;
}

inline float analogSample (double t, double dt, float wave, float pw) noexcept
{
    const double saw = (2.0 * t - 1.0) - blep (t, dt);
    if (wave <= 0.001f)
        return (float) saw;

    const double triangle = 4.0 * std::abs (t - 0.5) - 1.0;
    if (wave < 1.0f)
        return (float) (saw + (triangle - saw) * (double) wave);

    const double width = (double) pw;
    double e = t - width;
    if (e < 0.0)
        e += 1.0;
    const double square = t < width ? 1.0 : -1.0;
    const double pulse = square + blep (t, dt) - blep (e, dt) - (2.0 * width - 1.0);   // free of DC
    if (wave < 2.0f)
        return (float) (triangle + (pulse - triangle) * (double) (wave - 1.0f));

    const double mix = (double) std::min (wave - 2.0f, 1.0f);
    return (float) (pulse + (0.62 * (saw + pulse) - pulse) * mix);
}

/** The step factors of one envelope: each stage moves a fixed fraction of the way to its goal
    per sample. */
struct EnvelopeRates
{
    float attack = 1.0f, decay = 1.0f, release = 1.0f;
    float sustain = 0.0f;
};

float stepFactor (double seconds, double rate) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (seconds * rate)));
}

EnvelopeRates envelopeRates (const ParamSet& values, int firstRow, double rate) noexcept
{
    const float attackMs = values[(size_t) firstRow];
    const float decayMs = values[(size_t) firstRow + 1];
    const float releaseMs = values[(size_t) firstRow + 3];

    // The attack aims at 1.6 and stops at 1, which it reaches after ln (1.6 / 0.6) ≈ 0.98 time
    // constants: the set time is the rise from 0 to full. Decay and release come within e⁻⁶
    // of their goal in the set time.
    const double attackDivisor = (double) 0.98f;
    const double attack = (attackMs > 0.05f ? (double) attackMs : 0.05) * 0.001 / attackDivisor;
    const double decay = (decayMs > 0.05f ? (double) decayMs : 0.05) * 0.001 / 6.0;
    const double release = (releaseMs > 0.05f ? (double) releaseMs : 0.05) * 0.001 / 6.0;

    EnvelopeRates rates;
    rates.attack = stepFactor (attack, rate);
    rates.decay = stepFactor (decay, rate);
    rates.release = stepFactor (release, rate);
    rates.sustain = values[(size_t) firstRow + 2];
    return rates;
}

inline void stepEnvelope (int& stage, float& level, const EnvelopeRates& rates) noexcept
{
    switch (stage)
    {
        case Engine::attack:
            level += (1.6f - level) * rates.attack;
            if (level >= 1.0f)
            {
                level = 1.0f;
                stage = Engine::decay;
            }
            break;

        case Engine::decay:
            level += (rates.sustain - level) * rates.decay;
            if (std::abs (level - rates.sustain) < 0.0001f)
                stage = Engine::sustainStage;
            break;

        case Engine::sustainStage:
            level += (rates.sustain - level) * rates.decay;   // a moved SUSTAIN is followed at the decay rate
            break;

        case Engine::release:
            level += (0.0f - level) * rates.release;
            if (level < 0.00001f)
            {
                level = 0.0f;
                stage = Engine::idle;
            }
            break;

        default:
            level = 0.0f;
            break;
    }
}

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

/** One WAVE oscillator for a call: the two neighbouring frames it reads and how far between
    them it sits. */
struct WaveSource
{
    const float* frameA = nullptr;
    const float* frameB = nullptr;
    float frameFraction = 0.0f;

    float read (double phase) const noexcept
    {
        const double x = phase * (double) Tables::cycleLength;
        int j = (int) x;
        j = j < 0 ? 0 : (j > Tables::cycleLength - 1 ? Tables::cycleLength - 1 : j);
        const float fr = (float) (x - (double) j);
        const float a = frameA[j] + (frameA[j + 1] - frameA[j]) * fr;
        const float b = frameB[j] + (frameB[j + 1] - frameB[j]) * fr;
        return a + (b - a) * frameFraction;
    }
};

WaveSource waveSource (const Tables& waveTables, const ParamSet& values, int firstRow, float hz, double rate) noexcept
{
    const float tableValue = values[(size_t) firstRow + 2];
    const int table = tableValue >= 0.0f ? (tableValue < (float) Tables::numTables ? (int) tableValue : Tables::numTables - 1) : 0;

    float s = values[(size_t) firstRow + 3] * 7.0f;
    s = s > 0.0f ? (s < 7.0f ? s : 7.0f) : 0.0f;   // a negative product (or NaN) gives frame 0
    const int frame = std::min ((int) s, 6);         // SCAN 1 plays frame 7 whole

    const int level = std::isfinite (hz) ? tableLevel (hz, rate) : 10;

    WaveSource source;
    source.frameA = waveTables.cycle (table, frame, level);
    source.frameB = waveTables.cycle (table, frame + 1, level);
    source.frameFraction = s - (float) frame;
    return source;
}
} // namespace

float Engine::analog (double phase, double increment, float wave, float pw) noexcept
{
    return analogSample (phase, increment, wave, pw);
}

void Engine::renderVoice (Voice& voice, const ParamSet& values, const float* pitchOffsets, float gain, float pan,
                          int n) noexcept
{
    const auto row = [&values] (int index) { return values[(size_t) index]; };
    const auto& waveTables = tables();
    const double rate = internalRate;
    const int count = std::max (0, std::min (n, (int) std::min (mixL.size(), mixR.size())));
    constexpr float noOffsets[4] {};
    const float* offsets = pitchOffsets != nullptr ? pitchOffsets : noOffsets;

    const int groupSize = std::max (1, voice.groupSize);
    const float u = unisonPosition (voice.index, groupSize);

    // Glide: a one-pole approach to the note with a time constant of a third of GLIDE, stepped
    // once per call.
    const float glide = row (rowGlide);
    if (glide >= 0.5f)
    {
        const float m = std::exp ((float) count / (glide * -0.001f * (float) rate / 3.0f));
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

    const float slop = row (rowSlop);
    const float basePitch = voice.pitch + bend * row (rowBendRange) + 0.32f * u * row (rowDetune)
                            + 0.06f * slop * voice.slopPitch;

    float hz[4] {};
    const double inc1 = increment (basePitch + row (rowOsc1) + row (rowOsc1 + 1) + voice.drift[0] * slop + offsets[0],
                                   hz[0], rate);
    const double inc2 = increment (basePitch + row (rowOsc2) + row (rowOsc2 + 1) + voice.drift[1] * slop + offsets[1],
                                   hz[1], rate);
    const double inc3 = increment (basePitch + row (rowWave3) + row (rowWave3 + 1) + 0.3f * voice.drift[2] * slop
                                       + offsets[2],
                                   hz[2], rate);
    const double inc4 = increment (basePitch + row (rowWave4) + row (rowWave4 + 1) + 0.3f * voice.drift[3] * slop
                                       + offsets[3],
                                   hz[3], rate);

    const float wave1 = row (rowOsc1 + 2), pw1 = row (rowOsc1 + 3), level1 = row (rowOsc1 + 4);
    const float wave2 = row (rowOsc2 + 2), pw2 = row (rowOsc2 + 3), level2 = row (rowOsc2 + 4);
    const bool sync = row (rowSync) > 0.5f;

    const bool wavesOn = row (rowWavesOn) > 0.5f;
    const float level3 = wavesOn ? row (rowWave3 + 4) : 0.0f;
    const float level4 = wavesOn ? row (rowWave4 + 4) : 0.0f;
    const float ring = wavesOn ? row (rowRing) : 0.0f;
    WaveSource wave3, wave4;
    if (wavesOn)
    {
        wave3 = waveSource (waveTables, values, rowWave3, hz[2], rate);
        wave4 = waveSource (waveTables, values, rowWave4, hz[3], rate);
    }

    const float noise = row (rowNoise);

    const auto env1 = envelopeRates (values, rowEnv1, rate);
    const auto env2 = envelopeRates (values, rowEnv2, rate);
    const auto env3 = envelopeRates (values, rowEnv3, rate);

    const float velocityScale = 1.0f - (1.0f - voice.velocity) * row (rowVelocity);
    const int mode = readVoiceMode (values);
    const float polyTrim = mode >= poly2 && mode <= poly32 ? 0.5f : 1.0f;
    const float voiceGain = 0.5f / std::sqrt ((float) groupSize) * gain * polyTrim;

    // Equal-power pan; at the centre both sides come out at unity.
    float position = u * row (rowDetune) * 0.85f + pan;
    position = std::isfinite (position) ? std::clamp (position, -1.0f, 1.0f) : 0.0f;
    const float leftFactor = std::sqrt ((1.0f - position) * 0.5f) * 1.4142f;
    const float rightFactor = std::sqrt ((1.0f + position) * 0.5f) * 1.4142f;

    // SPREAD sends OSC 1 and WAVE 3 mostly left, OSC 2 and WAVE 4 mostly right.
    const float spreadWeight = 1.0f - 0.75f * row (rowSpread);

    const int combLength = (int) std::min (voice.combL.size(), voice.combR.size());
    if (voice.combWrite < 0 || voice.combWrite >= combLength)
        voice.combWrite = 0;   // the lines were sized anew for another rate
    const auto filter = makeFilterSetup (values, voice.note, basePitch, voice.env1Level, velocityScale,
                                         voice.slopCutoff, rate, combLength);
    const float outputScale = filter.outputGain * velocityScale * voiceGain;

    double phase1 = voice.phase[0], phase2 = voice.phase[1];
    float* outL = mixL.data();
    float* outR = mixR.data();

    for (int i = 0; i < count; ++i)
    {
        phase1 += inc1;
        const bool wrapped = phase1 >= 1.0;
        const double sinceWrap = wrapped ? (phase1 - 1.0) / std::max (inc1, 1.0e-9) : 0.0;

        phase2 += inc2;
        if (sync && wrapped)
            phase2 = sinceWrap * inc2;   // restarts at the exact sub-sample point of OSC 1's wrap

        if (wrapped)
            phase1 -= 1.0;
        if (phase2 >= 1.0)
            phase2 -= std::floor (phase2);

        const float o1 = analogSample (phase1, inc1, wave1, pw1);
        const float o2 = analogSample (phase2, inc2, wave2, pw2);

        float w3 = 0.0f, w4 = 0.0f;
        if (wavesOn)
        {
            voice.phase[2] += inc3;
            if (voice.phase[2] >= 1.0)
                voice.phase[2] -= 1.0;
            voice.phase[3] += inc4;
            if (voice.phase[3] >= 1.0)
                voice.phase[3] -= 1.0;

            w3 = wave3.read (voice.phase[2]);
            w4 = wave4.read (voice.phase[3]);
            if (ring > 0.0f)
                w3 = w3 + (1.4f * w3 * w4 - w3) * ring;   // WAVE 3 crossfades into the ring product
        }

        float noiseSample = 0.0f;
        if (noise > 0.0f)
        {
            const float r = voice.rng.nextFloat() * 2.0f - 1.0f;
            voice.noiseState += (r - voice.noiseState) * 0.35f;
            noiseSample = voice.noiseState * noise * 1.4f;
        }

        stepEnvelope (voice.env1Stage, voice.env1Level, env1);
        stepEnvelope (voice.env2Stage, voice.env2Level, env2);
        stepEnvelope (voice.env3Stage, voice.env3Level, env3);

        const float a1 = o1 * level1, a2 = o2 * level2, a3 = w3 * level3, a4 = w4 * level4;
        float left = a1 + spreadWeight * a2 + a3 + spreadWeight * a4 + noiseSample;
        float right = spreadWeight * a1 + a2 + spreadWeight * a3 + a4 + noiseSample;

        filterVoiceSample (voice, filter, left, right);

        const float amplitude = voice.env2Level * outputScale;
        outL[i] += left * amplitude * leftFactor;
        outR[i] += right * amplitude * rightFactor;
    }

    voice.phase[0] = phase1;
    voice.phase[1] = phase2;

    if (! voice.gate && voice.env2Stage == idle)
        voice.active = false;
}
} // namespace vuro::torvella
