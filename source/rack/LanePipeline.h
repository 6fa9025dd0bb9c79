#pragma once

#include "rack/CompiledRack.h"
#include "rack/LayerEngine.h"
#include "rack/ModuleInterpreter.h"

// A group of voices of one wind through a run with the voices side by side from module to
// module (LaneBuffers): each module is set up once for the whole group, runs in its
// side-by-side form where it has one and can take the voices together, and otherwise voice by
// voice on copies of each voice's inputs and outputs. Each voice's values are those it has
// when rendered alone.
namespace vuro::tolvane
{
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

    /** Every module through a whole run of kRunLength samples (a shorter one is left to the
        voices' own views); OUT's outputs stay side by side in `lanes`. */
    void run() noexcept;

    /** OUT's outputs and held bits out of the run into each voice's buffers, for a mix that
        takes the voices one by one. */
    void handOut() noexcept;
};
} // namespace vuro::tolvane
