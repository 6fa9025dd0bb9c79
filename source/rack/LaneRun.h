#pragma once

#include "dsp/Float4.h"
#include "rack/ModuleInterpreter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

// One module of a group of voices of one wind over a whole run, the voices side by side: lane
// l of a row is voice l's value at that sample. The side-by-side form of a module type works
// on this view, all voices at once, and gives each voice exactly what the type's function
// gives it alone.
namespace vuro::tolvane
{
/** A row of each voice's value at one sample, lane by lane. */
using LaneRow = float[kMaxLanes];

/** Per port of a module, a set of voices (lane l in bit l). */
using LaneSets = std::array<std::uint8_t, kMaxPorts>;

/** Sixteen rows of zeros: a port that nothing reaches in any voice of the group. */
alignas (16) inline constexpr float kLaneSilence[kRunLength][kMaxLanes] {};

/** A value as it is made safe: within the output limit, 0 for one that is not finite. */
inline float safeValue (float v) noexcept
{
    return std::isfinite (v) ? limit (v, -kOutputLimit, kOutputLimit) : 0.0f;
}

/** x within lo..hi in each lane, as `limit` gives it (a NaN giving lo). */
inline Float4 limit (Float4 x, Float4 lo, Float4 hi) noexcept
{
    return select (atLeast (x, lo), select (atLeast (hi, x), x, hi), lo);
}

/** safeValue in each lane. */
inline Float4 safeValues (Float4 x) noexcept
{
    const Float4 finite = lessThan (abs (x), Float4 (std::numeric_limits<float>::infinity()));
    return select (finite, limit (x, Float4 (-kOutputLimit), Float4 (kOutputLimit)), Float4 (0.0f));
}

/** The lanes (a bit each) that hold exactly 0, of either sign. */
inline int zeroLanes (Float4 x) noexcept
{
    return lanesOf (select (atLeast (x, Float4 (0.0f)), atLeast (Float4 (0.0f), x), Float4 (0.0f)));
}

/** Per set of lanes (a bit each), 1 in the lanes of the set and 0 in the others. */
alignas (16) inline constexpr float kLaneOnes[1 << kMaxLanes][kMaxLanes] = {
    { 0, 0, 0, 0 }, { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 1, 1, 0, 0 }, { 0, 0, 1, 0 }, { 1, 0, 1, 0 }, { 0, 1, 1, 0 }, { 1, 1, 1, 0 },
    { 0, 0, 0, 1 }, { 1, 0, 0, 1 }, { 0, 1, 0, 1 }, { 1, 1, 0, 1 }, { 0, 0, 1, 1 }, { 1, 0, 1, 1 }, { 0, 1, 1, 1 }, { 1, 1, 1, 1 },
};

/** The lanes of a mask: lane l set where bit l of `lanes` is. */
inline Float4 maskOf (int lanes) noexcept
{
    static_assert (kMaxLanes == 4);
    return lessThan (Float4 (0.0f), Float4::load (kLaneOnes[lanes & 15]));
}

/** Rows looked at as a form makes them: whether every voice's values lie within the output
    limit (a NaN never does). */
struct WithinLimit
{
    Float4 fine = atLeast (Float4 (kOutputLimit), Float4 (0.0f));

    void look (Float4 row) noexcept { fine = select (fine, atLeast (Float4 (kOutputLimit), abs (row)), Float4 (0.0f)); }

    /** Whether every one of `lanes` (a bit each) has been within the limit. */
    bool of (int lanes) const noexcept { return (lanesOf (fine) & lanes) == lanes; }
};

struct LaneRun
{
    Engine& engine;
    const CompiledLayer& layer;
    ModuleRun* const* runs;    // each voice's own view: its voice, pitch and the render's settings
                               // (the group's, set once per render for all its modules)
    int count = 0;             // voices, 2..kMaxLanes; lanes past them repeat lane 0 or are thrown away
    int all = 0;               // the voices' lanes, a bit each

    // This module.
    int index = 0;
    const CompiledModule* module = nullptr;
    Engine::ModState* state[kMaxLanes] {};   // each voice's state of the module (padding lanes: lane 0's)
    const float* p[kMaxLanes] {};            // and its current values of the module's parameters
    const LaneRow* in[kMaxPorts] {};         // per input port, its sum at each sample of the run
    LaneRow* out[kMaxPorts] {};              // per output, its value at each sample of the run
    const LaneRow* pitch = nullptr;          // the voice pitch in octaves from middle C
    const int* heldPitch = nullptr;          // the voices whose pitch holds over the run (the group's)
    LaneSets steady {};                      // per input port, the voices where it holds one value
    LaneSets reached {};                     // per input port, the voices that some cable reaches
    LaneSets held {};                        // per output, the voices where it holds one value
    LaneSets zero {};                        // and those where that value is exactly 0
    unsigned safe = 0;                       // the outputs (a bit each) made safe in every voice
    unsigned read = 0;                       // the outputs that some cable reads: of the others
                                             // only the run's last row is kept

    // Each voice's own copies of the module's inputs and outputs, for a voice that takes (some
    // of) the run alone.
    float (*voiceIn)[kMaxPorts][kRunLength] = nullptr;
    float (*voiceOut)[kMaxPorts][kRunLength] = nullptr;

    Engine::Voice& voice (int lane) const noexcept { return runs[lane]->voice; }

    /** The voices (a bit each) whose pitch holds over the run. */
    int pitchHeld() const noexcept { return *heldPitch; }

    /** Lane l of a Float4, for l in 0..kMaxLanes-1: voice l's value, padding lanes lane 0's. */
    template <typename Of>
    Float4 eachVoice (Of of) const noexcept
    {
        // Built in registers: lanes gathered through memory cost a store and a reload each.
        static_assert (kMaxLanes == 4);
        const float first = of (0);
        return Float4 (first, count > 1 ? of (1) : first, count > 2 ? of (2) : first, count > 3 ? of (3) : first);
    }

    double sampleRate() const noexcept { return runs[0]->sampleRate; }

    /** An ordinary cable reaches the port (front cables alone do not count). */
    bool patched (int port) const noexcept { return module->patched[(size_t) port]; }

    /** Input `port` holds one value over the run in every voice. */
    bool steadyInput (int port) const noexcept { return (steady[(size_t) port] & all) == all; }

    /** Copies every voice's inputs of the module's first `inputs` ports into voiceIn, for
        `alone`. */
    void inputsApart (int inputs) noexcept
    {
        for (int port = 0; port < inputs; ++port)
            if (in[port] != kLaneSilence)
                apart<kRunLength> (in[port], voiceIn[0][port], voiceIn[1][port], voiceIn[2][port], voiceIn[3][port]);
    }

    /** Voice `lane`'s own view of the module over the whole run: its inputs those copied by
        inputsApart (a port that no cable reaches in the voice reading kSilence), its outputs
        going into voiceOut[lane], taken back by `takeBack`. */
    ModuleRun& alone (int lane, int inputs) noexcept
    {
        auto& m = *runs[lane];
        m.index = index;
        m.module = module;
        m.state = state[lane];
        m.p = p[lane];
        m.begin = 0;
        m.end = kRunLength;
        m.wholeRun = true;
        m.safe = 0;
        m.held = 0;
        m.zero = 0;
        m.steady = 0;
        for (int port = 0; port < kMaxPorts; ++port)
        {
            const bool reads = port < inputs && (reached[(size_t) port] >> lane & 1) != 0;
            m.in[port] = reads ? voiceIn[lane][port] : kSilence;
            m.steady |= port < inputs ? (unsigned) (steady[(size_t) port] >> lane & 1) << port : 0u;
            m.out[port] = voiceOut[lane][port];
        }
        return m;
    }

    /** The held and zero outputs of voice `lane`'s own view (a bit per output) into the sets. */
    void takeFlags (int lane) noexcept
    {
        const auto& m = *runs[lane];
        for (int port = 0; port < kMaxPorts; ++port)
        {
            held[(size_t) port] |= (std::uint8_t) ((m.held >> port & 1u) << lane);
            zero[(size_t) port] |= (std::uint8_t) ((m.zero >> port & 1u) << lane);
        }
    }

    /** Samples from..kRunLength-1 of voice `lane`'s first `outputs` outputs back from its own
        view, with the held and zero outputs it noted. */
    void takeBack (int lane, int outputs, int from) noexcept
    {
        for (int port = 0; port < outputs; ++port)
            for (int i = from; i < kRunLength; ++i)
                out[port][i][lane] = voiceOut[lane][port][i];
        takeFlags (lane);
    }

    /** Output `port` holds, in each voice, its lane of `values` at every sample (or, where no
        cable reads it, at the last): made safe as ModuleRun::hold makes it, and noted as held
        (and zero where it is 0). */
    void hold (int port, Float4 values) noexcept
    {
        const Float4 v = safeValues (values);
        LaneRow* rows = out[port];
        if ((read >> port & 1u) == 0)
        {
            v.store (rows[kRunLength - 1]);
        }
        else
        {
            static_assert (kRunLength % 4 == 0);
            for (int i = 0; i < kRunLength; i += 4)
            {
                v.store (rows[i]);
                v.store (rows[i + 1]);
                v.store (rows[i + 2]);
                v.store (rows[i + 3]);
            }
        }
        held[(size_t) port] = 15;
        zero[(size_t) port] = (std::uint8_t) zeroLanes (v);
        safe |= 1u << port;
    }

    /** Whether every voice's values of output `port` lie within the output limit. */
    bool within (int port) const noexcept
    {
        WithinLimit rows;
        for (int i = 0; i < kRunLength; ++i)
            rows.look (Float4::load (out[port][i]));
        return rows.of (all);
    }

    /** Output `port`, looked at as it was made, is safe where every voice's rows were within
        the limit. */
    void safeWhere (int port, const WithinLimit& rows) noexcept { safe |= rows.of (all) ? 1u << port : 0u; }

    /** Makes output `port` safe in every voice (values within the limit stay as they are). */
    void makeSafe (int port) noexcept
    {
        if (! within (port))
            for (int i = 0; i < kRunLength; ++i)
                safeValues (Float4::load (out[port][i])).store (out[port][i]);
        safe |= 1u << port;
    }
};
} // namespace vuro::tolvane
