#pragma once

#include "rack/InterpreterRig.h"
#include "rack/ModuleGroups.h"

#include <cmath>
#include <complex>
#include <memory>
#include <utility>
#include <vector>

// One module under test played through the module interpreter with input signals of the
// test's choosing: each fed input port takes a CONSTANT module whose value the driver sets
// sample by sample, so any waveform (an impulse, a gate pattern, a ramp) reaches the module
// exactly. The voice is played on wind 0 and its coefficients are refreshed before every
// sample, as block processing would before every render.
namespace vt::test
{
struct ModuleDriver
{
    PatchBuild build;
    int module = 0;                    // the module under test's id
    std::vector<int> sources;          // per fed port, the CONSTANT's id
    std::unique_ptr<VoiceRig> rig;
    Engine::Voice* voice = nullptr;

    /** The module `type` with `params`, its ports `fed` (in order) each patched from a CONSTANT. */
    ModuleDriver (ModuleType type, const std::vector<std::pair<int, float>>& params, const std::vector<int>& fed,
                  double rate = 48000.0)
    {
        for (size_t i = 0; i < fed.size(); ++i)
            sources.push_back (build.add (typeConstant));
        module = build.add (type);
        for (const auto& [index, value] : params)
            build.patch.modules.back().p[(size_t) index] = value;
        for (size_t i = 0; i < fed.size(); ++i)
            build.cable (sources[i], 0, module, fed[i]);

        rig = std::make_unique<VoiceRig> (build.patch, nullptr, rate);
    }

    /** Starts the voice; the module's values come from the compiled patch. */
    Engine::Voice& start (int note = 60, float velocity = 1.0f)
    {
        voice = &rig->play (note, velocity);
        const auto& layer = rig->layer();
        for (int m = 0; m < layer.count; ++m)
            for (int k = 0; k < kMaxModuleParams; ++k)
                voice->moduleValues[m][k] = layer.modules[(size_t) m].p[(size_t) k];
        return *voice;
    }

    /** Sets a parameter of the module under test from the next sample on. */
    void set (int param, float value) { voice->moduleValues[rig->indexOf (module)][param] = value; }

    Engine::ModState& state() { return voice->mods[(size_t) rig->indexOf (module)]; }

    /** One sample with these values at the fed ports; returns the module's output `port`. */
    float step (const std::vector<float>& inputs, int port = 0)
    {
        for (size_t i = 0; i < inputs.size() && i < sources.size(); ++i)
            voice->moduleValues[rig->indexOf (sources[i])][0] = inputs[i];

        auto& engine = *rig->engine;
        float left = 0.0f, right = 0.0f;
        engine.refreshCoefficients (*voice, rig->layer());
        engine.renderVoice (*voice, rig->layer(), &left, &right, 1, rig->beat);
        rig->beat += engine.beatsPerSample;
        engine.seconds += 1.0 / engine.sampleRate;
        return state().out[port];
    }

    /** The response to a single-port input signal, one output value per input sample. */
    std::vector<float> respond (const std::vector<float>& x)
    {
        std::vector<float> y;
        y.reserve (x.size());
        for (float v : x)
            y.push_back (step ({ v }));
        return y;
    }

    /** The response to an impulse of height `height` at sample 0, n samples long. */
    std::vector<float> impulseResponse (int n, float height = 1.0f)
    {
        std::vector<float> x ((size_t) n, 0.0f);
        x[0] = height;
        return respond (x);
    }
};

/** The complex response at `hz` of a system whose impulse response is h. */
inline std::complex<double> responseAt (const std::vector<float>& h, double hz, double sampleRate)
{
    const double w = 2.0 * 3.14159265358979323846 * hz / sampleRate;
    const std::complex<double> turn = std::polar (1.0, -w);
    std::complex<double> z = 1.0, sum = 0.0;
    for (float v : h)
    {
        sum += (double) v * z;
        z *= turn;
    }
    return sum;
}

inline double dbOf (double gain)
{
    return 20.0 * std::log10 (std::max (gain, 1.0e-12));
}
} // namespace vt::test
