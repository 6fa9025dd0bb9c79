/*
 * Carries a scheduling request from a device start to the audio thread and its answer back to the
 * message thread, through atomics alone. A start raises askPending, the next audio callback takes
 * it and stores the answer, and look, run by the timer, compares answers with answersSeen to
 * notice a new one.
 */
#include "platform/RealtimeAudio.h"

namespace vuro::compat
{
namespace
{
constexpr int kLookEveryMs = 250;
} // namespace

RealtimeAudio::RealtimeAudio (juce::AudioDeviceManager& deviceManager, Tell tellUser, Ask askSystem)
    : devices (deviceManager), tell (std::move (tellUser)), ask (askSystem), wanted (realtimePriority())
{
    devices.addAudioCallback (this);
    startTimer (kLookEveryMs);
}

RealtimeAudio::~RealtimeAudio()
{
    stopTimer();
    devices.removeAudioCallback (this);
}

void RealtimeAudio::audioDeviceAboutToStart (juce::AudioIODevice*)
{
    askPending = true;
}

void RealtimeAudio::audioDeviceStopped()
{
}

void RealtimeAudio::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                                      const juce::AudioIODeviceCallbackContext&)
{
    // The manager adds what a second callback writes to what the first played.
    for (int c = 0; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::clear (outputs[c], numSamples);

    // The relaxed read keeps ordinary callbacks cheap; the exchange then takes the request, so one
    // start asks once.
    if (askPending.load (std::memory_order_relaxed) && askPending.exchange (false))
    {
        // The answer is stored before the count rises, so a look that sees the new count also
        // reads its answer.
        answer = (int) ask (wanted);
        ++answers;
    }
}

void RealtimeAudio::look()
{
    const int asked = answers.load();
    if (asked != answersSeen)
    {
        answersSeen = asked;
        if (scheduling() == Scheduling::realtime)
        {
            makeThreadsRealtime (serverClientThread, wanted);
            refusalTold = false;   // a later refusal is news again
        }
    }

    if (scheduling() == Scheduling::refused && ! refusalTold && tell != nullptr)
        refusalTold = tell (refusedLine);
}
} // namespace vuro::compat
