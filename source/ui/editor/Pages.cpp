/*
 * Derives what the editor shows from three pieces of state: page (-1 for the main page, 0..3 for a
 * wind), rackMode and shownLane. showPage is the central step: it stores the page, hides or shows
 * the controls and then lays out and repaints; showRack just sets its flag and goes through it.
 * showPage calls showLane or refreshWaveNames only after page is set, since both compare against
 * it. Clamped indexes keep outside values from reaching past the arrays.
 */
#include "ui/editor/VuroTorvellaEditor.h"

#include "params/LayerParams.h"
#include "params/MainRows.h"
#include "processor/VuroTorvellaProcessor.h"
#include "rackmodel/ModuleCatalogue.h"
#include "ui/editor/FrontTable.h"

#include <algorithm>

// The page switch (THE TORVELLA page or a wind's page, FRONT or DI RAZUR), the shown lane,
// the names a wind's FRONT takes from its OSC MODE, the MORPH lamps and the status line.

namespace row = vuro::torvella::row;
namespace front = vuro::torvella::ui::front;

namespace
{
// The K constants are the k numbers that row::wind takes and the front tables store; they are not
// positions in those tables, which indexOfK finds.
constexpr int oscModeK = 12;
constexpr int oscWaveK = 13;
constexpr int shapeK = 16;
constexpr int modK = 18;
constexpr int sampleMode = 2;
constexpr int numWaveNames = 8;

// Returns the table's size when k is absent. The callers index with the result directly, so each k
// they ask for must be in the table.
template <typename Table>
size_t indexOfK (const Table& table, int k)
{
    return (size_t) std::distance (table.begin(), std::find_if (table.begin(), table.end(), [k] (const auto& r) { return r.k == k; }));
}

/** Repaints `area` of `canvas`, cut to the canvas; nothing when nothing is left. */
void repaintWithin (juce::Component& canvas, juce::Rectangle<int> area)
{
    const auto clipped = area.getIntersection (canvas.getLocalBounds());
    if (! clipped.isEmpty())
        canvas.repaint (clipped);
}
} // namespace

std::vector<juce::Component*> VuroTorvellaEditor::everyPageControls()
{
    // The pointers refer to the editor's own members: nobody may delete them, and they are valid
    // only as long as the editor.
    return { &nameSpot,        &prevPresetButton, &nextPresetButton, &presetButton,     &saveButton,  &midiButton,   &skinButton,
             &randomKey,       &undoKey,          &redoKey,          &historyKey,       &resetKey,    &padKey,       &echoOn,
             &echoType,        &echoTime,         &echoFeedback,     &echoLevel,        &spaceOn,     &spaceType,    &spaceSize,
             &spaceDecay,      &spaceLevel,       &spread,           &width,            &output,      &mixLock,      &balundaOn,
             &balundaRoute,    &balundaCrossing,  &balundaTide,      &balundaTideRate,  &balundaTideShape, &balundaPad,
             &balundaPadX,     &balundaPadY,      &balundaPos,       &keepButton,       &balundaStrip };
}

void VuroTorvellaEditor::say (const juce::String& text)
{
    statusText = text;
    statusAtMs = juce::Time::getMillisecondCounter();
    // Just the strip of the status line is redrawn, in content's coordinates, so a message does
    // not cost a full repaint.
    repaintWithin (content, { 240, 48, 720, 16 });
}

void VuroTorvellaEditor::showPage (int p)
{
    page = juce::jlimit (-1, 3, p);
    processor.shownPage = page;
    // The main page leaves focusLayer alone, so it keeps the wind that was shown last.
    if (page >= 0)
        processor.focusLayer = page;

    for (auto* c : torvellaControls)
        c->setVisible (page == -1);
    // Every wind's controls are hidden first and the chosen page's are shown again below; the
    // other winds' panels thus need no loop of their own.
    for (auto* c : windControls)
        c->setVisible (false);
    // Chip 0 stands for the main page, so the chips are one ahead of page: wind 2 lights chip 3.
    // No notification is sent, as the chip here follows the page rather than choosing it.
    for (int chip = 0; chip < (int) layerChips.size(); ++chip)
        layerChips[(size_t) chip].chip.setToggleState (chip == page + 1, juce::dontSendNotification);

    if (page == -1)
    {
        showLane (shownLane);
        // Unlike the other toggles here, this one notifies, so the button's handlers learn at once
        // that it went off.
        if (morphEdit)
            morphEditButton.setToggleState (false, juce::sendNotificationSync);
    }
    else
    {
        for (juce::Component* c : { static_cast<juce::Component*> (&frontTab), static_cast<juce::Component*> (&rackTab),
                                    static_cast<juce::Component*> (&keysStrip), static_cast<juce::Component*> (&morphEditButton),
                                    static_cast<juce::Component*> (&morphClearButton) })
            c->setVisible (true);
        for (auto& knob : macroKnobs)
            knob.setVisible (true);
        for (size_t g = 0; g < morphButtons.size(); ++g)
        {
            morphButtons[g].setVisible (true);
            sourceBoxes[g].setVisible (true);
            variationButtons[g].setVisible (true);
        }

        auto& panel = fronts[(size_t) page];
        for (auto* c : windCards[(size_t) page].parts)
            c->setVisible (! rackMode);
        tolvaneView.setVisible (! rackMode);
        rackViewport.setVisible (rackMode);
        for (auto* c : panel.all)
            c->setVisible (! rackMode);
        frontTab.setToggleState (! rackMode, juce::dontSendNotification);
        rackTab.setToggleState (rackMode, juce::dontSendNotification);

        tolvaneView.layer = page;
        tolvaneView.repaint();
        rackView.layer = page;
        rackView.repaint();

        // -1 matches no stored mode and forces the refresh past its early return. It must follow
        // the visibility loops, because the refresh decides afresh whether load and snow show for
        // this page and rackMode.
        panel.lastOscMode = -1;
        refreshWaveNames (page);
    }

    layoutContent();
    content.repaint();
}

void VuroTorvellaEditor::showRack (bool on)
{
    rackMode = on;
    // Reapplies the current page under the new flag. On the main page nothing of the rack appears;
    // the flag takes effect when a wind is next opened.
    showPage (page);
    if (on && page >= 0)
        say ("DI RAZUR  |  " + juce::String (vuro::tolvane::kWindNames[(size_t) page])
             + "  |  RIGHT-CLICK THE FLOOR TO ADD A MODULE, DRAG AN OUTPUT TO AN INPUT");
}

void VuroTorvellaEditor::showLane (int lane)
{
    shownLane = juce::jlimit (0, row::numLanes - 1, lane);
    for (size_t i = 0; i < lanes.size(); ++i)
        for (auto* c : lanes[i].all())
            c->setVisible ((int) i == shownLane && page < 0);

    // The view is told only about a real change, so a lane it already shows is not picked again.
    if (torvellaView.getShownLane() != shownLane)
        torvellaView.pickLane (shownLane);
    stepKeys.lane = shownLane;
    stepKeys.repaint();
    repaintWithin (content, sections[0]);
}

void VuroTorvellaEditor::refreshWaveNames (int wind)
{
    // One clamped index serves every step, so a wind outside 0..3 never reaches past the panels.
    const int w = juce::jlimit (0, row::numWinds - 1, wind);
    auto& panel = fronts[(size_t) w];
    const int mode = (int) processor.raw[(size_t) row::wind (w, oscModeK)]->load();
    // The names depend on the mode alone, so an unchanged mode ends the work here. The remembered
    // mode is kept per panel, since each wind has its own.
    if (panel.lastOscMode == mode)
        return;
    panel.lastOscMode = mode;

    const auto names = vuro::tolvane::getOscWaveNames (mode);
    auto& waves = panel.combos[indexOfK (front::choices, oscWaveK)];
    for (int i = 0; i < numWaveNames; ++i)
    {
        const auto name = names[i];   // empty past the mode's last name
        // Item ids are the wave index plus 1, because a ComboBox uses 0 for no selection. Items
        // already there are renamed in place, even to an empty text; a new one is added only with
        // a name, as JUCE does not accept an empty item.
        if (waves.indexOfItemId (i + 1) >= 0)
            waves.changeItemText (i + 1, name);
        else if (name.isNotEmpty())
            waves.addItem (name, i + 1);
    }
    // The raw value is rounded and then clamped, so 2.6 shows name 3 and 9 shows name 7. The text
    // is set explicitly because renaming an item does not change what the closed box displays.
    const int shown = juce::jlimit (0, numWaveNames - 1, juce::roundToInt (processor.raw[(size_t) row::wind (w, oscWaveK)]->load()));
    waves.setText (names[shown], juce::dontSendNotification);

    const int named = juce::jlimit (0, 3, mode);
    const std::pair<juce::Component*, juce::String> renamed[] = {
        { &panel.knobs[indexOfK (front::knobs, shapeK)], vuro::tolvane::getOscShapeName (named) },
        { &panel.knobs[indexOfK (front::knobs, modK)], vuro::tolvane::getOscModName (named) },
    };
    // Captions are matched by the knob's address; a knob without an entry is passed over.
    for (const auto& [knob, caption] : renamed)
        for (auto& entry : captions)
            if (entry.first == knob)
                entry.second = caption;

    // Refreshing a wind that is not on screen must not bring up its buttons over another page,
    // hence the test against page as well as the mode.
    const bool sample = mode == sampleMode && w == page && ! rackMode;
    panel.load.setVisible (sample);
    panel.snow.setVisible (sample);

    repaintWithin (content, windSections[3]);
}

void VuroTorvellaEditor::showMorph()
{
    const auto& morphs = processor.rack.morphs;
    for (int g = 0; g < (int) morphButtons.size(); ++g)
    {
        // A lamp is lit when at least one morph target belongs to its group: three targets in
        // group 2 light lamp 2 alone, and an empty list puts every lamp out.
        const bool used = std::any_of (morphs.begin(), morphs.end(), [g] (const vuro::tolvane::MorphTarget& m) { return m.group == g; });
        morphButtons[(size_t) g].setToggleState (used, juce::dontSendNotification);
    }
}
