#pragma once

#include "platform/RealtimeScheduling.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>

namespace vuro::compat
{
/** Real-time scheduling for the sound of an application's audio device, and a word to the user
    when the system refuses it. While it lives it sits on the device manager as a second audio
    callback, beside the one that plays (it plays silence, which the manager adds):

    - the first callback of every start of a device asks real-time scheduling for the thread
      that calls it, once (a device that starts again runs on a new thread); every later
      callback only clears its output and reads one flag;
    - the message thread then gives the same to the sound server's client thread in this process
      ("threaded-ml": PulseAudio's client library carries what ALSA's PulseAudio plug-in plays
      to the server). Both must run real-time: with the device's thread alone real-time the
      client thread waited longer still for its turn on a busy machine, and the sound dropped
      out more often than with neither;
    - when the system refused, `tell` is given one status line, on the message thread, until it
      takes it (false: nobody to show it yet, asked again at the next look).

    Made, looked at and destroyed on the message thread. */
class RealtimeAudio final : public juce::AudioIODeviceCallback, private juce::Timer
{
public:
    /** Shows a status line; false when there is nobody to show it to yet. */
    using Tell = std::function<bool (const juce::String&)>;

    /** What asks the system for the calling thread (a plain function: nothing to allocate). */
    using Ask = Scheduling (*) (int priority) noexcept;

    /** The line told when the system refused. */
    static constexpr const char* refusedLine = "AUDIO  |  NO REAL-TIME PRIORITY  |  UNDER LOAD THE SOUND MAY DROP OUT";

    /** The thread name of PulseAudio's client loop. */
    static constexpr const char* serverClientThread = "threaded-ml";

    RealtimeAudio (juce::AudioDeviceManager& devices, Tell tell, Ask ask = makeThisThreadRealtime);
    ~RealtimeAudio() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    /** What the timer does a few times a second: follows an answer the audio thread got since
        the last look (the server's client thread made real-time like it, or the refusal told). */
    void look();

    /** The answer of the device's last start. */
    Scheduling scheduling() const noexcept { return (Scheduling) answer.load(); }

    /** The priority asked for. */
    int priority() const noexcept { return wanted; }

private:
    void timerCallback() override { look(); }

    juce::AudioDeviceManager& devices;
    Tell tell;
    Ask ask;
    const int wanted;

    std::atomic<bool> askPending { false };
    std::atomic<int> answer { (int) Scheduling::notAsked };
    std::atomic<int> answers { 0 };   // how many times the audio thread asked

    int answersSeen = 0;              // message thread
    bool refusalTold = false;         // message thread

    JUCE_DECLARE_NON_COPYABLE (RealtimeAudio)
};
} // namespace vuro::compat
