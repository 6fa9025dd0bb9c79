#include "FuzzSupport.h"

#include "platform/SafeXml.h"
#include "rack/CompileRack.h"
#include "rack/RackTree.h"

// A "RACK" tree as XML text, as states, presets and variations carry it: read, compiled, and
// written and read again.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    vt::fuzz::initialiseOnce();

    const auto xml = vuro::xml::parseBytes (data, size);
    if (xml == nullptr)
        return 0;

    const auto rack = vuro::tolvane::rackFromTree (juce::ValueTree::fromXml (*xml));
    const auto compiled = vuro::tolvane::compileRack (rack, {});
    vt::fuzz::require (compiled != nullptr, "every rack read compiles");

    // A rack the reader made is one it reads back; after one pass the values are settled.
    const auto once = vuro::tolvane::rackFromTree (vuro::tolvane::rackToTree (rack));
    const auto twice = vuro::tolvane::rackFromTree (vuro::tolvane::rackToTree (once));
    vt::fuzz::require (once == twice, "a written rack reads back the same");
    return 0;
}
