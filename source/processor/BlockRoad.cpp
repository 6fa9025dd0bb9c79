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
//==============================================================================
// The steps of one host block.

/** What the steps of one host block share: its size and MIDI filter, its clock, and the values
    every sub-block starts again from. */
struct Road
{
    Road (int channels, int samples, vuro::midi::InputFilter filter) noexcept
        : numChannels (channels), numSamples (samples), midiFilter (filter)
    {
    }

    const int numChannels;
    const int numSamples;
    const vuro::midi::InputFilter midiFilter;

    bool restore = false;        // the last block's LFOs or ferry moved the values: all are read again
    int rowsRead = 0;            // rows whose parameters moved since the last block

    bool standalone = false;     // no host: the tempo is the TEMPO row
    HostClock host;
    double bpm = 120.0;
    double tempo = 120.0;        // `bpm`, where it is usable
    bool hostPlays = false;
    double beatsPerSample = 0.0;

    bool ferryOn = false;
    bool crossfading = false;    // the second engine plays and is crossed in
    bool anyLfo = false;
    bool valuesStill = false;    // the values are those of the last block
    bool layerTouched = false;   // the layer values were set again
    KeyGate gate;

    // The LFOs start every sub-block again from the block's values, so they need a copy;
    // without LFOs nothing moves them within the block and the processor's own serve.
    vuro::torvella::ParamSet valuesCopy, fadeValuesCopy;
    vuro::torvella::ParamSet* baseValues = nullptr;
    vuro::torvella::ParamSet* baseFadeValues = nullptr;
};

/** The values: those of the rows that moved since the last block, one read each, from the
    parameter itself (its listeners may not have heard of a controller's move yet). The others
    stand as read before, unless the last block's LFOs or ferry moved them. */
void readRows (Processor& p, Road& road)
{
    const bool restore = road.restore = p.blockValuesMoved;
    road.rowsRead = p.rowChanges.take ([&p, restore] (int i) noexcept {
        p.knobValues[(size_t) i] = p.plainValue (i);
        if (! restore)
            p.blockValues[(size_t) i] = p.knobValues[(size_t) i];
    });
    if (restore)
        p.blockValues = p.knobValues;
    if (road.rowsRead > 0 || restore)
        ++p.blockValuesStamp;
}

/** The play head, which the pad hears too. The standalone application has no song: its tempo
    is the TEMPO row. */
void readClock (Processor& p, Road& road)
{
    road.standalone = p.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    road.host = readHostClock (p.getPlayHead());
    road.bpm = road.standalone ? (double) p.blockValues[(size_t) row::tempo] : road.host.bpm;
    road.tempo = usableTempo (road.bpm);
    road.hostPlays = ! road.standalone && road.host.hasPosition && road.host.playing;
    road.beatsPerSample = road.tempo / 60.0 / p.sampleRate;

    if (p.pad != nullptr)
    {
        p.pad->tempo.store (road.tempo, std::memory_order_relaxed);
        p.pad->ppq.store (road.host.ppq, std::memory_order_relaxed);
        p.pad->playing.store (road.hostPlays, std::memory_order_relaxed);
    }
}

/** The ferry over the block's values. */
void crossShores (Processor& p, Road& road)
{
    vuro::balunda::BlockClock clock;
    clock.samples = road.numSamples;
    clock.sampleRate = p.sampleRate;
    clock.bpm = road.bpm;
    clock.songPosition = road.host.ppq;
    clock.hasPosition = road.host.hasPosition;
    clock.playing = road.host.playing;
    clock.standalone = road.standalone;
    road.crossfading = runFerryStage (p, clock, road.numChannels, road.ferryOn);
    if (road.ferryOn)
        ++p.blockValuesStamp;   // the ferry's blend
}

/** What every sub-block starts again from: the values (copied when LFOs move them), the layer
    values made from them, and THE TORVELLA's key gate. */
void setUpBlock (Processor& p, Road& road)
{
    for (int n = 0; n < row::numLfos; ++n)
        road.anyLfo = road.anyLfo || p.blockValues[(size_t) row::lfoOn (n)] >= 0.5f;

    if (road.hostPlays)
        p.beatPosition = road.host.ppq;

    // The second engine's values are only played while crossfading.
    if (road.anyLfo)
    {
        road.valuesCopy = p.blockValues;
        if (road.crossfading)
            road.fadeValuesCopy = p.fadeValues;
    }
    road.baseValues = road.anyLfo ? &road.valuesCopy : &p.blockValues;
    road.baseFadeValues = road.anyLfo && road.crossfading ? &road.fadeValuesCopy : &p.fadeValues;

    // The values are those of the last block when no row was read, and neither the last
    // block's LFOs or ferry nor this block's ferry moved them: then so are the layer values
    // the block starts from. A block of no samples shows them without the wind deltas.
    road.valuesStill = road.rowsRead == 0 && ! road.restore && ! road.ferryOn;
    if (! road.valuesStill || p.shownStale)
        makeBaseLayer (p, *road.baseValues);
    if (p.layerValuesMoved && (! road.valuesStill || p.shownStale || road.numSamples == 0))
    {
        p.layerValues = p.baseLayerValues;
        p.layerValuesMoved = false;
        road.layerTouched = true;
    }

    road.gate = readKeyGate (*road.baseValues);
}

/** An event that passed goes to the winds, and to THE TORVELLA unless its gate keeps the note
    from it. */
void route (Processor& p, const Road& road, const juce::MidiMessageMetadata& event, int position)
{
    p.windMidi.add (event.data, event.numBytes, position);
    if (! keptFromTorvella (event, road.gate))
        p.fadeMidi.add (event.data, event.numBytes, position);
}

/** The values of the sub-block ending `end` samples into the block: the ferry's interpolated
    rows move on toward where the block ends, the winds' rows with them; the LFOs move them
    further from the block's values. */
void moveValues (Processor& p, const Road& road, int end)
{
    if (p.ferryGlide.count > 0)
    {
        vuro::balunda::glideAt (p.ferryGlide, p.params, p.ferryMain, (float) end / (float) road.numSamples,
                                *road.baseValues, *road.baseFadeValues);
        makeBaseLayer (p, *road.baseValues);
        ++p.blockValuesStamp;
    }

    // Only the LFOs move the values further within the block: without them they stay as set up.
    if (road.anyLfo)
    {
        p.blockValues = *road.baseValues;
        if (road.crossfading)
            p.fadeValues = *road.baseFadeValues;
        applyLfos (p, *road.baseValues, *road.baseFadeValues, road.crossfading, road.host.beatsPerBar);
        ++p.blockValuesStamp;
    }
}

/** The sub-block's MIDI from the host's, from `next` on, after what waited from empty blocks
    and releases held back. Events stamped outside the block count at its nearest edge, so
    none is lost. */
void routeMidi (Processor& p, const Road& road, juce::MidiBufferIterator& next, juce::MidiBufferIterator last, int offset,
                int n)
{
    for (; next != last; ++next)
    {
        const auto event = *next;
        const int position = std::clamp (event.samplePosition, 0, road.numSamples - 1);
        if (position >= offset + n)
            break;

        if (road.midiFilter.passes (event))
            route (p, road, event, std::max (position - offset, 0));
    }
}

/** The winds into their own buffer, then THE TORVELLA over `out`, the winds joining its effect
    chain before ECHO; while the ferry is on, the second engine plays the same sub-block and is
    crossed in. THE TORVELLA's gate only keeps notes away: it runs in every sub-block, also
    while it is off. */
void render (Processor& p, const Road& road, juce::AudioBuffer<float>& out, int offset, const vuro::torvella::Transport& transport)
{
    juce::AudioBuffer<float> winds (p.windBuffer.getArrayOfWritePointers(), 2, 0, out.getNumSamples());

    vuro::tolvane::Transport windTransport;
    windTransport.positionValid = transport.positionValid;
    windTransport.playing = transport.playing;
    windTransport.bpm = transport.bpm;
    windTransport.ppq = transport.ppq;

    p.layers.process (p.layerValues, winds, p.windMidi.events(), windTransport);

    p.engine.windInL = p.windBuffer.getReadPointer (0);
    p.engine.windInR = p.windBuffer.getReadPointer (1);
    p.engine.windsSilent = p.layers.wroteSilence;
    p.engine.valuesStamp = p.blockValuesStamp;   // the engine compares the values only when they may have moved
    p.engine.process (p.blockValues, out, p.fadeMidi.events(), transport);

    if (road.crossfading)
        p.crossSubBlock (out, offset, road.numSamples, transport);

    p.windMidi.played();
    p.fadeMidi.played();
}

/** One sub-block of `out`'s samples, `offset` into the block. */
void playSubBlock (Processor& p, Road& road, juce::AudioBuffer<float>& out, int offset, juce::MidiBufferIterator& next,
                   juce::MidiBufferIterator last)
{
    const int n = out.getNumSamples();
    moveValues (p, road, offset + n);

    vuro::torvella::Transport transport;
    transport.positionValid = ! road.standalone;
    transport.playing = road.host.hasPosition && road.host.playing;
    transport.bpm = road.bpm;
    transport.ppq = road.host.ppq + (double) offset * road.beatsPerSample;
    transport.beatsPerBar = road.host.beatsPerBar;

    routeMidi (p, road, next, last, offset, n);

    // The wind rows that THE TORVELLA's modulation moves, one sub-block late.
    road.layerTouched = applyWindDeltas (p) || road.layerTouched;

    render (p, road, out, offset, transport);

    // The song position of the LFOs: the host's while it plays; in the standalone
    // application the lanes' own clock, so that LFOs and lanes share one beat.
    if (road.hostPlays)
        p.beatPosition += (double) n * road.beatsPerSample;
    else if (road.standalone)
        p.beatPosition = p.engine.freeClock;
}

/** After the sub-blocks: the crossfade's end and what the views read. A block of no samples
    played no ramp: the next one starts where the last that played ended. */
void endBlock (Processor& p, const Road& road)
{
    if (road.crossfading && road.numSamples > 0)
        p.endCrossfade();

    p.engine.windInL = p.engine.windInR = nullptr;
    p.engine.windsSilent = false;
    p.engine.valuesStamp = 0;
    p.fadeEngine.windInL = p.fadeEngine.windInR = nullptr;

    // They are written again only when the values the road ends on may differ from those of
    // the last block.
    p.blockValuesMoved = road.anyLfo || road.ferryOn;
    if (! road.valuesStill || road.anyLfo || road.layerTouched || p.shownStale)
    {
        for (int i = 0; i < Processor::numParams; ++i)
        {
            const float shown = i >= row::firstWind && i <= kLastLayerRow ? p.layerValues[(size_t) (i - row::firstWind)]
                                                                         : p.blockValues[(size_t) i];
            p.shownValues[(size_t) i].store (shown, std::memory_order_relaxed);
        }
        p.shownStale = false;
    }
    p.shownAtMs.store (juce::Time::getMillisecondCounter(), std::memory_order_relaxed);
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
    const juce::ScopedNoDenormals noDenormals;   // for the whole block; the previous mode comes back at the end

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
    Road road (numChannels, numChannels > 0 ? std::max (buffer.getNumSamples(), 0) : 0,
               vuro::midi::InputFilter (midiChannel.load(), midiProgramChange.load()));

    // Learned controllers move their rows before the values are read, so that the block that
    // carries a controller plays it.
    runMidiStage (*this, midi, road.midiFilter);
    readRows (*this, road);
    readClock (*this, road);
    crossShores (*this, road);
    setUpBlock (*this, road);

    // An empty block renders nothing, but its notes must not be lost (a lost note-off is a
    // stuck note): they wait, in order, for the first sub-block that has samples.
    if (road.numSamples == 0)
        for (const auto event : midi)
            if (road.midiFilter.passes (event))
                route (*this, road, event, 0);

    auto* const* channels = buffer.getArrayOfWritePointers();   // also marks the host's buffer as not clear
    auto next = midi.cbegin();
    for (int offset = 0; offset < road.numSamples; offset += kSubBlock)
    {
        juce::AudioBuffer<float> out (channels, numChannels, offset, std::min (kSubBlock, road.numSamples - offset));
        playSubBlock (*this, road, out, offset, next, midi.cend());
    }

    endBlock (*this, road);
    midi.clear();   // the processor sends no MIDI
}
