#include "engine/VoiceCall.h"

#include "dsp/Float4.h"
#include "dsp/SignalGuards.h"
#include "dsp/WaveTables.h"
#include "engine/AnalogOscillator.h"
#include "engine/OscillatorLanes.h"
#include "params/MainRows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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

/** Works an envelope's step factors out again into the engine's memo, with the times and the
    rate they are for: seldom, and out of line, so that the usual look into the memo stays
    small. */
[[gnu::noinline]] void rememberEnvelope (Engine::EnvelopeMemo& memo, int envelope, float attackMs, float decayMs,
                                        float releaseMs, double rate) noexcept
{
    const auto worked = envelopeFactors (attackMs, decayMs, releaseMs, rate);
    float* const times = memo.times[envelope];
    float* const factors = memo.factors[envelope];
    times[0] = attackMs;
    times[1] = decayMs;
    times[2] = releaseMs;
    factors[0] = worked.attack;
    factors[1] = worked.decay;
    factors[2] = worked.release;
    memo.rate[envelope] = rate;
}

/** An envelope's step factors, from the engine's memo when its times and the rate are those
    it last saw (the factors are a pure function of them). */
[[gnu::always_inline]] inline EnvelopeRates envelopeRates (Engine::EnvelopeMemo& memo, int envelope,
                                                           const ParamSet& values, int firstRow, double rate) noexcept
{
    const float attackMs = values[(size_t) firstRow];
    const float decayMs = values[(size_t) firstRow + 1];
    const float releaseMs = values[(size_t) firstRow + 3];

    const float* const times = memo.times[envelope];
    if (! (memo.rate[envelope] == rate && times[0] == attackMs && times[1] == decayMs && times[2] == releaseMs))
        rememberEnvelope (memo, envelope, attackMs, decayMs, releaseMs, rate);

    const float* const factors = memo.factors[envelope];
    EnvelopeRates rates;
    rates.attack = factors[0];
    rates.decay = factors[1];
    rates.release = factors[2];
    rates.sustain = values[(size_t) firstRow + 2];
    return rates;
}

/** A voice's WAVE 3 (crossfading into the ring product) and WAVE 4, each times its level, into
    `w3` and `w4`, a sample every `stride` floats; the phases move on. */
void wavesOf (Engine::Voice& v, const VoiceCall& c, float* w3, float* w4, int stride, int n) noexcept
{
    const double inc3 = c.increment[2], inc4 = c.increment[3];
    const float level3 = c.level[2], level4 = c.level[3], ring = c.ring;
    double p3 = v.phase[2], p4 = v.phase[3];
    for (int i = 0; i < n; ++i)
    {
        p3 += inc3;
        if (p3 >= 1.0)
            p3 -= 1.0;
        p4 += inc4;
        if (p4 >= 1.0)
            p4 -= 1.0;

        float a3 = readTable (c.tables[0], p3);
        const float a4 = readTable (c.tables[1], p4);
        if (ring > 0.0f)
            a3 = a3 + (1.4f * a3 * a4 - a3) * ring;   // WAVE 3 crossfades into the ring product
        w3[i * stride] = a3 * level3;
        w4[i * stride] = a4 * level4;
    }
    v.phase[2] = p3;
    v.phase[3] = p4;
}

/** A voice's NOISE added into both filter inputs, a sample every `stride` floats. */
void noiseOf (Engine::Voice& v, const VoiceCall& c, float* left, float* right, int stride, int n) noexcept
{
    if (! (c.noise > 0.0f))
        return;

    float state = v.noiseState;
    for (int i = 0; i < n; ++i)
    {
        const float r = v.rng.nextFloat() * 2.0f - 1.0f;
        state += (r - state) * 0.35f;
        const float noiseSample = state * c.noise * 1.4f;
        left[i * stride] += noiseSample;
        right[i * stride] += noiseSample;
    }
    v.noiseState = state;
}

/** Where the voice's filter ends this call. In a slice of a glide it moves the slice's share
    of the way from where it stood (the voice's `filterHeard`) to the call's settings, which
    `call` then holds, and follows the glide's curve there sample by sample, so that new
    settings never jump. A voice that has not sounded yet, or whose filter changes design,
    does not glide. */
void glideFilter (VoiceCall& call, const Engine::Voice& voice, const Engine::FilterGlide& glide) noexcept
{
    const auto& heard = voice.filterHeard;
    auto& f = call.filter;

    const float share = glide.share;
    const bool glides = share > 0.0f && heard.valid && heard.fourPole == f.fourPole;
    call.glide = glides ? glide.weights : nullptr;
    if (! glides || share >= 1.0f)
        return;

    const auto toward = [share] (float from, float to) { return from + (to - from) * share; };
    for (int ch = 0; ch < 2; ++ch)
    {
        f.g[ch] = toward (heard.g[ch], f.g[ch]);
        f.ladderFeedback[ch] = toward (heard.feedback[ch], f.ladderFeedback[ch]);
    }
    f.svfDamping = toward (heard.damping, f.svfDamping);
    f.driveGain = toward (heard.drive, f.driveGain);
    for (int ch = 0; ch < 2; ++ch)
        f.svfDivisor[ch] = 1.0f + f.g[ch] * (f.g[ch] + f.svfDamping);
    call.outputScale = toward (heard.outputScale, call.outputScale);
}

/** The voice keeps where its filter ended the call, for the next one to glide from. */
void rememberFilter (Engine::Voice& voice, const VoiceCall& call) noexcept
{
    auto& heard = voice.filterHeard;
    const auto& f = call.filter;
    heard.valid = true;
    heard.fourPole = f.fourPole;
    for (int ch = 0; ch < 2; ++ch)
    {
        heard.g[ch] = f.g[ch];
        heard.feedback[ch] = f.ladderFeedback[ch];
    }
    heard.damping = f.svfDamping;
    heard.drive = f.driveGain;
    heard.outputScale = call.outputScale;
}

/** The output scale's glide, carried by ENV 2 (which the amplifier multiplies by the scale
    the slice ends on): a gliding voice's ENV 2, a sample every `stride` floats, times where
    the scale stands over where it ends. */
void glideOutput (float* env2, int stride, const Engine::Voice& voice, const VoiceCall& c, int n) noexcept
{
    const float start = voice.filterHeard.outputScale / c.outputScale;
    if (c.glide == nullptr || start == 1.0f || ! std::isfinite (start))
        return;

    for (int i = 0; i < n; ++i)
        env2[i * stride] *= start + (1.0f - start) * c.glide[i];
}
} // namespace

float Engine::analog (double phase, double increment, float wave, float pw) noexcept
{
    return analog::analogSample (phase, increment, wave, pw);
}

SharedCall shareCall (Engine& engine, const ParamSet& values) noexcept
{
    const double rate = engine.internalRate;
    SharedCall shared;
    shared.envelopes[0] = envelopeRates (engine.envelopeMemo, 0, values, row::env1Attack, rate);
    shared.envelopes[1] = envelopeRates (engine.envelopeMemo, 1, values, row::env2Attack, rate);
    shared.envelopes[2] = envelopeRates (engine.envelopeMemo, 2, values, row::env3Attack, rate);
    shared.polyTrim = Engine::isPoly (Engine::readVoiceMode (values)) ? 0.5f : 1.0f;
    shared.filter = shareFilter (values);
    return shared;
}

const SharedCall& renewSharedCall (Engine& engine, const ParamSet& values) noexcept
{
    auto& kept = *engine.keptSharedCall;
    kept.call = shareCall (engine, values);
    kept.call.generation = ++kept.generations;
    kept.valuesCount = engine.valuesCount;
    kept.rate = engine.internalRate;
    kept.valid = true;
    return kept.call;
}

void startVoiceCall (VoiceCall& call, const SharedCall& shared, Engine& engine, Engine::Voice& voice,
                     const ParamSet& values, const float* pitchOffsets, float gain, float pan, int n) noexcept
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
    auto& kept = voice.kept;
    const float pitch[2] { basePitch + at (row::osc1Pitch) + at (row::osc1Fine) + voice.drift[0] * slop + offsets[0],
                           basePitch + at (row::osc2Pitch) + at (row::osc2Fine) + voice.drift[1] * slop + offsets[1] };
    for (int k = 0; k < 2; ++k)
    {
        if (! (sameBits (pitch[k], kept.pitch[k]) && kept.incrementRate == rate))
        {
            kept.increment[k] = increment (pitch[k], kept.hz[k], rate);
            kept.pitch[k] = pitch[k];
        }
        call.increment[k] = kept.increment[k];
        hz[k] = kept.hz[k];
    }
    kept.incrementRate = rate;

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

    // A kept shared part outlives the slice's calls: its factors are read where they stand.
    call.keptEnvelopes = shared.generation != 0 ? &shared.envelopes : nullptr;
    if (shared.generation == 0)
        for (int k = 0; k < 3; ++k)
            call.ownEnvelopes[k] = shared.envelopes[k];

    const float velocityScale = 1.0f - (1.0f - voice.velocity) * at (row::velocity);
    const float voiceGain = 0.5f / std::sqrt ((float) groupSize) * gain * shared.polyTrim;

    // Equal-power pan; at the centre both sides come out at unity.
    float position = u * at (row::detune) * 0.85f + pan;
    position = std::isfinite (position) ? std::clamp (position, -1.0f, 1.0f) : 0.0f;
    if (! sameBits (position, kept.position))
    {
        kept.leftFactor = std::sqrt ((1.0f - position) * 0.5f) * 1.4142f;
        kept.rightFactor = std::sqrt ((1.0f + position) * 0.5f) * 1.4142f;
        kept.position = position;
    }
    call.leftFactor = kept.leftFactor;
    call.rightFactor = kept.rightFactor;

    // SPREAD sends OSC 1 and WAVE 3 mostly left, OSC 2 and WAVE 4 mostly right.
    call.spreadWeight = 1.0f - 0.75f * at (row::spread);

    const int combLength = (int) std::min (voice.combL.size(), voice.combR.size());
    if (voice.combWrite < 0 || voice.combWrite >= combLength)
        voice.combWrite = 0;   // the lines were sized anew for another rate
    const bool sameFilter = shared.generation != 0 && kept.sharedGeneration == shared.generation && kept.note == voice.note
                            && sameBits (kept.basePitch, basePitch) && sameBits (kept.env1Level, voice.env1Level)
                            && sameBits (kept.velocityScale, velocityScale) && sameBits (kept.slopCutoff, voice.slopCutoff)
                            && kept.filterRate == rate && kept.combLength == combLength;
    if (! sameFilter)
    {
        setUpFilter (kept.filter, shared.filter, voice.note, basePitch, voice.env1Level, velocityScale, voice.slopCutoff,
                     rate, combLength, &voice.filterMemo);
        kept.sharedGeneration = shared.generation;
        kept.note = voice.note, kept.combLength = combLength, kept.filterRate = rate;
        kept.basePitch = basePitch, kept.env1Level = voice.env1Level;
        kept.velocityScale = velocityScale, kept.slopCutoff = voice.slopCutoff;
    }
    call.filter = kept.filter;
    call.outputScale = call.filter.outputGain * velocityScale * voiceGain;
    glideFilter (call, voice, engine.filterGlide);
}

int VoiceQuad::road (const VoiceCall& call) noexcept
{
    // Per analog oscillator its morph and whether it is silent (3 bits), then SYNC, WAVES and
    // the filter design.
    const auto oscillator = [&call] (int k)
    {
        return (int) analog::morphOf (call.wave[k]) | (analog::isSilent (call.wave[k], call.pulseWidth[k], call.level[k]) ? 4 : 0);
    };
    return oscillator (0) | oscillator (1) << 3 | (call.sync ? 1 << 6 : 0) | (call.wavesOn ? 1 << 7 : 0)
           | (call.filter.fourPole ? 1 << 8 : 0);
}

bool VoiceQuad::sameRoadInputs (const VoiceCall& a, const VoiceCall& b) noexcept
{
    bool same = a.sync == b.sync && a.wavesOn == b.wavesOn && a.filter.fourPole == b.filter.fourPole;
    for (int k = 0; k < 2; ++k)
        same = same && sameBits (a.wave[k], b.wave[k]) && sameBits (a.pulseWidth[k], b.pulseWidth[k])
               && sameBits (a.level[k], b.level[k]);
    return same;
}

void VoiceQuad::add (Engine::Voice& v, const VoiceCall& c, VoiceOutput& output) noexcept
{
    if (voices >= numLanes)
        return;
    voice[voices] = &v;
    call[voices] = &c;
    out[voices] = &output;
    ++voices;
}

void VoiceQuad::oscillators (LaneRun& left, LaneRun& right, int n) noexcept
{
    // The SPREAD mix into the two filter inputs. At SPREAD 0 both filters hear the same mix;
    // at SPREAD 1 the left one hears mostly OSC 1 and WAVE 3, the right one mostly OSC 2 and
    // WAVE 4.
    OscillatorPair pair;
    pair.takeUp (voice, call, voices);
    pair.run (left, right, n);
    pair.handBack (voice, voices);
}

void VoiceQuad::waves (LaneRun& left, LaneRun& right, int n) noexcept
{
    // The terms of the WAVES are only added when they sound (adding a zero changes nothing).
    if (! call[0]->wavesOn)
        return;

    LaneRun a3, a4;
    alignas (16) float weight[numLanes] {};
    for (int l = 0; l < numLanes; ++l)
    {
        if (l >= voices)
        {
            for (int i = 0; i < n; ++i)
                a3.at[i][l] = a4.at[i][l] = 0.0f;
            continue;
        }
        weight[l] = call[l]->spreadWeight;
        wavesOf (*voice[l], *call[l], a3.lane (l), a4.lane (l), LaneRun::stride, n);
    }

    const Float4 w = Float4::load (weight);
    for (int i = 0; i < n; ++i)
    {
        const Float4 w3 = a3.load (i), w4 = a4.load (i);
        left.store (i, left.load (i) + w3 + w * w4);
        right.store (i, right.load (i) + w * w3 + w4);
    }
}

void VoiceQuad::noise (LaneRun& left, LaneRun& right, int n) noexcept
{
    for (int l = 0; l < voices; ++l)
        if (call[l]->noise > 0.0f)   // a silent NOISE adds nothing
            noiseOf (*voice[l], *call[l], left.lane (l), right.lane (l), LaneRun::stride, n);
}

VURO_ALSO_AVX void VoiceQuad::output (const LaneRun& left, const LaneRun& right, const LaneRun& env2, int n) noexcept
{
    alignas (16) float scale[numLanes] {}, leftFactor[numLanes] {}, rightFactor[numLanes] {};
    for (int l = 0; l < voices; ++l)
    {
        scale[l] = call[l]->outputScale;
        leftFactor[l] = call[l]->leftFactor;
        rightFactor[l] = call[l]->rightFactor;
    }
    const Float4 s = Float4::load (scale), lf = Float4::load (leftFactor), rf = Float4::load (rightFactor);

    // What the mix holds at sample i of a side: +0 where it holds nothing yet.
    const auto mixAt = [this] (int side, int i) { return mixFresh ? Float4() : Float4::loadUnaligned (mix[side] + i); };

    // Four samples at a time are turned around into each voice's own run; the rest one by one.
    VoiceOutput spare;
    float* const outL[numLanes] { voices > 0 ? out[0]->left : spare.left, voices > 1 ? out[1]->left : spare.left,
                                  voices > 2 ? out[2]->left : spare.left, voices > 3 ? out[3]->left : spare.left };
    float* const outR[numLanes] { voices > 0 ? out[0]->right : spare.right, voices > 1 ? out[1]->right : spare.right,
                                  voices > 2 ? out[2]->right : spare.right, voices > 3 ? out[3]->right : spare.right };
    const auto sampleAt = [&] (int i, Float4& l, Float4& r)
    {
        const Float4 amplitude = env2.load (i) * s;
        l = left.load (i) * amplitude * lf;
        r = right.load (i) * amplitude * rf;
    };

    const int whole = n & ~3;
    for (int i = 0; i < whole; i += 4)
    {
        Float4 l[4], r[4];
        #pragma GCC unroll 4
        for (int j = 0; j < 4; ++j)
            sampleAt (i + j, l[j], r[j]);
        if (mix[0] != nullptr && voices <= 2)
        {
            // One or two voices into the mix: only their two columns are turned around.
            Float4 l0, l1, r0, r1;
            firstColumns (l[0], l[1], l[2], l[3], l0, l1);
            firstColumns (r[0], r[1], r[2], r[3], r0, r1);
            Float4 ml = mixAt (0, i) + l0, mr = mixAt (1, i) + r0;
            if (voices == 2)
                ml = ml + l1, mr = mr + r1;
            ml.storeUnaligned (mix[0] + i);
            mr.storeUnaligned (mix[1] + i);
            continue;
        }
        transpose (l[0], l[1], l[2], l[3]);
        transpose (r[0], r[1], r[2], r[3]);
        if (mix[0] != nullptr)
        {
            // Only the lanes with a voice are added: a silent lane's zero could turn a −0 of
            // the mix into +0.
            Float4 ml = mixAt (0, i), mr = mixAt (1, i);
            if (voices == numLanes)
            {
                ml = ml + l[0] + l[1] + l[2] + l[3];
                mr = mr + r[0] + r[1] + r[2] + r[3];
            }
            else
            {
                for (int k = 0; k < voices; ++k)
                    ml = ml + l[k], mr = mr + r[k];
            }
            ml.storeUnaligned (mix[0] + i);
            mr.storeUnaligned (mix[1] + i);
            continue;
        }
        #pragma GCC unroll 4
        for (int k = 0; k < numLanes; ++k)
        {
            l[k].storeUnaligned (outL[k] + i);
            r[k].storeUnaligned (outR[k] + i);
        }
    }
    for (int i = whole; i < n; ++i)
    {
        Float4 l, r;
        sampleAt (i, l, r);
        alignas (16) float ls[numLanes], rs[numLanes];
        l.store (ls);
        r.store (rs);
        if (mix[0] != nullptr)
        {
            float ml = mixFresh ? 0.0f : mix[0][i], mr = mixFresh ? 0.0f : mix[1][i];
            for (int k = 0; k < voices; ++k)
                ml = ml + ls[k], mr = mr + rs[k];
            mix[0][i] = ml, mix[1][i] = mr;
            continue;
        }
        for (int k = 0; k < numLanes; ++k)
        {
            outL[k][i] = ls[k];
            outR[k][i] = rs[k];
        }
    }
}

void addOutput (const VoiceOutput& output, float* mixL, float* mixR, int n) noexcept
{
    inFours (n, [&]<typename T> (int i)
    {
        put (mixL + i, get<T> (mixL + i) + get<T> (output.left + i));
        put (mixR + i, get<T> (mixR + i) + get<T> (output.right + i));
    });
}

void VoiceQuad::renderOne (int n) noexcept
{
    // A quad of one voice takes its samples one after another, four side by side where the
    // work goes sample by sample, instead of four voices side by side with three silent. Its
    // two filter inputs lie side by side as (left, right) pairs, as its filters take them.
    Engine::Voice& v = *voice[0];
    const VoiceCall& c = *call[0];
    alignas (16) float pairs[2 * VoiceCall::maxRun];
    float* const left = pairs;
    float* const right = pairs + 1;
    constexpr int stride = 2;

    OscillatorPair pair;
    pair.takeUpOne (v, c);
    pair.runOne (pairs, n);
    pair.handBack (voice, 1);

    if (c.wavesOn)
    {
        alignas (16) float w3[VoiceCall::maxRun], w4[VoiceCall::maxRun];
        wavesOf (v, c, w3, w4, 1, n);
        // Left gets WAVE 3 and then w · WAVE 4, right w · WAVE 3 and then WAVE 4: four
        // samples at a time as two pairs of each.
        const float w = c.spreadWeight;
        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const Float4 a3 = Float4::load (w3 + i), a4 = Float4::load (w4 + i);
            const Float4 weighted3 = Float4 (w) * a3, weighted4 = Float4 (w) * a4;
            float* const at = pairs + 2 * i;
            (Float4::load (at) + interleaveLow (a3, weighted3) + interleaveLow (weighted4, a4)).store (at);
            (Float4::load (at + 4) + interleaveHigh (a3, weighted3) + interleaveHigh (weighted4, a4)).store (at + 4);
        }
        for (; i < n; ++i)
        {
            left[stride * i] = left[stride * i] + w3[i] + w * w4[i];
            right[stride * i] = right[stride * i] + w * w3[i] + w4[i];
        }
    }
    noiseOf (v, c, left, right, stride, n);

    alignas (16) float env2[VoiceCall::maxRun];
    runEnvelopes (v, c.envelopes(), env2, n);

    combRun (v, c.filter, left, right, n, stride);
    QuadFilter filters;
    filters.add (v, c.filter, &v.filterHeard, c.glide);
    filters.runOne (pairs, n);
    if (filters.glides())
        glideOutput (env2, 1, v, c, n);

    // The amplifier and the pan, into the mix or the voice's output: four samples at a time,
    // two pairs, each lane as the sample by sample arithmetic below.
    const float scale = c.outputScale, leftFactor = c.leftFactor, rightFactor = c.rightFactor;
    float* const toL = mix[0] != nullptr ? mix[0] : out[0]->left;
    float* const toR = mix[0] != nullptr ? mix[1] : out[0]->right;
    const bool add = mix[0] != nullptr;
    const bool fresh = add && mixFresh;   // added to +0, as into a cleared mix
    const Float4 factors (leftFactor, rightFactor, leftFactor, rightFactor);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const Float4 amplitude = Float4::load (env2 + i) * Float4 (scale);
        const Float4 first = Float4::load (pairs + 2 * i) * lowPairs (amplitude) * factors;
        const Float4 second = Float4::load (pairs + 2 * i + 4) * highPairs (amplitude) * factors;
        const Float4 l = evenLanes (first, second), r = oddLanes (first, second);
        (add ? (fresh ? Float4() : Float4::loadUnaligned (toL + i)) + l : l).storeUnaligned (toL + i);
        (add ? (fresh ? Float4() : Float4::loadUnaligned (toR + i)) + r : r).storeUnaligned (toR + i);
    }
    for (; i < n; ++i)
    {
        const float amplitude = env2[i] * scale;
        const float l = left[stride * i] * amplitude * leftFactor;
        const float r = right[stride * i] * amplitude * rightFactor;
        toL[i] = add ? (fresh ? 0.0f : toL[i]) + l : l;
        toR[i] = add ? (fresh ? 0.0f : toR[i]) + r : r;
    }

    rememberFilter (v, c);
}

void VoiceQuad::render (int n) noexcept
{
    n = std::min (n, VoiceCall::maxRun);
    if (voices == 0 || n <= 0)
        return;
    if (voices == 1)
    {
        renderOne (n);
        return;
    }

    LaneRun left, right, env2;
    oscillators (left, right, n);
    waves (left, right, n);
    noise (left, right, n);

    // ENV 1 and ENV 3 only need their levels at the end (ENV 1 sets the filter once per call,
    // ENV 3 is read by the block road); ENV 2 drives the amplifier sample by sample.
    EnvelopeLane envelopes[numLanes];
    for (int l = 0; l < voices; ++l)
        envelopes[l] = { voice[l], call[l]->envelopes() };
    runEnvelopes (envelopes, env2, n);

    const FilterSetup* setups[numLanes] {};
    QuadFilter filters;
    for (int l = 0; l < voices; ++l)
    {
        setups[l] = &call[l]->filter;
        filters.add (*voice[l], call[l]->filter, &voice[l]->filterHeard, call[l]->glide);
    }
    combLanes (voice, setups, voices, left, right, n);
    filters.run (left, right, n);
    if (filters.glides())
        for (int l = 0; l < voices; ++l)
            glideOutput (env2.lane (l), LaneRun::stride, *voice[l], *call[l], n);

    output (left, right, env2, n);

    for (int l = 0; l < voices; ++l)
        rememberFilter (*voice[l], *call[l]);
}

void Engine::renderVoice (Voice& voice, const ParamSet& values, const float* pitchOffsets, float gain, float pan,
                          int n) noexcept
{
    VoiceCall call;
    startVoiceCall (call, shareCall (*this, values), *this, voice, values, pitchOffsets, gain, pan, n);

    VoiceOutput output;
    for (int done = 0; done < call.count; done += VoiceCall::maxRun)
    {
        const int length = std::min (call.count - done, VoiceCall::maxRun);
        VoiceQuad quad;
        quad.add (voice, call, output);
        quad.render (length);
        addOutput (output, mixL.data() + done, mixR.data() + done, length);
    }

    endVoiceCall (voice);
}
} // namespace vuro::torvella
