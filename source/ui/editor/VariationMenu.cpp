#include "ui/editor/VuroTorvellaEditor.h"

#include "processor/HistoryNames.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/MidiMenu.h"

// The variation menu of a VARIATION button: copy the sound playing now into that slot, or
// empty the slot. Neither switches the current slot; each is one undo step.

namespace
{
constexpr int kCopyId = 1;
constexpr int kEmptyId = 2;

bool isSlot (int slot)
{
    return slot >= 0 && slot < VuroTorvellaProcessor::numVariations;
}
} // namespace

juce::PopupMenu VuroTorvellaEditor::buildVariationMenu (int slot) const
{
    const int current = processor.currentVariation;
    const bool other = isSlot (slot) && slot != current;

    juce::PopupMenu menu;
    menu.addSectionHeader ("VARIATION " + juce::String (slot + 1));
    menu.addItem (kCopyId, "COPY THIS ONE (" + juce::String (current + 1) + ") HERE", other);
    menu.addItem (kEmptyId, "EMPTY", other && processor.variations[(size_t) slot].has_value());
    return menu;
}

void VuroTorvellaEditor::variationMenuChosen (int slot, int id)
{
    // The current slot is looked up now: it may have moved (a MIDI action, an undo) while the
    // menu was open, and the current slot is never copied onto itself nor emptied.
    const int current = processor.currentVariation;
    const bool other = isSlot (slot) && slot != current;
    const auto s = (size_t) juce::jlimit (0, VuroTorvellaProcessor::numVariations - 1, slot);

    juce::String label, status;
    if (id == kCopyId && other)
    {
        label = "VARIATION " + juce::String (current + 1) + "  >  " + juce::String (slot + 1);
        status = label;
    }
    else if (id == kEmptyId && other && processor.variations[s].has_value())
    {
        label = "VARIATION " + juce::String (slot + 1) + "  EMPTY";
        status = "VARIATION " + juce::String (slot + 1) + "  |  EMPTY";
    }

    if (label.isNotEmpty())
    {
        const auto before = processor.variations;
        processor.flushParameterChanges();
        processor.undoManager.beginNewTransaction (vuro::torvella::HistoryNames::name (label));

        if (id == kCopyId)
            processor.variations[s] = VuroTorvellaProcessor::Variation { processor.currentValues(), processor.rack };
        else
            processor.variations[s].reset();

        processor.addVariationsStep (before, current);
        say (status);
    }

    content.repaint (windSections[12].getIntersection (content.getLocalBounds()));
}

void VuroTorvellaEditor::showVariationMenu (int slot)
{
    if (! isSlot (slot))
        return;

    auto* button = &variationButtons[(size_t) slot];
    vuro::torvella::ui::showMenu (buildVariationMenu (slot), juce::PopupMenu::Options().withTargetComponent (button), this,
                                  [this, slot] (int id) { variationMenuChosen (slot, id); });
}
