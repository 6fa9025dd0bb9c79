#include "engine/Engine.h"

#include "dsp/Float4.h"
#include "dsp/MidiEvent.h"
#include "dsp/SignalGuards.h"
#include "engine/Scales.h"
#include "engine/VoiceCall.h"
#include "params/IntegerSetting.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "params/Modulation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>

// The block road: the block's settings, then slices of at most 16 host samples. Each slice
// plays the MIDI events that fall before its end, advances the lanes on the song clock, moves
// the modulated rows in knob space (lanes, the wheel, ENV 3 per voice), renders the voices at
// twice the host rate, decimates them, runs the effect chain and feeds the scope.
namespace vuro::torvella
{
namespace
{
/** The four pitch offsets pulled to SCALE `scale`. */
void pullToScale (Engine::PulledPitches& memo, float (&pitch)[4], int scale) noexcept
{
    for (int i = 0; i < 4; ++i)
    {
        if (memo.scale[i] != scale || ! sameBits (memo.offset[i], pitch[i]))
        {
            memo.scale[i] = scale;
            memo.offset[i] = pitch[i];
            memo.pulled[i] = quantise (pitch[i], scale);
        }
        pitch[i] = memo.pulled[i];
    }
}

/** The moved positions of the movable rows `rows` back to values; the winds' rows keep their
    deltas for the processor. Within a block a position equal to the one last mapped keeps its
    value; at the block's start only one that is bit for bit the same (the block's values are
    fresh). */
template <typename Rows>
void mapBack (Engine::KnobSpace& space, const Rows& rows, ParamSet& values, bool firstSlice, float* rowDelta) noexcept
{
    for (int r : rows)
    {
        const bool same = firstSlice ? space.valid && sameBits (space.moved[r], space.mapped[r])
                                     : space.moved[r] == space.mapped[r];
        if (same)
        {
            values[(size_t) r] = space.mappedValue[r];
        }
        else
        {
            values[(size_t) r] = fromKnob (r, space.moved[r]);
            space.mapped[r] = space.moved[r];
            space.mappedValue[r] = values[(size_t) r];
        }

        if (r >= row::firstWind)
            rowDelta[r] = space.moved[r] - space.knob[r];
    }
}

/** True when `values` set the filter otherwise than the values of the latest block, which
    `given` keeps: CUTOFF, RESONANCE, POLES, DRIVE, ENV AMOUNT, KEY or SPLIT not bit for bit
    the same. `given` then keeps these. */
bool filterMoved (Engine::GivenFilter& given, const ParamSet& values) noexcept
{
    static_assert (row::resonance == row::cutoff + 1 && row::poles == row::cutoff + 2 && row::filterDrive == row::cutoff + 3
                   && row::envAmount == row::cutoff + 4 && row::keyTrack == row::cutoff + 5 && row::split == row::cutoff + 6);
    const float* const rows = values.data() + row::cutoff;
    constexpr auto size = sizeof (given.rows);
    const bool moved = given.valid && std::memcmp (given.rows, rows, size) != 0;
    std::memcpy (given.rows, rows, size);
    given.valid = true;
    return moved;
}

/** Some of the movable rows, by main row, each once. */
struct RowList
{
    int row[3 * (Engine::numLanes + 1)];
    int count = 0;

    void add (int dest) noexcept
    {
        int rows[3];
        const int moved = rowsMovedBy (dest, rows);
        for (int i = 0; i < moved; ++i)
            if (std::find (row, row + count, rows[i]) == row + count)
                row[count++] = rows[i];
    }

    const int* begin() const noexcept { return row; }
    const int* end() const noexcept { return row + count; }
};
} // namespace

/** What the steps of one block share: the song clock, the modulation settings read once,
    the MIDI still to play, and the block's values with the current slice's modulation in
    them. */
struct Engine::Block
{
    // The song clock: the host's position while it plays, else the engine's own.
    bool running = false;
    double ppq = 0.0;
    double tempo = 120.0;
    double beatsPerSample = 0.0;
    int beatsPerBar = 4;

    juce::MidiBufferIterator event, lastEvent;

    // Modulation: the lanes (SEQ on), their pitch pulled to SCALE, the wheel, ENV 3.
    bool seq = false;
    int scale = 0;
    int laneDest[numLanes] {};
    int wheelDest = 0;
    float wheelAmount = 0.0f;
    int env3Dest = 0;
    float env3Amount = 0.0f;
    bool perVoice = false;   // ENV 3 moves each voice's own copy of its destination
    int env3Rows[3] {};      // the rows it moves (none, one, or TAPS LEVEL's three)
    int numEnv3Rows = 0;

    // The rows the lanes and the wheel may move in this block. The first slice sets up every
    // movable row; a later one only these: the others keep their positions and values.
    RowList modulated;

    // Held from block to block (see HeldModulation).
    ModSink& sink;             // what the slice's modulation moved; its knobs are `knobSpace.moved`
    float (&signals)[numLanes];   // the lanes' signals and the wheel the latest slice was moved by
    float& wheel;
    ParamSet& values;          // the block's values as the slice's modulation moved the movable rows
    HeldModulation& held;

    bool firstSlice = true;
    bool keepFirst = false;    // the first slice may keep what the latest whole pass moved
    const ParamSet* given = nullptr;   // the block's values as the processor gave them

    explicit Block (HeldModulation& held) noexcept
        : sink (held.sink), signals (held.signals), wheel (held.wheel), values (held.values), held (held)
    {
    }
};

void Engine::handleMidi (const std::uint8_t* data, int numBytes)
{
    const auto event = readMidi (data, numBytes);
    switch (event.kind)
    {
        case MidiEvent::noteOn:
            noteOn (event.number, (float) event.value / 127.0f);
            break;

        case MidiEvent::noteOff:
            noteOff (event.number);
            break;

        case MidiEvent::controller:
            if (event.number == 1)
                wheel = (float) event.value / 127.0f;
            else if (event.number == 64)
                sustainPedal (event.value);
            else if (event.number == 120 || event.number == 123)
                allNotesOff();
            break;

        case MidiEvent::pitchBend:
            bend = event.bend;
            break;

        default:
            break;
    }
}

void Engine::process (const ParamSet& values, juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                      const Transport& transport)
{
    params = &values;

    const int numSamples = buffer.getNumSamples();
    if (numSamples <= 0 || buffer.getNumChannels() <= 0)
        return;

    // Before `prepare` nothing is sized: the block stays silent and no state moves.
    if (! isPrepared())
    {
        buffer.clear();
        return;
    }

    // The slices write every sample of the first two channels; the others stay silent.
    for (int c = 2; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, numSamples);

    const juce::ScopedNoDenormals noDenormals;

    blockStartChecks();

    Block block (heldModulation);
    block.event = midi.begin();
    block.lastEvent = midi.end();

    // New filter settings (a host's automation, the ferry's blend of a sub-block, an LFO)
    // glide in from where the filter stands rather than jump at the block's first sample,
    // which would click.
    if (filterMoved (givenFilter, values))
        filterGlide.done = 0;
    startBlock (block, values, transport);

    float* const left = buffer.getWritePointer (0);
    float* const right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;

    for (int offset = 0; offset < numSamples; offset += sliceLength)
    {
        const int length = std::min (numSamples - offset, sliceLength);
        float* const outL = left + offset;
        float* const outR = right != nullptr ? right + offset : nullptr;

        playMidi (block, offset + length);
        moveClock (block, offset, length);
        modulate (block);
        glideFilter (length);
        renderVoices (block, 2 * length);
        const bool silentIn = decimate (outL, outR, length);
        const bool silentOut = runEffects (block, outL, outR, offset, length, silentIn);
        feedScope (outL, outR, length, silentOut);
    }

    filterGlide.share = 0.0f;   // only the block's slices glide
    showBlock (values);
}

void Engine::startBlock (Block& block, const ParamSet& values, const Transport& transport) noexcept
{
    const auto at = [&values] (int index) { return values[(size_t) index]; };

    block.running = transport.playing && transport.positionValid && std::isfinite (transport.ppq);
    block.ppq = transport.ppq;
    block.tempo = transport.bpm > 1.0 && transport.bpm < 1.0e6 ? transport.bpm : 120.0;
    block.beatsPerSample = block.tempo / 60.0 / sampleRate;
    block.beatsPerBar = std::max (transport.beatsPerBar, 1);

    block.seq = at (row::seqOn) > 0.5f;
    block.scale = readInteger (at (row::scale), 0, kScaleFree);
    for (int n = 0; n < numLanes; ++n)
        block.laneDest[n] = readDest (at (row::laneDest (n)));
    block.wheelDest = readDest (at (row::wheelDest));
    block.wheelAmount = at (row::wheelAmount);
    block.env3Dest = readDest (at (row::env3Dest));
    block.env3Amount = at (row::env3Amount);
    block.perVoice = at (row::env3On) > 0.5f && kDests[(size_t) block.env3Dest].kind != destOff;
    block.numEnv3Rows = rowsMovedBy (block.env3Dest, block.env3Rows);
    if (block.seq)
        for (int n = 0; n < numLanes; ++n)
            block.modulated.add (block.laneDest[n]);
    block.modulated.add (block.wheelDest);

    block.given = &values;
    block.firstSlice = true;

    // Values bit for bit those of the last block are held already, with their knob positions;
    // whatever movable row a pass moved, the next whole pass maps back again.
    // A caller that stamps its values says so without the values being compared.
    auto& held = heldModulation;
    const bool sameStamp = valuesStamp != 0 && valuesStamp == held.stamp;
    const bool sameValues = held.valid && (sameStamp || std::memcmp (held.given.data(), values.data(), sizeof (ParamSet)) == 0);
    held.stamp = valuesStamp;
    block.keepFirst = sameValues && held.wholePass && knobSpace.valid;
    if (sameValues)
        return;

    held.given = values;
    held.values = values;
    held.valid = true;
    held.lanesBeatsPerBar = 0;
    ++valuesCount;

    // The knob positions of the movable rows, once per block; per slice the modulations are
    // added to a copy and only those rows are mapped back. A row whose value is bit for bit
    // the one mapped before keeps its position: the mapping would give the same.
    auto& space = knobSpace;
    for (int r : movable())
    {
        if (! space.valid || ! sameBits (values[(size_t) r], space.value[r]))
        {
            space.value[r] = values[(size_t) r];
            space.knob[r] = toKnob (r, values[(size_t) r]);
        }
    }
}

void Engine::glideFilter (int length) noexcept
{
    auto& glide = filterGlide;
    if (glide.done < 0)
    {
        glide.share = 0.0f;
        return;
    }

    // Each slice covers its part of the curve as a share of what is left of the way, so that
    // the glide ends on the settings of its last slice whatever modulation and envelopes do
    // meanwhile.
    const auto curve = [] (double samples) {
        const double x = std::min (samples / (double) filterGlideLength, 1.0);
        return x * x * (3.0 - 2.0 * x);
    };
    const double from = curve (glide.done), to = curve (glide.done + length);
    glide.share = (float) ((to - from) / (1.0 - from));
    for (int i = 0; i < 2 * length; ++i)
        glide.weights[i] = (float) ((curve (glide.done + 0.5 * (i + 1)) - from) / (to - from));

    glide.done += length;
    if (glide.done >= filterGlideLength)
        glide.done = -1;
}

void Engine::playMidi (Block& block, int end)
{
    for (; block.event != block.lastEvent && (*block.event).samplePosition < end; ++block.event)
    {
        const auto meta = *block.event;
        handleMidi (meta.data, meta.numBytes);
    }
}

void Engine::moveClock (Block& block, int offset, int length) noexcept
{
    // The lanes' settings are read at the first slice that runs them, and kept while the
    // blocks are given the same values in the same bar: in silence no block pays for them.
    const auto lanesOf = [&block]() -> const LaneSettings&
    {
        auto& held = block.held;
        if (held.lanesBeatsPerBar != block.beatsPerBar)
        {
            held.lanes = readLaneSettings (*block.given, block.beatsPerBar);
            held.lanesBeatsPerBar = block.beatsPerBar;
        }
        return held.lanes;
    };

    // Without a host the engine keeps its own clock while anything sounds; in silence the
    // lanes stand still. No key is down on a voice that does not sound, and none sounds with
    // none at the last look and none started since.
    if (block.running)
    {
        clockRunning = true;
        runLanes (*block.given, lanesOf(), block.ppq + (double) offset * block.beatsPerSample);
    }
    else if (activeVoices > 0 || (startCounter != scannedStarts && anyGated()))
    {
        clockRunning = true;
        const double beat = freeClock;
        freeClock += (double) length * block.beatsPerSample;
        runLanes (*block.given, lanesOf(), beat);
    }
    else
    {
        clockRunning = false;
    }
}

void Engine::modulate (Block& block) noexcept
{
    // Within a block only the lanes' signals and the wheel move: a later slice where they are
    // bit for bit the previous one's would move everything as that one did, and keeps what it
    // left (the moved positions, the values, the pitches, gain and pan). So does a block's
    // first slice, given the last block's values, after a whole pass with these signals.
    bool same = (! block.firstSlice || block.keepFirst) && sameBits (block.wheel, wheel);
    for (int n = 0; n < numLanes; ++n)
        same = same && sameBits (block.signals[n], lanes[(size_t) n].smooth);
    if (same)
    {
        block.firstSlice = false;
        return;
    }
    for (int n = 0; n < numLanes; ++n)
        block.signals[n] = lanes[(size_t) n].smooth;
    block.wheel = wheel;

    // In knob space: the lanes (SEQ on), their pitch pulled to SCALE, then the wheel.
    if (block.firstSlice)
        for (int r : movable())
            knobSpace.moved[r] = knobSpace.knob[r];
    else
        for (int r : block.modulated)
            knobSpace.moved[r] = knobSpace.knob[r];

    block.sink = ModSink {};
    auto& sink = block.sink;
    sink.knob = knobSpace.moved;

    if (block.seq)
    {
        float amounts[numLanes], signals[numLanes];
        for (int n = 0; n < numLanes; ++n)
        {
            amounts[n] = (*block.given)[(size_t) row::laneAmount (n)];
            signals[n] = lanes[(size_t) n].smooth;
        }
        settleLaneAmounts (block.laneDest, signals, amounts);

        for (int n = 0; n < numLanes; ++n)
            applyDest (block.laneDest[n], signals[n], amounts[n], sink);
    }

    pullToScale (pulledPitches, sink.pitch, block.scale);
    applyDest (block.wheelDest, wheel, block.wheelAmount, sink);
    if (block.firstSlice)
    {
        mapBack (knobSpace, movable(), block.values, true, rowDelta);
        knobSpace.valid = true;
    }
    else
    {
        mapBack (knobSpace, block.modulated, block.values, false, rowDelta);
    }
    ++valuesCount;
    heldModulation.wholePass = block.firstSlice;
    block.firstSlice = false;
}

void Engine::renderVoices (Block& block, int internalLength) noexcept
{
    // Every sounding voice's call first, then the voices four at a time, a voice per lane, as
    // their calls' roads allow (neighbours in voice order that share one), then every voice's
    // output in voice order (the order the mix adds them in). Under ENV 3 each voice moves its
    // own copy of the destination by its own envelope; the shared rows are put back after
    // each voice.
    // A call fills in every field its samples read (those of the WAVE oscillators only with
    // WAVES on, the only time they are read), so the engine's calls are taken as they stand
    // rather than made anew for every slice.
    struct Pending
    {
        Pending (Voice& v, VoiceCall& c) noexcept : voice (&v), call (c) {}

        Voice* voice;
        VoiceCall& call;
        VoiceOutput output;   // left as it comes: the render writes it before it is read
        int road = 0;
        bool rendered = false;
    };

    // Room for every voice's output, each made (as a local would be) only for a voice that
    // sounds: setting up all of them for every slice cost more than rendering a quiet one.
    alignas (Pending) unsigned char room[numVoices * sizeof (Pending)];
    Pending* const pending = reinterpret_cast<Pending*> (room);

    auto& sink = block.sink;
    auto& values = block.values;
    float* const moved = knobSpace.moved;

    // What the calls share is taken with the first voice that sounds (in silence not at all),
    // kept from slice to slice while the values stand; under ENV 3 it is made for each voice
    // on its own copy of the values.
    const SharedCall* shared = nullptr;

    // A voice only starts to sound through a start, which moves `startCounter`: with none
    // sounding at the last look and none started since, the voices are not looked at.
    // With none started since the last look, no more voices sound than sounded then: the look
    // ends at the last of them.
    const bool look = activeVoices > 0 || startCounter != scannedStarts;
    const int most = startCounter == scannedStarts ? activeVoices : numVoices;
    scannedStarts = startCounter;

    int sounding = 0;
    for (auto& voice : std::span (voices.data(), look ? voices.size() : 0))
    {
        if (sounding == most)
            break;
        if (! voice.active) [[likely]]
            continue;

        auto& p = *::new (pending + sounding) Pending (voice, voiceCalls[(size_t) sounding]);
        ++sounding;

        if (! block.perVoice)
        {
            if (sounding == 1)
                shared = &keptShareCall (*this, values);
            startVoiceCall (p.call, *shared, *this, voice, values, sink.pitch, sink.gain, sink.pan, internalLength);
        }
        else
        {
            const int* rows = block.env3Rows;
            float savedKnob[3], savedValue[3];
            for (int i = 0; i < block.numEnv3Rows; ++i)
            {
                savedKnob[i] = moved[rows[i]];
                savedValue[i] = values[(size_t) rows[i]];
            }

            ModSink own = sink;
            applyDest (block.env3Dest, voice.env3Level, block.env3Amount, own);
            for (int i = 0; i < block.numEnv3Rows; ++i)
                values[(size_t) rows[i]] = fromKnob (rows[i], moved[rows[i]]);

            startVoiceCall (p.call, shareCall (*this, values), *this, voice, values, own.pitch, own.gain, own.pan,
                            internalLength);

            for (int i = 0; i < block.numEnv3Rows; ++i)
            {
                moved[rows[i]] = savedKnob[i];
                values[(size_t) rows[i]] = savedValue[i];
            }
        }
    }
    activeVoices = sounding;

    // When every voice takes the same road the quads are the voices four by four in voice
    // order, and each adds its voices' samples straight into the mix. Calls on the same values
    // are seen to share a road without working it out; the roads are worked out only where a
    // voice's call differs from the first one's.
    bool oneRoad = true;
    for (int k = 1; k < sounding; ++k)
        oneRoad = oneRoad && VoiceQuad::sameRoadInputs (pending[k].call, pending[0].call);
    if (! oneRoad)
    {
        oneRoad = true;
        for (int k = 0; k < sounding; ++k)
        {
            pending[k].road = VoiceQuad::road (pending[k].call);
            oneRoad = oneRoad && pending[k].road == pending[0].road;
        }
    }
    // The voices add into silence: the first quad on one road that covers the whole mix adds
    // its samples to +0 as it writes them, else the mix is cleared first. With none sounding
    // into decimators that have heard only silence the mix is not read at all.
    const bool firstWrites = oneRoad && sounding > 0 && pending[0].call.count == internalLength
                             && internalLength <= VoiceCall::maxRun;
    if (! firstWrites && (sounding > 0 || silentDecimatorInputs < HalfBand::numTaps))
    {
        std::fill_n (mixL.data(), internalLength, 0.0f);
        std::fill_n (mixR.data(), internalLength, 0.0f);
    }

    if (oneRoad)
    {
        for (int k = 0; k < sounding; k += numLanes)
        {
            VoiceQuad quad;
            for (int j = k; j < sounding && j < k + numLanes; ++j)
                quad.add (*pending[j].voice, pending[j].call, pending[j].output);
            quad.mixInto (mixL.data(), mixR.data(), firstWrites && k == 0);
            quad.render (pending[k].call.count);
        }
        for (int k = 0; k < sounding; ++k)
            endVoiceCall (*pending[k].voice);
        return;
    }

    // Otherwise each quad takes the first voice not yet rendered and the next ones on the same
    // road, and the outputs are added voice by voice.
    for (int k = 0; k < sounding; ++k)
    {
        if (pending[k].rendered)
            continue;

        VoiceQuad quad;
        for (int j = k; j < sounding && quad.size() < numLanes; ++j)
        {
            if (! pending[j].rendered && pending[j].road == pending[k].road)
            {
                quad.add (*pending[j].voice, pending[j].call, pending[j].output);
                pending[j].rendered = true;
            }
        }
        quad.render (pending[k].call.count);
    }

    for (int k = 0; k < sounding; ++k)
    {
        endVoiceCall (*pending[k].voice);
        addOutput (pending[k].output, mixL.data(), mixR.data(), pending[k].call.count);
    }
}

bool Engine::decimate (float* left, float* right, int length) noexcept
{
    // Silence into decimators whose history holds only silence comes out as silence, and
    // leaves them as they were (a history of zeros reads the same wherever the next sample
    // goes): while no voice sounds they are skipped.
    if (activeVoices == 0 && silentDecimatorInputs >= HalfBand::numTaps)
    {
        std::fill_n (left, length, 0.0f);
        if (right != nullptr)
            std::fill_n (right, length, 0.0f);
        return true;
    }

    if (right != nullptr)
    {
        halfBandL.run (mixL.data(), left, length);
        halfBandR.run (mixR.data(), right, length);
    }
    else
    {
        float l[sliceLength], r[sliceLength];
        halfBandL.run (mixL.data(), l, length);
        halfBandR.run (mixR.data(), r, length);
        for (int j = 0; j < length; ++j)
            left[j] = (l[j] + r[j]) * 0.5f;
    }

    silentDecimatorInputs = activeVoices == 0 ? std::min (silentDecimatorInputs + 2 * length, HalfBand::numTaps) : 0;
    return false;
}

bool Engine::runEffects (const Block& block, float* left, float* right, int offset, int length, bool silentIn) noexcept
{
    // On both sides even for a mono buffer, whose slice is the mean (+0 for +0 on both).
    sliceOffset = offset;
    chainInputSilent = silentIn && chainMayRest;   // a chain that works through everything looks for itself
    if (right != nullptr)
    {
        effects (block.values, left, right, length, block.tempo);
        return chainOutputSilent;
    }

    float* const a = scratch[0].data();
    float* const b = scratch[1].data();
    std::copy_n (left, length, a);
    std::copy_n (left, length, b);
    effects (block.values, a, b, length, block.tempo);
    for (int j = 0; j < length; ++j)
        left[j] = (a[j] + b[j]) * 0.5f;
    return chainOutputSilent;
}

void Engine::feedScope (const float* left, const float* right, int length, bool silent) noexcept
{
    // Silence writes +0 and the peak falls on. A ring that has taken only +0 since its oldest
    // sample holds nothing else: +0 is not written over it again (in silence the ring is not
    // touched).
    if (silent || (allPlusZero (left, length) && allPlusZero (right, length)))
    {
        if (scopeQuiet < scopeSize)
        {
            const int first = std::min (length, scopeSize - scopeWrite);
            std::fill_n (scope + scopeWrite, first, 0.0f);
            std::fill_n (scope, length - first, 0.0f);
            scopeQuiet = std::min (scopeQuiet + length, (int) scopeSize);
        }
        scopeWrite = (scopeWrite + length) & (scopeSize - 1);
        scopePeak = flushTiny (std::max (scopePeak * 0.995f, 0.0f));
        return;
    }

    // Four samples at a time straight into the ring, or, where the slice would wrap around
    // its end, into a run of their own and then into the ring. The largest size comes out the
    // same in any order: no size is negative, and a NaN size is passed over by every
    // comparison that meets it.
    jassert (length <= sliceLength);   // one slice at a time
    alignas (16) float run[sliceLength];
    const int first = std::min (length, scopeSize - scopeWrite);
    float* const mono = first == length ? scope + scopeWrite : run;
    Float4 larger4;
    float largest = 0.0f;
    const int whole = length & ~3;
    for (int j = 0; j < whole; j += 4)
    {
        const Float4 s = right != nullptr ? (Float4::loadUnaligned (left + j) + Float4::loadUnaligned (right + j)) * Float4 (0.5f)
                                          : Float4::loadUnaligned (left + j);
        s.storeUnaligned (mono + j);
        larger4 = maxOf (abs (s), larger4);
    }
    for (int l = 0; l < 4; ++l)
        largest = std::max (largest, larger4.lane (l));
    for (int j = whole; j < length; ++j)
    {
        const float s = right != nullptr ? (left[j] + right[j]) * 0.5f : left[j];
        mono[j] = s;
        largest = std::max (largest, std::abs (s));
    }
    if (mono == run)
    {
        std::copy_n (run, first, scope + scopeWrite);
        std::copy_n (run + first, length - first, scope);
    }
    scopeWrite = (scopeWrite + length) & (scopeSize - 1);
    scopeQuiet = 0;
    scopePeak = flushTiny (std::max (scopePeak * 0.995f, largest));
}

void Engine::showBlock (const ParamSet& values) noexcept
{
    const auto at = [&values] (int index) { return values[(size_t) index]; };

    // The page's glow follows the block's own (unmodulated) heat, drive and feedback.
    const float glowTarget = std::clamp (0.6f * (at (row::heatOn) > 0.5f ? at (row::heat) : 0.0f) + 0.25f * at (row::filterDrive)
                                             + (at (row::fbOn) > 0.5f ? 0.4f * at (row::fbAmount) : 0.0f),
                                         0.0f, 1.0f);
    glow = flushTiny (glow + (finiteOr (glowTarget, 0.0f) - glow) * 0.2f);

    for (int n = 0; n < numLanes; ++n)
        laneLength[n] = readInteger (at (row::laneLength (n)), 1, numSteps);

    holdShown = at (row::hold) > 0.5f;
}
} // namespace vuro::torvella
