#include "FuzzSupport.h"

#include "platform/SafeXml.h"
#include "processor/VuroTorvellaProcessor.h"

#include <cmath>

// The saved state: the bytes are the XML text of a state block, as a host or the application
// hands it back. One processor takes every input in turn, as it takes state after state.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    vt::fuzz::initialiseOnce();
    static VuroTorvellaProcessor processor;

    juce::MemoryBlock block;
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) size);
    block.append ("VC2!", 4);
    block.append (&length, 4);
    block.append (data, size);
    block.append ("", 1);
    processor.setStateInformation (block.getData(), (int) block.getSize());

    for (auto* parameter : processor.getParameters())
        vt::fuzz::require (std::isfinite (parameter->getValue()), "every parameter finite after a load");

    // What was loaded saves again, what is saved is a state the reader takes, and that state
    // loaded saves the very same bytes.
    juce::MemoryBlock again;
    processor.getStateInformation (again);
    vt::fuzz::require (vuro::xml::parseBinary (again.getData(), again.getSize()) != nullptr, "a saved state reads back");

    processor.setStateInformation (again.getData(), (int) again.getSize());
    juce::MemoryBlock twice;
    processor.getStateInformation (twice);
    vt::fuzz::require (twice == again, "a saved state read back saves the same");
    return 0;
}
