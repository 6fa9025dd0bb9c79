#include "ui/winds/RackView.h"

#include "params/ModuleKnobs.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/winds/KnobValueText.h"

namespace vuro::tolvane::ui
{
const char* const RackView::defaultHint =
    "DRAG AN OUTPUT TO AN INPUT: A CABLE   |   RIGHT-CLICK THE FLOOR: ADD A MODULE   |   "
    "DRAG A TITLE: MOVE IT   |   CLICK AN INPUT: ITS CABLES";

RackView::RackView (VuroTorvellaProcessor& processorToEdit) : processor (processorToEdit)
{
    setSize (kWidth, kHeight);
}

RackView::~RackView() = default;

//==============================================================================
const Patch& RackView::patch() const
{
    return processor.rack.patches[(size_t) juce::jlimit (0, kNumLayers - 1, layer)];
}

Patch& RackView::shownPatchOf (Rack& rack) const
{
    return rack.patches[(size_t) juce::jlimit (0, kNumLayers - 1, layer)];
}

int RackView::findKnobAt (juce::Point<float> point, int& moduleId) const
{
    const auto hit = knobAt (patch(), point);
    if (! hit)
        return -1;

    moduleId = hit->module;
    return hit->knob;
}

std::optional<Jack> RackView::inputAt (juce::Point<float> point) const
{
    return ui::inputAt (patch(), point);
}

std::optional<Jack> RackView::outputAt (juce::Point<float> point) const
{
    return ui::outputAt (patch(), point);
}

std::optional<int> RackView::moduleAt (juce::Point<float> point) const
{
    return ui::moduleAt (patch(), point);
}

//==============================================================================
juce::String RackView::nameOf (const Module& module)
{
    if (module.role == roleAmpEnv || module.role == roleFilterEnv)
        return getRoleName ((Role) module.role);

    return getModuleSpec (module.type).name;
}

juce::String RackView::knobLabel (const Module& module, int knob) const
{
    if (isOsc (module) && (knob == 4 || knob == 6))
    {
        const int mode = juce::jlimit (0, 3, (int) processor.getModuleValue (layer, module.id, 0));
        return knob == 4 ? getOscShapeName (mode) : getOscModName (mode);
    }

    return knobParam (module, knob).name;
}

float RackView::knobOf (const Module& module, int knob) const
{
    return modToKnob (module.type, knob, processor.getModuleValue (layer, module.id, knob));
}

juce::String RackView::valueText (const Module& module, int knob) const
{
    return knobValueText (module.type, knob, processor.getModuleValue (layer, module.id, knob),
                          processor.getModuleValue (layer, module.id, 0));
}

int RackView::boundRow (const Module& module, int knob) const
{
    return processor.boundParameter (layer, module.id, knob);
}

int RackView::group() const
{
    const int g = morphGroup ? morphGroup() : -1;
    return juce::isPositiveAndBelow (g, kNumMorphGroups) ? g : -1;
}

void RackView::say (const juce::String& text) const
{
    if (status)
        status (text);
}
} // namespace vuro::tolvane::ui
