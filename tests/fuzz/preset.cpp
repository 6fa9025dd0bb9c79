#include "FuzzSupport.h"

#include "platform/SafeXml.h"
#include "presets/UserPresets.h"
#include "processor/VuroTorvellaProcessor.h"
#include "rack/RackTree.h"
#include "support/SameXml.h"

#include <cmath>

// A user preset file: its values as the preset menu and the shores read them, and its rack;
// what was read, written as a preset, reads back the same.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    vt::fuzz::initialiseOnce();
    static VuroTorvellaProcessor processor;

    const auto file = vt::fuzz::fileOf (data, size, "fuzz.torvella");
    if (const auto values = processor.filePresetValues (file))
        for (const float v : *values)
            vt::fuzz::require (! std::isinf (v), "preset values never infinite");

    if (const auto xml = vuro::xml::readFile (file, vuro::torvella::presets::kMaxPresetBytes))
    {
        const auto tree = juce::ValueTree::fromXml (*xml);
        const auto rack = vuro::tolvane::rackFromTree (tree.getChildWithName ("RACK"));
        processor.changeRack (rack, "PRESET");

        const auto written = file.getSiblingFile ("written.torvella");
        if (vuro::torvella::presets::writePresetFile (written, tree))
        {
            const auto back = vuro::xml::readFile (written, vuro::torvella::presets::kMaxPresetBytes);
            vt::fuzz::require (back != nullptr && vt::test::firstXmlDifference (*xml, *back).empty(), "a written preset reads back the same");
        }
    }
    return 0;
}
