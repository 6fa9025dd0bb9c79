/*
 * Answers what the rack editor shows: the current wind's patch, what lies under a point, the names
 * and values of knobs, and the laid-out face of a module. All of it is read from the processor on
 * demand, with the laid-out faces and the last snapshot kept between calls. On a timer tick,
 * shownNow() gathers a fresh snapshot, shownChanges() compares it with the last one, and tick()
 * repaints the areas that differ.
 */
#include "ui/winds/RackView.h"

#include "params/LayerParams.h"
#include "params/MainRows.h"
#include "params/ModuleKnobs.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Skin.h"
#include "ui/winds/KnobValueText.h"

namespace vuro::tolvane::ui
{
const char* const RackView::defaultHint =
    "DRAG AN OUTPUT TO AN INPUT: A CABLE   |   RIGHT-CLICK THE FLOOR: ADD A MODULE   |   "
    "DRAG A TITLE: MOVE IT   |   CLICK AN INPUT: ITS CABLES";

RackView::RackView (VuroTorvellaProcessor& processorToEdit) : processor (processorToEdit)
{
    setSize (kWidth, kHeight);
    setOpaque (true);   // the floor covers it all: nothing beneath is painted with it
}

RackView::~RackView() = default;

//==============================================================================
const Patch& RackView::patch() const
{
    // The clamp keeps the index valid whatever the public `layer` holds: -1 reads patch 0. The
    // reference points into the processor's rack, so copy what must outlive a rack change.
    return processor.rack.patches[(size_t) juce::jlimit (0, kNumLayers - 1, layer)];
}

Patch& RackView::shownPatchOf (Rack& rack) const
{
    // Clamps exactly as patch() does, so an edit on a copied rack reaches the same wind that is
    // being read.
    return rack.patches[(size_t) juce::jlimit (0, kNumLayers - 1, layer)];
}

int RackView::findKnobAt (juce::Point<float> point, int& moduleId) const
{
    // On a miss `moduleId` keeps its old value; test the returned index before using it.
    const auto hit = knobAt (patch(), point);
    if (! hit)
        return -1;

    moduleId = hit->module;
    return hit->knob;
}

std::optional<Jack> RackView::inputAt (juce::Point<float> point) const
{
    // The ui:: prefix is needed: inside the class the bare name finds this member, which hides the
    // free function.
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
        // Knob 0 holds the mode, so turning it renames knobs 4 and 6 and with them the face's key
        // in faceOf.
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

const ModuleFace& RackView::faceOf (const Module& module) const
{
    const auto& spec = getModuleSpec (module.type);
    FaceContent content;
    for (int i = 0; i < spec.numInputs; ++i)
        content.inputs.push_back (spec.inputs[(size_t) i].name);
    for (int o = 0; o < spec.numOutputs; ++o)
        content.outputs.push_back (spec.outputs[(size_t) o].name);
    juce::String key (module.type);
    for (int k = 0; k < spec.numParams; ++k)
    {
        content.captions.push_back (knobLabel (module, k));
        content.looks.push_back (knobLook (module, k));
        // The separator keeps caption lists apart that would otherwise join to the same text, such
        // as "AB", "C" and "A", "BC".
        key << juce::juce_wchar (0x1f) << content.captions.back();
    }

    auto found = faces.find (key);
    if (found == faces.end())
    {
        // Laid out at the origin, one face serves every module with the same key, wherever it
        // stands. Text is measured only on a miss, and std::map leaves its entries in place as it
        // grows, so references returned earlier stay valid.
        const auto box = moduleBox (module);
        const auto measure = vuro::torvella::textfit::widthIn (vuro::torvella::LookAndFeel::data (moduleFace::textHeight));
        found = faces.emplace (key, layOutFace (box.withPosition (0.0f, 0.0f), content, measure)).first;
    }
    return found->second;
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

RackShown RackView::shownNow() const
{
    namespace row = vuro::torvella::row;
    // The parameter rows need a wind in range, while the snapshot keeps `layer` as it was set.
    const int wind = juce::jlimit (0, kNumLayers - 1, layer);
    RackShown shown;
    shown.layer = layer;
    shown.skin = (int) vuro::torvella::currentSkin();
    shown.group = group();
    shown.patch = patch();
    shown.morphs = processor.rack.morphs;
    shown.lfoDest = (int) processor.raw[(size_t) row::wind (wind, rowLfoDest)]->load();
    shown.lfoOn = processor.raw[(size_t) row::wind (wind, rowLfoAmount)]->load() > 0.0f;
    // values and lit gain one entry per module in this order; shownChanges relies on the matching
    // indices.
    for (const auto& m : shown.patch.modules)
    {
        std::vector<float> values;
        for (int k = 0; k < getModuleSpec (m.type).numParams; ++k)
            values.push_back (processor.getModuleValue (layer, m.id, k));
        shown.values.push_back (std::move (values));
        shown.lit.push_back (litAlpha (m.id));
    }
    return shown;
}

juce::RectangleList<int> RackView::tick()
{
    auto now = shownNow();
    juce::RectangleList<int> areas;
    // The first tick has nothing to compare with and repaints everything. The comparison must come
    // before `now` is moved into `ticked`.
    if (ticked.has_value())
        areas = shownChanges (*ticked, now, getLocalBounds());
    else
        areas.add (getLocalBounds());
    ticked = std::move (now);

    for (const auto& area : areas)
        repaint (area);
    return areas;
}

void RackView::say (const juce::String& text) const
{
    // Calling an empty std::function would throw, so a view without a status line stays silent.
    if (status)
        status (text);
}
} // namespace vuro::tolvane::ui
