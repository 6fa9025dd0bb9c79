/*
 * Builds the rack editor's popup menus and carries out what is picked from them. Each show method
 * builds its menu, passes it to presentMenu and returns; the choice arrives later in a callback
 * that reaches the matching handler only if the view still exists. Most edits change a copy of the
 * processor's rack and hand it back through changeRack with an undo label, so an early return
 * leaves the rack untouched. Knobs bound to a front parameter are written through that parameter
 * instead, in setKnob and resetKnobs.
 */
#include "ui/winds/RackView.h"

#include "params/LayerParams.h"
#include "params/MainParams.h"
#include "processor/HistoryNames.h"
#include "processor/VuroTorvellaProcessor.h"

#include <algorithm>

// DI RAZUR's four popup menus. Each callback keeps only ids (and, for an input, the cables it
// listed) and looks everything up again when the choice arrives: the rack may have changed
// while the menu was open.

namespace vuro::tolvane::ui
{
namespace
{
using vuro::torvella::HistoryNames;

// Ids start at 1 because a dismissed menu reports 0.
enum ModuleMenuId : int
{
    duplicateId = 1,
    resetKnobsId = 2,
    removeId = 3
};

// The amounts an input's cable can be set to, in menu order.
constexpr std::array<float, 10> kCableAmounts { 4.0f, 2.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.1f, -0.25f, -0.5f, -1.0f };
constexpr int kCableIdStep = 1000;   // cable j's items are 1000 (j + 1) + i
constexpr int kMuteItem = 100;
constexpr int kPullItem = 101;
// Tolerance for ticking the current amount in the submenu; finding the cable again uses exact
// equality.
constexpr float kSameAmount = 0.0001f;

juce::String percent (float amount)
{
    // Rounded to whole percent, a half to the even side: 0.75 gives 75%, and 0.125 gives 12.5 and
    // so 12%.
    return juce::String (nearestEven (amount * 100.0)) + "%";
}

bool sameCable (const Cable& a, const Cable& b)
{
    // Two cables alike in all seven fields cannot be told apart, so whichever is found first
    // serves equally well.
    return a.a == b.a && a.ap == b.ap && a.b == b.b && a.bp == b.bp && a.amount == b.amount && a.muted == b.muted
        && a.front == b.front;
}

juce::PopupMenu::Options atMouse()
{
    return juce::PopupMenu::Options().withMousePosition();
}
} // namespace

juce::String RackView::fullLayerLine()
{
    return "DI RAZUR  |  " + juce::String (kMostModules) + " MODULES IS THE MOST A LAYER HOLDS";
}

void RackView::presentMenu (juce::PopupMenu menu, juce::PopupMenu::Options options, std::function<void (int)> chosen)
{
    // Returns at once; `chosen` runs later from the message loop, so whatever it captures must
    // outlive this call.
    menu.showMenuAsync (options, std::move (chosen));
}

//==============================================================================
// Module menu.

juce::PopupMenu RackView::moduleMenu (int moduleId) const
{
    juce::PopupMenu menu;
    const auto* m = findModule (patch(), moduleId);
    if (m == nullptr)
        return menu;

    menu.addSectionHeader (nameOf (*m));
    menu.addItem (duplicateId, "DUPLICATE");
    menu.addItem (resetKnobsId, "RESET KNOBS  (back to the start)");
    // For a module that holds a role, the item warns that the front loses it.
    menu.addItem (removeId, m->role < 0 ? juce::String ("REMOVE")
                                        : "REMOVE  (the front's " + juce::String (getRoleName ((Role) m->role))
                                              + " goes dark until one comes back)");
    return menu;
}

void RackView::moduleMenuChosen (int moduleId, int result)
{
    const auto* found = findModule (patch(), moduleId);
    if (result <= 0 || found == nullptr)
        return;

    const Module m = *found;   // the edits below replace the rack it lives in
    switch (result)
    {
        case duplicateId:  duplicate (m); break;
        case resetKnobsId: resetKnobs (m); break;
        case removeId:     remove (m); break;
        default:           break;
    }

    repaint();
}

void RackView::showModuleMenu (int moduleId)
{
    if (findModule (patch(), moduleId) == nullptr)
        return;

    // SafePointer turns null when the view is deleted, so a choice made after the editor closed is
    // dropped. The other menus use the same guard.
    presentMenu (moduleMenu (moduleId), atMouse(),
                 [safe = SafePointer<RackView> (this), moduleId] (int result)
                 {
                     if (auto* view = safe.getComponent())
                         view->moduleMenuChosen (moduleId, result);
                 });
}

void RackView::duplicate (const Module& m)
{
    // A full copy of the rack, with `shown` referring into it: the changes below stay local until
    // changeRack.
    auto rack = processor.rack;
    auto& shown = shownPatchOf (rack);

    if ((int) shown.modules.size() >= kMostModules)
    {
        say ("DI RAZUR  |  THE LAYER IS FULL");
        return;
    }

    // The search starts on the module's own cell, which it fills: the copy lands beside it.
    const auto cell = findFreeCell (shown, nearestEven (m.x), nearestEven (m.y), getModuleSpec (m.type).width, -1);
    // The search ran with -1 as the id to ignore, so the original counts as an obstacle. An empty
    // result means that every candidate cell is taken.
    if (! cell)
    {
        say ("DI RAZUR  |  NO ROOM LEFT ON THE FLOOR");
        return;
    }

    // The copy plays what the module plays now, front knobs included, but takes no role,
    // no cables and no morph targets.
    auto copy = makeModule (shown, (ModuleType) m.type, (float) cell->x, (float) cell->y, roleNone);
    // Read through the processor rather than from m.p, because a bound knob takes its value from
    // the front parameter. All parameter slots are copied, not just those the type uses.
    for (int k = 0; k < kMaxModuleParams; ++k)
        copy.p[(size_t) k] = processor.getModuleValue (layer, m.id, k);

    shown.modules.push_back (copy);
    processor.changeRack (rack, "DUPLICATE  " + nameOf (m));
}

void RackView::resetKnobs (const Module& m)
{
    const auto& spec = getModuleSpec (m.type);
    const auto label = "RESET KNOBS  " + nameOf (m);

    // Without a role, every knob goes back to the catalogue default in one rack edit.
    if (m.role < 0)
    {
        auto rack = processor.rack;
        // The pointer is used without a test, so the module must still be in the shown patch;
        // moduleMenuChosen looks it up immediately before calling.
        auto* edited = findModule (shownPatchOf (rack), m.id);
        for (int k = 0; k < spec.numParams; ++k)
            edited->p[(size_t) k] = spec.params[(size_t) k].def;

        processor.changeRack (rack, label);
        return;
    }

    // A module on the front: its bound knobs are front parameters and go back to the table's
    // defaults; its other knobs (a VCA's, the OUT's, an envelope's VEL in the FILTER ENV role,
    // an LFO's KEY RESET and PHASE) go back to the catalogue's through the rack, in the same
    // undo step, so that "back to the start" means every knob.
    VuroTorvellaProcessor::Values values;
    // Starts from every parameter's present value, converted from 0..1 to its plain range, so that
    // the rows this module is not bound to are handed back as they stand.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = processor.params[i]->convertFrom0to1 (processor.params[i]->getValue());

    auto rack = processor.rack;
    auto* edited = findModule (shownPatchOf (rack), m.id);
    for (int k = 0; k < spec.numParams; ++k)
    {
        // Each knob takes one of two paths: a bound one changes `values`, any other changes the
        // copied rack.
        const int row = boundRow (m, k);
        if (row >= 0)
            values[(size_t) row] = vuro::torvella::getParamSpec (row).def;
        else
            edited->p[(size_t) k] = spec.params[(size_t) k].def;
    }

    processor.setValues (values, HistoryNames::name (label));

    // If the edited copy equals the processor's rack there is nothing left to write, and no rack
    // step is added.
    if (rack != processor.rack)
    {
        // Copied by value, because setRackLive replaces the rack and the step needs both the old
        // and the new state.
        const auto before = processor.rack;
        processor.setRackLive (rack);
        processor.addRackStep (before, processor.rack);
    }
}

void RackView::remove (const Module& m)
{
    auto rack = processor.rack;
    auto& shown = shownPatchOf (rack);
    const int id = m.id;

    auto& cables = shown.cables;
    // Cables at either end go, outgoing as well as incoming, so none is left naming an id that no
    // longer exists.
    cables.erase (std::remove_if (cables.begin(), cables.end(), [id] (const Cable& c) { return c.a == id || c.b == id; }),
                  cables.end());

    auto& morphs = rack.morphs;
    const int shownLayer = layer;
    // Morph targets belong to the whole rack, not to one patch, so the layer must match too:
    // removing module 5 of wind 1 keeps a target on module 5 of wind 0.
    morphs.erase (std::remove_if (morphs.begin(), morphs.end(),
                                  [id, shownLayer] (const MorphTarget& t) { return t.layer == shownLayer && t.module == id; }),
                  morphs.end());

    auto& modules = shown.modules;
    modules.erase (std::remove_if (modules.begin(), modules.end(), [id] (const Module& x) { return x.id == id; }),
                   modules.end());

    const auto name = nameOf (m);
    processor.changeRack (rack, "REMOVE  " + name);
    say ("REMOVE  |  " + name + "  |  UNDO BRINGS IT BACK, CABLES AND ALL");
}

//==============================================================================
// Input menu.

std::vector<Cable> RackView::cablesInto (int moduleId, int input) const
{
    // Collects copies, which stay valid when the rack is replaced while the menu is open. A
    // cable's place in this list is the j in its menu ids.
    std::vector<Cable> into;
    for (const auto& c : patch().cables)
        if (c.b == moduleId && c.bp == input)
            into.push_back (c);
    return into;
}

juce::PopupMenu RackView::inputMenu (int moduleId, int input) const
{
    juce::PopupMenu menu;
    const auto* m = findModule (patch(), moduleId);
    if (m == nullptr)
        return menu;

    const auto& spec = getModuleSpec (m->type);
    menu.addSectionHeader (nameOf (*m) + "  " + portName (spec.inputs, input));

    const auto cables = cablesInto (moduleId, input);
    if (cables.empty())
    {
        // Disabled, and its id lies below kCableIdStep, which inputMenuChosen ignores anyway.
        menu.addItem (-1, "NO CABLES: DRAG AN OUTPUT HERE", false);
        return menu;
    }

    for (size_t j = 0; j < cables.size(); ++j)
    {
        const auto& c = cables[j];
        juce::String from;
        // If the source module cannot be found, the title simply lacks its name and port.
        if (const auto* source = findModule (patch(), c.a))
            from = nameOf (*source) + " "
                 + portName (getModuleSpec (source->type).outputs, c.ap);

        auto title = "FROM " + from + "   " + percent (c.amount);
        if (c.muted)
            title << "  MUTED";
        if (c.front >= 0)
            title << "  (THE FRONT LFO'S DEST)";

        // Counting from j + 1 keeps even the first id away from 0: the first cable uses 1000 to
        // 1009 for amounts, 1100 for mute and 1101 for pulling it out.
        const int base = kCableIdStep * ((int) j + 1);
        juce::PopupMenu sub;
        // An amount that is not in the list, such as 0.6, leaves every entry unticked.
        for (size_t i = 0; i < kCableAmounts.size(); ++i)
            sub.addItem (base + (int) i, "AMOUNT " + percent (kCableAmounts[i]), true,
                         std::abs (c.amount - kCableAmounts[i]) < kSameAmount);
        sub.addSeparator();
        sub.addItem (base + kMuteItem, c.muted ? "UNMUTE" : "MUTE  (it stays, silent)");
        sub.addItem (base + kPullItem, "PULL IT OUT");

        menu.addSubMenu (title, sub);
    }

    return menu;
}

void RackView::inputMenuChosen (const std::vector<Cable>& shown, int result)
{
    // Covers a dismissed menu (0) and the disabled NO CABLES line (-1).
    if (result < kCableIdStep)
        return;

    // Undoes the id arithmetic of inputMenu: 3101 gives j = 3101 / 1000 - 1 = 2, the third cable,
    // and item 101, which pulls it out.
    const int j = result / kCableIdStep - 1;
    const int item = result % kCableIdStep;
    if (! juce::isPositiveAndBelow (j, (int) shown.size()))
        return;

    // The cable is found again by all of its fields: one that changed meanwhile is left alone.
    auto rack = processor.rack;
    auto& cables = shownPatchOf (rack).cables;
    const auto found = std::find_if (cables.begin(), cables.end(),
                                     [&kept = shown[(size_t) j]] (const Cable& c) { return sameCable (c, kept); });
    // Items 10 to 99 lie between the amounts and MUTE and stand for nothing; without this test
    // they would index past the end of kCableAmounts. If the cable is gone or altered, the view is
    // just redrawn.
    if (found == cables.end() || (item >= (int) kCableAmounts.size() && item < kMuteItem))
    {
        repaint();
        return;
    }

    juce::String label;
    if (item < kMuteItem)
    {
        found->amount = kCableAmounts[(size_t) item];
        label = "CABLE AMOUNT " + percent (found->amount);
    }
    else if (item == kMuteItem)
    {
        // The label is chosen before the flag flips, so it names the state the cable is about to
        // take.
        label = found->muted ? "CABLE UNMUTED" : "CABLE MUTED";
        found->muted = ! found->muted;
    }
    else
    {
        // Erasing invalidates `found`, so nothing may read it after this.
        cables.erase (found);
        label = "CABLE PULLED";
    }

    processor.changeRack (rack, label);
    say (label + "  |  UNDO TAKES IT BACK");
    repaint();
}

void RackView::showInputMenu (int moduleId, int input)
{
    if (findModule (patch(), moduleId) == nullptr)
        return;

    // The menu and the captured list both come from cablesInto within this one call, with no edit
    // between them, so index j means the same cable in both.
    presentMenu (inputMenu (moduleId, input), atMouse(),
                 [safe = SafePointer<RackView> (this), shown = cablesInto (moduleId, input)] (int result)
                 {
                     if (auto* view = safe.getComponent())
                         view->inputMenuChosen (shown, result);
                 });
}

//==============================================================================
// Add menu.

juce::PopupMenu RackView::addMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("ADD A MODULE  (" + juce::String (kWindNames[(size_t) juce::jlimit (0, kNumLayers - 1, layer)]) + ")");

    // One submenu per category, each filled by a pass over all types, so items within it follow
    // type order.
    for (int category = 0; category < kNumCategories; ++category)
    {
        juce::PopupMenu sub;
        for (int type = 0; type < kNumModuleTypes; ++type)
        {
            const auto& spec = getModuleSpec (type);
            if (spec.category != category)
                continue;

            juce::String text (spec.name);
            // Only a preview for the item's text: addMenuChosen works the role out again from the
            // patch as it is by then.
            const int role = roleFor (type, patch());
            if (role >= 0)
                text << "   (BACK ON THE FRONT AS " << getRoleName ((Role) role) << ")";
            // Shifted by one so that type 0 is not mistaken for a dismissed menu.
            sub.addItem (type + 1, text);
        }

        menu.addSubMenu (getCategoryName ((Category) category), sub);
    }

    return menu;
}

void RackView::addMenuChosen (Cell cell, int result)
{
    // A dismissed menu gives type -1, which the range test rejects along with any id past the last
    // type.
    const int type = result - 1;
    if (! juce::isPositiveAndBelow (type, kNumModuleTypes))
        return;

    auto rack = processor.rack;
    auto& shown = shownPatchOf (rack);

    // The menu was offered below the limit, but the rack may have filled while it was open.
    if ((int) shown.modules.size() >= kMostModules)
    {
        say (fullLayerLine());
        return;
    }

    const auto& spec = getModuleSpec (type);
    // The clicked cell is only where the search starts; if it is taken or too narrow for the
    // module, the module lands in a cell further out.
    const auto free = findFreeCell (shown, cell.x, cell.y, spec.width, -1);
    if (! free)
    {
        say ("DI RAZUR  |  NO ROOM LEFT ON THE FLOOR");
        return;
    }

    // Asked before the module is added and on the current patch, so a role filled while the menu
    // was open is not given out twice.
    const int role = roleFor (type, shown);
    shown.modules.push_back (makeModule (shown, (ModuleType) type, (float) free->x, (float) free->y, (Role) role));

    const juce::String name (spec.name);
    processor.changeRack (rack, "ADD  " + name);
    say ("ADD  |  " + name + (role < 0 ? juce::String ("  |  PATCH IT IN")
                                       : "  |  THE FRONT'S " + juce::String (getRoleName ((Role) role)) + " AGAIN"));
    repaint();
}

void RackView::showAddMenu (juce::Point<float> point)
{
    // The menu is anchored to a one-pixel area at the given point, and the cell is captured from
    // that same point, so moving the mouse to pick an item does not change where the module goes.
    const auto screen = localPointToGlobal (juce::Point<int> ((int) point.x, (int) point.y));
    presentMenu (addMenu(), juce::PopupMenu::Options().withTargetScreenArea ({ screen.x, screen.y, 1, 1 }),
                 [safe = SafePointer<RackView> (this), cell = cellAt (point)] (int result)
                 {
                     if (auto* view = safe.getComponent())
                         view->addMenuChosen (cell, result);
                 });
}

//==============================================================================
// Choice menu.

juce::PopupMenu RackView::choiceMenu (int moduleId, int knob) const
{
    juce::PopupMenu menu;
    const auto* m = findModule (patch(), moduleId);
    if (m == nullptr)
        return menu;

    menu.addSectionHeader (nameOf (*m) + "  " + knobLabel (*m, knob));

    // An OSC's wave names depend on its mode in knob 0, so they are fetched for that value; other
    // knobs take a fixed list by type and index.
    const bool wave = isOscWave (*m, knob);
    const auto names = wave ? getOscWaveNames ((int) processor.getModuleValue (layer, moduleId, 0))
                            : getChoices (m->type, knob);
    // The value is a float, so it is rounded before it is compared with the item index; 1.9999
    // ticks entry 2.
    const int current = nearestEven (processor.getModuleValue (layer, moduleId, knob));

    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i], true, i == current);

    return menu;
}

void RackView::choiceMenuChosen (int moduleId, int knob, int result)
{
    const auto* m = findModule (patch(), moduleId);
    if (result <= 0 || m == nullptr)
        return;

    // Item ids are one above the stored value: the first entry, id 1, stores 0.
    setKnob (*m, knob, (float) (result - 1), nameOf (*m) + "  " + knobLabel (*m, knob));
    repaint();
}

void RackView::showChoiceMenu (int moduleId, int knob)
{
    if (findModule (patch(), moduleId) == nullptr)
        return;

    presentMenu (choiceMenu (moduleId, knob), atMouse(),
                 [safe = SafePointer<RackView> (this), moduleId, knob] (int result)
                 {
                     if (auto* view = safe.getComponent())
                         view->choiceMenuChosen (moduleId, knob, result);
                 });
}

//==============================================================================
void RackView::setKnob (const Module& m, int knob, float value, const juce::String& label)
{
    // A bound knob is written only through its front parameter and leaves this method early; an
    // unbound one is stored in the rack.
    const int row = boundRow (m, knob);
    if (row >= 0)
    {
        // Whatever the parameter tree still holds back belongs to the step before this one.
        processor.flushParameterChanges();
        // The transaction must be opened before the write, so that the new value falls under this
        // label rather than the previous step's.
        processor.undoManager.beginNewTransaction (HistoryNames::name (label));
        processor.setParameterPlain (row, value);
        return;
    }

    auto rack = processor.rack;
    // If the module has gone, the copy stays as it was. The clamp keeps the knob index inside the
    // module's parameter array.
    if (auto* edited = findModule (shownPatchOf (rack), m.id))
        edited->p[(size_t) juce::jlimit (0, kMaxModuleParams - 1, knob)] = value;

    processor.changeRack (rack, label);
}
} // namespace vuro::tolvane::ui
