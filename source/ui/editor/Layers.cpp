/*
 * Wires up the layer controls in one pass: buttons get their style, tip and action, knobs and
 * choices their parameter rows, and the callbacks of the rack, the winds' picture and the key
 * strip are tied to the editor. The order matters because child positions in the canvas sort the
 * controls into lists: earlier children go to the torvella's list unless they belong to every
 * page, the chips to neither list, and what follows them to the winds' list. The MORPH EDIT list
 * is drawn last, from the knobs registered by then.
 */
#include "ui/editor/VuroTorvellaEditor.h"

#include "params/ModuleBindings.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/LayerTexts.h"
#include "ui/look/ControlProperties.h"

#include <algorithm>

// The layer panels: the five chips, the wind pages (tabs, DI RAZUR in its viewport, the
// winds' picture, THE KEYS, a card and a FRONT per wind), the MORPH block and the VARIATION
// buttons, made live once at the end of construction, and the three lists the page switch
// and MORPH EDIT rest on. The order of the additions to the canvas decides the lists.

namespace layers = vuro::torvella::ui::layers;
namespace property = vuro::torvella::property;

namespace
{
/** A button that acts on click without toggling itself; the page switch or the timer lights it. */
void actionButton (juce::Button& button, const juce::String& style, const juce::String& tip, std::function<void()> action)
{
    button.getProperties().set (property::style, style);
    button.setClickingTogglesState (false);
    button.setTooltip (tip);
    button.onClick = std::move (action);
}
} // namespace

void VuroTorvellaEditor::buildLayers()
{
    const auto stay = everyPageControls();
    torvellaControls.clear();
    for (auto* child : content.getChildren())
        if (std::find (stay.begin(), stay.end(), child) == stay.end())
            torvellaControls.push_back (child);

    buildChips();
    // The chips are already children at this point, so they fall below the index and stay out of
    // windControls.
    const int firstWindChild = content.getNumChildComponents();

    actionButton (frontTab, "tab", layers::frontTabTip, [this] {
        rackMode = false;
        showPage (page);
    });
    content.addAndMakeVisible (frontTab);
    actionButton (rackTab, "tab", layers::rackTabTip, [this] { showRack (true); });
    content.addAndMakeVisible (rackTab);

    // The false leaves ownership with the editor: the viewport must not delete rackView.
    rackViewport.setViewedComponent (&rackView, false);
    // No bars are shown, yet the last two arguments still allow scrolling both ways without them.
    rackViewport.setScrollBarsShown (false, false, true, true);
    rackViewport.setScrollBarThickness (8);
    content.addAndMakeVisible (rackViewport);
    // Evaluated at each call, so the rack view gets the current group without being told of a
    // change; -1 stands for EDIT off.
    rackView.morphGroup = [this] { return morphEdit ? morphGroup : -1; };
    rackView.status = [this] (const juce::String& text) { say (text); };

    processor.onRackChanged = [this] {
        rackView.repaint();
        content.repaint();
    };

    content.addAndMakeVisible (tolvaneView);
    tolvaneView.status = [this] (const juce::String& text) { say (text); };
    tolvaneView.openRack = [this] { showRack (true); };

    content.addAndMakeVisible (keysStrip);
    keysStrip.onStatus = [this] (const juce::String& text) { say (text); };

    buildWindCards();
    for (int wind = 0; wind < 4; ++wind)
    {
        auto& panel = fronts[(size_t) wind];
        bindFront (panel, wind);
        panel.load.onClick = [this, wind] { chooseSample (wind); };
        panel.snow.onClick = [this, wind] { snowSample (wind); };
        refreshWaveNames (wind);
    }
    buildMorphBlock();

    for (int v = 0; v < (int) variationButtons.size(); ++v)
    {
        auto& button = variationButtons[(size_t) v];
        button.setButtonText (juce::String (v + 1));
        actionButton (button, "light", layers::variationTip (v), [this, v] { pickVariation (v); });
        content.addAndMakeVisible (button);
    }

    windControls.clear();
    for (int i = firstWindChild; i < content.getNumChildComponents(); ++i)
        windControls.push_back (content.getChildComponent (i));

    // The wind knobs bound to a rack module: what MORPH EDIT takes from the mouse.
    morphKnobs.clear();
    // Rows 413 to 604 are four blocks of 48, one per wind, and the remainder finds the binding
    // shared by all four: row 463 is 50 past the start, so it reads entry 2, as row 415 does.
    // Knobs whose entry has role -1 are left out and keep taking the mouse while EDIT is on.
    for (const auto& [slider, row] : heardKnobs)
        if (row >= 413 && row <= 604 && vuro::tolvane::kBindings[(size_t) ((row - 413) % 48)].role != -1)
            morphKnobs.emplace_back (slider, row);
}

void VuroTorvellaEditor::buildChips()
{
    for (int c = 0; c < layers::numChips; ++c)
    {
        auto& chip = layerChips[(size_t) c];
        chip.chip.setButtonText (layers::chipName (c));
        // Pages count from -1, so chip 0 opens page -1 and chip 4 page 3.
        actionButton (chip.chip, "tab", layers::chipTip (c), [this, c] { showPage (c - 1); });
        content.addAndMakeVisible (chip.chip);

        toggle (chip.on, layers::chipOnRow (c), layers::chipOnTip (c), "light");
        knob (chip.level, layers::chipLevelRow (c), {}, layers::chipName (c) + " LEVEL", "text");
        chip.level.setSliderStyle (juce::Slider::LinearHorizontal);
    }
}

void VuroTorvellaEditor::buildWindCards()
{
    for (int wind = 0; wind < 4; ++wind)
    {
        auto& card = windCards[(size_t) wind];
        // Must stay in the order of cardKnobs, since index i pairs the two.
        const std::array<Knob*, 4> knobs { &card.pan, &card.octave, &card.keyLow, &card.keyHigh };
        const auto name = layers::chipName (wind + 1);
        card.parts.clear();
        for (size_t i = 0; i < knobs.size(); ++i)
        {
            const auto& spec = layers::cardKnobs[i];
            // For wind 2 and KEY HIGH (k = 5) the row is 413 + 96 + 5 = 514.
            knob (*knobs[i], 413 + 48 * wind + spec.k, spec.caption, name + spec.tip, "text");
            if (spec.bipolar)
                knobs[i]->getProperties().set (property::bipolar, true);
            card.parts.push_back (knobs[i]);
        }
    }
}

void VuroTorvellaEditor::buildMorphBlock()
{
    for (int g = 0; g < (int) morphButtons.size(); ++g)
    {
        auto& button = morphButtons[(size_t) g];
        button.setButtonText (juce::String (g + 1));
        actionButton (button, "light", layers::morphGroupTip (g), [this, g] { pickMorphGroup (g); });
        content.addAndMakeVisible (button);
        // The SOURCE rows follow each other from 607, so the second group's box binds row 608.
        choice (sourceBoxes[(size_t) g], 607 + g, layers::morphSourceTip (g));
    }

    morphEditButton.getProperties().set (property::style, "light");
    // Unlike the action buttons this one toggles itself, because switchMorphEdit reads the new
    // state from the button.
    morphEditButton.setClickingTogglesState (true);
    morphEditButton.setTooltip (layers::morphEditTip);
    morphEditButton.onClick = [this] { switchMorphEdit(); };
    content.addAndMakeVisible (morphEditButton);

    actionButton (morphClearButton, "pill", layers::morphClearTip, [this] { clearMorphGroup(); });
    content.addAndMakeVisible (morphClearButton);

    knob (macroKnobs[0], 605, "MACRO 1", layers::macro1Tip, "text");
    knob (macroKnobs[1], 606, "MACRO 2", layers::macro2Tip, "text");
}
