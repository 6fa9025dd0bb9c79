#include "RealtimeNotice.h"
#include "WindowMap.h"
#include "platform/ConfigFolder.h"
#include "platform/DeviceDialog.h"
#include "platform/WindowSettings.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/VuroTorvellaEditor.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

// The window makes the processor through the same function the wrapper asks
// (CreatePluginFilter.cpp).
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <memory>

// The application: JUCE's standalone window around the one processor, with the "Options" menu
// for the audio and MIDI devices. The window's settings file, "VURO TORVELLA.settings", sits in
// the user's configuration folder, which on Linux follows $XDG_CONFIG_HOME; the window is given
// it through vuro::WindowSettings, which keeps the file's texts away from JUCE's own XML parser.
namespace
{
/** A click on a button of the window around the editor (Options) leaves the keys where they
    were, with the editor: when the menu or dialog it opens closes, the window hands the keys
    back to what had them, and the editor's keys work at once. The editor's KeyboardReturn
    would move them from the button too, but only at its next tick: a key pressed in between,
    as the window's late focus-in arrives, would be lost. */
void keepKeysOffWindowButtons (juce::Component& c, const juce::Component* editor)
{
    if (&c == editor)
        return;
    if (auto* button = dynamic_cast<juce::Button*> (&c))
    {
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);   // else the click hands them to the window
    }
    for (auto* child : c.getChildren())
        keepKeysOffWindowButtons (*child, editor);
}

class Application : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        settings = std::make_unique<vuro::WindowSettings> (
            vuro::compat::userConfigFolder().getChildFile (getApplicationName() + ".settings"),
            [] (const juce::MemoryBlock& state) { return VuroTorvellaProcessor::takesState (state.getData(), state.getSize()); });

        const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        window = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(), background, &settings->properties(), false);

        // The wrapper has opened the default devices; the stored ones take their place.
        auto& holder = *window->pluginHolder;
        settings->restoreDevices ([&holder] (const juce::XmlElement& setup) {
            holder.deviceManager.initialise (holder.getNumInputChannels(), holder.getNumOutputChannels(), &setup, true);
        });
        if (auto* processor = dynamic_cast<VuroTorvellaProcessor*> (holder.processor.get()))
            for (const auto& line : settings->notices())
                processor->tellInTurn (line);

        // A stored size too large for this screen opens at the largest that fits.
        if (auto* editor = dynamic_cast<VuroTorvellaEditor*> (holder.processor->getActiveEditor()))
            editor->fitWindow();

        keepKeysOffWindowButtons (*window, holder.processor->getActiveEditor());
        window->setVisible (true);
        map = WindowMap::fromEnvironment (*window);
        realtime = watchRealtimeAudio (window->getDeviceManager(), *window->getAudioProcessor());

        // The MIDI menu's PORTS opens the shell's device dialog, when the shell is there.
        vuro::compat::setDeviceDialog ([] {
            if (auto* holder = juce::StandalonePluginHolder::getInstance())
                holder->showAudioSettingsDialog();
        });
    }

    void shutdown() override
    {
        map = nullptr;
        realtime = nullptr;
        vuro::compat::setDeviceDialog ({});

        // The wrapper stores the devices on its way out with JUCE's XML writer, which turns a
        // byte of a name that is not UTF-8 into a character reference the next start refuses:
        // the program's own writing of the same set-up takes its place.
        std::unique_ptr<juce::XmlElement> devices;
        if (window != nullptr)
            devices = window->getDeviceManager().createStateXml();
        window = nullptr;
        if (settings != nullptr && devices != nullptr)
            settings->storeDevices (devices.get());

        settings = nullptr;   // writes what is unsaved
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // An open dialog is closed first; the quit is asked again once it has gone.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
            return;
        }

        quit();
    }

private:
    std::unique_ptr<vuro::WindowSettings> settings;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    std::unique_ptr<WindowMap> map;   // only while a script asks for it
    std::unique_ptr<vuro::compat::RealtimeAudio> realtime;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new Application();
}
