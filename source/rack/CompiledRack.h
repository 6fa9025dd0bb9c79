#pragma once

#include "rack/ModuleCatalogue.h"
#include "rack/RackModel.h"
#include "rack/Samples.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The audio-ready form of a rack. Built on the message thread by compileRack, never changed
// afterwards, and read by the audio thread without a lock once it has been handed over.
// Modules are named by their compiled index (their place in the layer's evaluation order),
// never by id, so rendering is a walk over fixed arrays and index ranges.
namespace vuro::tolvane
{
/** Each voice has this many delay lines; the first COMB or DELAY modules of a layer, in
    evaluation order, take one each and any later ones get none. */
inline constexpr int kNumDelaySlots = 2;

/** One resolved cable into an input port. The port's value adds, per entry, the source's
    output `port` times `amount`, times 1 for an ordinary cable (`front` -1) or the wind's
    current amount for front destination `front` (always 1..5 here). */
struct CompiledInput
{
    std::int32_t module = 0;   // compiled index of the source
    std::int32_t port = 0;     // output port of the source, within its type's outputs
    float amount = 0.0f;       // the cable's amount, finite
    std::int32_t front = 0;    // -1 ordinary, else the front destination 1..5
};

/** One resolved morph target: the per-voice value of MORPH group `source` moves parameter
    `param` of compiled module `module` by `range` knob positions. */
struct CompiledMorph
{
    std::int32_t module = 0;   // compiled index of the target
    std::int32_t param = 0;    // within the target type's parameters
    std::int32_t source = 0;   // MORPH group 0..7
    float range = 0.0f;        // finite
};

struct CompiledModule
{
    std::int32_t type = 0;                            // as stored in the patch
    std::int32_t role = roleNone;                     // as stored in the patch, -1 none
    std::int32_t id = 0;                              // the patch module's id, for display
    std::array<float, kMaxModuleParams> p {};         // the base values morphs move from
    std::array<std::int32_t, kMaxPorts> inputStart {};   // per input port, first entry in `inputs`
    std::array<std::int32_t, kMaxPorts> inputCount {};   // per input port, number of entries
    std::array<bool, kMaxPorts> patched {};           // an ordinary cable reaches the port
    std::int32_t delaySlot = -1;                      // 0 or 1 for the first two COMB/DELAY, else -1
};

/** A stretch of neighbouring modules in evaluation order that the interpreter evaluates
    together. */
struct ModuleGroup
{
    std::int32_t end = 0;    // one past the group's last module
    bool bySample = false;   // its modules take turns sample by sample, else one module runs the whole run
};

struct CompiledLayer
{
    std::int32_t count = 0;                          // modules kept, 0..32
    std::array<CompiledModule, kMaxModules> modules {};   // 0..count-1 in evaluation order
    std::vector<CompiledInput> inputs;               // by module (evaluation order), port, cable order
    std::vector<CompiledMorph> morphs;               // in the rack's morph order
    bool hasEnvelope = false;                        // an ENV or AD is among the modules
    std::int32_t outIndex = -1;                      // the first OUT in evaluation order, -1 none
    std::shared_ptr<const SampleData> sample;        // never null once compiled

    /** How the interpreter takes the modules through a run of samples (see findModuleGroups),
        by the group that each module belongs to. All empty in a layer that was not compiled,
        whose groups the interpreter then finds for itself. */
    std::array<ModuleGroup, kMaxModules> groups {};
};

struct CompiledRack
{
    std::array<CompiledLayer, kNumLayers> layers;
};

/** The entries of the layer's `inputs` that feed input `port` (0..3) of `module`, as the
    range first..last-1, held within the list (a layer made by hand may hold any numbers). */
struct InputRange
{
    int first = 0, last = 0;
};

inline InputRange inputRangeOf (const CompiledLayer& layer, const CompiledModule& module, int port) noexcept
{
    const int size = (int) layer.inputs.size();
    const int start = module.inputStart[(size_t) port];
    const int first = start < 0 ? 0 : (start > size ? size : start);
    const int count = module.inputCount[(size_t) port];
    return { first, first + (count < 0 ? 0 : (count > size - first ? size - first : count)) };
}

/** Splits the layer's modules, in evaluation order, into groups of neighbours. A module on
    its own can be taken through a whole run of samples at once, since every value it reads
    was made earlier in the order. Modules must take turns sample by sample when a cable
    reaches back in the order or into its own module (a feedback loop, which reads its
    source's previous sample), and when they draw on the voice's one random generator
    (several NOISE modules, whose draws interleave sample by sample); each such stretch, from
    the first to the last module involved, is one group. Fills the entry of every module below
    the layer's count with the group it belongs to. */
void findModuleGroups (const CompiledLayer& layer, std::array<ModuleGroup, kMaxModules>& groups) noexcept;
} // namespace vuro::tolvane
