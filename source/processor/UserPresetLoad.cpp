#include "processor/VuroTorvellaProcessor.h"

#include "platform/SafeXml.h"
#include "presets/UserPresets.h"
#include "processor/HistoryNames.h"
#include "rack/RackTree.h"

// A preset file the user keeps (or one of the layer product's) becomes the sound: one undo
// step holding the values, the rack and the held name, so that undo brings all three back.

bool VuroTorvellaProcessor::loadPresetFile (const vuro::files::FolderFile& file)
{
    auto values = filePresetValues (file);
    if (! values.has_value())
        return false;

    // The rack comes from a second reading of the same file, which may have changed since.
    const auto xml = vuro::files::readXml (file, vuro::torvella::presets::kMaxPresetBytes);
    if (xml == nullptr)
        return false;
    const auto state = juce::ValueTree::fromXml (*xml);

    vuro::torvella::presets::clampToRows (*values);
    keepPlayingRows (*values, true);

    const auto name = file.nameWithoutExtension();
    const Held heldBefore = held;
    const auto rackBefore = rack;

    setValues (*values, vuro::torvella::HistoryNames::name ("PRESET  " + name));

    const auto fileRack = vuro::tolvane::rackFromTree (state.getChildWithName ("RACK"));
    if (! (fileRack == rack))
    {
        replaceRack (fileRack);
        addRackStep (rackBefore, rack);
    }

    held = { name, 0 };
    addHeldStep (heldBefore);

    forgetPreRoll();
    return true;
}
