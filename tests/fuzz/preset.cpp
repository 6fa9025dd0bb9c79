#include "FuzzSupport.h"

#include "platform/SafeXml.h"
#include "processor/VuroTorvellaProcessor.h"
#include "rack/RackTree.h"

#include <cmath>

// A user preset file: its values as the preset menu and the shores read them, and its rack.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    vt::fuzz::initialiseOnce();
    static VuroTorvellaProcessor processor;

    const auto file = vt::fuzz::fileOf (data, size, "fuzz.torvella");
    if (const auto values = processor.filePresetValues (file))
        for (const float v : *values)
            vt::fuzz::require (! std::isinf (v), "preset values never infinite");

    if (const auto xml = vuro::xml::readFile (file))
    {
        const auto tree = juce::ValueTree::fromXml (*xml);
        const auto rack = vuro::tolvane::rackFromTree (tree.getChildWithName ("RACK"));
        processor.changeRack (rack, "PRESET");
    }
    return 0;
}
