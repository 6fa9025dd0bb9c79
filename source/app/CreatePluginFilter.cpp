#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/VuroTorvellaEditor.h"

// The standalone wrapper asks for the one processor of the application here; the processor
// makes its editor through the function handed to it, so that it links no interface itself.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new VuroTorvellaProcessor();
    processor->makeEditor = VuroTorvellaEditor::make;
    return processor;
}
