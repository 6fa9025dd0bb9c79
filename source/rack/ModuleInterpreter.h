#pragma once

#include "dsp/Float4.h"
#include "params/IntegerSetting.h"
#include "rack/CompiledRack.h"
#include "rack/LayerEngine.h"
#include "rack/Phases.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

// What the module types share inside the interpreter: the view one module has of its voice
// over a run of samples, its input sums and edge detection, the stateless hash, and the
// song-locked step lengths. Each module type is one function of a ModuleRun.
namespace vuro::tolvane
{
/** Module outputs are limited to this, either way. */
inline constexpr float kOutputLimit = 64.0f;

/** Written into `c`[11] of a module that keeps coefficients worked out earlier in `c`, along
    with what they were made from, so that they are worked out again only when that changes; a
    zeroed state keeps none. (The OSC keeps its SUPER detune key in the same slot, where 0
    likewise means that nothing is kept.) */
inline constexpr float kCoefficientsKept = 1.0f;

/** x within lo..hi; a value that is not a number gives lo. */
template <typename T>
T limit (T x, T lo, T hi) noexcept
{
    return x >= lo ? (x <= hi ? x : hi) : lo;
}

/** An integer setting: truncated toward zero within lo..hi (not a number gives lo), as both
    engines read them. */
inline int whole (float x, int lo, int hi) noexcept
{
    return readInteger (x, lo, hi);
}

/** The frequency of a note number. */
inline double noteHz (double note) noexcept
{
    return 440.0 * std::exp2 ((note - 69.0) / 12.0);
}

/** Beats in one LFO cycle for each SYNC setting (clamped to 0..11); FREE (0) has none. A bar
    counts four beats here, whatever the song's metre. */
constexpr double getLfoSyncBeats (int sync) noexcept
{
    constexpr double beats[] = { 0.0, 16.0, 8.0, 4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 2.0 / 3.0, 1.0 / 3.0, 1.0 / 6.0 };
    return beats[sync < 0 ? 0 : (sync > 11 ? 11 : sync)];
}

/** Beats in one step of STEPS and one tick of CLOCK for each RATE (clamped to 0..9):
    1 BAR, 1/2, 1/4, 1/8, 1/16, 1/32, 1/4T, 1/8T, 1/16T, 1/32T. */
constexpr double getDivBeats (int rate) noexcept
{
    constexpr double beats[] = { 4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 2.0 / 3.0, 1.0 / 3.0, 1.0 / 6.0, 1.0 / 12.0 };
    return beats[rate < 0 ? 0 : (rate > 9 ? 9 : rate)];
}

/** The stateless hash behind the random LFO shapes and the RANDOM module: a number in 0..1
    (24 bits) for a seed and a cycle number; the same pair always gives the same number. */
inline float hashUnit (std::uint32_t seed, std::int64_t cycle) noexcept
{
    const auto s = (std::uint64_t) (std::int64_t) (std::int32_t) (seed + 1u);
    std::uint64_t z = s * 0xBF58476D1CE4E5B9ull + (std::uint64_t) cycle * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 31)) * 0x94D049BB133111EBull;
    return (float) (z >> 40) * (1.0f / 16777216.0f);
}

/** The whole cycle that a running position is in: floor, held within the 64-bit range (a
    position that is not a number is in cycle 0). */
inline std::int64_t cycleOf (double x) noexcept
{
    const double f = floorOf (x);
    if (! (f > -9.0e18))
        return f < 0.0 ? (std::int64_t) -9.0e18 : 0;
    return f < 9.0e18 ? (std::int64_t) f : (std::int64_t) 9.0e18;
}

/** From a to b along a smooth step at fraction f (0..1). */
inline float smoothStep (float a, float b, float f) noexcept
{
    return a + (b - a) * (3.0f - 2.0f * f) * f * f;
}

/** Forgets the coefficients a voice's modules keep when they were made for another sample
    rate, so that the refresh works them out again. */
void followRate (Engine::Voice& voice, double sampleRate) noexcept;

/** Whether a module type takes coefficients from the refresh before each render. */
constexpr bool takesCoefficients (int type) noexcept
{
    return type == typeEnv || type == typeAd || type == typeSlew || type == typeFollow || type == typeSteps
           || type == typeDrive || type == typeDelay;
}

/** The number of outputs each module type writes and that are made safe after it runs: the
    catalogue's output count, and 3 for OUT (left, right and pan, read by the voice). */
const std::array<int, kNumModuleTypes>& getOutsOf();

/** Whether module `module` (of the layer's first `count`) is of a known type that writes
    output `port`: a cable from anything else carries nothing. */
bool writesOutput (const CompiledLayer& layer, int count, int module, int port) noexcept;

/** Whether a value is within the output limit (not NaN, not infinite). */
inline bool isSafe (float v) noexcept
{
    return std::abs (v) <= kOutputLimit;
}

/** Whether all kRunLength values lie within the output limit (none NaN or infinite), four at
    a time: a lane passes when the limit is at least its size, which a NaN never does. */
inline bool allSafe (const float* values) noexcept
{
    static_assert (kRunLength % 4 == 0);
    const Float4 bound (kOutputLimit);
    int within = 15;
    for (int i = 0; i < kRunLength; i += 4)
        within &= lanesOf (atLeast (bound, abs (Float4::loadUnaligned (values + i))));
    return within == 15;
}

/** What the voice's modules hold: nothing but finite values within the output limit, at
    samples begin..end-1 of a run's buffer. Every other value of the buffer was made safe when
    it was written, so one look at all of them tells whether anything needs doing. */
inline void makeSafe (float* values, int begin, int end) noexcept
{
    if (end - begin == 1 ? isSafe (values[begin]) : allSafe (values))
        return;

    for (int i = begin; i < end; ++i)
    {
        const float v = values[i];
        values[i] = std::isfinite (v) ? limit (v, -kOutputLimit, kOutputLimit) : 0.0f;
    }
}

/** Sixteen zeros: the input of a port that nothing reaches. */
alignas (16) inline constexpr float kSilence[kRunLength] {};

/** One module of one voice over a run of samples. The interpreter takes each module through
    the run in evaluation order (or, inside a feedback loop, through one sample at a time),
    having formed its input sums for every sample of the run; the module writes its outputs
    for samples begin..end-1. Parameters, coefficients and everything else but the inputs and
    the voice pitch stay the same over a run. */
struct ModuleRun
{
    /** A view of `voice`; its ports are set for each module before it runs. */
    ModuleRun (Engine& e, Engine::Voice& v, const CompiledLayer& l, const float* frontAmounts) noexcept
        : engine (e), voice (v), layer (l), front (frontAmounts)
    {
    }

    Engine& engine;
    Engine::Voice& voice;
    const CompiledLayer& layer;
    const float* front;        // the wind's front LFO amount per destination
    int wind = 0;
    double sampleRate = 48000.0;
    float macro1 = 0.0f, macro2 = 0.0f;

    // The run.
    const float* pitch = nullptr;   // per sample, the voice pitch in octaves from middle C
    bool pitchHeld = false;         // the same pitch throughout the run (the glide has arrived)
    double startBeat = 0.0;         // song position in beats at the render's first sample
    double startTime = 0.0;         // the engine's running time in seconds there
    int first = 0;                  // the render's sample number of the run's sample 0

    // This module.
    int index = 0;             // compiled index
    const CompiledModule* module = nullptr;
    Engine::ModState* state = nullptr;
    const float* p = nullptr;  // the voice's current values of the module's parameters
    int begin = 0, end = 0;    // the samples of the run to work through now
    bool wholeRun = false;     // begin..end is the whole run (not one turn in a feedback loop), and
                               // all kRunLength slots of the outputs may be written
    const float* in[kMaxPorts];      // per input port, its sum at each sample of the run
    float* out[kMaxPorts];           // per output, its value at each sample of the run
                                     // (both set for every module before it runs)
    unsigned steady = 0;             // per input port (a bit each), it holds one value over the run
    unsigned safe = 0;               // per output (a bit each), the module made it safe itself
    unsigned held = 0;               // per output, it holds one value over the whole run
    unsigned zero = 0;               // per output, that value is exactly 0

    /** The song position in beats at sample i of the run. */
    double beatAt (int i) const noexcept { return startBeat + (first + i) * engine.beatsPerSample; }

    /** The running time in seconds at sample i of the run. */
    double timeAt (int i) const noexcept { return startTime + (first + i) / sampleRate; }

    /** An ordinary cable reaches the port (front cables alone do not count). */
    bool patched (int port) const noexcept { return module->patched[(size_t) port]; }

    /** Any cable at all reaches the port. */
    bool hasInputs (int port) const noexcept { return module->inputCount[(size_t) port] > 0; }

    /** Input `port` holds one value at every sample of the run. */
    bool steadyInput (int port) const noexcept { return (steady >> port & 1u) != 0; }

    /** Nothing reaches the port in this run (no cable, or only front cables weighted 0): it
        reads 0 throughout. */
    bool silent (int port) const noexcept { return in[port] == kSilence; }

    /** Whether a gate rose on this sample, remembering its level in `flag`. */
    static bool rising (bool high, bool& flag) noexcept
    {
        const bool edge = high && ! flag;
        flag = high;
        return edge;
    }

    /** Whether `port` rose above 0.5 at sample i, remembering its level in `flag`. */
    bool risingEdge (int port, int i, bool& flag) const noexcept { return rising (in[port][i] > 0.5f, flag); }

    /** Output `port` holds `value` at every sample being worked through: it is made safe
        once, here. */
    void hold (int port, float value) noexcept
    {
        value = std::isfinite (value) ? limit (value, -kOutputLimit, kOutputLimit) : 0.0f;
        if (wholeRun)
        {
            std::fill (out[port], out[port] + kRunLength, value);
            held |= 1u << port;
            zero |= value == 0.0f ? 1u << port : 0u;
        }
        else
        {
            std::fill (out[port] + begin, out[port] + end, value);
        }
        safe |= 1u << port;
    }

    /** The module writes only gates (0 or 1) or values it has limited to output `port`. */
    void madeSafe (int port) noexcept { safe |= 1u << port; }

    /** Makes output `port` safe now (for a module that reads or copies it itself). */
    void makeSafe (int port) noexcept
    {
        vuro::tolvane::makeSafe (out[port], begin, end);
        safe |= 1u << port;
    }
};
} // namespace vuro::tolvane
