/*
 * Fills in one preset through small chained steps. Values go into the preset's parameter set by
 * row id, while the module, cable and morph steps edit the rack. Those rack steps all reach their
 * wind through patch(), so `layer` has to be set before them, and an id returned by add() means
 * something only on the wind it was made on.
 */
#include "presets/LayerBuilder.h"

#include "params/LayerParams.h"
#include "presets/RowIds.h"

#include <algorithm>

namespace vuro::tolvane
{
namespace
{
/** The layer row whose id is exactly `id`, or -1. */
int findLayerRow (const char* id)
{
    // Built on the first lookup and reused by every later one.
    static const RowIds rows (kNumParams, getParamSpec);
    return rows.find (id);
}
} // namespace

B::B (const char* presetName, const char* presetCategory)
{
    name = presetName;
    category = presetCategory;
    params = makeDefaultParamSet();
    rack = makeDefaultRack();
}

Patch& B::patch()
{
    // The clamped index is written back, so a `layer` of 7 counts one miss and the following steps
    // then work on the last wind without counting again.
    if (layer < 0 || layer >= kNumLayers)
    {
        jassertfalse;
        ++misses;
        layer = juce::jlimit (0, kNumLayers - 1, layer);
    }
    return rack.patches[(size_t) layer];
}

B& B::set (const char* id, float value)
{
    const int row = findLayerRow (id);
    if (row < 0)
        ++misses;
    else
        params[(size_t) row] = value;

    return *this;
}

int B::add (ModuleType type, float x, float y)
{
    Patch& p = patch();
    p.modules.push_back (makeModule (p, type, x, y, roleNone));
    return p.modules.back().id;
}

B& B::wire (int a, int ap, int b, int bp, float amount)
{
    Cable cable;
    cable.a = a;
    cable.ap = ap;
    cable.b = b;
    cable.bp = bp;
    cable.amount = amount;
    cable.muted = false;
    cable.front = frontNone;
    patch().cables.push_back (cable);
    return *this;
}

B& B::unwire (int a, int ap, int b, int bp)
{
    auto& cables = patch().cables;
    // A negative `front` marks an ordinary cable. Matching no cable leaves `misses` unchanged.
    cables.erase (std::remove_if (cables.begin(), cables.end(),
                                  [&] (const Cable& c)
                                  { return c.front < 0 && c.a == a && c.ap == ap && c.b == b && c.bp == bp; }),
                  cables.end());
    return *this;
}

B& B::setParam (int module, int k, float value)
{
    // Checked before the module search, because `k` indexes the module's fixed parameter array
    // directly.
    if (k < 0 || k >= kMaxModuleParams)
    {
        ++misses;
        return *this;
    }

    auto& modules = patch().modules;
    const auto found = std::find_if (modules.begin(), modules.end(), [module] (const Module& m) { return m.id == module; });
    if (found != modules.end())
        found->p[(size_t) k] = value;
    else
        ++misses;

    return *this;
}

// Morph targets sit in one list for the whole rack, so each carries its wind's index.
B& B::morphM (int group, int module, int param, float range)
{
    patch();   // keeps `layer` in range
    rack.morphs.push_back ({ layer, module, param, group, range });
    return *this;
}

B& B::morphRole (Role role, int group, int param, float range)
{
    const auto& modules = patch().modules;
    const auto found = std::find_if (modules.begin(), modules.end(), [role] (const Module& m) { return m.role == role; });
    if (found != modules.end())
        morphM (group, found->id, param, range);
    else
        ++misses;

    return *this;
}
} // namespace vuro::tolvane
