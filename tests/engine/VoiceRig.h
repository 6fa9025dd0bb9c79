#pragma once

#include "engine/Engine.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "support/Wav.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// Plays voices of the main engine the way its block road does, without the effect chain:
// slices of 16 host samples, each voice rendered at twice the host rate into the mix buffers,
// then brought down to the host rate by the engine's half-band decimators.
namespace vt::test
{
namespace rows = vuro::torvella::row;

/** The settings that make a voice measure cleanly: OSC 1's saw alone, no slop, one voice
    (MONO), the amplifier at once at full level and held, ENV 1 open and held at full ENV
    AMOUNT, no key tracking, resonance or drive, velocity ignored, no SPREAD. */
inline void setPlainVoice (vuro::torvella::ParamSet& values)
{
    using namespace rows;
    values[osc2Level] = 0.0f;
    values[slop] = 0.0f;
    values[voiceMode] = 0.0f;
    values[unison] = 1.0f;
    values[velocity] = 0.0f;
    values[envAmount] = 1.0f;
    values[keyTrack] = 0.0f;
    values[resonance] = 0.0f;
    values[filterDrive] = 0.0f;
    values[env1Attack] = 0.0f;
    values[env1Sustain] = 1.0f;
    values[env2Attack] = 0.0f;
    values[env2Sustain] = 1.0f;
    values[spread] = 0.0f;
}

struct VoiceOutput
{
    std::vector<float> left, right;

    size_t size() const { return left.size(); }

    /** The two sides summed to mono. */
    std::vector<float> mono() const
    {
        std::vector<float> m (left.size());
        for (size_t i = 0; i < m.size(); ++i)
            m[i] = 0.5f * (left[i] + right[i]);
        return m;
    }
};

struct VoiceRig
{
    std::unique_ptr<vuro::torvella::Engine> engine = std::make_unique<vuro::torvella::Engine>();
    vuro::torvella::ParamSet values = vuro::torvella::makeDefaultParamSet();
    double hostRate;

    float pitchOffsets[4] {};
    float gain = 1.0f;
    float pan = 0.0f;

    /** Voices rendered: all active ones when negative, else only this one. */
    int onlyVoice = -1;

    /** Called before every slice with the slice's index, for settings that change as it plays. */
    std::function<void (int)> beforeSlice;

    explicit VoiceRig (double rate = 48000.0) : hostRate (rate)
    {
        engine->prepare (rate, 512);
        plain();
    }

    /** A plain sound that measures cleanly: OSC 1's saw alone, no slop, one voice (MONO), the
        amplifier at once at full level and held, the filter wide open (CUTOFF at its top, and
        ENV 1 holds it seven octaves above that, where the limit stops it at 0.3 of the
        internal rate; it never falls below 16 kHz), velocity
        ignored, no SPREAD. */
    void plain()
    {
        setPlainVoice (values);
        values[rows::cutoff] = 16000.0f;
    }

    vuro::torvella::Engine& e() { return *engine; }
    vuro::torvella::Engine::Voice& voice (int i = 0) { return engine->voices[(size_t) i]; }

    /** Points the engine at the rig's values, as a block start does. */
    void block()
    {
        engine->params = &values;
        engine->blockStartChecks();
    }

    void noteOn (int note, float velocity = 1.0f)
    {
        block();
        engine->noteOn (note, velocity);
    }

    void noteOff (int note)
    {
        block();
        engine->noteOff (note);
    }

    /** Renders `seconds` of host-rate audio. */
    VoiceOutput render (double seconds)
    {
        return renderSamples ((int) std::lround (seconds * hostRate));
    }

    VoiceOutput renderSamples (int numSamples)
    {
        VoiceOutput out;
        out.left.resize ((size_t) numSamples);
        out.right.resize ((size_t) numSamples);
        constexpr int slice = vuro::torvella::Engine::sliceLength;

        for (int offset = 0, index = 0; offset < numSamples; offset += slice, ++index)
        {
            if (beforeSlice)
                beforeSlice (index);

            const int length = std::min (slice, numSamples - offset);
            std::fill (engine->mixL.begin(), engine->mixL.end(), 0.0f);
            std::fill (engine->mixR.begin(), engine->mixR.end(), 0.0f);

            for (int v = 0; v < vuro::torvella::Engine::numVoices; ++v)
            {
                auto& each = engine->voices[(size_t) v];
                if (each.active && (onlyVoice < 0 || onlyVoice == v))
                    engine->renderVoice (each, values, pitchOffsets, gain, pan, 2 * length);
            }

            for (int j = 0; j < length; ++j)
            {
                out.left[(size_t) (offset + j)] = engine->halfBandL.push (engine->mixL[(size_t) (2 * j)], engine->mixL[(size_t) (2 * j + 1)]);
                out.right[(size_t) (offset + j)] = engine->halfBandR.push (engine->mixR[(size_t) (2 * j)], engine->mixR[(size_t) (2 * j + 1)]);
            }
        }
        listen (out.left, out.right, hostRate);
        return out;
    }
};

/** The part of x from sample `from` (seconds) for `length` seconds. */
inline std::vector<float> window (const std::vector<float>& x, double rate, double from, double length)
{
    const auto a = (size_t) std::lround (from * rate);
    const auto b = std::min (x.size(), a + (size_t) std::lround (length * rate));
    return std::vector<float> (x.begin() + (std::ptrdiff_t) std::min (a, x.size()), x.begin() + (std::ptrdiff_t) b);
}

/** Semitones from `reference` to `hz`. */
inline double semitones (double hz, double reference)
{
    return 12.0 * std::log2 (hz / reference);
}
} // namespace vt::test
