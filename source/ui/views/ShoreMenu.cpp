/*
 * Builds the popup menu for one slot, shows it without blocking and turns the chosen item id into
 * a changed set of slots. The id is the link between the two halves: it holds the index into the
 * factory bank or the file list. The callback therefore carries a copy of the list the menu was
 * built from, and a later change in the folder cannot shift what an id stands for.
 */
#include "ui/views/BalundaStrip.h"

#include "platform/TextCase.h"
#include "presets/FactoryBank.h"
#include "presets/UserPresets.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/views/FerryGeometry.h"

// The shore menu: how a sound becomes shore B to H. The knobs as they are, a factory preset or
// one of the user's files is copied into the slot as a name and plain values; the whole set of
// slots goes to the processor as one undo step.

namespace vuro::torvella::ui
{
namespace
{
// The ids keep clear of 0, which JUCE returns for a dismissed menu. Factory presets have 100 to
// 999, so a bank of more than 900 would run into the file ids.
enum ShoreItem
{
    theKnobs = 1,
    empty = 2,
    firstFactory = 100,
    firstFile = 1000
};

juce::String letterOf (int slot)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + slot));
}

// Slot 0 is refused as well as anything past the last slot, so this check also guards the array
// index wherever it comes first.
bool isShoreSlot (int slot)
{
    return slot >= 1 && slot < VuroTorvellaProcessor::numShores;
}

/** The factory bank as "A FACTORY PRESET": one submenu per run of presets of one category. */
juce::PopupMenu factoryMenu()
{
    juce::PopupMenu factory, run;
    juce::String category;
    const auto& bank = getFactoryPresets();

    for (size_t i = 0; i < bank.size(); ++i)
    {
        // A change of category closes the run, so the bank's order matters: categories X, X, Y
        // give one submenu with ids 100 and 101 and another with 102. A category that comes back
        // later gets a second submenu.
        if (i > 0 && bank[i].category != category)
        {
            factory.addSubMenu (presets::categoryTitle (category), run);
            run = {};
        }
        category = bank[i].category;
        run.addItem (firstFactory + (int) i, bank[i].name);
    }
    // No change of category follows the last run, so it is added here.
    if (! bank.empty())
        factory.addSubMenu (presets::categoryTitle (category), run);

    return factory;
}
} // namespace

juce::PopupMenu BalundaStrip::buildShoreMenu (int slot, std::vector<vuro::files::FolderFile>& files) const
{
    juce::PopupMenu menu;
    const auto letter = letterOf (slot);

    // The slot is clamped to 0..3 to stay within the four letters: slot 1 gives X, slot 5 gives Z.
    if (showsPad())
        menu.addSectionHeader ("CORNER " + juce::String ("WXYZ").substring (juce::jlimit (0, 3, slot), juce::jlimit (0, 3, slot) + 1)
                               + "  (SHORE " + letter + ")");
    else
        menu.addSectionHeader ("SHORE " + letter);

    menu.addItem (theKnobs, "THE KNOBS NOW  (" + vuro::compat::upperCase (processor.held.presetName) + ")");
    menu.addSubMenu ("A FACTORY PRESET", factoryMenu());

    files = presets::listPresetFiles (VuroTorvellaProcessor::getUserPresetFolder(), presets::kPattern);
    if (! files.empty())
    {
        juce::PopupMenu mine;
        for (size_t j = 0; j < files.size(); ++j)
            mine.addItem (firstFile + (int) j, files[j].nameWithoutExtension());
        menu.addSubMenu ("MY PRESETS", mine);
    }

    menu.addSeparator();
    menu.addItem (empty, "EMPTY", isShoreSlot (slot) && processor.shores[(size_t) slot].has_value());
    return menu;
}

void BalundaStrip::showShoreMenu (int slot)
{
    std::vector<vuro::files::FolderFile> files;
    auto menu = buildShoreMenu (slot, files);

    const float c = (float) getWidth() / (float) ferry::numCells;
    const juce::Rectangle<int> cell { juce::roundToInt ((float) slot * c + 2.0f), 0, juce::roundToInt (c - 4.0f), 30 };

    // The menu outlives this call, and the strip may be deleted while it is open; the pointer then
    // reads as null and the choice is dropped.
    juce::Component::SafePointer<BalundaStrip> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (cell)),
                        [safe, slot, files] (int id)
                        {
                            if (safe != nullptr)
                                safe->shoreChosen (slot, id, files);
                        });
}

void BalundaStrip::shoreChosen (int slot, int id, const std::vector<vuro::files::FolderFile>& files)
{
    if (id == 0 || ! isShoreSlot (slot))
        return;

    // The edit is made on a copy, and the processor's slots change through changeShores alone,
    // which takes the whole set with its undo label.
    auto slots = processor.shores;
    auto& shore = slots[(size_t) slot];
    const auto label = "SHORE " + letterOf (slot) + "  ";
    const auto& bank = getFactoryPresets();

    if (id == theKnobs)
    {
        // What the knobs show, not the blend BALUNDA plays.
        VuroTorvellaProcessor::Shore knobs { processor.held.presetName, {} };
        for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
        {
            // The parameter reports 0..1, but a shore holds plain values, so each one is
            // converted.
            const auto* parameter = processor.params[(size_t) r];
            knobs.values[(size_t) r] = parameter->convertFrom0to1 (parameter->getValue());
        }
        shore = knobs;
        processor.changeShores (slots, label + processor.held.presetName + " (THE KNOBS)");
    }
    else if (id == empty)
    {
        if (shore.has_value())
        {
            shore.reset();
            processor.changeShores (slots, label + "EMPTY");
        }
    }
    else if (id >= firstFactory && id < firstFile)
    {
        const auto i = (size_t) (id - firstFactory);
        if (i < bank.size())
        {
            shore = VuroTorvellaProcessor::Shore { bank[i].name, bank[i].values };
            processor.changeShores (slots, label + bank[i].name);
        }
    }
    else if (id >= firstFile && (size_t) (id - firstFile) < files.size())
    {
        const auto& file = files[(size_t) (id - firstFile)];
        // Without values from the file the slot stays as it was; values that were read are clamped
        // before they are stored.
        if (auto values = processor.filePresetValues (file))
        {
            presets::clampToRows (*values);
            shore = VuroTorvellaProcessor::Shore { file.nameWithoutExtension(), *values };
            processor.changeShores (slots, label + shore->name);
        }
    }

    if (status)
    {
        // Read again from the processor, since the local copy is not what the strip shows.
        const auto& now = processor.shores[(size_t) slot];
        status ("SHORE " + letterOf (slot) + "  |  " + (now.has_value() ? vuro::compat::upperCase (now->name) : juce::String ("EMPTY"))
                + "  |  UNDO TAKES IT BACK");
    }
    repaint();
}
} // namespace vuro::torvella::ui
