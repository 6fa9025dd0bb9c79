/*
 * Passes the real-time watcher's lines to the processor's notice hook, answering whether each was
 * delivered.
 */
#include "RealtimeNotice.h"

#include "processor/VuroTorvellaProcessor.h"

std::unique_ptr<vuro::compat::RealtimeAudio> watchRealtimeAudio (juce::AudioDeviceManager& devices, juce::AudioProcessor& processor)
{
    auto* ours = dynamic_cast<VuroTorvellaProcessor*> (&processor);
    // The lambda keeps a raw pointer, so the processor must outlive the returned object.
    return std::make_unique<vuro::compat::RealtimeAudio> (devices, [ours] (const juce::String& line) {
        if (ours == nullptr || ! ours->onNotice)
            return false;
        ours->onNotice (line);
        return true;
    });
}
