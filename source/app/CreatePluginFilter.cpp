#include "processor/VuroTorvellaProcessor.h"

// The standalone wrapper asks for the one processor of the application here.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VuroTorvellaProcessor();
}
