#include "LayerVoicesRig.h"

using namespace vuro::tolvane;
using vt::bench::addModule;

namespace
{
/** A voice-heavy wind: KEYBOARD into an ANALOG OSC playing `wave` with an LFO on its SHAPE,
    an ENV and OUT. */
Patch busyPatch (int wave)
{
    Patch patch;
    const int key = addModule (patch, typeKeyboard), lfo = addModule (patch, typeLfo), osc = addModule (patch, typeOsc);
    const int env = addModule (patch, typeEnv), out = addModule (patch, typeOut);
    patch.modules[1].p[3] = 0.5f;   // LFO AMOUNT
    patch.modules[2].p[1] = (float) wave;
    patch.cables = { { key, 0, osc, 0 }, { lfo, 0, osc, 3 }, { osc, 0, out, 0 }, { env, 0, out, 1 } };
    return patch;
}
} // namespace

// 64 sounding voices of that wind with a plain SAW (0) and with SUPER (7), whose seven ratios
// the moving SHAPE makes it work out anew on every sample.
static void renderSixtyFourVoices (benchmark::State& state)
{
    vt::bench::renderSixtyFourVoices (state, busyPatch ((int) state.range (0)));
}
BENCHMARK (renderSixtyFourVoices)->Arg (0)->Arg (7);

BENCHMARK_MAIN();
