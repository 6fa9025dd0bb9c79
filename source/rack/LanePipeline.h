#pragma once

#include "rack/CompiledRack.h"
#include "rack/LaneRun.h"
#include "rack/LayerEngine.h"
#include "rack/ModuleInterpreter.h"

// A group of voices of one wind through a run with the voices side by side from module to
// module (LaneBuffers): each module is set up once for the whole group, runs in its
// side-by-side form where it has one and can take the voices together, and otherwise voice by
// voice on copies of each voice's inputs and outputs. Each voice's values are those it has
// when rendered alone.
namespace vuro::tolvane
{
/** A group's side-by-side views of its modules, one per step of the program, bound to the
    group's voices and plan: what stands from run to run while no voice of the group starts or
    ends and the plan stays (each voice's module states and values, the modules' output rows
    and the plain ports' sources), so that a run sets only what moves. */
struct BoundGroup
{
    const LayerPlan* plan = nullptr;          // null: bound to nothing
    std::uint64_t stamp = 0;                  // the plan's LayerPlan::stamp
    const CompiledLayer* layer = nullptr;
    const Engine::Voice* voices[kMaxLanes] {};
    int count = 0;

    // What every view reads of the render under way, set once for all of them: each voice's
    // own view (made anew for each render) and the voices whose pitch holds over the run.
    ModuleRun* runs[kMaxLanes] {};
    int pitchHeld = 0;

    union View
    {
        View() noexcept {}
        LaneRun run;
    };
    std::array<View, kMaxModules> views;

    /** Whether the views are those of this plan and layer with these voices in these lanes. */
    bool fits (const LayerPlan&, const CompiledLayer&, ModuleRun* const* runs, int count) const noexcept;
};

/** The bound views of as many groups as can sound at once: a group finds its own, or takes the
    next in turn (so that groups rendered in turn each keep theirs). */
struct LaneBindings
{
    std::array<BoundGroup, kNumVoices / kMaxLanes> groups;
    int next = 0;   // once every group is bound, the one to bind anew next (each in turn)
};

struct SideBySide
{
    Engine& engine;
    ModuleRun* const* runs;          // each voice's view, its run settings and pitch made
    RunBuffers* const* voiceBuffers; // where each voice's OUT outputs go for its mix
    int count = 0;                   // voices, 2..kMaxLanes
    const LayerPlan& plan;           // one that fits (LayerPlan::sideBySide)
    const CompiledLayer& layer;
    int modules = 0;                 // the layer's modules, 0..kMaxModules
    unsigned activeFronts = 0;       // the front destinations (a bit each) weighted other than 0
    LaneBuffers& lanes;
    LaneBindings& bindings;

    /** Every module through a whole run of kRunLength samples (a shorter one is left to the
        voices' own views); OUT's outputs stay side by side in `lanes`. */
    void run() noexcept;

    /** The group's bound views: those that fit its plan and voices, else views bound anew. */
    BoundGroup& bound() noexcept;

    /** OUT's outputs and held bits out of the run into each voice's buffers, for a mix that
        takes the voices one by one. */
    void handOut() noexcept;
};
} // namespace vuro::tolvane
