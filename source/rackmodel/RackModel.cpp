/*
 * Builds, compares and repairs the patches of a rack. A patch is a list of modules and a list of
 * cables that name their ends by module id, and makeModule hands out those ids from the patch's
 * own counter, next. The default patch is put together from that and from slot numbers of the
 * module catalogue, which canConnect also asks for the limits of a cable. When a counter has run
 * past its limit, renumberSpentPatches deals out low ids again and carries the cables and morphs
 * along.
 */
#include "rackmodel/RackModel.h"

#include <algorithm>
#include <map>

namespace vuro::tolvane
{
namespace
{
// Returns null for an id the patch lacks. The pointer goes into the vector, so it is good only
// until the module list changes.
const Module* findModule (const Patch& patch, int id) noexcept
{
    for (const auto& m : patch.modules)
        if (m.id == id)
            return &m;
    return nullptr;
}

// Position counts too, so a module moved on the floor makes its patch unequal.
bool sameModule (const Module& l, const Module& r) noexcept
{
    // Floats compare as floats: a NaN never matches, 0 matches -0.
    return l.id == r.id && l.type == r.type && l.x == r.x && l.y == r.y && l.p == r.p && l.role == r.role;
}

bool sameCable (const Cable& l, const Cable& r) noexcept
{
    return l.a == r.a && l.ap == r.ap && l.b == r.b && l.bp == r.bp && l.amount == r.amount
        && l.muted == r.muted && l.front == r.front;
}

// Compares place by place, so the same cables in another order are unequal. The size test comes
// first because the loop indexes both lists by the length of l.
template <typename T, typename Same>
bool sameLists (const std::vector<T>& l, const std::vector<T>& r, Same same) noexcept
{
    if (l.size() != r.size())
        return false;

    for (size_t i = 0; i < l.size(); ++i)
        if (! same (l[i], r[i]))
            return false;

    return true;
}
} // namespace

bool MorphTarget::operator== (const MorphTarget& other) const noexcept
{
    return layer == other.layer && module == other.module && param == other.param && group == other.group
        && range == other.range;
}

// The counter next is left out: adding a module and taking it away again leaves an equal patch,
// though an id has been used up.
bool Patch::operator== (const Patch& other) const noexcept
{
    return sameLists (modules, other.modules, sameModule)
        && sameLists (cables, other.cables, sameCable)
        && sample == other.sample;
}

bool Rack::operator== (const Rack& other) const noexcept
{
    return patches == other.patches && morphs == other.morphs;
}

// Takes an id but does not put the module in the patch; the caller does. It does not check the id
// against kMaxModuleId.
Module makeModule (Patch& patch, ModuleType type, float x, float y, Role role)
{
    Module m;
    m.id = patch.next++;
    m.type = type;
    m.x = x;
    m.y = y;
    m.role = role;

    const ModuleSpec& spec = getModuleSpec (type);
    for (int i = 0; i < spec.numParams; ++i)
        m.p[(size_t) i] = spec.params[(size_t) i].def;

    return m;
}

Patch makeDefaultPatch()
{
    Patch patch;
    // One place for each module added below. add returns a reference into this vector, and a
    // growing vector would move the modules from under it.
    patch.modules.reserve (9);

    const auto add = [&patch] (ModuleType type, float x, float y, Role role) -> Module&
    {
        patch.modules.push_back (makeModule (patch, type, x, y, role));
        return patch.modules.back();
    };

    const auto setEnvelope = [] (Module& env, float attack, float decay, float sustain, float release, float vel)
    {
        env.p[0] = attack;
        env.p[1] = decay;
        env.p[2] = sustain;
        env.p[3] = release;
        env.p[4] = vel;
    };

    // The columns allow for width: OSC is two cells wide and stands at 1, so FILTER starts at 3,
    // and VCA at 5.
    const int keyboard = add (typeKeyboard, 0, 0, roleKeyboard).id;
    const int lfo = add (typeLfo, 0, 1, roleLfo).id;
    const int osc = add (typeOsc, 1, 0, roleOsc).id;
    const int noise = add (typeNoise, 1, 1, roleNoise).id;
    Module& filterEnvModule = add (typeEnv, 3, 1, roleFilterEnv);
    setEnvelope (filterEnvModule, 2.0f, 500.0f, 0.3f, 400.0f, 0.2f);
    const int filterEnv = filterEnvModule.id;
    const int filter = add (typeFilter, 3, 0, roleFilter).id;
    Module& ampEnvModule = add (typeEnv, 5, 1, roleAmpEnv);
    setEnvelope (ampEnvModule, 3.0f, 600.0f, 0.8f, 350.0f, 0.4f);
    const int ampEnv = ampEnvModule.id;
    const int vca = add (typeVca, 5, 0, roleVca).id;
    const int out = add (typeOut, 6, 0, roleOut).id;

    // Always takes output 0 and does not ask canConnect, so the slot numbers below must fit the
    // catalogue.
    const auto wire = [&patch] (int a, int b, int bp, int front)
    {
        Cable c;
        c.a = a;
        c.ap = 0;
        c.b = b;
        c.bp = bp;
        c.front = front;
        patch.cables.push_back (c);
    };

    wire (keyboard, osc, 0, frontNone);     // PITCH > PITCH
    wire (osc, filter, 0, frontNone);       // OUT > IN
    wire (noise, filter, 0, frontNone);     // OUT > IN
    wire (filterEnv, filter, 2, frontNone); // ENV > ENV
    wire (filter, vca, 0, frontNone);       // OUT > IN
    wire (ampEnv, vca, 1, frontNone);       // ENV > CTRL
    wire (vca, out, 0, frontNone);          // OUT > L
    wire (lfo, osc, 0, frontPitch);
    wire (lfo, filter, 1, frontCutoff);
    wire (lfo, osc, 3, frontShape);
    wire (lfo, vca, 2, frontAmp);
    wire (lfo, out, 2, frontPan);

    return patch;
}

Rack makeDefaultRack()
{
    Rack rack;
    for (auto& patch : rack.patches)
        patch = makeDefaultPatch();
    return rack;
}

// Refuses only missing ends, slots out of range and an exact double. An input may take several
// cables, as the filter's IN does by default, and a module may feed itself.
bool canConnect (const Patch& patch, int a, int ap, int b, int bp)
{
    if (patch.modules.empty())
        return false;

    const Module* source = findModule (patch, a);
    const Module* dest = findModule (patch, b);
    if (source == nullptr || dest == nullptr)
        return false;

    if (ap < 0 || ap >= getModuleSpec (source->type).numOutputs)
        return false;

    if (bp < 0 || bp >= getModuleSpec (dest->type).numInputs)
        return false;

    // A cable with front at 0 or above does not count as a double, so a plain one may run beside
    // it.
    for (const auto& c : patch.cables)
        if (c.front < 0 && c.a == a && c.ap == ap && c.b == b && c.bp == bp)
            return false;

    return true;
}

// Returns true when a patch was renumbered; ids kept elsewhere are then out of date. Modules 40, 7
// and 12 become 1, 2 and 3, and next becomes 4.
bool renumberSpentPatches (Rack& rack)
{
    bool changed = false;

    for (int layer = 0; layer < kNumLayers; ++layer)
    {
        Patch& patch = rack.patches[(size_t) layer];
        if (patch.next <= kMaxModuleId)
            continue;

        // New ids in list order; the first module of an id gives the id its new number.
        std::map<int, int> renamed;
        for (auto& m : patch.modules)
        {
            const int fresh = (int) renamed.size() + 1;
            renamed.emplace (m.id, fresh);
            m.id = fresh;
        }

        auto renumber = [&renamed] (int& id)
        {
            const auto found = renamed.find (id);
            if (found == renamed.end())
                return false;
            id = found->second;
            return true;
        };

        // What names a module the patch does not hold carries nothing; it goes with the old ids.
        auto& cables = patch.cables;
        // A cable stays only if both ends are found.
        cables.erase (std::remove_if (cables.begin(), cables.end(),
                                      [&] (Cable& c) { return ! (renumber (c.a) && renumber (c.b)); }),
                      cables.end());

        auto& morphs = rack.morphs;
        // Ids belong to one patch, so the layer is tested first; a morph of another layer keeps
        // its number.
        morphs.erase (std::remove_if (morphs.begin(), morphs.end(),
                                      [&] (MorphTarget& t) { return t.layer == layer && ! renumber (t.module); }),
                      morphs.end());

        patch.next = (int) patch.modules.size() + 1;
        changed = true;
    }

    return changed;
}
} // namespace vuro::tolvane
