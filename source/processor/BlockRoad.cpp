#include "processor/VuroTorvellaProcessor.h"

#include "dsp/MidiEvent.h"
#include "engine/Lfo.h"
#include "params/Destinations.h"
#include "params/IntegerSetting.h"
#include "params/LayerBlock.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "processor/MidiFilter.h"
#include "processor/MidiMap.h"

#include <algorithm>
#include <cmath>

// The audio road of one host block: the block's values read once, its MIDI, the song clock,
// then sub-blocks of 64 samples in which the LFOs move THE TORVELLA's rows, the winds render
// into their own buffer and THE TORVELLA renders over the host's buffer with the winds fed
// into its effect chain, so that both share ECHO, SPACE, WIDTH and OUT.
//
// Everything here runs on the audio thread: it allocates nothing (every buffer is sized or
// reserved in prepareToPlay; the host's MIDI is read where it lies, and each sub-block's is
// gathered into storage reserved for it) and only ever tries the locks it shares.
namespace
{
using Processor = VuroTorvellaProcessor;

// Samples per sub-block: LFOs, wind rows and racks move this often, and a filter's glide to new
// settings lasts exactly one, so that it ends where the next sub-block's values begin.
constexpr int kSubBlock = vuro::torvella::Engine::filterGlideLength;
constexpr double kFallbackRate = 48000.0;

namespace row = vuro::torvella::row;

constexpr int kLfoSeed = 7919;              // LFO n draws its RANDOM and DRIFT levels with seed 7919 (n + 1)
constexpr int kLastLayerRow = row::morphSource (7);   // the winds, the macros and the morph sources end here

// Layer block entries the road always overwrites: the winds reach ECHO, SPACE, WIDTH and OUT
// only once, through THE TORVELLA's effect chain, and never cross with the ferry on their own.
constexpr int layerEchoOn = vuro::tolvane::rowEchoOn;
constexpr int layerSpaceOn = vuro::tolvane::rowSpaceOn;
constexpr int layerWidth = vuro::tolvane::rowWidth;
constexpr int layerOut = vuro::tolvane::rowOutput;
constexpr int layerFerryOn = vuro::tolvane::rowBalundaOn;

//==============================================================================
/** What the host's play head says at the start of the block, with its gaps filled: 120 BPM,
    position 0, four beats a bar, not playing. Values that are not finite count as missing. */
struct HostClock
{
    double bpm = 120.0;
    double ppq = 0.0;
    int beatsPerBar = 4;
    bool hasPosition = false;
    bool playing = false;
};

HostClock readHostClock (juce::AudioPlayHead* head)
{
    HostClock clock;
    if (head == nullptr)
        return clock;

    const auto position = head->getPosition();
    if (! position.hasValue())
        return clock;

    clock.hasPosition = true;
    clock.playing = position->getIsPlaying();

    if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm))
        clock.bpm = *bpm;
    if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
        clock.ppq = *ppq;
    if (const auto signature = position->getTimeSignature(); signature.hasValue())
        clock.beatsPerBar = std::max (signature->numerator, 1);

    return clock;
}

/** A tempo of 1 BPM or less plays at 120. */
double usableTempo (double bpm) noexcept
{
    return bpm > 1.0 ? bpm : 120.0;
}

//==============================================================================
/** Which note-ons THE TORVELLA takes: its ON switch and its inclusive key range. */
struct KeyGate
{
    bool on = true;
    int low = 0;
    int high = 127;
};

KeyGate readKeyGate (const vuro::torvella::ParamSet& values)
{
    KeyGate gate;
    gate.on = values[(size_t) row::torvellaOn] >= 0.5f;
    gate.low = vuro::torvella::readInteger (values[(size_t) row::torvellaKeyLow], -1, 128);
    gate.high = vuro::torvella::readInteger (values[(size_t) row::torvellaKeyHigh], -1, 128);
    return gate;
}

/** True for a note-on that THE TORVELLA does not take. Everything else reaches it: note-offs
    (so that a note never hangs when the gate moved while it sounded), note-ons of velocity 0,
    controllers, pitch bend. Only complete three-byte note-ons are looked at, their data bytes
    masked to seven bits; a shorter one is passed on, and the engines ignore it. */
bool keptFromTorvella (const juce::MidiMessageMetadata& event, const KeyGate& gate) noexcept
{
    const auto message = vuro::readMidi (event.data, event.numBytes);
    if (message.kind != vuro::MidiEvent::noteOn)
        return false;

    return ! gate.on || message.number < gate.low || message.number > gate.high;
}

//==============================================================================
/** The MIDI stage: the events that pass the listen channel and the program-change switch go
    through the MIDI map, which learns, moves linked parameters and queues actions and program
    changes for the timer. A main row a controller moved is marked like a row the host moved, so
    that the block about to read its values plays it; the parameter's listeners hear of it from
    the timer. The map removes nothing: linked controllers still reach both engines. */
void runMidiStage (Processor& p, const juce::MidiBuffer& midi, const vuro::midi::InputFilter& filter)
{
    if (p.midiMap == nullptr)
        return;

    for (const auto event : midi)
        if (filter.passes (event))
            if (const int moved = p.midiMap->handleMessage (event.data, event.numBytes); moved >= 0 && moved < Processor::numParams)
                p.rowChanges.mark (moved);
}

/** The ferry stage: while the ferry is on, the shores' blend over the block's values and
    the second engine's set in `fadeValues`; while it is off, its shown position and puck follow
    their rows (`ferryOn` tells which). Returns whether the second engine crossfades in this block (started on the main
    engine's notes in the first such block); in a block too large for it the main engine plays
    the blend alone. */
bool runFerryStage (Processor& p, const vuro::balunda::BlockClock& clock, int numChannels, bool& ferryOn)
{
    const auto step = vuro::balunda::crossBlock (p.ferry, p.params, clock, p.blockValues, p.fadeValues, p.knobsNorm,
                                                 p.ferryMain, p.ferryAlt, p.crossfadeGoingOn (numChannels, clock.samples));
    vuro::balunda::startGlide (p.ferryGlide, p.ferry.modes, p.ferryMain, step.on);
    ferryOn = step.on;
    return p.beginCrossfade (step, numChannels, clock.samples);
}

/** The four LFOs of one sub-block, from the block's base values: each LFO's value at the song
    position (published for the scopes whether the LFO is on or not), and the knob positions
    of the rows the LFOs that are on reach, moved by value × 0.5 × DEPTH. The rows move in the
    parameter objects' normalised space, which is their knob mapping. */
void applyLfos (Processor& p, const vuro::torvella::ParamSet& base, const vuro::torvella::ParamSet& baseFade,
                bool crossfading, int beatsPerBar)
{
    float offsets[vuro::torvella::kNumLfoTargets] {};

    for (int n = 0; n < row::numLfos; ++n)
    {
        const auto at = [&base] (int index) { return base[(size_t) index]; };

        const int rate = vuro::torvella::readInteger (at (row::lfoRate (n)), 0, 11);
        const double cycle = vuro::torvella::getLfoRateBeats (rate, beatsPerBar);
        const int wave = vuro::torvella::readInteger (at (row::lfoWave (n)), 0, 6);
        const float value = vuro::torvella::lfoValue (wave, p.beatPosition / cycle, kLfoSeed * (n + 1));
        p.lfoValues[(size_t) n].store (value, std::memory_order_relaxed);

        if (at (row::lfoOn (n)) >= 0.5f)
        {
            const int target = vuro::torvella::readInteger (at (row::lfoTarget (n)), 0, vuro::torvella::kNumLfoTargets - 1);
            offsets[target] += value * 0.5f * at (row::lfoDepth (n));
        }
    }

    const auto move = [] (const juce::RangedAudioParameter& parameter, float plain, float offset) {
        const float position = std::clamp (parameter.convertTo0to1 (plain) + offset, 0.0f, 1.0f);
        return parameter.convertFrom0to1 (position);
    };

    for (int t = 0; t < vuro::torvella::kNumLfoTargets; ++t)
    {
        if (offsets[t] == 0.0f || ! std::isfinite (offsets[t]))
            continue;

        const int target = vuro::torvella::kLfoTargets[(size_t) t].index;
        const auto& parameter = *p.params[(size_t) target];
        p.blockValues[(size_t) target] = move (parameter, base[(size_t) target], offsets[t]);
        if (crossfading)
            p.fadeValues[(size_t) target] = move (parameter, baseFade[(size_t) target], offsets[t]);
    }
}

/** The wind rows that THE TORVELLA's lanes, ENV 3 and wheel move, on top of the block's layer
    values: in knob space, by the offsets of the engine's latest slice. Returns whether
    `layerValues` changed: while no delta moves a row they stay the block's layer values, and
    are not written again. */
bool applyWindDeltas (Processor& p)
{
    const bool wasMoved = p.layerValuesMoved;
    if (wasMoved)
        p.layerValues = p.baseLayerValues;

    bool moved = false;
    for (const int r : p.windDestRows)
    {
        const float delta = p.engine.rowDelta[r];
        if (delta == 0.0f || ! std::isfinite (delta))
            continue;

        auto& entry = p.layerValues[(size_t) (r - row::firstWind)];
        const float position = std::clamp (vuro::torvella::toKnob (r, entry) + delta, 0.0f, 1.0f);
        entry = vuro::torvella::fromKnob (r, position);
        moved = true;
    }

    p.layerValuesMoved = moved;
    return wasMoved || moved;
}

/** The block's layer values from its main values: the winds' rows, with the entries the road
    always overwrites. */
void makeBaseLayer (Processor& p, const vuro::torvella::ParamSet& values)
{
    p.baseLayerValues = vuro::torvella::makeLayerBlock (values);
    p.baseLayerValues[(size_t) layerEchoOn] = 0.0f;
    p.baseLayerValues[(size_t) layerSpaceOn] = 0.0f;
    p.baseLayerValues[(size_t) layerWidth] = 1.0f;
    p.baseLayerValues[(size_t) layerOut] = 0.0f;
    p.baseLayerValues[(size_t) layerFerryOn] = 0.0f;
    p.layerValuesMoved = true;
}
} // namespace

//==============================================================================
void VuroTorvellaProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    // The engines start afresh: key events still waiting would only confuse them.
    windMidi.prepare();
    fadeMidi.prepare();

    // Every value read afresh; the marks are taken first, so that a row moved during the read
    // is read again by the first block.
    rowChanges.take ([] (int) {});
    for (int i = 0; i < numParams; ++i)
    {
        const float value = plainValue (i);
        knobValues[(size_t) i] = value;
        blockValues[(size_t) i] = value;
        shownValues[(size_t) i].store (value, std::memory_order_relaxed);
    }
    blockValuesMoved = false;
    ++blockValuesStamp;
    shownStale = true;

    sampleRate = newSampleRate > 0.0 ? newSampleRate : kFallbackRate;

    // Builds THE TORVELLA's wave tables on the first call.
    engine.prepare (sampleRate, samplesPerBlock);
    fadeEngine.prepare (sampleRate, samplesPerBlock);

    const int fadeLength = juce::jmax (1, samplesPerBlock);
    if (fadeBuffer.getNumChannels() != 2 || fadeBuffer.getNumSamples() != fadeLength)
        fadeBuffer.setSize (2, fadeLength);

    // Builds the winds' tables and the built-in sample if they are not there yet, so that no
    // audio block ever builds them, sizes the voices' delay lines and resets the winds.
    layers.prepare (sampleRate);

    if (windBuffer.getNumChannels() != 2 || windBuffer.getNumSamples() != kSubBlock)
        windBuffer.setSize (2, kSubBlock);

    fadeSynced = false;
    fadeMix = 0.0f;
    ferryGlide.blended = false;

    setLatencySamples (0);
}

void VuroTorvellaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // 1. Denormals flushed for the whole block; the previous mode comes back at the end.
    const juce::ScopedNoDenormals noDenormals;

    // A host must prepare before it plays; until then there is nothing sized to play with.
    if (windBuffer.getNumChannels() < 2 || windBuffer.getNumSamples() < kSubBlock)
    {
        buffer.clear();
        midi.clear();
        return;
    }

    // A buffer without channels plays nothing: its MIDI waits for the next block like that of
    // an empty block.
    const int numChannels = buffer.getNumChannels();
    const int numSamples = numChannels > 0 ? std::max (buffer.getNumSamples(), 0) : 0;

    // 2. MIDI: learned controllers move their rows before the values are read, so that the
    // block that carries a controller plays it.
    const vuro::midi::InputFilter midiFilter (midiChannel.load(), midiProgramChange.load());
    runMidiStage (*this, midi, midiFilter);

    // 3. The values: those of the rows that moved since the last block, one read each, from the
    // parameter itself (its listeners may not have heard of a controller's move yet). The
    // others stand as read before, unless the last block's LFOs or ferry moved them.
    const bool restore = blockValuesMoved;
    const int rowsRead = rowChanges.take ([this, restore] (int i) noexcept {
        knobValues[(size_t) i] = plainValue (i);
        if (! restore)
            blockValues[(size_t) i] = knobValues[(size_t) i];
    });
    if (restore)
        blockValues = knobValues;
    if (rowsRead > 0 || restore)
        ++blockValuesStamp;

    // 4. The play head. The standalone application has no song: its tempo is the TEMPO row.
    const bool standalone = wrapperType == wrapperType_Standalone;
    const HostClock host = readHostClock (getPlayHead());
    const double bpm = standalone ? (double) blockValues[(size_t) row::tempo] : host.bpm;
    const double tempo = usableTempo (bpm);
    const bool hostPlays = ! standalone && host.hasPosition && host.playing;

    if (pad != nullptr)
    {
        pad->tempo.store (tempo, std::memory_order_relaxed);
        pad->ppq.store (host.ppq, std::memory_order_relaxed);
        pad->playing.store (hostPlays, std::memory_order_relaxed);
    }

    // 5. The ferry.
    vuro::balunda::BlockClock ferryClock;
    ferryClock.samples = numSamples;
    ferryClock.sampleRate = sampleRate;
    ferryClock.bpm = bpm;
    ferryClock.songPosition = host.ppq;
    ferryClock.hasPosition = host.hasPosition;
    ferryClock.playing = host.playing;
    ferryClock.standalone = standalone;
    bool ferryOn = false;
    const bool crossfading = runFerryStage (*this, ferryClock, numChannels, ferryOn);
    if (ferryOn)
        ++blockValuesStamp;   // the ferry's blend

    // 6. The block's set-up: what every sub-block starts again from.
    bool anyLfo = false;
    for (int n = 0; n < row::numLfos; ++n)
        anyLfo = anyLfo || blockValues[(size_t) row::lfoOn (n)] >= 0.5f;

    if (hostPlays)
        beatPosition = host.ppq;

    // The LFOs start every sub-block again from the block's values, so they need a copy; without
    // LFOs nothing moves them within the block. The second engine's are only played while
    // crossfading.
    vuro::torvella::ParamSet valuesCopy, fadeValuesCopy;
    if (anyLfo)
    {
        valuesCopy = blockValues;
        if (crossfading)
            fadeValuesCopy = fadeValues;
    }
    auto& baseValues = anyLfo ? valuesCopy : blockValues;
    auto& baseFadeValues = anyLfo && crossfading ? fadeValuesCopy : fadeValues;

    // The values are those of the last block when no row was read, and neither the last
    // block's LFOs or ferry nor this block's ferry moved them: then so are the layer values
    // the block starts from. A block of no samples shows them without the wind deltas.
    const bool valuesStill = rowsRead == 0 && ! restore && ! ferryOn;
    bool layerTouched = false;
    if (! valuesStill || shownStale)
        makeBaseLayer (*this, baseValues);
    if (layerValuesMoved && (! valuesStill || shownStale || numSamples == 0))
    {
        layerValues = baseLayerValues;
        layerValuesMoved = false;
        layerTouched = true;
    }

    const KeyGate gate = readKeyGate (baseValues);
    const double beatsPerSample = tempo / 60.0 / sampleRate;

    // Every event that passed goes to the winds, and to THE TORVELLA unless its gate keeps the
    // note from it.
    const auto route = [this, &gate] (const juce::MidiMessageMetadata& event, int position) {
        windMidi.add (event.data, event.numBytes, position);
        if (! keptFromTorvella (event, gate))
            fadeMidi.add (event.data, event.numBytes, position);
    };

    // An empty block renders nothing, but its notes must not be lost (a lost note-off is a
    // stuck note): they wait, in order, for the first sub-block that has samples.
    if (numSamples == 0)
        for (const auto event : midi)
            if (midiFilter.passes (event))
                route (event, 0);

    // 7. Sub-blocks of 64 samples.
    auto* const* channels = buffer.getArrayOfWritePointers();   // also marks the host's buffer as not clear
    auto nextEvent = midi.cbegin();
    const auto lastEvent = midi.cend();

    for (int offset = 0; offset < numSamples; offset += kSubBlock)
    {
        const int n = std::min (kSubBlock, numSamples - offset);

        // The ferry's interpolated rows move on with every sub-block, toward where the block
        // ends, the winds' rows with them.
        if (ferryGlide.count > 0)
        {
            vuro::balunda::glideAt (ferryGlide, params, ferryMain, (float) (offset + n) / (float) numSamples, baseValues,
                                    baseFadeValues);
            makeBaseLayer (*this, baseValues);
            ++blockValuesStamp;
        }

        // Only the LFOs move the values further within the block: without them they stay as set up.
        if (anyLfo)
        {
            blockValues = baseValues;
            if (crossfading)
                fadeValues = baseFadeValues;
            applyLfos (*this, baseValues, baseFadeValues, crossfading, host.beatsPerBar);
            ++blockValuesStamp;
        }

        juce::AudioBuffer<float> out (channels, numChannels, offset, n);

        vuro::torvella::Transport transport;
        transport.positionValid = ! standalone;
        transport.playing = host.hasPosition && host.playing;
        transport.bpm = bpm;
        transport.ppq = host.ppq + (double) offset * beatsPerSample;
        transport.beatsPerBar = host.beatsPerBar;

        // The sub-block's MIDI, after what waited from empty blocks and releases held back.
        // Events stamped outside the block count at its nearest edge, so none is lost.
        for (; nextEvent != lastEvent; ++nextEvent)
        {
            const auto event = *nextEvent;
            const int position = std::clamp (event.samplePosition, 0, numSamples - 1);
            if (position >= offset + n)
                break;

            if (midiFilter.passes (event))
                route (event, std::max (position - offset, 0));
        }

        // The wind rows that THE TORVELLA's modulation moves, one sub-block late.
        layerTouched = applyWindDeltas (*this) || layerTouched;

        // The winds, into their own buffer.
        juce::AudioBuffer<float> winds (windBuffer.getArrayOfWritePointers(), 2, 0, n);

        vuro::tolvane::Transport windTransport;
        windTransport.positionValid = transport.positionValid;
        windTransport.playing = transport.playing;
        windTransport.bpm = transport.bpm;
        windTransport.ppq = transport.ppq;

        layers.process (layerValues, winds, windMidi.events(), windTransport);

        // THE TORVELLA over the host's buffer, the winds joining its effect chain before ECHO.
        // Its gate only keeps notes away: it runs in every sub-block, also while it is off.
        engine.windInL = windBuffer.getReadPointer (0);
        engine.windInR = windBuffer.getReadPointer (1);
        engine.windsSilent = layers.wroteSilence;
        engine.valuesStamp = blockValuesStamp;   // the engine compares the values only when they may have moved
        engine.process (blockValues, out, fadeMidi.events(), transport);

        // While the ferry is on, the second engine plays the same sub-block and is crossed in.
        if (crossfading)
            crossSubBlock (out, offset, numSamples, transport);

        windMidi.played();
        fadeMidi.played();

        // The song position of the LFOs: the host's while it plays; in the standalone
        // application the lanes' own clock, so that LFOs and lanes share one beat.
        if (hostPlays)
            beatPosition += (double) n * beatsPerSample;
        else if (standalone)
            beatPosition = engine.freeClock;
    }

    // 8. What the views read. A block of no samples played no ramp: the next one starts
    // where the last that played ended.
    if (crossfading && numSamples > 0)
        endCrossfade();

    engine.windInL = engine.windInR = nullptr;
    engine.windsSilent = false;
    engine.valuesStamp = 0;
    fadeEngine.windInL = fadeEngine.windInR = nullptr;

    // They are written again only when the values the road ends on may differ from those of
    // the last block.
    blockValuesMoved = anyLfo || ferryOn;
    if (! valuesStill || anyLfo || layerTouched || shownStale)
    {
        for (int i = 0; i < numParams; ++i)
        {
            const float shown = i >= row::firstWind && i <= kLastLayerRow ? layerValues[(size_t) (i - row::firstWind)]
                                                                         : blockValues[(size_t) i];
            shownValues[(size_t) i].store (shown, std::memory_order_relaxed);
        }
        shownStale = false;
    }
    shownAtMs.store (juce::Time::getMillisecondCounter(), std::memory_order_relaxed);

    // 9. The processor sends no MIDI.
    midi.clear();
}
