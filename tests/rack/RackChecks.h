/*
 * Checks a rack against its structural rules and compares two racks while tolerating small
 * parameter differences. The validity check walks each layer's modules first, then its cables,
 * whose ends are looked up by module id, and last the rack-wide morph targets. Both checks report
 * through GoogleTest and return nothing. EXPECT failures let the walk go on, while an ASSERT
 * failure leaves the check at once, so later layers and morphs then go unexamined, though the
 * calling test keeps running.
 */
#pragma once

#include "rackmodel/RackModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

// Checks shared by the rack tests: the invariants every rack the reader returns must keep, and
// a comparison that allows parameter values to differ by their six-decimal storage.
namespace vt::test
{
// A linear search that gives the first module with this id, or null if there is none. The pointer
// refers into the patch itself, so it lasts only as long as that module stays in place.
inline const vuro::tolvane::Module* findModule (const vuro::tolvane::Patch& patch, int id)
{
    for (const auto& m : patch.modules)
        if (m.id == id)
            return &m;
    return nullptr;
}

/** Adds a failure for every broken invariant of `rack`; `where` labels the messages. */
inline void expectValidRack (const vuro::tolvane::Rack& rack, const std::string& where)
{
    using namespace vuro::tolvane;

    for (int layer = 0; layer < kNumLayers; ++layer)
    {
        const Patch& patch = rack.patches[(size_t) layer];
        const std::string in = where + ", layer " + std::to_string (layer);

        EXPECT_LE ((int) patch.modules.size(), kMaxModules) << in;
        EXPECT_GE (patch.next, 1) << in;
        EXPECT_LE (patch.next, kMaxModuleId + 1) << in;

        // Both sets start empty for each layer, so ids and roles need to be unique only within one
        // layer.
        std::set<int> idsSeen, rolesSeen;
        for (const Module& m : patch.modules)
        {
            const std::string at = in + ", module " + std::to_string (m.id);
            EXPECT_GE (m.id, 1) << at;
            EXPECT_LE (m.id, kMaxModuleId) << at;
            EXPECT_TRUE (idsSeen.insert (m.id).second) << at << ": duplicate id";
            // The next id must lie above every id in use. With modules 1, 2 and 7, a `next` of 8
            // passes and 7 fails. A module holding kMaxModuleId needs kMaxModuleId + 1, which is
            // why the bound above allows it.
            EXPECT_GT (patch.next, m.id) << at;
            // Fatal because the type selects the spec that the parameter checks below rely on.
            ASSERT_TRUE (m.type >= 0 && m.type < kNumModuleTypes) << at;
            // Written as two comparisons that must both hold, so a NaN position fails too.
            EXPECT_TRUE (m.x >= 0.0f && m.x <= kFloorSize) << at << ": x " << m.x;
            EXPECT_TRUE (m.y >= 0.0f && m.y <= kFloorSize) << at << ": y " << m.y;

            EXPECT_TRUE (m.role >= roleNone && m.role < kNumRoles) << at;
            if (m.role != roleNone)
            {
                EXPECT_TRUE (rolesSeen.insert (m.role).second) << at << ": role held twice";
            }

            const ModuleSpec& spec = getModuleSpec (m.type);
            for (int i = 0; i < kMaxModuleParams; ++i)
            {
                const float v = m.p[(size_t) i];
                if (i < spec.numParams)
                {
                    EXPECT_TRUE (v >= spec.params[(size_t) i].min && v <= spec.params[(size_t) i].max)
                        << at << ": p[" << i << "] = " << v;
                }
                else
                {
                    // Slots past the type's own parameters must be exactly zero, with no
                    // tolerance.
                    EXPECT_EQ (v, 0.0f) << at << ": unused p[" << i << "]";
                }
            }
        }

        std::set<std::tuple<int, int, int, int>> ordinary;
        for (const Cable& c : patch.cables)
        {
            const std::string at = in + ", cable " + std::to_string (c.a) + ":" + std::to_string (c.ap) + " > "
                                 + std::to_string (c.b) + ":" + std::to_string (c.bp);
            const Module* source = findModule (patch, c.a);
            const Module* dest = findModule (patch, c.b);
            // Both ends must exist before their types are read for the port ranges below.
            ASSERT_NE (source, nullptr) << at;
            ASSERT_NE (dest, nullptr) << at;
            EXPECT_TRUE (c.ap >= 0 && c.ap < getModuleSpec (source->type).numOutputs) << at;
            EXPECT_TRUE (c.bp >= 0 && c.bp < getModuleSpec (dest->type).numInputs) << at;
            EXPECT_TRUE (c.amount >= -4.0f && c.amount <= 4.0f) << at << ": amount " << c.amount;
            EXPECT_TRUE (c.front == frontNone || isFrontDest (c.front)) << at << ": front " << c.front;
            // Only cables with a negative `front` must be unique by their two ends. The amount is
            // not in the key, so two such cables 3:0 > 5:1 with amounts 1 and 2 still count as
            // repeated.
            if (c.front < 0)
            {
                EXPECT_TRUE (ordinary.insert ({ c.a, c.ap, c.b, c.bp }).second) << at << ": repeated";
            }
        }
    }

    std::set<std::tuple<int, int, int, int>> targets;
    for (const MorphTarget& t : rack.morphs)
    {
        const std::string at = where + ", morph " + std::to_string (t.layer) + "/" + std::to_string (t.module) + "/"
                             + std::to_string (t.param) + "/" + std::to_string (t.group);
        // Fatal because the layer indexes the rack's patches on the next line.
        ASSERT_TRUE (t.layer >= 0 && t.layer < kNumLayers) << at;
        EXPECT_NE (findModule (rack.patches[(size_t) t.layer], t.module), nullptr) << at;
        EXPECT_TRUE (t.param >= 0 && t.param < kMaxModuleParams) << at;
        EXPECT_TRUE (t.group >= 0 && t.group < kNumMorphGroups) << at;
        EXPECT_TRUE (t.range >= -1.0f && t.range <= 1.0f && t.range != 0.0f) << at << ": range " << t.range;
        // One parameter may be a target in several groups, but only once in each.
        EXPECT_TRUE (targets.insert ({ t.layer, t.module, t.param, t.group }).second) << at << ": repeated";
    }
}

/** Expects two racks to be the same, `next` included, with parameter values allowed to differ
    by `pTolerance` (the six decimals they are stored with) plus the float rounding of the value. */
inline void expectSameRack (const vuro::tolvane::Rack& actual, const vuro::tolvane::Rack& expected,
                            float pTolerance, const std::string& where)
{
    using namespace vuro::tolvane;

    for (int layer = 0; layer < kNumLayers; ++layer)
    {
        const Patch& l = actual.patches[(size_t) layer];
        const Patch& r = expected.patches[(size_t) layer];
        const std::string in = where + ", layer " + std::to_string (layer);

        EXPECT_EQ (l.next, r.next) << in;
        EXPECT_EQ (l.sample, r.sample) << in;
        EXPECT_EQ (l.cables.size(), r.cables.size()) << in;
        // Modules are paired by position below, so unequal counts must stop here before the
        // shorter list is overrun.
        ASSERT_EQ (l.modules.size(), r.modules.size()) << in;

        for (size_t i = 0; i < l.modules.size(); ++i)
        {
            Module a = l.modules[i];
            const Module& b = r.modules[i];
            for (size_t k = 0; k < a.p.size(); ++k)
            {
                // The second term grows with the value, since float spacing does. For an expected
                // 1000 and a tolerance of 0.000001, the allowed difference is about 0.000121.
                EXPECT_NEAR (a.p[k], b.p[k], pTolerance + std::abs (b.p[k]) * 1.2e-7f) << in << ", module " << b.id << " p[" << k << "]";
                // Once judged, the parameter is overwritten in the copy, so the exact comparison
                // below can fail only on the module's other fields.
                a.p[k] = b.p[k];
            }
            Patch one, other;
            one.modules = { a };
            other.modules = { b };
            EXPECT_EQ (one, other) << in << ", module " << b.id;
        }

        // Patches holding nothing but the cables keep parameter differences already accepted above
        // from failing this comparison.
        Patch lc, rc;
        lc.cables = l.cables;
        rc.cables = r.cables;
        EXPECT_EQ (lc, rc) << in << ": cables";
    }

    EXPECT_EQ (actual.morphs, expected.morphs) << where << ": morph targets";
}
} // namespace vt::test
