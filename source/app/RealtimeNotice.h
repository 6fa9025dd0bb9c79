#pragma once

#include "platform/RealtimeAudio.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The application's real-time audio: the device manager's threads asked for real-time
    scheduling, and a refusal shown on the editor's status line (through the processor's
    notice hook, which the editor installs; while no editor has installed it the line waits). */
std::unique_ptr<vuro::compat::RealtimeAudio> watchRealtimeAudio (juce::AudioDeviceManager& devices, juce::AudioProcessor& processor);
