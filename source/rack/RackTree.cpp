#include "rack/RackTree.h"

#include "platform/NumberText.h"
#include "platform/TreeProperties.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <set>
#include <string_view>
#include <tuple>

namespace vuro::tolvane
{
namespace
{
struct Ids
{
    const juce::Identifier rack { "RACK" }, patch { "PATCH" }, module { "M" }, cable { "C" }, morph { "MORPH" };
    const juce::Identifier version { "version" }, layer { "layer" }, next { "next" }, sample { "sample" };
    const juce::Identifier id { "id" }, type { "type" }, x { "x" }, y { "y" }, role { "role" }, p { "p" };
    const juce::Identifier a { "a" }, ap { "ap" }, b { "b" }, bp { "bp" }, amount { "amount" }, muted { "muted" },
        front { "front" };
    const juce::Identifier moduleId { "module" }, param { "param" }, group { "group" }, range { "range" };
};

const Ids& ids()
{
    static const Ids instance;
    return instance;
}

//==============================================================================
// Properties may arrive as ints, doubles, booleans or (from XML) text; vuro::tree reads them the
// way juce::var converts, except that nothing can overflow: whole numbers saturate far beyond
// any range the reader accepts, and non-finite numbers are left for the caller to reject.

using vuro::tree::whole;
using vuro::tree::number;

bool within (juce::int64 v, juce::int64 low, juce::int64 high) noexcept
{
    return v >= low && v <= high;
}

int toInt (juce::int64 v) noexcept
{
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), v);
}

// A number clamped in double, then narrowed; non-finite numbers (and so anything beyond the
// float range once clamped) give the fallback.
float clampedFloat (double v, double low, double high, float fallback) noexcept
{
    if (! std::isfinite (v))
        return fallback;
    return (float) juce::jlimit (low, high, v);
}

const Module* findModule (const Patch& patch, juce::int64 id) noexcept
{
    for (const auto& m : patch.modules)
        if (m.id == id)
            return &m;
    return nullptr;
}

//==============================================================================
// The parameter values of "p": split at every single blank (an empty string has no tokens, two
// blanks make an empty token), only as many tokens as the type has parameters.
void readParameters (Module& m, const juce::String& text)
{
    const ModuleSpec& spec = getModuleSpec (m.type);
    if (text.isEmpty())
        return;

    const std::string_view all (text.toRawUTF8(), text.getNumBytesAsUTF8());
    size_t start = 0;
    for (int j = 0; j < spec.numParams; ++j)
    {
        const size_t blank = all.find (' ', start);
        const size_t end = blank == std::string_view::npos ? all.size() : blank;

        const double value = vuro::text::leadingNumber (all.substr (start, end - start));
        const ModuleParam& param = spec.params[(size_t) j];

        // Infinite, not a number, or beyond the float range: keep the default.
        if (std::isfinite (value) && std::abs (value) <= (double) FLT_MAX)
            m.p[(size_t) j] = juce::jlimit (param.min, param.max, (float) value);

        if (end == all.size())
            break;
        start = end + 1;
    }
}

// Modules, in order: a valid type and id, the first of each id, at most 32; position clamped to
// the floor, a role held by an earlier module dropped, parameters over the defaults.
juce::int64 readModules (Patch& patch, const juce::ValueTree& node)
{
    const Ids& n = ids();
    juce::int64 highest = 0;

    for (const auto& child : node)
    {
        if (! child.hasType (n.module))
            continue;

        const juce::int64 id = whole (child, n.id, 0);
        const juce::int64 type = whole (child, n.type, -1);
        if (! within (type, 0, kNumModuleTypes - 1) || ! within (id, 1, kMaxModuleId))
            continue;
        if (findModule (patch, id) != nullptr || (int) patch.modules.size() >= kMaxModules)
            continue;

        Module m;
        m.id = (int) id;
        m.type = (int) type;
        m.x = clampedFloat (number (child, n.x, 0.0), 0.0, kFloorSize, 0.0f);
        m.y = clampedFloat (number (child, n.y, 0.0), 0.0, kFloorSize, 0.0f);

        const juce::int64 role = whole (child, n.role, roleNone);
        m.role = roleNone;
        if (within (role, 0, kNumRoles - 1))
        {
            bool held = false;
            for (const auto& other : patch.modules)
                held = held || other.role == role;
            if (! held)
                m.role = (int) role;
        }

        const ModuleSpec& spec = getModuleSpec (m.type);
        for (int i = 0; i < spec.numParams; ++i)
            m.p[(size_t) i] = spec.params[(size_t) i].def;
        readParameters (m, vuro::tree::text (child, n.p));

        patch.modules.push_back (m);
        highest = std::max (highest, id);
    }

    return highest;
}

// Cables: an ordinary one only where a new cable could be added by hand; a front cable only
// for one of the five destinations and between ports its modules have, so that nothing later
// can index past the front amounts or a module's ports.
void readCables (Patch& patch, const juce::ValueTree& node)
{
    const Ids& n = ids();

    for (const auto& child : node)
    {
        if (! child.hasType (n.cable))
            continue;

        const juce::int64 a = whole (child, n.a, 0), ap = whole (child, n.ap, 0);
        const juce::int64 b = whole (child, n.b, 0), bp = whole (child, n.bp, 0);
        const juce::int64 front = whole (child, n.front, frontNone);

        if (front < 0)
        {
            if (! canConnect (patch, toInt (a), toInt (ap), toInt (b), toInt (bp)))
                continue;
        }
        else
        {
            const Module* source = findModule (patch, a);
            const Module* dest = findModule (patch, b);
            if (! isFrontDest (toInt (front)) || source == nullptr || dest == nullptr)
                continue;
            if (! within (ap, 0, getModuleSpec (source->type).numOutputs - 1)
                || ! within (bp, 0, getModuleSpec (dest->type).numInputs - 1))
                continue;
        }

        Cable c;
        c.a = (int) a;
        c.ap = (int) ap;
        c.b = (int) b;
        c.bp = (int) bp;
        c.amount = clampedFloat (number (child, n.amount, 1.0), -4.0, 4.0, 1.0f);
        c.muted = vuro::tree::flag (child, n.muted, false);
        c.front = front < 0 ? (int) frontNone : (int) front;
        patch.cables.push_back (c);
    }
}

Patch readPatch (const juce::ValueTree& node)
{
    Patch patch;
    patch.sample = vuro::tree::text (node, ids().sample);

    const juce::int64 highest = readModules (patch, node);
    readCables (patch, node);

    // Ids stay at or below kMaxModuleId, so the sum cannot overflow and `next` stays in int.
    const juce::int64 next = juce::jlimit ((juce::int64) 1, (juce::int64) kMaxModuleId + 1,
                                           whole (node, ids().next, 1));
    patch.next = (int) std::max (next, highest + 1);
    return patch;
}

void readMorphs (Rack& rack, const juce::ValueTree& tree)
{
    const Ids& n = ids();
    std::set<std::tuple<int, int, int, int>> taken;

    for (const auto& child : tree)
    {
        if (! child.hasType (n.morph))
            continue;

        const juce::int64 layer = whole (child, n.layer, 0);
        const juce::int64 module = whole (child, n.moduleId, 0);
        const juce::int64 param = whole (child, n.param, 0);
        const juce::int64 group = whole (child, n.group, 0);

        if (! within (layer, 0, kNumLayers - 1) || ! within (group, 0, kNumMorphGroups - 1)
            || ! within (param, 0, kMaxModuleParams - 1))
            continue;

        if (findModule (rack.patches[(size_t) layer], module) == nullptr)
            continue;

        const auto key = std::make_tuple ((int) layer, (int) module, (int) param, (int) group);
        if (taken.count (key) != 0)
            continue;

        // A missing or non-finite range reads as 0, which moves nothing: the target is dropped.
        const float range = clampedFloat (number (child, n.range, 0.0), -1.0, 1.0, 0.0f);
        if (range == 0.0f)
            continue;

        taken.insert (key);
        rack.morphs.push_back ({ (int) layer, (int) module, (int) param, (int) group, range });
    }
}
} // namespace

//==============================================================================
juce::ValueTree rackToTree (const Rack& rack)
{
    const Ids& n = ids();
    juce::ValueTree tree (n.rack);
    tree.setProperty (n.version, 1, nullptr);

    for (int layer = 0; layer < kNumLayers; ++layer)
    {
        const Patch& patch = rack.patches[(size_t) layer];
        juce::ValueTree node (n.patch);
        node.setProperty (n.layer, layer, nullptr);
        node.setProperty (n.next, patch.next, nullptr);
        node.setProperty (n.sample, patch.sample, nullptr);

        for (const auto& m : patch.modules)
        {
            juce::StringArray values;
            const int count = getModuleSpec (m.type).numParams;
            for (int i = 0; i < count; ++i)
                values.add (juce::String ((double) m.p[(size_t) i], 6));

            juce::ValueTree child (n.module);
            child.setProperty (n.id, m.id, nullptr);
            child.setProperty (n.type, m.type, nullptr);
            child.setProperty (n.x, (double) m.x, nullptr);
            child.setProperty (n.y, (double) m.y, nullptr);
            child.setProperty (n.role, m.role, nullptr);
            child.setProperty (n.p, values.joinIntoString (" "), nullptr);
            node.appendChild (child, nullptr);
        }

        for (const auto& c : patch.cables)
        {
            juce::ValueTree child (n.cable);
            child.setProperty (n.a, c.a, nullptr);
            child.setProperty (n.ap, c.ap, nullptr);
            child.setProperty (n.b, c.b, nullptr);
            child.setProperty (n.bp, c.bp, nullptr);
            child.setProperty (n.amount, (double) c.amount, nullptr);
            if (c.muted)
                child.setProperty (n.muted, true, nullptr);
            if (c.front >= 0)
                child.setProperty (n.front, c.front, nullptr);
            node.appendChild (child, nullptr);
        }

        tree.appendChild (node, nullptr);
    }

    for (const auto& t : rack.morphs)
    {
        juce::ValueTree child (n.morph);
        child.setProperty (n.layer, t.layer, nullptr);
        child.setProperty (n.moduleId, t.module, nullptr);
        child.setProperty (n.param, t.param, nullptr);
        child.setProperty (n.group, t.group, nullptr);
        child.setProperty (n.range, (double) t.range, nullptr);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

Rack rackFromTree (const juce::ValueTree& tree)
{
    Rack rack = makeDefaultRack();
    if (! tree.hasType (ids().rack))
        return rack;

    for (const auto& child : tree)
    {
        if (! child.hasType (ids().patch))
            continue;

        const juce::int64 layer = whole (child, ids().layer, -1);
        if (within (layer, 0, kNumLayers - 1))
            rack.patches[(size_t) layer] = readPatch (child);
    }

    rack.morphs.clear();
    readMorphs (rack, tree);
    return rack;
}
} // namespace vuro::tolvane
