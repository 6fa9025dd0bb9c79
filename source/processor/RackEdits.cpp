#include "processor/VuroTorvellaProcessor.h"

#include "params/MainRows.h"
#include "params/ModuleBindings.h"
#include "processor/HistoryNames.h"

#include <algorithm>
#include <cmath>

namespace
{
using vuro::tolvane::Module;
using vuro::tolvane::Patch;

constexpr int kFirstFrontRow = vuro::torvella::row::firstWind;   // NORTE's first row; each wind has kRowsPerWind
constexpr int kLastFrontRow = vuro::torvella::row::lastWind;
static_assert (kLastFrontRow == kFirstFrontRow + vuro::tolvane::kNumLayers * vuro::tolvane::kRowsPerWind - 1);
constexpr float kSmallestReach = 0.005f;   // a morph reach this small or smaller is no target

bool isLayer (int layer)
{
    return layer >= 0 && layer < vuro::tolvane::kNumLayers;
}

/** The first module of `patch` with id `moduleId`, or nullptr. */
const Module* findModule (const Patch& patch, int moduleId)
{
    const auto found = std::find_if (patch.modules.begin(), patch.modules.end(),
                                     [moduleId] (const Module& m) { return m.id == moduleId; });
    return found != patch.modules.end() ? &*found : nullptr;
}

/** The first module of `patch` with role `role`, or nullptr. */
const Module* findRole (const Patch& patch, int role)
{
    const auto found = std::find_if (patch.modules.begin(), patch.modules.end(),
                                     [role] (const Module& m) { return m.role == role; });
    return found != patch.modules.end() ? &*found : nullptr;
}
} // namespace

//==============================================================================
void VuroTorvellaProcessor::replaceRack (const vuro::tolvane::Rack& newRack)
{
    rack = newRack;

    // A patch that has given out its last readable id is renumbered before anyone can add to
    // it or save it: a module added with a later id would be gone after a save and a load.
    vuro::tolvane::renumberSpentPatches (rack);
    publish();

    if (onRackChanged)
        onRackChanged();
}

void VuroTorvellaProcessor::changeRack (const vuro::tolvane::Rack& newRack, const juce::String& label)
{
    if (newRack == rack)
        return;

    const auto old = rack;
    beginNamedStep (vuro::torvella::HistoryNames::name (label));
    replaceRack (newRack);
    addRackStep (old, rack);

    forgetPreRoll();
}

void VuroTorvellaProcessor::setRackLive (const vuro::tolvane::Rack& newRack)
{
    if (newRack == rack)
        return;

    replaceRack (newRack);
}

void VuroTorvellaProcessor::commitRack (const vuro::tolvane::Rack& before, const juce::String& label)
{
    // A drag that ended where it began leaves no step. The live edits already published.
    if (before == rack)
        return;

    beginNamedStep (vuro::torvella::HistoryNames::name (label));
    addRackStep (before, rack);
}

void VuroTorvellaProcessor::addRackStep (const vuro::tolvane::Rack& before, const vuro::tolvane::Rack& after)
{
    if (before == after)
        return;

    // Records a rack change already made; undo and redo replace the whole rack, publish it
    // and tell the editor, like any other replacement.
    struct RackSwap : juce::UndoableAction
    {
        RackSwap (VuroTorvellaProcessor& owner, const vuro::tolvane::Rack& from, const vuro::tolvane::Rack& to)
            : processor (owner), before (from), after (to)
        {
        }

        bool perform() override
        {
            if (skipFirst)
            {
                skipFirst = false;   // the processor already holds `after`
                return true;
            }

            processor.replaceRack (after);
            return true;
        }

        bool undo() override
        {
            processor.replaceRack (before);
            return true;
        }

        VuroTorvellaProcessor& processor;
        const vuro::tolvane::Rack before;
        const vuro::tolvane::Rack after;
        bool skipFirst = true;
    };

    undoManager.perform (new RackSwap (*this, before, after));
}

//==============================================================================
int VuroTorvellaProcessor::boundParameter (int layer, int moduleId, int knob) const
{
    if (! isLayer (layer))
        return -1;

    const auto* module = findModule (rack.patches[(size_t) layer], moduleId);
    if (module == nullptr || module->role < 0)
        return -1;

    const int row = vuro::tolvane::findBoundRow (module->role, knob);
    return row < 0 ? -1 : kFirstFrontRow + vuro::tolvane::kRowsPerWind * layer + row;
}

float VuroTorvellaProcessor::getModuleValue (int layer, int moduleId, int knob) const
{
    if (! isLayer (layer))
        return 0.0f;

    const auto* module = findModule (rack.patches[(size_t) layer], moduleId);
    if (module == nullptr)
        return 0.0f;

    // A bound knob and its front row are one control: the live row is what it stands at.
    const int bound = boundParameter (layer, moduleId, knob);
    if (bound >= 0)
        return plainValue (bound);

    return module->p[(size_t) juce::jlimit (0, vuro::tolvane::kMaxModuleParams - 1, knob)];
}

void VuroTorvellaProcessor::setMorphRangeLive (int layer, int moduleId, int knob, int slot, float amount)
{
    auto edited = rack;
    auto& morphs = edited.morphs;
    morphs.erase (std::remove_if (morphs.begin(), morphs.end(),
                                  [&] (const vuro::tolvane::MorphTarget& t)
                                  { return t.layer == layer && t.module == moduleId && t.param == knob && t.group == slot; }),
                  morphs.end());

    // A reach that is no number fails the test below and so removes the target.
    const float reach = juce::jlimit (-1.0f, 1.0f, amount);
    if (std::abs (reach) > kSmallestReach)
        morphs.push_back ({ layer, moduleId, knob, slot, reach });

    setRackLive (edited);
}

float VuroTorvellaProcessor::getParamMorph (int param, int slot) const
{
    if (param < kFirstFrontRow || param > kLastFrontRow)
        return 0.0f;

    const int layer = (param - kFirstFrontRow) / vuro::tolvane::kRowsPerWind;
    const auto& binding = vuro::tolvane::kBindings[(size_t) ((param - kFirstFrontRow) % vuro::tolvane::kRowsPerWind)];
    if (binding.role < 0)
        return 0.0f;

    const auto* module = findRole (rack.patches[(size_t) layer], binding.role);
    if (module == nullptr)
        return 0.0f;

    for (const auto& target : rack.morphs)
        if (target.layer == layer && target.module == module->id && target.param == binding.param && target.group == slot)
            return target.range;

    return 0.0f;
}
