#include "engine/Engine.h"

#include "dsp/MidiEvent.h"
#include "dsp/SignalGuards.h"
#include "engine/Scales.h"
#include "engine/VoiceCall.h"
#include "params/IntegerSetting.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "params/Modulation.h"

#include <algorithm>
#include <cmath>

// The block road: the block's settings, then slices of at most 16 host samples. Each slice
// plays the MIDI events that fall before its end, advances the lanes on the song clock, moves
// the modulated rows in knob space (lanes, the wheel, ENV 3 per voice), renders the voices at
// twice the host rate, decimates them and runs the effect chain.
namespace vuro::torvella
{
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
    buffer.clear();

    const int numSamples = buffer.getNumSamples();
    if (numSamples <= 0 || buffer.getNumChannels() <= 0)
        return;

    // Before `prepare` nothing is sized: the block stays silent and no state moves.
    if (! isPrepared())
        return;

    const juce::ScopedNoDenormals noDenormals;

    blockStartChecks();

    const auto at = [&values] (int index) { return values[(size_t) index]; };

    // The song clock: the host's position while it plays, else the engine's own.
    const bool running = transport.playing && transport.positionValid && std::isfinite (transport.ppq);
    const double tempo = transport.bpm > 1.0 && transport.bpm < 1.0e6 ? transport.bpm : 120.0;
    const double beatsPerSample = tempo / 60.0 / sampleRate;
    const int beatsPerBar = std::max (transport.beatsPerBar, 1);

    // Knob positions of the movable rows, once per block; per slice the modulations are added
    // to a copy and only those rows are mapped back.
    const auto& movableRows = movable();
    float knob[kNumParams] {};
    float moved[kNumParams] {};
    for (int r : movableRows)
        knob[r] = toKnob (r, values[(size_t) r]);

    ParamSet sliceValues = values;

    // The knob positions whose values `sliceValues` holds for the movable rows: a row whose
    // position did not move since the previous slice keeps its value without mapping it again.
    float mapped[kNumParams];
    bool anyMapped = false;

    const bool seq = at (row::seqOn) > 0.5f;
    const int scale = readInteger (at (row::scale), 0, kScaleFree);
    int laneDest[numLanes];
    for (int n = 0; n < numLanes; ++n)
        laneDest[n] = readDest (at (row::laneDest (n)));
    const int wheelDest = readDest (at (row::wheelDest));
    const float wheelAmount = at (row::wheelAmount);
    const int env3Dest = readDest (at (row::env3Dest));
    const float env3Amount = at (row::env3Amount);
    const bool perVoice = at (row::env3On) > 0.5f && kDests[(size_t) env3Dest].kind != destOff;

    // The rows an ENV 3 destination moves (none, one, or TAPS LEVEL's three).
    int env3Rows[3] {};
    const int numEnv3Rows = rowsMovedBy (env3Dest, env3Rows);

    float* const left = buffer.getWritePointer (0);
    float* const right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;

    auto event = midi.begin();
    const auto lastEvent = midi.end();

    for (int offset = 0; offset < numSamples; offset += sliceLength)
    {
        const int length = std::min (numSamples - offset, sliceLength);

        // 1. The events up to the slice's end.
        for (; event != lastEvent && (*event).samplePosition < offset + length; ++event)
        {
            const auto meta = *event;
            handleMidi (meta.data, meta.numBytes);
        }

        // 2. and 3. The song clock and the lanes. Without a host the engine keeps its own clock
        // while anything sounds; in silence the lanes stand still.
        if (running)
        {
            clockRunning = true;
            runLanes (values, transport.ppq + (double) offset * beatsPerSample, beatsPerBar);
        }
        else if (anyGated() || activeVoices > 0)
        {
            clockRunning = true;
            const double beat = freeClock;
            freeClock += (double) length * beatsPerSample;
            runLanes (values, beat, beatsPerBar);
        }
        else
        {
            clockRunning = false;
        }

        // 4. to 7. Modulation in knob space: the lanes (SEQ on), their pitch pulled to SCALE,
        // then the wheel.
        for (int r : movableRows)
            moved[r] = knob[r];

        ModSink sink;
        sink.knob = moved;

        if (seq)
        {
            float amounts[numLanes], signals[numLanes];
            for (int n = 0; n < numLanes; ++n)
            {
                amounts[n] = at (row::laneAmount (n));
                signals[n] = lanes[(size_t) n].smooth;
            }
            settleLaneAmounts (laneDest, signals, amounts);

            for (int n = 0; n < numLanes; ++n)
                applyDest (laneDest[n], signals[n], amounts[n], sink);
        }

        for (float& p : sink.pitch)
            p = quantise (p, scale);

        applyDest (wheelDest, wheel, wheelAmount, sink);

        // 8. The moved rows back to values; the winds' rows keep their deltas for the processor.
        for (int r : movableRows)
        {
            if (! anyMapped || moved[r] != mapped[r])
            {
                sliceValues[(size_t) r] = fromKnob (r, moved[r]);
                mapped[r] = moved[r];
            }
            if (r >= row::firstWind)
                rowDelta[r] = moved[r] - knob[r];
        }
        anyMapped = true;

        // 9. The voices, at the internal rate: every voice's sources, envelopes and comb
        // first, then the filters of two voices at a time, side by side, then every voice's
        // output in voice order (the order the mix adds them in). Under ENV 3 each voice moves
        // its own copy of the destination by its own envelope; the shared rows are put back
        // after each voice.
        const int internalLength = 2 * length;
        std::fill_n (mixL.data(), internalLength, 0.0f);
        std::fill_n (mixR.data(), internalLength, 0.0f);

        struct Pending
        {
            Voice* voice;
            VoiceCall call;
            VoiceSamples samples;
        };
        Pending pending[numVoices];

        int rendered = 0;
        for (auto& voice : voices)
        {
            if (! voice.active)
                continue;

            auto& p = pending[rendered++];
            p.voice = &voice;

            if (! perVoice)
            {
                startVoiceCall (p.call, *this, voice, sliceValues, sink.pitch, sink.gain, sink.pan, internalLength);
            }
            else
            {
                float savedKnob[3], savedValue[3];
                for (int i = 0; i < numEnv3Rows; ++i)
                {
                    savedKnob[i] = moved[env3Rows[i]];
                    savedValue[i] = sliceValues[(size_t) env3Rows[i]];
                }

                ModSink own = sink;
                applyDest (env3Dest, voice.env3Level, env3Amount, own);
                for (int i = 0; i < numEnv3Rows; ++i)
                    sliceValues[(size_t) env3Rows[i]] = fromKnob (env3Rows[i], moved[env3Rows[i]]);

                startVoiceCall (p.call, *this, voice, sliceValues, own.pitch, own.gain, own.pan, internalLength);

                for (int i = 0; i < numEnv3Rows; ++i)
                {
                    moved[env3Rows[i]] = savedKnob[i];
                    sliceValues[(size_t) env3Rows[i]] = savedValue[i];
                }
            }

            renderSources (voice, p.call, p.samples, p.call.count);
            endVoiceCall (voice);
        }
        activeVoices = rendered;

        // Up to four neighbouring voices of the same filter design are filtered together.
        for (int k = 0; k < rendered;)
        {
            FilterLanes filters;
            const bool fourPole = pending[k].call.filter.fourPole;
            for (int taken = 0; taken < FilterLanes::maxVoices && k < rendered && pending[k].call.filter.fourPole == fourPole;
                 ++taken, ++k)
                filters.add (*pending[k].voice, pending[k].call.filter, pending[k].samples.left, pending[k].samples.right);
            filters.run (internalLength);
        }

        for (int k = 0; k < rendered; ++k)
            addVoiceOutput (pending[k].call, pending[k].samples, mixL.data(), mixR.data(), pending[k].call.count);

        // 10. Down to the host rate.
        float* const outL = left + offset;
        float* const outR = right != nullptr ? right + offset : nullptr;
        for (int j = 0; j < length; ++j)
        {
            const float l = halfBandL.push (mixL[(size_t) (2 * j)], mixL[(size_t) (2 * j + 1)]);
            const float r = halfBandR.push (mixR[(size_t) (2 * j)], mixR[(size_t) (2 * j + 1)]);
            if (outR != nullptr)
            {
                outL[j] = l;
                outR[j] = r;
            }
            else
            {
                outL[j] = (l + r) * 0.5f;
            }
        }

        // 11. The effect chain, on both sides even for a mono buffer, whose slice is the mean.
        sliceOffset = offset;
        if (outR != nullptr)
        {
            effects (sliceValues, outL, outR, length, tempo);
        }
        else
        {
            float* const a = scratch[0].data();
            float* const b = scratch[1].data();
            std::copy_n (outL, length, a);
            std::copy_n (outL, length, b);
            effects (sliceValues, a, b, length, tempo);
            for (int j = 0; j < length; ++j)
                outL[j] = (a[j] + b[j]) * 0.5f;
        }

        // 12. The scope.
        float largest = 0.0f;
        for (int j = 0; j < length; ++j)
        {
            const float s = outR != nullptr ? (outL[j] + outR[j]) * 0.5f : outL[j];
            scope[scopeWrite] = s;
            scopeWrite = (scopeWrite + 1) & (scopeSize - 1);
            largest = std::max (largest, std::abs (s));
        }
        scopePeak = flushTiny (std::max (scopePeak * 0.995f, largest));
    }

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
