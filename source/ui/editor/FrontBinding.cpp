/*
 * Walks a fixed list of steps and attaches one widget of a wind's panel per step. A step's index
 * picks both the widget and its table row, the wind number turns that row's k into a main row, and
 * the editor's helpers bind the two. The panel's list of widgets therefore ends up in step order.
 */
#include "ui/editor/FrontTable.h"
#include "ui/editor/VuroTorvellaEditor.h"

#include "ui/look/ControlProperties.h"

// A wind's FRONT panel: its 42 controls bound to the wind's rows 6..47, and LOAD and SNOW,
// in the panel's fixed order.

namespace front = vuro::torvella::ui::front;
namespace property = vuro::torvella::property;

void VuroTorvellaEditor::bindFront (Front& panel, int wind)
{
    // Emptied first, so that binding the same panel again does not list its widgets twice. The
    // pointers pushed below point into the panel itself, so it must stay where it is while they
    // are used.
    panel.all.clear();

    for (const auto& step : front::bindingOrder)
    {
        switch (step.kind)
        {
            case front::Step::choice:
            {
                const auto& row = front::choices[(size_t) step.index];
                auto& box = panel.combos[(size_t) step.index];
                choice (box, front::rowOf (wind, row.k), row.tip);
                panel.all.push_back (&box);
                break;
            }
            case front::Step::knob:
            {
                const auto& row = front::knobs[(size_t) step.index];
                auto& control = panel.knobs[(size_t) step.index];
                // For wind 1 and index 8 the row is CUTOFF with k 23, so knobs[8] drives main row
                // 413 + 48 + 23 = 484.
                knob (control, front::rowOf (wind, row.k), row.caption, row.tip, "text");
                if (row.bipolar)
                    control.getProperties().set (property::bipolar, true);
                panel.all.push_back (&control);
                break;
            }
            case front::Step::arp:
                toggle (panel.arp, front::rowOf (wind, front::arpK), front::arpTip, "light");
                panel.all.push_back (&panel.arp);
                break;
            case front::Step::load:
            case front::Step::snow:
            {
                // Neither button has a main row, so no binding helper is called and the tooltip,
                // style and place in the content are set here.
                auto& button = step.kind == front::Step::load ? panel.load : panel.snow;
                button.setTooltip (step.kind == front::Step::load ? front::loadTip : front::snowTip);
                button.getProperties().set (property::style, "pill");
                content.addAndMakeVisible (button);
                panel.all.push_back (&button);
                break;
            }
        }
    }
}
