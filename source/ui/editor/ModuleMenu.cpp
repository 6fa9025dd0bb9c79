/*
 * Maps a section of the canvas to the parameters of the controls now visible in it, then offers a
 * menu that acts on them together. showModuleMenu gathers two lists through collectModule, rows to
 * reset and lights to switch, and hands copies to both the menu and its later callback. The
 * position in the lights list is what an item id encodes, so both sides must use the same list.
 * Each accepted choice edits a full set of values and hands it to the processor in one call.
 */
#include "ui/editor/VuroTorvellaEditor.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "processor/HistoryNames.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/MidiMenu.h"
#include "ui/look/ControlProperties.h"

#include <algorithm>
#include <array>

// The module menu: a right click on the bare canvas of one of THE TORVELLA page's sections
// switches the section's lights or sends every control shown in it back to the start, as one
// named undo step.

namespace
{
namespace row = vuro::torvella::row;

// One section's fixed data. Only the first numLights entries of lights count; the remaining slots
// are zero filler and must not be read as row numbers.
struct ZoneName
{
    // Holds bytes beyond ASCII in places, so it has to be turned into a juce::String with
    // fromUTF8.
    const char* name;   // UTF-8
    std::array<int, 4> lights;
    int numLights;
};

// Sections 01..13 in order. Section 10 is painted "ECHO · SPACE" but its zone is "ECHO".
constexpr std::array<ZoneName, 13> kZones { {
    { "LA FUNDICI\xc3\x93N", { row::seqOn }, 1 },
    { "OSC", {}, 0 },
    { "WAVES", {}, 0 },
    { "FILTER", {}, 0 },
    { "FEEDBACK", {}, 0 },
    { "HEAT", {}, 0 },
    { "ENVELOPES", { row::env3On }, 1 },
    { "VOICES", {}, 0 },
    { "TAPS", {}, 0 },
    { "ECHO", { row::echoOn, row::spaceOn }, 2 },
    { "THE MIXER", {}, 0 },
    { "BALUNDA", { row::balundaOn, row::balundaTide }, 2 },
    { "LFO", { row::lfoOn (0), row::lfoOn (1), row::lfoOn (2), row::lfoOn (3) }, 4 },
} };

// Both id ranges avoid 0, which showMenu treats as a dismissed menu. Light i has id 100 + i.
constexpr int kResetId = 1;
constexpr int kFirstLightId = 100;

/** The "midiTarget" of a component: its own, else the first of 0 or more found depth-first
    among its children; -1 when none. */
int targetOf (const juce::Component& component)
{
    // A component's own property ends the search even when its value is negative; its children are
    // then not asked.
    const auto& properties = component.getProperties();
    if (properties.contains (vuro::torvella::property::midiTarget))
        return (int) properties[vuro::torvella::property::midiTarget];

    for (auto* child : component.getChildren())
        if (const int found = targetOf (*child); found >= 0)
            return found;
    return -1;
}

/** A light's own name: the row's name in capitals without its last " ON". */
juce::String lightName (int lightRow)
{
    const auto name = vuro::torvella::getParamSpec (lightRow).name.toUpperCase();
    const int on = name.lastIndexOf (" ON");
    // "ECHO ON" becomes "ECHO"; a name without " ON" is kept whole.
    return on < 0 ? name : name.substring (0, on);
}

bool isOn (const VuroTorvellaProcessor::Values& values, int lightRow)
{
    return values[(size_t) lightRow] >= 0.5f;
}
} // namespace

std::vector<VuroTorvellaEditor::ModuleZone> VuroTorvellaEditor::moduleZones() const
{
    std::vector<ModuleZone> zones;
    // Names and bounds are paired by index alone, so kZones and sections must keep the same order.
    for (size_t i = 0; i < kZones.size(); ++i)
    {
        const auto& z = kZones[i];
        zones.push_back ({ juce::String::fromUTF8 (z.name), sections[i],
                           std::vector<int> (z.lights.begin(), z.lights.begin() + z.numLights) });
    }
    return zones;
}

// Appends to both lists, so the caller passes them empty. Rows follow the order of content's
// children.
void VuroTorvellaEditor::collectModule (const ModuleZone& zone, std::vector<int>& rows, std::vector<int>& lights) const
{
    for (auto* child : content.getChildren())
    {
        if (! child->isVisible())
            continue;

        // A control belongs to the zone that holds its centre, so one that overlaps a border is
        // not counted in two neighbouring zones. Child bounds and zone bounds are both in
        // content's coordinates.
        const auto b = child->getBounds();
        const juce::Point<int> centre { b.getX() + b.getWidth() / 2, b.getY() + b.getHeight() / 2 };
        if (! zone.bounds.contains (centre))
            continue;

        const int target = targetOf (*child);
        // Targets from numParams upwards have no entry in the values and are skipped. A target
        // shared by several controls is taken once.
        if (target < 0 || target >= VuroTorvellaProcessor::numParams || std::find (rows.begin(), rows.end(), target) != rows.end())
            continue;

        rows.push_back (target);
        const auto& spec = vuro::torvella::getParamSpec (target);
        if (spec.kind == vuro::ParamRow::toggle && spec.id.endsWith ("On"))
            lights.push_back (target);
    }

    // A list given by the zone replaces the one found, which fixes the order and includes lights
    // whose control is hidden.
    if (! zone.lights.empty())
        lights = zone.lights;
}

juce::PopupMenu VuroTorvellaEditor::buildModuleMenu (const ModuleZone& zone, const std::vector<int>& lights) const
{
    const auto values = processor.currentValues();

    juce::PopupMenu menu;
    menu.addSectionHeader (zone.name);
    for (size_t i = 0; i < lights.size(); ++i)
    {
        const int light = lights[i];
        // A single light needs no name because the header already gives the section; with several,
        // each item names its own.
        const juce::String suffix = lights.size() == 1 ? juce::String() : " " + lightName (light);
        menu.addItem (kFirstLightId + (int) i,
                      isOn (values, light) ? "TURN OFF" + suffix + "  (every setting stays)" : "TURN ON" + suffix);
    }
    menu.addItem (kResetId, "RESET " + zone.name + "  (back to the start; UNDO takes it back)");
    return menu;
}

void VuroTorvellaEditor::moduleMenuChosen (const juce::String& zoneName, const std::vector<int>& rows,
                                           const std::vector<int>& lights, int id)
{
    // Values are read when the choice arrives, not when the menu opened, so changes made in
    // between are kept and a light flips from its present state.
    auto values = processor.currentValues();
    juce::String label;

    if (id == kResetId)
    {
        for (const int r : rows)
            values[(size_t) r] = vuro::torvella::getParamSpec (r).def;
        // Runs after the defaults so that the first light ends up on whatever its default is;
        // further lights get just the default of their row, if it was collected.
        if (! lights.empty())
            values[(size_t) lights.front()] = 1.0f;
        label = "RESET  " + zoneName;
    }
    else if (id >= kFirstLightId && id - kFirstLightId < (int) lights.size())
    {
        const int light = lights[(size_t) (id - kFirstLightId)];
        const bool wasOn = isOn (values, light);
        values[(size_t) light] = wasOn ? 0.0f : 1.0f;
        label = (lights.size() == 1 ? zoneName : lightName (light)) + (wasOn ? "  OFF" : "  ON");
    }
    else
    {
        return;
    }

    processor.setValues (values, vuro::torvella::HistoryNames::name (label));
    // The ending of the label picks the hint: "HEAT  OFF" says the settings stay, while a switch
    // on or a reset points to UNDO.
    say (label + (label.endsWith ("OFF") ? "   (EVERY SETTING STAYS)" : "   (UNDO TAKES IT BACK)"));
}

void VuroTorvellaEditor::showModuleMenu (const ModuleZone& zone)
{
    std::vector<int> rows, lights;
    collectModule (zone, rows, lights);
    // A section with no visible parameter control opens no menu, even when its zone lists lights.
    if (rows.empty())
        return;

    vuro::torvella::ui::showMenu (buildModuleMenu (zone, lights), juce::PopupMenu::Options(), this,
                                  [this, name = zone.name, rows, lights] (int id) { moduleMenuChosen (name, rows, lights, id); });
}
