// The idle floor: what an open JUCE window and a running audio device cost by themselves, with
// nothing of the synthesizer in them. The application at idle is measured against this: what
// it spends above the floor is its own, the rest is JUCE's and the desktop's.
//
// A window of the editor's default size (1020 x 955, the 85 % scale) in a DocumentWindow with
// the standalone's title bar buttons, centred like the standalone's (or with its top left at
// x,y), and the default audio device opened with the standalone's channels (no input, two
// outputs) and fed silence. The device is driven as the application drives its own: its thread
// and the sound server's client thread asked for real-time scheduling through the same layer
// (a real-time thread costs more to wake than a time-shared one, and that cost is the device's,
// not the window's); `--plain-device` leaves them time-shared. It runs until it is closed or
// killed; the caller reads its processor time from /proc.
//
//   build/bench/bench_idle_floor [--no-window] [--no-audio] [--plain-device] [--at x,y]
//
// scripts/session.sh runs it beside the application in the same desktop, its window beside the
// application's, and prints both figures.

#include "platform/RealtimeAudio.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace
{
constexpr int editorWidth = 1020;
constexpr int editorHeight = 955;

/** Plays silence: the device runs, wakes and asks for blocks as it does for the synthesizer. */
struct Silence : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                juce::FloatVectorOperations::clear (outputs[c], numSamples);
    }
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}
};

struct Plain : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

struct FloorWindow : juce::DocumentWindow
{
    explicit FloorWindow (std::optional<juce::Point<int>> at)
        : juce::DocumentWindow ("idle floor", juce::Colours::black, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
    {
        auto* content = new Plain();
        content->setSize (editorWidth, editorHeight);
        setContentOwned (content, true);
        if (at.has_value())
            setTopLeftPosition (*at);
        else
            centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }
    void closeButtonPressed() override { juce::JUCEApplicationBase::quit(); }
};

/** A JUCE application like the synthesizer's own (JUCE installs its X error handling and event
    loop for applications only). */
class Floor : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "idle floor"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        const auto args = juce::StringArray::fromTokens (commandLine, true);
        if (! args.contains ("--no-audio"))
        {
            const auto error = devices.initialise (0, 2, nullptr, true);
            if (error.isNotEmpty())
                std::fprintf (stderr, "no audio device: %s\n", error.toRawUTF8());
            devices.addAudioCallback (&silence);
            if (! args.contains ("--plain-device"))
                realtime = std::make_unique<vuro::compat::RealtimeAudio> (devices, [] (const juce::String& line) {
                    std::fprintf (stderr, "%s\n", line.toRawUTF8());
                    return true;
                });
        }
        std::optional<juce::Point<int>> at;
        if (const int i = args.indexOf ("--at"); i >= 0 && i + 1 < args.size())
        {
            const auto xy = juce::StringArray::fromTokens (args[i + 1], ",", "");
            if (xy.size() == 2)
                at = juce::Point<int> (xy[0].getIntValue(), xy[1].getIntValue());
        }
        if (! args.contains ("--no-window"))
            window = std::make_unique<FloorWindow> (at);
    }

    void shutdown() override
    {
        window = nullptr;
        realtime = nullptr;
        devices.removeAudioCallback (&silence);
        devices.closeAudioDevice();
    }

private:
    Silence silence;
    juce::AudioDeviceManager devices;
    std::unique_ptr<vuro::compat::RealtimeAudio> realtime;
    std::unique_ptr<FloorWindow> window;
};
} // namespace

START_JUCE_APPLICATION (Floor)
