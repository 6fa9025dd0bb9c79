#include "dsp/Float4.h"
#include "dsp/Glide.h"
#include "dsp/MidiEvent.h"
#include "dsp/Saturation.h"
#include "params/IntegerSetting.h"
#include "params/ModuleBindings.h"
#include "params/ModuleKnobs.h"
#include "rack/AnalogWaves.h"
#include "rack/CompiledRack.h"
#include "rack/LayerEngine.h"
#include "rack/ModuleInterpreter.h"
#include "rack/Samples.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// The layer engine's block: the hand-over of compiled racks, the clock, the winds' per-block
// settings, MIDI and the arpeggiators at slice starts, every sounding voice prepared and
// rendered, the output stage, and the snapshot the editor shows.
namespace vuro::tolvane
{
namespace
{
/** The front amount of each LFO DEST (OFF, PITCH, CUTOFF, SHAPE, AMP, PAN): only the front
    cable of the chosen destination passes, weighted by this. */
constexpr float scales[kNumFrontAmounts] { 0.0f, 0.25f, 4.0f, 0.6f, 1.0f, 1.0f };

/** The DC blocker's pole: a high pass near 4 Hz at 48 kHz. */
constexpr float dcPole = 0.9995f;

/** The scope's peak falls by this each sample. */
constexpr float scopeFall = 0.9995f;

/** The wind rows bound to one role module, with the parameter each drives, in row order. */
struct BoundRows
{
    int count = 0;
    int row[kMaxModuleParams] {};
    int param[kMaxModuleParams] {};
};

constexpr std::array<BoundRows, kNumRoles> boundRowsByRole = [] {
    std::array<BoundRows, kNumRoles> table {};
    for (int k = 0; k < kRowsPerWind; ++k)
    {
        const auto& binding = kBindings[(size_t) k];
        if (binding.role < 0 || binding.role >= kNumRoles || binding.param < 0 || binding.param >= kMaxModuleParams)
            continue;

        auto& rows = table[(size_t) binding.role];
        if (rows.count < kMaxModuleParams)
        {
            rows.row[rows.count] = k;
            rows.param[rows.count] = binding.param;
            ++rows.count;
        }
    }
    return table;
}();

/** The front rows that set how loud a module makes the sound (OSC LEVEL, NOISE LEVEL, and LFO
    AMOUNT, which sets how deep the LFO moves a level or a pan): they glide toward a new value
    as LEVEL does. */
constexpr bool glidesAsLevel (int row) noexcept
{
    return row == rowOscLevel || row == rowNoiseLevel || row == rowLfoAmount;
}

/** A row read as a whole number: truncated toward zero and held within -1000..1000 (the
    settings read this way are small), a value that is not a number reading 0. */
int wholeRow (float value) noexcept
{
    return std::isnan (value) ? 0 : readInteger (value, -1000, 1000);
}

} // namespace

void Engine::prepare (double newSampleRate)
{
    sampleRate = std::isfinite (newSampleRate) ? std::max (newSampleRate, 8000.0) : 48000.0;

    // Everything built on first use is built now, so that no audio block builds it.
    tables();
    getBuiltInSnow();
    getOutsOf();
    modToKnob (typeOsc, 0, 0.0f);

    for (auto& v : voices)
        for (auto& line : v.delay)
            line.assign ((size_t) kDelayLength, 0.0f);

    mixL.assign ((size_t) kSliceLength, 0.0f);
    mixR.assign ((size_t) kSliceLength, 0.0f);

    reset();
}

void Engine::reset()
{
    for (auto& v : voices)
    {
        v.active = false;
        v.gate = false;
        v.killed = false;
    }

    for (auto& state : layers)
    {
        state.heldCount = 0;
        state.arpCount = 0;
        state.arpRunning = false;
        state.arpNote = -1;
        state.peak = 0.0f;
        state.jumps = true;
    }
    windsGlide = true;

    keyDown.fill (false);
    sustained.fill (false);
    pedal = false;
    bend = 0.0f;
    wheel = 0.0f;
    pressure = 0.0f;
    expression = 1.0f;
    beat = 0.0;
    sliceBeat = 0.0;
    seconds = 0.0;
    dcInL = dcInR = dcOutL = dcOutR = 0.0f;
    scope.fill (0.0f);
    scopePeak = 0.0f;
}

void Engine::takePendingRack() noexcept
{
    // One try: while the message thread holds the lock the voices play on the rack they have.
    if (! rackLock.tryEnter())
        return;

    if (pendingRack != liveRack)
    {
        liveRack = pendingRack;
        ++rackChanges;

        // The sounding voices keep their notes and gates; their modules start over on the new
        // patch, whose module list may be quite different.
        for (auto& v : voices)
        {
            if (v.active)
            {
                v.mods.fill (ModState {});
                v.refreshedFor = 0;
                v.fresh = true;
            }
        }
    }

    rackLock.exit();
}

void Engine::prepareWinds() noexcept
{
    // Everything worked out here follows from the layer block and the rack alone: the same
    // block, bit for bit, on the same rack leaves the voice-mode keys, gains, front amounts and
    // module values (and their stamps) as they are.
    if (resting && windsPrepared && params != nullptr && preparedRack == rackChanges
        && std::memcmp (params->data(), preparedBlock.data(), sizeof (ParamSet)) == 0)
    {
        ++rested.windsKept;
        return;
    }

    for (int w = 0; w < kNumLayers; ++w)
    {
        auto& state = layers[(size_t) w];

        // A new voice mode or unison count cannot take over the voices arranged for the old
        // one: they fade out quickly and the held-note stack starts empty.
        const int key = wholeRow (windRow (w, rowVoiceMode)) * 8 + wholeRow (windRow (w, rowUnison));
        if (key != state.voiceKey)
        {
            if (state.voiceKey != -1)
            {
                for (auto& v : voices)
                {
                    if (v.active && v.layer == w)
                    {
                        v.gate = false;
                        v.killed = true;
                    }
                }
            }
            state.heldCount = 0;
            state.voiceKey = key;
        }

        const float level = windRow (w, rowLevel), pan = windRow (w, rowPan);
        state.level = std::isfinite (level) ? level : 0.0f;
        state.panTarget = limit (pan, -1.0f, 1.0f);

        std::fill (std::begin (state.front), std::end (state.front), 0.0f);
        const int dest = wholeRow (windRow (w, rowLfoDest));
        if (dest >= 0 && dest < kNumFrontAmounts)
            state.front[dest] = scales[dest];
        state.front[frontOff] = 0.0f;

        if (liveRack == nullptr)
            continue;

        // The module values of the block: the stored ones, with the front panel's rows in
        // place of the parameters they are bound to on the role modules.
        const auto& layer = liveRack->layers[(size_t) w];
        const int count = std::clamp ((int) layer.count, 0, kMaxModules);

        // The stored values change only with the rack; the rows may change at any block. Any
        // change, bit for bit, gives the values a new stamp.
        const bool newRack = state.baseRack != rackChanges || state.valuesStamp == 0;
        bool changed = newRack;
        state.glidedCount = 0;

        for (int m = 0; m < count; ++m)
        {
            const auto& module = layer.modules[(size_t) m];
            float* values = state.base[m];
            if (newRack)
                std::copy (module.p.begin(), module.p.end(), values);

            if (module.role < 0 || module.role >= kNumRoles)
                continue;

            const auto& bound = boundRowsByRole[(size_t) module.role];
            for (int i = 0; i < bound.count; ++i)
            {
                const float row = windRow (w, bound.row[i]);
                float& value = values[bound.param[i]];
                if (glidesAsLevel (bound.row[i]) && state.glidedCount < kMaxGlidedValues)
                {
                    state.glidedValues[state.glidedCount++] = { m, bound.param[i], row };
                    if (! newRack && ! state.jumps && std::isfinite (row) && std::isfinite (value))
                        continue;   // glideWinds takes it there
                }
                changed = changed || std::bit_cast<std::uint32_t> (row) != std::bit_cast<std::uint32_t> (value);
                value = row;
            }
        }

        state.baseRack = rackChanges;
        state.baseCount = count;
        if (changed)
            state.valuesStamp = ++valuesStamps;
    }

    windsGlide = true;
    windsPrepared = params != nullptr;
    if (windsPrepared)
        preparedBlock = *params;
    preparedRack = rackChanges;
    ++blockChanges;
}

void Engine::glideWinds (int numSamples) noexcept
{
    // Nothing moves until a block brings other rows.
    if (! windsGlide)
        return;

    // With no voice sounding there is nothing to step: the settings are taken at once, and the
    // next note plays them.
    const bool silent = noVoiceSounds();
    bool moving = false;
    for (auto& state : layers)
    {
        const bool jumps = std::exchange (state.jumps, false) || silent;
        if (jumps)
        {
            state.gain = state.level;
            state.pan = state.panTarget;
        }

        // A glide that no longer moves lands on its row (a step of a few units in the last
        // place), so that what plays is the row's own value.
        const bool gains = glideInto (state.gain, state.level, levelGlideShare, state.gains, numSamples);
        const bool pans = glideInto (state.pan, state.panTarget, levelGlideShare, state.pans, numSamples);
        if (! gains)
            state.gain = state.level;
        if (! pans)
            state.pan = state.panTarget;
        if (gains && ! pans)
            std::fill_n (state.pans, numSamples, state.pan);
        if (pans && ! gains)
            std::fill_n (state.gains, numSamples, state.gain);
        state.gliding = gains || pans;
        state.gain = flushTiny (state.gain);
        state.pan = flushTiny (state.pan);

        // The module levels move once a slice, each the whole way of its samples.
        bool moved = false;
        for (int g = 0; g < state.glidedCount; ++g)
        {
            const auto& glided = state.glidedValues[g];
            float& value = state.base[glided.module][glided.param];
            if (! std::isfinite (glided.target) || sameBits (value, glided.target))
                continue;
            if (jumps || glideHolds (value, glided.target, levelGlideShare))
                value = glided.target;
            else
                glide (value, glided.target, levelGlideShare, numSamples);
            value = flushTiny (value);
            moved = true;
        }
        if (moved)
            state.valuesStamp = ++valuesStamps;
        moving = moving || moved || state.gliding;
    }
    windsGlide = moving;
}

void Engine::releaseSustained()
{
    for (int note = 0; note < 128; ++note)
        if (sustained[(size_t) note] && ! keyDown[(size_t) note])
            noteOff (note);
}

void Engine::allNotesOff() noexcept
{
    for (auto& state : layers)
    {
        state.heldCount = 0;
        state.arpCount = 0;
        state.arpRunning = false;
        state.arpNote = -1;
    }

    keyDown.fill (false);
    sustained.fill (false);

    // The voices go into their release; none is cut.
    for (auto& v : voices)
        v.gate = false;
}

void Engine::handleMidi (const juce::uint8* data, int numBytes)
{
    const auto event = readMidi (data, numBytes);
    switch (event.kind)
    {
        case MidiEvent::noteOn:
            keyOn (event.number, (float) event.value / 127.0f);
            break;

        case MidiEvent::noteOff:
            noteOff (event.number);
            break;

        case MidiEvent::controller:
            controlChange (event.number, event.value);
            break;

        case MidiEvent::pressure:
            pressure = (float) event.value / 127.0f;
            break;

        case MidiEvent::pitchBend:
            bend = event.bend;
            break;

        default:
            break;
    }
}

void Engine::keyOn (int note, float velocity)
{
    note = std::clamp (note, 0, 127);
    keyDown[(size_t) note] = true;
    sustained[(size_t) note] = false;
    noteOnCount.fetch_add (1, std::memory_order_relaxed);

    for (int w = 0; w < kNumLayers; ++w)
    {
        if (! (windRow (w, rowOn) >= 0.5f))
            continue;
        if (note < wholeRow (windRow (w, rowKeyLow)) || note > wholeRow (windRow (w, rowKeyHigh)))
            continue;

        if (windRow (w, rowArp) >= 0.5f)
            addArpNote (w, note, velocity);
        else
            layerNoteOn (w, note, velocity);
    }
}

void Engine::controlChange (int controller, int value)
{
    switch (controller)
    {
        case 1:
            wheel = (float) value / 127.0f;
            break;

        case 11:
            expression = (float) value / 127.0f;
            break;

        case 64:
        {
            const bool down = (float) value / 127.0f >= 0.5f;
            if (pedal && ! down && ! holdDown())
            {
                pedal = false;   // first, so that the note-offs below are not held back again
                releaseSustained();
            }
            pedal = down;
            break;
        }

        case 120:
        case 123:
            allNotesOff();
            break;

        default:
            break;
    }
}

float Engine::morphSource (int group, const Voice* voice) const noexcept
{
    return sourceValue (wholeRow (blockRow (rowMorphSource + std::clamp (group, 0, kNumMorphGroups - 1))), voice);
}

float Engine::sourceValue (int source, const Voice* voice) const noexcept
{
    switch (source)
    {
        case morphWheel: return wheel;
        case morphVelocity: return voice != nullptr ? voice->velocity : 0.0f;
        case morphPressure: return pressure;
        case morphExpression: return expression;
        case morphMacro1: return blockRow (rowMacro1);
        case morphMacro2: return blockRow (rowMacro2);
        case morphKey: return voice != nullptr ? std::clamp ((float) (voice->note - 36) / 60.0f, 0.0f, 1.0f) : 0.0f;
        case morphSustain: return pedal ? 1.0f : 0.0f;
        default: return 0.0f;
    }
}

void Engine::readMorphSources() noexcept
{
    for (int g = 0; g < kNumMorphGroups; ++g)
    {
        sliceMorph.source[g] = wholeRow (blockRow (rowMorphSource + g));
        sliceMorph.value[g] = sourceValue (sliceMorph.source[g], nullptr);
    }
}

void Engine::prepareVoices (Voice* const* group, int voiceCount, const CompiledLayer& layer) noexcept
{
    if (voiceCount < 1)
        return;

    // The voices of a group share their wind, its values and its glide.
    const int wind = std::clamp (group[0]->layer, 0, kNumLayers - 1);
    const auto& state = layers[(size_t) wind];
    const int count = std::clamp ((int) layer.count, 0, kMaxModules);
    const float glide = windRow (wind, rowGlide);
    const float glideCoef = glide > 0.5f ? 1.0f - std::exp (-3.0f / ((float) sampleRate * glide * 0.001f)) : 1.0f;

    for (int g = 0; g < voiceCount; ++g)
    {
        auto& voice = *group[g];

        // Both are [32][12] and contiguous: the first `count` modules' values in one copy, made
        // only when the voice does not hold the wind's current values unmorphed already.
        if (voice.valuesStamp != state.valuesStamp || count > state.baseCount)
            std::copy (&state.base[0][0], &state.base[0][0] + count * kMaxModuleParams, &voice.moduleValues[0][0]);
        voice.valuesStamp = state.valuesStamp;

        // Morphs move in knob space, so that a range means the same share of every knob's travel
        // whatever its units and skew; several on one parameter add up, each clamped by the mapping.
        // The sources that are the same for every voice were read once for the slice.
        if (! layer.morphs.empty())
        {
            const float key = std::clamp ((float) (voice.note - 36) / 60.0f, 0.0f, 1.0f);
            for (const auto& morph : layer.morphs)
            {
                if (morph.module < 0 || morph.module >= count || morph.param < 0 || morph.param >= kMaxModuleParams
                    || morph.source < 0 || morph.source >= kNumMorphGroups)
                    continue;

                const int source = sliceMorph.source[morph.source];
                const float from = source == morphVelocity ? voice.velocity : (source == morphKey ? key : sliceMorph.value[morph.source]);
                const float amount = from * morph.range;
                if (amount == 0.0f)
                    continue;

                const int type = layer.modules[(size_t) morph.module].type;
                float& value = voice.moduleValues[morph.module][morph.param];
                value = modFromKnob (type, morph.param, modToKnob (type, morph.param, value) + amount);
                voice.valuesStamp = 0;   // moved away from the wind's values
            }
        }

        voice.glideCoef = glideCoef;

        // Values the voice's coefficients were worked out from already (and at this rate) would
        // give the same ones again.
        if (voice.valuesStamp == 0 || voice.refreshedFor != voice.valuesStamp || voice.coefficientRate != sampleRate)
        {
            refreshCoefficients (voice, layer);
            voice.refreshedFor = voice.valuesStamp;
        }
    }
}

void Engine::renderOutput (juce::AudioBuffer<float>& buffer, int offset, int numSamples) noexcept
{
    const int channels = buffer.getNumChannels();
    float* left = channels > 0 ? buffer.getWritePointer (0, offset) : nullptr;
    float* right = channels > 1 ? buffer.getWritePointer (1, offset) : nullptr;

    // One channel's sample through its DC blocker, then the soft clip. The blocker keeps the
    // unclipped value, so the clip adds no DC of its own. A value that is not finite is caught
    // before the clip, which would turn an infinity into a plain full-scale sample and leave it
    // in the blocker's memory: both channels' blockers start again from silence.
    const auto blockAndClip = [this] (float in, float& dcIn, float& dcOut) noexcept
    {
        const float y = in - dcIn + dcPole * dcOut;
        dcIn = in;
        dcOut = y;

        if (std::isfinite (y))
            return softClip (y);

        dcInL = dcInR = dcOutL = dcOutR = 0.0f;
        return 0.0f;
    };

    if (outputOfFinite (left, right, numSamples))
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const float yL = blockAndClip (mixL[(size_t) i], dcInL, dcOutL);
        const float yR = blockAndClip (mixR[(size_t) i], dcInR, dcOutR);

        if (right != nullptr)
        {
            left[i] = yL;
            right[i] = yR;
        }
        else if (left != nullptr)
        {
            left[i] = (yL + yR) * 0.5f;
        }

        scope[(size_t) scopeWrite] = (yL + yR) * 0.5f;
        scopeWrite = (scopeWrite + 1) & (kScopeLength - 1);
        scopePeak = std::max (std::abs (yL), scopePeak * scopeFall);
    }

    scopeQuiet = 0;   // not known to be zeros
}

bool Engine::outputOfFinite (float* left, float* right, int numSamples) noexcept
{
    // The blockers' recursion first, each channel's outputs in a run of their own; while it
    // gives only finite samples (a NaN or infinity, once in, stays in to the last output) the
    // rest is worked four samples at a time, the same arithmetic sample for sample.
    if (numSamples > kSliceLength)
        return false;
    // A whole slice's count known, its loops go.
    if (numSamples == kSliceLength)
        return outputOfFiniteFor (left, right, std::integral_constant<int, kSliceLength>());
    return outputOfFiniteFor (left, right, numSamples);
}

template <typename Count>
bool Engine::outputOfFiniteFor (float* left, float* right, Count count) noexcept
{
    const int numSamples = count;
    alignas (16) float yL[kSliceLength], yR[kSliceLength];
    float inL = dcInL, inR = dcInR, outL = dcOutL, outR = dcOutR;
    for (int i = 0; i < numSamples; ++i)
    {
        const float xL = mixL[(size_t) i], xR = mixR[(size_t) i];
        outL = xL - inL + dcPole * outL;
        outR = xR - inR + dcPole * outR;
        inL = xL, inR = xR;
        yL[i] = outL, yR[i] = outR;
    }
    if (numSamples > 0 && ! (std::isfinite (outL) && std::isfinite (outR)))
        return false;
    dcInL = inL, dcInR = inR, dcOutL = outL, dcOutR = outR;

    softClip (yL, yL, numSamples);
    softClip (yR, yR, numSamples);

    alignas (16) float mono[kSliceLength];
    inFours (numSamples, [&]<typename T> (int i)
    {
        const T l = get<T> (yL + i), r = get<T> (yR + i);
        const T m = (l + r) * T (0.5f);
        put (mono + i, m);
        if (right != nullptr)
        {
            put (left + i, l);
            put (right + i, r);
        }
        else if (left != nullptr)
        {
            put (left + i, m);
        }
    });

    const int first = std::min (numSamples, kScopeLength - scopeWrite);
    std::copy_n (mono, first, scope.begin() + scopeWrite);
    std::copy_n (mono + first, numSamples - first, scope.begin());
    scopeWrite = (scopeWrite + numSamples) & (kScopeLength - 1);

    float peak = scopePeak;
    for (int i = 0; i < numSamples; ++i)
        peak = std::max (std::abs (yL[i]), peak * scopeFall);
    scopePeak = peak;

    scopeQuiet = 0;   // not known to be zeros
    return true;
}

void Engine::restOutput (juce::AudioBuffer<float>& buffer, int offset, int numSamples) noexcept
{
    // With 0 in and 0 in the blockers, each sample comes out +0 (0 − ±0 + pole · ±0), passes
    // the clip untouched, leaves +0 in the blockers and keeps the scope's peak at +0.
    dcInL = dcInR = dcOutL = dcOutR = 0.0f;
    scopePeak = 0.0f;

    const int channels = buffer.getNumChannels();
    for (int c = 0; c < std::min (channels, 2); ++c)
        std::fill_n (buffer.getWritePointer (c, offset), numSamples, 0.0f);

    // A scope that has been given only zeros since its oldest sample holds nothing else.
    if (scopeQuiet < kScopeLength)
    {
        const int before = std::min (numSamples, kScopeLength - scopeWrite);
        std::fill_n (scope.begin() + scopeWrite, before, 0.0f);
        std::fill_n (scope.begin(), numSamples - before, 0.0f);
        scopeQuiet = std::min (scopeQuiet + numSamples, kScopeLength);
    }
    scopeWrite = (scopeWrite + numSamples) & (kScopeLength - 1);
    ++rested.outputsRested;
}

void Engine::lookAtVoices() noexcept
{
    // A voice starts only before a render, which takes every active voice: after it, none but
    // those it took can sound.
    int sounding = 0;
    for (int k = 0; k < renderedCount; ++k)
        sounding += voices[(size_t) renderedVoices[k]].active ? 1 : 0;
    soundingAtLook = sounding;
    anySounding = sounding > 0;
    lookedAtStarts = startCounter;
}

void Engine::renderGroups (const CompiledRack& rack, int numSamples) noexcept
{
    // The sounding voices by wind, in voice order. Each wind's voices share its plan and are
    // rendered up to four at a time, each into samples of its own; those are added into the
    // mix in voice order, as if the voices had been rendered one by one.
    // With none started since the last look, no more voices sound than then: the scan ends at
    // the last of them.
    const int most = lookedAtStarts == startCounter ? soundingAtLook : kNumVoices;
    int* const rendered = renderedVoices;
    renderedCount = 0;
    int byWind[kNumLayers][kNumVoices];
    int windCount[kNumLayers] {};
    for (const auto& voice : voices)
    {
        if (renderedCount == most)
            break;
        if (! voice.active)
            continue;
        const int v = (int) (&voice - voices.data());
        const int wind = std::clamp (voice.layer, 0, kNumLayers - 1);
        byWind[wind][windCount[wind]++] = v;
        rendered[renderedCount++] = v;
    }
    if (renderedCount == 0)
        return;

    // Voices of one wind alone are rendered in voice order: each adds straight into the mix.
    // (The mix starts at +0 and so never holds -0: a voice's -0 adds what its own +0 start
    // would have made of it.)
    bool oneWind = false;
    for (int w = 0; w < kNumLayers; ++w)
        oneWind = oneWind || windCount[w] == renderedCount;

    for (int w = 0; w < kNumLayers; ++w)
    {
        const auto& layer = rack.layers[(size_t) w];
        for (int start = 0; start < windCount[w]; start += kMaxLanes)
        {
            const int lanes = std::min (kMaxLanes, windCount[w] - start);
            Voice* group[kMaxLanes];
            float* left[kMaxLanes];
            float* right[kMaxLanes];
            for (int l = 0; l < lanes; ++l)
            {
                const int v = byWind[w][start + l];
                group[l] = &voices[(size_t) v];
                if (oneWind)
                {
                    left[l] = mixL.data();
                    right[l] = mixR.data();
                    continue;
                }
                left[l] = voiceLeft[v];
                right[l] = voiceRight[v];
                for (int i = 0; i < kSliceLength; i += 4)
                {
                    Float4 (0.0f).store (left[l] + i);
                    Float4 (0.0f).store (right[l] + i);
                }
            }
            prepareVoices (group, lanes, layer);
            renderVoices (group, lanes, layer, left, right, numSamples, sliceBeat);
        }
    }
    if (oneWind)
        return;

    // Whole slices, a fixed count the compiler works four at a time: past numSamples the
    // voices hold zeros, and the mix is read no further than numSamples.
    float* mixLeft = mixL.data();
    float* mixRight = mixR.data();
    for (int k = 0; k < renderedCount; ++k)
    {
        const float* left = voiceLeft[rendered[k]];
        const float* right = voiceRight[rendered[k]];
        for (int i = 0; i < kSliceLength; i += 4)
        {
            (Float4::loadUnaligned (mixLeft + i) + Float4::load (left + i)).storeUnaligned (mixLeft + i);
            (Float4::loadUnaligned (mixRight + i) + Float4::load (right + i)).storeUnaligned (mixRight + i);
        }
    }
}

void Engine::process (const ParamSet& block, juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                      const Transport& transport)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    // Prepared engines only: the slice buffers and delay lines are sized there, never here.
    wroteSilence = false;
    if (mixL.size() < (size_t) kSliceLength || mixR.size() < (size_t) kSliceLength)
    {
        buffer.clear();
        return;
    }

    params = &block;
    takePendingRack();

    // The clock: the host's song position while it plays, else the engine's own, running on.
    const double bpm = transport.bpm > 1.0 && std::isfinite (transport.bpm) ? transport.bpm : 120.0;
    beatsPerSample = bpm / 60.0 / sampleRate;
    if (transport.playing && transport.positionValid && std::isfinite (transport.ppq))
        beat = transport.ppq;

    prepareWinds();

    // Letting go of HOLD lets go of the keys it held, unless the pedal still holds them.
    const bool hold = holdDown();
    if (holdSeen && ! hold && ! pedal)
        releaseSustained();
    holdSeen = hold;

    auto event = midi.cbegin();
    const auto end = midi.cend();
    bool allRested = numSamples > 0;

    for (int offset = 0; offset < numSamples; offset += kSliceLength)
    {
        const int n = std::min (kSliceLength, numSamples - offset);
        sliceBeat = beat;

        // LEVEL, PAN and the module levels move on; while nothing sounds yet (a note of this
        // slice included) they are taken at once.
        glideWinds (n);

        // Events act at the start of the slice that holds them; the last slice also takes any
        // placed past the end, which would otherwise be lost (a lost note-off hangs a note).
        const int due = offset + n < numSamples ? offset + n : INT_MAX;
        for (; event != end && (*event).samplePosition < due; ++event)
            handleMidi ((*event).data, (*event).numBytes);

        for (int w = 0; w < kNumLayers; ++w)
        {
            if (resting && arpIdle (layers[(size_t) w]))
                ++rested.arpsSkipped;
            else
                runArp (w, n);
        }

        // The mix starts at +0 wherever it is read: by the voices, or by an output that does
        // not rest. A resting output does not read it, and it is not cleared.
        const auto clearMix = [this, n]
        {
            std::fill (mixL.begin(), mixL.begin() + n, 0.0f);
            std::fill (mixR.begin(), mixR.begin() + n, 0.0f);
        };

        // Only the voices put anything into the mix, and a voice only starts to sound through
        // startVoice, which moves the start counter.
        bool mixSilent = true;
        if (const auto* rack = liveRack)
        {
            if (! resting || ! noVoiceSounds())
            {
                clearMix();
                // The morph sources are read for the winds whose patches have morphs.
                bool morphs = false;
                for (const auto& layer : rack->layers)
                    morphs = morphs || ! layer.morphs.empty();
                if (morphs)
                    readMorphSources();
                renderGroups (*rack, n);
                lookAtVoices();
                mixSilent = false;
            }
            else
            {
                ++rested.scansSkipped;
            }
        }

        if (resting && mixSilent && outputAtRest())
        {
            restOutput (buffer, offset, n);
        }
        else
        {
            if (mixSilent)
                clearMix();
            renderOutput (buffer, offset, n);
            allRested = false;
        }

        beat += n * beatsPerSample;
        seconds += n / sampleRate;
    }

    // An empty buffer still takes its MIDI.
    for (; event != end; ++event)
        handleMidi ((*event).data, (*event).numBytes);

    wroteSilence = allRested;
    sliceBeat = beat;
    publishDisplay (hold, bpm);
}
} // namespace vuro::tolvane
