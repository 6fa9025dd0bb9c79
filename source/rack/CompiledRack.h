#pragma once

#include "rack/Samples.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/RackModel.h"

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
struct ModuleRun;
struct LaneRun;

/** Takes one module of one voice through its samples (see ModuleGroups.h). */
using ModuleFunction = void (*) (ModuleRun&) noexcept;

/** Takes one module through a whole run in a group of voices side by side where they can go
    together: false, having done nothing, where each voice is to run it alone. */
using LanesFunction = bool (*) (LaneRun&) noexcept;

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

/** How the interpreter reads one input port. */
struct InputPlan
{
    std::int32_t first = 0, last = 0;   // its entries in `inputs`, held within the list
    std::int32_t direct = -1;           // a port fed by one ordinary cable of amount 1 reads its
                                        // source's outputs as they are: their place in the
                                        // interpreter's run buffers (RunBuffers::outputs)
    std::int32_t directFrom = -1;       // and that source's module × 4 + output, when it comes
                                        // earlier in the order (not round a feedback loop)
    bool checked = false;               // every entry reads an output that its module writes
    bool ordinary = false;              // an ordinary cable is among them
    std::uint8_t fronts = 0;            // the front destinations (a bit each) of its front cables
};

/** What the interpreter needs of a module's type. */
struct ModulePlan
{
    std::int8_t inputs = 0;     // input ports of its type
    std::int8_t outputs = -1;   // outputs it writes and that are made safe; -1 for a type
                                // outside the catalogue, which is skipped
    std::uint8_t read = 0;      // its outputs (a bit each) that some cable reads, or all of
                                // them for an OUT, whose outputs the voice's mix reads
    std::uint8_t wired = 0;     // its input ports (a bit each) that some cable reaches
};

/** How a step of a layer's program reads one input port that some cable reaches. */
struct PortStep
{
    std::int8_t port = 0;
    bool direct = false;          // one ordinary cable of amount 1 from earlier in the order: the
                                  // port reads its source's outputs as they are
    std::int8_t from = 0;         // and that source, a compiled index
    std::int8_t output = 0;       // and the output of it
    std::int16_t row = 0;         // and where that output's samples of the run start in a
                                  // voice's run buffers (RunBuffers::outputs taken as one list)
    bool frontsOnly = false;      // front cables alone reach the port: it reads silence while
                                  // none of `fronts` is weighted other than 0
    bool lone = false;            // one ordinary cable of amount 1 from earlier in the order (in
                                  // `from` and `output`) among front cables: while none of
                                  // `fronts` is weighted other than 0 the port reads its source's
                                  // outputs as they are, or silence where the source holds 0
    std::uint8_t fronts = 0;      // the front destinations of its front cables (a bit each)
};

/** One module of a layer's program: what a run of it needs from the plan, worked out once
    per patch so that a run walks a list. */
struct ModuleStep
{
    std::int8_t index = 0;        // compiled index
    std::int8_t type = 0;
    std::int8_t inputs = 0;       // input ports of its type
    std::int8_t outputs = 0;      // outputs it writes and that are made safe
    std::int8_t knob = -1;        // the knob that silences it at 0 or below, -1 none
    std::uint8_t read = 0;        // as ModulePlan::read
    std::uint8_t readAsIs = 0;    // its outputs that a port reads as they are (a direct or lone
                                  // read) or the voice's mix reads: every other reader of an
                                  // output held at 0 skips it without looking at its samples
    std::uint8_t unwired = 0;     // its input ports that no cable reaches (a bit each)
    std::int8_t ports = 0;        // the ports some cable reaches: the first `ports` of `reads`,
    std::array<PortStep, kMaxPorts> reads {};   // in port order
    ModuleFunction run = nullptr;   // its type's function
    LanesFunction lanes = nullptr;  // and its side-by-side form, null for a type that has none
};

/** What the interpreter works out once for a layer: how its modules are grouped, what each
    one's type needs, how each input port is read, and which modules take coefficients from the
    refresh before each render (see planLayer). */
struct LayerPlan
{
    bool made = false;
    std::uint64_t stamp = 0;   // new each time a plan is made: what is bound to a plan knows it by this
    std::array<ModuleGroup, kMaxModules> groups {};
    std::array<ModulePlan, kMaxModules> modules {};
    std::array<std::array<InputPlan, kMaxPorts>, kMaxModules> inputs {};
    std::int32_t refreshed = 0;                       // how many modules take coefficients
    std::array<std::int8_t, kMaxModules> refresh {};  // and their compiled indices, in order
    bool sideBySide = false;   // every module is of a known type and runs whole runs (no group
                               // takes turns sample by sample), so a group of voices can stay
                               // side by side throughout
    std::int32_t steps = 0;                           // of a plan that is sideBySide, one step
    std::array<ModuleStep, kMaxModules> program {};   // per module in evaluation order; else none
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

    /** How the interpreter takes the modules through a run of samples, made by the compile
        step; a layer made otherwise has none (`made` false), and the interpreter then works
        it out for itself at every render. */
    LayerPlan plan;
};

struct CompiledRack
{
    std::array<CompiledLayer, kNumLayers> layers;
};

/** Works out how the interpreter takes the layer's modules through a run of samples.

    Groups: a module on its own can be taken through a whole run at once, since every value it
    reads was made earlier in the evaluation order. Modules must take turns sample by sample
    when a cable reaches back in the order or into its own module (a feedback loop, which
    reads its source's previous sample), and when they draw on the voice's one random
    generator (several NOISE modules, whose draws interleave sample by sample); each such
    stretch, from the first to the last module involved, is one group.

    Inputs: for each port its entries (held within the list), whether all of them read an
    output that their module writes, which kinds of cable they are, and whether the port is
    simply one ordinary cable of amount 1, whose source's outputs it can read as they are.

    Also each module's numbers of inputs and outputs and the list of modules that take
    coefficients from the refresh before each render. */
void planLayer (const CompiledLayer& layer, LayerPlan& plan) noexcept;
} // namespace vuro::tolvane
