#include "RealtimeNotice.h"
#include "WindowMap.h"
#include "platform/ConfigFolder.h"
#include "platform/DeviceDialog.h"
#include "platform/RefusedFile.h"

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
// the user's configuration folder, which on Linux follows $XDG_CONFIG_HOME.
namespace
{
class Application : public juce::JUCEApplication
{
public:
    Application()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        options.folderName = vuro::compat::userConfigFolder().getFullPathName();
#endif
        settings.setStorageParameters (options);

        // JUCE's class reads this file with JUCE's own parser, which the program keeps away from
        // outside text; a file the safe reader refuses is moved aside first. The sound in it is
        // a saved state (at most the safe reader's cap) written as base64, a third larger.
        vuro::xml::setAsideIfRefused (options.getDefaultFile(), 2 * vuro::xml::kMaxBytes);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        window = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(), background, settings.getUserSettings(), false);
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
        window = nullptr;
        settings.saveIfNeeded();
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
    juce::ApplicationProperties settings;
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
