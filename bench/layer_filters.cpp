#include "rack/ModuleGroups.h"

#include "LayerVoicesRig.h"

using namespace vuro::tolvane;
using vt::bench::addModule;

namespace
{
/** A filter-heavy wind: KEYBOARD into an OSC, then FILTER of type `filterType` with an ENV on
    its cutoff, COMB, VOWEL, DELAY and DRIVE into OUT. */
Patch filterPatch (int filterType)
{
    Patch patch;
    const int key = addModule (patch, typeKeyboard), osc = addModule (patch, typeOsc), env = addModule (patch, typeEnv);
    const int filter = addModule (patch, typeFilter), comb = addModule (patch, typeComb), vowel = addModule (patch, typeVowel);
    const int delay = addModule (patch, typeDelay), drive = addModule (patch, typeDrive), out = addModule (patch, typeOut);
    patch.modules[3].p[0] = (float) filterType;
    patch.cables = { { key, 0, osc, 0 }, { osc, 0, filter, 0 }, { env, 0, filter, 2 }, { filter, 0, comb, 0 }, { comb, 0, vowel, 0 },
                     { vowel, 0, delay, 0 }, { delay, 0, drive, 0 }, { drive, 0, out, 0 } };
    return patch;
}
} // namespace

// 64 sounding voices of that wind for one 64-sample sub-block at 48 kHz (1.33 ms of audio),
// with an LP 24 (1) and a LADDER (2) filter.
static void renderSixtyFourFilterVoices (benchmark::State& state)
{
    vt::bench::renderSixtyFourVoices (state, filterPatch ((int) state.range (0)));
}
BENCHMARK (renderSixtyFourFilterVoices)->Arg (filterLp24)->Arg (filterLadder);

BENCHMARK_MAIN();
