/*
 * Finds a module in a patch by a linear search on its id, and reads its knobs and ports out of the
 * catalogue. Knob and port indices are clamped before use, so one out of range lands on the
 * nearest slot.
 */
#include "ui/winds/ModuleLookup.h"

#include <algorithm>
#include <utility>

namespace vuro::tolvane::ui
{
const Module* findModule (const Patch& patch, int moduleId)
{
    const auto found = std::find_if (patch.modules.begin(), patch.modules.end(),
                                     [moduleId] (const Module& m) { return m.id == moduleId; });
    return found != patch.modules.end() ? &*found : nullptr;
}

Module* findModule (Patch& patch, int moduleId)
{
    // as_const picks the const overload; without it this would call itself forever. Casting the
    // const away is allowed because the patch came in non-const.
    return const_cast<Module*> (findModule (std::as_const (patch), moduleId));
}

const ModuleParam& knobParam (const Module& module, int knob)
{
    return getModuleSpec (module.type).params[(size_t) juce::jlimit (0, kMaxModuleParams - 1, knob)];
}

bool isOsc (const Module& module)
{
    return juce::jlimit (0, kNumModuleTypes - 1, module.type) == typeOsc;
}

bool isOscWave (const Module& module, int knob)
{
    return isOsc (module) && knob == 1;
}

KnobLook knobLook (const Module& module, int knob)
{
    const int kind = knobParam (module, knob).kind;
    if (kind == ModuleParam::choice || isOscWave (module, knob))
        return KnobLook::field;
    return kind == ModuleParam::toggle ? KnobLook::lamp : KnobLook::dial;
}

juce::String portName (const std::array<Port, kMaxPorts>& ports, int index)
{
    return ports[(size_t) juce::jlimit (0, kMaxPorts - 1, index)].name;
}
} // namespace vuro::tolvane::ui
